// Level readings for the meters: per output channel, the sample of greatest magnitude (sign kept)
// among those heard since the previous reading of that channel; with none heard since, the peak of
// the block being heard now.
#pragma once

#include "engine/EngineApi.h"

#include <gst/gst.h>

#include <array>
#include <deque>
#include <mutex>

namespace engine::detail {

class Meter {
public:
    static constexpr int MaxChannels = 8;

    Meter();
    Meter(const Meter&) = delete;
    Meter& operator=(const Meter&) = delete;

    // Watches the interleaved F32 samples leaving `pad` (called from streaming threads).
    void attach(GstPad* pad);
    // `heard`: running time the listener has reached, or GST_CLOCK_TIME_NONE while nothing plays.
    Result read(float* values, int count, int channelOffset, GstClockTime heard);
    // Forgets what was seen (the stream restarts with new running times).
    void reset();

private:
    using Peaks = std::array<float, MaxChannels>;
    struct Block {
        GstClockTime runningTime;
        GstClockTime end;   // running time when its last sample has been heard
        Peaks peaks;
    };

    static GstPadProbeReturn onProbe(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    void addBuffer(GstBuffer* buffer);
    void handleEvent(GstEvent* event);
    void forget();

    std::mutex mutex;
    GstSegment segment;
    int channels = 0;
    int rate = 0;
    std::deque<Block> queued;   // seen at the pad but not heard yet (the sink's latency ahead)
    Peaks heardPeaks{};         // per channel, since its last reading
    std::array<bool, MaxChannels> heardSinceReading{};
    Block lastHeard{GST_CLOCK_TIME_NONE, GST_CLOCK_TIME_NONE, {}};
};

} // namespace engine::detail
