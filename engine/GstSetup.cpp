#include "engine/GstSetup.h"

#include "engine/DecoderPlugins.h"
#include "engine/EngineApi.h"
#include "engine/FfmpegGaplessTag.h"
#include "engine/QuickTypefind.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

extern char** environ;

namespace engine::detail {
namespace {

// The small General MIDI font loads in ~150 ms; the system default (FluidR3) takes ~700 ms.
constexpr const char* SmallSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

void raiseRank(const char* factoryName, guint rank)
{
    if (GstElementFactory* factory = gst_element_factory_find(factoryName)) {
        gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(factory), rank);
        gst_object_unref(factory);
    }
}

void onElementAdded(GstBin*, GstBin*, GstElement* element, gpointer)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    const char* name = factory ? GST_OBJECT_NAME(factory) : nullptr;
    if (g_strcmp0(name, "mpegaudioparse") == 0)
        letParserReadFfmpegTag(element);
    if (g_strcmp0(name, "fluiddec") != 0)
        return;
    static const bool haveSmallFont = std::filesystem::exists(SmallSoundfont);
    if (haveSmallFont)
        g_object_set(element, "soundfont", SmallSoundfont, nullptr);
}

// The output chain's, the test capture's, every sink the automatic sink may fall back to and every
// provider that lists output devices: what the player may ever make is there, nothing that decodes.
constexpr const char* OutputPlugins = "coreelements:app:audioconvert:audioresample:volume:equalizer:audiofx:"
                                      "autodetect:pulseaudio:alsa:oss4:ossaudio:jack:openal:pipewire:decklink";

bool outputPluginsOnly = false;

// NAME=... in an environment entry.
bool names(const char* entry, const char* name)
{
    const std::size_t length = std::strlen(name);
    return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

// Typefinding walks every typefinder until one is certain; a live MP3 stream leaves it uncertain, so
// the FFmpeg typefinders would be tried, loading FFmpeg and its dependencies (~35 MiB) for a stream
// that the usual plugins handle. A lower rank does not stop a typefinder from running: drop them.
// The FFmpeg decoders stay (WMA needs them); the usual typefinders recognise what we play.
void dropFfmpegTypefinders()
{
    GstRegistry* registry = gst_registry_get();
    GList* features = gst_registry_get_feature_list_by_plugin(registry, "libav");
    for (GList* item = features; item; item = item->next)
        if (GST_IS_TYPE_FIND_FACTORY(item->data))
            gst_registry_remove_feature(registry, GST_PLUGIN_FEATURE(item->data));
    gst_plugin_feature_list_free(features);
}

// Only sound is wanted: autoplugging never picks what makes pictures, so the video stream of a
// film is not decoded for nothing, and each decoder process touches (and copies) fewer factories.
void leaveOutPictures()
{
    GList* factories = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODABLE, GST_RANK_MARGINAL);
    for (GList* item = factories; item; item = item->next) {
        if (makesPictures(GST_ELEMENT_FACTORY(item->data)))
            gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(item->data), GST_RANK_NONE);
    }
    gst_plugin_feature_list_free(factories);
}

} // namespace

bool makesPictures(GstElementFactory* factory)
{
    const gchar* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    return klass && (std::strstr(klass, "Video") || std::strstr(klass, "Image"));
}

bool pluginsChosenByUser()
{
    for (const char* name : {RegistryVariable, "GST_REGISTRY", PluginsVariable})
        if (std::getenv(name))
            return true;
    return false;
}

std::string inProgramCache(const char* name)
{
    return std::string(g_get_user_cache_dir()) + "/vellumtrope/" + name;
}

void limitPlugins(const char* registryName, const std::string& plugins)
{
    // Its own file: a registry written with fewer plugins must never replace the full one.
    setenv(RegistryVariable, inProgramCache(registryName).c_str(), 1);
    setenv(PluginsVariable, plugins.c_str(), 1);
}

namespace {

// GStreamer checks its registry against every plugin file at each start, some 260 of them here.
// Beside a registry of ours is kept what the plugins were when it was last checked: their folders
// and the plugins it may load. While those are the same, the check is skipped.
std::string checkedStateFile(const std::string& registry)
{
    return registry + ".checked";
}

std::string pluginsState()
{
    const char* allowed = std::getenv(PluginsVariable);
    return pluginFoldersStamp() + "allowed " + (allowed ? allowed : "") + "\n";
}

bool fileHolds(const std::string& path, const std::string& expected)
{
    gchar* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr))
        return false;
    const bool same = std::string(contents, length) == expected;
    g_free(contents);
    return same;
}

void initGst(bool skipRegistryCheck)
{
    char program[] = "vellumtrope";
    char skip[] = "--gst-disable-registry-update";
    char* arguments[] = {program, skip, nullptr};
    int count = skipRegistryCheck ? 2 : 1;
    char** list = arguments;
    gst_init(&count, &list);
}

} // namespace

void ensureGstInit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const char* named = std::getenv(RegistryVariable);
        const std::string registry = named ? named : "";
        // A registry the user chose, or an update the user asked for, is GStreamer's to check.
        const bool ours = !registry.empty() && registry.starts_with(inProgramCache(""))
                          && !std::getenv("GST_REGISTRY_UPDATE");
        const std::string state = ours ? pluginsState() : std::string();
        const bool checked = ours && fileHolds(checkedStateFile(registry), state);
        initGst(checked);
        // Written only once GStreamer has checked the registry, and written it anew if it changed.
        if (ours && !checked)
            g_file_set_contents(checkedStateFile(registry).c_str(), state.c_str(), static_cast<gssize>(state.size()),
                                nullptr);
        // Otherwise avdec_mp3 (same rank) may win and costs ~140 ms on the first open.
        raiseRank("mpg123audiodec", GST_RANK_PRIMARY + 10);
        dropFfmpegTypefinders();
        registerQuickTypefind();
        leaveOutPictures();
    });
}

std::vector<char*> environmentWithoutPluginLimit(bool lifted)
{
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry)
        if (!lifted || (!names(*entry, RegistryVariable) && !names(*entry, PluginsVariable)))
            environment.push_back(*entry);
    environment.push_back(nullptr);
    return environment;
}

std::vector<char*> decoderEnvironment()
{
    return environmentWithoutPluginLimit(outputPluginsOnly);
}

void setUpDecodersIn(GstElement* pipeline)
{
    g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(onElementAdded), nullptr);
}

} // namespace engine::detail

namespace engine {

void useOutputPluginsOnly()
{
    // A registry or a choice of plugins of the user's own stays as it is.
    if (detail::pluginsChosenByUser())
        return;
    detail::limitPlugins("gstreamer-output-registry.bin", detail::OutputPlugins);
    detail::outputPluginsOnly = true;
}

} // namespace engine
