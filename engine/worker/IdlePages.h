// What a process that waits most of its life keeps resident only because it once ran it.
#pragma once

namespace engine::decoder {

// Gives back this process's pages of unchanged code and constant data: they stay in the system's
// page cache, where a later use finds them, but no longer count as this process's memory.
void releaseUnchangedFilePages();

} // namespace engine::decoder
