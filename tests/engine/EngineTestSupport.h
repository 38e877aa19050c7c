// Shared helpers for the engine tests: a system on the capture output, waiting on channels, and
// measurements of captured audio.
#pragma once

#include "engine/EngineApi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace enginetest {

inline std::string fixture(const std::string& name)
{
    return std::string(VT_FIXTURE_DIR) + "/" + name;
}

// A system with one channel whose streams go to the capture output.
inline engine::System captureSystem(int speakerMode = engine::SpeakerDefault)
{
    engine::setCaptureOutput(true);
    engine::System system;
    EXPECT_EQ(engine::System::create(&system), engine::ResultOk);
    EXPECT_EQ(system.setSpeakerMode(speakerMode), engine::ResultOk);
    EXPECT_EQ(system.init(1), engine::ResultOk);
    engine::takeCapturedAudio();   // nothing from earlier tests
    return system;
}

inline bool isPlaying(engine::Channel channel)
{
    bool playing = false;
    channel.isPlaying(&playing);
    return playing;
}

// Polls like the player's tick; true when the channel stopped playing within `limit`.
inline bool waitForEnd(engine::Channel channel, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (!isPlaying(channel))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

inline void playFor(std::chrono::milliseconds span)
{
    std::this_thread::sleep_for(span);
}

// One channel of interleaved audio.
inline std::vector<float> channelOf(const engine::CapturedAudio& audio, int channel)
{
    std::vector<float> out;
    for (std::size_t i = channel; i < audio.samples.size(); i += audio.channels)
        out.push_back(audio.samples[i]);
    return out;
}

inline double rms(const std::vector<float>& samples)
{
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / samples.size());
}

// The middle half: away from encoder delay and padding at the ends.
inline std::vector<float> middleOf(const std::vector<float>& samples)
{
    return {samples.begin() + samples.size() / 4, samples.end() - samples.size() / 4};
}

// Frequency from rising zero crossings (good enough for clean tones).
inline double frequency(const std::vector<float>& samples, int rate)
{
    int crossings = 0;
    std::size_t first = 0, last = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings++ == 0)
                first = i;
            last = i;
        }
    }
    return crossings > 1 ? (crossings - 1) * double(rate) / double(last - first) : 0.0;
}

} // namespace enginetest
