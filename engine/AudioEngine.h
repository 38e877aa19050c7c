// The program's one engine object: owns the current system, stream and channel, turns each request
// of the windows into engine calls, stores every result and reports the ones the user must see.
#pragma once

#include "engine/EngineApi.h"

#include <cstdint>
#include <functional>
#include <string>

class AudioEngine {
public:
    using Reporter = std::function<void(const std::string& text)>;

    // Creates the first system at once; failures go to `report` like every reported result.
    explicit AudioEngine(Reporter report);
    virtual ~AudioEngine() = default;
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    void checkResult(engine::Result result);

    virtual void createSystem();
    virtual bool openAndPlay(const char* path);
    virtual void release();
    virtual void togglePause();
    virtual std::uint32_t getPosition();
    virtual float getWaveSample(int channelOffset);
    // Both meters from one reading; with one output channel the right meter shows the left one.
    virtual void getWaveSamples(float& left, float& right);
    virtual std::uint32_t getLength();
    virtual int getDefaultFrequency();
    virtual bool seek(std::uint32_t position);
    virtual bool isPlaying();
    virtual bool setVolume(float volume);
    virtual bool setMute(bool mute);
    virtual bool setPan(float pan);
    virtual int getDriverCount();
    virtual std::string getDriverName(int index);
    virtual bool setDriver(int index);
    virtual bool setSpeakerMode(int mode);
    virtual bool setEqualiserBand(int band, float centre, float width, float gain);
    virtual bool setEqualiserBypass(bool bypass);

    engine::Result lastResult = engine::ResultOk;
    int speakerMode = 2;
    bool paused = false;
    bool eqBypass = false;

protected:
    // For test doubles that record calls without touching any system.
    struct NoSystem {};
    explicit AudioEngine(NoSystem);

private:
    engine::Result record(engine::Result result);
    void reportResult(engine::Result result);

    Reporter report;
    bool playing = false;
    float frequency = 0;
    std::uint32_t position = 0;
    float waveSample = 0;
    std::uint32_t length = 0;
    int driverCount = 0;
    int driver = 0;            // the chosen output, kept for every later system
    engine::System system;
    engine::Sound sound;
    engine::Channel channel;
    engine::EffectUnit eqUnits[10];
};
