/*
 * Keeps the current index on its entry as the list shrinks, and moves it to the entry to play,
 * leaving it alone when nothing follows or precedes.
 */
#include "playlist/TrackOrder.h"

void TrackOrder::append(const std::string& location)
{
    entries.push_back({std::to_string(size() + 1), location});
}

void TrackOrder::remove(int index)
{
    if (index < 0 || index >= size())
        return;
    entries.erase(entries.begin() + index);
    // With current index 2, removing entry 0 or entry 2 gives 1 either way, so an in-order advance
    // goes on to the entry that followed.
    if (index <= currentIndex)
        --currentIndex;
}

void TrackOrder::clear()
{
    entries.clear();
    currentIndex = -1;
}

std::string TrackOrder::locationAt(int index) const
{
    return index >= 0 && index < size() ? entry(index).location : std::string();
}

std::optional<int> TrackOrder::next(PlayMode mode)
{
    const int count = size();
    if (count == 0)
        return std::nullopt;
    switch (mode) {
    case PlayMode::Shuffle:
        currentIndex = shuffle.draw() % count;
        return currentIndex;
    case PlayMode::Repeat:
        // Replays the current entry wherever it stands; with none, starts the first.
        if (currentIndex < 0 || currentIndex >= count)
            currentIndex = 0;
        return currentIndex;
    case PlayMode::RepeatAll:
        // On the last of three entries, 2 becomes -1 and the shared step below returns 0.
        if (currentIndex + 1 == count)
            currentIndex = -1;
        break;
    case PlayMode::InOrder:
        break;
    }
    if (currentIndex + 1 >= count)
        return std::nullopt;
    return ++currentIndex;
}

std::optional<int> TrackOrder::previous()
{
    if (currentIndex <= 0)
        return std::nullopt;
    return --currentIndex;
}
