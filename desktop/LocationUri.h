// Locations (a path as bytes, or an http(s) URL) to and from the URIs the desktop bus carries.
#pragma once

#include <optional>
#include <string>

// http(s) URLs unchanged; a path becomes a file:// URI with its bytes percent-encoded.
std::string uriFromLocation(const std::string& location);
// A file:// URI back to its path (bytes decoded exactly); http(s) unchanged; nothing for any other
// scheme.
std::optional<std::string> locationFromUri(const std::string& uri);
