// One opened location, played by at most one channel. Decoding runs in a decoder process (see
// DecoderLink); this process keeps appsrc ! output chain, so nothing a file or a stream does runs
// here. Only the caller's thread uses a stream, apart from its link's reader, GStreamer's streaming
// threads and its output thread, where every state change, seek and the tear-down run.
#pragma once

#include "engine/DecoderLink.h"
#include "engine/EngineApi.h"
#include "engine/Location.h"
#include "engine/OutputChain.h"
#include "engine/OutputThread.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace engine::detail {

using SteadyClock = std::chrono::steady_clock;

struct OutputSettings {
    GstElement* sink = nullptr;   // taken over
    int channels = 0;             // 0: what the sink prefers
    bool movable = true;          // a device output (the capture output stays where it is)
};

class Stream {
public:
    // Released on its output thread: the caller waits for the tear-down only within a bound.
    static std::shared_ptr<Stream> make(const Location& location, const OutputSettings& output, const Bands& bands);
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Checks the location and hands it to a decoder. Called before the output is made: decoding
    // is the longest part of an open, and the output gets ready while it runs.
    static Result startDecoding(const Location& location, SteadyClock::time_point deadline,
                                const std::function<bool()>& wait, std::unique_ptr<DecoderProcess>* process);
    // Prerolls with the decoder started for this location; returns when ready or failed, calling
    // `wait` meanwhile (which answers false to give up: the result is then ResultInvalidHandle).
    Result open(std::unique_ptr<DecoderProcess> process, SteadyClock::time_point deadline,
                const std::function<bool()>& wait);

    int rate() const { return sampleRate; }
    std::uint32_t length() const { return frames; }
    // Polls the bus first, so a title announced while playing is seen.
    const SoundTags& tags();

    // Plays from the beginning (a channel starts).
    Result start(bool paused);
    // Silences at once; the stream can be started again.
    void halt();
    void setPaused(bool paused);
    bool paused() const { return pausedFlag; }
    Result position(std::uint32_t* frames);
    Result seek(std::uint32_t frames);
    // False once the channel ended (end of stream, an error, a decoder that died or stopped making
    // progress, a lost network stream given up, or an output whose sound server stayed away).
    bool playing();
    Result waveData(float* values, int count, int channelOffset);

    OutputChain& output() { return chain; }
    bool movable() const { return outputMovable; }

private:
    Stream(const Location& location, const OutputSettings& output, const Bands& bands);
    ~Stream();
    static void retire(Stream* stream);
    // Runs `work` on the output thread, waiting for it within a bound; an output that does not
    // answer by then ends the channel, and nothing more waits on it.
    bool onOutputThread(std::function<void()> work);
    bool changeState(GstState state);

    static GstPadProbeReturn watchSource(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    void noteEvent(GstEvent* event);
    void noteBuffer(GstBuffer* buffer);

    void poll();
    void handle(GstMessage* message);
    void followDecoder(SteadyClock::time_point now);
    void watchProgress(SteadyClock::time_point now);
    void dropped(SteadyClock::time_point now);
    void retryOrEnd(SteadyClock::time_point now);
    void beginReconnect(SteadyClock::time_point now);
    void loseOutput(SteadyClock::time_point now);
    void retryOutput(SteadyClock::time_point now);
    void end();
    void seekTo(GstClockTime ns);
    bool flushTo(GstClockTime ns);
    GstClockTime heardRunningTime() const;
    GstClockTime heardStreamTime();

    Location where;
    OutputThread outputThread;
    bool outputStuck = false;
    OutputChain chain;
    bool outputMovable;
    GstElement* pipeline;
    GstBus* bus;
    GstAppSrc* source;
    std::unique_ptr<DecoderLink> link;
    // Audio stamped with another generation is from before the latest seek: the appsrc drops it.
    std::atomic<std::uint32_t> generation{0};

    // What has left the appsrc, so the position needs no query through the sink (which would reach
    // the sound server): its segment, the running time its audio reaches, the output's latency.
    std::mutex timingMutex;
    GstSegment segment;
    bool haveSegment = false;
    GstClockTime suppliedUntil = 0;
    GstClockTime latency = 0;

    int sampleRate = 0;
    std::uint32_t frames = UnknownLength;
    bool seekable = false;
    std::uint32_t lastPosition = 0;
    SoundTags soundTags;

    // Opening
    bool prerolled = false;
    bool opened = false;
    Result failure = ResultOk;

    // Channel
    bool started = false;
    bool everStarted = false;
    bool pausedFlag = false;
    bool ended = false;

    // Progress: a playing stream whose position stands still for too long has ended.
    std::uint32_t progressPosition = 0;
    SteadyClock::time_point progressAt;
    SteadyClock::time_point progressCheckedAt;

    // Reconnecting a network stream that dropped while playing.
    std::deque<SteadyClock::time_point> drops;   // within the last minute
    int attemptsUsed = 0;                         // for the current drop
    bool reconnectPending = false;
    bool reconnectInFlight = false;
    GstClockTime resumeAt = 0;   // also where a lost output goes on
    SteadyClock::time_point reconnectAt;
    SteadyClock::time_point reconnectGiveUpAt;

    // Making the output anew after its sound server went, with the same back-off and bounds.
    std::deque<SteadyClock::time_point> outputLosses;   // within the last minute
    bool outputLost = false;
    int outputAttempts = 0;
    SteadyClock::time_point outputRetryAt;
};

} // namespace engine::detail
