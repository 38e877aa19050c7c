#include "engine/Stream.h"

#include "engine/GstSetup.h"
#include "engine/HostLookup.h"
#include "engine/Tags.h"

#include <gst/audio/audio.h>

#include <filesystem>

namespace engine::detail {
namespace {

using namespace std::chrono_literals;

constexpr GstClockTime SeekWait = 2 * GST_SECOND;
constexpr GstClockTime BusPollInterval = 10 * GST_MSECOND;
constexpr SteadyClock::duration ReconnectDelays[] = {500ms, 1s, 2s};
constexpr int MaxReconnects = static_cast<int>(std::size(ReconnectDelays));
constexpr SteadyClock::duration ReconnectTimeout = 10s;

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

bool isWithin(GstObject* object, GstElement* element)
{
    return element && (object == GST_OBJECT(element) || gst_object_has_as_ancestor(object, GST_OBJECT(element)));
}

} // namespace

Stream::Stream(const Location& location, const OutputSettings& output, const Bands& bands)
    : where(location), chain(output.sink, output.channels, bands), outputMovable(output.movable),
      pipeline(gst_pipeline_new(nullptr)), bus(gst_element_get_bus(pipeline))
{
    GstElement* decoder = gst_element_factory_make("uridecodebin", nullptr);
    g_object_set(decoder, "uri", where.uri.c_str(), nullptr);
    gst_bin_add_many(GST_BIN(pipeline), decoder, chain.bin(), nullptr);
    g_signal_connect(decoder, "pad-added", G_CALLBACK(&Stream::onPadAdded), this);
    // A clock that no sink owns, so moving the output to another device keeps the stream's time.
    GstClock* clock = gst_system_clock_obtain();
    gst_pipeline_use_clock(GST_PIPELINE(pipeline), clock);
    gst_object_unref(clock);
    chooseSoundfontFor(pipeline);
}

Stream::~Stream()
{
    // Stops the streaming threads before anything they use goes away.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
}

void Stream::onPadAdded(GstElement*, GstPad* pad, gpointer self)
{
    if (!isAudioPad(pad))
        return;
    GstPad* chainPad = gst_element_get_static_pad(static_cast<Stream*>(self)->chain.bin(), "sink");
    // Only the first audio stream is played; a second pad finds the chain taken.
    if (!gst_pad_is_linked(chainPad))
        gst_pad_link(pad, chainPad);
    gst_object_unref(chainPad);
}

Result Stream::open(SteadyClock::time_point deadline, const std::function<bool()>& wait)
{
    if (where.network) {
        if (const Result looked = lookUpHost(where.host, deadline, wait); looked != ResultOk)
            return looked;
    } else {
        std::error_code error;
        if (!std::filesystem::exists(where.path, error))
            return ResultFileNotFound;
        if (std::filesystem::is_directory(where.path, error) || where.uri.empty())
            return ResultFileBad;
    }
    const Result timedOut = where.network ? ResultNetConnect : ResultFileBad;
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    while (!prerolled && failure == ResultOk) {
        if (SteadyClock::now() >= deadline)
            return timedOut;
        if (GstMessage* message = gst_bus_timed_pop(bus, BusPollInterval)) {
            handle(message);
            gst_message_unref(message);
        } else if (!wait()) {
            return ResultInvalidHandle;
        }
    }
    if (failure != ResultOk)
        return failure;
    readStreamFacts();
    opened = true;
    return sampleRate > 0 ? ResultOk : ResultFormat;
}

void Stream::readStreamFacts()
{
    GstPad* pad = gst_element_get_static_pad(chain.bin(), "sink");
    if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
        GstAudioInfo info;
        if (gst_audio_info_from_caps(&info, caps))
            sampleRate = GST_AUDIO_INFO_RATE(&info);
        gst_caps_unref(caps);
    }
    gst_object_unref(pad);

    gint64 duration = -1;
    if (sampleRate > 0 && gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && duration >= 0) {
        const guint64 total = gst_util_uint64_scale(duration, sampleRate, GST_SECOND);
        frames = static_cast<std::uint32_t>(std::min<guint64>(total, UnknownLength - 1));
    }
    GstQuery* query = gst_query_new_seeking(GST_FORMAT_TIME);
    if (gst_element_query(pipeline, query)) {
        gboolean canSeek = FALSE;
        gst_query_parse_seeking(query, nullptr, &canSeek, nullptr, nullptr);
        seekable = canSeek;
    }
    gst_query_unref(query);
}

void Stream::poll()
{
    while (GstMessage* message = gst_bus_pop(bus)) {
        handle(message);
        gst_message_unref(message);
    }
    const auto now = SteadyClock::now();
    if (reconnectPending && now >= reconnectAt)
        beginReconnect();
    else if (reconnectInFlight && now >= reconnectGiveUpAt) {
        reconnectInFlight = false;
        lost();
    }
}

void Stream::handle(GstMessage* message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
        if (!opened) {
            if (failure == ResultOk)
                failure = errorResult(message);
        } else {
            lost();
        }
        break;
    case GST_MESSAGE_EOS:
        if (opened)
            lost();
        break;
    case GST_MESSAGE_TAG:
        mergeTags(message, soundTags);
        break;
    case GST_MESSAGE_ASYNC_DONE:
        prerolled = true;
        if (reconnectInFlight) {
            reconnectInFlight = false;
            reconnectsUsed = 0;
        }
        break;
    default:
        break;
    }
}

