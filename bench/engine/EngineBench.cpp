// Engine costs through the capture output (real time, like a device): the calls of one display tick
// and memory across open/release cycles; on the sound server, when one answers: open → first sound,
// and what listing the output devices costs. Open latency against bare GStreamer is in bench/baselines.
#include "engine/EngineApi.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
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

bool soundServerAnswers()
{
    return std::system("pactl info >/dev/null 2>&1") == 0;
}

// The GStreamer plugins mapped into this process.
std::size_t pluginsLoaded()
{
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> plugins;
    for (std::string line; std::getline(maps, line);)
        if (line.find("/gstreamer-1.0/libgst") != std::string::npos)
            plugins.insert(line.substr(line.find('/')));
    return plugins.size();
}

// The first listing in the process: the device watch starts (one run only, it is made once).
void BM_FirstDeviceListing(benchmark::State& state)
{
    if (!soundServerAnswers()) {
        state.SkipWithError("no sound server");
        return;
    }
    engine::System system = newSystem();
    const std::size_t before = pluginsLoaded();
    int count = 0;
    for (auto _ : state)
        system.getNumDrivers(&count);
    state.counters["devices"] = count;
    state.counters["plugins_loaded"] = double(pluginsLoaded() - before);
    system.release();
}
BENCHMARK(BM_FirstDeviceListing)->Iterations(1)->Unit(benchmark::kMillisecond);

// Open on the default output until the sink's clock has moved: the first samples are being played.
void BM_OpenToFirstSoundOnServer(benchmark::State& state)
{
    if (!soundServerAnswers()) {
        state.SkipWithError("no sound server");
        return;
    }
    engine::setCaptureOutput(false);
    for (auto _ : state) {
        engine::System system = newSystem();
        engine::Sound sound;
        engine::Channel channel;
        system.createStream(Mp3, &sound);
        system.playSound(sound, false, &channel);
        std::uint32_t position = 0;
        while (channel.getPosition(&position) == engine::ResultOk && position == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.PauseTiming();
        system.release();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));   // the server lets the stream go
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToFirstSoundOnServer)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
