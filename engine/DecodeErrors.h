// How a decoding pipeline's error becomes one of the library's results. The decoder process and
// the player both compile it, so the rules live in one place.
#pragma once

#include "engine/EngineApi.h"

#include <gst/gst.h>

namespace engine::detail {

// `network`: the location was an http(s) URL.
Result decodeErrorResult(GstMessage* error, bool network);

} // namespace engine::detail
