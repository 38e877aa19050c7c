// The mixer heard through the real engine: its output goes to memory instead of a device.
#include "app/CQ58_2Dlg.h"
#include "shell/DialogUnits.h"
#include "engine/AudioEngine.h"
#include "mixer/Mixer.h"
#include "tests/engine/SoundServerSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Root mean square and peak of one channel of what was heard.
struct ChannelLevel { double rms = 0; float peak = 0; };
ChannelLevel level(const engine::CapturedAudio& audio, int channel)
{
    ChannelLevel result;
    if (audio.channels <= channel)
        return result;
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < audio.samples.size();
         i += static_cast<std::size_t>(audio.channels)) {
        sum += double(audio.samples[i]) * audio.samples[i];
        result.peak = std::max(result.peak, std::abs(audio.samples[i]));
        ++count;
    }
    result.rms = count ? std::sqrt(sum / static_cast<double>(count)) : 0;
    return result;
}

double decibels(double louder, double quieter) { return 20 * std::log10(louder / quieter); }

// Plainly audible: the fixture's sine has amplitude 1/8, an RMS of about 0.06 to 0.09 per channel.
constexpr double Audible = 0.03;

class AudibleMixer : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::setCaptureOutput(true);
        audioEngine = std::make_unique<AudioEngine>([this](const std::string& text) { messages.push_back(text); });
        window = std::make_unique<CQ58_2Dlg>(*audioEngine, (dir.path() + "/settings.xml").toStdString());
        window->OnInitDialog();
        mixer = window->mixer;
        window->location = VT_FIXTURE_DIR "/tone1k.wav";
    }
    void TearDown() override
    {
        window.reset();
        audioEngine->release();
        engine::setCaptureOutput(false);
    }

    // Starts the 3 s tone and lets the output settle.
    void startTone()
    {
        window->startTrack();
        ASSERT_TRUE(window->trackStarted) << (messages.empty() ? "no message" : messages.front());
        listen(300);
    }
    // What came out during the next `ms` milliseconds, the window running meanwhile.
    engine::CapturedAudio listen(int ms)
    {
        engine::takeCapturedAudio();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(5);
        }
        return engine::takeCapturedAudio();
    }
    // A change is heard once the samples already on their way out have played.
    engine::CapturedAudio listenAfterChange() { listen(300); return listen(400); }
    template <class Control = QWidget>
    Control* item(int id) const { return dlgItem<Control>(mixer, id); }

    // A device is a real output, not the capture: a fresh engine lists the server's sinks.
    void useRealOutput()
    {
        window.reset();
        engine::setCaptureOutput(false);
        audioEngine = std::make_unique<AudioEngine>([this](const std::string& text) { messages.push_back(text); });
        window = std::make_unique<CQ58_2Dlg>(*audioEngine, (dir.path() + "/settings.xml").toStdString());
        window->OnInitDialog();
        mixer = window->mixer;
        window->location = VT_FIXTURE_DIR "/tone440-20s.mp3";   // long enough to be moved while it plays
    }
    // Whether a stream of ours plays into the sink, waiting a little for the server.
    bool playsOn(const QString& sinkIndex);
    // Runs the window until `done`, at most 3 s.
    template <class Done>
    bool runUntil(Done&& done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 3000)
            listen(50);
        return done();
    }

    QTemporaryDir dir;
    std::vector<std::string> messages;
    std::unique_ptr<AudioEngine> audioEngine;
    std::unique_ptr<CQ58_2Dlg> window;
    Mixer* mixer = nullptr;
};

