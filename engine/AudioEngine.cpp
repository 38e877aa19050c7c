/*
 * Plays one sound at a time on an engine system that is thrown away and rebuilt for each new open.
 * Choices that must outlast a system, such as the speaker mode and the output device, are kept as
 * members and applied by createSystem. A second system serves only to list devices. record keeps
 * the latest result, and checkResult passes failures on to the reporter.
 */
#include "engine/AudioEngine.h"

namespace {
constexpr int NameBufferLength = 200;
}

AudioEngine::AudioEngine(Reporter reportFn)
    : report(std::move(reportFn))
{
    createSystem();
    paused = false;
    speakerMode = engine::SpeakerDefault;
    // Kept apart from the playing system and not touched by release(), so devices can still be
    // listed after a stop.
    record(engine::System::create(&deviceSystem));
}

AudioEngine::AudioEngine(NoSystem) {}

AudioEngine::~AudioEngine()
{
    system.release();
    deviceSystem.release();
}

engine::Result AudioEngine::record(engine::Result result)
{
    lastResult = result;
    return result;
}

// For failures the user should hear of; record alone keeps the result without a message.
void AudioEngine::reportResult(engine::Result result)
{
    checkResult(record(result));
}

void AudioEngine::checkResult(engine::Result result)
{
    if (result != engine::ResultOk && report)
        report(engine::resultText(result));
}

void AudioEngine::createSystem()
{
    reportResult(engine::System::create(&system));
    // The chosen layout and output hold for every new system; they must be set before init.
    record(system.setSpeakerMode(speakerMode));
    // The index is looked up afresh for each system, as the device may have moved in the list
    // since it was chosen.
    if (!driverIdentity.empty())
        record(system.setDriver(chosenDriverIndex()));
    reportResult(system.init(1));
    system.update();
    // The equaliser units belong to the system just made, so those of the former one must be
    // replaced.
    for (int band = 0; band < 10; ++band)
        record(system.getEqualiserUnit(band, &eqUnits[band]));
}

bool AudioEngine::playAhead(const std::string& path, std::chrono::milliseconds budget)
{
    // Past the budget the system goes from under the open, which then ends at once.
    const auto deadline = std::chrono::steady_clock::now() + budget;
    // The hook runs while the engine waits inside the open, so the deadline is checked there and
    // not by a timer.
    engine::setWaitHook([this, deadline] {
        if (std::chrono::steady_clock::now() >= deadline)
            release();
    });
    paused = false;
    // playSound is tried only if the stream opened.
    const bool started = record(system.createStream(path.c_str(), &sound)) == engine::ResultOk
                         && record(system.playSound(sound, paused, &channel)) == engine::ResultOk;
    // Taken away before anything else: left in place, it would release the playing system at the
    // first wait past the deadline.
    engine::setWaitHook({});
    if (started) {
        playingAhead = path;
    } else {
        // As it was: a system ready for the first open, which says what went wrong.
        release();
        createSystem();
    }
    return started;
}

bool AudioEngine::openAndPlay(const char* path)
{
    // The sound started ahead for this location plays on: opening it again would be heard.
    if (!playingAhead.empty()) {
        // Compared before the note is cleared, and cleared either way. It counts for one open
        // only, so asking for the same path again starts it from the beginning.
        const bool startedAhead = playingAhead == path;
        playingAhead.clear();
        if (startedAhead)
            return true;
    }
    release();
    createSystem();
    paused = false;
    const engine::Result opened = record(system.createStream(path, &sound));
    // Stopped while it opened: the system went from under the open, and nothing is to be said.
    if (opened == engine::ResultInvalidHandle)
        return false;
    checkResult(opened);
    const engine::Result played = record(system.playSound(sound, paused, &channel));
    checkResult(played);
    return played == engine::ResultOk;
}

void AudioEngine::release()
{
    // The sound started ahead goes with the system. If the note stayed, openAndPlay could report
    // success with nothing playing.
    playingAhead.clear();
    record(system.release());
}

void AudioEngine::togglePause()
{
    // The channel's own state is read first, so the switch starts from what is really in force and
    // not from an old value of the member.
    record(channel.getPaused(&paused));
    paused = !paused;
    record(channel.setPaused(paused));
}

std::uint32_t AudioEngine::getPosition()
{
    record(channel.getPosition(&position));
    return position;
}

float AudioEngine::getWaveSample(int channelOffset)
{
    record(channel.getWaveData(&waveSample, 1, channelOffset));
    return waveSample;
}

void AudioEngine::getWaveSamples(float& left, float& right)
{
    float both[2] = {};
    // One reading gives both channels at the same moment. waveSample takes the right value, the
    // last one read.
    if (record(channel.getWaveData(both, 2, 0)) == engine::ResultOk) {
        left = both[0];
        right = waveSample = both[1];
        return;
    }
    // Separate readings left the right meter on the last value read: the left one here.
    left = right = getWaveSample(0);
}

