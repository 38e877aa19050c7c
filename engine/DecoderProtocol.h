// The conversation between the player and its decoder process (engine/worker/), over one end of a
// socket pair that the decoder finds as descriptor ChannelFd. Every message is a Header followed by
// `size` bytes of payload. Both sides compile this header, so they cannot disagree on it.
//
// Decoders are forked by one factory process, which finds the player's end of its own sequenced
// packet socket as ChannelFd too. A request is one byte (a Start) carrying two descriptors, the new
// decoder's channel end and its stderr; the answer one byte carrying the decoder's pidfd, or none
// when it could not be started. Answers come in the order of the requests.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Player → factory.
enum class Start : char {
    Ready = 0,   // forked from the factory's own GStreamer, set up and loaded once for every decoder
    Fresh,       // an open waits for it now: forked once GStreamer itself is set up, it loads what it needs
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

// Sends `byte` carrying `count` descriptors (at most 2).
inline bool sendDescriptors(int socket, char byte, const int* fds, std::size_t count, int flags = 0)
{
    iovec data{&byte, 1};
    alignas(cmsghdr) char space[CMSG_SPACE(2 * sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    if (count > 0) {
        message.msg_control = space;
        message.msg_controllen = CMSG_SPACE(count * sizeof(int));
        cmsghdr* rights = CMSG_FIRSTHDR(&message);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(count * sizeof(int));
        std::memcpy(CMSG_DATA(rights), fds, count * sizeof(int));
    }
    ssize_t sent;
    do
        sent = sendmsg(socket, &message, flags | MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent == 1;
}

// Receives one byte and up to `count` descriptors (at most 2; the others are -1, all close on exec).
// False when the peer is gone.
inline bool receiveDescriptors(int socket, char* byte, int* fds, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        fds[i] = -1;
    iovec data{byte, 1};
    alignas(cmsghdr) char space[CMSG_SPACE(2 * sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = space;
    message.msg_controllen = sizeof space;
    ssize_t got;
    do
        got = recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    while (got < 0 && errno == EINTR);
    if (got <= 0)
        return false;
    for (cmsghdr* rights = CMSG_FIRSTHDR(&message); rights; rights = CMSG_NXTHDR(&message, rights)) {
        if (rights->cmsg_level != SOL_SOCKET || rights->cmsg_type != SCM_RIGHTS)
            continue;
        // More than the buffer holds never arrives: the system drops them.
        int received[2];
        const std::size_t carried = std::min<std::size_t>(2, (rights->cmsg_len - CMSG_LEN(0)) / sizeof(int));
        std::memcpy(received, CMSG_DATA(rights), carried * sizeof(int));
        for (std::size_t i = 0; i < carried; ++i) {
            if (i < count)
                fds[i] = received[i];
            else
                close(received[i]);
        }
    }
    return true;
}

} // namespace engine::decoder
