/*
 * Reads a folder with the POSIX directory calls, which give names as plain bytes, and sorts the
 * result for display. isFolderPath asks the file system about a single path, and the listing falls
 * back on it when an entry's own type does not settle the question.
 */
#include "shell/FolderListing.h"

#include "shell/PathText.h"

#include <algorithm>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

namespace {

bool isFolder(const std::string& path, unsigned char type)
{
    // A link, or a file system that reports no type, needs a stat; the other entries are spared
    // that call.
    return type == DT_DIR || ((type == DT_LNK || type == DT_UNKNOWN) && isFolderPath(path));
}

} // namespace

bool isFolderPath(const std::string& path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string childPath(const std::string& folder, const std::string& name)
{
    // The root already ends in a slash: "/" and "home" give "/home", not "//home".
    return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

std::vector<FolderEntry> listFolder(const std::string& folder)
{
    std::vector<FolderEntry> entries;
    // Closes the folder on every way out; the deleter is not run for a null handle.
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
    if (!listing)
        return entries;
    while (const dirent* entry = readdir(listing.get())) {
        const std::string name = entry->d_name;
        if (!name.starts_with('.'))
            entries.push_back({name, isFolder(childPath(folder, name), entry->d_type)});
    }
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return a.isFolder != b.isFolder ? a.isFolder : naturalNameLess(a.name, b.name);
    });
    return entries;
}
