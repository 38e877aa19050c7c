/*
 * Drives the mixer window through its controls and checks the text of the calls a fake engine
 * records, along with the boxes, trackbars and fields the window keeps. The fixture builds the
 * main window on that engine, runs OnInitDialog, takes the mixer from it and then empties the call
 * list, so a test starts with none recorded. Some tests move a trackbar with setValue and call the
 * release handler themselves, while others send key, mouse and wheel events. Several also start a
 * track to see what the mixer sends again after the open.
 */
#include "app/CQ58_2Dlg.h"
#include "shell/DialogUnits.h"
#include "shell/MessageBox.h"
#include "mixer/Mixer.h"
#include "tests/support/FakeEngine.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Control ids of one equaliser band: its trackbar and its three edit boxes. The ids follow no
// single formula (the centre box goes from 1021 for band 3 to 1025 for band 4, then back to 1022),
// so tests look them up here by band number.
struct BandIds { int slider, centre, width, gain; };
const BandIds bandIds[10] = {
    {1039, 1066, 1028, 1056}, {1040, 1019, 1029, 1057}, {1041, 1020, 1030, 1058}, {1042, 1021, 1031, 1059},
    {1043, 1025, 1035, 1063}, {1044, 1022, 1032, 1060}, {1045, 1023, 1033, 1061}, {1046, 1024, 1034, 1062},
    {1047, 1026, 1053, 1064}, {1048, 1027, 1054, 1065},
};
// What the engine is sent for a band left at its defaults: band, centre, width, gain. The gain box
// holds a percentage, so its 100 goes out as 1.
const char* const defaultBands[10] = {
    "setEqualiserBand 0 70 0.5 1",     "setEqualiserBand 1 180 0.5 1",   "setEqualiserBand 2 320 0.5 1",
    "setEqualiserBand 3 640 0.5 1",    "setEqualiserBand 4 1200 0.5 1",  "setEqualiserBand 5 3000 0.5 1",
    "setEqualiserBand 6 6000 0.5 1",   "setEqualiserBand 7 12000 0.5 1", "setEqualiserBand 8 14000 0.5 1",
    "setEqualiserBand 9 20000 0.5 1",
};

class MixerWindow : public ::testing::Test {
protected:
    MixerWindow()
    {
        // Installed before the window is built, so a message shown during creation is recorded
        // too. The lambda holds this fixture's address, which is why the destructor has to put the
        // old handler back.
        previousHandler = setMessageHandler([this](const std::string& text) { messages.push_back(text); });
        engine.drivers = {"Default output", "CI_Null_Output", "USB headset"};
        window = std::make_unique<CQ58_2Dlg>(engine, (dir.path() + "/settings.xml").toStdString());
        window->OnInitDialog();
        mixer = window->mixer;
        // Calls made while the windows are set up are dropped here, so tests can compare the whole
        // list with what they caused.
        engine.calls.clear();
    }
    // The body runs before the members go, so the handler no longer refers to messages by the time
    // window is destroyed.
    ~MixerWindow() override { setMessageHandler(previousHandler); }

    template <class Control = QWidget>
    Control* item(int id) const { return dlgItem<Control>(mixer, id); }
    QString box(int id) const { return item<QLineEdit>(id)->text(); }
    void type(int id, const char* text) { item<QLineEdit>(id)->setText(QString::fromLatin1(text)); }
    void click(int id) { item<QAbstractButton>(id)->click(); }
    // The engine calls made since the last track was opened.
    std::vector<std::string> callsAfterOpen() const
    {
        // Searches from the back for the last open. base() of a reverse iterator points one past
        // the element it stands for, so the result begins after the open. If no track was opened,
        // the whole list is returned.
        const auto open = std::find_if(engine.calls.rbegin(), engine.calls.rend(),
                                       [](const std::string& call) { return call.rfind("openAndPlay", 0) == 0; });
        return {open.base(), engine.calls.end()};
    }
    std::vector<std::string> bandCalls() const
    {
        std::vector<std::string> bands;
        std::copy_if(engine.calls.begin(), engine.calls.end(), std::back_inserter(bands),
                     [](const std::string& call) { return call.rfind("setEqualiserBand", 0) == 0; });
        return bands;
    }

