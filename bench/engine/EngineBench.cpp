// Engine costs through the capture output (real time, like a device): opening a local file until
// its first sample is heard, the calls of one display tick, and memory across open/release cycles.
#include "engine/EngineApi.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

const char* const Files[] = {VT_FIXTURE_DIR "/tone440.mp3", VT_FIXTURE_DIR "/tone440.flac",
                             VT_FIXTURE_DIR "/tone440.ogg"};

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

void BM_OpenToFirstSample(benchmark::State& state)
{
    engine::setCaptureOutput(true);
    const char* file = Files[state.range(0)];
    state.SetLabel(std::string(file).substr(std::string(file).rfind('/') + 1));
    {   // warm: the decoders are loaded once before timing
        engine::System warm = newSystem();
        engine::Sound sound;
        warm.createStream(file, &sound);
        warm.release();
    }
    for (auto _ : state) {
        engine::System system = newSystem();
        engine::takeCapturedAudio();
        const auto start = std::chrono::steady_clock::now();
        engine::Sound sound;
        engine::Channel channel;
        if (system.createStream(file, &sound) != engine::ResultOk || system.playSound(sound, false, &channel) != engine::ResultOk) {
            state.SkipWithError("open failed");
            break;
        }
        while (engine::takeCapturedAudio().samples.empty())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        system.release();
    }
    engine::setCaptureOutput(false);
}
BENCHMARK(BM_OpenToFirstSample)->DenseRange(0, 2)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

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
        system.createStream(Files[0], &sound);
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
