#include "engine/DecoderProcess.h"

#include "engine/GstSetup.h"
#include "engine/spawn/DecoderSpawn.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace engine::detail {

// A decoder process as the factory tells it (a pidfd: it can never name another process).
struct DecoderIdentity {
    std::mutex mutex;
    int process = -1;
    bool killed = false;

    void adopt(int pidfd)
    {
        std::lock_guard lock(mutex);
        process = pidfd;
        if (killed)
            signal();
    }
    void kill()
    {
        std::lock_guard lock(mutex);
        killed = true;
        signal();
    }
    ~DecoderIdentity()
    {
        if (process >= 0)
            close(process);
    }

private:
    void signal()
    {
        if (process >= 0) {
            syscall(SYS_pidfd_send_signal, process, SIGKILL, nullptr, 0);
            close(process);
            process = -1;
        }
    }
};

namespace {

// The processes kept for the next opens, shared by every thread. Never destroyed: the process may
// be ending while a background start still uses it.
struct Waiting {
    std::mutex mutex;
    std::condition_variable started;
    std::unique_ptr<DecoderProcess> spare;
    bool spareStarting = false;
    std::unique_ptr<DecoderProcess> openedAhead;
};

Waiting& waiting()
{
    static auto* kept = new Waiting;
    return *kept;
}

// A factory process: the player's end of its socket and the decoders asked of it that it has not
// answered for yet (guarded by Factory::mutex).
struct FactoryProcess {
    int control;
    std::deque<std::shared_ptr<DecoderIdentity>> asked;
};

// The factory in use, replaced when it ends. Never destroyed, as above.
struct Factory {
    std::mutex mutex;
    std::shared_ptr<FactoryProcess> running;
};

Factory& factory()
{
    static auto* made = new Factory;
    return *made;
}

// Tells each asker its decoder as the factory answers, in the order asked, until the factory ends.
void readAnswers(Factory& made, std::shared_ptr<FactoryProcess> process, pid_t pid)
{
    for (;;) {
        char answer = 0;
        int pidfd = -1;
        const bool answered = decoder::receiveDescriptors(process->control, &answer, &pidfd, 1);
        std::shared_ptr<DecoderIdentity> asker;
        {
            std::lock_guard lock(made.mutex);
            if (!answered) {
                // The decoders it never started read as closed already; the next request starts
                // another factory.
                if (made.running == process)
                    made.running.reset();
                process->asked.clear();
                break;
            }
            if (!process->asked.empty()) {
                asker = std::move(process->asked.front());
                process->asked.pop_front();
            }
        }
        if (asker)
            asker->adopt(pidfd);
        else if (pidfd >= 0)
            close(pidfd);
    }
    close(process->control);
    waitpid(pid, nullptr, 0);
}

// Reads the answers of a factory that was just started.
std::shared_ptr<FactoryProcess> follow(Factory& made, SpawnedFactory spawned)
{
    auto process = std::make_shared<FactoryProcess>(FactoryProcess{spawned.control, {}});
    // The factory ends when the player does (its end of the socket closes), so no thread of the
    // player needs to outlive it.
    std::thread(readAnswers, std::ref(made), process, spawned.pid).detach();
    return process;
}

// A new factory process, or null when none can be started.
std::shared_ptr<FactoryProcess> startFactory(Factory& made)
{
    const SpawnedFactory spawned = spawnFactory(decoderEnvironment().data());
    return spawned.pid < 0 ? nullptr : follow(made, spawned);
}

} // namespace

