// Typefinders for the formats played most, certain from a sound's first bytes. Ranked above every
// other, they spare a decoder that starts cold loading the plugin of all typefinders (about 2 ms
// on the way to the first sound); whatever they are not certain of is left to the others.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine::detail {

// `size` bytes at `offset` (from the end when negative), or nullptr when the sound has none there
// or its length is unknown.
using PeekBytes = std::function<const std::uint8_t*(std::int64_t offset, std::uint32_t size)>;

// The caps GStreamer's own typefinders give these sounds (ID3v2-tagged, MPEG audio, Ogg audio,
// FLAC, WAV); empty when the bytes leave any doubt.
std::string quickSoundType(const PeekBytes& peek);

// Adds the typefinder to GStreamer's registry (once, after gst_init).
void registerQuickTypefind();

} // namespace engine::detail
