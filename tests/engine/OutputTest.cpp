#include "SoundServerSupport.h"

#include <cstdio>
#include <functional>
#include <string>

#include <unistd.h>

using namespace enginetest;
using namespace std::chrono_literals;

namespace {

// A stereo 16-bit WAV whose left channel holds `left` and right `right` throughout.
std::string constantWav(float left, float right, double seconds)
{
    const std::uint32_t frames = std::uint32_t(seconds * 44100);
    // Test processes run side by side: one must never rewrite a file another is playing.
    const std::string path = testing::TempDir() + "constant-" + std::to_string(getpid()) + "-"
                             + std::to_string(frames) + ".wav";
    const std::uint32_t bytes = frames * 4;
    FILE* file = std::fopen(path.c_str(), "wb");
    auto put32 = [file](std::uint32_t v) { std::fwrite(&v, 4, 1, file); };
    auto put16 = [file](std::uint16_t v) { std::fwrite(&v, 2, 1, file); };
    std::fwrite("RIFF", 1, 4, file);
    put32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    put32(16);
    put16(1);
    put16(2);
    put32(44100);
    put32(44100 * 4);
    put16(4);
    put16(16);
    std::fwrite("data", 1, 4, file);
    put32(bytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        put16(std::uint16_t(std::int16_t(left * 32768)));
        put16(std::uint16_t(std::int16_t(right * 32768)));
    }
    std::fclose(file);
    return path;
}

struct Playing {
    engine::System system;
    engine::Sound sound;
    engine::Channel channel;

    explicit Playing(const std::string& path, int speakerMode = engine::SpeakerDefault)
        : system(captureSystem(speakerMode))
    {
        EXPECT_EQ(system.createStream(path.c_str(), &sound), engine::ResultOk);
        EXPECT_EQ(system.playSound(sound, false, &channel), engine::ResultOk);
    }
    ~Playing() { system.release(); }
};

// What was heard over `span`, after letting `settle` pass so a change made just before is through.
engine::CapturedAudio listen(std::chrono::milliseconds span, std::chrono::milliseconds settle = 150ms)
{
    playFor(settle);
    engine::takeCapturedAudio();
    playFor(span);
    return engine::takeCapturedAudio();
}

float level(engine::Channel channel, int offset)
{
    float value = 99;
    EXPECT_EQ(channel.getWaveData(&value, 1, offset), engine::ResultOk);
    return value;
}

TEST(WaveData, GivesEachChannelsGreatestSampleWithItsSignAfterVolume)
{
    Playing track(constantWav(-0.5f, 0.25f, 3));
    playFor(400ms);
    EXPECT_NEAR(level(track.channel, 0), -0.5f, 0.002);
    EXPECT_NEAR(level(track.channel, 1), 0.25f, 0.002);

    track.channel.setVolume(0.5f);
    playFor(400ms);
    level(track.channel, 0);   // what was heard before the change
    playFor(100ms);
    EXPECT_NEAR(level(track.channel, 0), -0.25f, 0.002);

    float values[2];
    EXPECT_EQ(track.channel.getWaveData(values, 2, 0), engine::ResultOk);
    EXPECT_EQ(track.channel.getWaveData(values, 1, 2), engine::ResultInvalidParam);
    EXPECT_EQ(track.channel.getWaveData(values, 0, 0), engine::ResultInvalidParam);
    EXPECT_EQ(track.channel.getWaveData(nullptr, 1, 0), engine::ResultInvalidParam);
}

// A system with one channel on the sound server's default output, released at the end; skipped
// without a server.
class OnTheSoundServer : public testing::Test {
protected:
    void SetUp() override
    {
        if (!soundServerRunning())
            GTEST_SKIP() << "no sound server: start scripts/sound-server.sh and eval its env";
        engine::setCaptureOutput(false);
        ASSERT_EQ(engine::System::create(&system), engine::ResultOk);
        ASSERT_EQ(system.init(1), engine::ResultOk);
    }
    void TearDown() override { system.release(); }
    void play(const std::string& path)
    {
        ASSERT_EQ(system.createStream(path.c_str(), &sound), engine::ResultOk);
        ASSERT_EQ(system.playSound(sound, false, &channel), engine::ResultOk);
    }

