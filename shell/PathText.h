// Byte-string helpers for paths. Paths stay in the file system's own bytes, so case folding
// touches only the letters A to Z and leaves every other byte (UTF-8 sequences included) alone.
#pragma once

#include <string>
#include <string_view>

std::string foldAsciiCase(std::string_view text);
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);
