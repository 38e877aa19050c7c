#include "engine/DecoderLink.h"

#include <gst/audio/audio.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine::detail {
namespace {

using namespace decoder;
using namespace std::chrono_literals;

// The channel closes when the process is ended, which wakes the reader; the bound is a safety net.
constexpr int ReadPollMs = 250;
constexpr auto RoomWaitBound = 250ms;
// What a decoder may write to the player's stderr in its life; the rest is dropped.
constexpr std::size_t MaxErrorBytes = 64 * 1024;

template <class T>
bool parse(const std::string& payload, T* out)
{
    if (payload.size() < sizeof(T))
        return false;
    std::memcpy(out, payload.data(), sizeof(T));
    return true;
}

} // namespace

DecoderLink::DecoderLink(std::unique_ptr<DecoderProcess> decoderProcess, const std::string& uri, bool isNetwork,
                         GstAppSrc* source, std::uint32_t generation, GstClockTime start)
    : process(std::move(decoderProcess)), network(isNetwork), appsrc(source), dataGeneration(generation), base(start),
      latestGeneration(generation), endTime(start)
{
    watch->appsrc = appsrc;
    GstPad* pad = gst_element_get_static_pad(GST_ELEMENT(appsrc), "src");
    probe = gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                              &DecoderLink::onLeaving, new std::shared_ptr<RoomWatch>(watch),
                              [](gpointer data) { delete static_cast<std::shared_ptr<RoomWatch>*>(data); });
    gst_object_unref(pad);
    if (!process || !process->open(uri)) {
        seen.closed = true;
        seen.neverRead = true;
        return;
    }
    reader = std::thread([this] { read(); });
}

DecoderLink::~DecoderLink()
{
    stopping = true;
    {
        std::lock_guard lock(watch->mutex);
        watch->stopping = true;
    }
    watch->drained.notify_all();
    if (process)
        process->kill();   // a read in progress ends with the channel
    if (reader.joinable())
        reader.join();
    GstPad* pad = gst_element_get_static_pad(GST_ELEMENT(appsrc), "src");
    gst_pad_remove_probe(pad, probe);
    gst_object_unref(pad);
}

DecoderLink::Events DecoderLink::events() const
{
    std::lock_guard lock(mutex);
    return seen;
}

void DecoderLink::discardUntilMark(std::uint32_t generation)
{
    // What the reader holds or still reads is dropped at once rather than waiting for room.
    {
        std::lock_guard lock(watch->mutex);
        latestGeneration = generation;
    }
    watch->drained.notify_all();
}

bool DecoderLink::seek(std::uint32_t generation, GstClockTime targetNs)
{
    const SeekRequest request{generation, targetNs};
    discardUntilMark(generation);
    if (process && process->command(Command::Seek, &request, sizeof request))
        return true;
    if (process)
        process->kill();   // stuck: the channel closes and the stream ends
    return false;
}

void DecoderLink::read()
{
    while (!stopping) {
        pollfd ready[2] = {{process->channel(), POLLIN, 0}, {errorsOpen ? process->errors() : -1, POLLIN, 0}};
        if (poll(ready, 2, ReadPollMs) <= 0)
            continue;
        if (ready[1].revents)
            forwardErrors();
        errno = 0;
        if (ready[0].revents && !readMessage()) {
            // A process that ends with our open unread resets the channel instead of closing it.
            const bool reset = errno == ECONNRESET;
            {
                std::lock_guard lock(mutex);
                if (stopping)
                    return;   // killed on purpose: the stream decides what comes next
                seen.closed = true;
                seen.neverRead = reset && !heard;
            }
            return finish();
        }
    }
}

bool DecoderLink::readMessage()
{
    Header header{};
    if (!receiveHeader(process->channel(), &header))
        return false;
    heard = true;
    if (header.kind == static_cast<std::uint32_t>(Reply::Audio)) {
        pushAudio(header.size);
        return true;
    }
    std::string payload(header.size, '\0');
    if (!receiveAll(process->channel(), payload.data(), payload.size()))
        return false;
    switch (static_cast<Reply>(header.kind)) {
    case Reply::Facts:
        takeFacts(payload);
        break;
    case Reply::Tags:
        postTags(payload);
        break;
    case Reply::SeekMark: {
        SeekRequest mark{};
        if (parse(payload, &mark)) {
            dataGeneration = mark.serial;
            base = mark.targetNs;
            framesSinceBase = 0;
            endTime = base;
            finished = false;
        }
        break;
    }
    case Reply::EndOfStream: {
        // Checked and acted on under the lock a seek takes first, so that the end of what was
        // decoded before a seek never reaches the output after the seek's flush.
        std::lock_guard seekLock(watch->mutex);
        if (stale())
            break;
        EndOfStream end{};
        parse(payload, &end);
        {
            std::lock_guard lock(mutex);
            seen.endOfStream = true;
            seen.complete = end.complete;
        }
        if (!network || end.complete)
            finish();
        break;
    }
    case Reply::Error: {
        std::int32_t result = ResultFormat;
        parse(payload, &result);
        {
            std::lock_guard lock(mutex);
            if (seen.error == ResultOk)
                seen.error = result;
        }
        if (!network)
            finish();
        break;
    }
    default:
        break;
    }
    return true;
}

