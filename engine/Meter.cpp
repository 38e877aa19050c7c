/*
 * Measures peaks where the audio streams past and hands them out once it is heard. A pad probe
 * reduces each buffer to one signed peak per channel and queues it with its running time; read()
 * later collects the blocks whose start the given heard time has reached. Events on the same pad
 * supply the format and segment, so they have to precede the buffers they describe. One mutex
 * guards the state both sides share.
 */
#include "engine/Meter.h"

#include <gst/audio/audio.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

// Bounds the memory when nobody reads (about 10 s of typical buffers).
constexpr std::size_t MaxQueuedBlocks = 512;

// Compares magnitudes but stores the signed sample: -0.8 replaces 0.5, and on a tie the earlier
// one stays.
void keepGreater(float& peak, float sample)
{
    if (std::fabs(sample) > std::fabs(peak))
        peak = sample;
}

} // namespace

Meter::Meter()
{
    gst_segment_init(&segment, GST_FORMAT_TIME);
}

// The probe keeps a bare pointer to this meter, so the meter must outlive it.
void Meter::attach(GstPad* pad)
{
    gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_BOTH),
                      &Meter::onProbe, this, nullptr);
}

GstPadProbeReturn Meter::onProbe(GstPad*, GstPadProbeInfo* info, gpointer self)
{
    auto* meter = static_cast<Meter*>(self);
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER)
        meter->addBuffer(GST_PAD_PROBE_INFO_BUFFER(info));
    else if (GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info))
        meter->handleEvent(event);
    return GST_PAD_PROBE_OK;
}

void Meter::handleEvent(GstEvent* event)
{
    std::lock_guard lock(mutex);
    switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_CAPS: {
        GstCaps* caps = nullptr;
        gst_event_parse_caps(event, &caps);
        GstAudioInfo audio;
        if (gst_audio_info_from_caps(&audio, caps)) {
            channels = GST_AUDIO_INFO_CHANNELS(&audio);
            rate = GST_AUDIO_INFO_RATE(&audio);
        }
        break;
    }
    case GST_EVENT_SEGMENT:
        gst_event_copy_segment(event, &segment);
        break;
    // Queued blocks belong to audio the flush discarded and would otherwise be reported as heard.
    case GST_EVENT_FLUSH_STOP:
        forget();
        break;
    default:
        break;
    }
}

void Meter::addBuffer(GstBuffer* buffer)
{
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return;
    std::lock_guard lock(mutex);
    if (channels > 0 && rate > 0) {
        const auto* samples = reinterpret_cast<const float*>(map.data);
        const std::size_t count = map.size / sizeof(float);
        const GstClockTime start = gst_segment_to_running_time(&segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
        // For example, 8192 bytes of stereo floats are 2048 samples, so 1024 frames, about 21.3 ms
        // at 48000 Hz.
        const GstClockTime span = gst_util_uint64_scale_int(count / channels, GST_SECOND, rate);
        Block block{start, start == GST_CLOCK_TIME_NONE ? start : start + span, {}};
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t channel = i % channels;
            if (channel < MaxChannels)
                keepGreater(block.peaks[channel], samples[i]);
        }
        if (queued.size() == MaxQueuedBlocks)
            queued.pop_front();
        queued.push_back(block);
    }
    gst_buffer_unmap(buffer, &map);
}

void Meter::reset()
{
    std::lock_guard lock(mutex);
    forget();
}

// Expects the caller to hold the mutex; the format and segment stay as they are.
void Meter::forget()
{
    queued.clear();
    heardPeaks = {};
    heardSinceReading = {};
    lastHeard = Block{GST_CLOCK_TIME_NONE, GST_CLOCK_TIME_NONE, {}};
}

Result Meter::read(float* values, int count, int channelOffset, GstClockTime heard)
{
    std::lock_guard lock(mutex);
    const int available = channels > 0 ? std::min(channels, MaxChannels) : MaxChannels;
    if (!values || count < 1 || channelOffset < 0 || channelOffset + count > available)
        return ResultInvalidParam;
    // A block without a running time is taken at once, since waiting for it would hold up
    // everything queued behind it.
    while (heard != GST_CLOCK_TIME_NONE && !queued.empty()
           && (queued.front().runningTime == GST_CLOCK_TIME_NONE || queued.front().runningTime <= heard)) {
        lastHeard = queued.front();
        queued.pop_front();
        for (int c = 0; c < MaxChannels; ++c) {
            keepGreater(heardPeaks[c], lastHeard.peaks[c]);
            heardSinceReading[c] = true;
        }
    }
    // A reading between two blocks' starts gives the block still sounding, not a false 0.
    const bool stillSounding = heard != GST_CLOCK_TIME_NONE && lastHeard.end != GST_CLOCK_TIME_NONE && heard < lastHeard.end;
    // Only the channels asked for are cleared: reading channel 0 alone leaves channel 1's peak to
    // grow until its own reading.
    for (int i = 0; i < count; ++i) {
        const int c = channelOffset + i;
        values[i] = !heardSinceReading[c] && stillSounding ? lastHeard.peaks[c] : heardPeaks[c];
        heardPeaks[c] = 0.0f;
        heardSinceReading[c] = false;
    }
    return ResultOk;
}

} // namespace engine::detail
