// What the file and folder choosers list: the entries of one folder with their names kept as the
// file system's bytes, so a name that is not valid UTF-8 is still listed and opened exactly.
#pragma once

#include <string>
#include <vector>

struct FolderEntry {
    std::string name;
    bool isFolder;
};

// The entries of `folder` without "." and ".." and without hidden names: folders first, then
// files, each in file manager order. A link counts as what it points to. Unreadable: nothing.
std::vector<FolderEntry> listFolder(const std::string& folder);

// `folder` and `name` joined by one slash.
std::string childPath(const std::string& folder, const std::string& name);

// Whether `path` names a folder (through links). Empty: no.
bool isFolderPath(const std::string& path);