std::unique_ptr<DecoderProcess> DecoderProcess::start(decoder::Start how)
{
    auto identity = std::make_shared<DecoderIdentity>();
    AskedDecoder asked;
    bool taken = false;
    {
        Factory& made = factory();
        std::lock_guard lock(made.mutex);
        // A factory that ended since its last answer is replaced at once.
        for (int attempt = 0; attempt < 2 && !taken; ++attempt) {
            if (!made.running)
                made.running = startFactory(made);
            if (!made.running)
                break;
            taken = askDecoder(made.running->control, how, &asked);
            if (taken)
                made.running->asked.push_back(identity);
            else
                made.running.reset();
        }
    }
    if (!taken)
        return nullptr;
    return std::unique_ptr<DecoderProcess>(new DecoderProcess(std::move(identity), asked.channel, asked.errors));
}

bool DecoderProcess::adoptOpenedAhead(const std::string& uri)
{
    OpenedAhead ahead;
    if (!takeHandedOver(&ahead))
        return false;
    auto identity = std::make_shared<DecoderIdentity>();
    {
        Factory& made = factory();
        std::lock_guard lock(made.mutex);
        // One already running ends (and its decoders with it): the handed-over one replaces it.
        if (made.running)
            shutdown(made.running->control, SHUT_RDWR);
        made.running = follow(made, ahead.factory);
        made.running->asked.push_back(identity);
    }
    std::unique_ptr<DecoderProcess> process(new DecoderProcess(std::move(identity), ahead.decoder.channel,
                                                               ahead.decoder.errors));
    process->openedUri = ahead.uri;
    // One opened for another location is ended by the take() for this one.
    Waiting& kept = waiting();
    std::lock_guard lock(kept.mutex);
    kept.openedAhead = std::move(process);
    return ahead.uri == uri;
}

void DecoderProcess::openAhead(const std::string& uri)
{
    auto process = start(decoder::Start::Fresh);
    if (process && !process->open(uri))
        process.reset();
    Waiting& kept = waiting();
    std::lock_guard lock(kept.mutex);
    kept.openedAhead = std::move(process);
}

std::unique_ptr<DecoderProcess> DecoderProcess::take(const std::string& uri)
{
    Waiting& kept = waiting();
    std::unique_ptr<DecoderProcess> taken;
    {
        std::unique_lock lock(kept.mutex);
        // Whether it works or died on the file, it tells this open what the file does.
        if (kept.openedAhead && kept.openedAhead->openedUri == uri)
            return std::move(kept.openedAhead);
        kept.openedAhead.reset();
        // One being started is nearer to ready than one started now.
        kept.started.wait(lock, [&kept] { return !kept.spareStarting; });
        taken = std::move(kept.spare);
    }
    if (!taken || !taken->alive())
        taken = start();
    return taken;
}

void DecoderProcess::prepare()
{
    Waiting& kept = waiting();
    {
        std::lock_guard lock(kept.mutex);
        // While a process opened ahead is at work, a start-up beside it would only slow it down;
        // the open that takes it prepares the next one.
        if (kept.spare || kept.spareStarting || kept.openedAhead)
            return;
        kept.spareStarting = true;
    }
    // Off the caller's thread: a process start takes milliseconds that an open is waiting for.
    std::thread([&kept] {
        auto started = start();
        std::lock_guard lock(kept.mutex);
        kept.spare = std::move(started);
        kept.spareStarting = false;
        kept.started.notify_all();
    }).detach();
}

bool DecoderProcess::alive() const
{
    // A process that ended has closed its end of the channel.
    pollfd state{channelFd, POLLIN, 0};
    return poll(&state, 1, 0) == 0;
}

bool DecoderProcess::command(decoder::Command kind, const void* payload, std::size_t size) const
{
    return decoder::sendMessage(channelFd, static_cast<std::uint32_t>(kind), payload, size, MSG_DONTWAIT);
}

bool DecoderProcess::open(const std::string& uri)
{
    if (!uri.empty() && openedUri == uri)
        return true;
    openedUri = uri;
    return command(decoder::Command::Open, uri.data(), uri.size());
}

void DecoderProcess::kill()
{
    identity->kill();
}

DecoderProcess::~DecoderProcess()
{
    kill();
    close(channelFd);
    close(errorsFd);
}

} // namespace engine::detail
