// Title, artist and album gathered from the tag messages on a stream's bus. Later messages win
// field by field, so a radio stream's title follows what the station announces.
#pragma once

#include "engine/EngineApi.h"

#include <gst/gst.h>

#include <cstddef>

namespace engine::detail {

// Takes the fields a GST_MESSAGE_TAG carries into `tags`; other fields stay as they were.
void mergeTags(GstMessage* message, SoundTags& tags);

// What a decoder passes on of `tags`: the three fields above, each cut to whole characters within
// ShownTagBytes, so that any file's tags fit in one message to the player. Null when none is there.
GstTagList* shownTags(const GstTagList* tags);

// Far longer than any real title; three of them, escaped, stay well inside one message.
constexpr std::size_t ShownTagBytes = 64 * 1024;

} // namespace engine::detail
