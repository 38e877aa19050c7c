// An engine that plays nothing: it answers with the values a test sets and records every call.
#pragma once

#include "engine/AudioEngine.h"

#include <cstdio>
#include <string>
#include <vector>

// Stands in for an audio engine by keeping canned values in public fields and a text log in calls.
// Commands append their name and arguments to calls in the order made, while getters return the
// fields and leave no entry. Setters store nothing else, so a test checks them by comparing log
// strings exactly.
class FakeEngine : public AudioEngine {
public:
    FakeEngine() : AudioEngine(NoSystem{}) {}

    bool openAndPlay(const char* path) override
    {
        // Logged before the result is returned, so a failed open also appears in both lists.
        calls.push_back(std::string("openAndPlay ") + path);
        opened.push_back(path);
        return openSucceeds;
    }
    void release() override
    {
        calls.push_back("release");
        playing = false;
    }
    void togglePause() override { calls.push_back("togglePause"); }
    std::uint32_t getPosition() override { return position; }
    // The low bit picks the channel: 0 and 2 read wave[0], 1 and 3 read wave[1].
    float getWaveSample(int channelOffset) override { return wave[channelOffset & 1]; }
    void getWaveSamples(float& left, float& right) override
    {
        left = wave[0];
        right = wave[1];
    }
    std::uint32_t getLength() override { return length; }
    int getDefaultFrequency() override { return frequency; }
    bool seek(std::uint32_t target) override { return record("seek " + std::to_string(target)); }
    bool isPlaying() override { return playing; }
    bool setVolume(float v) override { return record("setVolume " + number(v)); }
    bool setMute(bool m) override { return record(std::string("setMute ") + (m ? "1" : "0")); }
    bool setPan(float p) override { return record("setPan " + number(p)); }
    int getDriverCount() override { return static_cast<int>(drivers.size()); }
    // A negative index becomes a huge size_t, so at() throws for it as it does for one past the
    // end.
    std::string getDriverName(int index) override { return drivers.at(static_cast<std::size_t>(index)); }
    bool setDriver(int index) override { return record("setDriver " + std::to_string(index)); }
    bool setSpeakerMode(int mode) override { return record("setSpeakerMode " + std::to_string(mode)); }
    bool setEqualiserBand(int band, float centre, float width, float gain) override
    {
        return record("setEqualiserBand " + std::to_string(band) + " " + number(centre) + " " + number(width)
                      + " " + number(gain));
    }
    bool setEqualiserBypass(bool bypass) override
    {
        return record(std::string("setEqualiserBypass ") + (bypass ? "1" : "0"));
    }

    static std::string number(float value)
    {
        // %g drops trailing zeros, so 0.5f logs as "0.5" and 1.0f as "1", where std::to_string
        // would give "0.500000".
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    }

    bool openSucceeds = true;
    // Opening and pausing leave this alone; only release() clears it, so a test sets it to true
    // itself.
    bool playing = false;
    std::uint32_t position = 0;
    std::uint32_t length = 0;
    int frequency = 44100;
    float wave[2] = {0, 0};
    std::vector<std::string> drivers{"Default output"};
    std::vector<std::string> calls;
    std::vector<std::string> opened;

private:
    bool record(std::string call)
    {
        calls.push_back(std::move(call));
        return true;
    }
};
