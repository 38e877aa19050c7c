// The library's live objects and the table that hands out their handles.
#pragma once

#include "engine/Devices.h"
#include "engine/Equaliser.h"
#include "engine/Stream.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine::detail {

struct SystemObject {
    int speakerMode = SpeakerDefault;
    std::string driver;      // the chosen output's identity; empty for the default output
    std::string playingOn;   // the output its streams were given (the default while the chosen one is away)
    int maxChannels = 0;   // 0 until init
    Bands bands;
    std::array<std::uint32_t, BandCount> unitIds{};
    std::vector<std::uint32_t> soundIds;
    std::deque<std::uint32_t> channelIds;   // oldest first
    bool released = false;

    bool initialised() const { return maxChannels > 0; }
};

struct SoundObject {
    std::shared_ptr<SystemObject> system;
    std::shared_ptr<Stream> stream;
    std::uint32_t channelId = 0;
};

struct ChannelObject {
    std::shared_ptr<SystemObject> system;
    std::uint32_t soundId = 0;
    std::shared_ptr<Stream> stream;
};

struct UnitObject {
    std::shared_ptr<SystemObject> system;
    int band = 0;
};

// Handles are ids from one counter that never repeats, so a stale handle can only miss.
class HandleTable {
public:
    using Entry = std::variant<std::shared_ptr<SystemObject>, std::shared_ptr<SoundObject>,
                               std::shared_ptr<ChannelObject>, std::shared_ptr<UnitObject>>;

    std::uint32_t add(Entry entry);
    void remove(std::uint32_t id);

    template <class T>
    std::shared_ptr<T> find(std::uint32_t id) const
    {
        const auto found = entries.find(id);
        if (found == entries.end())
            return {};
        const auto* object = std::get_if<std::shared_ptr<T>>(&found->second);
        return object ? *object : nullptr;
    }

private:
    std::unordered_map<std::uint32_t, Entry> entries;
    std::uint32_t nextId = 1;
};

HandleTable& handles();
// Held by every call into the library; recursive because the wait hook may call back in.
std::recursive_mutex& libraryMutex();

// Removes a channel and its links from its system and sound.
void forgetChannel(std::uint32_t channelId);

} // namespace engine::detail
