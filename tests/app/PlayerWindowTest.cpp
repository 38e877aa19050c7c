/*
 * Drives the player window against a fake engine that records calls and opened locations. No real
 * playback runs: a test sets the engine's playing flag, position, length or samples by hand,
 * clicks a control or calls OnTimer() for one tick, and then compares controls, window fields and
 * recorded calls. A tick that finds a started track no longer playing takes it as ended, so the
 * order of setting the flag and ticking matters.
 */
#include "app/CQ58_2Dlg.h"
#include "shell/DialogUnits.h"
#include "mixer/Mixer.h"
#include "mixer/ReleaseSlider.h"
#include "playlist/Playlist.h"
#include "tests/support/FakeEngine.h"

#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class PlayerWindow : public ::testing::Test {
protected:
    PlayerWindow() : window(engine, (dir.path() + "/settings.xml").toStdString()) { window.OnInitDialog(); }

    QString text(int id) const { return dlgItem<QLineEdit>(&window, id)->text(); }
    bool enabled(int id) const { return dlgItem(&window, id)->isEnabled(); }
    void addEntries(std::initializer_list<const char*> locations)
    {
        for (const char* location : locations)
            window.playlist->appendLocation(location);
    }
    long countCalls(const std::string& prefix) const
    {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // "begins with" test.
        return std::count_if(engine.calls.begin(), engine.calls.end(),
                             [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    }

    // The order of these members matters: the window is built from the directory's path and the
    // engine, so both must come first, and it is destroyed before them.
    QTemporaryDir dir;
    FakeEngine engine;
    CQ58_2Dlg window;
};

TEST_F(PlayerWindow, StartsOnTheDefaultStationWithThePlaylistShown)
{
    EXPECT_EQ(window.windowTitle(), "Vellumtrope");
    EXPECT_EQ(window.location, VT_DEFAULT_LOCATION);
    EXPECT_EQ(text(1017), VT_DEFAULT_LOCATION);
    EXPECT_EQ(text(1018), "0");
    EXPECT_FALSE(window.trackStarted);
    EXPECT_FALSE(window.playlist->isHidden());
    EXPECT_FALSE(enabled(1015));                      // the playlist is already shown
    EXPECT_TRUE(enabled(1020));                       // the mixer starts hidden, its button usable
    EXPECT_TRUE(window.mixer->isHidden());
    EXPECT_FALSE(enabled(1021));
    EXPECT_FALSE(enabled(1036));
    for (int hidden : {1016, 1019, 1035})
        EXPECT_TRUE(dlgItem(&window, hidden)->isHidden()) << hidden;
    EXPECT_EQ(window.minimumSize(), window.maximumSize());   // fixed size
    // Nothing plays by itself; only the mixer's creation pushes its mute.
    EXPECT_EQ(engine.calls, std::vector<std::string>{"setMute 0"});
}

TEST_F(PlayerWindow, MixerVolumeSetFromOutsideMovesItsSliderAndTheSound)
{
    // The slider runs downwards, 0 being loudest, and the sound takes the slider's whole step:
    // 0.234 gives 23 hundredths, slider 77, and so volume 0.23. Values beyond 0 to 1 are clamped.
    // The NaN row expects what the 0.8 row left behind, so it must stay directly after it.
    const struct { float asked; int slider; float volume; const char* call; } cases[] = {
        {0.5f, 50, 0.5f, "setVolume 0.5"}, {0.234f, 77, 0.23f, "setVolume 0.23"},
        {1.7f, 0, 1.0f, "setVolume 1"},    {-0.2f, 100, 0.0f, "setVolume 0"},
        {0.8f, 20, 0.8f, "setVolume 0.8"}, {std::nanf(""), 20, 0.8f, "setVolume 0.8"},   // ignored
    };
    for (const auto& c : cases) {
        window.changeMixerVolume(c.asked);
        EXPECT_EQ(window.mixer->volumeSlider->value(), c.slider) << c.asked;
        EXPECT_FLOAT_EQ(window.mixerVolume(), c.volume) << c.asked;
        EXPECT_EQ(engine.calls.back(), c.call);
    }
}

TEST_F(PlayerWindow, PlaybackStateFollowsWhatIsHeard)
{
    using State = PlayerControl::PlaybackState;
    EXPECT_EQ(window.playbackState(), State::Stopped);   // nothing started
    addEntries({"a"});
    window.playlist->handOver(0);
    engine.playing = true;
    EXPECT_EQ(window.playbackState(), State::Playing);
    // This clears trackStarted while the engine still plays, so the state checked next cannot come
    // from that flag alone.
    window.next();                                       // nothing follows "a": it plays on
    EXPECT_FALSE(window.trackStarted);
    EXPECT_EQ(window.playbackState(), State::Playing);
    engine.paused = true;
    EXPECT_EQ(window.playbackState(), State::Paused);
    window.stop();
    EXPECT_EQ(window.playbackState(), State::Stopped);
}

TEST_F(PlayerWindow, PlayOpensTheLocationAndAppliesTheMixer)
{
    engine.frequency = 22050;
    engine.length = 4410000;
    dlgItem<QPushButton>(&window, 1010)->click();
    ASSERT_EQ(engine.opened, std::vector<std::string>{VT_DEFAULT_LOCATION});
    EXPECT_TRUE(window.trackStarted);
    EXPECT_EQ(window.frequency, 22050);
    EXPECT_EQ(window.lengthSamples, 4410000);
    const auto opened = std::find(engine.calls.begin(), engine.calls.end(), "openAndPlay " VT_DEFAULT_LOCATION);
    // The slice below needs three calls after the open. When the open was not recorded, `opened`
    // is the end itself and the test stops here.
    ASSERT_LE(opened + 4, engine.calls.end());
    const std::vector<std::string> firstSteps(opened + 1, opened + 4);
    EXPECT_EQ(firstSteps, (std::vector<std::string>{"setVolume 1", "setMute 0", "setPan 0"}));
}

TEST_F(PlayerWindow, FailedOpenKeepsThePreviousTrackFiguresAndNeverAdvances)
{
    engine.frequency = 48000;
    engine.length = 1000;
    window.startTrack();
    engine.openSucceeds = false;
    // These figures differ from the first track's, so taking them over from the failed open would
    // show. The two entries give a mistaken advance something to open; the 2 opens counted at the
    // end are the first track and the failed attempt.
    engine.frequency = 8000;
    engine.length = 5;
    addEntries({"a", "b"});
    window.location = "missing.mp3";
    window.startTrack();
    EXPECT_FALSE(window.trackStarted);
    EXPECT_EQ(window.frequency, 48000);
    EXPECT_EQ(window.lengthSamples, 1000);
    window.OnTimer();
    EXPECT_EQ(engine.opened.size(), 2u);              // the tick started nothing
}

// What reaches the window's backing store, not only what the bar would paint afresh: small steps
// and quiet levels included.
TEST_F(PlayerWindow, LevelBarsOnTheScreenFollowEveryLevel)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* bar = dlgItem<QProgressBar>(&window, 1030);
    const QRect onWindow(bar->mapTo(&window, QPoint(0, 0)), bar->size());
    for (int level : {7, 10, 35, 33, 70, 64, 12, 5, 0, 3}) {
        // The half step keeps float rounding from slipping to the level below: level 7 becomes
        // 0.075, which is 7.5 hundredths and is cut to 7.
        engine.wave[0] = (static_cast<float>(level) + 0.5f) / 100.0f;
        window.OnTimer();
        // Lets the event loop carry out the pending repaint; without it the grab could still show
        // the previous level.
        QTest::qWait(20);
        const QImage shown = window.screen()->grabWindow(window.winId(), onWindow.x(), onWindow.y(),
                                                         onWindow.width(), onWindow.height()).toImage();
        // QImage finds images of different formats unequal even when they look the same, so both
        // are brought to one format first.
        EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), bar->grab().toImage().convertToFormat(QImage::Format_RGB32))
            << "level " << level;
    }
}

