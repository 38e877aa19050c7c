// One-time GStreamer start-up for the library, and the decoder choices made there.
#pragma once

#include <gst/gst.h>

namespace engine::detail {

// Initialises GStreamer once per process (later calls return at once).
void ensureGstInit();

// Gives MIDI decoders their soundfont as they appear anywhere inside `pipeline`.
void chooseSoundfontFor(GstElement* pipeline);

} // namespace engine::detail
