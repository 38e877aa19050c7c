/*
 * Drives a play order through appending, removing, stepping forward and back, and clearing. The
 * tests set currentIndex directly and read it back, because a step has two results: the returned
 * index to play, and the place where currentIndex is left. An index of -1 stands for no current
 * entry, and an empty optional for nothing to play. The case tables run as parameterized tests,
 * each on a fresh order built by orderOf.
 */
#include "playlist/TrackOrder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Entries get the locations "A", "B", "C" and so on. The current index is set without a check
// against the count, so cases can start at -1 or with an index into an empty list.
TrackOrder orderOf(int count, int current)
{
    TrackOrder order;
    for (int i = 0; i < count; ++i)
        order.append(std::string(1, static_cast<char>('A' + i)));
    order.currentIndex = current;
    return order;
}

// `played` is what next() returns and `currentAfter` the index it leaves. They differ at the end
// of an in-order list: nothing is played, yet the index stays on the last entry.
struct NextCase {
    PlayMode mode;
    int count;
    int current;
    std::optional<int> played;
    int currentAfter;
};

class NextTest : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextTest, ChoosesByModeAndIndex)
{
    const NextCase& c = GetParam();
    TrackOrder order = orderOf(c.count, c.current);
    EXPECT_EQ(order.next(c.mode), c.played);
    EXPECT_EQ(order.currentIndex, c.currentAfter);
}

// From the last of three entries InOrder stops while RepeatAll wraps to 0. An index of -1 starts
// at entry 0 in the three modes tried with it. On an empty list each mode returns nothing and
// leaves the index untouched, whatever it was.
INSTANTIATE_TEST_SUITE_P(Modes, NextTest, ::testing::Values(
    NextCase{PlayMode::InOrder, 3, 0, 1, 1},
    NextCase{PlayMode::InOrder, 3, 1, 2, 2},
    NextCase{PlayMode::InOrder, 3, 2, std::nullopt, 2},
    NextCase{PlayMode::InOrder, 3, -1, 0, 0},
    NextCase{PlayMode::InOrder, 0, 0, std::nullopt, 0},
    NextCase{PlayMode::RepeatAll, 3, 1, 2, 2},
    NextCase{PlayMode::RepeatAll, 3, 2, 0, 0},
    NextCase{PlayMode::RepeatAll, 3, -1, 0, 0},
    NextCase{PlayMode::RepeatAll, 0, 0, std::nullopt, 0},
    // Repeat replays the current entry wherever it stands, the last one too.
    NextCase{PlayMode::Repeat, 3, 1, 1, 1},
    NextCase{PlayMode::Repeat, 3, 2, 2, 2},
    NextCase{PlayMode::Repeat, 3, 0, 0, 0},
    NextCase{PlayMode::Repeat, 3, -1, 0, 0},
    NextCase{PlayMode::Repeat, 0, -1, std::nullopt, -1},
    NextCase{PlayMode::Shuffle, 0, 0, std::nullopt, 0}));

TEST(Shuffle, FirstPicksOfTenEntriesAreTheClassicSequence)
{
    // The expected picks hold only if a new order starts its draws afresh, whichever tests ran
    // before.
    TrackOrder order = orderOf(10, 0);
    std::vector<int> picks;
    for (int i = 0; i < 4; ++i)
        picks.push_back(*order.next(PlayMode::Shuffle));
    EXPECT_EQ(picks, (std::vector<int>{1, 7, 4, 0}));   // 41, 18467, 6334, 26500 modulo 10
    // Shuffle returns its pick without moving currentIndex, unlike the other modes.
    EXPECT_EQ(order.currentIndex, 0);
}

TEST(Shuffle, EmptyListDrawsNothing)
{
    TrackOrder empty = orderOf(0, 0);
    EXPECT_EQ(empty.next(PlayMode::Shuffle), std::nullopt);
    empty.append("A");
    empty.append("B");
    EXPECT_EQ(empty.next(PlayMode::Shuffle), 1);   // the first draw (41) was not spent
}

