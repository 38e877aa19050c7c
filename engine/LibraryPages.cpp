#include "engine/LibraryPages.h"

#include <link.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <utility>
#include <vector>

namespace engine::detail {
namespace {

// Code the loader patched in place is the process's own, no longer the file's.
bool patchesItsCode(const dl_phdr_info& object)
{
    for (int i = 0; i < object.dlpi_phnum; ++i) {
        if (object.dlpi_phdr[i].p_type != PT_DYNAMIC)
            continue;
        for (auto* entry = reinterpret_cast<const ElfW(Dyn)*>(object.dlpi_addr + object.dlpi_phdr[i].p_vaddr);
             entry->d_tag != DT_NULL; ++entry)
            if (entry->d_tag == DT_TEXTREL || (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL)))
                return true;
    }
    return false;
}

using Ranges = std::vector<std::pair<unsigned long, unsigned long>>;

int collectReadOnlySegments(dl_phdr_info* object, size_t, void* ranges)
{
    // The kernel's own object has no file behind it.
    if (object->dlpi_addr == getauxval(AT_SYSINFO_EHDR) || patchesItsCode(*object))
        return 0;
    const unsigned long page = sysconf(_SC_PAGESIZE);
    for (int i = 0; i < object->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = object->dlpi_phdr[i];
        // A writable segment holds what the loader wrote, the relocated read-only tables included.
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W))
            continue;
        const unsigned long from = (object->dlpi_addr + segment.p_vaddr) & ~(page - 1);
        const unsigned long to = (object->dlpi_addr + segment.p_vaddr + segment.p_memsz + page - 1) & ~(page - 1);
        static_cast<Ranges*>(ranges)->emplace_back(from, to);
    }
    return 0;
}

} // namespace

bool onlyThread()
{
    std::error_code error;
    auto tasks = std::filesystem::directory_iterator("/proc/self/task", error);
    return !error && std::distance(tasks, std::filesystem::directory_iterator()) == 1;
}

void releaseLibraryPages()
{
    // All found first: the headers read on the way lie in these pages too.
    Ranges ranges;
    dl_iterate_phdr(&collectReadOnlySegments, &ranges);
    for (const auto& [from, to] : ranges)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

} // namespace engine::detail
