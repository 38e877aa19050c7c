// The player window while a stream connects, on the real engine and the program's wait hook:
// it keeps ticking, Stop cancels the connect without a message, closing it writes the settings,
// and other input is dropped.
#include "app/CQ58_2Dlg.h"
#include "shell/DialogUnits.h"
#include "app/WaitInput.h"
#include "engine/AudioEngine.h"
#include "mixer/Mixer.h"
#include "tests/engine/TcpStub.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

QPushButton* buttonNamed(QWidget* window, const char* text)
{
    for (auto* button : window->findChildren<QPushButton*>())
        if (button->text() == QLatin1String(text))
            return button;
    return nullptr;
}

class ConnectWait : public ::testing::Test {
protected:
    ConnectWait()
        : engine([this](const std::string& text) { reported.push_back(text); }),
          window(engine, (dir.path() + "/settings.xml").toStdString()), waitInput(engine)
    {
        engine::setCaptureOutput(true);
        engine::setWaitHook([this] { waitInput.pump(); });
        window.OnInitDialog();
        window.show();
        // The largest gap between two ticks of a 10 ms timer on the window's thread.
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            if (sinceTick.isValid())
                largestGap = std::max(largestGap, sinceTick.restart());
            else
                sinceTick.start();
        });
        ticker.start(10);
        window.location = silent.url();
    }
    ~ConnectWait() override { engine::setWaitHook(nullptr); }

    // Plays the silent server's location as the Play button does; how long until it returned.
    Clock::duration play()
    {
        const auto started = Clock::now();
        window.OnPlay();
        return Clock::now() - started;
    }

    TcpStub silent;
    QTemporaryDir dir;
    std::vector<std::string> reported;
    AudioEngine engine;
    CQ58_2Dlg window;
    WaitInput waitInput;
    QTimer ticker;
    QElapsedTimer sinceTick;
    qint64 largestGap = 0;
};

TEST_F(ConnectWait, StopCancelsTheConnectWithoutAMessageAndOtherInputIsDropped)
{
    auto* edit = dlgItem<QLineEdit>(&window, 1017);
    QTimer::singleShot(300, [&] { QTest::keyClicks(edit, "typed while waiting"); });
    QTimer::singleShot(400, [&] { QTest::mouseClick(buttonNamed(&window, "Mixer"), Qt::LeftButton); });
    QTimer::singleShot(800, [&] { QTest::mouseClick(buttonNamed(&window, "Stop"), Qt::LeftButton); });
    const auto took = play();
    EXPECT_LT(took, 3s) << "Stop ends the wait (the connect alone would take 10 s)";
    EXPECT_TRUE(reported.empty()) << reported.front();
    EXPECT_FALSE(window.trackStarted);
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_FALSE(edit->text().contains("typed")) << edit->text().toStdString();
    EXPECT_FALSE(window.mixer->isVisible()) << "the Mixer button was not pressed";
    // Generous for a busy machine (the ticks come every 10 ms when it is idle); a window that
    // waits on GStreamer stalls for seconds.
    EXPECT_LT(largestGap, 250) << "the window's thread kept running";
    RecordProperty("largestGapMs", static_cast<int>(largestGap));
}

TEST_F(ConnectWait, ClosingThePlayerWindowEndsTheWaitAndWritesTheSettings)
{
    const QString settings = dir.path() + "/settings.xml";
    QTimer::singleShot(500, [&] { QCoreApplication::postEvent(window.windowHandle(), new QCloseEvent); });
    const auto took = play();
    EXPECT_LT(took, 3s);
    EXPECT_TRUE(reported.empty()) << reported.front();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(QFile::exists(settings)) << "the window positions are written as at any close";
    EXPECT_LT(largestGap, 250);
    RecordProperty("largestGapMs", static_cast<int>(largestGap));
}

} // namespace
