// vellumtrope-decoder: the player's decoding processes. Whatever a file or a stream does to the
// demuxers and decoders here (crash, hang, spin) costs one decoder only; the player ends it.
#include "engine/DecoderPlugins.h"
#include "engine/GstSetup.h"
#include "engine/worker/Decoder.h"
#include "engine/worker/DecoderFactory.h"

#include <malloc.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int WarmUpDelayMs = 300;

// A tenth of a second of silence as a WAV file in memory.
int silentWav()
{
    const std::uint32_t frames = 4410, bytes = frames * 4;
    const std::uint32_t header[] = {0x46464952u, 36 + bytes, 0x45564157u, 0x20746d66u, 16, 0x00020001u, 44100,
                                    44100 * 4, 0x00100004u, 0x61746164u, bytes};
    const int fd = memfd_create("warm-up.wav", MFD_CLOEXEC);
    std::vector<char> data(sizeof header + bytes, 0);
    std::memcpy(data.data(), header, sizeof header);
    if (fd >= 0 && write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) {
        close(fd);
        return -1;
    }
    return fd;
}

// Done while the process waits to be used, so that an open pays only for its own work: the first
// pipeline of a process sets up types, threads and plugins that every later one reuses.
void warmUp()
{
    const int fd = silentWav();
    if (fd < 0)
        return;
    const std::string description = "uridecodebin uri=file:///proc/self/fd/" + std::to_string(fd)
                                    + " ! audioconvert ! audioresample ! audio/x-raw,format=F32LE"
                                    + " ! fakesink sync=false";
    if (GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr)) {
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        GstBus* bus = gst_element_get_bus(pipeline);
        if (GstMessage* done = gst_bus_timed_pop_filtered(bus, 2 * GST_SECOND,
                                                          GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)))
            gst_message_unref(done);
        gst_object_unref(bus);
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
    close(fd);
}

// One forked decoder's life.
int decode()
{
    engine::detail::ensureGstInit();
    // An open that comes first goes first: warming up would only hold it back. A decoder asked
    // for as the one before starts to play waits a moment, so as not to compete with it.
    pollfd command{engine::decoder::ChannelFd, POLLIN, 0};
    if (poll(&command, 1, WarmUpDelayMs) == 0) {
        warmUp();
        malloc_trim(0);   // what the warm-up freed, back to the system while this process waits
    }
    return engine::decoder::Decoder(engine::decoder::ChannelFd).run();
}

} // namespace

int main(int argc, char** argv)
{
    using namespace engine::decoder;
    // A decoder's few threads take turns at a rate the sound sets: one pool of memory serves them
    // all, where each would otherwise keep one of its own.
    mallopt(M_ARENA_MAX, 1);
    const bool alone = argc > 1 && std::strcmp(argv[1], DecodeAlone) == 0;
    const char* withEveryPlugin = alone && argc > 3 && std::strcmp(argv[2], EveryPlugin) == 0 ? argv[3] : nullptr;
    if (!withEveryPlugin)
        engine::detail::useRecordedDecoderPlugins();
    if (alone) {
        prctl(PR_SET_NAME, DecoderName);
        // Only the channel and the error output are this process's; the rest was its former self's.
        closefrom(ChannelFd + 1);
        if (withEveryPlugin) {
            engine::detail::ensureGstInit();
            return Decoder(ChannelFd).run(withEveryPlugin);
        }
        return decode();
    }
    return DecoderFactory(ChannelFd, &decode).run();
}