TEST_F(PlayerWindow, TickShowsLevelsSecondsAndSeekBar)
{
    engine.length = 4410000;
    window.startTrack();
    // The level is the sample's magnitude in whole hundredths, so -0.3712 shows as 37.
    engine.wave[0] = -0.3712f;
    engine.wave[1] = 1.5f;
    // At 44100 samples a second this is 83.3 s, shown as 83. Of the length it is 3675000 /
    // 4410000, or 833.3 thousandths, which puts the seek bar at 833.
    engine.position = 3675000;
    engine.playing = true;
    window.OnTimer();
    EXPECT_EQ(window.levelLeft, 37);
    EXPECT_EQ(dlgItem<QProgressBar>(&window, 1030)->value(), 37);
    EXPECT_EQ(dlgItem<QProgressBar>(&window, 1031)->value(), 100);   // beyond full scale: a full bar
    EXPECT_EQ(text(1018), "83");
    EXPECT_EQ(text(1019), "4.41e+06");
    EXPECT_EQ(dlgItem<QSlider>(&window, 1016)->value(), 833);
}

// The bar may keep a value that draws the same: whatever the levels before, it must look exactly as
// the level it was given would.
TEST_F(PlayerWindow, LevelBarsLookExactlyLikeTheLevelGiven)
{
    window.show();
    auto* bar = dlgItem<QProgressBar>(&window, 1030);
    // Draws the bar at `level` for reference, then puts the held value back before the second
    // grab, so that the comparison sees what the tick left there and later ticks start from it.
    auto looksLike = [bar](int level) {
        const int held = bar->value();
        bar->setValue(level);
        const QImage wanted = bar->grab().toImage();
        bar->setValue(held);
        return bar->grab().toImage() == wanted;
    };
    auto tickAt = [&](int level) {
        engine.wave[0] = (static_cast<float>(level) + 0.5f) / 100.0f;
        window.OnTimer();
    };
    // Steps of one or two levels are where a skipped redraw would be hardest to notice; 0 and 100
    // add the long jumps. Targets outside the range, such as -1 from level 0, are left out.
    for (int from = 0; from <= 100; ++from)
        for (int to : {from - 1, from + 1, from + 2, 0, 100}) {
            if (to < 0 || to > 100)
                continue;
            tickAt(from);
            tickAt(to);
            ASSERT_EQ(window.levelLeft, to);
            EXPECT_TRUE(looksLike(to)) << "from " << from << " to " << to;
        }
}

