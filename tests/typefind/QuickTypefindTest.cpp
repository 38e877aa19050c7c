// The typefinder that names the usual formats from their first bytes, so that a decoder starting
// cold need not load GStreamer's plugin of all typefinders: it must name them exactly as that plugin
// does, be asked before any of its typefinders, and leave every doubt to them.
#include "tests/engine/EngineTestSupport.h"

#include "engine/GstSetup.h"
#include "engine/QuickTypefind.h"

#include <gst/base/gsttypefindhelper.h>

#include <fstream>
#include <iterator>

using namespace enginetest;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A peek over `bytes`; the end is out of reach when `lengthKnown` is false, as in a live stream.
engine::detail::PeekBytes peekInto(const Bytes& bytes, bool lengthKnown = true)
{
    return [&bytes, lengthKnown](std::int64_t offset, std::uint32_t size) -> const std::uint8_t* {
        if (offset < 0) {
            if (!lengthKnown)
                return nullptr;
            offset += static_cast<std::int64_t>(bytes.size());
        }
        return offset >= 0 && static_cast<std::size_t>(offset) + size <= bytes.size() ? bytes.data() + offset : nullptr;
    };
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

Bytes zeros(std::size_t n)
{
    return Bytes(n, 0);
}

// `count` frames of MPEG-1 layer III at 128 kb/s and 44.1 kHz: 417 bytes each, header first.
Bytes mpegFrames(int count)
{
    Bytes frames;
    for (int i = 0; i < count; ++i)
        frames = frames + Bytes{0xFF, 0xFB, 0x90, 0x64} + zeros(413);
    return frames;
}

// An Ogg page starting a stream (or continuing one) whose one packet begins with `packet`.
Bytes oggPage(bool startsStream, const Bytes& packet)
{
    Bytes page = text("OggS") + Bytes{0, std::uint8_t(startsStream ? 0x02 : 0x00)} + zeros(20);
    page = page + Bytes{1, std::uint8_t(packet.size())} + packet;
    return page;
}

TEST(QuickTypefind, NamesTheUsualFormatsAndLeavesEveryDoubtToGStreamer)
{
    const Bytes vorbis = text("\x01vorbis") + zeros(22);
    const Bytes mpeg = mpegFrames(5) + zeros(200);
    const struct {
        const char* what;
        Bytes bytes;
        bool lengthKnown;
        std::string type;
    } table[] = {
        {"an ID3v2 tag", text("ID3") + Bytes{4, 0, 0, 0, 0, 0x7F} + zeros(50), true, "application/x-id3"},
        {"an ID3v2 size that is no size", text("ID3") + Bytes{4, 0, 0, 0x80, 0, 0} + zeros(50), true, ""},
        {"FLAC", text("fLaC") + zeros(50), true, "audio/x-flac"},
        {"WAV", text("RIFF") + zeros(4) + text("WAVE") + zeros(50), true, "audio/x-wav"},
        {"a RIFF film", text("RIFF") + zeros(4) + text("AVI ") + zeros(50), true, ""},
        {"Ogg Vorbis", oggPage(true, vorbis) + oggPage(false, zeros(20)), true, "audio/ogg"},
        {"Ogg Opus", oggPage(true, text("OpusHead") + zeros(11)) + oggPage(false, zeros(20)), true, "audio/ogg"},
        {"Ogg with a second stream", oggPage(true, vorbis) + oggPage(true, text("\x80theora") + zeros(30)), true, ""},
        {"Ogg of pictures", oggPage(true, text("\x80theora") + zeros(30)) + oggPage(false, zeros(20)), true, ""},
        {"MPEG audio", mpeg, true, "audio/mpeg, mpegversion=(int)1, layer=(int)3, parsed=(boolean)false"},
        {"MPEG audio of unknown length", mpeg, false, ""},
        {"MPEG audio with an ID3v1 tag", mpeg + text("TAG") + zeros(125), true, ""},
        {"MPEG audio with an APE tag", mpeg + text("APETAGEX") + zeros(24), true, ""},
        {"three frames, then none", mpegFrames(3) + zeros(2000), true, ""},
        {"a frame that changes its rate", mpegFrames(2) + Bytes{0xFF, 0xFB, 0x94, 0x64} + zeros(2000), true, ""},
        {"junk", text("this is not audio at all, only words") + zeros(600), true, ""},
        {"nothing", Bytes{}, true, ""},
    };
    for (const auto& row : table)
        EXPECT_EQ(engine::detail::quickSoundType(peekInto(row.bytes, row.lengthKnown)), row.type) << row.what;
}

// The whole file, read as a typefinder reads a local file (its length known).
struct FileRange {
    Bytes bytes;
};

GstFlowReturn readRange(GstObject* object, GstObject*, guint64 offset, guint length, GstBuffer** buffer)
{
    const Bytes& bytes = reinterpret_cast<FileRange*>(g_object_get_data(G_OBJECT(object), "range"))->bytes;
    if (offset >= bytes.size())
        return GST_FLOW_EOS;
    length = std::min<guint64>(length, bytes.size() - offset);
    *buffer = gst_buffer_new_memdup(bytes.data() + offset, length);
    return GST_FLOW_OK;
}

TEST(QuickTypefind, IsAskedFirstAndNamesTheFixturesAsGStreamersOwnTypefindersDo)
{
    engine::detail::ensureGstInit();
    // Every typefinder that claims one of these extensions comes after it.
    GList* factories = gst_type_find_factory_get_list();
    for (const char* extension : {"mp3", "ogg", "flac", "wav"}) {
        for (GList* item = factories; item; item = item->next) {
            const gchar* const* claimed = gst_type_find_factory_get_extensions(GST_TYPE_FIND_FACTORY(item->data));
            if (claimed && g_strv_contains(claimed, extension)) {
                EXPECT_STREQ(GST_OBJECT_NAME(item->data), "vellumtrope-quick") << extension;
                break;
            }
        }
    }
    gst_plugin_feature_list_free(factories);

    const struct {
        const char* file;
        const char* type;
    } table[] = {{"tone440.mp3", "application/x-id3"},
                 {"rate-change.mp3", "audio/mpeg, mpegversion=(int)1, layer=(int)3, parsed=(boolean)false"},
                 {"tone440.ogg", "audio/ogg"},
                 {"tone440.flac", "audio/x-flac"},
                 {"tone440.wav", "audio/x-wav"}};
    GstObject* reader = GST_OBJECT(gst_object_ref_sink(gst_bin_new(nullptr)));
    for (const auto& row : table) {
        std::ifstream in(fixture(row.file), std::ios::binary);
        FileRange range{Bytes(std::istreambuf_iterator<char>(in), {})};
        ASSERT_FALSE(range.bytes.empty()) << row.file;
        g_object_set_data(G_OBJECT(reader), "range", &range);
        GstCaps* caps = nullptr;
        GstTypeFindProbability certainty = GST_TYPE_FIND_NONE;
        gst_type_find_helper_get_range_full(reader, nullptr, &readRange, range.bytes.size(), nullptr, &caps,
                                            &certainty);
        ASSERT_NE(caps, nullptr) << row.file;
        GstCaps* expected = gst_caps_from_string(row.type);
        EXPECT_TRUE(gst_caps_is_equal(caps, expected)) << row.file << ": " << gst_caps_to_string(caps);
        EXPECT_EQ(certainty, GST_TYPE_FIND_MAXIMUM) << row.file;
        gst_caps_unref(expected);
        gst_caps_unref(caps);
    }
    gst_object_unref(reader);
}

} // namespace
