#include "engine/Stream.h"

#include "engine/Devices.h"
#include "engine/HostLookup.h"
#include "engine/Tags.h"

#include <gst/audio/audio.h>

#include <algorithm>
#include <filesystem>

namespace engine::detail {
namespace {

using namespace std::chrono_literals;

constexpr GstClockTime BusPollInterval = 10 * GST_MSECOND;
constexpr SteadyClock::duration ReconnectDelays[] = {500ms, 1s, 2s};
constexpr int MaxAttemptsPerDrop = static_cast<int>(std::size(ReconnectDelays));
constexpr std::size_t MaxDropsPerMinute = 3;
constexpr SteadyClock::duration ReconnectTimeout = 10s;
constexpr SteadyClock::duration MaxStandstill = 5s;
constexpr SteadyClock::duration ProgressCheckInterval = 250ms;
// A server that answers takes milliseconds; one that does not would hold the caller for half a minute.
constexpr SteadyClock::duration OutputAnswerBound = 2s;

// Notes a drop at `now`; true when that makes more than the drops a minute allows.
bool oneDropTooMany(std::deque<SteadyClock::time_point>& drops, SteadyClock::time_point now)
{
    while (!drops.empty() && now - drops.front() >= 1min)
        drops.pop_front();
    drops.push_back(now);
    return drops.size() > MaxDropsPerMinute;
}

// Locations refused before anything opens them.
Result refuse(const Location& location)
{
    std::error_code error;
    const auto status = std::filesystem::status(location.path, error);
    if (!std::filesystem::exists(status))
        return ResultFileNotFound;
    if (std::filesystem::is_directory(status) || location.uri.empty())
        return ResultFileBad;
    // A FIFO, a device or a socket could block whoever reads it for ever.
    if (!std::filesystem::is_regular_file(status))
        return ResultNotRegularFile;
    return ResultOk;
}

bool isWithin(GstObject* object, GstElement* element)
{
    return element && (object == GST_OBJECT(element) || gst_object_has_as_ancestor(object, GST_OBJECT(element)));
}

gboolean acceptSeek(GstAppSrc*, guint64, gpointer)
{
    // The decoder is told by the stream itself, which also knows the generation.
    return TRUE;
}

} // namespace

Stream::Stream(const Location& location, const OutputSettings& output, const Bands& bands)
    : where(location), chain(output.sink, output.channels, bands), outputMovable(output.movable),
      pipeline(gst_pipeline_new(nullptr)), bus(gst_element_get_bus(pipeline)),
      source(GST_APP_SRC(gst_element_factory_make("appsrc", nullptr)))
{
    g_object_set(source, "format", GST_FORMAT_TIME, "stream-type", GST_APP_STREAM_TYPE_SEEKABLE, "block", FALSE,
                 nullptr);
    GstAppSrcCallbacks callbacks{};
    callbacks.seek_data = acceptSeek;
    gst_app_src_set_callbacks(source, &callbacks, nullptr, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), GST_ELEMENT(source), chain.bin(), nullptr);
    linkAudio(GST_ELEMENT(source), chain.bin());
    GstPad* pad = gst_element_get_static_pad(GST_ELEMENT(source), "src");
    gst_pad_add_probe(pad,
                      GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_BOTH
                                      | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      &Stream::watchSource, this, nullptr);
    gst_object_unref(pad);
    gst_segment_init(&segment, GST_FORMAT_TIME);
    // A clock that no sink owns, so moving the output to another device keeps the stream's time.
    GstClock* clock = gst_system_clock_obtain();
    gst_pipeline_use_clock(GST_PIPELINE(pipeline), clock);
    gst_object_unref(clock);
}

std::shared_ptr<Stream> Stream::make(const Location& location, const OutputSettings& output, const Bands& bands)
{
    return std::shared_ptr<Stream>(new Stream(location, output, bands), &Stream::retire);
}

void Stream::retire(Stream* stream)
{
    // The decoder goes first (killed, never waited on); what is left runs nothing of a file's.
    stream->link.reset();
    const SteadyClock::duration bound = stream->outputStuck ? 0s : OutputAnswerBound;
    stream->outputThread.run([stream] { delete stream; }, SteadyClock::now() + bound);
}

// On the output thread, after every change asked of it.
Stream::~Stream()
{
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
}

bool Stream::onOutputThread(std::function<void()> work)
{
    if (outputStuck)
        return false;
    if (outputThread.run(std::move(work), SteadyClock::now() + OutputAnswerBound))
        return true;
    outputStuck = true;
    end();
    return false;
}

bool Stream::changeState(GstState state)
{
    // Shared: the change may finish after this call gave up on it.
    auto failed = std::make_shared<std::atomic<bool>>(false);
    return onOutputThread([pipeline = pipeline, state, failed] {
        *failed = gst_element_set_state(pipeline, state) == GST_STATE_CHANGE_FAILURE;
    }) && !*failed;
}