    const ExclusiveUse exclusive{soundServerLock()};
    engine::System system;
    engine::Sound sound;
    engine::Channel channel;
};

// A reading that falls between two blocks still gives what is being heard, never a false 0. On the
// sound server, whose buffer rides out a busy machine: the capture output has none, so a late block
// there is a true gap in what it plays.
TEST_F(OnTheSoundServer, WaveDataReadingsAtTheDisplayRateNeverBlinkToEmptyDuringASteadyTone)
{
    ASSERT_NO_FATAL_FAILURE(play(constantWav(-0.5f, 0.25f, 30)));   // outlasts a slow run
    int empty = 0;
    for (int reading = 0; reading < 150; ++reading) {
        playFor(33ms);
        float values[2] = {};
        ASSERT_EQ(channel.getWaveData(values, 2, 0), engine::ResultOk);
        if (reading >= 10 && (values[0] == 0.0f || values[1] == 0.0f))
            ++empty;
    }
    EXPECT_EQ(empty, 0) << "of 140 readings";
}

// Seeks and pauses in quick succession, as a client dragging a position bar sends them. On the
// sound server: each one flushes and restarts its stream, whose clock once read wrong afterwards
// dropped every later sample as late or held them for ever.
TEST_F(OnTheSoundServer, QuickSeeksAndPausesKeepTheSoundGoing)
{
    ASSERT_NO_FATAL_FAILURE(play(constantWav(0.25f, 0.25f, 120)));
    playFor(1s);
    // The fault came at random moments: two rounds make it show almost always.
    for (int round = 0; round < 2; ++round) {
        for (const int seconds : {30, 60, 10, 90, 20, 50}) {
            ASSERT_EQ(channel.setPosition(seconds * 44100), engine::ResultOk);
            playFor(300ms);
        }
        ASSERT_EQ(channel.setPaused(true), engine::ResultOk);
        playFor(400ms);
        ASSERT_EQ(channel.setPaused(false), engine::ResultOk);
        playFor(300ms);
        std::uint32_t from = 0, to = 0;
        ASSERT_EQ(channel.getPosition(&from), engine::ResultOk);
        playFor(1500ms);
        ASSERT_EQ(channel.getPosition(&to), engine::ResultOk);
        ASSERT_TRUE(isPlaying(channel)) << "round " << round;
        EXPECT_NEAR((double(to) - double(from)) / 44100, 1.5, 0.25) << "round " << round << ", from " << from / 44100.0 << " s";
    }
}

TEST(WaveData, ReadsZeroWhilePaused)
{
    Playing track(constantWav(-0.5f, 0.25f, 3));
    playFor(300ms);
    track.channel.setPaused(true);
    playFor(300ms);
    level(track.channel, 0);
    playFor(100ms);
    EXPECT_EQ(level(track.channel, 0), 0.0f);
}

struct SettingCase {
    const char* name;
    std::function<void(engine::Channel)> apply;
    double left;   // expected level against before, per channel
    double right;
};

class ChannelSettings : public testing::TestWithParam<SettingCase> {};

TEST_P(ChannelSettings, ShapeWhatIsHeardAtOnce)
{
    Playing track(fixture("tone440-20s.mp3"));
    const engine::CapturedAudio before = listen(400ms, 300ms);
    GetParam().apply(track.channel);
    const engine::CapturedAudio after = listen(400ms);
    EXPECT_NEAR(rms(channelOf(after, 0)) / rms(channelOf(before, 0)), GetParam().left, 0.03);
    EXPECT_NEAR(rms(channelOf(after, 1)) / rms(channelOf(before, 1)), GetParam().right, 0.03);
}

INSTANTIATE_TEST_SUITE_P(
    Output, ChannelSettings,
    testing::Values(SettingCase{"mute", [](engine::Channel c) { c.setMute(true); }, 0.0, 0.0},
                    SettingCase{"volumeHalf", [](engine::Channel c) { c.setVolume(0.5f); }, 0.5, 0.5},
                    SettingCase{"volumeAboveOneIsOne", [](engine::Channel c) { c.setVolume(3.0f); }, 1.0, 1.0},
                    SettingCase{"panLeft", [](engine::Channel c) { c.setPan(-1.0f); }, 1.0, 0.0},
                    SettingCase{"panRight", [](engine::Channel c) { c.setPan(1.0f); }, 0.0, 1.0},
                    SettingCase{"panHalfLeft", [](engine::Channel c) { c.setPan(-0.5f); }, 1.0, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Equaliser, ABoostedBandIsHeardAtOnceBypassFlattensItAndLaterStreamsKeepIt)
{
    Playing track(fixture("tone1k.wav"));
    const double flat = rms(channelOf(listen(300ms, 300ms), 0));
    engine::EffectUnit band;
    ASSERT_EQ(track.system.getEqualiserUnit(4, &band), engine::ResultOk);
    ASSERT_EQ(band.setParameter(0, 1000.0f), engine::ResultOk);
    ASSERT_EQ(band.setParameter(1, 1.0f), engine::ResultOk);
    ASSERT_EQ(band.setParameter(2, 2.0f), engine::ResultOk);
    EXPECT_NEAR(rms(channelOf(listen(300ms), 0)) / flat, 2.0, 0.1) << "+6 dB";

    ASSERT_EQ(band.setBypass(true), engine::ResultOk);
    EXPECT_NEAR(rms(channelOf(listen(300ms), 0)) / flat, 1.0, 0.05);
    ASSERT_EQ(band.setBypass(false), engine::ResultOk);
    EXPECT_NEAR(rms(channelOf(listen(300ms), 0)) / flat, 2.0, 0.1) << "values kept through bypass";

    engine::Sound later;
    engine::Channel laterChannel;
    ASSERT_EQ(track.system.createStream(fixture("tone1k.wav").c_str(), &later), engine::ResultOk);
    ASSERT_EQ(track.system.playSound(later, false, &laterChannel), engine::ResultOk);
    EXPECT_NEAR(rms(channelOf(listen(300ms, 100ms), 0)) / flat, 2.0, 0.1);
}

TEST(Equaliser, ABandAwayFromTheToneLeavesItAlone)
{
    Playing track(fixture("tone1k.wav"));
    const double flat = rms(channelOf(listen(300ms, 300ms), 0));
    engine::EffectUnit band;
    ASSERT_EQ(track.system.getEqualiserUnit(0, &band), engine::ResultOk);
    band.setParameter(0, 8000.0f);
    band.setParameter(1, 0.5f);
    band.setParameter(2, 3.0f);
    EXPECT_NEAR(rms(channelOf(listen(300ms), 0)) / flat, 1.0, 0.05);
}

TEST(SpeakerMode, SetsTheChannelCountOfTheOutput)
{
    const struct {
        int mode;
        int channels;
    } table[] = {{engine::SpeakerDefault, 2}, {engine::SpeakerMono, 1}, {engine::SpeakerStereo, 2},
                 {engine::SpeakerQuad, 4}, {engine::Speaker5Point1, 6}, {engine::Speaker7Point1, 8},
                 {engine::SpeakerPrologic, 2}};
    for (const auto& row : table) {
        Playing track(fixture("tone440.wav"), row.mode);
        const engine::CapturedAudio heard = listen(200ms, 100ms);
        EXPECT_EQ(heard.channels, row.channels) << "mode " << row.mode;
        EXPECT_GT(rms(channelOf(heard, 0)), 0.01) << "mode " << row.mode;
    }
}

TEST(SpeakerMode, MonoMetersOneChannel)
{
    Playing track(fixture("tone440.wav"), engine::SpeakerMono);
    playFor(300ms);
    EXPECT_GT(std::fabs(level(track.channel, 0)), 0.05f);
    float value = 0;
    EXPECT_EQ(track.channel.getWaveData(&value, 1, 1), engine::ResultInvalidParam);
}

} // namespace
