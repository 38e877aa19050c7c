// The decoder process's one stream: uridecodebin ! audioconvert ! audioresample ! F32 ! appsink, its
// audio and what its bus says written to the player as DecoderProtocol messages.
#pragma once

#include "engine/DecoderProtocol.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

namespace engine::decoder {

class Decoder {
public:
    explicit Decoder(int channel) : channel(channel) {}
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Serves commands until the player goes away, opening `location` first when given; returns the
    // exit status.
    int run(const char* location = nullptr);

private:
    static void onPadAdded(GstElement* decodebin, GstPad* pad, gpointer self);
    static void onSourceSetup(GstElement* decodebin, GstElement* source, gpointer self);
    static GstFlowReturn onNewSample(GstAppSink* sink, gpointer self);
    static GstPadProbeReturn onSinkEvent(GstPad* pad, GstPadProbeInfo* info, gpointer self);

    bool serveCommand();
    void build();
    void open(const std::string& uri);
    void seek(const SeekRequest& request);
    void handle(GstMessage* message);
    void startAgainWithEveryPlugin();
    void sendFacts();
    bool sourceDeliveredAll() const;
    void sendPendingMark();
    void send(Reply kind, const void* payload, std::size_t size);

    int channel;
    std::mutex writing;   // the streaming thread writes audio, the main thread the rest
    GstElement* pipeline = nullptr;
    GstElement* decodebin = nullptr;   // none when GStreamer lacks a plugin every decoder needs
    GstElement* convert = nullptr;
    GstElement* filter = nullptr;   // the output's caps; the first ones, once told to the player
    GstElement* source = nullptr;
    GstBus* bus = nullptr;
    std::string uri;   // empty until an open
    bool network = false;
    bool factsSent = false;
    bool errorSent = false;
    std::mutex seeking;
    std::optional<SeekRequest> pendingMark;
    // Flushes so far, and how many there had been when the end reached the sink: an end message
    // still on the bus from before a seek's flush is not this segment's end.
    std::atomic<unsigned> flushes{0};
    std::atomic<unsigned> endedAfterFlushes{0};
};

} // namespace engine::decoder
