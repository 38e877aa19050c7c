// System calls: output settings, opening streams, starting channels, devices, equaliser units.
#include "engine/EngineApi.h"

#include "engine/Capture.h"
#include "engine/DecoderProcess.h"
#include "engine/GstSetup.h"
#include "engine/Objects.h"
#include "engine/ServerSinkLayout.h"

#include <glib.h>

#include <chrono>

namespace engine {
namespace {

using namespace detail;

constexpr auto OpenTimeout = std::chrono::seconds(10);

// Created on first use and never deleted, so the hook can still be reached while other statics are
// being destroyed at exit.
std::function<void()>& waitHook()
{
    static auto* hook = new std::function<void()>;
    return *hook;
}

// Output channel count for each speaker mode; 0 leaves it to the sink.
int channelsFor(int speakerMode)
{
    // The mode is used as an index without a check here, which relies on setSpeakerMode having
    // refused anything outside SpeakerDefault to SpeakerPrologic. An index of 3, for example,
    // gives 4 channels.
    constexpr int channels[] = {0, 1, 2, 4, 5, 6, 8, 2};
    return channels[speakerMode];
}

// Every device call first takes in what the device watch reported.
DeviceList& currentDevices()
{
    deviceList().refresh();
    return deviceList();
}

// The default layout is the device's own: its channel count, where the device can tell.
int outputChannels(const SystemObject& system, const std::function<bool()>& wait)
{
    if (system.speakerMode == SpeakerDefault && !captureEnabled()) {
        // The default output's layout asked ahead spares the first open the device list.
        if (system.playingOn.empty())
            if (const int askedAhead = takeDefaultSinkChannelsAskedAhead(wait); askedAhead >= 0)
                return askedAhead;
        return deviceList().channels(system.driver, wait);
    }
    return channelsFor(system.speakerMode);
}

// The chosen device while it is there, else the default output.
std::string presentOutput(const SystemObject& system)
{
    if (system.driver.empty())
        return {};   // the default output needs no listing (which asks the sound server)
    // An index of 0 counts as not there. The choice in system.driver is kept, so a device that
    // comes back is used again by a later open.
    return currentDevices().indexOf(system.driver) == 0 ? std::string() : system.driver;
}

GstElement* outputSink(SystemObject& system, const std::function<bool()>& wait)
{
    // Recorded before the sink is made, because setDriver compares its new choice with playingOn
    // to see whether streams have to move.
    system.playingOn = presentOutput(system);
    return system.playingOn.empty() ? makeDefaultSink(wait) : deviceList().makeSink(system.playingOn);
}

// Looks the system up and runs `fn` with the library lock held throughout. The shared pointer
// found here keeps the object alive until `fn` returns, even if its handle is removed meanwhile,
// and is passed on for objects that store their owner.
template <class Fn>
Result withSystem(std::uint32_t id, Fn&& fn)
{
    std::lock_guard lock(libraryMutex());
    const auto system = handles().find<SystemObject>(id);
    return system ? fn(*system, system) : ResultInvalidHandle;
}

// Makes the output and prerolls a stream on it from the decoder already at work.
Result openOnOutput(SystemObject& system, const Location& where, std::unique_ptr<DecoderProcess> decoder,
                   std::chrono::steady_clock::time_point deadline, const std::function<bool()>& wait,
                   std::shared_ptr<Stream>* stream)
{
    GstElement* sink = captureEnabled() ? makeCaptureSink() : outputSink(system, wait);
    if (!sink)
        return ResultOutput;
    const OutputSettings output{sink, outputChannels(system, wait), !captureEnabled()};
    // Getting the sink and the channel count may both run the wait hook, which can release the
    // system. No stream has taken the sink over yet, so it has to be discarded here.
    if (system.released) {
        discardSink(sink);
        return ResultInvalidHandle;
    }
    *stream = Stream::make(where, output, system.bands);
    return (*stream)->open(std::move(decoder), deadline, wait);
}

} // namespace

Result System::create(System* system)
{
    if (!system)
        return ResultInvalidParam;
    ensureGstInit();
    // The first open then finds its decoder started.
    DecoderProcess::prepare();
    std::lock_guard lock(libraryMutex());
    auto object = std::make_shared<SystemObject>();
    // One unit per band is registered up front, so getEqualiserUnit only hands out a stored id and
    // release knows which handles to remove.
    for (int band = 0; band < BandCount; ++band)
        object->unitIds[band] = handles().add(std::make_shared<UnitObject>(UnitObject{object, band}));
    system->id = handles().add(object);
    return ResultOk;
}

Result System::setSpeakerMode(int mode) const
{
    return withSystem(id, [mode](SystemObject& system, auto&) -> Result {
        // The mode is fixed once the system is initialised, and streams can be created only after
        // that, so they all open with the same mode.
        if (system.initialised())
            return ResultAlreadyInitialised;
        if (mode < SpeakerDefault || mode > SpeakerPrologic)
            return ResultInvalidParam;
        system.speakerMode = mode;
        return ResultOk;
    });
}

Result System::init(int maxChannels) const
{
    return withSystem(id, [maxChannels](SystemObject& system, auto&) -> Result {
        if (system.initialised())
            return ResultAlreadyInitialised;
        // playSound depends on a limit of at least 1: with 0 its loop would go on to take the
        // front of an empty channel list.
        if (maxChannels < 1)
            return ResultInvalidParam;
        system.maxChannels = maxChannels;
        return ResultOk;
    });
}

Result System::update() const
{
    // Does no work of its own; the result only tells whether the handle still names a system.
    return withSystem(id, [](auto&, auto&) { return ResultOk; });
}

Result System::release() const
{
    return withSystem(id, [this](SystemObject& system, auto&) -> Result {
        // Set before anything is taken apart, because a createStream further up the call stack may
        // be waiting and gives up when it sees this flag.
        system.released = true;
        // Walks a copy, since forgetChannel takes entries out of channelIds.
        for (const std::uint32_t channelId : std::deque(system.channelIds))
            forgetChannel(channelId);
        for (const std::uint32_t soundId : system.soundIds) {
            if (const auto sound = handles().find<SoundObject>(soundId))
                sound->stream->halt();   // silent at once, even if someone still holds the stream
            handles().remove(soundId);
        }
        for (const std::uint32_t unitId : system.unitIds)
            handles().remove(unitId);
        handles().remove(id);
        return ResultOk;
    });
}

Result System::createStream(const char* location, Sound* sound) const
{
    if (!location || !sound)
        return ResultInvalidParam;
    return withSystem(id, [&](SystemObject& system, const std::shared_ptr<SystemObject>& owner) -> Result {
        if (!system.initialised())
            return ResultNotInitialised;
        // One bound for all of it: asking the sound server for the output, and the open.
        const auto deadline = std::chrono::steady_clock::now() + OpenTimeout;
        // The hook may call back in, even release this system: the wait then ends.
        const std::function<void()> hook = waitHook();   // a copy: the hook may replace itself
        // Passed to each step that can take long. It runs the hook, then answers false once the
        // system is released, which makes that step give up.
        const std::function<bool()> wait = [&system, &hook] {
            if (hook)
                hook();
            return !system.released;
        };
        const Location where = locate(location);
        std::unique_ptr<DecoderProcess> decoder;
        if (const Result refused = Stream::startDecoding(where, deadline, wait, &decoder); refused != ResultOk)
            return refused;
        std::shared_ptr<Stream> stream;
        const Result opened = openOnOutput(system, where, std::move(decoder), deadline, wait, &stream);
        DecoderProcess::prepare();   // for the next open
        // Checked before the result of the open, which may have succeeded. Adding a sound now
        // would leave its handle behind, as release has already gone through soundIds.
        if (system.released)
            return ResultInvalidHandle;
        if (opened != ResultOk)
            return opened;
        sound->id = handles().add(std::make_shared<SoundObject>(SoundObject{owner, std::move(stream), 0}));
        system.soundIds.push_back(sound->id);
        return ResultOk;
    });
}

Result System::playSound(Sound sound, bool paused, Channel* channel) const
{
    if (!channel)
        return ResultInvalidParam;
    return withSystem(id, [&](SystemObject& system, const std::shared_ptr<SystemObject>& owner) -> Result {
        const auto soundObject = handles().find<SoundObject>(sound.id);
        if (!soundObject)
            return ResultInvalidHandle;
        if (soundObject->system != owner)
            return ResultInvalidParam;
        // Playing a sound again restarts it; past the channel limit the oldest channel gives way.
        forgetChannel(soundObject->channelId);
        while (static_cast<int>(system.channelIds.size()) >= system.maxChannels) {
            // New channels are added at the back, so the front is the oldest. Its stream is halted
            // first, while the handle still leads to it.
            if (const auto oldest = handles().find<ChannelObject>(system.channelIds.front()))
                oldest->stream->halt();
            forgetChannel(system.channelIds.front());
        }
        // A failed start registers no channel, but channels that gave way above stay gone.
        if (const Result started = soundObject->stream->start(paused); started != ResultOk)
            return started;
        // The channel shares the sound's stream rather than opening another, which is why a sound
        // has one channel at a time.
        channel->id = handles().add(std::make_shared<ChannelObject>(ChannelObject{owner, sound.id, soundObject->stream}));
        soundObject->channelId = channel->id;
        system.channelIds.push_back(channel->id);
        return ResultOk;
    });
}

Result System::getNumDrivers(int* count) const
{
    if (!count)
        return ResultInvalidParam;
    return withSystem(id, [count](SystemObject&, auto&) -> Result {
        *count = currentDevices().count();
        return ResultOk;
    });
}

Result System::getDriverInfo(int index, char* name, int nameLength, std::string* identity) const
{
    if (!name || nameLength < 1)
        return ResultInvalidParam;
    return withSystem(id, [&](SystemObject&, auto&) -> Result {
        const DeviceList& devices = currentDevices();
        if (index < 0 || index >= devices.count())
            return ResultInvalidParam;
        // Copies at most nameLength - 1 bytes and always terminates: a length of 8 keeps 7 bytes
        // of the name. This is why a length below 1 is refused above.
        g_strlcpy(name, devices.name(index).c_str(), nameLength);
        if (identity)
            *identity = devices.identity(index);
        return ResultOk;
    });
}

Result System::getDriverListChanges(std::uint32_t* changes) const
{
    if (!changes)
        return ResultInvalidParam;
    return withSystem(id, [changes](SystemObject&, auto&) -> Result {
        *changes = currentDevices().changes();
        return ResultOk;
    });
}

Result System::setDriver(int index) const
{
    return withSystem(id, [index](SystemObject& system, auto&) -> Result {
        const DeviceList& devices = currentDevices();
        if (index < 0 || index >= devices.count())
            return ResultInvalidParam;
        // The identity is stored instead of the index, which may mean another device after the
        // next refresh.
        system.driver = devices.identity(index);
        // With no sounds open the choice is only remembered, and outputSink applies it at the next
        // open.
        if (system.soundIds.empty() || system.driver == system.playingOn)
            return ResultOk;
        // Playing streams move at once; the capture output is not a device and stays.
        system.playingOn = system.driver;
        for (const std::uint32_t soundId : system.soundIds) {
            const auto sound = handles().find<SoundObject>(soundId);
            // Each stream gets a sink of its own; one for which none can be made keeps its present
            // output.
            if (sound && sound->stream->movable())
                if (GstElement* sink = devices.makeSink(system.driver))
                    sound->stream->output().replaceSink(sink);
        }
        return ResultOk;
    });
}

Result System::getEqualiserUnit(int band, EffectUnit* unit) const
{
    if (!unit || band < 0 || band >= BandCount)
        return ResultInvalidParam;
    return withSystem(id, [band, unit](SystemObject& system, auto&) -> Result {
        unit->id = system.unitIds[band];
        return ResultOk;
    });
}

void setWaitHook(std::function<void()> hook)
{
    std::lock_guard lock(libraryMutex());
    // An empty function switches the hook off. An open already under way goes on with the copy it
    // took.
    waitHook() = std::move(hook);
}

} // namespace engine
