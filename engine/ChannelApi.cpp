// Sound, channel and effect-unit calls.
#include "engine/EngineApi.h"

#include "engine/Objects.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using namespace detail;

// The lock is held from the lookup until fn returns, so no other holder of it can come between the
// two.
template <class Fn>
Result withSound(std::uint32_t id, Fn&& fn)
{
    std::lock_guard lock(libraryMutex());
    const auto sound = handles().find<SoundObject>(id);
    return sound ? fn(*sound->stream) : ResultInvalidHandle;
}

// A channel whose stream has ended is gone, as if released.
template <class Fn>
Result withChannel(std::uint32_t id, Fn&& fn)
{
    std::lock_guard lock(libraryMutex());
    const auto channel = handles().find<ChannelObject>(id);
    if (!channel)
        return ResultInvalidHandle;
    // The end is noticed here, by the first call after it: that call drops the handle, and later
    // ones already fail at the lookup above.
    if (!channel->stream->playing()) {
        forgetChannel(id);
        return ResultInvalidHandle;
    }
    return fn(*channel->stream);
}

// fn edits the system's stored band in place, not a copy, so it must check its input before it
// writes: a value written before a failing return would stay stored without reaching the open
// streams.
template <class Fn>
Result withUnit(std::uint32_t id, Fn&& fn)
{
    std::lock_guard lock(libraryMutex());
    const auto unit = handles().find<UnitObject>(id);
    if (!unit)
        return ResultInvalidHandle;
    SystemObject& system = *unit->system;
    BandValues& values = system.bands[unit->band];
    if (const Result changed = fn(values); changed != ResultOk)
        return changed;
    // Streams opened later take the values from the system; the open ones change now.
    for (const std::uint32_t soundId : system.soundIds)
        if (const auto sound = handles().find<SoundObject>(soundId))
            sound->stream->output().setBand(unit->band, values);
    return ResultOk;
}

} // namespace

Result Sound::getLength(std::uint32_t* frames) const
{
    // Checked before the lookup, so a null pointer gives ResultInvalidParam even when the handle
    // is dead too.
    if (!frames)
        return ResultInvalidParam;
    return withSound(id, [frames](Stream& stream) -> Result {
        *frames = stream.length();
        return ResultOk;
    });
}

Result Sound::getTags(SoundTags* tags) const
{
    if (!tags)
        return ResultInvalidParam;
    return withSound(id, [tags](Stream& stream) -> Result {
        *tags = stream.tags();
        return ResultOk;
    });
}

Result Sound::getDefaults(float* frequency) const
{
    if (!frequency)
        return ResultInvalidParam;
    return withSound(id, [frequency](Stream& stream) -> Result {
        *frequency = static_cast<float>(stream.rate());
        return ResultOk;
    });
}

Result Channel::getPaused(bool* paused) const
{
    if (!paused)
        return ResultInvalidParam;
    return withChannel(id, [paused](Stream& stream) -> Result {
        *paused = stream.paused();
        return ResultOk;
    });
}

Result Channel::setPaused(bool paused) const
{
    return withChannel(id, [paused](Stream& stream) -> Result {
        stream.setPaused(paused);
        return ResultOk;
    });
}

Result Channel::getPosition(std::uint32_t* frames) const
{
    if (!frames)
        return ResultInvalidParam;
    return withChannel(id, [frames](Stream& stream) -> Result { return stream.position(frames); });
}

// The stream's own result is passed on, so this can fail on a live channel too.
Result Channel::setPosition(std::uint32_t frames) const
{
    return withChannel(id, [frames](Stream& stream) -> Result { return stream.seek(frames); });
}

Result Channel::isPlaying(bool* playing) const
{
    if (!playing)
        return ResultInvalidParam;
    *playing = false;
    // withChannel calls this only while the stream is playing, so being called is itself the
    // answer. For an ended channel the caller gets ResultInvalidHandle and the false stored above.
    return withChannel(id, [playing](Stream&) {
        *playing = true;
        return ResultOk;
    });
}

Result Channel::getWaveData(float* values, int count, int channelOffset) const
{
    // Capturing by reference is enough because withChannel runs the lambda before it returns.
    return withChannel(id, [&](Stream& stream) -> Result { return stream.waveData(values, count, channelOffset); });
}

Result Channel::setVolume(float volume) const
{
    // std::clamp would let NaN through, since its comparisons with NaN are all false. Infinity is
    // refused here as well, while a finite 1.5 is accepted and becomes 1.0.
    if (!std::isfinite(volume))
        return ResultInvalidParam;
    return withChannel(id, [volume](Stream& stream) -> Result {
        stream.output().setVolume(std::clamp(volume, 0.0f, 1.0f));
        return ResultOk;
    });
}

Result Channel::setMute(bool mute) const
{
    return withChannel(id, [mute](Stream& stream) -> Result {
        stream.output().setMute(mute);
        return ResultOk;
    });
}

Result Channel::setPan(float pan) const
{
    if (!std::isfinite(pan))
        return ResultInvalidParam;
    return withChannel(id, [pan](Stream& stream) -> Result {
        // A finite value outside the range moves to the nearer end: -3 becomes -1.
        stream.output().setPan(std::clamp(pan, -1.0f, 1.0f));
        return ResultOk;
    });
}

Result EffectUnit::setParameter(int index, float value) const
{
    return withUnit(id, [index, value](BandValues& band) -> Result {
        // This test runs inside the callback, after the lookup, so a dead handle is reported
        // before a bad index or value. It must come before the assignment below, which treats
        // every index other than 0 and 1 as the gain.
        if (index < 0 || index > 2 || !std::isfinite(value))
            return ResultInvalidParam;
        (index == 0 ? band.centre : index == 1 ? band.width : band.gain) = value;
        return ResultOk;
    });
}

Result EffectUnit::setBypass(bool bypass) const
{
    return withUnit(id, [bypass](BandValues& band) -> Result {
        // Centre, width and gain are kept, so lifting the bypass brings the band back as it was
        // set.
        band.bypass = bypass;
        return ResultOk;
    });
}

} // namespace engine
