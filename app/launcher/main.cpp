// The `vellumtrope` command. A file given to play starts decoding here, before the player's own
// libraries (Qt, GStreamer) take their tens of milliseconds to load; then this process becomes the
// player, which takes the decoder over.
#include "engine/spawn/DecoderSpawn.h"
#include "engine/spawn/FileToPlay.h"
#include "engine/spawn/ProgramPath.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A path as GStreamer writes it in a file URI: the bytes a path may hold as they are, the rest %XX.
std::string fileUri(const std::string& path)
{
    static constexpr char Kept[] = "!$&'()*+,-./:=@_~";
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const unsigned char byte : path) {
        if ((byte < 0x80 && std::isalnum(byte)) || (byte != 0 && std::strchr(Kept, byte))) {
            uri += static_cast<char>(byte);
        } else {
            uri += '%';
            uri += Hex[byte >> 4];
            uri += Hex[byte & 0xF];
        }
    }
    return uri;
}

} // namespace

extern char** environ;

int main(int argc, char** argv)
{
    // Should it fail, the player opens the file itself.
    if (const std::string path = engine::detail::fileToPlay(argc, argv); !path.empty())
        engine::detail::openAheadForHandOver(fileUri(path), environ);
    const std::string player =
        engine::detail::programBeside("vellumtrope-player", VT_PLAYER_FROM_BINDIR, VT_PLAYER_BUILD_PATH);
    execv(player.c_str(), argv);
    std::fprintf(stderr, "vellumtrope: cannot start %s: %s\n", player.c_str(), std::strerror(errno));
    return 127;
}
