// The application's engine object on the real library: what it reports and what it keeps.
#include "engine/AudioEngine.h"
#include "engine/GstSetup.h"
#include "engine/Location.h"
#include "engine/spawn/DecoderSpawn.h"

#include "DecoderProcesses.h"
#include "SoundServerSupport.h"

using namespace enginetest;
using namespace std::chrono_literals;

namespace {

// Collects what an engine reports, in order. The callback holds a pointer to this object, so it
// must stay in place and outlive the engine; the tests declare it first for that reason.
struct Reported {
    std::vector<std::string> texts;
    AudioEngine::Reporter reporter()
    {
        return [this](const std::string& text) { texts.push_back(text); };
    }
};

// The index under which `audio` lists `name` once the device list has followed the server, -1 when
// it does not show up (or, with `present` false, 0 once it is gone).
int driverOnceListed(AudioEngine& audio, const std::string& name, bool present = true)
{
    // Looks at the list at least once and then about every 50 ms for up to three seconds. If a
    // name is listed twice, the later index is returned.
    const auto until = std::chrono::steady_clock::now() + 3s;
    do {
        int found = -1;
        for (int index = 0; index < audio.getDriverCount(); ++index)
            if (audio.getDriverName(index) == name)
                found = index;
        // Taken in after the list is read, as the mixer's tick does: reading the list may be what
        // brought the change in, and the engine acts on a change only when it is taken in.
        audio.getDriverListChanges();
        if ((found >= 0) == present)
            return present ? found : 0;
        playFor(50ms);
    } while (std::chrono::steady_clock::now() < until);
    return -1;
}

// Both texts are compared whole, so the space at the end counts.
const std::string NotFound = "File not found. ";
const std::string InvalidHandle = "An invalid object handle was used. ";

TEST(AudioEngineOnTheLibrary, ALocationThatCannotBeOpenedGivesTwoMessages)
{
    // A free function sets this, not a method of one engine object, so a test cannot rely on what
    // an earlier one left and states the output it wants.
    engine::setCaptureOutput(true);
    // The host ends in .invalid, a domain reserved never to resolve, and the last address is a
    // port on this machine where nothing is expected to listen. Both fail without any outside
    // server.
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
        // The reason for the failed open comes first, then the message for using a sound that does
        // not exist. Comparing the whole list also fixes the order and rules out a third message.
        EXPECT_EQ(reported.texts, (std::vector<std::string>{row.first, InvalidHandle})) << row.location;
        EXPECT_FALSE(audio.isPlaying());
    }
}

TEST(AudioEngineOnTheLibrary, ASoundStartedAheadIsTakenOverByTheOpenOfItsLocation)
{
    engine::setCaptureOutput(true);
    Reported reported;
    AudioEngine audio(reported.reporter());
    const std::string tone = fixture("tone440.wav");
    ASSERT_TRUE(engine::openAhead(tone));
    ASSERT_TRUE(audio.playAhead(tone, 5s));
    EXPECT_TRUE(audio.isPlaying());
    playFor(300ms);
    const std::uint32_t heardAhead = audio.getPosition();
    // With a position of 0 the next comparison would hold even for a sound that had been started
    // again.
    ASSERT_GT(heardAhead, 0u);
    ASSERT_TRUE(audio.openAndPlay(tone.c_str()));
    EXPECT_GE(audio.getPosition(), heardAhead) << "the sound was started again";
    EXPECT_TRUE(reported.texts.empty());

    // Once taken over, the same location opens anew.
    ASSERT_TRUE(audio.openAndPlay(tone.c_str()));
    // Some 300 ms had been heard by then, so a stream that has just begun must stand at an earlier
    // position.
    EXPECT_LT(audio.getPosition(), heardAhead);
}

