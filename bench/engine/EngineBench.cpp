// Engine costs through the capture output (real time, like a device): the calls of one display tick
// and memory across open/release cycles. Open latency is measured against bare GStreamer in bench/baselines.
#include "engine/EngineApi.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

const char* const Mp3 = VT_FIXTURE_DIR "/tone440.mp3";

engine::System newSystem()
{
    engine::System system;
    engine::System::create(&system);
    system.init(1);
    return system;
}

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_TickCalls(benchmark::State& state)
{
    engine::setCaptureOutput(true);
    engine::System system = newSystem();
    engine::Sound sound;
    engine::Channel channel;
    system.createStream(VT_FIXTURE_DIR "/tone440-20s.mp3", &sound);
    system.playSound(sound, false, &channel);
    std::uint32_t position = 0;
    float left = 0, right = 0;
    bool playing = false;
    for (auto _ : state) {
        channel.getPosition(&position);
        channel.getWaveData(&left, 1, 0);
        channel.getWaveData(&right, 1, 1);
        channel.isPlaying(&playing);
        benchmark::DoNotOptimize(position + left + right + playing);
    }
    if (!playing)
        state.SkipWithError("the sound stopped during the run");
    system.release();
    engine::takeCapturedAudio();
    engine::setCaptureOutput(false);
}
BENCHMARK(BM_TickCalls)->Unit(benchmark::kMicrosecond);

void BM_OpenReleaseCycles(benchmark::State& state)
{
    engine::setCaptureOutput(true);
    const auto cycle = [] {
        engine::System system = newSystem();
        engine::Sound sound;
        engine::Channel channel;
        system.createStream(Mp3, &sound);
        system.playSound(sound, false, &channel);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        system.release();
        engine::takeCapturedAudio();
    };
    for (int i = 0; i < 20; ++i)   // settle caches and pools first
        cycle();
    const double before = residentMegabytes();
    for (auto _ : state)
        cycle();
    const double after = residentMegabytes();
    state.counters["rss_mb_before"] = before;
    state.counters["rss_mb_after"] = after;
    state.counters["rss_kb_per_cycle"] = (after - before) * 1024.0 / double(state.iterations());
    engine::setCaptureOutput(false);
}
BENCHMARK(BM_OpenReleaseCycles)->Iterations(500)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
