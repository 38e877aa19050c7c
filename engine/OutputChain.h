// The audio sink bin every stream plays through:
// convert ! resample ! F32 stereo ! 10-band equaliser ! panorama ! volume ! convert ! output caps
//   [meter] ! convert ! resample ! sink
#pragma once

#include "engine/Equaliser.h"
#include "engine/Meter.h"

#include <gst/gst.h>

#include <atomic>

namespace engine::detail {

class OutputChain {
public:
    // `channels` 0 lets the sink choose; `sink` is taken over (floating reference).
    OutputChain(GstElement* sink, int channels, const Bands& bands);
    ~OutputChain();
    OutputChain(const OutputChain&) = delete;
    OutputChain& operator=(const OutputChain&) = delete;

    GstElement* bin() const { return chainBin; }   // owned by the pipeline once added
    GstElement* sinkElement() const { return sink; }   // may change under a moving stream
    Meter& meter() { return levels; }

    void setVolume(float volume);
    void setMute(bool mute);
    void setPan(float pan);
    void setBand(int band, const BandValues& values);
    // Moves the output to another sink while the stream plays on.
    void replaceSink(GstElement* newSink);

private:
    static GstPadProbeReturn swapSink(GstPad* pad, GstPadProbeInfo* info, gpointer self);

    GstElement* chainBin;
    GstElement* equaliser;
    GstElement* panorama;
    GstElement* volume;
    GstElement* tail;   // the element that feeds the sink
    // Swapped by the streaming thread when the pad goes idle.
    std::atomic<GstElement*> sink;
    std::atomic<GstElement*> pendingSink{nullptr};
    Meter levels;
};

} // namespace engine::detail