// The launcher starts a factory and a decoder on the file before it becomes the player, which must
// take both over rather than start its own; a stray hand-over names nothing it takes.
TEST(AudioEngineOnTheLibrary, TheLaunchersDecoderIsTakenOverAndAStrayHandOverIsIgnored)
{
    engine::setCaptureOutput(true);
    const std::string tone = fixture("tone440.wav");
    {
        // Given the player's own environment (a registry of output plugins only), a decoder lacks
        // what every open needs: it says so at once rather than leave the open to time out.
        ASSERT_NE(std::getenv("GST_REGISTRY_1_0"), nullptr) << "the tests run with the output-only registry";
        ASSERT_TRUE(engine::detail::openAheadForHandOver(engine::detail::locate(tone).uri, environ));
        ASSERT_TRUE(engine::openAhead(tone));
        // This part goes to the library directly, without AudioEngine, so that the result code
        // itself can be compared: a format error rather than a timeout.
        engine::System system = captureSystem();
        engine::Sound sound;
        EXPECT_EQ(system.createStream(tone.c_str(), &sound), engine::ResultFormat);
        system.release();
    }
    // The next hand-over replaces that factory.
    ASSERT_TRUE(engine::detail::openAheadForHandOver(engine::detail::locate(tone).uri,
                                                    engine::detail::decoderEnvironment().data()));
    // The variable starts with the factory's process id, and atoi stops at the space after it. It
    // has to be read here, because the next openAhead removes the variable.
    const pid_t handedOver = std::atoi(std::getenv("VT_OPENED_AHEAD"));
    {
        // In the player's order: taken over before anything else starts a decoder.
        ASSERT_TRUE(engine::openAhead(tone));
        EXPECT_EQ(std::getenv("VT_OPENED_AHEAD"), nullptr);
        Reported reported;
        AudioEngine audio(reported.reporter());
        ASSERT_TRUE(audio.playAhead(tone, 5s));
        playFor(300ms);
        EXPECT_GT(audio.getPosition(), 0u);
        // Exactly one factory with the noted id means that the hand-over was used and that no
        // other was started beside it.
        EXPECT_EQ(factories(), std::vector<pid_t>{handedOver}) << "the handed-over factory is the only one";
    }
    // The strays run from text without any number to a full row of numbers with a URI. Each must
    // be refused, and the variable must be gone afterwards all the same, so that a hand-over is
    // looked at once only.
    for (const char* stray : {"garbage", "1 0 1 2 file:///x", "99999 900 901 902 file:///x"}) {
        setenv("VT_OPENED_AHEAD", stray, 1);
        EXPECT_FALSE(engine::openAhead("")) << stray;
        EXPECT_EQ(std::getenv("VT_OPENED_AHEAD"), nullptr) << stray;
    }
    EXPECT_EQ(factories(), std::vector<pid_t>{handedOver}) << "a stray hand-over ends nothing";
    // The factory taken over earlier must still serve an ordinary open after the strays.
    Reported reported;
    AudioEngine audio(reported.reporter());
    EXPECT_TRUE(audio.openAndPlay(tone.c_str()));
}

