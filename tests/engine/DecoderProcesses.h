// The decoder processes of a test process, as /proc shows them.
#pragma once

#include "engine/worker/DecoderFactory.h"

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace enginetest {

// The processes `parent` started (every thread's children).
inline std::vector<pid_t> childrenOf(pid_t parent)
{
    std::vector<pid_t> found;
    const std::filesystem::path tasks = "/proc/" + std::to_string(parent) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream children(task.path() / "children");
        for (pid_t child = 0; children >> child;)
            found.push_back(child);
    }
    return found;
}

inline std::string nameOf(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    comm >> name;
    return name;
}

// The decoder factories of this test process.
inline std::vector<pid_t> factories()
{
    std::vector<pid_t> found;
    for (pid_t child : childrenOf(getpid()))
        if (nameOf(child) == engine::decoder::FactoryName)
            found.push_back(child);
    return found;
}

// The decoder processes of this test process (the one in use and the one kept waiting), which its
// decoder factory forked.
inline std::vector<pid_t> decoders()
{
    std::vector<pid_t> found;
    for (pid_t factory : factories())
        for (pid_t child : childrenOf(factory))
            if (nameOf(child) == engine::decoder::DecoderName)
                found.push_back(child);
    return found;
}

// Ended: reaped, or a zombie no one reaps.
inline bool ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field, state;
    return !(stat >> field >> field >> state) || state == "Z";
}

} // namespace enginetest