GstPadProbeReturn Stream::watchSource(GstPad*, GstPadProbeInfo* info, gpointer self)
{
    auto* stream = static_cast<Stream*>(self);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_BOTH) {
        stream->noteEvent(GST_PAD_PROBE_INFO_EVENT(info));
        return GST_PAD_PROBE_OK;
    }
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (GST_BUFFER_OFFSET(buffer) != stream->generation)
        return GST_PAD_PROBE_DROP;
    buffer = gst_buffer_make_writable(buffer);
    GST_BUFFER_OFFSET(buffer) = GST_BUFFER_OFFSET_NONE;
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    stream->noteBuffer(buffer);
    return GST_PAD_PROBE_OK;
}

void Stream::noteEvent(GstEvent* event)
{
    std::lock_guard lock(timingMutex);
    switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_SEGMENT:
        gst_event_copy_segment(event, &segment);
        haveSegment = segment.format == GST_FORMAT_TIME;
        suppliedUntil = 0;
        break;
    case GST_EVENT_FLUSH_STOP:
        // Until the next segment the position is the seek target the stream already knows.
        haveSegment = false;
        suppliedUntil = 0;
        break;
    case GST_EVENT_LATENCY:
        gst_event_parse_latency(event, &latency);
        break;
    default:
        break;
    }
}

void Stream::noteBuffer(GstBuffer* buffer)
{
    if (!GST_BUFFER_PTS_IS_VALID(buffer) || !GST_BUFFER_DURATION_IS_VALID(buffer))
        return;
    std::lock_guard lock(timingMutex);
    if (!haveSegment)
        return;
    const GstClockTime end = gst_segment_to_running_time(&segment, GST_FORMAT_TIME,
                                                         GST_BUFFER_PTS(buffer) + GST_BUFFER_DURATION(buffer));
    if (GST_CLOCK_TIME_IS_VALID(end))
        suppliedUntil = std::max(suppliedUntil, end);
}

Result Stream::startDecoding(const Location& location, SteadyClock::time_point deadline,
                             const std::function<bool()>& wait, std::unique_ptr<DecoderProcess>* process)
{
    const Result refused = location.network ? lookUpHost(location.host, deadline, wait) : refuse(location);
    if (refused != ResultOk)
        return refused;
    *process = DecoderProcess::take(location.uri);
    if (*process && !(*process)->open(location.uri))
        process->reset();
    return ResultOk;
}

Result Stream::open(std::unique_ptr<DecoderProcess> process, SteadyClock::time_point deadline,
                    const std::function<bool()>& wait)
{
    bool gaveUp = false;
    const auto waitOrGiveUp = [&] { return !(gaveUp = !wait()); };
    if (!outputThread.run([pipeline = pipeline] { gst_element_set_state(pipeline, GST_STATE_PAUSED); }, deadline,
                          waitOrGiveUp)) {
        outputStuck = true;
        return gaveUp ? ResultInvalidHandle : ResultOutput;
    }
    link = std::make_unique<DecoderLink>(std::move(process), where.uri, where.network, source, 0, 0);
    const Result timedOut = where.network ? ResultNetConnect : ResultFileBad;
    bool askedAgain = false;
    DecoderLink::Events decoder;
    while (!prerolled) {
        decoder = link->events();
        if (decoder.error != ResultOk)
            return decoder.error;
        // One that ended before it read the location (its factory ended as it was forked) is
        // replaced once; one that died after was killed by what it read.
        if (decoder.closed && decoder.neverRead && !askedAgain) {
            askedAgain = true;
            link.reset();
            link = std::make_unique<DecoderLink>(DecoderProcess::take(where.uri), where.uri, where.network, source, 0, 0);
            continue;
        }
        if (decoder.closed)
            return ResultFormat;
        if (failure != ResultOk)
            return failure;
        if (SteadyClock::now() >= deadline) {
            // Audio that reached the output without it getting ready: the output does not answer.
            outputStuck = decoder.audio;
            return decoder.audio ? ResultOutput : timedOut;
        }
        if (GstMessage* message = gst_bus_timed_pop(bus, BusPollInterval)) {
            handle(message);
            gst_message_unref(message);
        }
        if (!wait())
            return ResultInvalidHandle;
    }
    decoder = link->events();
    sampleRate = decoder.rate;
    seekable = decoder.seekable;
    if (decoder.durationNs >= 0) {
        const guint64 total = gst_util_uint64_scale(decoder.durationNs, sampleRate, GST_SECOND);
        frames = static_cast<std::uint32_t>(std::min<guint64>(total, UnknownLength - 1));
    }
    opened = true;
    return sampleRate > 0 ? ResultOk : ResultFormat;
}