TEST_F(PlayerWindow, StreamOfUnknownLengthNeitherMovesNorSeeks)
{
    // All 32 bits set read as -1 in the signed length. Elapsed time does not depend on it: 441000
    // samples still show as 10 seconds.
    engine.length = 0xFFFFFFFFu;
    window.startTrack();
    EXPECT_EQ(window.lengthSamples, -1);
    engine.position = 441000;
    engine.playing = true;
    window.OnTimer();
    EXPECT_EQ(dlgItem<QSlider>(&window, 1016)->value(), 0);
    EXPECT_EQ(text(1019), "-1");
    EXPECT_EQ(text(1018), "10");
    window.OnSeekReleased();
    EXPECT_EQ(countCalls("seek"), 0);
}

TEST_F(PlayerWindow, SeekReleaseTurnsThousandthsIntoSamples)
{
    // The length is divided by 1000 first, in whole numbers, and then multiplied by the slider:
    // 999 / 1000 is 0, so 700 seeks to 0, and 4410999 gives 4410 * 1000 = 4410000. Multiplying
    // first would give 699 and 4410999.
    const struct { std::uint32_t length; int slider; const char* call; } cases[] = {
        {4410000, 500, "seek 2205000"}, {999, 700, "seek 0"}, {4410999, 1000, "seek 4410000"},
    };
    for (const auto& c : cases) {
        engine.length = c.length;
        window.startTrack();
        dlgItem<QSlider>(&window, 1016)->setValue(c.slider);
        window.OnSeekReleased();
        EXPECT_EQ(engine.calls.back(), c.call);
    }
}

