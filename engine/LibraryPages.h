// What a process keeps resident only because it once ran it: the loader's symbol and relocation
// tables, code that ran only to get ready.
#pragma once

namespace engine::detail {

// Whether this process runs no thread but the calling one.
bool onlyThread();

// Gives back this process's pages of library code and constant data: they stay in the system's
// page cache, where a later use finds them, but no longer count as this process's memory. Only
// while no other thread runs (onlyThread): one could be loading a library at that moment.
void releaseLibraryPages();

} // namespace engine::detail
