// The conversation between the player and its decoder process (engine/worker/), over one end of a
// socket pair that the decoder finds as descriptor ChannelFd. Every message is a Header followed by
// `size` bytes of payload. Both sides compile this header, so they cannot disagree on it.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <sys/socket.h>
#include <unistd.h>

namespace engine::decoder {

constexpr int ChannelFd = 3;
// Larger audio buffers are split; a bigger header means a broken peer.
constexpr std::uint32_t MaxPayload = 1u << 20;

// Player → decoder.
enum class Command : std::uint32_t {
    Open = 1,   // payload: the URI
    Seek,       // payload: SeekRequest; answered by a SeekMark ahead of the first audio from there
};

// Decoder → player.
enum class Reply : std::uint32_t {
    Facts = 1,     // payload: StreamFacts then the caps of the audio as text; audio follows
    Audio,         // payload: interleaved F32LE samples in the caps of the facts
    Tags,          // payload: a tag list as gst_tag_list_to_string writes it
    EndOfStream,   // payload: EndOfStream
    Error,         // payload: std::int32_t, one of the library's results
    SeekMark,      // payload: SeekRequest, echoed
};

struct Header {
    std::uint32_t kind;
    std::uint32_t size;
};

struct StreamFacts {
    std::int64_t durationNs;   // -1 when unknown
    std::uint8_t seekable;
};

struct SeekRequest {
    std::uint32_t serial;
    std::uint64_t targetNs;
};

struct EndOfStream {
    std::uint8_t complete;   // a network source delivered all the bytes it announced
};

// Writes all of `size` bytes; false when the peer is gone. `flags` MSG_DONTWAIT for a writer that
// must not wait on a stuck peer.
inline bool sendAll(int fd, const void* data, std::size_t size, int flags = 0)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t sent = send(fd, bytes, size, flags | MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

inline bool receiveAll(int fd, void* data, std::size_t size)
{
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = read(fd, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// Callers serialise their writers. A command that would wait (MSG_DONTWAIT) leaves the channel
// unusable: its sender takes the peer for stuck.
inline bool sendMessage(int fd, std::uint32_t kind, const void* payload, std::size_t size, int flags = 0)
{
    const Header header{kind, static_cast<std::uint32_t>(size)};
    return sendAll(fd, &header, sizeof header, flags) && sendAll(fd, payload, size, flags);
}

inline bool receiveHeader(int fd, Header* header)
{
    return receiveAll(fd, header, sizeof *header) && header->size <= MaxPayload;
}

} // namespace engine::decoder
