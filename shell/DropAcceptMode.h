// What a file drop list accepts and how it delivers what it accepted.
#pragma once

#include <cstdint>
#include <string>

class CFileDropListCtrl;

// Receives each accepted path with its kind (DroppedFile or DroppedFolder).
using DropCallback = void (*)(CFileDropListCtrl* control, const std::string& path, std::uint32_t& kind);

enum : std::uint32_t {
    DropModeFiles = 0x01,           // regular files are accepted
    DropModeFolders = 0x02,         // folders are accepted
    DropModeDuplicates = 0x04,      // the own insertion adds a path even when the list already has it
    DropModeFilterExtension = 0x10, // files only with `extension` (folders are not filtered)
    DropModeCallback = 0x20,        // accepted paths go to `callback` instead of the own insertion
};

enum : std::uint32_t {
    DroppedFolder = 0x40,
    DroppedFile = 0x80,
};

struct DropAcceptMode {
    std::uint32_t flags = DropModeFiles | DropModeFolders;
    std::string extension;          // with its leading dot, e.g. ".mp3"; compared ignoring case
    DropCallback callback = nullptr;
};
