// The decoders' plugin list: learnt once from every installed plugin, used while the plugin folders
// stay as they were, learnt again when they change.
#include "DecoderPluginsSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

using namespace enginetest;

namespace {

struct TempFolder {
    std::string path;
    TempFolder()
    {
        std::string pattern = std::filesystem::temp_directory_path() / "vt-plugins-XXXXXX";
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

// An environment variable set for a test's length, then as it was.
struct SetVariable {
    std::string name;
    std::optional<std::string> kept;
    SetVariable(const char* variable, const std::string& value) : name(variable)
    {
        if (const char* before = std::getenv(variable))
            kept = before;
        set(value);
    }
    void set(const std::string& value) { setenv(name.c_str(), value.c_str(), 1); }
    ~SetVariable()
    {
        if (kept)
            setenv(name.c_str(), kept->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

// The names on the file's last line.
std::set<std::string> listIn(std::string recorded)
{
    while (!recorded.empty() && recorded.back() == '\n')
        recorded.pop_back();
    std::set<std::string> names;
    std::istringstream list(recorded.substr(recorded.rfind('\n') + 1));
    for (std::string name; std::getline(list, name, ',');)
        names.insert(name);
    return names;
}

bool limitedRegistryIn(const std::string& cacheHome)
{
    return std::filesystem::exists(cacheHome + "/vellumtrope/gstreamer-decoder-registry.bin");
}

TEST(DecoderPlugins, RecordsWhatDecodesSoundAndNothingThatMakesPicturesThenUsesIt)
{
    TempFolder cache;
    const std::string recorded = factoryRecordIn(cache.path);
    ASSERT_EQ(recorded.rfind(engine::detail::pluginFoldersStamp(), 0), 0u) << recorded;
    const std::set<std::string> names = listIn(recorded);
    // What the fixture formats and the network need: MP3, Vorbis, FLAC, WAV, Matroska, MIDI,
    // trackers, HTTP with ICY metadata.
    for (const char* needed : {"coreelements", "playback", "typefindfunctions", "app", "audioconvert", "mpg123",
                               "audioparsers", "id3demux", "ogg", "vorbis", "flac", "wavparse", "matroska", "midi",
                               "fluidsynthmidi", "modplug", "soup", "icydemux"})
        EXPECT_EQ(names.count(needed), 1u) << needed;
    // Pictures, subtitles, a network protocol's packets; and FFmpeg's, which a decoder takes up
    // only for a sound that nothing on the list decodes (the WMA of the playback tests).
    for (const char* unwanted : {"jpeg", "png", "vpx", "subparse", "rtpmanager", "videoconvertscale", "libav"})
        EXPECT_EQ(names.count(unwanted), 0u) << unwanted;
    EXPECT_FALSE(limitedRegistryIn(cache.path));

    // The next factory sets itself up with that list (in a registry file of its own).
    EXPECT_EQ(factoryRecordIn(cache.path), recorded);
    EXPECT_TRUE(limitedRegistryIn(cache.path));
}

TEST(DecoderPlugins, AListThatDoesNotFitTodaysPluginsIsLearntAgain)
{
    const std::string stamp = engine::detail::pluginFoldersStamp();
    const struct {
        const char* what;
        std::string contents;
    } table[] = {
        {"from other plugin folders", "GStreamer 0.0.0.0\n/nowhere -\ncoreelements\n"},
        {"with what is not a plugin name", stamp + "coreelements,playback@/tmp\n"},
        {"empty", stamp + "\n"},
    };
    for (const auto& row : table) {
        TempFolder cache;
        std::filesystem::create_directories(cache.path + "/vellumtrope");
        std::ofstream(cache.path + "/vellumtrope/gstreamer-decoder-plugins") << row.contents;
        const std::string recorded = factoryRecordIn(cache.path);
        EXPECT_EQ(recorded.rfind(stamp, 0), 0u) << row.what;
        EXPECT_EQ(listIn(recorded).count("playback"), 1u) << row.what;
        EXPECT_FALSE(limitedRegistryIn(cache.path)) << row.what << ": it was not used";
    }
}

// GStreamer's look at every plugin file is skipped while the plugins are as they were when it last
// looked; once they change, it looks again.
TEST(DecoderPlugins, ARegistryCheckedAgainstTodaysPluginsIsNotCheckedAgainUntilTheyChange)
{
    TempFolder cache, plugins;
    const SetVariable pluginPath("GST_PLUGIN_PATH_1_0", plugins.path);
    const std::string checked = cache.path + "/vellumtrope/gstreamer-decoder-registry.bin.checked";
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    const auto checkedAgain = [&] {
        struct stat status{};
        return stat(checked.c_str(), &status) == 0 && status.st_mtim.tv_sec != past[0].tv_sec;
    };

    factoryRecordIn(cache.path);   // learns the list from every plugin
    factoryRecordIn(cache.path);   // sets up the limited registry: GStreamer checks it
    ASSERT_TRUE(checkedAgain()) << "no record of the check";
    ASSERT_EQ(utimensat(AT_FDCWD, checked.c_str(), past, 0), 0);
    factoryRecordIn(cache.path);
    EXPECT_FALSE(checkedAgain()) << "checked again with nothing changed";

    std::ofstream(plugins.path + "/libgstnew.so") << "";
    factoryRecordIn(cache.path);   // a plugin folder changed: the list is learnt again
    factoryRecordIn(cache.path);
    EXPECT_TRUE(checkedAgain()) << "not checked again after a plugin folder changed";
}

TEST(DecoderPlugins, TheStampChangesWithThePluginFolders)
{
    TempFolder first, second;
    SetVariable pluginPath("GST_PLUGIN_PATH_1_0", first.path);
    // Older than anything written now, whatever the clock's grain.
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, first.path.c_str(), past, 0), 0);

    const std::string before = engine::detail::pluginFoldersStamp();
    EXPECT_EQ(engine::detail::pluginFoldersStamp(), before) << "nothing changed";
    std::ofstream(first.path + "/libgstnew.so") << "";
    const std::string added = engine::detail::pluginFoldersStamp();
    EXPECT_NE(added, before) << "a plugin added";
    pluginPath.set(second.path);
    EXPECT_NE(engine::detail::pluginFoldersStamp(), added) << "another folder named";
}

} // namespace
