// Vellumtrope: the application object first (Qt needs it before any window or message box),
// then the one engine, then the player window.
#include "app/CQ58_2App.h"
#include "app/MessageBox.h"
#include "app/WaitInput.h"
#include "engine/AudioEngine.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    AudioEngine engine(&showMessage);
    // A slow stream keeps the windows painting and ticking while it opens; Stop and closing the
    // player window cancel it, other input is dropped.
    WaitInput waitInput(engine);
    engine::setWaitHook([&waitInput] { waitInput.pump(); });
    CQ58_2App theApp;
    theApp.InitInstance(engine);
    return 0;
}
