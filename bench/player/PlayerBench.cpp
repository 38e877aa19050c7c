// Costs of the player window: one display tick while a sound plays, and appending many typed
// locations to the playlist (each append also fits both columns to their widest cell).
#include "app/CQ58_2Dlg.h"
#include "shell/MessageBox.h"
#include "engine/AudioEngine.h"
#include "playlist/Playlist.h"
#include "tests/support/FakeEngine.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <ctime>
#include <thread>
#include <string>

namespace {

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_TickWhilePlaying(benchmark::State& state)
{
    engine::setCaptureOutput(true);
    AudioEngine audio([](const std::string&) {});
    CQ58_2Dlg window(audio, "/nonexistent/settings.xml");
    window.OnInitDialog();
    window.location = VT_FIXTURE_DIR "/tone440.mp3";
    window.startTrack();
    const double cpuBefore = cpuSeconds();
    for (auto _ : state) {
        window.OnTimer();
        if (!window.trackStarted)   // keep a sound playing for the whole run
            window.startTrack();
    }
    state.counters["cpu_us_per_tick"] = (cpuSeconds() - cpuBefore) * 1e6 / static_cast<double>(state.iterations());
    engine::setCaptureOutput(false);
}
BENCHMARK(BM_TickWhilePlaying)->Iterations(300)->Unit(benchmark::kMicrosecond);

double guiThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The tick as users meet it: a sound on the default output, the window shown, every 33 ms a tick
// and the repaints it causes. Counts the GUI thread's own CPU only (streaming threads excluded).
void BM_TickWithWindowShown(benchmark::State& state)
{
    AudioEngine audio([](const std::string&) {});
    CQ58_2Dlg window(audio, "/nonexistent/settings.xml");
    window.OnInitDialog();
    window.show();
    window.location = VT_FIXTURE_DIR "/tone440-20s.mp3";
    window.startTrack();
    if (!window.trackStarted) {
        state.SkipWithError("no sound output");
        return;
    }
    QCoreApplication::processEvents();
    auto nextTick = std::chrono::steady_clock::now();
    double cpu = 0;
    for (auto _ : state) {
        nextTick += std::chrono::milliseconds(33);
        std::this_thread::sleep_until(nextTick);
        const double before = guiThreadCpuSeconds();
        window.OnTimer();
        QCoreApplication::processEvents();   // the repaints the tick asked for
        cpu += guiThreadCpuSeconds() - before;
        if (!window.trackStarted)
            window.startTrack();
    }
    state.counters["gui_cpu_us_per_tick"] = cpu * 1e6 / static_cast<double>(state.iterations());
    window.stop();
}
BENCHMARK(BM_TickWithWindowShown)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_AppendTypedLocations(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    FakeEngine fake;
    CQ58_2Dlg window(fake, "/nonexistent/settings.xml");
    window.OnInitDialog();
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            window.playlist->appendLocation("http://127.0.0.1:9000/stream-" + std::to_string(i) + ".mp3");
    }
    state.counters["us_per_append"] = benchmark::Counter(static_cast<double>(count),
                                                          benchmark::Counter::kIsIterationInvariantRate
                                                              | benchmark::Counter::kInvert);
}
// One iteration each: every run starts from an empty playlist.
BENCHMARK(BM_AppendTypedLocations)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
