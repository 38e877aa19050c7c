// The arithmetic of the player window's 33 ms tick and of its seek bar, apart from any widget.
// Every conversion from floating point to integer truncates toward zero.
#pragma once

#include <optional>
#include <string>

namespace tickmath {

// Output level, 100 = full scale; a wave value of magnitude 1.0 or more gives 100 or more.
int level(float waveSample);

// Whole seconds played; 0 while no sound has told its frequency.
double elapsedSeconds(double positionSamples, int frequency);

// Seek bar position 0..1000, or nothing when the length is unknown to the window (0).
std::optional<int> sliderPosition(double positionSamples, int lengthSamples);

// The sample a released seek bar asks for, or nothing when the sound has no usable length.
std::optional<int> seekTarget(int sliderPosition, int lengthSamples);

// printf's "%.*g": what the read-only edits show.
std::string formatNumber(double value, int precision);

} // namespace tickmath
