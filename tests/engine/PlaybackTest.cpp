#include "EngineTestSupport.h"

#include <algorithm>

using namespace enginetest;
using namespace std::chrono_literals;

namespace {

struct FormatCase {
    const char* file;
    int rate;             // the decoder's own rate
    double seconds;       // expected length
    double toneHz;        // 0: no single tone to check (MIDI, S3M)
};

class EveryFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(EveryFormat, OpensPlaysToTheEndThroughTheCaptureOutput)
{
    const FormatCase format = GetParam();
    engine::System system = captureSystem();
    engine::Sound sound;
    ASSERT_EQ(system.createStream(fixture(format.file).c_str(), &sound), engine::ResultOk);

    float rate = 0;
    std::uint32_t length = 0;
    ASSERT_EQ(sound.getDefaults(&rate), engine::ResultOk);
    ASSERT_EQ(sound.getLength(&length), engine::ResultOk);
    EXPECT_EQ(rate, float(format.rate));
    EXPECT_NEAR(length / rate, format.seconds, 0.15);

    engine::Channel channel;
    ASSERT_EQ(system.playSound(sound, false, &channel), engine::ResultOk);
    EXPECT_TRUE(isPlaying(channel));
    const auto limit = std::chrono::milliseconds(int(format.seconds * 1000) + 3000);
    EXPECT_TRUE(waitForEnd(channel, limit));

    const engine::CapturedAudio heard = engine::takeCapturedAudio();
    ASSERT_EQ(heard.channels, 2);
    const std::vector<float> left = channelOf(heard, 0);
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
                                         FormatCase{"tiny.mid", 44100, 2.0, 0}, FormatCase{"tiny.s3m", 48000, 7.68, 0}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

} // namespace
