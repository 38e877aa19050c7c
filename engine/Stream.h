// One opened location: its pipeline (uridecodebin into the output chain), played by at most one
// channel. Only the caller's thread uses it, apart from the streaming threads' pad callbacks.
#pragma once

#include "engine/EngineApi.h"
#include "engine/Location.h"
#include "engine/OutputChain.h"

#include <gst/gst.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine::detail {

using SteadyClock = std::chrono::steady_clock;

struct OutputSettings {
    GstElement* sink = nullptr;   // taken over
    int channels = 0;             // 0: what the sink prefers
    bool movable = true;          // a device output (the capture output stays where it is)
};

class Stream {
public:
    Stream(const Location& location, const OutputSettings& output, const Bands& bands);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Builds and prerolls; returns when ready or failed, calling `wait` meanwhile (which answers
    // false to give up: the result is then ResultInvalidHandle).
    Result open(SteadyClock::time_point deadline, const std::function<bool()>& wait);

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
    // False once the channel ended (end of stream, an error, or a lost network stream given up).
    bool playing();
    Result waveData(float* values, int count, int channelOffset);

    OutputChain& output() { return chain; }
    bool movable() const { return outputMovable; }

private:
    static void onPadAdded(GstElement* decoder, GstPad* pad, gpointer self);

    void poll();
    void handle(GstMessage* message);
    Result errorResult(GstMessage* message) const;
    void lost();
    void beginReconnect();
    void readStreamFacts();
    GstClockTime heardRunningTime() const;

    Location where;
    OutputChain chain;
    bool outputMovable;
    GstElement* pipeline;
    GstBus* bus;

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

    // Reconnecting a network stream that dropped while playing.
    int reconnectsUsed = 0;
    bool reconnectPending = false;
    bool reconnectInFlight = false;
    SteadyClock::time_point reconnectAt;
    SteadyClock::time_point reconnectGiveUpAt;
};

} // namespace engine::detail
