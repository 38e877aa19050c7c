// The player's windows, loaded once the player's start has set a file given to play sounding: the
// command line (help and version need no display), the application object (Qt needs it before any
// window or message box), the session bus (a player that runs already takes the locations over)
// alongside the engine, and the player window.
#include "app/CQ58_2App.h"
#include "app/PlayerStart.h"
#include "app/WaitInput.h"
#include "control/PlayerControl.h"
#include "desktop/CommandLine.h"
#include "desktop/HandOver.h"
#include "desktop/MprisService.h"
#include "engine/AudioEngine.h"
#include "shell/MessageBox.h"

#include <QApplication>
#include <QTimer>

#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>

namespace {

// A session that ends, Ctrl+C in a terminal and a terminal that closes end the player the way
// closing it does, the window positions written. A second one finds the default action again.
void quitOnSignals(PlayerControl& player)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        g_unix_signal_add(signal, [](gpointer player) {
            static_cast<PlayerControl*>(player)->quit();
            return gboolean(G_SOURCE_REMOVE);
        }, &player);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int vellumtropeRunWindows(PlayerStart& start)
{
    std::error_code error;
    const CommandLine commandLine = CommandLine::parse(std::vector<std::string>(start.argv, start.argv + start.argc),
                                                       std::filesystem::current_path(error).string());
    if (commandLine.action != CommandLine::Action::Run) {
        std::fputs(commandLine.text.c_str(), commandLine.exitCode() == 0 ? stdout : stderr);
        return commandLine.exitCode();
    }

    QApplication application(start.argc, start.argv);
    MprisService mpris;
    // The bus answers while the engine starts (each takes a while, neither needs the other); the
    // answer is in before any window shows.
    std::future<MprisService::Claim> claim = std::async(std::launch::async, [&mpris] { return mpris.claim(); });
    std::optional<AudioEngine> ownEngine;
    if (start.engine)
        *start.tellUser = &showMessage;
    else
        ownEngine.emplace(&showMessage);
    AudioEngine& engine = start.engine ? *start.engine : *ownEngine;
    const MprisService::Claim claimed = claim.get();
    start.nameAsked();
    if (claimed == MprisService::Claim::HeldByAnother) {
        if (handOver(commandLine.locations))
            return 0;
        // It may still take them once it answers: what is known is that it did not say so.
        std::fputs("vellumtrope: the running player did not answer\n", stderr);
        return 1;
    }

    // A slow stream keeps the windows painting and ticking while it opens; Stop and closing the
    // player window cancel it, other input is dropped.
    WaitInput waitInput(engine);
    engine::setWaitHook([&waitInput] { waitInput.pump(); });
    // Once the windows are up, the output gets ready for the first Play.
    QTimer::singleShot(0, [] { engine::prepareOutput(); });
    CQ58_2App theApp;
    theApp.InitInstance(engine, [&](PlayerControl& player) {
        mpris.attach(player);
        quitOnSignals(player);
        // Once the window shows: opening a location must not hold back its first paint.
        if (!commandLine.locations.empty())
            QTimer::singleShot(0, [&player, &commandLine] { player.openLocations(commandLine.locations); });
    });
    // The windows are gone and the settings written.
    endProcess();
}
