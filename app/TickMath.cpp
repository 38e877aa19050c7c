/*
 * Stateless conversions from samples to display values, and from a slider position back to a
 * sample.
 */
#include "app/TickMath.h"

#include <cmath>
#include <cstdio>

namespace tickmath {

int level(float waveSample)
{
    // fmin passes over a NaN, so without this check the level would come out as 1000000.
    if (std::isnan(waveSample))
        return 0;
    // Clamped before the conversion so a wild sample cannot overflow the integer.
    return static_cast<int>(std::fmin(std::fabs(static_cast<double>(waveSample) * 100.0), 1e6));
}

double elapsedSeconds(double positionSamples, int frequency)
{
    if (frequency == 0)
        return 0;
    return std::trunc(positionSamples / frequency);
}

std::optional<int> sliderPosition(double positionSamples, int lengthSamples)
{
    if (lengthSamples == 0)
        return std::nullopt;
    // A length of -1 turns a positive position negative, which then becomes 0.
    const double thousandths = std::trunc(positionSamples / lengthSamples * 1000);
    if (thousandths < 0)
        return 0;
    return static_cast<int>(std::fmin(thousandths, 1000));
}

std::optional<int> seekTarget(int sliderPosition, int lengthSamples)
{
    if (lengthSamples <= 0)
        return std::nullopt;
    // Dividing first keeps the product within int: 500 with 1234567 samples gives 500 * 1234 =
    // 617000.
    return sliderPosition * (lengthSamples / 1000);
}

std::string formatNumber(double value, int precision)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", precision, value);
    return text;
}

} // namespace tickmath