Result Stream::errorResult(GstMessage* message) const
{
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const bool notFound = error->domain == GST_RESOURCE_ERROR && error->code == GST_RESOURCE_ERROR_NOT_FOUND;
    g_error_free(error);
    GstObject* origin = GST_MESSAGE_SRC(message);
    if (isWithin(origin, chain.sinkElement()))
        return ResultOutput;
    if (notFound)
        return ResultFileNotFound;
    // The reading end (file or HTTP) failing is a load or connection failure whatever its error
    // says (a refused connection comes as a generic stream error); everything else failed to decode.
    if (GST_IS_ELEMENT(origin) && GST_OBJECT_FLAG_IS_SET(origin, GST_ELEMENT_FLAG_SOURCE))
        return where.network ? ResultNetConnect : ResultFileBad;
    return ResultFormat;
}

void Stream::lost()
{
    // Only network streams come back: a local file that ends or fails is over.
    if (where.network && reconnectsUsed < MaxReconnects) {
        reconnectPending = true;
        reconnectAt = SteadyClock::now() + ReconnectDelays[reconnectsUsed];
    } else {
        ended = true;
    }
}

void Stream::beginReconnect()
{
    reconnectPending = false;
    reconnectInFlight = true;
    ++reconnectsUsed;
    reconnectGiveUpAt = SteadyClock::now() + ReconnectTimeout;
    gst_element_set_state(pipeline, GST_STATE_READY);   // drops the broken connection
    while (GstMessage* stale = gst_bus_pop(bus))
        gst_message_unref(stale);
    chain.meter().reset();
    gst_element_set_state(pipeline, started && !pausedFlag ? GST_STATE_PLAYING : GST_STATE_PAUSED);
}

Result Stream::start(bool paused)
{
    if (everStarted) {
        if (!seekable)
            return ResultFileCouldNotSeek;
        gst_element_seek_simple(pipeline, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, 0);
        gst_element_get_state(pipeline, nullptr, nullptr, SeekWait);
    }
    everStarted = true;
    started = true;
    ended = false;
    pausedFlag = paused;
    lastPosition = 0;
    // A new channel starts from the defaults; the caller applies its own settings after.
    chain.setVolume(1.0f);
    chain.setMute(false);
    chain.setPan(0.0f);
    if (gst_element_set_state(pipeline, paused ? GST_STATE_PAUSED : GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return ResultOutput;
    return ResultOk;
}

void Stream::halt()
{
    started = false;
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
}

void Stream::setPaused(bool paused)
{
    pausedFlag = paused;
    if (started && !ended)
        gst_element_set_state(pipeline, paused ? GST_STATE_PAUSED : GST_STATE_PLAYING);
}

const SoundTags& Stream::tags()
{
    poll();
    return soundTags;
}

bool Stream::playing()
{
    poll();
    return started && !ended;
}

Result Stream::position(std::uint32_t* out)
{
    gint64 ns = -1;
    if (gst_element_query_position(pipeline, GST_FORMAT_TIME, &ns) && ns >= 0) {
        const guint64 at = gst_util_uint64_scale(ns, sampleRate, GST_SECOND);
        // Some decoders run a little past the length they announce.
        lastPosition = static_cast<std::uint32_t>(frames == UnknownLength ? std::min<guint64>(at, UnknownLength - 1)
                                                                          : std::min<guint64>(at, frames));
    }
    *out = lastPosition;
    return ResultOk;
}

Result Stream::seek(std::uint32_t target)
{
    if (!seekable)
        return ResultFileCouldNotSeek;
    if (frames != UnknownLength && target > frames)
        return ResultInvalidParam;
    const GstClockTime ns = gst_util_uint64_scale(target, GST_SECOND, sampleRate);
    if (!gst_element_seek_simple(pipeline, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), ns))
        return ResultFileCouldNotSeek;
    gst_element_get_state(pipeline, nullptr, nullptr, SeekWait);
    lastPosition = target;
    return ResultOk;
}

Result Stream::waveData(float* values, int count, int channelOffset)
{
    return chain.meter().read(values, count, channelOffset, heardRunningTime());
}

GstClockTime Stream::heardRunningTime() const
{
    GstState state = GST_STATE_NULL;
    gst_element_get_state(pipeline, &state, nullptr, 0);
    GstClock* clock = state == GST_STATE_PLAYING ? gst_element_get_clock(pipeline) : nullptr;
    if (!clock)
        return GST_CLOCK_TIME_NONE;
    const GstClockTime now = gst_clock_get_time(clock);
    gst_object_unref(clock);
    GstClockTime latency = gst_pipeline_get_latency(GST_PIPELINE(pipeline));
    if (latency == GST_CLOCK_TIME_NONE)
        latency = 0;
    // A buffer's samples are heard the sink's latency after its running time comes.
    const GstClockTime base = gst_element_get_base_time(pipeline);
    return now > base + latency ? now - base - latency : 0;
}

} // namespace engine::detail