void Stream::poll()
{
    while (GstMessage* message = gst_bus_pop(bus)) {
        handle(message);
        gst_message_unref(message);
    }
    if (!opened || ended)
        return;
    const auto now = SteadyClock::now();
    followDecoder(now);
    if (reconnectPending && now >= reconnectAt)
        beginReconnect(now);
    if (outputLost && now >= outputRetryAt)
        retryOutput(now);
    watchProgress(now);
}

void Stream::handle(GstMessage* message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
        // Only the output chain runs here: its failure is the output's.
        if (!opened) {
            if (failure == ResultOk)
                failure = isWithin(GST_MESSAGE_SRC(message), chain.sinkElement()) ? ResultOutput : ResultFormat;
        } else if (!isWithin(GST_MESSAGE_SRC(message), chain.sinkElement())) {
            end();
        } else if (!outputLost) {
            // Errors while the output is lost are its attempts' own.
            loseOutput(SteadyClock::now());
        }
        break;
    case GST_MESSAGE_EOS:
        // The decoder's end reaches the output only when the stream is over for good.
        if (opened)
            ended = true;
        break;
    case GST_MESSAGE_TAG:
        mergeTags(message, soundTags);
        break;
    case GST_MESSAGE_ASYNC_DONE:
        prerolled = true;
        break;
    default:
        break;
    }
}

// A network stream that errs or ends without delivering all it announced has dropped. Everything
// else that ends (files, a finished download, a decoder that died) reaches the output as its end.
void Stream::followDecoder(SteadyClock::time_point now)
{
    if (!link)
        return;
    const DecoderLink::Events decoder = link->events();
    if (reconnectInFlight) {
        if (decoder.facts && decoder.error == ResultOk) {
            reconnectInFlight = false;
            DecoderProcess::prepare();   // the one taken for the reconnect is replaced
        }
        else if (decoder.error != ResultOk || decoder.closed || decoder.endOfStream || now >= reconnectGiveUpAt)
            retryOrEnd(now);
        return;
    }
    if (where.network && (decoder.error != ResultOk || (decoder.endOfStream && !decoder.complete)))
        dropped(now);
}

void Stream::dropped(SteadyClock::time_point now)
{
    resumeAt = link->end();
    link.reset();
    if (oneDropTooMany(drops, now))
        return end();
    attemptsUsed = 0;
    reconnectPending = true;
    reconnectAt = now + ReconnectDelays[0];
}

void Stream::retryOrEnd(SteadyClock::time_point now)
{
    link.reset();
    reconnectInFlight = false;
    if (attemptsUsed >= MaxAttemptsPerDrop)
        return end();
    reconnectPending = true;
    reconnectAt = now + ReconnectDelays[attemptsUsed];
}

void Stream::beginReconnect(SteadyClock::time_point now)
{
    reconnectPending = false;
    reconnectInFlight = true;
    ++attemptsUsed;
    reconnectGiveUpAt = now + ReconnectTimeout;
    // A fresh decoder continues the stream's time where the lost one stopped.
    const std::uint32_t next = generation + 1;
    generation = next;
    if (!flushTo(resumeAt))
        return;
    link = std::make_unique<DecoderLink>(DecoderProcess::take(where.uri), where.uri, true, source, next, resumeAt);
}

// The sound server went (a restart, most often): the output is made anew on the server that
// answers next, and the sound goes on where it was heard. One that stays away ends the channel.
void Stream::loseOutput(SteadyClock::time_point now)
{
    position(&lastPosition);
    outputLost = true;
    resumeAt = gst_util_uint64_scale(lastPosition, GST_SECOND, sampleRate);
    if (oneDropTooMany(outputLosses, now))
        return end();
    outputAttempts = 0;
    outputRetryAt = now + ReconnectDelays[0];
    // The sink lets go of the dead connection now, which the server's sinks made later would
    // share and fail on.
    onOutputThread([pipeline = pipeline] { gst_element_set_state(pipeline, GST_STATE_NULL); });
}

void Stream::retryOutput(SteadyClock::time_point now)
{
    ++outputAttempts;
    const GstState target = started && !pausedFlag ? GST_STATE_PLAYING : GST_STATE_PAUSED;
    auto failed = std::make_shared<std::atomic<bool>>(false);
    const bool answered = onOutputThread([pipeline = pipeline, target, failed] {
        // The output held ready shares the dead connection too.
        dropHeldServerConnection();
        *failed = gst_element_set_state(pipeline, target) == GST_STATE_CHANGE_FAILURE;
        if (*failed)
            gst_element_set_state(pipeline, GST_STATE_NULL);
    });
    if (!answered)
        return;
    if (*failed) {
        if (outputAttempts >= MaxAttemptsPerDrop)
            return end();
        outputRetryAt = now + ReconnectDelays[outputAttempts];
        return;
    }
    outputLost = false;
    // A stream that cannot seek goes on with what its decoder sends next.
    if (seekable)
        seekTo(resumeAt);
    else if (link)
        flushTo(link->end());
}

