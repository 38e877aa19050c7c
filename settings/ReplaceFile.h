// Writes a file whole or not at all, so a crash or a full disk never leaves it truncated.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// Lets `write` fill a new file beside `path`, flushes it to disk and renames it over `path`.
// When `write` returns false or any step fails, the new file is removed and `path` is untouched.
// A file that already exists keeps its permission bits. When `path` is a symbolic link (or a chain
// of them), the file at the end of the chain is replaced, and created if it is missing; the links
// stay. A chain that loops writes nothing.
void replaceFile(const std::string& path, const std::function<bool(std::FILE*)>& write);
