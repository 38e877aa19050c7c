// vellumtrope-decoder: the player's decoding process. Whatever a file or a stream does to the
// demuxers and decoders here (crash, hang, spin) costs this process only; the player ends it.
#include "engine/GstSetup.h"
#include "engine/worker/Decoder.h"

#include <sys/prctl.h>
#include <csignal>
#include <unistd.h>

int main()
{
    // Never outlive the player.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1)
        return 0;
    engine::detail::ensureGstInit();
    return engine::decoder::Decoder(engine::decoder::ChannelFd).run();
}