TEST_F(PlayerWindow, EndOfTrackAdvancesExactlyOnce)
{
    // The third entry would show up in `opened` if the window advanced once too often.
    addEntries({"a", "b", "c"});
    window.playlist->handOver(0);
    engine.playing = false;                           // "a" has ended
    window.OnTimer();
    EXPECT_EQ(engine.opened, (std::vector<std::string>{"a", "b"}));
    engine.playing = true;
    window.OnTimer();
    window.OnTimer();
    EXPECT_EQ(engine.opened.size(), 2u);
}

TEST_F(PlayerWindow, StopAndTheEndOfThePlaylistStopAdvancing)
{
    addEntries({"a"});
    window.playlist->handOver(0);
    dlgItem<QPushButton>(&window, 1012)->click();
    EXPECT_FALSE(window.trackStarted);
    EXPECT_EQ(engine.calls.back(), "release");
    // The engine is not playing here either, just as at a track's end; the cleared trackStarted is
    // what keeps this tick from advancing.
    window.OnTimer();
    EXPECT_EQ(engine.opened.size(), 1u);

    window.playlist->handOver(0);
    window.OnTimer();                                 // ended; nothing follows "a"
    EXPECT_FALSE(window.trackStarted);
    window.OnTimer();
    EXPECT_EQ(engine.opened.size(), 2u);
}

TEST_F(PlayerWindow, PauseIsForwardedAndIsNotAnEnd)
{
    // With "b" waiting, a pause mistaken for an end would open a second location.
    addEntries({"a", "b"});
    window.playlist->handOver(0);
    engine.playing = true;                            // a paused channel still counts as playing
    dlgItem<QPushButton>(&window, 1011)->click();
    window.OnTimer();
    EXPECT_EQ(countCalls("togglePause"), 1);
    EXPECT_EQ(engine.opened.size(), 1u);
}

TEST_F(PlayerWindow, NextAndPreviousButtonsFollowThePlaylist)
{
    addEntries({"a", "b"});
    dlgItem<QPushButton>(&window, 1014)->click();
    dlgItem<QPushButton>(&window, 1013)->click();
    dlgItem<QPushButton>(&window, 1013)->click();    // nothing before the first
    EXPECT_EQ(engine.opened, (std::vector<std::string>{"b", "a"}));
    // Both moves opened a track and yet the flag stays false, so it does not tell whether
    // something was opened.
    EXPECT_FALSE(window.trackStarted);
}

TEST_F(PlayerWindow, EnterOnAPushButtonPressesIt)
{
    window.show();
    QWidget* play = dlgItem(&window, 1010);
    play->setFocus();
    QTest::keyClick(play, Qt::Key_Return);
    // Exactly one open: a key press handled by both the button and the window would count twice.
    EXPECT_EQ(engine.opened.size(), 1u);
    EXPECT_FALSE(window.isHidden());
}

TEST_F(PlayerWindow, PlaylistAndMixerButtonsAreUsableExactlyWhileTheirWindowIsHidden)
{
    dlgItem<QPushButton>(window.playlist, 1005)->click();
    EXPECT_TRUE(window.playlist->isHidden());
    EXPECT_TRUE(enabled(1015));
    dlgItem<QPushButton>(&window, 1015)->click();
    EXPECT_FALSE(window.playlist->isHidden());
    EXPECT_FALSE(enabled(1015));

    // The playlist is back by now, so opening the mixer leaves both windows shown, as the
    // minimising loop needs.
    dlgItem<QPushButton>(&window, 1020)->click();
    EXPECT_FALSE(window.mixer->isHidden());
    EXPECT_FALSE(enabled(1020));

    // Minimised from the title bar by a window manager: the button brings each back.
    for (auto [shown, button] : {std::pair<QWidget*, int>{window.playlist, 1015}, {window.mixer, 1020}}) {
        shown->showMinimized();
        EXPECT_TRUE(enabled(button)) << button;
        dlgItem<QPushButton>(&window, button)->click();
        // Qt does not count a minimised window as hidden, so this check, not the next, proves that
        // the button restored it.
        EXPECT_FALSE(shown->isMinimized()) << button;
        EXPECT_FALSE(shown->isHidden()) << button;
        EXPECT_FALSE(enabled(button)) << button;
    }
}

} // namespace
