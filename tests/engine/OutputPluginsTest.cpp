// This suite's process is set up as the player's is: GStreamer here knows only the output's
// plugins (so every engine test plays through that set), while the decoder processes keep all of
// them (every format the playback tests decode proves it).
#include "EngineTestSupport.h"

#include "engine/GstSetup.h"

#include <cstdlib>
#include <vector>
#include <string>

using namespace enginetest;

namespace {

// Before main, while no other thread runs, as the player does first thing.
const bool outputPluginsOnly = [] {
    // A registry of the caller's own would be kept, and nothing here limited.
    for (const char* name : {"GST_REGISTRY_1_0", "GST_REGISTRY", "GST_PLUGIN_LOADING_WHITELIST"})
        unsetenv(name);
    engine::useOutputPluginsOnly();
    return true;
}();

bool known(const char* factory)
{
    GstElementFactory* found = gst_element_factory_find(factory);
    if (found)
        gst_object_unref(found);
    return found != nullptr;
}

TEST(OutputPlugins, ThisProcessMakesTheOutputAndDecodesNothing)
{
    ASSERT_TRUE(outputPluginsOnly);
    engine::System system = captureSystem();
    for (const char* factory : {"appsrc", "appsink", "capsfilter", "audioconvert", "audioresample", "equalizer-nbands",
                                "audiopanorama", "volume", "pulsesink", "autoaudiosink", "alsasink", "fakesink"})
        EXPECT_TRUE(known(factory)) << factory;
    for (const char* factory : {"uridecodebin", "mpg123audiodec", "vorbisdec", "flacdec", "avdec_wmav2", "souphttpsrc"})
        EXPECT_FALSE(known(factory)) << factory;
    GstDeviceProviderFactory* provider = gst_device_provider_factory_find("pulsedeviceprovider");
    EXPECT_NE(provider, nullptr);
    if (provider)
        gst_object_unref(provider);
    system.release();
}

TEST(OutputPlugins, DecodersStartWithoutTheLimit)
{
    const std::vector<char*> environment = engine::detail::decoderEnvironment();
    ASSERT_FALSE(environment.empty());
    EXPECT_EQ(environment.back(), nullptr);
    std::size_t kept = 0;
    for (std::size_t i = 0; i + 1 < environment.size(); ++i) {
        const std::string entry = environment[i];
        EXPECT_NE(entry.rfind("GST_REGISTRY_1_0=", 0), 0u) << entry;
        EXPECT_NE(entry.rfind("GST_PLUGIN_LOADING_WHITELIST=", 0), 0u) << entry;
        kept += entry.rfind("HOME=", 0) == 0 || entry.rfind("PATH=", 0) == 0;
    }
    EXPECT_EQ(kept, (std::getenv("HOME") ? 1u : 0u) + (std::getenv("PATH") ? 1u : 0u)) << "the rest is passed on";
    EXPECT_NE(std::getenv("GST_PLUGIN_LOADING_WHITELIST"), nullptr) << "while this process keeps its limit";
}

} // namespace
