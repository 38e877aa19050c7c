// TEMPORARY stand-in until the real piece lands; delete then.
#pragma once
#include <string>
#include <vector>
inline std::vector<std::string> importableFiles(const std::string&) { return {}; }
