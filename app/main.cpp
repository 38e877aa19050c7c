// Vellumtrope: the application object first (Qt needs it before any window or message box),
// then the one engine, then the player window.
#include "app/CQ58_2App.h"
#include "app/MessageBox.h"
#include "engine/AudioEngine.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    AudioEngine engine(&showMessage);
    // A slow stream keeps the windows painting and ticking, but takes no input, while it opens.
    engine::setWaitHook([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    // Once the windows are up, the output gets ready for the first Play.
    QTimer::singleShot(0, [] { engine::prepareOutput(); });
    CQ58_2App theApp;
    theApp.InitInstance(engine);
    // The windows are gone and the settings written. Tearing down the sound, the sound server's
    // connection, GStreamer and Qt kept the process alive for seconds; the system frees it all now.
    std::fflush(nullptr);
    std::_Exit(0);
}
