// What a process keeps resident only because it once ran it: the loader's symbol and relocation
// tables, code that ran only to get ready.
#pragma once

namespace engine::detail {

// Gives back this process's pages of library code and constant data: they stay in the system's
// page cache, where a later use finds them, but no longer count as this process's memory. Safe
// while other threads run: a page still in use comes back from the page cache at its next touch.
void releaseLibraryPages();

} // namespace engine::detail
