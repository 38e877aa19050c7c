// Where a program of ours is, found the same way for every one of them.
#pragma once

#include <string>

namespace engine::detail {

// `name` beside the running program, then at `fromBindir` relative to it (where an install puts it,
// whatever the prefix), then `buildPath` (the build tree's). A program must be executable there; a
// module it loads (`executable` false) readable, as packages install libraries.
std::string programBeside(const char* name, const char* fromBindir, const char* buildPath, bool executable = true);

} // namespace engine::detail