TEST(AudioEngineOnTheLibrary, WhatCannotBeStartedAheadOpensAsUsualAndSaysWhy)
{
    engine::setCaptureOutput(true);
    const struct {
        std::string ahead;   // given to the start ahead
        std::string opened;  // then opened by the window
        std::vector<std::string> reported;
    } table[] = {
        {fixture("notaudio.mp3"), fixture("notaudio.mp3"), {"Unsupported file or audio format. ", InvalidHandle}},
        {fixture("missing.mp3"), fixture("missing.mp3"), {NotFound, InvalidHandle}},
        {fixture("tone440.wav"), fixture("tone1k.wav"), {}},   // another location replaces it
    };
    for (const auto& row : table) {
        Reported reported;
        AudioEngine audio(reported.reporter());
        // Neither result is checked, as two of the rows cannot start. What went wrong may only
        // come out in openAndPlay below.
        engine::openAhead(row.ahead);
        audio.playAhead(row.ahead, 5s);
        EXPECT_TRUE(reported.texts.empty()) << "nothing is said ahead: " << row.ahead;
        // A row that expects no messages expects the open to succeed, and a row with messages
        // expects it to fail.
        EXPECT_EQ(audio.openAndPlay(row.opened.c_str()), row.reported.empty()) << row.opened;
        EXPECT_EQ(reported.texts, row.reported) << row.opened;
        if (row.reported.empty()) {
            // The length tells the two tones apart: 3 * 44100 is 132300 samples for the one
            // opened, against 88200 for tone440.wav, which was started ahead.
            EXPECT_EQ(audio.getLength(), 3u * 44100) << "not the location opened";
        }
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
    // Lengths are counted in samples: two seconds at 44100 a second.
    EXPECT_EQ(audio.getLength(), 88200u);
    EXPECT_TRUE(audio.isPlaying());

    audio.togglePause();
    EXPECT_TRUE(audio.paused);
    // A paused track still counts as playing; only the paused flag tells the two states apart.
    EXPECT_TRUE(audio.isPlaying());
    audio.togglePause();
    EXPECT_FALSE(audio.paused);

    // Ten real units: changing them reports nothing and succeeds.
    EXPECT_TRUE(audio.setEqualiserBand(3, 1000.0f, 1.0f, 1.5f));
    EXPECT_EQ(audio.lastResult, engine::ResultOk);
    EXPECT_TRUE(audio.setEqualiserBypass(true));
    EXPECT_EQ(audio.lastResult, engine::ResultOk);
    EXPECT_TRUE(reported.texts.empty());

    // With no track left the calls differ: togglePause stays silent, while seek reports exactly
    // one invalid handle.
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
    // Set before the open, because the mode applies to the system made next and not to one already
    // running.
    audio.setSpeakerMode(engine::SpeakerMono);
    ASSERT_TRUE(audio.openAndPlay(fixture("tone440.wav").c_str()));
    // The result is dropped on purpose, so that the audio taken after the wait comes from the mono
    // track alone.
    engine::takeCapturedAudio();
    playFor(300ms);
    EXPECT_EQ(engine::takeCapturedAudio().channels, 1);
    audio.release();
}

TEST(AudioEngineOnTheLibrary, TheChosenOutputHoldsForTheNextTrack)
{
    if (!soundServerRunning())
        GTEST_SKIP() << "no sound server: start scripts/sound-server.sh and eval its env";
    // Declared before the sink and the engine, so the lock is given up only after both are gone.
    const ExclusiveUse exclusive(soundServerLock());
    ExtraSink second;
    ASSERT_TRUE(second.loaded());
    engine::setCaptureOutput(false);
    Reported reported;
    AudioEngine audio(reported.reporter());
    const int chosen = driverOnceListed(audio, ExtraSink::Description);
    // Index 0 stands for the default output, so a device that was really found has a higher one.
    ASSERT_GT(chosen, 0);
    audio.setDriver(chosen);

    // The sound server offers what a sink plays as a source named after it with ".monitor" added.
    // Recording starts before the track, so the beginning is not missed.
    MonitorRecording onSecond(std::string(ExtraSink::Name) + ".monitor");
    ASSERT_TRUE(audio.openAndPlay(fixture("tone440-20s.mp3").c_str()));
    playFor(2s);
    audio.release();
    const std::vector<float> heard = onSecond.stop();
    EXPECT_TRUE(reported.texts.empty());
    // Had the track gone to the default output, this recording would hold no 440 Hz tone.
    EXPECT_NEAR(frequency(audibleMiddle(heard), 44100), 440.0, 3.0) << "the new track played on the chosen output";
}

// Counts every entry with the name, since driverOnceListed returns a single index and would not
// show a duplicate.
int timesListed(AudioEngine& audio, const std::string& name)
{
    int times = 0;
    for (int index = 0; index < audio.getDriverCount(); ++index)
        times += audio.getDriverName(index) == name;
    return times;
}

// The two seconds of tone440.wav could run out while driverOnceListed waits, which may take three;
// these tests need a track that is still playing then.
const char* const Long = "tone440-20s.mp3";

// Members go in reverse order after the test body: first the engine, then the list it reports to,
// then the lock. Sinks made inside a test are locals, so they disappear while the engine still
// exists.
class AudioEngineOnTheServer : public testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so the tests need no check of
        // their own.
        if (!soundServerRunning())
            GTEST_SKIP() << "no sound server: start scripts/sound-server.sh and eval its env";
        engine::setCaptureOutput(false);
    }
    bool play() { return audio.openAndPlay(fixture(Long).c_str()); }

    const ExclusiveUse exclusive{soundServerLock()};
    Reported reported;
    AudioEngine audio{reported.reporter()};
};

