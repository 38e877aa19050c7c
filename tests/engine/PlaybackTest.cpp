/*
 * Plays fixture files through the engine into captured audio and measures the result: length from
 * the number of samples, pitch from their frequency, loudness from their rms. The parameterised
 * suite plays one file of each format to its end, with the cache directory switched while the
 * suite runs. The later tests share a small holder that opens and starts one stream, which they
 * then seek, pause, restart or replace. Captured audio gathers until it is taken, so a test drops
 * it first wherever only the sound after a step should count.
 */
#include "DecoderPluginsSupport.h"
#include "EngineTestSupport.h"

#include <algorithm>
#include <cstdlib>

using namespace enginetest;
using namespace std::chrono_literals;

namespace {

struct FormatCase {
    const char* file;
    int rate;             // the decoder's own rate
    double seconds;       // expected length
    double toneHz;        // 0: no single tone to check (MIDI, S3M)
};

// Decoded as the player's decoders usually are: set up with the plugins a first factory listed.
class EveryFormat : public testing::TestWithParam<FormatCase> {
public:
    static void SetUpTestSuite()
    {
        const std::string cache = std::string(VT_BINARY_DIR) + "/tests/decoder-plugins-cache";
        // The environment belongs to the whole process, so the former value is kept here for
        // TearDownTestSuite to put back. It is copied into a string because setenv may invalidate
        // the pointer getenv gave. An unset and an empty variable are both kept as empty and both
        // end up unset.
        const char* kept = std::getenv("XDG_CACHE_HOME");
        keptCacheHome = kept ? kept : "";
        recorded = factoryRecordIn(cache);
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        if (keptCacheHome.empty())
            unsetenv("XDG_CACHE_HOME");
        else
            setenv("XDG_CACHE_HOME", keptCacheHome.c_str(), 1);
    }
    static inline std::string recorded, keptCacheHome;
};

TEST_P(EveryFormat, OpensPlaysToTheEndThroughTheCaptureOutput)
{
    ASSERT_NE(recorded.find("playback"), std::string::npos) << "a list to decode with";
    const FormatCase format = GetParam();
    engine::System system = captureSystem();
    engine::Sound sound;
    ASSERT_EQ(system.createStream(fixture(format.file).c_str(), &sound), engine::ResultOk);

    float rate = 0;
    std::uint32_t length = 0;
    ASSERT_EQ(sound.getDefaults(&rate), engine::ResultOk);
    ASSERT_EQ(sound.getLength(&length), engine::ResultOk);
    EXPECT_EQ(rate, float(format.rate));
    // The length is in frames at the file's own rate: 88200 frames at 44100 are 2 s.
    EXPECT_NEAR(length / rate, format.seconds, 0.15);

    engine::Channel channel;
    ASSERT_EQ(system.playSound(sound, false, &channel), engine::ResultOk);
    EXPECT_TRUE(isPlaying(channel));
    // The file's length plus 3 s of slack, so a 2 s file may take up to 5000 ms before the wait
    // fails.
    const auto limit = std::chrono::milliseconds(int(format.seconds * 1000) + 3000);
    EXPECT_TRUE(waitForEnd(channel, limit));

    const engine::CapturedAudio heard = engine::takeCapturedAudio();
    ASSERT_EQ(heard.channels, 2);
    const std::vector<float> left = channelOf(heard, 0);
    // Divided by the rate of the capture, not of the file: tiny.s3m is decoded at 48000 but its
    // length must still come out as 7.68 s.
    EXPECT_NEAR(left.size() / double(heard.rate), format.seconds, 0.25);
    EXPECT_GT(rms(left), 0.001);
    if (format.toneHz > 0) {
        EXPECT_NEAR(frequency(middleOf(left), heard.rate), format.toneHz, 2.0);
    }
    EXPECT_EQ(system.release(), engine::ResultOk);
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat,
                         testing::Values(FormatCase{"tone440.mp3", 44100, 2.0, 440}, FormatCase{"tone440.wav", 44100, 2.0, 440},
                                         FormatCase{"tone440.ogg", 44100, 2.0, 440},
                                         FormatCase{"tone440.flac", 44100, 2.0, 440},
                                         FormatCase{"tone440.wma", 44100, 2.0, 440},
                                         FormatCase{"film.mkv", 44100, 2.0, 440},
                                         FormatCase{"tiny.mid", 44100, 2.0, 0}, FormatCase{"tiny.s3m", 48000, 7.68, 0}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so tone440.mp3 becomes tone440_mp3.
                             std::string name = info.param.file;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

} // namespace

namespace {

std::uint32_t positionOf(engine::Channel channel)
{
    std::uint32_t frames = 0;
    EXPECT_EQ(channel.getPosition(&frames), engine::ResultOk);
    return frames;
}

// One stream, started by the constructor. The system is initialised before the constructor body
// uses it, and the destructor releases it even when an ASSERT leaves the test early. The
// constructor uses EXPECT because ASSERT returns from the function, which a constructor does not
// allow; a failed start is therefore reported, but the test body still runs.
struct Playing {
    engine::System system = captureSystem();
    engine::Sound sound;
    engine::Channel channel;

    explicit Playing(const char* file, bool paused = false)
    {
        EXPECT_EQ(system.createStream(fixture(file).c_str(), &sound), engine::ResultOk);
        EXPECT_EQ(system.playSound(sound, paused, &channel), engine::ResultOk);
    }
    ~Playing() { system.release(); }
};

constexpr double Rate = 44100.0;

// The second part of a stream that changes rate and channels on the way is heard at its own pitch
// and length, not read in the format the first part announced.
TEST(Playback, AStreamThatChangesItsFormatOnTheWayKeepsItsPitch)
{
    Playing joined("rate-change.mp3");
    ASSERT_TRUE(waitForEnd(joined.channel, 6s));
    const std::vector<float> left = channelOf(engine::takeCapturedAudio(), 0);
    EXPECT_NEAR(left.size() / Rate, 3.0, 0.25);
    ASSERT_GT(left.size(), 2.6 * Rate);
    // From 1.4 s to 2.6 s, frames 61740 to 114660, which stays clear of the change of format and
    // of the end. The ASSERT above keeps both iterators inside the vector.
    const std::vector<float> secondPart(left.begin() + std::ptrdiff_t(1.4 * Rate), left.begin() + std::ptrdiff_t(2.6 * Rate));
    EXPECT_NEAR(frequency(secondPart, int(Rate)), 660.0, 3.0);
}

TEST(Playback, PositionFollowsPlayAndSeekInFrames)
{
    Playing track("tone440-20s.mp3");
    playFor(500ms);
    EXPECT_NEAR(positionOf(track.channel) / Rate, 0.5, 0.15);

    ASSERT_EQ(track.channel.setPosition(441000), engine::ResultOk);
    EXPECT_NEAR(positionOf(track.channel) / Rate, 10.0, 0.05);
    playFor(300ms);
    EXPECT_NEAR(positionOf(track.channel) / Rate, 10.3, 0.15);

    std::uint32_t length = 0;
    ASSERT_EQ(track.sound.getLength(&length), engine::ResultOk);
    // One frame past the length is refused, and the refusal must leave the channel playing.
    EXPECT_EQ(track.channel.setPosition(length + 1), engine::ResultInvalidParam);
    EXPECT_TRUE(isPlaying(track.channel));
}

// Near the end of a short file the decoder has already sent all of it and its end; a seek back
// must not let that old end stop what plays from the seek.
TEST(Playback, ASeekBackAfterTheWholeFileWasDecodedPlaysOnFromTheTarget)
{
    for (const char* file : {"tone440.wav", "tone440.mp3", "tone440.ogg", "tone440.flac"}) {
        Playing track(file);
        playFor(1500ms);
        ASSERT_EQ(track.channel.setPosition(0), engine::ResultOk) << file;
        // Drops the roughly 1.5 s heard before the seek. Left in, it would be added to the 2 s
        // expected from the target.
        engine::takeCapturedAudio();
        EXPECT_TRUE(waitForEnd(track.channel, 4s)) << file;
        EXPECT_NEAR(channelOf(engine::takeCapturedAudio(), 0).size() / Rate, 2.0, 0.1) << file;
    }
}

TEST(Playback, SeekWhilePausedMovesThePositionAndKeepsThePause)
{
    Playing track("tone440-20s.mp3", true);
    ASSERT_EQ(track.channel.setPosition(5 * 44100), engine::ResultOk);
    playFor(300ms);
    EXPECT_NEAR(positionOf(track.channel) / Rate, 5.0, 0.05);
    bool paused = false;
    EXPECT_EQ(track.channel.getPaused(&paused), engine::ResultOk);
    EXPECT_TRUE(paused);
    EXPECT_TRUE(isPlaying(track.channel));
}

TEST(Playback, PauseHoldsThePositionAndStillCountsAsPlaying)
{
    Playing track("tone440-20s.mp3");
    playFor(300ms);
    ASSERT_EQ(track.channel.setPaused(true), engine::ResultOk);
    // Read after the pause took effect, so the later comparison can be exact, with no tolerance
    // for frames still playing.
    const std::uint32_t held = positionOf(track.channel);
    engine::takeCapturedAudio();
    playFor(400ms);
    EXPECT_EQ(positionOf(track.channel), held);
    EXPECT_TRUE(isPlaying(track.channel));
    // The factor 2 counts both channels: the limit is 8820 samples, a tenth of a second, where 400
    // ms of sound would give about 35280.
    EXPECT_LT(engine::takeCapturedAudio().samples.size(), 0.1 * Rate * 2) << "little or nothing heard while paused";

    ASSERT_EQ(track.channel.setPaused(false), engine::ResultOk);
    playFor(400ms);
    EXPECT_NEAR((positionOf(track.channel) - held) / Rate, 0.4, 0.15);
}

TEST(Playback, AChannelThatReachedTheEndIsNoLongerPlayingAndIsGone)
{
    Playing track("short.wav");
    ASSERT_TRUE(waitForEnd(track.channel, 2s));
    std::uint32_t frames = 0;
    EXPECT_EQ(track.channel.getPosition(&frames), engine::ResultInvalidHandle);
    // The sound stays and plays again from its beginning.
    engine::Channel again;
    ASSERT_EQ(track.system.playSound(track.sound, false, &again), engine::ResultOk);
    // A new id keeps the handle of the ended channel from naming the new one.
    EXPECT_NE(again.id, track.channel.id);
    EXPECT_TRUE(waitForEnd(again, 2s));
    // Nothing was taken from the capture between the two runs, so it holds both: 441 frames each,
    // 882 together.
    EXPECT_NEAR(channelOf(engine::takeCapturedAudio(), 0).size(), 2 * 441.0, 100.0);
}

TEST(Playback, PlayingASoundAgainRestartsItOnANewChannel)
{
    Playing track("tone440-20s.mp3");
    playFor(600ms);
    engine::Channel restarted;
    ASSERT_EQ(track.system.playSound(track.sound, false, &restarted), engine::ResultOk);
    // The old channel had reached about 0.6 s, so a position under 0.2 s shows a start from the
    // beginning rather than a continuation.
    EXPECT_LT(positionOf(restarted) / Rate, 0.2);
    EXPECT_FALSE(isPlaying(track.channel));
    EXPECT_TRUE(isPlaying(restarted));
}

TEST(Playback, OneChannelSystemsStopTheOldSoundForTheNew)
{
    Playing first("tone440-20s.mp3");
    engine::Sound second;
    engine::Channel secondChannel;
    ASSERT_EQ(first.system.createStream(fixture("tone1k.wav").c_str(), &second), engine::ResultOk);
    ASSERT_EQ(first.system.playSound(second, false, &secondChannel), engine::ResultOk);
    EXPECT_FALSE(isPlaying(first.channel));
    // Empties the capture of the first tone, so the frequency below is measured on what plays
    // after the switch alone.
    engine::takeCapturedAudio();
    playFor(500ms);
    EXPECT_NEAR(frequency(channelOf(engine::takeCapturedAudio(), 0), 44100), 1000.0, 5.0) << "only the new sound heard";
}

} // namespace
