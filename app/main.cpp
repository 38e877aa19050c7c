// Vellumtrope: the application object first (Qt needs it before any window or message box),
// then the one engine, then the player window.
#include "app/CQ58_2App.h"
#include "shell/MessageBox.h"
#include "engine/AudioEngine.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    AudioEngine engine(&showMessage);
    // A slow stream keeps the windows painting and ticking, but takes no input, while it opens.
    engine::setWaitHook([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    CQ58_2App theApp;
    theApp.InitInstance(engine);
    return 0;
}