    QTemporaryDir dir;
    FakeEngine engine;
    std::unique_ptr<CQ58_2Dlg> window;
    Mixer* mixer = nullptr;
    std::vector<std::string> messages;
    MessageHandler previousHandler;
};

TEST_F(MixerWindow, CreationSetsEveryControlAndSendsNoEqualiser)
{
    EXPECT_EQ(mixer->windowTitle(), "Mixer");
    EXPECT_TRUE(mixer->isHidden());
    EXPECT_FALSE(mixer->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FLOAT_EQ(mixer->volume, 1.0f);
    EXPECT_EQ(mixer->mute, 0);
    EXPECT_FLOAT_EQ(mixer->pan, 0.0f);
    // The volume trackbar runs downwards: position 0 is the top and means full volume, which is
    // why it agrees with volume 1.
    EXPECT_EQ(item<QSlider>(1037)->value(), 0);
    EXPECT_EQ(item<QSlider>(1038)->value(), 50);
    EXPECT_FALSE(item<QCheckBox>(1050)->isChecked());
    EXPECT_TRUE(item<QCheckBox>(1052)->isChecked());
    EXPECT_EQ(item<QAbstractButton>(1051)->text(), "|");

    const char* const centres[10] = {"70", "180", "320", "640", "1200", "3000", "6000", "12000", "14000", "20000"};
    for (int band = 0; band < 10; ++band) {
        EXPECT_EQ(item<QSlider>(bandIds[band].slider)->maximum(), 200);
        // Gain also falls as the position grows: 200 - 100 gives the 100 percent in the gain box
        // below.
        EXPECT_EQ(item<QSlider>(bandIds[band].slider)->value(), 100);
        EXPECT_EQ(box(bandIds[band].centre), centres[band]) << band;
        EXPECT_EQ(box(bandIds[band].width), "0.5") << band;
        EXPECT_EQ(box(bandIds[band].gain), "100") << band;
    }

    auto* modes = item<QComboBox>(1049);
    QStringList modeNames;
    for (int i = 0; i < modes->count(); ++i)
        modeNames << modes->itemText(i);
    EXPECT_EQ(modeNames, (QStringList{"DEFAULT", "MONO", "STEREO", "QUAD", "SURROUND", "5.1", "7.1", "PROLOGIC"}));
    EXPECT_EQ(modes->currentIndex(), 0);
    auto* devices = item<QComboBox>(1074);
    ASSERT_EQ(devices->count(), 3);
    EXPECT_EQ(devices->itemText(2), "USB headset");
    EXPECT_EQ(devices->currentIndex(), 0);
    EXPECT_EQ(mixer->driverCount, 3);
    // The mixer itself is hidden at this point, so isVisible() would be false for its children.
    // isHidden() tells whether the list was hidden on its own account.
    EXPECT_FALSE(modes->isHidden());
    EXPECT_FALSE(devices->isHidden());
    EXPECT_TRUE(messages.empty());
}

TEST_F(MixerWindow, ControlsSitWhereTheirDialogUnitsPutThem)
{
    // Dialog units scale with the font, so the expected rectangles are worked out from the mixer's
    // own font instead of fixed pixels.
    const DialogUnits dlu(mixer->font());
    const struct { int id; QRect place; } cases[] = {
        {1037, dlu.rect(7, 9, 14, 46)},      {1038, dlu.rect(29, 23, 55, 13)},  {1043, dlu.rect(108, 89, 14, 49)},
        {1048, dlu.rect(233, 89, 14, 49)},   {1050, dlu.rect(6, 66, 34, 10)},   {1051, dlu.rect(50, 34, 13, 9)},
        {1052, dlu.rect(198, 188, 50, 10)},  {1055, dlu.rect(11, 273, 42, 9)},  {1066, dlu.rect(7, 139, 24, 12)},
        {1035, dlu.rect(103, 152, 24, 12)},  {1065, dlu.rect(223, 165, 24, 12)}, {1067, dlu.rect(8, 185, 50, 14)},
        {1068, dlu.rect(63, 185, 50, 14)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(item(c.id)->geometry(), c.place) << c.id;
    EXPECT_EQ(item(1074)->geometry().topLeft(), QPoint(dlu.x(107), dlu.y(19)));
    EXPECT_EQ(item(1049)->geometry().topLeft(), QPoint(dlu.x(108), dlu.y(40)));
    const auto* group = mixer->findChild<QGroupBox*>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "EQ");
    EXPECT_EQ(group->geometry(), dlu.rect(4, 82, 249, 122));
    EXPECT_EQ(mixer->size(), QSize(dlu.x(256), dlu.y(289)));
}

TEST_F(MixerWindow, TrackbarReleasesSetVolumeAndPan)
{
    // Volume is (100 - position) / 100, so 25 gives 0.75. Pan is (position - 50) / 50, so 75 gives
    // 0.5 and the two ends give -1 and 1.
    const struct { int id; int position; const char* call; } cases[] = {
        {1037, 0, "setVolume 1"}, {1037, 100, "setVolume 0"}, {1037, 25, "setVolume 0.75"},
        {1038, 0, "setPan -1"},   {1038, 100, "setPan 1"},    {1038, 75, "setPan 0.5"},
    };
    for (const auto& c : cases) {
        // Moving the trackbar from code sends nothing by itself, so the release handler is called
        // as the end of a drag would.
        item<QSlider>(c.id)->setValue(c.position);
        if (c.id == 1037)
            mixer->OnVolumeReleased();
        else
            mixer->OnPanReleased();
        EXPECT_EQ(engine.calls.back(), c.call);
    }
    EXPECT_FLOAT_EQ(mixer->volume, 0.75f);
    EXPECT_FLOAT_EQ(mixer->pan, 0.5f);

    click(1051);                                      // "|"
    EXPECT_EQ(engine.calls.back(), "setPan 0");
    EXPECT_FLOAT_EQ(mixer->pan, 0.0f);
    EXPECT_EQ(item<QSlider>(1038)->value(), 50);
}

// What the engine gets for a trackbar's position, and how much (volume, right, gain) it stands for.
struct TrackbarCase {
    int id;
    std::function<std::string(int position)> call;
    // Turns a position into a number that grows with the effect. For the gain trackbar position
    // 107 gives 93 and position 106 gives 94, so moving up compares as greater although the
    // position fell.
    std::function<int(int position)> level;
};

// Sends one wheel event to the middle of the widget. Positive steps turn the wheel up; an angle
// delta of 120 is one notch of an ordinary wheel.
void wheel(QWidget* widget, int steps)
{
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

TEST_F(MixerWindow, KeysAndWheelApplyWhatTheTrackbarShowsAndUpMeansMore)
{
    // The mixer starts hidden, and a hidden widget cannot take the keyboard focus that setFocus
    // asks for below.
    window->OnShowMixer();
    const TrackbarCase cases[] = {
        {1037, [](int p) { return "setVolume " + FakeEngine::number((100 - p) / 100.0f); },
         [](int p) { return 100 - p; }},
        {1038, [](int p) { return "setPan " + FakeEngine::number((p - 50) / 50.0f); },
         [](int p) { return p - 50; }},
        {1042, [](int p) { return "setEqualiserBand 3 640 0.5 " + FakeEngine::number((200 - p) / 100.0f); },
         [](int p) { return 200 - p; }},
    };
    // Each step and whether it moves towards more (volume, right, gain); Home and End go to the
    // ends of the trackbar, whichever they stand for.
    enum Direction { Less = -1, Either = 0, More = 1 };
    // The order matters, since the handle keeps its place from one step to the next: End still has
    // room to move, and Home finishes at the top. A step that could not move the handle would send
    // no call and fail the test.
    const struct { const char* name; std::function<void(QWidget*)> step; Direction direction; } steps[] = {
        {"Up", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Up); }, More},
        {"PageUp", [](QWidget* w) { QTest::keyClick(w, Qt::Key_PageUp); }, More},
        {"wheel up", [](QWidget* w) { wheel(w, 1); }, More},
        {"Down", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Down); }, Less},
        {"PageDown", [](QWidget* w) { QTest::keyClick(w, Qt::Key_PageDown); }, Less},
        {"wheel down", [](QWidget* w) { wheel(w, -1); }, Less},
        {"End", [](QWidget* w) { QTest::keyClick(w, Qt::Key_End); }, Either},
        {"Home", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Home); }, Either},
    };
    for (const auto& c : cases) {
        auto* slider = item<QSlider>(c.id);
        slider->setValue((slider->minimum() + slider->maximum()) / 2 + 7);   // set by the program: not applied
        slider->setFocus();
        for (const auto& s : steps) {
            engine.calls.clear();
            const int before = c.level(slider->value());
            s.step(slider);
            ASSERT_EQ(engine.calls.size(), 1u) << c.id << " " << s.name;
            EXPECT_EQ(engine.calls.back(), c.call(slider->value())) << c.id << " " << s.name;
            if (s.direction == More) {
                EXPECT_GT(c.level(slider->value()), before) << c.id << " " << s.name;
            } else if (s.direction == Less) {
                EXPECT_LT(c.level(slider->value()), before) << c.id << " " << s.name;
            }
        }
    }
    EXPECT_FLOAT_EQ(mixer->pan, (item<QSlider>(1038)->value() - 50) / 50.0f);
    EXPECT_EQ(box(1059), QString::number(200 - item<QSlider>(1042)->value()));
    // At the top (full volume after Home) Up cannot move the handle and applies nothing.
    EXPECT_FLOAT_EQ(mixer->volume, 1.0f);
    engine.calls.clear();
    QTest::keyClick(item(1037), Qt::Key_Up);
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(MixerWindow, ADragAppliesOnlyWhereItIsReleased)
{
    window->OnShowMixer();
    auto* volume = item<QSlider>(1037);
    // With the handle halfway, the centre of the widget lies on it, so the press below takes hold
    // of it instead of paging.
    volume->setValue(50);
    const QPoint handle = volume->rect().center();
    QTest::mousePress(volume, Qt::LeftButton, {}, handle);
    QTest::mouseMove(volume, handle + QPoint(0, 15));
    wheel(volume, 1);
    QTest::keyClick(volume, Qt::Key_Up);
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_NE(volume->value(), 50);
    QTest::mouseRelease(volume, Qt::LeftButton, {}, handle + QPoint(0, 15));
    ASSERT_EQ(engine.calls.size(), 1u);
    // How far 15 pixels move the handle depends on its size and style, so the expected volume is
    // taken from where the trackbar ended.
    EXPECT_EQ(engine.calls.back(), "setVolume " + FakeEngine::number((100 - volume->value()) / 100.0f));

    // A click on the groove above the handle pages it up and applies where it ends up.
    engine.calls.clear();
    QTest::mouseClick(volume, Qt::LeftButton, {}, QPoint(volume->width() / 2, 2));
    ASSERT_EQ(engine.calls.size(), 1u);
    EXPECT_EQ(engine.calls.back(), "setVolume " + FakeEngine::number(mixer->volume));
    EXPECT_FLOAT_EQ(mixer->volume, (100 - volume->value()) / 100.0f);

    auto* band = item<QSlider>(1042);
    QTest::mouseClick(band, Qt::LeftButton, {}, QPoint(band->width() / 2, 2));
    EXPECT_EQ(box(1059), QString::number(200 - band->value()));
    EXPECT_LT(band->value(), 100);
}

