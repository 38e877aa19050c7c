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

// Gives MIDI decoders their soundfont as they appear anywhere inside `pipeline`.
void chooseSoundfontFor(GstElement* pipeline);

} // namespace engine::detail
