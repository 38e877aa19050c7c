#include "engine/LibraryPages.h"

#include <link.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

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

// Called with the loader's list locked, so the object cannot be unloaded (nor another mapped in
// its place) while its pages are given back.
int releaseReadOnlySegments(dl_phdr_info* object, size_t, void*)
{
    // The kernel's own object has no file behind it.
    if (object->dlpi_addr == getauxval(AT_SYSINFO_EHDR) || patchesItsCode(*object))
        return 0;
    const unsigned long page = sysconf(_SC_PAGESIZE);
    // All found first: the headers read on the way lie in these pages too.
    std::vector<std::pair<unsigned long, unsigned long>> ranges;
    for (int i = 0; i < object->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = object->dlpi_phdr[i];
        // A writable segment holds what the loader wrote, the relocated read-only tables included.
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W))
            continue;
        const unsigned long from = (object->dlpi_addr + segment.p_vaddr) & ~(page - 1);
        const unsigned long to = (object->dlpi_addr + segment.p_vaddr + segment.p_memsz + page - 1) & ~(page - 1);
        ranges.emplace_back(from, to);
    }
    for (const auto& [from, to] : ranges)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    return 0;
}

} // namespace

void releaseLibraryPages()
{
    dl_iterate_phdr(&releaseReadOnlySegments, nullptr);
}

} // namespace engine::detail
