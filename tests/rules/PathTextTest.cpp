/*
 * Pins two text rules: the natural order of names, where runs of digits compare by value, and the
 * match of a name against a wildcard pattern. One table of lists, already in their right order,
 * serves both ordering tests: the first compares the names inside each list, the second pours all
 * lists together and sorts them. The pattern test has its own table of name, pattern and expected
 * answer.
 */
#include "shell/PathText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Each list is in the order the names must take.
const std::vector<std::vector<std::string>> orderedNames = {
    {"2 - two.mp3", "10 - ten.mp3"},
    {"a2", "a10", "b1"},
    {"track1", "track002", "track3", "track10"},
    // Equal values with different zeros: fewer bytes first where one folds to a prefix of the other.
    {"a0", "a00", "a001", "a01", "a1", "a1b", "a01c"},
    // Runs far longer than any integer type holds.
    {"x" + std::string(23, '9'), "x1" + std::string(23, '0'), "x" + std::string(40, '0') + "2" + std::string(30, '0'),
     "x3" + std::string(30, '0')},
    {"apple", "Banana", "banana2", "Cherry", "cherry10"},
    {"ABC", "Abc", "abc"},
    {"disc1 track10", "disc2 track1"},
    {" 5", "-5", "5", "5a", "a", "z", "\xC3\xA9t\xC3\xA9", "\xFF"},
    {"", "0", "00"},
};

// Compares every pair of a list in both directions, not just neighbours, so a comparison that is
// not transitive shows up. A name must also not be less than itself, as std::sort requires.
TEST(NaturalOrder, NamesSortAsAFileManagerShowsThem)
{
    for (const auto& names : orderedNames) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_FALSE(naturalNameLess(names[i], names[i])) << names[i];
            for (std::size_t j = i + 1; j < names.size(); ++j) {
                EXPECT_TRUE(naturalNameLess(names[i], names[j])) << names[i] << " < " << names[j];
                EXPECT_FALSE(naturalNameLess(names[j], names[i])) << names[j] << " !< " << names[i];
            }
        }
    }
}

TEST(NaturalOrder, SortingAnyPermutationGivesTheSameOrder)
{
    std::vector<std::string> all;
    for (const auto& names : orderedNames)
        all.insert(all.end(), names.begin(), names.end());
    std::sort(all.begin(), all.end(), naturalNameLess);
    // Sorting again from the opposite arrangement must give the same result, so the input order
    // has no influence.
    std::vector<std::string> reversed(all.rbegin(), all.rend());
    std::sort(reversed.begin(), reversed.end(), naturalNameLess);
    EXPECT_EQ(reversed, all);
    // Neighbours are strictly ordered, so the order is total on these distinct names.
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_TRUE(naturalNameLess(all[i - 1], all[i])) << all[i - 1] << " < " << all[i];
}

TEST(FilePattern, StarsAndQuestionMarksOnBytesIgnoringCase)
{
    // A star may take nothing or run across dots; a question mark takes exactly one byte. For
    // "aXbYb" to fit "*a*b", the second star has to run past the first b to the last one.
    const struct { const char* name; const char* pattern; bool fits; } cases[] = {
        {"song.mp3", "*.mp3", true},      {"SONG.MP3", "*.mp3", true},      {"song.mp3.bak", "*.mp3", false},
        {"noext", "*", true},             {"", "*", true},                   {"", "?", false},
        {"abc", "a?c", true},             {"ac", "a?c", false},              {"a.b.mp3", "*.*.mp3", true},
        {"aXbYb", "*a*b", true},          {"aXbYc", "*a*b", false},          {"mp3", "*.mp3", false},
        {"\xFF\xFE.midi", "*.midi", true}, {"\xFF", "?", true},              {"x.midi", " *.midi", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchesPattern(c.name, c.pattern), c.fits) << c.name << " " << c.pattern;
}

} // namespace
