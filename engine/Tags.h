// Title, artist and album gathered from the tag messages on a stream's bus. Later messages win
// field by field, so a radio stream's title follows what the station announces.
#pragma once

#include "engine/EngineApi.h"

#include <gst/gst.h>

namespace engine::detail {

// Takes the fields a GST_MESSAGE_TAG carries into `tags`; other fields stay as they were.
void mergeTags(GstMessage* message, SoundTags& tags);

} // namespace engine::detail