TEST_F(AudioEngineOnTheServer, ADeviceChosenAfterStopOrALayoutChangeHoldsWithoutAMessage)
{
    ExtraSink second;
    ASSERT_TRUE(second.loaded());
    const int chosen = driverOnceListed(audio, ExtraSink::Description);
    ASSERT_GT(chosen, 0);
    ASSERT_TRUE(play());
    audio.release();                                   // Stop
    audio.setDriver(chosen);
    ASSERT_TRUE(play());
    // An entry pairs a sink with the channels played to it. Comparing the whole list also shows
    // that the stopped track left no stream behind.
    EXPECT_EQ(sinkInputsOnceThey({{ExtraSink::Name, 2}}), (std::vector<SinkInput>{{ExtraSink::Name, 2}}));

    audio.setSpeakerMode(engine::SpeakerStereo);       // releases too
    audio.setDriver(0);
    ASSERT_TRUE(play());
    EXPECT_EQ(sinkInputsOnceThey({{"ci_null", 2}}), (std::vector<SinkInput>{{"ci_null", 2}}));
    audio.release();
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(reported.texts.empty()) << reported.texts.front();
}

TEST_F(AudioEngineOnTheServer, TheChosenDeviceIsKeptByIdentityAndFollowedAsDevicesComeAndGo)
{
    // Held by pointer so that the sink can be taken away in the middle of the test.
    auto first = std::make_unique<ExtraSink>("vt_first", "VT_First");
    ASSERT_TRUE(first->loaded());
    audio.setDriver(driverOnceListed(audio, "VT_First"));
    ASSERT_GT(audio.getCurrentDriver(), 0);

    // Another device takes the place in the list that the chosen one leaves.
    first.reset();
    const ExtraSink other("vt_other", "VT_Other");
    ASSERT_GT(driverOnceListed(audio, "VT_Other"), 0);
    // Waiting for the new device and then for the old one to go makes sure that the engine has
    // taken in both changes before its choice is looked at.
    ASSERT_EQ(driverOnceListed(audio, "VT_First", false), 0);
    // A choice kept as a mere index could now point at VT_Other.
    EXPECT_EQ(audio.getCurrentDriver(), 0) << "shown on the default output while it is away";
    ASSERT_TRUE(play());
    EXPECT_EQ(sinkInputsOnceThey({{"ci_null", 2}}), (std::vector<SinkInput>{{"ci_null", 2}}));

    // Back again: the playing track moves to it, and the next one starts there.
    const ExtraSink back("vt_first", "VT_First");
    const int returned = driverOnceListed(audio, "VT_First");
    ASSERT_GT(returned, 0);
    // The index may differ from the one chosen at first, so the comparison is with where the
    // device is listed now.
    EXPECT_EQ(audio.getCurrentDriver(), returned);
    EXPECT_EQ(timesListed(audio, "VT_First"), 1);
    EXPECT_EQ(timesListed(audio, "CI_Null_Output"), 1);
    // There is no play() since the device came back, so this stream belongs to the track that was
    // already running.
    EXPECT_EQ(sinkInputsOnceThey({{"vt_first", 2}}), (std::vector<SinkInput>{{"vt_first", 2}}));
    ASSERT_TRUE(play());
    EXPECT_EQ(sinkInputsOnceThey({{"vt_first", 2}}), (std::vector<SinkInput>{{"vt_first", 2}}));
    audio.release();
    EXPECT_TRUE(reported.texts.empty()) << reported.texts.front();
}

TEST_F(AudioEngineOnTheServer, TheDefaultLayoutAtStartIsTheDevicesOwn)
{
    EXPECT_EQ(audio.speakerMode, engine::SpeakerDefault) << "what the mixer's list shows at start";
    // Six channels instead of the two that the other sinks here play, so the count below shows
    // whose layout was used.
    const ExtraSink six("vt_six", "VT_Six", 6);
    ASSERT_TRUE(six.loaded());
    audio.setDriver(driverOnceListed(audio, "VT_Six"));
    ASSERT_TRUE(play());
    EXPECT_EQ(sinkInputsOnceThey({{"vt_six", 6}}), (std::vector<SinkInput>{{"vt_six", 6}}));
    audio.setDriver(0);
    ASSERT_TRUE(play());
    EXPECT_EQ(sinkInputsOnceThey({{"ci_null", 2}}), (std::vector<SinkInput>{{"ci_null", 2}}));
    // Four channels on a sink that has just been played with two: the count now comes from the
    // chosen mode and not from the device.
    audio.setSpeakerMode(engine::SpeakerQuad);
    ASSERT_TRUE(play());
    EXPECT_EQ(sinkInputsOnceThey({{"ci_null", 4}}), (std::vector<SinkInput>{{"ci_null", 4}})) << "a chosen layout is forced";
    audio.release();
    EXPECT_TRUE(reported.texts.empty()) << reported.texts.front();
}

} // namespace
