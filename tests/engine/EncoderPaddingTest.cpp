// MP3 files made by ffmpeg are heard without the encoder's delay and padding: from their first real
// sample, for their real length, and a seek lands on the sample asked for.
#include "EngineTestSupport.h"
#include "HttpTestServer.h"

#include "engine/FfmpegGaplessTag.h"

#include <cstring>
#include <optional>

using namespace enginetest;
using namespace std::chrono_literals;

namespace {

struct TagCase {
    const char* what;
    std::uint8_t header[4];
    std::size_t xingAt;   // where the test writes the marker
    const char* marker;
    std::uint32_t flags;
    const char* encoder;
    std::size_t size;
    std::optional<std::size_t> expected;   // where the encoder name is, written there by the test
};

std::vector<std::uint8_t> frameFor(const TagCase& c)
{
    std::vector<std::uint8_t> frame(417, 0);
    std::memcpy(frame.data(), c.header, 4);
    std::memcpy(frame.data() + c.xingAt, c.marker, 4);
    for (int i = 0; i < 4; ++i)
        frame[c.xingAt + 4 + i] = std::uint8_t(c.flags >> (24 - 8 * i));
    const std::size_t tag = c.expected.value_or(c.xingAt + 8);
    std::memcpy(frame.data() + tag, c.encoder, 4);
    frame.resize(c.size);
    return frame;
}

TEST(EncoderPadding, FindsFfmpegsEncoderNameOnlyInTheExactTagLayout)
{
    const TagCase cases[] = {
        {"MPEG-1 stereo, every field", {0xFF, 0xFB, 0x90, 0x00}, 36, "Info", 0xF, "Lavc", 417, 156},
        {"MPEG-1 mono, no field", {0xFF, 0xFB, 0x90, 0xC0}, 21, "Xing", 0x0, "Lavf", 417, 29},
        {"MPEG-2 stereo, frames and bytes", {0xFF, 0xF3, 0x90, 0x00}, 21, "Info", 0x3, "Lavc", 417, 37},
        {"MPEG-2.5 mono, frames", {0xFF, 0xE3, 0x90, 0xC0}, 13, "Xing", 0x1, "Lavf", 417, 25},
        {"tag ends exactly at the buffer's end", {0xFF, 0xFB, 0x90, 0x00}, 36, "Info", 0x0, "Lavc", 44 + 36, 44},
        {"tag cut short", {0xFF, 0xFB, 0x90, 0x00}, 36, "Info", 0x0, "Lavc", 44 + 35, std::nullopt},
        {"LAME's own tag", {0xFF, 0xFB, 0x90, 0x00}, 36, "Info", 0x0, "LAME", 417, std::nullopt},
        {"no Xing header", {0xFF, 0xFB, 0x90, 0x00}, 36, "Lavc", 0x0, "Lavc", 417, std::nullopt},
        {"marker at the mono offset of a stereo frame", {0xFF, 0xFB, 0x90, 0x00}, 21, "Info", 0x0, "Lavc", 417, std::nullopt},
        {"frame with CRC", {0xFF, 0xFA, 0x90, 0x00}, 36, "Info", 0x0, "Lavc", 417, std::nullopt},
        {"Layer II", {0xFF, 0xFD, 0x90, 0x00}, 36, "Info", 0x0, "Lavc", 417, std::nullopt},
        {"reserved MPEG version", {0xFF, 0xEB, 0x90, 0x00}, 36, "Info", 0x0, "Lavc", 417, std::nullopt},
        {"no frame sync", {0x49, 0x44, 0x33, 0x04}, 36, "Info", 0x0, "Lavc", 417, std::nullopt},
    };
    for (const TagCase& c : cases) {
        const std::vector<std::uint8_t> frame = frameFor(c);
        EXPECT_EQ(engine::detail::ffmpegEncoderNameAt(frame.data(), frame.size()), c.expected) << c.what;
    }
    EXPECT_EQ(engine::detail::ffmpegEncoderNameAt(nullptr, 0), std::nullopt);
}

constexpr int Rate = 44100;

// The first frame louder than a faint tone's first samples.
std::size_t firstSoundIn(const std::vector<float>& samples)
{
    std::size_t at = 0;
    while (at < samples.size() && std::abs(samples[at]) < 0.01f)
        ++at;
    return at;
}

// Plays `location` to its end from `from` frames; what was heard, one channel.
std::vector<float> heardOf(const std::string& location, std::uint32_t from = 0)
{
    engine::System system = captureSystem();
    engine::Sound sound;
    engine::Channel channel;
    EXPECT_EQ(system.createStream(location.c_str(), &sound), engine::ResultOk);
    EXPECT_EQ(system.playSound(sound, true, &channel), engine::ResultOk);
    if (from > 0) {
        EXPECT_EQ(channel.setPosition(from), engine::ResultOk);
    }
    engine::takeCapturedAudio();
    EXPECT_EQ(channel.setPaused(false), engine::ResultOk);
    EXPECT_TRUE(waitForEnd(channel, 5s));
    system.release();
    return channelOf(engine::takeCapturedAudio(), 0);
}

TEST(EncoderPadding, AnFfmpegMp3IsHeardFromItsFirstRealSampleForItsRealLength)
{
    HttpTestServer http;
    // Read from the file the parser pulls its data; over HTTP it is pushed to it.
    for (const std::string& location : {fixture("tone440.mp3"), http.url("/finite.mp3")}) {
        engine::System system = captureSystem();
        engine::Sound sound;
        std::uint32_t length = 0;
        ASSERT_EQ(system.createStream(location.c_str(), &sound), engine::ResultOk) << location;
        EXPECT_EQ(sound.getLength(&length), engine::ResultOk);
        system.release();
        EXPECT_NEAR(length, 2 * Rate, 2) << location;

        const std::vector<float> heard = heardOf(location);
        EXPECT_LT(firstSoundIn(heard), 8u) << location;
        EXPECT_NEAR(heard.size(), 2 * Rate, 32) << location;
    }
}

TEST(EncoderPadding, ASeekLandsOnTheSampleAskedFor)
{
    // The tone begins at 1 s: from 0.5 s it is heard after half a second.
    const std::vector<float> heard = heardOf(fixture("tone-after-1s.mp3"), Rate / 2);
    EXPECT_NEAR(firstSoundIn(heard), Rate / 2, 64);
    EXPECT_NEAR(heard.size(), 1.5 * Rate, 32);
}

} // namespace
