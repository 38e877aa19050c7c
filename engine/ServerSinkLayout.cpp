/*
 * Opens a short-lived PulseAudio connection, asks about one sink and returns its channel count.
 * The calling thread drives the main loop itself, so the callback runs only inside runUntil. A
 * failed connection or an unknown name leaves the count at 0 and goes through the same teardown.
 */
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
        // One poll sleeps at most 50 ms, so a silent server cannot keep the loop from checking its
        // deadline.
        if (std::chrono::steady_clock::now() > deadline || pa_mainloop_prepare(loop, PollMicroseconds) < 0
            || pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
            return false;
    }
    return true;
}

struct Answer {
    bool done = false;
    int channels = 0;
};

void onSinkInfo(pa_context*, const pa_sink_info* info, int last, void* data)
{
    auto* answer = static_cast<Answer*>(data);
    if (info)
        answer->channels = info->sample_spec.channels;
    // The final call carries no info and a nonzero last, negative on error, so an unknown name
    // also ends the wait.
    if (last)
        answer->done = true;
}

} // namespace

int serverSinkChannels(const std::string& sinkName)
{
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "vellumtrope");
    Answer answer;
    const auto settled = [context] {
        const pa_context_state_t state = pa_context_get_state(context);
        // Failed and terminated states count as settled too, so a refused connection ends the wait
        // early.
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
    return answer.channels;
}

} // namespace engine::detail
