/*
 * Lists the entries of one folder whose names end in a known audio extension, sorts the bare names
 * and returns them with the folder's path in front, in their original case.
 */
#include "playlist/DirectoryImport.h"

#include "shell/PathText.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include <dirent.h>

namespace {

// Compared with lower-cased paths, so a new extension must be written in lower case with its dot.
constexpr std::array<std::string_view, 7> audioExtensions = {".mp3", ".wav", ".ogg", ".flac", ".wma", ".midi", ".s3m"};

bool hasAudioExtension(const std::string& foldedPath)
{
    return std::any_of(audioExtensions.begin(), audioExtensions.end(),
                       [&](std::string_view extension) { return foldedPath.ends_with(extension); });
}

} // namespace

std::vector<std::string> importableFiles(const std::string& folder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
    if (!listing)
        return {};
    // A slash already there is kept, so the root folder does not become a double slash.
    const std::string prefix = folder.ends_with('/') ? folder : folder + '/';
    const std::string foldedPrefix = foldAsciiCase(prefix);
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing.get())) {
        // "." and ".." never end in an extension, so they are never taken.
        if (hasAudioExtension(foldedPrefix + foldAsciiCase(entry->d_name)))
            names.emplace_back(entry->d_name);
    }
    std::sort(names.begin(), names.end(), naturalNameLess);
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const std::string& name : names)
        paths.push_back(prefix + name);
    return paths;
}