TEST(Previous, StepsBackAndStopsAtTheFirst)
{
    TrackOrder order = orderOf(3, 2);
    EXPECT_EQ(order.previous(), 1);
    EXPECT_EQ(order.previous(), 0);
    EXPECT_EQ(order.previous(), std::nullopt);
    EXPECT_EQ(order.currentIndex, 0);
    // With no current entry there is nothing to step back from, and the index must not sink to -2.
    order.currentIndex = -1;
    EXPECT_EQ(order.previous(), std::nullopt);
    EXPECT_EQ(order.currentIndex, -1);
}

TEST(Numbers, AreGivenAtAppendAndNeverRecomputed)
{
    // Removing B leaves the numbers 1 and 3. D is then the third entry and gets 3 as well, so
    // numbers can repeat and must not be used to identify an entry.
    TrackOrder order = orderOf(3, 0);
    order.remove(1);
    order.append("D");
    std::vector<std::string> numbers;
    for (int i = 0; i < order.size(); ++i)
        numbers.push_back(order.entry(i).number);
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "3", "3"}));
    EXPECT_EQ(order.entry(2).location, "D");
}

struct RemoveCase {
    int current;
    int removed;
    int currentAfter;
    std::optional<int> nextInOrder;
};

class RemoveTest : public ::testing::TestWithParam<RemoveCase> {};

// Calls next() on the same order after the removal, so a case shows both the corrected index and
// where playback goes on.
TEST_P(RemoveTest, KeepsTheCurrentEntry)
{
    const RemoveCase& c = GetParam();
    TrackOrder order = orderOf(4, c.current);   // A B C D
    order.remove(c.removed);
    EXPECT_EQ(order.currentIndex, c.currentAfter);
    EXPECT_EQ(order.next(PlayMode::InOrder), c.nextInOrder);
}

// Removing a row at or before the current one lowers the index by one. In {1, 1} the index drops
// to 0, and the next step gives 1, which is now C. In {0, 0} it drops to -1, and the next step
// gives 0, which is now B.
INSTANTIATE_TEST_SUITE_P(Rows, RemoveTest, ::testing::Values(
    RemoveCase{1, 0, 0, 1},                // B stays current; Next plays C, not D
    RemoveCase{1, 1, 0, 1},                // the current row itself: Next plays the row that followed
    RemoveCase{0, 0, -1, 0},
    RemoveCase{1, 3, 1, 2},                // a later row changes nothing
    RemoveCase{1, 7, 1, 2}));              // no such row

TEST(Remove, AfterRemovingBeforeCurrentNextPlaysTheFollowingEntry)
{
    TrackOrder order = orderOf(4, 1);
    order.remove(0);
    // The list is now B C D with B current at 0. Had the index stayed at 1, the step would have
    // led to D.
    EXPECT_EQ(order.locationAt(*order.next(PlayMode::InOrder)), "C");
}

TEST(Clear, LeavesNoCurrentEntrySoNextStartsTheFirst)
{
    // Shuffle is left out because it does not start at the first entry: its first draw, 41 modulo
    // 3, would pick 2.
    for (PlayMode mode : {PlayMode::InOrder, PlayMode::Repeat, PlayMode::RepeatAll}) {
        TrackOrder order = orderOf(8, 5);
        order.clear();
        EXPECT_EQ(order.size(), 0);
        EXPECT_EQ(order.currentIndex, -1);
        EXPECT_EQ(order.previous(), std::nullopt);
        for (const char* location : {"x", "y", "z"})
            order.append(location);
        // An index of 5 left over from the eight old entries would lie beyond the three new ones.
        EXPECT_EQ(order.next(mode), 0);
        EXPECT_EQ(order.entry(0).number, "1");
    }
}

TEST(LocationAt, IsEmptyOutsideTheList)
{
    const TrackOrder order = orderOf(2, 0);
    EXPECT_EQ(order.locationAt(0), "A");
    EXPECT_EQ(order.locationAt(1), "B");
    EXPECT_EQ(order.locationAt(2), "");
    EXPECT_EQ(order.locationAt(-1), "");
}

} // namespace
