#include "engine/Location.h"

#include <gst/gst.h>

namespace engine::detail {
namespace {

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    return g_ascii_strncasecmp(text.c_str(), prefix, std::char_traits<char>::length(prefix)) == 0;
}

} // namespace

bool isNetworkLocation(const std::string& text)
{
    return startsWithNoCase(text, "http://") || startsWithNoCase(text, "https://");
}

Location locate(const std::string& text)
{
    Location location;
    if (isNetworkLocation(text)) {
        location.network = true;
        location.uri = text;
        if (GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr)) {
            location.host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
            g_uri_unref(uri);
        }
        return location;
    }
    location.path = text;
    // Resolves a relative path against the current folder.
    if (gchar* uri = gst_filename_to_uri(text.c_str(), nullptr)) {
        location.uri = uri;
        g_free(uri);
    }
    return location;
}

} // namespace engine::detail
