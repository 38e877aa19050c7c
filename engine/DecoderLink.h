// A decoder process feeding a stream's appsrc: a reader thread takes the process's messages,
// pushes its audio with our own timestamps (frames since the last seek target, so positions stay
// exact), posts its tags on the player's bus, forwards a bounded part of its stderr, and keeps what
// the stream must decide on (facts, errors, end, a closed channel) for the stream's own thread.
#pragma once

#include "engine/DecoderProcess.h"
#include "engine/EngineApi.h"

#include <gst/app/gstappsrc.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine::detail {

class DecoderLink {
public:
    struct Events {
        bool facts = false;
        int rate = 0;
        std::int64_t durationNs = -1;
        bool seekable = false;
        bool audio = false;            // some audio reached the appsrc
        Result error = ResultOk;       // the first error the decoder reported
        bool endOfStream = false;
        bool complete = false;         // a network source delivered all it announced
        bool closed = false;           // the process went away
        bool neverRead = false;        // ...before it read the location, so it says nothing of it
    };

    // Sends `uri` to `process` and starts reading. Audio is stamped with `generation` (in the
    // buffer offset) and timed from `base` until a seek mark says otherwise. A stream that ends
    // for good (a file's end or failure, a finished network file, a dead process) gets an end of
    // stream pushed, so what it holds is played out; a network drop does not.
    DecoderLink(std::unique_ptr<DecoderProcess> process, const std::string& uri, bool network, GstAppSrc* source,
                std::uint32_t generation, GstClockTime base);
    // Kills the process and joins the reader (which never waits on GStreamer).
    ~DecoderLink();
    DecoderLink(const DecoderLink&) = delete;
    DecoderLink& operator=(const DecoderLink&) = delete;

    Events events() const;
    // What the decoder sends from now until the mark of `generation` is dropped: it was decoded
    // before the seek.
    void discardUntilMark(std::uint32_t generation);
    // The decoder flush-seeks and marks where the audio of `generation` from `targetNs` begins.
    bool seek(std::uint32_t generation, GstClockTime targetNs);
    // Where the audio pushed so far ends.
    GstClockTime end() const { return endTime; }

private:
    void read();
    bool readMessage();
    void pushAudio(std::uint32_t size);
    void takeFacts(const std::string& payload);
    void postTags(const std::string& text);
    void forwardErrors();
    void finish();
    bool waitForRoom();
    // Audio from before the latest seek, which the stream would drop anyway.
    bool stale() const { return dataGeneration != latestGeneration; }
    static GstPadProbeReturn onLeaving(GstPad* pad, GstPadProbeInfo* info, gpointer watch);

    // Shared with a probe on the appsrc's output, which wakes a reader waiting for room once the
    // queue has drained to its low mark or was flushed. The probe holds its own reference: a call
    // in progress on the streaming thread may outlive the link.
    struct RoomWatch {
        GstAppSrc* appsrc = nullptr;
        std::mutex mutex;
        std::condition_variable drained;
        std::size_t lowMark = 0;
        bool waiting = false;
        bool stopping = false;
    };

    std::unique_ptr<DecoderProcess> process;
    bool network;
    GstAppSrc* appsrc;
    std::shared_ptr<RoomWatch> watch = std::make_shared<RoomWatch>();
    gulong probe = 0;

    // Reader thread only.
    std::uint32_t dataGeneration;
    GstClockTime base;
    std::uint64_t framesSinceBase = 0;
    int rate = 0;
    int frameBytes = 0;
    std::size_t roomBytes = 0;
    std::size_t errorsForwarded = 0;
    bool errorsOpen = true;
    bool finished = false;
    bool heard = false;   // the process has sent something

    std::atomic<std::uint32_t> latestGeneration;
    std::atomic<GstClockTime> endTime;
    mutable std::mutex mutex;
    std::atomic<bool> stopping{false};
    Events seen;
    std::thread reader;
};

} // namespace engine::detail
