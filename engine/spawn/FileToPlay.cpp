#include "engine/spawn/FileToPlay.h"

#include <sys/stat.h>

#include <filesystem>

namespace engine::detail {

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
    // Named as the command line names it: the open that follows recognises the sound by its path.
    std::error_code error;
    const auto absolute = std::filesystem::absolute(argv[1], error);
    return error ? std::string() : absolute.lexically_normal().string();
}

} // namespace engine::detail
