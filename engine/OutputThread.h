// The thread a stream's output changes state, seeks and is torn down on (and one for each question
// asked of the sound server). A sink waits on the server for those, up to half a minute when the
// server hangs, so the caller waits for each only within a bound and goes on; the work still
// runs, in order, after it gave up.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace engine::detail {

class OutputThread {
public:
    OutputThread();
    // Lets the thread finish what is queued and end; never waits for it (work may destroy this).
    ~OutputThread();
    OutputThread(const OutputThread&) = delete;
    OutputThread& operator=(const OutputThread&) = delete;

    // Runs `work` after what was queued before it; true when it had run by `deadline`. `wait`, when
    // given, is called every 10 ms meanwhile and gives up by answering false.
    bool run(std::function<void()> work, std::chrono::steady_clock::time_point deadline,
             const std::function<bool()>& wait = {});

private:
    struct Queue;
    std::shared_ptr<Queue> queue;
};

} // namespace engine::detail
