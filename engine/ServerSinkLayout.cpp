#include "engine/ServerSinkLayout.h"

#include <pulse/pulseaudio.h>

#include <chrono>

namespace engine::detail {
namespace {

constexpr auto AnswerTimeout = std::chrono::seconds(1);
constexpr int PollMicroseconds = 50'000;

// Runs the loop until `done` says so or the server is too slow; false when given up.
template <class Done>
bool runUntil(pa_mainloop* loop, Done&& done)
{
    const auto deadline = std::chrono::steady_clock::now() + AnswerTimeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline || pa_mainloop_prepare(loop, PollMicroseconds) < 0
            || pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
            return false;
    }
    return true;
}

struct Answer {
    bool done = false;
    SinkLayout layout;
};

// The server's sample formats by GStreamer's names; the rest are left to the server to convert.
const char* formatName(pa_sample_format_t format)
{
    switch (format) {
    case PA_SAMPLE_S16LE: return "S16LE";
    case PA_SAMPLE_S24LE: return "S24LE";
    case PA_SAMPLE_S24_32LE: return "S24_32LE";
    case PA_SAMPLE_S32LE: return "S32LE";
    case PA_SAMPLE_FLOAT32LE: return "F32LE";
    default: return "";
    }
}

void onSinkInfo(pa_context*, const pa_sink_info* info, int last, void* data)
{
    auto* answer = static_cast<Answer*>(data);
    if (info)
        answer->layout = SinkLayout{info->sample_spec.channels, formatName(info->sample_spec.format)};
    if (last)
        answer->done = true;
}

} // namespace

SinkLayout serverSinkLayout(const std::string& sinkName)
{
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "vellumtrope");
    Answer answer;
    const auto settled = [context] {
        const pa_context_state_t state = pa_context_get_state(context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    };
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 && runUntil(loop, settled)
        && pa_context_get_state(context) == PA_CONTEXT_READY) {
        const char* name = sinkName.empty() ? "@DEFAULT_SINK@" : sinkName.c_str();
        if (pa_operation* operation = pa_context_get_sink_info_by_name(context, name, &onSinkInfo, &answer)) {
            runUntil(loop, [&answer] { return answer.done; });
            pa_operation_unref(operation);
        }
    }
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    return answer.layout;
}

} // namespace engine::detail