// The groove fills from the bottom up to the handle: full volume shows more fill than silence.
TEST_F(MixerWindow, AVerticalGrooveFillsFromTheBottom)
{
    auto* volume = item<QSlider>(1037);
    const QColor fill = volume->palette().color(QPalette::Highlight);
    const auto filledPixels = [&](int position) {
        volume->setValue(position);
        const QImage image = volume->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // A pixel counts when its hue is within 15 degrees of the highlight colour and it
                // is clearly coloured; the saturation limit drops greys, whose hue means nothing.
                // The comparison adds 1 or 0.
                count += std::abs(pixel.hue() - fill.hue()) < 15 && pixel.saturation() > 60;
            }
        return count;
    };
    const int full = filledPixels(0);
    const int silent = filledPixels(100);
    // The factor and the 10 leave a margin for fill-coloured pixels that are there in both
    // pictures: with 30 at silence, full volume needs more than 70.
    EXPECT_GT(full, 2 * silent + 10) << full << " " << silent;
}

TEST_F(MixerWindow, BandTrackbarReleaseSendsThatBandAndRewritesItsBox)
{
    const struct { int position; const char* box; const char* call; } cases[] = {
        {0, "200", "setEqualiserBand 3 640 0.5 2"},
        {200, "0", "setEqualiserBand 3 640 0.5 0"},
        {100, "100", "setEqualiserBand 3 640 0.5 1"},
    };
    for (const auto& c : cases) {
        engine.calls.clear();
        item<QSlider>(1042)->setValue(c.position);
        mixer->onBandReleased(3);
        EXPECT_EQ(box(1059), c.box);
        EXPECT_EQ(engine.calls, std::vector<std::string>{c.call});
    }
}

