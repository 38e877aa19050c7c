#include "engine/QuickTypefind.h"

#include <gst/gst.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace engine::detail {
namespace {

// Above every typefinder GStreamer has (its ID3 ones are the highest, at primary + 103), since
// those claim these extensions too and would load their plugin before this one is asked.
constexpr guint Rank = GST_RANK_PRIMARY + 200;
// Consecutive frames that make a stream of MPEG audio certain.
constexpr int MpegFramesNeeded = 4;

bool startsWith(const std::uint8_t* bytes, const char* text)
{
    return bytes && std::memcmp(bytes, text, std::strlen(text)) == 0;
}

bool isId3v2(const PeekBytes& peek)
{
    const std::uint8_t* header = peek(0, 10);
    // A version and flags, then a size of four 7-bit bytes.
    return startsWith(header, "ID3") && header[3] != 0xFF && header[4] != 0xFF
           && ((header[6] | header[7] | header[8] | header[9]) & 0x80) == 0;
}

bool isWav(const PeekBytes& peek)
{
    const std::uint8_t* header = peek(0, 12);
    return startsWith(header, "RIFF") && startsWith(header + 8, "WAVE");
}

// One Ogg stream of Vorbis, Opus or FLAC: its first page starts it, and the second page starts
// no other stream (a film's pictures, say, which GStreamer names otherwise).
bool isOggAudio(const PeekBytes& peek)
{
    constexpr std::uint32_t PageHeader = 27;
    constexpr std::uint8_t StreamStart = 0x02;
    const std::uint8_t* page = peek(0, PageHeader);
    if (!startsWith(page, "OggS") || page[4] != 0 || !(page[5] & StreamStart))
        return false;
    const std::uint32_t segments = page[26];
    const std::uint8_t* lacing = peek(PageHeader, segments);
    const std::uint8_t* packet = peek(PageHeader + segments, 8);
    if (!lacing || !packet)
        return false;
    const auto codecs = {"\x01vorbis", "OpusHead", "\x7F" "FLAC"};
    if (std::none_of(codecs.begin(), codecs.end(), [packet](const char* codec) { return startsWith(packet, codec); }))
        return false;
    std::uint32_t next = PageHeader + segments;
    for (std::uint32_t i = 0; i < segments; ++i)
        next += lacing[i];
    const std::uint8_t* second = peek(next, PageHeader);
    return startsWith(second, "OggS") && !(second[5] & StreamStart);
}

struct MpegFrame {
    int version = 0;   // 0 MPEG-2.5, 2 MPEG-2, 3 MPEG-1
    int layer = 0;
    int rate = 0;
    std::uint32_t bytes = 0;
};

// The frame whose header these four bytes are; bytes 0 when they are none.
MpegFrame mpegFrame(const std::uint8_t* header)
{
    static constexpr int Kbps[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static constexpr int Rates[3] = {44100, 48000, 32000};
    MpegFrame frame;
    if (!header)
        return frame;
    const std::uint32_t bits = (std::uint32_t(header[0]) << 24) | (header[1] << 16) | (header[2] << 8) | header[3];
    const int version = (bits >> 19) & 3, layerBits = (bits >> 17) & 3, bitrate = (bits >> 12) & 0xF,
              rateIndex = (bits >> 10) & 3, padding = (bits >> 9) & 1;
    // Sync, then no reserved version, layer, rate or emphasis, and no free or bad bitrate.
    if ((bits >> 21) != 0x7FF || version == 1 || layerBits == 0 || bitrate == 0 || bitrate == 15 || rateIndex == 3
        || (bits & 3) == 2)
        return frame;
    frame.version = version;
    frame.layer = 4 - layerBits;
    frame.rate = Rates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const int bitsPerSecond = Kbps[version == 3 ? 0 : 1][frame.layer - 1][bitrate] * 1000;
    if (frame.layer == 1)
        frame.bytes = (12 * bitsPerSecond / frame.rate + padding) * 4;
    else
        frame.bytes = (frame.layer == 3 && version != 3 ? 72 : 144) * bitsPerSecond / frame.rate + padding;
    return frame;
}

// The layer of MPEG audio that starts at the first byte, frame after frame alike; 0 when in doubt.
// A tag at the end (ID3v1, APE) is for the tag readers: so is a sound whose end cannot be read.
int mpegLayer(const PeekBytes& peek)
{
    const std::uint8_t* id3v1 = peek(-128, 3);
    const std::uint8_t* ape = peek(-32, 8);
    if (!id3v1 || !ape || startsWith(id3v1, "TAG") || startsWith(ape, "APETAGEX"))
        return 0;
    const MpegFrame first = mpegFrame(peek(0, 4));
    if (first.bytes == 0)
        return 0;
    std::int64_t at = first.bytes;
    for (int i = 1; i < MpegFramesNeeded; ++i) {
        const MpegFrame frame = mpegFrame(peek(at, 4));
        if (frame.bytes == 0 || frame.version != first.version || frame.layer != first.layer
            || frame.rate != first.rate)
            return 0;
        at += frame.bytes;
    }
    return first.layer;
}

void typefind(GstTypeFind* find, gpointer)
{
    const std::string type = quickSoundType([find](std::int64_t offset, std::uint32_t size) {
        return size == 0 ? nullptr : gst_type_find_peek(find, offset, size);
    });
    if (type.empty())
        return;
    GstCaps* caps = gst_caps_from_string(type.c_str());
    gst_type_find_suggest(find, GST_TYPE_FIND_MAXIMUM, caps);
    gst_caps_unref(caps);
}

} // namespace

std::string quickSoundType(const PeekBytes& peek)
{
    if (isId3v2(peek))
        return "application/x-id3";
    if (startsWith(peek(0, 4), "fLaC"))
        return "audio/x-flac";
    if (isWav(peek))
        return "audio/x-wav";
    if (isOggAudio(peek))
        return "audio/ogg";
    if (const int layer = mpegLayer(peek))
        return "audio/mpeg, mpegversion=(int)1, layer=(int)" + std::to_string(layer) + ", parsed=(boolean)false";
    return {};
}

void registerQuickTypefind()
{
    gst_type_find_register(nullptr, "vellumtrope-quick", Rank, &typefind, "mp3,mp2,ogg,oga,opus,flac,wav", nullptr,
                           nullptr, nullptr);
}

} // namespace engine::detail
