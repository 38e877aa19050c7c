/*
 * Collects a stream's audio in memory in place of a sound device. GStreamer calls onNewSample for
 * each buffer the appsink receives, which appends it to one shared store; takeCapturedAudio
 * empties that store. The two may run on different threads, so both hold capturedMutex. The
 * enabled flag is only kept here: the sink does not consult it.
 */
#include "engine/Capture.h"

#include "engine/EngineApi.h"

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>

#include <atomic>
#include <mutex>

namespace engine {
namespace {

std::atomic<bool> enabled{false};
std::mutex capturedMutex;
CapturedAudio captured;

GstFlowReturn onNewSample(GstAppSink* sink, gpointer)
{
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_OK;
    GstAudioInfo info;
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (gst_audio_info_from_caps(&info, gst_sample_get_caps(sample)) && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const auto* samples = reinterpret_cast<const float*>(map.data);
        std::lock_guard lock(capturedMutex);
        captured.rate = GST_AUDIO_INFO_RATE(&info);
        captured.channels = GST_AUDIO_INFO_CHANNELS(&info);
        // Counted in single floats, not frames: 4096 bytes of stereo append 1024 values, which are
        // 512 frames.
        captured.samples.insert(captured.samples.end(), samples, samples + map.size / sizeof(float));
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

} // namespace

void setCaptureOutput(bool on)
{
    enabled = on;
}

CapturedAudio takeCapturedAudio()
{
    std::lock_guard lock(capturedMutex);
    CapturedAudio taken = std::move(captured);
    // Rate and channels stay, so a take before the next buffer still names the format, with no
    // samples.
    captured = CapturedAudio{taken.rate, taken.channels, {}};
    return taken;
}

namespace detail {

bool captureEnabled()
{
    return enabled;
}

GstElement* makeCaptureSink()
{
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    // onNewSample casts the bytes to float, so the sample format must stay this one; rate and
    // channel count are left open.
    GstCaps* caps = gst_caps_from_string("audio/x-raw,format=F32LE,layout=interleaved");
    // Real time like a device, so position, pause and the meters behave as they would when heard.
    g_object_set(sink, "caps", caps, "sync", TRUE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onNewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, nullptr, nullptr);
    return sink;
}

} // namespace detail
} // namespace engine
