// One-time GStreamer start-up for the library, and the decoder choices made there.
#pragma once

#include <gst/gst.h>

#include <string>
#include <vector>

namespace engine::detail {

// The variables that name GStreamer's registry file and the only plugins it may load.
constexpr const char* RegistryVariable = "GST_REGISTRY_1_0";
constexpr const char* PluginsVariable = "GST_PLUGIN_LOADING_WHITELIST";

// Whether the user named a registry or the plugins to load: nothing here changes those.
bool pluginsChosenByUser();

// The file `name` in the program's cache folder.
std::string inProgramCache(const char* name);

// GStreamer, once set up in this process (and in those it starts), knows only `plugins` (as
// GST_PLUGIN_LOADING_WHITELIST writes them), kept in `registryName` in the program's cache folder.
void limitPlugins(const char* registryName, const std::string& plugins);

// Whether the element's class names pictures (Video, Image) among what it handles.
bool makesPictures(GstElementFactory* factory);

// Initialises GStreamer once per process (later calls return at once).
void ensureGstInit();

// This process's environment, without the registry and plugin variables when `lifted`. Points into
// `environ`; null-terminated.
std::vector<char*> environmentWithoutPluginLimit(bool lifted = true);

// The environment a decoder process starts with: this process's, without what
// useOutputPluginsOnly set (a decoder chooses its plugins itself). Points into `environ`; null-terminated.
std::vector<char*> decoderEnvironment();

// As they appear anywhere inside `pipeline`: gives MIDI decoders their soundfont and lets the MP3
// parser read the encoder padding of ffmpeg-made files.
void setUpDecodersIn(GstElement* pipeline);

} // namespace engine::detail