void DecoderLink::takeFacts(const std::string& payload)
{
    StreamFacts facts{};
    if (!parse(payload, &facts))
        return;
    GstCaps* caps = gst_caps_from_string(payload.c_str() + sizeof facts);
    GstAudioInfo info;
    if (!caps || !gst_audio_info_from_caps(&info, caps) || GST_AUDIO_INFO_RATE(&info) <= 0) {
        if (caps)
            gst_caps_unref(caps);
        std::lock_guard lock(mutex);
        seen.error = ResultFormat;
        return;
    }
    rate = GST_AUDIO_INFO_RATE(&info);
    frameBytes = GST_AUDIO_INFO_BPF(&info);
    // About a quarter of a second queued ahead of the output: enough to ride over a busy moment,
    // little enough that a seek or a pause stays light.
    roomBytes = std::max<std::size_t>(static_cast<std::size_t>(rate) * frameBytes / 4, 16384);
    gst_app_src_set_caps(appsrc, caps);
    gst_caps_unref(caps);
    std::lock_guard lock(mutex);
    seen.facts = true;
    seen.rate = rate;
    seen.durationNs = facts.durationNs;
    seen.seekable = facts.seekable;
}

// A full queue is refilled once it has drained to half, not a buffer at a time: the reader then
// wakes a few times a second instead of for every buffer the output takes.
bool DecoderLink::waitForRoom()
{
    std::unique_lock lock(watch->mutex);
    if (gst_app_src_get_current_level_bytes(appsrc) < roomBytes)
        return !watch->stopping;
    watch->lowMark = roomBytes / 2;
    watch->waiting = true;
    // The bound only guards against a wake-up that never comes.
    while (!watch->stopping && !stale() && gst_app_src_get_current_level_bytes(appsrc) > watch->lowMark)
        watch->drained.wait_for(lock, RoomWaitBound);
    watch->waiting = false;
    return !watch->stopping;
}

GstPadProbeReturn DecoderLink::onLeaving(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    RoomWatch& room = **static_cast<std::shared_ptr<RoomWatch>*>(data);
    const bool flushed = (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_FLUSH)
                         && GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_FLUSH_STOP;
    std::lock_guard lock(room.mutex);
    if (room.waiting && (flushed || gst_app_src_get_current_level_bytes(room.appsrc) <= room.lowMark))
        room.drained.notify_one();
    return GST_PAD_PROBE_OK;
}

void DecoderLink::pushAudio(std::uint32_t size)
{
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, size, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    const bool complete = receiveAll(process->channel(), map.data, size);
    gst_buffer_unmap(buffer, &map);
    if (!complete || rate <= 0 || finished || size % frameBytes != 0 || stale() || !waitForRoom() || stale()) {
        gst_buffer_unref(buffer);
        return;
    }
    const std::uint64_t frames = size / frameBytes;
    GST_BUFFER_PTS(buffer) = base + gst_util_uint64_scale(framesSinceBase, GST_SECOND, rate);
    framesSinceBase += frames;
    endTime = base + gst_util_uint64_scale(framesSinceBase, GST_SECOND, rate);
    GST_BUFFER_DURATION(buffer) = endTime - GST_BUFFER_PTS(buffer);
    GST_BUFFER_OFFSET(buffer) = dataGeneration;
    gst_app_src_push_buffer(appsrc, buffer);
    std::lock_guard lock(mutex);
    seen.audio = true;
}

void DecoderLink::postTags(const std::string& text)
{
    if (GstTagList* tags = gst_tag_list_new_from_string(text.c_str()))
        gst_element_post_message(GST_ELEMENT(appsrc), gst_message_new_tag(GST_OBJECT(appsrc), tags));
}

void DecoderLink::forwardErrors()
{
    char text[4096];
    const ssize_t got = ::read(process->errors(), text, sizeof text);
    if (got <= 0) {
        errorsOpen = got < 0 && errno == EAGAIN;
        return;
    }
    const std::size_t shown = std::min<std::size_t>(static_cast<std::size_t>(got), MaxErrorBytes - errorsForwarded);
    if (shown > 0)
        (void)!write(STDERR_FILENO, text, shown);
    errorsForwarded += shown;
}

void DecoderLink::finish()
{
    if (finished || rate <= 0)
        return;
    finished = true;
    gst_app_src_end_of_stream(appsrc);
}

} // namespace engine::detail
