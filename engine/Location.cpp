/*
 * Sorts the caller's text into a network address, kept verbatim with its host split out, or a
 * local path with the file URI made from it.
 */
#include "engine/Location.h"

#include "engine/NetworkLocation.h"

#include <gst/gst.h>

namespace engine::detail {

Location locate(const std::string& text)
{
    Location location;
    if (isNetworkLocation(text)) {
        location.network = true;
        location.uri = text;
        // An address that does not parse keeps an empty host, which lookUpHost answers with
        // ResultNetUrl.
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
