// What the caller gives to open (a path or a URL) in GStreamer's terms.
#pragma once

#include <string>

namespace engine::detail {

struct Location {
    std::string uri;
    std::string host;        // network locations only
    bool network = false;    // http or https
    std::string path;        // local files only
};

// http:// and https:// stay as they are; anything else is a path (relative to the working folder).
Location locate(const std::string& text);

} // namespace engine::detail
