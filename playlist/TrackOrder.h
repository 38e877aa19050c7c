// The playlist's rules without any window: numbered entries, the current index and how the four
// play modes choose what comes next or before.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class PlayMode { InOrder, Shuffle, Repeat, RepeatAll };

struct PlaylistEntry {
    std::string number;     // count of entries when appended, plus one; never renumbered
    std::string location;
};

// The classic C library generator, never seeded: every start shuffles in the same order.
class ShuffleGenerator {
public:
    int draw()
    {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }

private:
    std::uint32_t state = 1;
};

class TrackOrder {
public:
    void append(const std::string& location);
    // Keeps currentIndex on the same entry; removing the current entry moves it back one.
    void remove(int index);
    // Leaves no current entry, so the next advance starts from the first.
    void clear();

    int size() const { return static_cast<int>(entries.size()); }
    const PlaylistEntry& entry(int index) const { return entries[static_cast<std::size_t>(index)]; }
    // The empty location for any index outside the list.
    std::string locationAt(int index) const;

    // The index to play next, or nothing when the mode has nothing to follow.
    std::optional<int> next(PlayMode mode);
    std::optional<int> previous();

    int currentIndex = 0;

private:
    std::vector<PlaylistEntry> entries;
    ShuffleGenerator shuffle;
};
