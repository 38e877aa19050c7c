#include "engine/worker/Decoder.h"

#include "engine/DecodeErrors.h"
#include "engine/DecoderPlugins.h"
#include "engine/GstSetup.h"
#include "engine/Location.h"
#include "engine/NetworkLocation.h"
#include "engine/Tags.h"
#include "engine/worker/DecoderFactory.h"

#include <gst/audio/audio.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine::decoder {
namespace {

bool isAudioPad(GstPad* pad)
{
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const bool audio = caps && gst_caps_get_size(caps) > 0
                       && g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "audio/");
    if (caps)
        gst_caps_unref(caps);
    return audio;
}

// No plugin at hand decodes the stream (the location itself was read).
bool lacksDecoder(GstMessage* error)
{
    GError* reason = nullptr;
    gst_message_parse_error(error, &reason, nullptr);
    const bool lacks = (reason->domain == GST_CORE_ERROR && reason->code == GST_CORE_ERROR_MISSING_PLUGIN)
                       || (reason->domain == GST_STREAM_ERROR && reason->code == GST_STREAM_ERROR_CODEC_NOT_FOUND);
    g_error_free(reason);
    return lacks;
}

} // namespace

int Decoder::run(const char* location)
{
    // Made while no location is asked for yet, so that an open has only the location to set.
    build();
    if (location)
        open(location);
    for (;;) {
        // The bus's own descriptor wakes us as soon as it has a message.
        GPollFD busFd{-1, 0, 0};
        if (bus)
            gst_bus_get_pollfd(bus, &busFd);
        pollfd ready[2] = {{channel, POLLIN, 0}, {busFd.fd, POLLIN, 0}};
        if (poll(ready, 2, -1) > 0 && ready[0].revents && !serveCommand())
            return 0;
        while (GstMessage* message = bus ? gst_bus_pop(bus) : nullptr) {
            handle(message);
            gst_message_unref(message);
        }
    }
}

bool Decoder::serveCommand()
{
    Header header{};
    if (!receiveHeader(channel, &header))
        return false;
    std::vector<char> payload(header.size);
    if (!receiveAll(channel, payload.data(), payload.size()))
        return false;
    if (header.kind == static_cast<std::uint32_t>(Command::Open) && uri.empty()) {
        open(std::string(payload.begin(), payload.end()));
    } else if (header.kind == static_cast<std::uint32_t>(Command::Seek) && payload.size() == sizeof(SeekRequest)) {
        SeekRequest request;
        std::copy(payload.begin(), payload.end(), reinterpret_cast<char*>(&request));
        seek(request);
    }
    return true;
}

void Decoder::build()
{
    pipeline = gst_pipeline_new(nullptr);
    bus = gst_element_get_bus(pipeline);
    decodebin = gst_element_factory_make("uridecodebin", nullptr);
    convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    filter = gst_element_factory_make("capsfilter", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!decodebin || !convert || !resample || !filter || !sink) {
        for (GstElement* made : {decodebin, convert, resample, filter, sink})
            if (made)
                gst_object_unref(gst_object_ref_sink(made));
        decodebin = nullptr;
        convert = nullptr;
        filter = nullptr;
        return;
    }
    GstCaps* caps = gst_caps_from_string("audio/x-raw,format=F32LE,layout=interleaved");
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    // As fast as the player takes it: the socket is the only pace.
    g_object_set(sink, "sync", FALSE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &Decoder::onNewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), decodebin, convert, resample, filter, sink, nullptr);
    gst_element_link_many(convert, resample, filter, sink, nullptr);
    GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
    gst_pad_add_probe(sinkPad, GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_FLUSH | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                      &Decoder::onSinkEvent, this, nullptr);
    gst_object_unref(sinkPad);
    g_signal_connect(decodebin, "pad-added", G_CALLBACK(&Decoder::onPadAdded), this);
    g_signal_connect(decodebin, "source-setup", G_CALLBACK(&Decoder::onSourceSetup), this);
    engine::detail::setUpDecodersIn(pipeline);
}

void Decoder::open(const std::string& location)
{
    uri = location;
    network = engine::isNetworkLocation(uri);
    if (!decodebin) {
        // GStreamer lacks a plugin every decoder needs: nothing can be played, and waiting would not help.
        const std::int32_t result = ResultFormat;
        send(Reply::Error, &result, sizeof result);
        return;
    }
    g_object_set(decodebin, "uri", uri.c_str(), nullptr);
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
}

void Decoder::onPadAdded(GstElement*, GstPad* pad, gpointer self)
{
    if (!isAudioPad(pad))
        return;
    GstPad* target = gst_element_get_static_pad(static_cast<Decoder*>(self)->convert, "sink");
    // Only the first audio stream is played.
    if (!gst_pad_is_linked(target))
        gst_pad_link(pad, target);
    gst_object_unref(target);
}

void Decoder::onSourceSetup(GstElement*, GstElement* source, gpointer self)
{
    auto* decoder = static_cast<Decoder*>(self);
    if (decoder->source)
        gst_object_unref(decoder->source);
    decoder->source = GST_ELEMENT(gst_object_ref(source));
}

