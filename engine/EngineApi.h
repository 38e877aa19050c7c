// The audio engine library: systems, sounds, channels and effect units behind checked handles.
// Every call returns a Result; only this library talks to GStreamer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

using Result = int;

// Codes with fixed meaning (their texts are part of what users see); our other codes live in 1..97.
enum : Result {
    ResultOk = 0,
    ResultFileBad = 19,
    ResultFileCouldNotSeek = 20,
    ResultFileNotFound = 23,
    ResultFormat = 25,
    ResultInvalidHandle = 36,
    ResultInvalidParam = 37,
    ResultNetConnect = 52,
    ResultNetUrl = 54,
    // Ours.
    ResultNotInitialised = 1,       // a stream was asked of a system before init
    ResultAlreadyInitialised = 2,   // an output setting or init after init
    ResultOutput = 3,               // the output device refused the stream
    ResultNotRegularFile = 4,       // a FIFO, device or socket: refused before anything reads it
};

// The English text of a result; "Unknown error." for codes without one.
const char* resultText(Result result);

// Frames count for a sound whose length cannot be known (an internet stream).
constexpr std::uint32_t UnknownLength = 0xFFFFFFFFu;

// Speaker layouts, by their position in the mixer's list.
enum SpeakerMode { SpeakerDefault = 0, SpeakerMono, SpeakerStereo, SpeakerQuad, SpeakerSurround,
                   Speaker5Point1, Speaker7Point1, SpeakerPrologic };

// Handles are plain values checked against the library's table of live objects: a released or
// never-made handle gives ResultInvalidHandle and does nothing else.
// What a sound's tags have said so far; empty where they said nothing. A radio stream's current
// title arrives as the title and changes while it plays.
struct SoundTags {
    std::string title;
    std::string artist;
    std::string album;
};

class Sound {
public:
    Result getLength(std::uint32_t* frames) const;
    Result getTags(SoundTags* tags) const;
    Result getDefaults(float* frequency) const;
    std::uint32_t id = 0;
};

class Channel {
public:
    Result getPaused(bool* paused) const;
    Result setPaused(bool paused) const;
    Result getPosition(std::uint32_t* frames) const;
    Result setPosition(std::uint32_t frames) const;
    // False before the first sound, after release or an error, and once the stream has ended.
    Result isPlaying(bool* playing) const;
    // Per output channel: the sample of greatest magnitude (sign kept) heard since that channel's
    // last reading; `count` values for the channels from `channelOffset` on.
    Result getWaveData(float* values, int count, int channelOffset) const;
    Result setVolume(float volume) const;
    Result setMute(bool mute) const;
    Result setPan(float pan) const;
    std::uint32_t id = 0;
};

class EffectUnit {
public:
    // Equaliser band: 0 centre in Hz, 1 width in octaves, 2 gain as a factor (1.0 flat).
    Result setParameter(int index, float value) const;
    Result setBypass(bool bypass) const;
    std::uint32_t id = 0;
};

class System {
public:
    static Result create(System* system);
    // Output settings take effect for streams created after them; setDriver also moves a playing channel.
    Result setSpeakerMode(int mode) const;
    Result init(int maxChannels) const;
    Result update() const;
    Result release() const;
    // Synchronous: returns when the stream is ready to play or has failed, within ten seconds.
    Result createStream(const char* location, Sound* sound) const;
    Result playSound(Sound sound, bool paused, Channel* channel) const;
    Result getNumDrivers(int* count) const;
    // `identity` (optional) names the device for as long as it exists and again when it returns;
    // it is empty for index 0, the default output.
    Result getDriverInfo(int index, char* name, int nameLength, std::string* identity = nullptr) const;
    // Grows each time an output device comes or goes; the list the other calls see follows it.
    Result getDriverListChanges(std::uint32_t* changes) const;
    // The device is kept by its identity: while it is away streams play on the default output.
    Result setDriver(int index) const;
    // The ten equaliser units every system has, band 0..9.
    Result getEqualiserUnit(int band, EffectUnit* unit) const;
    std::uint32_t id = 0;
};

// For the player's own process, first thing, before any other thread starts (it sets the
// environment): GStreamer here then knows only the plugins of the output, from a registry of its
// own, which takes megabytes less memory than the full one. The decoder processes keep every plugin.
void useOutputPluginsOnly();

// Loads what every stream needs, connects to the sound server and asks it the default output's
// layout in the background, so that the first stream starts sooner. Returns at once; later calls
// do nothing.
void prepareOutput();

// Has a decoder process start on `location` now, when it is a local file that is about to be
// played: the next stream opened on the same location takes up its work. Returns at once; false
// when `location` is not a local file (it opens the usual way).
bool openAhead(const std::string& location);

// Called repeatedly while createStream waits (the application keeps its windows painting there).
void setWaitHook(std::function<void()> hook);

// Test seam: route every new stream's output into memory instead of a device.
struct CapturedAudio {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;   // interleaved, as it would have been heard
};
void setCaptureOutput(bool enabled);
// What the capture output received since the last call (and clears it).
CapturedAudio takeCapturedAudio();

} // namespace engine
