/*
 * Locates a companion program or module relative to the running executable, falling back to a
 * fixed path.
 */
#include "engine/spawn/ProgramPath.h"

#include <unistd.h>

#include <filesystem>

namespace engine::detail {

std::string programBeside(const char* name, const char* fromBindir, const char* buildPath, bool executable)
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    for (const char* relative : {name, fromBindir}) {
        const auto candidate = self.parent_path() / relative;
        // When the link could not be read, both candidates are skipped and `buildPath` is returned
        // unchecked.
        if (!error && access(candidate.c_str(), executable ? X_OK : R_OK) == 0)
            return candidate.lexically_normal().string();
    }
    return buildPath;
}

} // namespace engine::detail
