/*
 * Spawns the decoder factory, asks it for decoders over a socket, and can carry a factory and one
 * working decoder across an exec. openAheadForHandOver calls spawnFactory, then askDecoder, queues
 * an Open message and records the pid, three descriptors and the URI in an environment variable.
 * After the exec, takeHandedOver parses that variable and checks the descriptors before adopting
 * them. An exec keeps the process id, so the factory is still the player's child and can be waited
 * for.
 */
#include "engine/spawn/DecoderSpawn.h"

#include "engine/spawn/ProgramPath.h"

#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

namespace {

constexpr const char* ExecutableName = "vellumtrope-decoder";
// "pid control channel errors uri"
constexpr const char* HandOverVariable = "VT_OPENED_AHEAD";

// Standard descriptors are refused even when open, so a parsed 0, 1 or 2 never passes; the kind
// must match as well.
bool isOpen(int fd, mode_t type)
{
    struct stat status{};
    return fd > STDERR_FILENO && fstat(fd, &status) == 0 && (status.st_mode & S_IFMT) == type;
}

void keepOverExec(int fd, bool keep)
{
    fcntl(fd, F_SETFD, keep ? 0 : FD_CLOEXEC);
}

} // namespace

const std::string& decoderExecutable()
{
    // Worked out on the first call only: a later change to VT_DECODER has no effect. An empty
    // value counts as unset.
    static const std::string found = [] {
        if (const char* chosen = std::getenv("VT_DECODER"); chosen && *chosen)
            return std::string(chosen);
        return programBeside(ExecutableName, VT_DECODER_FROM_BINDIR, VT_DECODER_BUILD_PATH);
    }();
    return found;
}

SpawnedFactory spawnFactory(char* const* environment)
{
    int ends[2];
    // SEQPACKET keeps message boundaries, so each request arrives whole with its descriptors.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    // The copy made by dup2 lacks close-on-exec, so it alone survives into the factory. It must
    // come before the closing of higher descriptors, which may include ends[1].
    posix_spawn_file_actions_adddup2(&actions, ends[1], decoder::ChannelFd);
    // Nothing else of the player's reaches the factory.
    posix_spawn_file_actions_addclosefrom_np(&actions, decoder::ChannelFd + 1);
    char* const argv[] = {const_cast<char*>(ExecutableName), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, decoderExecutable().c_str(), &actions, nullptr, argv, environment);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy closed, the factory's exit shows up as a hang-up on ends[0].
    close(ends[1]);
    if (spawned != 0) {
        close(ends[0]);
        return {};
    }
    return {pid, ends[0]};
}

bool askDecoder(int control, decoder::Start how, AskedDecoder* asked)
{
    int channel[2];
    int errors[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0)
        return false;
    if (pipe2(errors, O_CLOEXEC) != 0) {
        close(channel[0]);
        close(channel[1]);
        return false;
    }
    // The order matters: the factory takes the first as the decoder's channel and the second as
    // its output.
    const int given[2] = {channel[1], errors[1]};
    // The factory's answer, a descriptor for the new process, is not read here and stays queued on
    // `control`.
    const bool sent = decoder::sendDescriptors(control, static_cast<char>(how), given, 2, MSG_DONTWAIT);
    // The factory and the decoder hold the other ends now.
    close(channel[1]);
    close(errors[1]);
    if (!sent) {
        close(channel[0]);
        close(errors[0]);
        return false;
    }
    // The player's reader never waits on a full stderr pipe.
    fcntl(errors[0], F_SETFL, O_NONBLOCK);
    *asked = {channel[0], errors[0]};
    return true;
}

bool openAheadForHandOver(const std::string& uri, char* const* environment)
{
    OpenedAhead ahead{spawnFactory(environment), {}, uri};
    if (ahead.factory.pid < 0)
        return false;
    // The Open can be sent before the decoder is forked: it waits in the socket until the decoder
    // reads its first command.
    if (!askDecoder(ahead.factory.control, decoder::Start::Fresh, &ahead.decoder)
        || !decoder::sendMessage(ahead.decoder.channel, static_cast<std::uint32_t>(decoder::Command::Open), uri.data(),
                                 uri.size(), MSG_DONTWAIT)) {
        // The player starts its own. Ended and reaped here: the player would never wait for it.
        close(ahead.factory.control);
        // Killed first, so that the wait cannot block on a running factory.
        kill(ahead.factory.pid, SIGKILL);
        waitpid(ahead.factory.pid, nullptr, 0);
        // askDecoder fills in both descriptors or neither, so checking one is enough.
        if (ahead.decoder.channel >= 0) {
            close(ahead.decoder.channel);
            close(ahead.decoder.errors);
        }
        return false;
    }
    for (int fd : {ahead.factory.control, ahead.decoder.channel, ahead.decoder.errors})
        keepOverExec(fd, true);
    // The URI goes last because it may contain spaces.
    const std::string value = std::to_string(ahead.factory.pid) + ' ' + std::to_string(ahead.factory.control) + ' '
                              + std::to_string(ahead.decoder.channel) + ' ' + std::to_string(ahead.decoder.errors)
                              + ' ' + uri;
    return setenv(HandOverVariable, value.c_str(), 1) == 0;
}

bool takeHandedOver(OpenedAhead* taken)
{
    const char* value = std::getenv(HandOverVariable);
    if (!value)
        return false;
    OpenedAhead ahead;
    int uriAt = 0;
    // %n is not counted in the result, hence 4. For "4242 5 6 8 /a b.ogg" uriAt becomes 11, and
    // the rest, spaces included, is the URI.
    const bool parsed = std::sscanf(value, "%d %d %d %d %n", &ahead.factory.pid, &ahead.factory.control,
                                    &ahead.decoder.channel, &ahead.decoder.errors, &uriAt) == 4 && uriAt > 0;
    if (parsed)
        ahead.uri = value + uriAt;
    // Comes after the URI is copied, since `value` points into the environment. Removed even when
    // parsing failed.
    unsetenv(HandOverVariable);
    // Only what the launcher left behind is taken: a stray variable names nothing of ours.
    if (!parsed || ahead.factory.pid <= 0 || !isOpen(ahead.factory.control, S_IFSOCK)
        || !isOpen(ahead.decoder.channel, S_IFSOCK) || !isOpen(ahead.decoder.errors, S_IFIFO))
        return false;
    // Close-on-exec again, so that programs the player starts later do not inherit them.
    for (int fd : {ahead.factory.control, ahead.decoder.channel, ahead.decoder.errors})
        keepOverExec(fd, false);
    *taken = std::move(ahead);
    return true;
}

} // namespace engine::detail
