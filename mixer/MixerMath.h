// The mixer's arithmetic, free of widgets: trackbar positions to the values the engine takes,
// and the text form of the equaliser's entry boxes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mixermath {

constexpr int VolumeRange = 100;    // trackbars 0..100, 0 at the top
constexpr int PanRange = 100;
constexpr int BandRange = 200;      // position p stands for a gain of 200 - p percent

// Top (0) is full volume, bottom (100) silence.
float volumeFromPosition(int position);
// Where the volume trackbar sits for a volume (0..1, kept in range), to the nearest step.
int positionFromVolume(float volume);
// Left end -1, middle 0, right end 1.
float panFromPosition(int position);
// Gain in percent shown by a band trackbar at `position`.
float bandGainFromPosition(int position);
// Where a band trackbar sits for a gain in percent: 200 - gain truncated toward zero, kept in 0..200.
int bandPositionFromGain(float gainPercent);
// The engine takes the gain as a factor, 1.0 leaving the band unchanged.
float gainFactor(float gainPercent);

// A box's text for a value: up to 6 significant digits, as "%g" writes it.
std::string formatValue(float value);
// The number a box's text begins with (leading blanks skipped, anything after it ignored);
// nothing when the text does not begin with a number.
std::optional<float> readValue(std::string_view text);
// Reads texts[i] into values[i] in order and stops at the first text that is not a number,
// leaving that value and all later ones as they were. Returns the index of that text, if any.
std::optional<std::size_t> readValues(std::span<const std::string> texts, std::span<float> values);

} // namespace mixermath
