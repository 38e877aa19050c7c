#include "engine/GstSetup.h"

#include <filesystem>
#include <mutex>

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
    if (!factory || g_strcmp0(GST_OBJECT_NAME(factory), "fluiddec") != 0)
        return;
    static const bool haveSmallFont = std::filesystem::exists(SmallSoundfont);
    if (haveSmallFont)
        g_object_set(element, "soundfont", SmallSoundfont, nullptr);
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

} // namespace

void ensureGstInit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gst_init(nullptr, nullptr);
        // Otherwise avdec_mp3 (same rank) may win and costs ~140 ms on the first open.
        raiseRank("mpg123audiodec", GST_RANK_PRIMARY + 10);
        dropFfmpegTypefinders();
    });
}

void chooseSoundfontFor(GstElement* pipeline)
{
    g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(onElementAdded), nullptr);
}

} // namespace engine::detail
