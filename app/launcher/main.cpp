// The `vellumtrope` command. A file given to play starts decoding here, before the player's own
// libraries (Qt, GStreamer) take their tens of milliseconds to load; then this process becomes the
// player, which takes the decoder over.
#include "engine/spawn/DecoderSpawn.h"
#include "engine/spawn/ProgramPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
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

// The file the player plays first: the first argument, when every argument is a location (options
// are the player's to read) and it names a regular file. Empty otherwise.
std::string fileToPlay(int argc, char** argv)
{
    if (argc < 2)
        return {};
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-')
            return {};
    struct stat status{};
    if (stat(argv[1], &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    std::error_code error;
    const auto absolute = std::filesystem::absolute(argv[1], error);
    return error ? std::string() : fileUri(absolute.lexically_normal().string());
}

} // namespace

extern char** environ;

int main(int argc, char** argv)
{
    // Should it fail, the player opens the file itself.
    if (const std::string uri = fileToPlay(argc, argv); !uri.empty())
        engine::detail::openAheadForHandOver(uri, environ);
    const std::string player =
        engine::detail::programBeside("vellumtrope-player", VT_PLAYER_FROM_BINDIR, VT_PLAYER_BUILD_PATH);
    execv(player.c_str(), argv);
    std::fprintf(stderr, "vellumtrope: cannot start %s: %s\n", player.c_str(), std::strerror(errno));
    return 127;
}