TEST_F(AudibleMixer, BandNearTheToneRaisesItAndTheSwitchBypassesIt)
{
    ASSERT_NO_FATAL_FAILURE(startTone());
    const engine::CapturedAudio flat = listen(400);
    ASSERT_GT(flat.samples.size(), 10000u);
    const double flatRms = level(flat, 0).rms;
    ASSERT_GT(flatRms, Audible);

    // Band 4 (1200 Hz, half an octave) at twice the gain: its edges, where the boost is half its
    // 6 dB, lie at 1009 and 1427 Hz, so 1 kHz comes out about 2.9 dB louder.
    item<QSlider>(1043)->setValue(0);
    mixer->onBandReleased(4);
    const double boosted = decibels(level(listenAfterChange(), 0).rms, flatRms);
    EXPECT_NEAR(boosted, 2.9, 0.6);

    item<QAbstractButton>(1052)->click();             // "EQ Enabled" cleared
    const double bypassed = decibels(level(listenAfterChange(), 0).rms, flatRms);
    EXPECT_NEAR(bypassed, 0.0, 0.3);
    EXPECT_TRUE(messages.empty());
}

TEST_F(AudibleMixer, MuteSilencesAndPanLeftSilencesTheRightChannel)
{
    ASSERT_NO_FATAL_FAILURE(startTone());
    item<QAbstractButton>(1050)->click();             // MUTE
    const engine::CapturedAudio muted = listenAfterChange();
    ASSERT_GT(muted.samples.size(), 10000u);
    EXPECT_LT(level(muted, 0).peak, 1e-4f);
    EXPECT_LT(level(muted, 1).peak, 1e-4f);

    item<QAbstractButton>(1050)->click();
    item<QSlider>(1038)->setValue(0);
    mixer->OnPanReleased();
    const engine::CapturedAudio left = listenAfterChange();
    EXPECT_GT(level(left, 0).rms, Audible);
    EXPECT_LT(level(left, 1).peak, 1e-3f);
    EXPECT_TRUE(messages.empty());
}

TEST_F(AudibleMixer, MonoLayoutGivesOneChannelFromTheNextTrack)
{
    ASSERT_NO_FATAL_FAILURE(startTone());
    EXPECT_EQ(listen(200).channels, 2);
    auto* modes = item<QComboBox>(1049);
    modes->setCurrentIndex(1);
    emit modes->activated(1);                         // MONO: the playing track stops
    listen(200);
    EXPECT_FALSE(audioEngine->isPlaying());

    ASSERT_NO_FATAL_FAILURE(startTone());
    const engine::CapturedAudio mono = listen(400);
    ASSERT_GT(mono.samples.size(), 5000u);
    EXPECT_EQ(mono.channels, 1);
    EXPECT_GT(level(mono, 0).rms, Audible);
    EXPECT_TRUE(messages.empty());
}

// The sound server's command line client; empty when it fails (no server, no client).
QString pactl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The first column of the tab-separated line of `pactl list KIND short` whose `column` is `value`.
QString shortListIndex(const char* kind, int column, const QString& value)
{
    for (const QString& line : pactl({"list", kind, "short"}).split('\n')) {
        const QStringList fields = line.split('\t');
        if (fields.size() > column && fields[column] == value)
            return fields[0];
    }
    return {};
}

bool AudibleMixer::playsOn(const QString& sinkIndex)
{
    return runUntil([&] { return !shortListIndex("sink-inputs", 1, sinkIndex).isEmpty(); });
}

// A device of its own on the running sound server, so that the default output and the chosen
// one can be told apart; removed again at the end.
class SecondOutput {
public:
    explicit SecondOutput(const QString& name = QStringLiteral("vt_mixer_probe"),
                          const QString& description = QStringLiteral("VT_Mixer_Probe"))
        : sinkName(name),
          module(pactl({"load-module", "module-null-sink", "sink_name=" + name,
                        "sink_properties=device.description=" + description}).trimmed())
    {
    }
    ~SecondOutput() { unload(); }
    bool loaded() const { return !module.isEmpty(); }
    void unload()
    {
        if (!module.isEmpty())
            pactl({"unload-module", module});
        module.clear();
    }
    QString sinkIndex() const { return shortListIndex("sinks", 1, sinkName); }

private:
    QString sinkName;
    QString module;
};

