// Vellumtrope: the command line first (help and version need no display), then the application
// object (Qt needs it before any window or message box), the session bus (a player that runs
// already takes the locations over) alongside the one engine, and the player window.
#include "app/CQ58_2App.h"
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

#include <sys/prctl.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <future>

namespace {
// A file that takes longer to open waits for the windows, which must not wait long for it.
constexpr std::chrono::milliseconds PlayAheadBudget(250);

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

int main(int argc, char** argv)
{
    // Started by the `vellumtrope` command, it goes by that name in process lists too.
    prctl(PR_SET_NAME, "vellumtrope");
    std::error_code error;
    const CommandLine commandLine =
        CommandLine::parse(std::vector<std::string>(argv, argv + argc), std::filesystem::current_path(error).string());
    if (commandLine.action != CommandLine::Action::Run) {
        std::fputs(commandLine.text.c_str(), commandLine.exitCode() == 0 ? stdout : stderr);
        return commandLine.exitCode();
    }

    // While no other thread runs: it sets the environment.
    engine::useOutputPluginsOnly();
    // A file given to play starts decoding now, while the rest starts up.
    const bool fileGiven = engine::openAhead(commandLine.locations.empty() ? std::string() : commandLine.locations.front());
    if (fileGiven)
        engine::prepareOutput();   // its output gets ready while the windows' toolkit starts

    QApplication application(argc, argv);
    MprisService mpris;
    // The bus answers while the engine starts (each takes a while, neither needs the other); the
    // answer is in before any window shows.
    std::future<MprisService::Claim> claim = std::async(std::launch::async, [&mpris] { return mpris.claim(); });
    AudioEngine engine(&showMessage);
    if (claim.get() == MprisService::Claim::HeldByAnother) {
        if (handOver(commandLine.locations))
            return 0;
        // It may still take them once it answers: what is known is that it did not say so.
        std::fputs("vellumtrope: the running player did not answer\n", stderr);
        return 1;
    }
    // It sounds while the windows are made; the playlist's open of it takes the sound over.
    if (fileGiven)
        engine.playAhead(commandLine.locations.front(), PlayAheadBudget);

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