void Stream::watchProgress(SteadyClock::time_point now)
{
    if (!started || pausedFlag || reconnectPending || reconnectInFlight || outputLost) {
        progressAt = now;
        return;
    }
    if (now - progressCheckedAt < ProgressCheckInterval)
        return;
    progressCheckedAt = now;
    std::uint32_t at = 0;
    position(&at);
    if (at != progressPosition) {
        progressPosition = at;
        progressAt = now;
    } else if (now - progressAt >= MaxStandstill) {
        end();
    }
}

void Stream::end()
{
    ended = true;
    reconnectPending = false;
    reconnectInFlight = false;
    outputLost = false;
    link.reset();
}

void Stream::seekTo(GstClockTime ns)
{
    const std::uint32_t next = generation + 1;
    generation = next;
    // The output is flushed before the decoder hears of the seek: audio from the target pushed
    // ahead of that flush would be thrown away with it, or refused by an output that had ended.
    if (link)
        link->discardUntilMark(next);
    if (flushTo(ns) && link)
        link->seek(next, ns);
    progressAt = SteadyClock::now();
}

bool Stream::flushTo(GstClockTime ns)
{
    // A flush pauses the sink, which waits for the sound server's answer.
    return onOutputThread([pipeline = pipeline, ns] {
        gst_element_seek_simple(pipeline, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, static_cast<gint64>(ns));
    });
}

Result Stream::start(bool paused)
{
    if (everStarted) {
        if (!seekable || !link)
            return ResultFileCouldNotSeek;
        if (outputLost)
            resumeAt = 0;
        else
            seekTo(0);
    }
    everStarted = true;
    started = true;
    ended = false;
    pausedFlag = paused;
    lastPosition = 0;
    progressPosition = 0;
    progressAt = SteadyClock::now();
    // A new channel starts from the defaults; the caller applies its own settings after.
    chain.setVolume(1.0f);
    chain.setMute(false);
    chain.setPan(0.0f);
    // While the output is lost, what is asked of it waits for it to be made anew.
    if (outputLost)
        return ResultOk;
    return changeState(paused ? GST_STATE_PAUSED : GST_STATE_PLAYING) ? ResultOk : ResultOutput;
}

void Stream::halt()
{
    started = false;
    if (!outputLost)
        changeState(GST_STATE_PAUSED);
}

void Stream::setPaused(bool paused)
{
    pausedFlag = paused;
    if (started && !ended && !outputLost)
        changeState(paused ? GST_STATE_PAUSED : GST_STATE_PLAYING);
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
    const GstClockTime ns = outputLost ? GST_CLOCK_TIME_NONE : heardStreamTime();
    if (GST_CLOCK_TIME_IS_VALID(ns)) {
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
    if (!seekable || !link)
        return ResultFileCouldNotSeek;
    if (frames != UnknownLength && target > frames)
        return ResultInvalidParam;
    const GstClockTime ns = gst_util_uint64_scale(target, GST_SECOND, sampleRate);
    if (outputLost)
        resumeAt = ns;
    else
        seekTo(ns);
    lastPosition = target;
    return ResultOk;
}

Result Stream::waveData(float* values, int count, int channelOffset)
{
    return chain.meter().read(values, count, channelOffset, heardRunningTime());
}

// The stream time being heard, as the sink would answer it: the pipeline's running time (frozen
// while paused or prerolling), less the output's latency, never past the audio supplied so far.
GstClockTime Stream::heardStreamTime()
{
    GstState state = GST_STATE_NULL;
    gst_element_get_state(pipeline, &state, nullptr, 0);
    GstClockTime running = gst_element_get_start_time(pipeline);
    GstClock* clock = !pausedFlag && state == GST_STATE_PLAYING ? gst_element_get_clock(pipeline) : nullptr;
    if (clock) {
        const GstClockTime now = gst_clock_get_time(clock);
        const GstClockTime base = gst_element_get_base_time(pipeline);
        gst_object_unref(clock);
        running = now > base ? now - base : 0;
    }
    std::lock_guard lock(timingMutex);
    if (!haveSegment || !GST_CLOCK_TIME_IS_VALID(running))
        return GST_CLOCK_TIME_NONE;
    running = std::min(running > latency ? running - latency : 0, suppliedUntil);
    const GstClockTime at = gst_segment_position_from_running_time(&segment, GST_FORMAT_TIME, running);
    return GST_CLOCK_TIME_IS_VALID(at) ? gst_segment_to_stream_time(&segment, GST_FORMAT_TIME, at) : at;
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
