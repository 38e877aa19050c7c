/*
 * Reads title, artist and album from streamed fixtures and checks them as UTF-8, from three tagged
 * formats through a huge title to a file with no tags. The tests with tagged files poll through
 * one helper, because tags can come after createStream has returned. Each test makes its own
 * capture system and releases it at the end, and the last one then uses the sound's handle once
 * more.
 */
#include "EngineTestSupport.h"

#include <glib.h>

using namespace enginetest;

namespace {

// Tags may arrive after the stream is ready; the call reads what has come by then.
engine::SoundTags tagsOf(engine::Sound sound)
{
    engine::SoundTags tags;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Only the title ends the wait early, so artist and album are expected to be there by the time
    // it is. A file without a title would take the full 2 s.
    while (tags.title.empty() && std::chrono::steady_clock::now() < until) {
        EXPECT_EQ(sound.getTags(&tags), engine::ResultOk);
        playFor(std::chrono::milliseconds(20));
    }
    return tags;
}

class TaggedFormat : public testing::TestWithParam<const char*> {};

TEST_P(TaggedFormat, HandsOverTitleArtistAndAlbumAsUtf8)
{
    engine::System system = captureSystem();
    engine::Sound sound;
    ASSERT_EQ(system.createStream(fixture(GetParam()).c_str(), &sound), engine::ResultOk);
    const engine::SoundTags tags = tagsOf(sound);
    EXPECT_EQ(tags.title, "Sång för Ærø");
    EXPECT_EQ(tags.artist, "Vellum Trio");
    EXPECT_EQ(tags.album, "Tones");
    EXPECT_EQ(system.release(), engine::ResultOk);
}

// Dropping the first 7 characters, "tagged.", leaves mp3, ogg or flac. GoogleTest allows only
// letters, digits and underscores in these names, so the dot must go.
INSTANTIATE_TEST_SUITE_P(Formats, TaggedFormat, testing::Values("tagged.mp3", "tagged.ogg", "tagged.flac"),
                         [](const auto& info) { return std::string(info.param).substr(7); });

// A tag far larger than any real one (a 1.5 MB title) neither stops the sound nor the fields after it.
TEST(SoundTags, AnOverlongTitleArrivesCutToWholeCharactersAndTheSoundPlays)
{
    engine::System system = captureSystem();
    engine::Sound sound;
    ASSERT_EQ(system.createStream(fixture("long-title.mp3").c_str(), &sound), engine::ResultOk);
    engine::Channel channel;
    ASSERT_EQ(system.playSound(sound, false, &channel), engine::ResultOk);
    const engine::SoundTags tags = tagsOf(sound);
    EXPECT_EQ(tags.artist, "Vellum Trio");
    // The length is in bytes: Æ and ø take two each in UTF-8, so "Ærø" is 5 bytes and twice that
    // is 10.
    EXPECT_EQ(tags.title.substr(0, 10), "ÆrøÆrø");
    EXPECT_GT(tags.title.size(), 60000u);
    EXPECT_LE(tags.title.size(), 65536u);
    // A cut in the middle of a two-byte character would fail here.
    EXPECT_TRUE(g_utf8_validate(tags.title.data(), static_cast<gssize>(tags.title.size()), nullptr));
    playFor(std::chrono::milliseconds(500));
    EXPECT_GT(rms(channelOf(engine::takeCapturedAudio(), 0)), 0.05);
    EXPECT_EQ(system.release(), engine::ResultOk);
}

TEST(SoundTags, EmptyWithoutTagsAndRefusedForAReleasedSound)
{
    engine::System system = captureSystem();
    engine::Sound sound;
    ASSERT_EQ(system.createStream(fixture("tone440.wav").c_str(), &sound), engine::ResultOk);
    engine::SoundTags tags;
    ASSERT_EQ(sound.getTags(&tags), engine::ResultOk);
    EXPECT_EQ(tags.title, "");
    EXPECT_EQ(tags.artist, "");
    EXPECT_EQ(tags.album, "");
    EXPECT_EQ(sound.getTags(nullptr), engine::ResultInvalidParam);

    EXPECT_EQ(system.release(), engine::ResultOk);
    // A marker value: the refused call must leave the caller's struct as it was.
    tags.title = "kept";
    EXPECT_EQ(sound.getTags(&tags), engine::ResultInvalidHandle);
    EXPECT_EQ(tags.title, "kept");
}

} // namespace
