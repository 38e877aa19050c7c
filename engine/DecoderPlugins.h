// The decoders' own plugin set. Setting GStreamer up with every installed plugin takes a decoder
// process more than twice as long as with those that can take part in decoding a sound, and every
// decoder copies part of the larger registry. Which plugins those are is learnt once from the full
// set and kept with what it was learnt from, so that a plugin installed, removed or upgraded later
// is taken into account.
#pragma once

#include <string>

namespace engine::detail {

// Before GStreamer is set up, while no other thread runs: GStreamer here and in every process
// forked from here knows only the recorded plugins, when a list recorded from today's plugin folders
// is there. A registry or a choice of plugins of the user's own stays as it is.
void useRecordedDecoderPlugins();

// Whether GStreamer here knows only the recorded plugins (set by useRecordedDecoderPlugins, here or
// in the process that started this one). Then a sound that none of them decodes may still be
// decoded with every plugin: FFmpeg's, for one, is never on the list.
bool decoderPluginsLimited();

// After GStreamer was set up with every plugin (that is, when no list applied): records which of them
// a decoder may need, for the next processes. Starts no thread.
void recordDecoderPlugins();

// What the plugins GStreamer finds depend on: its version, the plugin folders as they are now, and
// the variables that name them.
std::string pluginFoldersStamp();

} // namespace engine::detail
