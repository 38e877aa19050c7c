// The in-memory output that tests use instead of a device.
#pragma once

#include <gst/gst.h>

namespace engine::detail {

bool captureEnabled();
// A real-time sink that appends everything it plays to the captured audio.
GstElement* makeCaptureSink();

} // namespace engine::detail
