// One-time GStreamer start-up for the library, and the decoder choices made there.
#pragma once

#include <gst/gst.h>

#include <vector>

namespace engine::detail {

// Initialises GStreamer once per process (later calls return at once).
void ensureGstInit();

// The environment a decoder process starts with: this process's, without what
// useOutputPluginsOnly set (a decoder needs every plugin). Points into `environ`; null-terminated.
std::vector<char*> decoderEnvironment();

// As they appear anywhere inside `pipeline`: gives MIDI decoders their soundfont and lets the MP3
// parser read the encoder padding of ffmpeg-made files.
void setUpDecodersIn(GstElement* pipeline);

} // namespace engine::detail