std::uint32_t AudioEngine::getLength()
{
    record(sound.getLength(&length));
    return length;
}

int AudioEngine::getDefaultFrequency()
{
    record(sound.getDefaults(&frequency));
    return static_cast<int>(frequency);
}

engine::SoundTags AudioEngine::getTags()
{
    engine::SoundTags tags;
    // The result is not recorded, so reading tags leaves lastResult as it was.
    sound.getTags(&tags);
    return tags;
}

// The target is in the channel's own position units, which MprisService::seekTo works out as
// frames. The return value is true even on failure; only the reporter tells of that.
bool AudioEngine::seek(std::uint32_t target)
{
    reportResult(channel.setPosition(target));
    return true;
}

bool AudioEngine::isPlaying()
{
    record(channel.isPlaying(&playing));
    return playing;
}

bool AudioEngine::setVolume(float volume)
{
    record(channel.setVolume(volume));
    return true;
}

bool AudioEngine::setMute(bool mute)
{
    record(channel.setMute(mute));
    return true;
}

bool AudioEngine::setPan(float pan)
{
    record(channel.setPan(pan));
    return true;
}

int AudioEngine::getDriverCount()
{
    reportResult(deviceSystem.getNumDrivers(&driverCount));
    return driverCount;
}

std::string AudioEngine::getDriverName(int index)
{
    char name[NameBufferLength] = {};
    const engine::Result result = record(deviceSystem.getDriverInfo(index, name, NameBufferLength));
    checkResult(result);
    return result == engine::ResultOk ? std::string(name) : std::string();
}

// The device is remembered by identity, not by index, because an index can shift when devices come
// and go. If the lookup fails, the earlier choice stays.
bool AudioEngine::setDriver(int index)
{
    char name[NameBufferLength] = {};
    std::string identity;
    const engine::Result listed = record(deviceSystem.getDriverInfo(index, name, NameBufferLength, &identity));
    if (listed != engine::ResultOk) {
        checkResult(listed);
        return true;
    }
    driverIdentity = identity;
    // After Stop there is no system to move; the next one takes the choice.
    const engine::Result moved = record(system.setDriver(index));
    if (moved != engine::ResultInvalidHandle)
        checkResult(moved);
    return true;
}

std::uint32_t AudioEngine::getDriverListChanges()
{
    // Starts from the last known count, so a query that leaves it untouched reads as no change.
    std::uint32_t changes = driverListChanges;
    record(deviceSystem.getDriverListChanges(&changes));
    // After a change the chosen device may have another index, or be gone, in which case output
    // moves to index 0. The identity is kept, so the device is taken up again when it returns.
    if (changes != driverListChanges && !driverIdentity.empty())
        record(system.setDriver(chosenDriverIndex()));
    driverListChanges = changes;
    return changes;
}

int AudioEngine::getCurrentDriver()
{
    return chosenDriverIndex();
}

// Turns the remembered identity into today's index. The search starts at 1 because 0 is the answer
// anyway when nothing matches: a device found at 2 gives 2, and once it is unplugged the result is
// 0.
int AudioEngine::chosenDriverIndex()
{
    if (driverIdentity.empty())
        return 0;
    int count = 0;
    deviceSystem.getNumDrivers(&count);
    for (int index = 1; index < count; ++index) {
        char name[NameBufferLength] = {};
        std::string identity;
        if (deviceSystem.getDriverInfo(index, name, NameBufferLength, &identity) == engine::ResultOk && identity == driverIdentity)
            return index;
    }
    return 0;
}

// The mode can only be set before init, so the present system is released and playback ends; the
// next open builds one with the new mode. A value outside 0 to 7, such as 9, becomes 0.
bool AudioEngine::setSpeakerMode(int mode)
{
    release();
    speakerMode = (mode >= 0 && mode <= 7) ? mode : 0;
    return true;
}

bool AudioEngine::setEqualiserBand(int band, float centre, float width, float gain)
{
    // A band outside 0 to 9 gets an empty unit, so the array is never read past its end.
    const engine::EffectUnit unit = (band >= 0 && band < 10) ? eqUnits[band] : engine::EffectUnit{};
    record(unit.setParameter(0, centre));
    record(unit.setParameter(1, width));
    record(unit.setParameter(2, gain));
    return true;
}

bool AudioEngine::setEqualiserBypass(bool bypass)
{
    eqBypass = bypass;
    // A failure on one band is recorded and the loop goes on to the rest.
    for (const engine::EffectUnit& unit : eqUnits)
        record(unit.setBypass(eqBypass));
    return true;
}
