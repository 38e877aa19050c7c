// The application's engine object on the real library: what it reports and what it keeps.
#include "engine/AudioEngine.h"

#include "SoundServerSupport.h"

using namespace enginetest;
using namespace std::chrono_literals;

namespace {

struct Reported {
    std::vector<std::string> texts;
    AudioEngine::Reporter reporter()
    {
        return [this](const std::string& text) { texts.push_back(text); };
    }
};

const std::string NotFound = "File not found. ";
const std::string InvalidHandle = "An invalid object handle was used. ";

TEST(AudioEngineOnTheLibrary, ALocationThatCannotBeOpenedGivesTwoMessages)
{
    engine::setCaptureOutput(true);
    const struct {
        std::string location;
        std::string first;
    } table[] = {
        {fixture("missing.mp3"), NotFound},
        {fixture("notaudio.mp3"), "Unsupported file or audio format. "},
        {"http://no-such-host.invalid/x.mp3", "The specified URL couldn't be resolved. "},
        {"http://127.0.0.1:1/x.mp3", "Couldn't connect to the specified host. "},
    };
    for (const auto& row : table) {
        Reported reported;
        AudioEngine audio(reported.reporter());
        EXPECT_TRUE(reported.texts.empty()) << "the first system is made quietly";
        EXPECT_FALSE(audio.openAndPlay(row.location.c_str()));
        EXPECT_EQ(reported.texts, (std::vector<std::string>{row.first, InvalidHandle})) << row.location;
        EXPECT_FALSE(audio.isPlaying());
    }
}

TEST(AudioEngineOnTheLibrary, ATrackPlaysPausesAndStopsWithOnlyTheReportedFailuresShown)
{
    engine::setCaptureOutput(true);
    Reported reported;
    AudioEngine audio(reported.reporter());
    EXPECT_FALSE(audio.isPlaying()) << "nothing before the first track";
    ASSERT_TRUE(audio.openAndPlay(fixture("tone440.wav").c_str()));
    EXPECT_EQ(audio.getDefaultFrequency(), 44100);
    EXPECT_EQ(audio.getLength(), 88200u);
    EXPECT_TRUE(audio.isPlaying());

    audio.togglePause();
    EXPECT_TRUE(audio.paused);
    EXPECT_TRUE(audio.isPlaying());
    audio.togglePause();
    EXPECT_FALSE(audio.paused);

    // Ten real units: changing them reports nothing and succeeds.
    EXPECT_TRUE(audio.setEqualiserBand(3, 1000.0f, 1.0f, 1.5f));
    EXPECT_EQ(audio.lastResult, engine::ResultOk);
    EXPECT_TRUE(audio.setEqualiserBypass(true));
    EXPECT_EQ(audio.lastResult, engine::ResultOk);
    EXPECT_TRUE(reported.texts.empty());

    audio.release();
    EXPECT_FALSE(audio.isPlaying());
    audio.togglePause();   // recorded only
    EXPECT_TRUE(reported.texts.empty());
    audio.seek(10);        // reported
    EXPECT_EQ(reported.texts, std::vector<std::string>{InvalidHandle});
}

TEST(AudioEngineOnTheLibrary, TheSpeakerModeReachesTheNextSystem)
{
    engine::setCaptureOutput(true);
    Reported reported;
    AudioEngine audio(reported.reporter());
    audio.setSpeakerMode(engine::SpeakerMono);
    ASSERT_TRUE(audio.openAndPlay(fixture("tone440.wav").c_str()));
    engine::takeCapturedAudio();
    playFor(300ms);
    EXPECT_EQ(engine::takeCapturedAudio().channels, 1);
    audio.release();
}

TEST(AudioEngineOnTheLibrary, TheChosenOutputHoldsForTheNextTrack)
{
    if (!soundServerRunning())
        GTEST_SKIP() << "no sound server: start scripts/sound-server.sh and eval its env";
    ExtraSink second;
    ASSERT_TRUE(second.loaded());
    engine::setCaptureOutput(false);
    Reported reported;
    AudioEngine audio(reported.reporter());
    const int count = audio.getDriverCount();
    int chosen = -1;
    for (int index = 0; index < count; ++index)
        if (audio.getDriverName(index) == ExtraSink::Description)
            chosen = index;
    ASSERT_GT(chosen, 0);
    audio.setDriver(chosen);

    MonitorRecording onSecond(std::string(ExtraSink::Name) + ".monitor");
    ASSERT_TRUE(audio.openAndPlay(fixture("tone440-20s.mp3").c_str()));
    playFor(1500ms);
    audio.release();
    const std::vector<float> heard = onSecond.stop();
    EXPECT_TRUE(reported.texts.empty());
    EXPECT_NEAR(frequency(middleOf(heard), 44100), 440.0, 3.0) << "the new track played on the chosen output";
}

} // namespace
