// Byte-string helpers for paths. Paths stay in the file system's own bytes, so case folding
// touches only the letters A to Z and leaves every other byte (UTF-8 sequences included) alone.
#pragma once

#include <string>
#include <string_view>

std::string foldAsciiCase(std::string_view text);
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);
// File manager order for names: runs of digits by their value ("2" before "10", leading zeros
// ignored, any length), every other byte with A to Z folded; ties then by the folded bytes (so "01"
// before "1"), then by the exact bytes. A strict total order on distinct names.
bool naturalNameLess(std::string_view a, std::string_view b);
// Whether `name` fits a file pattern where "*" stands for any run of bytes and "?" for one byte;
// letters A to Z match either case, as file dialogs match their filters.
bool matchesPattern(std::string_view name, std::string_view pattern);
