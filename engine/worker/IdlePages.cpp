#include "engine/worker/IdlePages.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace engine::decoder {

void releaseUnchangedFilePages()
{
    FILE* smaps = std::fopen("/proc/self/smaps", "re");
    if (!smaps)
        return;
    // Only private read-only mappings of files that hold no page of their own (relocated data does):
    // dropping such a page loses nothing, a later touch reads it back from the file.
    std::vector<std::pair<unsigned long, unsigned long>> unchanged;
    std::pair<unsigned long, unsigned long> mapping;
    bool candidate = false;
    char* line = nullptr;
    std::size_t capacity = 0;
    while (getline(&line, &capacity, smaps) > 0) {
        unsigned long start = 0, end = 0;
        char perms[5] = {};
        int pathAt = 0;
        if (std::sscanf(line, "%lx-%lx %4s %*s %*s %*s %n", &start, &end, perms, &pathAt) == 3) {
            mapping = {start, end};
            candidate = perms[1] == '-' && perms[3] == 'p' && line[pathAt] == '/';
        } else if (candidate && std::strncmp(line, "Anonymous:", 10) == 0) {
            if (std::strtoul(line + 10, nullptr, 10) == 0)
                unchanged.push_back(mapping);
            candidate = false;
        }
    }
    std::free(line);
    std::fclose(smaps);
    for (const auto& [from, to] : unchanged)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

} // namespace engine::decoder
