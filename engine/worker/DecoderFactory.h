// The decoder processes' parent: GStreamer is set up here once, and every decoder is a fork of this
// process, so a decoder starts in a millisecond and its GStreamer memory is shared with the others.
#pragma once

namespace engine::decoder {

// The argument that makes the executable one decoder, set up by itself, instead of a factory.
constexpr const char* DecodeAlone = "--decode";
// After DecodeAlone: with every plugin, opening the location that follows at once.
constexpr const char* EveryPlugin = "--every-plugin";
// What a decoder process and the factory are called (the system keeps 15 characters).
constexpr const char* DecoderName = "vellumtrope-dec";
constexpr const char* FactoryName = "vellumtrope-fac";

class DecoderFactory {
public:
    // `control` is the player's end (see DecoderProtocol.h); `decoder` runs in each forked decoder
    // and sets GStreamer up unless the factory did.
    DecoderFactory(int control, int (*decoder)()) : control(control), decoder(decoder) {}

    // Serves the player's requests until it goes away; returns the exit status.
    int run();

private:
    bool serveRequest();
    void startDecoder(int channel, int errors);
    void readyTheUsualElements();

    int control;
    int (*decoder)();
    bool ready = false;
    bool idleRelease = false;   // once readied, pages to give back when no request has come for a while
};

} // namespace engine::decoder