TEST_F(AudibleMixer, ChosenOutputDeviceTakesThePlayingTrackAndTheNextOne)
{
    if (pactl({"info"}).isEmpty())
        GTEST_SKIP() << "no sound server to hold a second output device";
    // Device lists change under tests that add and remove devices: one at a time.
    const enginetest::ExclusiveUse exclusive(enginetest::soundServerLock());
    const SecondOutput probe;
    ASSERT_TRUE(probe.loaded());
    const QString probeSink = probe.sinkIndex();
    ASSERT_FALSE(probeSink.isEmpty());

    useRealOutput();
    auto* devices = item<QComboBox>(1074);
    ASSERT_TRUE(runUntil([&] { return devices->findText(QStringLiteral("VT_Mixer_Probe")) > 0; }));
    const int probeDevice = devices->findText(QStringLiteral("VT_Mixer_Probe"));
    const auto playsOnProbe = [&] { return playsOn(probeSink); };

    ASSERT_NO_FATAL_FAILURE(startTone());
    EXPECT_FALSE(playsOnProbe());
    devices->setCurrentIndex(probeDevice);
    emit devices->activated(probeDevice);
    EXPECT_TRUE(playsOnProbe());

    ASSERT_NO_FATAL_FAILURE(startTone());            // the next track, on a new system
    EXPECT_TRUE(playsOnProbe());
    EXPECT_EQ(devices->currentIndex(), probeDevice);
    EXPECT_TRUE(messages.empty()) << messages.front();
    window->stop();
}

TEST_F(AudibleMixer, ADeviceChosenAfterStopHoldsAndTheListFollowsTheServer)
{
    if (pactl({"info"}).isEmpty())
        GTEST_SKIP() << "no sound server to hold a second output device";
    const enginetest::ExclusiveUse exclusive(enginetest::soundServerLock());
    const QString chosenName = QStringLiteral("vt_mixer_chosen");
    const QString chosenText = QStringLiteral("VT_Mixer_Chosen");
    SecondOutput probe(chosenName, chosenText);
    ASSERT_TRUE(probe.loaded());
    useRealOutput();
    auto* devices = item<QComboBox>(1074);
    const auto probeDevice = [&] { return devices->findText(chosenText); };
    ASSERT_TRUE(runUntil([&] { return probeDevice() > 0; }));

    ASSERT_NO_FATAL_FAILURE(startTone());
    window->stop();
    devices->setCurrentIndex(probeDevice());
    emit devices->activated(probeDevice());
    EXPECT_TRUE(messages.empty()) << messages.front();
    ASSERT_NO_FATAL_FAILURE(startTone());
    EXPECT_TRUE(playsOn(probe.sinkIndex()));

    // Devices come and go while the program runs: the list follows, and shows where the sound goes.
    SecondOutput extra(QStringLiteral("vt_mixer_extra"), QStringLiteral("VT_Mixer_Extra"));
    EXPECT_TRUE(runUntil([&] { return devices->findText(QStringLiteral("VT_Mixer_Extra")) > 0; }));
    EXPECT_EQ(devices->currentIndex(), probeDevice());
    probe.unload();
    EXPECT_TRUE(runUntil([&] { return probeDevice() < 0; }));
    EXPECT_EQ(devices->currentIndex(), 0) << "the default output while the chosen one is away";
    SecondOutput returned(chosenName, chosenText);
    EXPECT_TRUE(runUntil([&] { return probeDevice() > 0; }));
    EXPECT_EQ(devices->currentIndex(), probeDevice()) << "chosen again when it returns";
    ASSERT_NO_FATAL_FAILURE(startTone());
    EXPECT_TRUE(playsOn(returned.sinkIndex()));
    EXPECT_TRUE(messages.empty()) << messages.front();
    window->stop();
}

} // namespace
