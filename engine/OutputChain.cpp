#include "engine/OutputChain.h"

#include "engine/Devices.h"

#include <gst/audio/audio.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace engine::detail {
namespace {

GstElement* make(const char* factory)
{
    return gst_element_factory_make(factory, nullptr);
}

GstElement* makeCapsFilter(int channels)
{
    GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE",
                                        "layout", G_TYPE_STRING, "interleaved", nullptr);
    if (channels > 0)
        gst_caps_set_simple(caps, "channels", G_TYPE_INT, channels, nullptr);
    // Past two channels the converter needs to know where each one goes.
    if (channels > 2)
        gst_caps_set_simple(caps, "channel-mask", GST_TYPE_BITMASK,
                            gst_audio_channel_get_fallback_mask(channels), nullptr);
    GstElement* filter = make("capsfilter");
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    return filter;
}

// The device's buffer stays as it is (its default 200 ms); it is refilled in larger pieces, which
// wakes this process and the sound server a quarter as often as the default 10 ms would.
constexpr gint64 RefillMicroseconds = 40000;

// The sound server takes raw audio at any rate and in any layout and converts it itself, but a
// sink asks it again for every caps query of the chain's first negotiation: some seven round trips
// before the first sound. The sink's own pad answers them here instead.
GstPadProbeReturn answerForServer(GstPad*, GstPadProbeInfo* info, gpointer)
{
    static GstCaps* const taken = gst_caps_from_string(
        "audio/x-raw, format=(string)F32LE, layout=(string)interleaved, rate=(int)[1, 384000], channels=(int)[1, 32]");
    GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
    switch (GST_QUERY_TYPE(query)) {
    case GST_QUERY_CAPS: {
        GstCaps* filter = nullptr;
        gst_query_parse_caps(query, &filter);
        GstCaps* answer = filter ? gst_caps_intersect_full(filter, taken, GST_CAPS_INTERSECT_FIRST) : gst_caps_ref(taken);
        gst_query_set_caps_result(query, answer);
        gst_caps_unref(answer);
        return GST_PAD_PROBE_HANDLED;
    }
    case GST_QUERY_ACCEPT_CAPS: {
        GstCaps* caps = nullptr;
        gst_query_parse_accept_caps(query, &caps);
        gst_query_set_accept_caps_result(query, gst_caps_is_subset(caps, taken));
        return GST_PAD_PROBE_HANDLED;
    }
    default:
        return GST_PAD_PROBE_OK;
    }
}

bool isServerSink(GstElement* sink)
{
    GstElementFactory* factory = gst_element_get_factory(sink);
    return factory && std::strcmp(GST_OBJECT_NAME(factory), "pulsesink") == 0;
}

// Every sink as it joins the chain.
void adopt(GstElement* sink)
{
    if (GST_IS_AUDIO_BASE_SINK(sink)) {
        // The stream runs on the system clock, and the sink would steer its buffer by its own
        // clock. The sound server's clock, read just after a seek or a pause restarts the stream,
        // at times jumps to an absurd time and stays there: every later sample was then dropped as
        // late or held for ever. Without steering, the sink places samples by the running time and
        // resyncs only when the device has drifted past its alignment threshold.
        g_object_set(sink, "latency-time", RefillMicroseconds, "slave-method", GST_AUDIO_BASE_SINK_SLAVE_NONE, nullptr);
    }
    if (isServerSink(sink)) {
        GstPad* pad = gst_element_get_static_pad(sink, "sink");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM, &answerForServer, nullptr, nullptr);
        gst_object_unref(pad);
    }
}

} // namespace

bool linkAudio(GstElement* from, GstElement* to)
{
    // Every pad here carries raw audio: the caps checks of a plain link would walk the whole chain
    // again for each link, and the caps are agreed when the audio flows anyway.
    return gst_element_link_pads_full(from, "src", to, "sink", GST_PAD_LINK_CHECK_NOTHING);
}

OutputChain::OutputChain(GstElement* outputSink, int channels, const Bands& bands)
    : chainBin(gst_bin_new(nullptr)), equaliser(make("equalizer-nbands")), panorama(make("audiopanorama")),
      volume(make("volume")), tail(make("audioresample")), sink(outputSink)
{
    adopt(outputSink);
    g_object_set(equaliser, "num-bands", BandCount, nullptr);
    // Simple panning turns the far side down without boosting the near one, so nothing clips.
    g_object_set(panorama, "method", 1, nullptr);
    GstElement* head = make("audioconvert");
    GstElement* chain[] = {head, make("audioresample"), makeCapsFilter(2), equaliser, panorama, volume,
                           make("audioconvert"), makeCapsFilter(channels), make("audioconvert"), tail, outputSink};
    for (GstElement* element : chain)
        gst_bin_add(GST_BIN(chainBin), element);
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i)
        linkAudio(chain[i], chain[i + 1]);

    GstPad* target = gst_element_get_static_pad(head, "sink");
    gst_element_add_pad(chainBin, gst_ghost_pad_new("sink", target));
    gst_object_unref(target);

    // Levels are read at the end of the chain, after equaliser, pan, volume and the output layout.
    GstPad* levelsPad = gst_element_get_static_pad(chain[7], "src");
    levels.attach(levelsPad);
    gst_object_unref(levelsPad);

    for (int band = 0; band < BandCount; ++band) {
        // The element makes its first and last bands shelves; ours are all peaking bands.
        GObject* object = gst_child_proxy_get_child_by_index(GST_CHILD_PROXY(equaliser), band);
        g_object_set(object, "type", 0, nullptr);
        g_object_unref(object);
        setBand(band, bands[band]);
    }
}

OutputChain::~OutputChain()
{
    if (GstElement* unused = pendingSink.exchange(nullptr))
        discardSink(unused);
}

void OutputChain::setVolume(float value)
{
    g_object_set(volume, "volume", static_cast<double>(value), nullptr);
}

void OutputChain::setMute(bool mute)
{
    g_object_set(volume, "mute", mute, nullptr);
}

void OutputChain::setPan(float pan)
{
    g_object_set(panorama, "panorama", pan, nullptr);
}

void OutputChain::setBand(int band, const BandValues& values)
{
    GObject* object = gst_child_proxy_get_child_by_index(GST_CHILD_PROXY(equaliser), band);
    applyBand(object, values);
    g_object_unref(object);
}

void OutputChain::replaceSink(GstElement* newSink)
{
    adopt(newSink);
    if (GstElement* superseded = pendingSink.exchange(newSink))
        discardSink(superseded);
    GstPad* pad = gst_element_get_static_pad(tail, "src");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_IDLE, &OutputChain::swapSink, this, nullptr);
    gst_object_unref(pad);
}

GstPadProbeReturn OutputChain::swapSink(GstPad*, GstPadProbeInfo*, gpointer self)
{
    auto* chain = static_cast<OutputChain*>(self);
    GstElement* next = chain->pendingSink.exchange(nullptr);
    if (!next)
        return GST_PAD_PROBE_REMOVE;
    GstElement* old = chain->sink;
    gst_element_unlink(chain->tail, old);
    gst_element_set_state(old, GST_STATE_NULL);
    gst_bin_remove(GST_BIN(chain->chainBin), old);
    gst_bin_add(GST_BIN(chain->chainBin), next);
    linkAudio(chain->tail, next);
    gst_element_sync_state_with_parent(next);
    chain->sink = next;
    return GST_PAD_PROBE_REMOVE;
}

} // namespace engine::detail