TEST_F(MixerWindow, ApplyEqReadsEveryBoxOfItsBand)
{
    for (int band = 0; band < 10; ++band) {
        // Each band gets its own numbers, band 3 for example 1003, 4 and 30, so a box read for the
        // wrong band or column would show in the calls.
        type(bandIds[band].centre, std::to_string(1000 + band).c_str());
        type(bandIds[band].width, std::to_string(band + 1).c_str());
        type(bandIds[band].gain, std::to_string(10 * band).c_str());
    }
    // Above the trackbar's range: the engine still gets 2.5, while the handle stops at the top.
    type(bandIds[2].gain, "250");
    // A leading space and trailing text are accepted, and the number between them counts: 33.3
    // becomes 0.333.
    type(bandIds[7].gain, " 33.3 percent");
    click(1067);
    std::vector<std::string> expected;
    for (int band = 0; band < 10; ++band) {
        const std::string gain = band == 2 ? "2.5" : band == 7 ? "0.333" : FakeEngine::number(band / 10.0f);
        expected.push_back("setEqualiserBand " + std::to_string(band) + " " + std::to_string(1000 + band) + " "
                           + std::to_string(band + 1) + " " + gain);
    }
    EXPECT_EQ(engine.calls, expected);
    EXPECT_EQ(item<QSlider>(bandIds[2].slider)->value(), 0);      // 250 sits at the top
    // 200 - 33.3 is 166.7, which ends up as position 166, not 167.
    EXPECT_EQ(item<QSlider>(bandIds[7].slider)->value(), 166);
    EXPECT_EQ(item<QSlider>(bandIds[9].slider)->value(), 110);
    EXPECT_EQ(box(bandIds[7].gain), " 33.3 percent");              // applying never rewrites the boxes
    EXPECT_TRUE(messages.empty());
}

