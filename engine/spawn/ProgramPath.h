// Where a program of ours is, found the same way for every one of them.
#pragma once

#include <string>

namespace engine::detail {

// `name` beside the running program, then at `fromBindir` relative to it (where an install puts it,
// whatever the prefix), then `buildPath` (the build tree's).
std::string programBeside(const char* name, const char* fromBindir, const char* buildPath);

} // namespace engine::detail
