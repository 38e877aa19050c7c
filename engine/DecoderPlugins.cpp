#include "engine/DecoderPlugins.h"

#include "engine/GstSetup.h"

#include <gst/gst.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>

namespace engine::detail {
namespace {

constexpr const char* RegistryName = "gstreamer-decoder-registry.bin";
// What every decoder uses: its pipeline's elements and the decode bins' own (typefinding, queues).
constexpr const char* AlwaysNeeded[] = {"coreelements", "playback", "app", "audioconvert", "audioresample",
                                        "typefindfunctions"};
// FFmpeg's plugin describes some 500 elements, most of them for pictures: on its own it takes longer
// to set up than all the others on the list. Only formats the usual plugins lack need it (WMA, APE,
// ALAC), and a decoder that finds nothing to decode such a sound with starts again with every plugin.
constexpr const char* LeftOut = "libav";
// The locations a decoder is given.
constexpr const char* Protocols[] = {"file", "http", "https"};

// The stamp the list will be recorded with; empty when this process records nothing.
std::string stampToRecord;
bool limited = false;

std::string folderStamp(const std::string& folder)
{
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0)
        return folder + " -\n";
    return folder + " " + std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + "\n";
}

bool readsOurLocations(GstElementFactory* factory)
{
    const gchar* const* handled = gst_element_factory_get_uri_protocols(factory);
    for (; handled && *handled; ++handled)
        for (const char* protocol : Protocols)
            if (g_ascii_strcasecmp(*handled, protocol) == 0)
                return true;
    return false;
}

// Whether autoplugging may pick the feature on the way from a location to decoded sound.
bool mayDecodeSound(GstPluginFeature* feature)
{
    if (!GST_IS_ELEMENT_FACTORY(feature))
        return false;
    GstElementFactory* factory = GST_ELEMENT_FACTORY(feature);
    const gchar* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    if (!klass || makesPictures(factory) || std::strstr(klass, "Subtitle"))
        return false;
    if (gst_element_factory_get_uri_type(factory) == GST_URI_SRC)
        return readsOurLocations(factory);
    // Codecs and containers only: no depayloaders or network protocols, since what a decoder is
    // given never carries a network protocol's packets.
    constexpr GstElementFactoryListType Decodable = GST_ELEMENT_FACTORY_TYPE_DECODER | GST_ELEMENT_FACTORY_TYPE_DEMUXER
                                                    | GST_ELEMENT_FACTORY_TYPE_PARSER
                                                    | GST_ELEMENT_FACTORY_TYPE_DECRYPTOR;
    return std::strstr(klass, "Codec") && gst_element_factory_list_is_type(factory, Decodable);
}

std::string decoderPluginNames()
{
    std::set<std::string> names(std::begin(AlwaysNeeded), std::end(AlwaysNeeded));
    GList* features = gst_registry_feature_filter(
        gst_registry_get(), [](GstPluginFeature* feature, gpointer) -> gboolean { return mayDecodeSound(feature); },
        FALSE, nullptr);
    for (GList* item = features; item; item = item->next)
        if (const gchar* plugin = gst_plugin_feature_get_plugin_name(GST_PLUGIN_FEATURE(item->data)))
            if (std::strcmp(plugin, LeftOut) != 0)
                names.insert(plugin);
    gst_plugin_feature_list_free(features);
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ",") + name;
    return list;
}

std::string decoderPluginsFile()
{
    return inProgramCache("gstreamer-decoder-plugins");
}

// A list as recordDecoderPlugins writes it: plugin names only, nothing that could name a path.
bool wellFormed(const std::string& list)
{
    if (list.empty())
        return false;
    for (char c : list)
        if (!g_ascii_isalnum(c) && c != ',' && c != '_' && c != '-')
            return false;
    return true;
}

} // namespace

std::string pluginFoldersStamp()
{
    guint major = 0, minor = 0, micro = 0, nano = 0;
    gst_version(&major, &minor, &micro, &nano);
    std::string stamp = "GStreamer " + std::to_string(major) + "." + std::to_string(minor) + "."
                        + std::to_string(micro) + "." + std::to_string(nano) + "\n";
    // A list recorded by a program that needed other plugins is no list for this one.
    stamp += "needed";
    for (const char* plugin : AlwaysNeeded)
        stamp += std::string(" ") + plugin;
    stamp += "\n";
    stamp += folderStamp(VT_GST_PLUGIN_DIR);
    stamp += folderStamp(std::string(g_get_user_data_dir()) + "/gstreamer-1.0/plugins");
    for (const char* variable :
         {"GST_PLUGIN_PATH_1_0", "GST_PLUGIN_PATH", "GST_PLUGIN_SYSTEM_PATH_1_0", "GST_PLUGIN_SYSTEM_PATH"}) {
        const char* value = std::getenv(variable);
        if (!value)
            continue;
        stamp += std::string(variable) + "=" + value + "\n";
        gchar** folders = g_strsplit(value, G_SEARCHPATH_SEPARATOR_S, -1);
        for (gchar** folder = folders; *folder; ++folder)
            if (**folder)
                stamp += folderStamp(*folder);
        g_strfreev(folders);
    }
    return stamp;
}

bool decoderPluginsLimited()
{
    return limited;
}

void useRecordedDecoderPlugins()
{
    if (pluginsChosenByUser()) {
        // The user's choice, or this choice made by the factory that started this process.
        const char* registry = std::getenv(RegistryVariable);
        limited = registry && inProgramCache(RegistryName) == registry;
        return;
    }
    const std::string stamp = pluginFoldersStamp();
    gchar* contents = nullptr;
    if (g_file_get_contents(decoderPluginsFile().c_str(), &contents, nullptr, nullptr)) {
        const std::string recorded = contents;
        g_free(contents);
        if (recorded.compare(0, stamp.size(), stamp) == 0) {
            std::string list = recorded.substr(stamp.size());
            if (!list.empty() && list.back() == '\n')
                list.pop_back();
            if (wellFormed(list)) {
                limitPlugins(RegistryName, list);
                limited = true;
                return;
            }
        }
    }
    stampToRecord = stamp;
}

void recordDecoderPlugins()
{
    if (stampToRecord.empty())
        return;
    const std::string file = decoderPluginsFile();
    gchar* folder = g_path_get_dirname(file.c_str());
    g_mkdir_with_parents(folder, 0700);
    g_free(folder);
    // Written whole to a new file that then replaces the old: a reader sees one list or the other.
    const std::string contents = stampToRecord + decoderPluginNames() + "\n";
    g_file_set_contents(file.c_str(), contents.c_str(), static_cast<gssize>(contents.size()), nullptr);
    stampToRecord.clear();
}

} // namespace engine::detail
