/*
 * Checks the arithmetic between playback values and what is displayed: a wave value to a level, a
 * position to whole seconds or a slider step, a slider step back to a position, and a number to
 * text. Each function is called on its own with fixed numbers, mostly at the edges.
 */
#include "app/TickMath.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(TickMath, LevelTruncatesTheMagnitude)
{
    // The sign is dropped and the product with 100 is cut, not rounded: -0.3712 gives 37 and
    // 0.00999 gives 0. Infinity and NaN need answers of their own, as converting them to int is
    // undefined.
    const struct { float wave; int level; } cases[] = {
        {-0.3712f, 37}, {0.999f, 99}, {0.0f, 0}, {1.0f, 100}, {-1.5f, 150}, {0.00999f, 0},
        {std::numeric_limits<float>::infinity(), 1000000}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tickmath::level(c.wave), c.level) << c.wave;
}

TEST(TickMath, ElapsedSecondsAreWholeAndSafeWithoutFrequency)
{
    // 3675000 / 44100 is 83.33, cut to 83.
    EXPECT_EQ(tickmath::elapsedSeconds(3675000, 44100), 83);
    EXPECT_EQ(tickmath::elapsedSeconds(44099, 44100), 0);
    EXPECT_EQ(tickmath::elapsedSeconds(12345, 0), 0);
    EXPECT_EQ(tickmath::formatNumber(tickmath::elapsedSeconds(3675000, 44100), 15), "83");
}

TEST(TickMath, SliderFollowsThePositionInThousandths)
{
    EXPECT_EQ(tickmath::sliderPosition(22050, 4410000), 5);
    EXPECT_EQ(tickmath::sliderPosition(4410000, 4410000), 1000);
    EXPECT_EQ(tickmath::sliderPosition(0, 4410000), 0);
    EXPECT_EQ(tickmath::sliderPosition(1000, -1), 0);          // a stream: negative shows as 0
    EXPECT_EQ(tickmath::sliderPosition(1000, 0), std::nullopt); // nothing started: left alone
}

TEST(TickMath, SeekTargetIsAWholeMultipleOfAThousandth)
{
    EXPECT_EQ(tickmath::seekTarget(500, 4410000), 2205000);
    // The length is divided before it is multiplied: 4410999 / 1000 is 4410, times 1000 is
    // 4410000. A length below 1000 therefore gives 0 for every slider step.
    EXPECT_EQ(tickmath::seekTarget(1000, 4410999), 4410000);
    EXPECT_EQ(tickmath::seekTarget(700, 999), 0);
    EXPECT_EQ(tickmath::seekTarget(500, -1), std::nullopt);
    EXPECT_EQ(tickmath::seekTarget(500, 0), std::nullopt);
}

TEST(TickMath, FormatsLikePrintfG)
{
    // Six significant digits are kept, so seven-digit 4410000 takes the exponent form while 123456
    // stays plain.
    EXPECT_EQ(tickmath::formatNumber(4410000.0f, 6), "4.41e+06");
    EXPECT_EQ(tickmath::formatNumber(-1.0f, 6), "-1");
    EXPECT_EQ(tickmath::formatNumber(0, 15), "0");
    EXPECT_EQ(tickmath::formatNumber(123456.0f, 6), "123456");
}

} // namespace