GstFlowReturn Decoder::onNewSample(GstAppSink* sink, gpointer self)
{
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_OK;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        // Whole frames per message: a split never cuts one.
        GstAudioInfo info;
        const std::size_t frameBytes = gst_audio_info_from_caps(&info, gst_sample_get_caps(sample))
                                           ? std::max(GST_AUDIO_INFO_BPF(&info), 1) : sizeof(float);
        const std::size_t chunk = MaxPayload - MaxPayload % frameBytes;
        for (std::size_t at = 0; at < map.size; at += chunk)
            static_cast<Decoder*>(self)->send(Reply::Audio, map.data + at, std::min(chunk, map.size - at));
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

void Decoder::seek(const SeekRequest& request)
{
    {
        std::lock_guard lock(seeking);
        pendingMark = request;
    }
    if (decodebin && !uri.empty())
        gst_element_seek_simple(pipeline, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                static_cast<gint64>(request.targetNs));
    // A seek that flushed nothing (it failed, or nothing was linked yet) is answered all the same.
    sendPendingMark();
}

GstPadProbeReturn Decoder::onSinkEvent(GstPad*, GstPadProbeInfo* info, gpointer self)
{
    auto* decoder = static_cast<Decoder*>(self);
    switch (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info))) {
    case GST_EVENT_FLUSH_STOP:
        // Everything before the flush has been written by now; what follows is from the seek target.
        ++decoder->flushes;
        decoder->sendPendingMark();
        break;
    case GST_EVENT_EOS:
        decoder->endedAfterFlushes = decoder->flushes.load();
        break;
    default:
        break;
    }
    return GST_PAD_PROBE_OK;
}

void Decoder::sendPendingMark()
{
    std::lock_guard lock(seeking);
    if (pendingMark)
        send(Reply::SeekMark, &*pendingMark, sizeof *pendingMark);
    pendingMark.reset();
}

void Decoder::handle(GstMessage* message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
        if (!factsSent && !errorSent && engine::detail::decoderPluginsLimited() && lacksDecoder(message))
            startAgainWithEveryPlugin();
        if (!errorSent) {
            errorSent = true;
            const std::int32_t result = engine::detail::decodeErrorResult(message, network);
            send(Reply::Error, &result, sizeof result);
        }
        break;
    case GST_MESSAGE_EOS: {
        if (endedAfterFlushes != flushes)
            break;   // posted before a seek that flushed it; the player would take it for the new end
        const EndOfStream end{sourceDeliveredAll()};
        send(Reply::EndOfStream, &end, sizeof end);
        break;
    }
    case GST_MESSAGE_TAG: {
        GstTagList* tags = nullptr;
        gst_message_parse_tag(message, &tags);
        // Only what the player shows: a file's other tags (private frames, say) can be any size.
        if (GstTagList* shown = engine::detail::shownTags(tags)) {
            gchar* text = gst_tag_list_to_string(shown);
            send(Reply::Tags, text, std::strlen(text));
            g_free(text);
            gst_tag_list_unref(shown);
        }
        gst_tag_list_unref(tags);
        break;
    }
    case GST_MESSAGE_ASYNC_DONE:
        if (!factsSent) {
            factsSent = true;
            sendFacts();
            gst_element_set_state(pipeline, GST_STATE_PLAYING);
        }
        break;
    default:
        break;
    }
}

void Decoder::startAgainWithEveryPlugin()
{
    // The same process to the player, which has been told nothing yet but tags: the new program
    // opens the location at once and answers as this one would have. Returns only if it failed.
    char* const arguments[] = {const_cast<char*>(DecoderName), const_cast<char*>(DecodeAlone),
                               const_cast<char*>(EveryPlugin), uri.data(), nullptr};
    execve("/proc/self/exe", arguments, engine::detail::environmentWithoutPluginLimit().data());
}

void Decoder::sendFacts()
{
    GstPad* pad = gst_element_get_static_pad(filter, "src");
    GstCaps* caps = gst_pad_get_current_caps(pad);
    gst_object_unref(pad);
    gint rate = 0;
    if (caps)
        gst_structure_get_int(gst_caps_get_structure(caps, 0), "rate", &rate);
    if (rate <= 0) {
        // Prerolled without audio: nothing here can be played.
        if (caps)
            gst_caps_unref(caps);
        const std::int32_t result = ResultFormat;
        send(Reply::Error, &result, sizeof result);
        return;
    }
    StreamFacts facts{-1, 0};
    gint64 duration = -1;
    if (gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && duration >= 0)
        facts.durationNs = duration;
    GstQuery* query = gst_query_new_seeking(GST_FORMAT_TIME);
    if (gst_element_query(pipeline, query)) {
        gboolean canSeek = FALSE;
        gst_query_parse_seeking(query, nullptr, &canSeek, nullptr, nullptr);
        facts.seekable = canSeek;
    }
    gst_query_unref(query);
    // The player reads every later sample in the format told here: a stream that changes its rate
    // or channels on the way (a station between programmes, files joined end to end) is converted.
    g_object_set(filter, "caps", caps, nullptr);
    gchar* text = gst_caps_to_string(caps);
    gst_caps_unref(caps);
    std::string payload(reinterpret_cast<const char*>(&facts), sizeof facts);
    payload += text;
    g_free(text);
    send(Reply::Facts, payload.data(), payload.size());
}

bool Decoder::sourceDeliveredAll() const
{
    gint64 announced = -1;
    gint64 delivered = -1;
    return network && source && gst_element_query_duration(source, GST_FORMAT_BYTES, &announced) && announced > 0
           && gst_element_query_position(source, GST_FORMAT_BYTES, &delivered) && delivered >= announced;
}

void Decoder::send(Reply kind, const void* payload, std::size_t size)
{
    std::lock_guard lock(writing);
    // The player is gone (or gave up on us): nothing is left to do.
    if (!sendMessage(channel, static_cast<std::uint32_t>(kind), payload, size))
        _exit(0);
}

} // namespace engine::decoder
