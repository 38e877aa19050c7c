// Readies the first Play ahead of it: the plugins every stream loads, the sound server's connection,
// which the output keeps open for the streams that follow, the default sink's layout, and the
// decoding of a file about to be played.
#include "engine/EngineApi.h"

#include "engine/DecoderProcess.h"
#include "engine/Devices.h"
#include "engine/GstSetup.h"
#include "engine/Location.h"
#include "engine/ServerSinkLayout.h"

#include <filesystem>
#include <mutex>
#include <thread>

namespace engine {
namespace {

// What the first open would otherwise load one plugin after another (decoding happens in the
// decoder process, which readies its own).
constexpr const char* AlwaysNeeded[] = {
    "appsrc", "audioconvert", "audioresample", "capsfilter",
    "equalizer-nbands", "audiopanorama", "volume",
};

void loadPlugins()
{
    for (const char* name : AlwaysNeeded)
        if (GstElement* element = gst_element_factory_make(name, nullptr))
            gst_object_unref(gst_object_ref_sink(element));
}

std::mutex heldMutex;
GstElement* heldSink = nullptr;

// An output held ready (never playing): while it lives, later outputs share its server connection.
void openServerConnection()
{
    GstElement* sink = detail::makeDefaultSink();
    if (!sink)
        return;
    gst_object_ref_sink(sink);
    if (gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(sink, GST_STATE_NULL);
        gst_object_unref(sink);
        return;
    }
    const std::lock_guard lock(heldMutex);
    std::swap(heldSink, sink);
    if (sink) {
        gst_element_set_state(sink, GST_STATE_NULL);
        gst_object_unref(sink);
    }
}

} // namespace

void prepareOutput()
{
    static std::once_flag once;
    std::call_once(once, [] {
        detail::askDefaultSinkChannelsAhead();
        // A thread of its own: a sound server that does not answer must not hold the caller.
        std::thread([] {
            detail::ensureGstInit();
            loadPlugins();
            openServerConnection();
        }).detach();
    });
}

namespace detail {

bool dropHeldServerConnection()
{
    GstElement* sink = nullptr;
    {
        const std::lock_guard lock(heldMutex);
        std::swap(heldSink, sink);
    }
    if (!sink)
        return false;
    gst_element_set_state(sink, GST_STATE_NULL);
    gst_object_unref(sink);
    return true;
}

} // namespace detail

bool openAhead(const std::string& location)
{
    const detail::Location where = detail::locate(location);
    // What the launcher started is taken over in any case.
    const bool adopted = detail::DecoderProcess::adoptOpenedAhead(where.uri);
    std::error_code error;
    // What an open would refuse is left to it: it says why.
    if (where.network || where.uri.empty() || !std::filesystem::is_regular_file(where.path, error))
        return false;
    if (!adopted)
        detail::DecoderProcess::openAhead(where.uri);
    return true;
}

} // namespace engine
