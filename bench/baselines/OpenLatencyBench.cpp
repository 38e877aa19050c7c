// Open latency in a warm process: from the open request to the first sample reaching the output,
// through AudioEngine (its decoder process included) and through a bare playbin in this process
// feeding the same kind of output (an app sink).
#include "engine/AudioEngine.h"

#include <benchmark/benchmark.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string fixture(const char* extension)
{
    return std::string(VT_FIXTURE_DIR) + "/tone440." + extension;
}

const char* const Formats[] = {"mp3", "flac", "ogg"};

using Clock = std::chrono::steady_clock;

// One slow open on a busy machine moves the mean by milliseconds: the median is given beside it.
void reportMedian(benchmark::State& state, std::vector<double> milliseconds)
{
    if (milliseconds.empty())
        return;
    std::nth_element(milliseconds.begin(), milliseconds.begin() + milliseconds.size() / 2, milliseconds.end());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
}
constexpr auto NextDecoderReady = std::chrono::milliseconds(700);
constexpr int Opens = 15;

void BM_EngineOpenToFirstSample(benchmark::State& state)
{
    engine::setCaptureOutput(true);
    AudioEngine audio([](const std::string&) {});
    // The program makes its engine at start-up, long before the first Play: its decoder is ready.
    std::this_thread::sleep_for(NextDecoderReady);
    const std::string path = fixture(Formats[state.range(0)]);
    std::vector<double> opens;
    for (auto _ : state) {
        engine::takeCapturedAudio();
        const auto asked = Clock::now();
        if (!audio.openAndPlay(path.c_str())) {
            state.SkipWithError("the engine could not open the fixture");
            break;
        }
        while (engine::takeCapturedAudio().samples.empty())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        opens.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
        state.PauseTiming();
        audio.release();
        // Opens come seconds apart when a person plays: the decoder process for the next one has
        // been started and made ready meanwhile.
        std::this_thread::sleep_for(NextDecoderReady);
        state.ResumeTiming();
    }
    reportMedian(state, std::move(opens));
    state.SetLabel(Formats[state.range(0)]);
}

void BM_BarePlaybinOpenToFirstSample(benchmark::State& state)
{
    gst_init(nullptr, nullptr);
    const std::string uri = "file://" + fixture(Formats[state.range(0)]);
    std::vector<double> opens;
    for (auto _ : state) {
        const auto asked = Clock::now();
        GstElement* playbin = gst_element_factory_make("playbin", nullptr);
        GstElement* sink = gst_element_factory_make("appsink", nullptr);
        g_object_set(playbin, "uri", uri.c_str(), "audio-sink", sink, nullptr);
        gst_element_set_state(playbin, GST_STATE_PLAYING);
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 5 * GST_SECOND);
        if (!sample) {
            state.SkipWithError("playbin gave no sample");
            gst_element_set_state(playbin, GST_STATE_NULL);
            gst_object_unref(playbin);
            break;
        }
        gst_sample_unref(sample);
        opens.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
        state.PauseTiming();
        gst_element_set_state(playbin, GST_STATE_NULL);
        gst_object_unref(playbin);
        state.ResumeTiming();
    }
    reportMedian(state, std::move(opens));
    state.SetLabel(Formats[state.range(0)]);
}

// The engine first, so the bare pipeline runs with the same decoder ranks and a warm registry.
BENCHMARK(BM_EngineOpenToFirstSample)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Opens);
BENCHMARK(BM_BarePlaybinOpenToFirstSample)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Opens);

} // namespace

BENCHMARK_MAIN();
