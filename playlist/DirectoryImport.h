// The entries of one folder that "Directory" appends: every entry whose lower-cased full path ends
// in an audio extension, files and folders alike, without looking inside subfolders.
#pragma once

#include <string>
#include <vector>

// Full paths, sorted by name as a file manager shows them (naturalNameLess), so numbered tracks
// arrive in order. An unreadable folder gives nothing. The working directory is never touched.
std::vector<std::string> importableFiles(const std::string& folder);
