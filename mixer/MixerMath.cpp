#include "mixer/MixerMath.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace mixermath {

float volumeFromPosition(int position)
{
    return static_cast<float>(VolumeRange - position) / 100.0f;
}

int positionFromVolume(float volume)
{
    return VolumeRange - static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 100.0f));
}

float panFromPosition(int position)
{
    return static_cast<float>(position - PanRange / 2) / 50.0f;
}

float bandGainFromPosition(int position)
{
    return static_cast<float>(BandRange - position);
}

int bandPositionFromGain(float gainPercent)
{
    // Clamp before truncating: a gain far out of range must not overflow the conversion.
    const float position = std::clamp(static_cast<float>(BandRange) - gainPercent, 0.0f,
                                      static_cast<float>(BandRange));
    return static_cast<int>(position);
}

float gainFactor(float gainPercent)
{
    return gainPercent / 100.0f;
}

std::string formatValue(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::optional<float> readValue(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    text.remove_prefix(std::find_if_not(text.begin(), text.end(), blank) - text.begin());
    // A plus sign is allowed like a minus; from_chars itself takes only the minus.
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Only decimal numbers count: a digit, or a point followed by one ("inf", "nan" and hex do not).
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    const bool startsNumber = !text.empty()
        && (digit(text[0]) || (text[0] == '.' && text.size() > 1 && digit(text[1])));
    if (!startsNumber)
        return std::nullopt;
    double value = 0;
    const std::errc error = std::from_chars(text.data(), text.data() + text.size(), value,
                                           std::chars_format::general).ec;
    // A number too large for a float is no value a box can hold.
    if (error != std::errc() || std::abs(value) > FLT_MAX)
        return std::nullopt;
    return static_cast<float>(negative ? -value : value);
}

std::optional<std::size_t> readValues(std::span<const std::string> texts, std::span<float> values)
{
    const std::size_t count = std::min(texts.size(), values.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<float> value = readValue(texts[i]);
        if (!value)
            return i;
        values[i] = *value;
    }
    return std::nullopt;
}

} // namespace mixermath
