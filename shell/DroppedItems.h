// What a drag from a file manager or a browser carries, in the order it was dropped: local paths
// (as the file system's bytes) and stream URLs.
#pragma once

#include <string>
#include <vector>

class QMimeData;

struct DroppedItem {
    enum Kind { LocalPath, StreamUrl };
    Kind kind;
    std::string text;
    bool operator==(const DroppedItem&) const = default;
};

// Local files from text/uri-list; http(s) URLs from text/uri-list or, when there is none, from
// the lines of plain text. Everything else is left out.
std::vector<DroppedItem> droppedItems(const QMimeData& data);
