#include "engine/Objects.h"

#include <algorithm>

namespace engine::detail {

std::uint32_t HandleTable::add(Entry entry)
{
    const std::uint32_t id = nextId++;
    entries.emplace(id, std::move(entry));
    return id;
}

void HandleTable::remove(std::uint32_t id)
{
    entries.erase(id);
}

// Both live until the process ends: objects still open at exit are not torn down during static
// destruction, when GStreamer may already be unusable.
HandleTable& handles()
{
    static auto* table = new HandleTable;
    return *table;
}

std::recursive_mutex& libraryMutex()
{
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

void forgetChannel(std::uint32_t channelId)
{
    const auto channel = handles().find<ChannelObject>(channelId);
    if (!channel)
        return;
    std::erase(channel->system->channelIds, channelId);
    if (const auto sound = handles().find<SoundObject>(channel->soundId); sound && sound->channelId == channelId)
        sound->channelId = 0;
    handles().remove(channelId);
}

} // namespace engine::detail