TEST_F(MixerWindow, LettersInABoxAreReportedOnceAndTheBandsStillGoOut)
{
    window->OnShowMixer();
    // Read in the order top row, bottom row, middle row: the bad box is band 4's gain.
    type(1021, "700");     // top row, band 3: read before
    type(1057, "50");      // bottom row, band 1: read before
    type(1063, "loud");    // bottom row, band 4
    type(1060, "150");     // bottom row, band 5: after, so not read
    type(1028, "0.8");     // middle row, band 0: after, so not read
    click(1067);
    EXPECT_EQ(messages, std::vector<std::string>{"Enter a number."});
    EXPECT_EQ(mixer->focusWidget(), item(1063));
    const std::vector<std::string> bands = bandCalls();
    ASSERT_EQ(bands.size(), 10u);
    // Band 4 goes out with its last good gain. Band 5 keeps gain 1 and band 0 width 0.5, as their
    // new texts lie behind the bad box in the reading order.
    EXPECT_EQ(bands[0], "setEqualiserBand 0 70 0.5 1");
    EXPECT_EQ(bands[1], "setEqualiserBand 1 180 0.5 0.5");
    EXPECT_EQ(bands[3], "setEqualiserBand 3 700 0.5 1");
    EXPECT_EQ(bands[4], "setEqualiserBand 4 1200 0.5 1");
    EXPECT_EQ(bands[5], "setEqualiserBand 5 3000 0.5 1");
    EXPECT_EQ(box(1063), "loud");

    // Each track start reads the boxes again and complains again, until the box is corrected.
    window->startTrack();
    window->startTrack();
    EXPECT_EQ(messages.size(), 3u);
    // With the box corrected the read reaches the end, so the values typed behind it, 150 for band
    // 5 and 0.8 for band 0, now reach the engine.
    type(1063, "120");
    window->startTrack();
    EXPECT_EQ(messages.size(), 3u);
    const std::vector<std::string> after = callsAfterOpen();
    EXPECT_NE(std::find(after.begin(), after.end(), "setEqualiserBand 4 1200 0.5 1.2"), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), "setEqualiserBand 5 3000 0.5 1.5"), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), "setEqualiserBand 0 70 0.8 1"), after.end());
}

