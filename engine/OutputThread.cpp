/*
 * Runs queued work one piece at a time on a detached thread and lets callers wait for their piece
 * within a bound. The thread and each waiting caller hold the Queue through a shared_ptr, so it
 * outlives the OutputThread object. One mutex guards its fields, and one condition variable
 * signals new work, finished work and closing alike.
 */
#include "engine/OutputThread.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace engine::detail {

struct OutputThread::Queue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> work;
    std::uint64_t queued = 0;
    std::uint64_t done = 0;
    bool closing = false;

    void serve()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return closing || !work.empty(); });
            // Closing alone does not end the loop: work still queued runs first.
            if (work.empty())
                return;
            std::function<void()> next = std::move(work.front());
            work.pop_front();
            lock.unlock();
            next();
            // Captures are destroyed here, unlocked and before the count rises, so a caller told
            // its work ran knows they are gone too.
            next = nullptr;
            lock.lock();
            ++done;
            changed.notify_all();
        }
    }
};

OutputThread::OutputThread() : queue(std::make_shared<Queue>())
{
    std::thread([queue = queue] { queue->serve(); }).detach();
}

OutputThread::~OutputThread()
{
    const std::lock_guard lock(queue->mutex);
    queue->closing = true;
    queue->changed.notify_all();
}

bool OutputThread::run(std::function<void()> work, std::chrono::steady_clock::time_point deadline,
                       const std::function<bool()>& wait)
{
    using namespace std::chrono_literals;
    // The work may destroy this object: only the queue is used once it is queued.
    const std::shared_ptr<Queue> shared = queue;
    std::unique_lock lock(shared->mutex);
    shared->work.push_back(std::move(work));
    // With two pieces done and one waiting, this one gets ticket 4 and has run once done reaches
    // 4.
    const std::uint64_t ticket = ++shared->queued;
    shared->changed.notify_all();
    const auto ran = [&] { return shared->done >= ticket; };
    while (!ran()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        shared->changed.wait_until(lock, wait ? std::min(deadline, now + 10ms) : deadline, ran);
        if (wait && !ran()) {
            lock.unlock();
            const bool goOn = wait();
            lock.lock();
            if (!goOn)
                return ran();
        }
    }
    return true;
}

} // namespace engine::detail
