#include "engine/FfmpegGaplessTag.h"

#include <cstring>

namespace engine::detail {
namespace {

constexpr std::size_t LameTagSize = 36;   // name and version through the delay, padding and CRCs

std::uint32_t bigEndian32(const std::uint8_t* at)
{
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
}

// Where the Xing header starts in a Layer III frame without CRC: after the header and side info.
std::optional<std::size_t> xingOffset(const std::uint8_t* data, std::size_t size)
{
    if (size < 4 || data[0] != 0xFF || (data[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = (data[1] >> 3) & 3;   // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5, 1 reserved
    const int layer = (data[1] >> 1) & 3;     // 1 Layer III
    const bool crc = (data[1] & 1) == 0;
    if (version == 1 || layer != 1 || crc)
        return std::nullopt;
    const bool mono = (data[3] >> 6) == 3;
    const std::size_t sideInfo = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    return 4 + sideInfo;
}

GstPadProbeReturn renameFfmpegTag(GstPad*, GstPadProbeInfo* info, gpointer)
{
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    std::optional<std::size_t> name;
    GstMapInfo map;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        name = ffmpegEncoderNameAt(map.data, map.size);
        gst_buffer_unmap(buffer, &map);
    }
    if (name) {
        buffer = gst_buffer_make_writable(buffer);
        gst_buffer_fill(buffer, *name, "LAME", 4);
        GST_PAD_PROBE_INFO_DATA(info) = buffer;
    }
    // Only the stream's first frame carries the tag.
    return GST_PAD_PROBE_REMOVE;
}

} // namespace

std::optional<std::size_t> ffmpegEncoderNameAt(const std::uint8_t* data, std::size_t size)
{
    const std::optional<std::size_t> xing = xingOffset(data, size);
    if (!xing || *xing + 8 > size)
        return std::nullopt;
    const std::uint8_t* header = data + *xing;
    if (std::memcmp(header, "Xing", 4) != 0 && std::memcmp(header, "Info", 4) != 0)
        return std::nullopt;
    // The optional fields the flags announce: frames, bytes, table of contents, quality.
    const std::uint32_t flags = bigEndian32(header + 4);
    const std::size_t tag = *xing + 8 + (flags & 1 ? 4 : 0) + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0)
                            + (flags & 8 ? 4 : 0);
    if (tag + LameTagSize > size)
        return std::nullopt;
    if (std::memcmp(data + tag, "Lavc", 4) != 0 && std::memcmp(data + tag, "Lavf", 4) != 0)
        return std::nullopt;
    return tag;
}

void letParserReadFfmpegTag(GstElement* parser)
{
    GstPad* pad = gst_element_get_static_pad(parser, "sink");
    if (!pad)
        return;
    // The parser pulls from upstream when it can (local files), otherwise it is pushed to.
    gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_PUSH | GST_PAD_PROBE_TYPE_PULL),
                      renameFfmpegTag, nullptr, nullptr);
    gst_object_unref(pad);
}

} // namespace engine::detail
