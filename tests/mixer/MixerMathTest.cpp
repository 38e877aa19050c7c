/*
 * Checks the mixer's conversions between trackbar positions, gains and the text in its boxes,
 * mostly with tables of inputs and expected results. A band's value is followed from position to
 * gain, to text and factor, and back to the position. Text is then read the other way, first one
 * box at a time and then as a list that stops at the first failure.
 */
#include "mixer/MixerMath.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace mixermath;

TEST(MixerMath, TrackbarPositionsGiveVolumeAndPan)
{
    // The values fit volume = 1 - position / 100 and pan = position / 50 - 1: position 25 gives
    // 0.75 and -0.5.
    const struct { int position; float volume; float pan; } cases[] = {
        {0, 1.0f, -1.0f}, {100, 0.0f, 1.0f}, {25, 0.75f, -0.5f}, {75, 0.25f, 0.5f}, {50, 0.5f, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(volumeFromPosition(c.position), c.volume) << c.position;
        EXPECT_FLOAT_EQ(panFromPosition(c.position), c.pan) << c.position;
    }
}

TEST(MixerMath, BandTrackbarStandsForTwoHundredMinusItsPosition)
{
    // Position 167 gives gain 33, shown as "33" and applied as 0.33, and gain 33 leads back to
    // 167.
    const struct { int position; const char* box; float factor; } cases[] = {
        {0, "200", 2.0f}, {200, "0", 0.0f}, {100, "100", 1.0f}, {167, "33", 0.33f},
    };
    for (const auto& c : cases) {
        const float gain = bandGainFromPosition(c.position);
        EXPECT_EQ(formatValue(gain), c.box) << c.position;
        EXPECT_FLOAT_EQ(gainFactor(gain), c.factor) << c.position;
        EXPECT_EQ(bandPositionFromGain(gain), c.position) << c.position;
    }
}

TEST(MixerMath, GainPlacesTheTrackbarTruncatedAndKeptInRange)
{
    // 200 - 33.3 is 166.7, cut to 166. The 1e30 cases need the limit applied before the conversion
    // to int, which is undefined for a float out of int's range.
    const struct { float gain; int position; } cases[] = {
        {250.0f, 0}, {33.3f, 166}, {199.5f, 0}, {0.5f, 199}, {-10.0f, 200}, {1e30f, 0}, {-1e30f, 200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bandPositionFromGain(c.gain), c.position) << c.gain;
    // The factor is not limited as the trackbar is: gain 250 still multiplies by 2.5 while the
    // position stays at 0.
    EXPECT_FLOAT_EQ(gainFactor(250.0f), 2.5f);
}

TEST(MixerMath, BoxesShowUpToSixSignificantDigits)
{
    // Seven digits no longer fit, so 1234567 is rounded and gets an exponent. Small values switch
    // to one below 0.0001.
    const struct { float value; const char* text; } cases[] = {
        {70.0f, "70"}, {20000.0f, "20000"}, {0.5f, "0.5"}, {33.3f, "33.3"}, {-2.25f, "-2.25"},
        {1234567.0f, "1.23457e+06"}, {0.0001f, "0.0001"}, {0.00001f, "1e-05"}, {2.0f / 3.0f, "0.666667"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatValue(c.value), c.text) << c.text;
}

TEST(MixerMath, BoxTextIsTheNumberItBeginsWith)
{
    // An exponent without digits is left unread, so "2e" is 2. Too small a number becomes 0, but
    // too large a one counts as no number.
    const struct { const char* text; std::optional<float> value; } cases[] = {
        {"12", 12.0f},        {"12abc", 12.0f},     {"  \t-3.5", -3.5f},  {"+7", 7.0f},
        {".5", 0.5f},         {"5.", 5.0f},         {"1e3x", 1000.0f},    {"12 34", 12.0f},
        {"2e", 2.0f},         {"1e-50", 0.0f},
        {"abc", std::nullopt}, {"", std::nullopt},   {"   ", std::nullopt}, {"-", std::nullopt},
        {".", std::nullopt},   {"- 5", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
        {"1e999", std::nullopt}, {"x12", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(MixerMath, ReadingStopsAtTheFirstTextThatIsNotANumber)
{
    const std::vector<std::string> texts{"1", " 2x", "bad", "4"};
    // The nines show what was written: index 2 fails, so "4" is not read although it is valid.
    std::vector<float> values{9, 9, 9, 9};
    EXPECT_EQ(readValues(texts, values), std::optional<std::size_t>(2));
    EXPECT_EQ(values, (std::vector<float>{1, 2, 9, 9}));

    const std::vector<std::string> good{"5", "6"};
    std::vector<float> read{0, 0};
    EXPECT_EQ(readValues(good, read), std::nullopt);
    EXPECT_EQ(read, (std::vector<float>{5, 6}));
}

} // namespace
