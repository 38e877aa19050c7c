// The program's one engine object: owns the current system, stream and channel, turns each request
// of the windows into engine calls, stores every result and reports the ones the user must see.
#pragma once

#include "engine/EngineApi.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class AudioEngine {
public:
    using Reporter = std::function<void(const std::string& text)>;

    // Creates the first system at once; failures go to `report` like every reported result.
    explicit AudioEngine(Reporter report);
    // Ends its sound: nothing of it plays on, or writes into what the process frees as it ends.
    virtual ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    void checkResult(engine::Result result);

    virtual void createSystem();
    virtual bool openAndPlay(const char* path);
    // Starts `path` playing before anything else is ready, when it opens within `budget`; nothing
    // is reported. The next openAndPlay of the same path takes the sound over instead of starting
    // it again (a failure then shows as any open's does).
    bool playAhead(const std::string& path, std::chrono::milliseconds budget);
    virtual void release();
    virtual void togglePause();
    virtual std::uint32_t getPosition();
    virtual float getWaveSample(int channelOffset);
    // Both meters from one reading; with one output channel the right meter shows the left one.
    virtual void getWaveSamples(float& left, float& right);
    virtual std::uint32_t getLength();
    virtual int getDefaultFrequency();
    // The current sound's tags; empty when there is none. Not reported: nothing depends on it.
    virtual engine::SoundTags getTags();
    virtual bool seek(std::uint32_t position);
    virtual bool isPlaying();
    virtual bool setVolume(float volume);
    virtual bool setMute(bool mute);
    virtual bool setPan(float pan);
    virtual int getDriverCount();
    virtual std::string getDriverName(int index);
    // The device is remembered by its identity and holds for every later track, whatever the state.
    virtual bool setDriver(int index);
    // How often the device list changed; when it has, the chosen device is applied again, so a playing
    // track goes to the default output while its device is away and back when it returns.
    virtual std::uint32_t getDriverListChanges();
    // The list index of the output the sound goes to: the chosen device, or 0 while it is away.
    virtual int getCurrentDriver();
    virtual bool setSpeakerMode(int mode);
    virtual bool setEqualiserBand(int band, float centre, float width, float gain);
    virtual bool setEqualiserBypass(bool bypass);

    engine::Result lastResult = engine::ResultOk;
    int speakerMode = engine::SpeakerDefault;
    bool paused = false;
    bool eqBypass = false;

protected:
    // For test doubles that record calls without touching any system.
    struct NoSystem {};
    explicit AudioEngine(NoSystem);

private:
    engine::Result record(engine::Result result);
    void reportResult(engine::Result result);
    int chosenDriverIndex();

    Reporter report;
    std::string playingAhead;   // the path playAhead started, until an open takes it over
    bool playing = false;
    float frequency = 0;
    std::uint32_t position = 0;
    float waveSample = 0;
    std::uint32_t length = 0;
    int driverCount = 0;
    std::string driverIdentity;   // the chosen output (empty: the default), kept for every later system
    std::uint32_t driverListChanges = 0;
    engine::System system;
    engine::System deviceSystem;  // never released: the device list is there after Stop too
    engine::Sound sound;
    engine::Channel channel;
    engine::EffectUnit eqUnits[10];
};
