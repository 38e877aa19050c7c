// MP3 files written by ffmpeg carry the encoder's delay and padding in the same tag layout as LAME's,
// but under ffmpeg's own encoder name, which GStreamer's MP3 parser does not accept: it then plays
// ~25 ms of silence first and the padding at the end. Shown to the parser under LAME's name, the tag
// is read and the silence trimmed (length, position and seeks follow).
#pragma once

#include <gst/gst.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace engine::detail {

// Where the encoder name "Lavc"/"Lavf" sits when `data` begins with an MPEG audio frame holding a
// Xing/"Info" header followed by a whole LAME-layout tag; nothing for any other bytes.
std::optional<std::size_t> ffmpegEncoderNameAt(const std::uint8_t* data, std::size_t size);

// Renames that tag to "LAME" in the first buffer `parser` (an mpegaudioparse) receives.
void letParserReadFfmpegTag(GstElement* parser);

} // namespace engine::detail
