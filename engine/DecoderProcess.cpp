#include "engine/DecoderProcess.h"

#include "engine/GstSetup.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

constexpr const char* ExecutableName = "vellumtrope-decoder";

bool isExecutable(const std::string& path)
{
    return !path.empty() && access(path.c_str(), X_OK) == 0;
}

// $VT_DECODER, then beside the running program, then where an install puts it next to the program
// (bin/../libexec, whatever the prefix), then the build tree's.
const std::string& executable()
{
    static const std::string found = [] {
        if (const char* chosen = std::getenv("VT_DECODER"); chosen && *chosen)
            return std::string(chosen);
        std::error_code error;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
        for (const char* relative : {ExecutableName, VT_DECODER_FROM_BINDIR})
            if (!error && isExecutable((self.parent_path() / relative).string()))
                return (self.parent_path() / relative).lexically_normal().string();
        return std::string(VT_DECODER_BUILD_PATH);
    }();
    return found;
}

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

// A new factory process, or null when none can be started.
std::shared_ptr<FactoryProcess> startFactory(Factory& made)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], decoder::ChannelFd);
    // Nothing else of the player's reaches the factory.
    posix_spawn_file_actions_addclosefrom_np(&actions, decoder::ChannelFd + 1);
    const std::string& path = executable();
    char* const argv[] = {const_cast<char*>(ExecutableName), nullptr};
    std::vector<char*> environment = decoderEnvironment();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (spawned != 0) {
        close(ends[0]);
        return nullptr;
    }
    auto process = std::make_shared<FactoryProcess>(FactoryProcess{ends[0], {}});
    // The factory ends when the player does (its end of the socket closes), so no thread of the
    // player needs to outlive it.
    std::thread(readAnswers, std::ref(made), process, pid).detach();
    return process;
}

} // namespace

std::unique_ptr<DecoderProcess> DecoderProcess::start(decoder::Start how)
{
    int channel[2];
    int errors[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0)
        return nullptr;
    if (pipe2(errors, O_CLOEXEC) != 0) {
        close(channel[0]);
        close(channel[1]);
        return nullptr;
    }
    auto identity = std::make_shared<DecoderIdentity>();
    bool asked = false;
    {
        Factory& made = factory();
        std::lock_guard lock(made.mutex);
        const int given[2] = {channel[1], errors[1]};
        // A factory that ended since its last answer is replaced at once.
        for (int attempt = 0; attempt < 2 && !asked; ++attempt) {
            if (!made.running)
                made.running = startFactory(made);
            if (!made.running)
                break;
            // Never waits: the factory takes requests as fast as it forks.
            asked = decoder::sendDescriptors(made.running->control, static_cast<char>(how), given, 2, MSG_DONTWAIT);
            if (asked)
                made.running->asked.push_back(identity);
            else
                made.running.reset();
        }
    }
    // The factory and the decoder hold the other ends now.
    close(channel[1]);
    close(errors[1]);
    if (!asked) {
        close(channel[0]);
        close(errors[0]);
        return nullptr;
    }
    // The player's reader never waits on a full stderr pipe.
    fcntl(errors[0], F_SETFL, O_NONBLOCK);
    return std::unique_ptr<DecoderProcess>(new DecoderProcess(std::move(identity), channel[0], errors[0]));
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
