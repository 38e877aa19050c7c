// Vellumtrope's player process. A file given to play sounds first: the engine, GStreamer and the
// sound server's connection load and start in a few tens of milliseconds, while the windows'
// toolkit takes longer, so it comes after, from the windows' module.
#include "app/PlayerStart.h"
#include "app/start/BusNameHold.h"
#include "engine/AudioEngine.h"
#include "engine/LibraryPages.h"
#include "engine/ServerSinkLayout.h"
#include "engine/spawn/FileToPlay.h"
#include "engine/spawn/ProgramPath.h"

#include <dlfcn.h>
#include <malloc.h>
#include <sys/prctl.h>

#include <chrono>
#include <cstdio>
#include <optional>

namespace {
// A file that takes longer to open waits for the windows, which must not wait long for it.
constexpr std::chrono::milliseconds PlayAheadBudget(250);

using RunWindows = int (*)(PlayerStart&);

RunWindows loadWindows()
{
    const std::string path =
        engine::detail::programBeside("vellumtrope-windows.so", VT_WINDOWS_FROM_LIBEXECDIR, VT_WINDOWS_BUILD_PATH, false);
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "vellumtrope: cannot load the windows: %s\n", dlerror());
        return nullptr;
    }
    const auto run = reinterpret_cast<RunWindows>(dlsym(module, RunWindowsSymbol));
    // Loading read the toolkit's symbol and relocation tables, some 6 MB the windows never touch
    // again.
    engine::detail::releaseLibraryPages();
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    // Started by the `vellumtrope` command, it goes by that name in process lists too.
    prctl(PR_SET_NAME, "vellumtrope");
    // A dozen threads (windows, bus, sound server, streaming), none of which allocates much: one
    // pool of memory serves them all, where each would otherwise keep one of its own.
    mallopt(M_ARENA_MAX, 1);
    // While no other thread runs: it sets the environment.
    engine::useOutputPluginsOnly();

    PlayerStart start;
    start.argc = argc;
    start.argv = argv;
    std::function<void(const std::string&)> tellUser;
    std::optional<AudioEngine> engine;
    BusNameHold hold;
    // A file given to play starts decoding now (the launcher may have started it already). It
    // sounds at once unless a player runs already, which is then handed the file.
    const std::string file = engine::detail::fileToPlay(argc, argv);
    if (engine::openAhead(file)) {
        // Side by side with what follows: the sound server's answers come while this thread works.
        engine::prepareOutput();
        if (hold.take(PlayerBusName) != BusNameHold::Result::NotHeld) {
            engine.emplace([&tellUser](const std::string& text) {
                if (tellUser)
                    tellUser(text);
            });
            engine->playAhead(file, PlayAheadBudget);
            start.engine = &*engine;
            start.tellUser = &tellUser;
        }
    }
    // Loaded before the windows' libraries (a sound started ahead has loaded it already, beside its
    // first open), so that the pages its loading read are given back with theirs.
    engine::detail::loadServerLibrary();
    start.nameAsked = [&hold] { hold.release(); };

    const RunWindows runWindows = loadWindows();
    return runWindows ? runWindows(start) : 127;
}