TEST_F(MixerWindow, BandReleasePutsThePreviousValueBackIntoABadBox)
{
    type(1031, "wide");    // band 3's width
    type(1066, "90");      // band 0's centre: read before it
    item<QSlider>(1041)->setValue(50);
    mixer->onBandReleased(2);
    EXPECT_EQ(messages, std::vector<std::string>{"Enter a number."});
    // Unlike Apply EQ, which leaves the bad text in place, a release restores the box from the
    // last good value.
    EXPECT_EQ(box(1031), "0.5");
    EXPECT_EQ(box(1066), "90");
    EXPECT_EQ(box(1058), "150");
    // Just the released band is sent. The 90 typed for band 0 stays in its box without a call of
    // its own.
    EXPECT_EQ(engine.calls, std::vector<std::string>{"setEqualiserBand 2 320 0.5 1.5"});
}

TEST_F(MixerWindow, SetDefaultRewritesTheBoxesAndKeepsTheSwitch)
{
    click(1052);                                      // "EQ Enabled" cleared
    // The check box says enabled and the engine is told bypass, so clearing the box sends 1.
    EXPECT_EQ(engine.calls, std::vector<std::string>{"setEqualiserBypass 1"});
    type(1066, "abc");
    type(1054, "3");
    item<QSlider>(1045)->setValue(10);
    mixer->onBandReleased(6);
    // The release reads the boxes and can complain about "abc"; its message and calls are removed
    // so that what follows belongs to the button clicked next.
    messages.clear();
    engine.calls.clear();

    click(1068);
    EXPECT_TRUE(messages.empty());                    // typed text is dropped, never read
    EXPECT_EQ(box(1066), "70");
    EXPECT_EQ(box(1054), "0.5");
    EXPECT_EQ(box(1061), "100");
    EXPECT_EQ(item<QSlider>(1045)->value(), 100);
    EXPECT_EQ(engine.calls, std::vector<std::string>(std::begin(defaultBands), std::end(defaultBands)));
    EXPECT_FALSE(item<QCheckBox>(1052)->isChecked());
    window->startTrack();
    EXPECT_EQ(callsAfterOpen().back(), "setEqualiserBypass 1");
}

TEST_F(MixerWindow, TrackStartAppliesTheMixerStateInOrder)
{
    item<QSlider>(1037)->setValue(25);
    mixer->OnVolumeReleased();
    item<QSlider>(1038)->setValue(0);
    mixer->OnPanReleased();
    item<QSlider>(1043)->setValue(0);
    mixer->onBandReleased(4);
    click(1050);
    click(1052);
    window->startTrack();

    std::vector<std::string> expected{"setVolume 0.75", "setMute 1", "setPan -1"};
    expected.insert(expected.end(), std::begin(defaultBands), std::end(defaultBands));
    // Three calls come before the bands, so band 4 sits at index 7; its trackbar at 0 means gain
    // 2.
    expected[3 + 4] = "setEqualiserBand 4 1200 0.5 2";
    expected.push_back("setEqualiserBypass 1");
    EXPECT_EQ(callsAfterOpen(), expected);

    engine.openSucceeds = false;                      // a failed start applies nothing
    window->startTrack();
    // The failed attempt must itself be in the list, or callsAfterOpen() would return the calls of
    // the earlier start.
    EXPECT_TRUE(callsAfterOpen().empty());
}

