#include "engine/ServerSinkLayout.h"

#include <dlfcn.h>
#include <pulse/pulseaudio.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace engine::detail {
namespace {

constexpr auto AnswerTimeout = std::chrono::seconds(1);
constexpr int PollMicroseconds = 50'000;

// How often a wait for the answer asked ahead lets its caller look up.
constexpr auto AheadWaitSlice = std::chrono::milliseconds(5);

struct AskedAhead {
    std::mutex mutex;
    std::condition_variable answered;
    bool asking = false;
    bool forgotten = false;   // the answer on its way is not to be handed over
    int channels = -1;
};
// Never destroyed: an answer may still be on its way as the process ends.
AskedAhead& ahead = *new AskedAhead;

#define VT_PULSE_CALLS(X)                                                                                        \
    X(pa_mainloop_new) X(pa_mainloop_get_api) X(pa_mainloop_prepare) X(pa_mainloop_poll) X(pa_mainloop_dispatch)   \
    X(pa_mainloop_free) X(pa_context_new) X(pa_context_connect) X(pa_context_get_state)                           \
    X(pa_context_get_sink_info_by_name) X(pa_context_disconnect) X(pa_context_unref) X(pa_operation_unref)

// The sound server's client library, loaded at the first question. Linked to the player, it would
// add some twenty libraries to the player's start, on the way to the first sound; the output's
// plugin loads it anyway, later.
struct Pulse {
#define VT_DECLARE(call) decltype(&::call) call = nullptr;
    VT_PULSE_CALLS(VT_DECLARE)
#undef VT_DECLARE
};

// Null when the library cannot be loaded: then no server can be asked.
const Pulse* pulse()
{
    static const Pulse* const loaded = []() -> const Pulse* {
        void* library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        auto* calls = new Pulse;   // kept for the life of the process, as the library is
        bool complete = true;
#define VT_LOAD(call)                                                                                              \
    calls->call = reinterpret_cast<decltype(&::call)>(dlsym(library, #call));                                    \
    complete = complete && calls->call;
        VT_PULSE_CALLS(VT_LOAD)
#undef VT_LOAD
        return complete ? calls : nullptr;
    }();
    return loaded;
}

// Runs the loop until `done` says so or the server is too slow; false when given up.
template <class Done>
bool runUntil(const Pulse& pa, pa_mainloop* loop, Done&& done)
{
    const auto deadline = std::chrono::steady_clock::now() + AnswerTimeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline || pa.pa_mainloop_prepare(loop, PollMicroseconds) < 0
            || pa.pa_mainloop_poll(loop) < 0 || pa.pa_mainloop_dispatch(loop) < 0)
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

void loadServerLibrary()
{
    pulse();
}

int serverSinkChannels(const std::string& sinkName)
{
    const Pulse* const library = pulse();
    if (!library)
        return 0;
    const Pulse& pa = *library;
    pa_mainloop* loop = pa.pa_mainloop_new();
    pa_context* context = pa.pa_context_new(pa.pa_mainloop_get_api(loop), "vellumtrope");
    Answer answer;
    const auto settled = [&pa, context] {
        const pa_context_state_t state = pa.pa_context_get_state(context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    };
    if (pa.pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 && runUntil(pa, loop, settled)
        && pa.pa_context_get_state(context) == PA_CONTEXT_READY) {
        const char* name = sinkName.empty() ? "@DEFAULT_SINK@" : sinkName.c_str();
        if (pa_operation* operation = pa.pa_context_get_sink_info_by_name(context, name, &onSinkInfo, &answer)) {
            runUntil(pa, loop, [&answer] { return answer.done; });
            pa.pa_operation_unref(operation);
        }
    }
    pa.pa_context_disconnect(context);
    pa.pa_context_unref(context);
    pa.pa_mainloop_free(loop);
    return answer.channels;
}

void askDefaultSinkChannelsAhead()
{
    {
        const std::lock_guard lock(ahead.mutex);
        if (ahead.asking)
            return;
        ahead.asking = true;
        ahead.forgotten = false;
    }
    std::thread([] {
        const int channels = serverSinkChannels({});
        {
            const std::lock_guard lock(ahead.mutex);
            ahead.asking = false;
            ahead.channels = ahead.forgotten ? -1 : channels;
        }
        ahead.answered.notify_all();
    }).detach();
}

int takeDefaultSinkChannelsAskedAhead(const std::function<bool()>& wait)
{
    std::unique_lock lock(ahead.mutex);
    while (ahead.asking) {
        ahead.answered.wait_for(lock, AheadWaitSlice);
        if (wait) {
            lock.unlock();
            const bool goOn = wait();
            lock.lock();
            if (!goOn)
                return -1;
        }
    }
    return std::exchange(ahead.channels, -1);
}

void forgetDefaultSinkChannelsAskedAhead()
{
    const std::lock_guard lock(ahead.mutex);
    ahead.channels = -1;
    ahead.forgotten = ahead.asking;
}

} // namespace engine::detail
