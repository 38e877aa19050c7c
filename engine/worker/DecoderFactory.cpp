#include "engine/worker/DecoderFactory.h"

#include "engine/DecoderPlugins.h"
#include "engine/DecoderProtocol.h"
#include "engine/GstSetup.h"
#include "engine/LibraryPages.h"

#include <gst/gst.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <iterator>

namespace engine::decoder {
namespace {

// Long enough to leave the processor to a sound that is starting.
constexpr int IdleBeforeReleaseMs = 2000;

// Only there to interrupt poll: the ended decoders are reaped right after.
void onChildEnded(int) {}

bool onlyThread()
{
    std::error_code error;
    auto tasks = std::filesystem::directory_iterator("/proc/self/task", error);
    return !error && std::distance(tasks, std::filesystem::directory_iterator()) == 1;
}

void reapEndedDecoders()
{
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

} // namespace

int DecoderFactory::run()
{
    prctl(PR_SET_NAME, FactoryName);
    struct sigaction action {};
    action.sa_handler = &onChildEnded;
    sigaction(SIGCHLD, &action, nullptr);
    for (;;) {
        pollfd request{control, POLLIN, 0};
        const int waiting = poll(&request, 1, idleRelease ? IdleBeforeReleaseMs : -1);
        reapEndedDecoders();
        if (waiting == 0 && idleRelease) {
            // Readying ran much code this process never runs again. A fork passes on none of these
            // pages anyway: each decoder maps in from the page cache what it runs itself.
            engine::detail::releaseLibraryPages();
            idleRelease = false;
        }
        if (waiting > 0 && !serveRequest())
            return 0;   // the player is gone; the decoders follow (their parent-death signal)
    }
}

bool DecoderFactory::serveRequest()
{
    char start = 0;
    int fds[2];
    if (!receiveDescriptors(control, &start, fds, 2))
        return false;
    if (fds[0] < 0 || fds[1] < 0) {
        sendDescriptors(control, 0, nullptr, 0);   // a request no decoder can start from
    } else {
        // GStreamer itself before any fork: a decoder needs it at once anyway, and set up here its
        // memory is shared with every decoder forked later instead of being each one's own.
        engine::detail::ensureGstInit();
        // The rest on the first request that can wait for it: an open that is waiting now would
        // pay for it, and the processes would compete for the processor.
        if (static_cast<Start>(start) == Start::Ready && !ready) {
            ready = true;
            idleRelease = true;
            readyTheUsualElements();
            engine::detail::recordDecoderPlugins();
        }
        startDecoder(fds[0], fds[1]);
    }
    for (int fd : fds)
        if (fd >= 0)
            close(fd);
    return true;
}

void DecoderFactory::startDecoder(int channel, int errors)
{
    const pid_t parent = getpid();
    // A fork keeps only the forking thread: GStreamer is safe to use in it only when no other ran.
    const bool alone = onlyThread();
    const pid_t pid = fork();
    if (pid == 0) {
        close(control);
        signal(SIGCHLD, SIG_DFL);
        // Never outlive the factory, which ends with the player.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(0);
        prctl(PR_SET_NAME, DecoderName);
        dup2(errors, STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
        dup2(channel, ChannelFd);
        closefrom(ChannelFd + 1);
        if (!alone) {
            execl("/proc/self/exe", DecoderName, DecodeAlone, nullptr);
            _exit(1);
        }
        _exit(decoder());
    }
    // Not yet reaped (that happens only here), so the descriptor always names this decoder. (The
    // system call itself: the C library's header of this version cannot be used from C++.)
    const int process = pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1;
    sendDescriptors(control, 0, &process, process >= 0 ? 1 : 0);
    if (process >= 0)
        close(process);
}

void DecoderFactory::readyTheUsualElements()
{
    // Loaded and their classes set up once for every later decoder. Nothing here may start a thread:
    // a fork keeps only the forking one. Not the network source: its libraries would cost every
    // decoder memory, and a station's first sound waits far longer on its server.
    for (const char* name : {"mpg123", "ogg", "vorbis", "flac", "id3demux", "audioparsers", "wavparse",
                             "typefindfunctions", "playback", "app", "audioconvert", "audioresample",
                             "coreelements"})
        if (GstPlugin* plugin = gst_plugin_load_by_name(name))
            gst_object_unref(plugin);
    for (const char* name : {"uridecodebin", "decodebin", "typefind", "filesrc", "queue", "multiqueue", "audioconvert",
                             "audioresample", "capsfilter", "appsink", "id3demux", "mpegaudioparse", "mpg123audiodec",
                             "oggdemux", "vorbisdec", "flacparse", "flacdec", "wavparse"})
        if (GstElement* element = gst_element_factory_make(name, nullptr))
            gst_object_unref(gst_object_ref_sink(element));
}

} // namespace engine::decoder