TEST_F(MixerWindow, MuteSetWhileNothingPlaysHoldsForTheNextTrack)
{
    click(1050);
    EXPECT_EQ(engine.calls, std::vector<std::string>{"setMute 1"});
    EXPECT_EQ(mixer->mute, 1);
    window->startTrack();
    EXPECT_EQ(callsAfterOpen().at(1), "setMute 1");
    click(1050);
    EXPECT_EQ(engine.calls.back(), "setMute 0");
    EXPECT_EQ(mixer->mute, 0);
}

TEST_F(MixerWindow, SpeakerModeAndDeviceChoicesGoToTheEngine)
{
    item<QSlider>(1038)->setValue(75);
    mixer->OnPanReleased();
    auto* modes = item<QComboBox>(1049);
    modes->setCurrentIndex(1);
    // Setting the index from code does not emit activated, the signal a user's choice sends, so
    // the test emits it.
    emit modes->activated(1);
    EXPECT_EQ(std::vector<std::string>(engine.calls.end() - 2, engine.calls.end()),
              (std::vector<std::string>{"setSpeakerMode 1", "setPan 0.5"}));

    engine.calls.clear();
    auto* devices = item<QComboBox>(1074);
    devices->setCurrentIndex(2);
    emit devices->activated(2);
    // A new speaker mode keeps the pan, but a new device centres it: field and engine go to 0 and
    // the trackbar to 50.
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"setDriver 2", "setPan 0", "setPan 0"}));
    EXPECT_EQ(item<QSlider>(1038)->value(), 50);
    EXPECT_FLOAT_EQ(mixer->pan, 0.0f);
}

TEST(MixerDevices, NoOutputDevicesLeaveTheListEmpty)
{
    QTemporaryDir dir;
    FakeEngine engine;
    // Uses no fixture, because the driver list has to be empty before OnInitDialog reads it.
    engine.drivers.clear();
    CQ58_2Dlg window(engine, (dir.path() + "/settings.xml").toStdString());
    window.OnInitDialog();
    auto* devices = dlgItem<QComboBox>(window.mixer, 1074);
    EXPECT_EQ(devices->count(), 0);
    EXPECT_EQ(devices->currentIndex(), -1);
    EXPECT_EQ(window.mixer->driverCount, 0);
}

TEST_F(MixerWindow, HideGivesTheMainWindowItsMixerButtonBackAndKeysEndNothing)
{
    // The same number is the centre box of band 2 in the mixer; the window passed to dlgItem
    // decides which one is found.
    QWidget* mixerButton = dlgItem(window.get(), 1020);
    EXPECT_TRUE(mixerButton->isEnabled());
    qobject_cast<QPushButton*>(mixerButton)->click();
    EXPECT_TRUE(mixer->isVisible());
    EXPECT_FALSE(mixerButton->isEnabled());

    for (int id : {1055, 1067, 1066}) {               // Hide, Apply EQ, an equaliser box
        item(id)->setFocus();
        QTest::keyClick(item(id), Qt::Key_Escape);
    }
    QTest::keyClick(item(1066), Qt::Key_Return);
    EXPECT_TRUE(mixer->isVisible());
    EXPECT_TRUE(engine.calls.empty());

    // Enter on a focused button presses it, as a click does.
    item(1067)->setFocus();
    QTest::keyClick(item(1067), Qt::Key_Return);
    EXPECT_EQ(engine.calls.size(), 10u);              // the ten bands
    EXPECT_TRUE(mixer->isVisible());
    item(1055)->setFocus();
    // Key_Enter is the keypad key, Key_Return the main one; both have to press the button.
    QTest::keyClick(item(1055), Qt::Key_Enter);
    EXPECT_TRUE(mixer->isHidden());
    EXPECT_TRUE(mixerButton->isEnabled());
    type(1066, "55");
    item<QSlider>(1037)->setValue(40);
    mixer->OnVolumeReleased();
    window->OnShowMixer();                            // hiding keeps every value
    EXPECT_EQ(box(1066), "55");
    EXPECT_FLOAT_EQ(mixer->volume, 0.6f);
}

} // namespace
