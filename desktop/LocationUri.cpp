/*
 * Translates in both directions between locations and URIs. Network locations pass through by the
 * same test each way; anything else is treated as the bytes of a path.
 */
#include "desktop/LocationUri.h"

#include "engine/NetworkLocation.h"

#include <QByteArray>

#include <algorithm>
#include <cctype>

namespace {

// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(const std::string& text, std::string_view prefix)
{
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char wanted, char given) { return std::tolower(static_cast<unsigned char>(given)) == wanted; });
}

} // namespace

std::string uriFromLocation(const std::string& location)
{
    if (engine::isNetworkLocation(location))
        return location;
    return "file://" + QByteArray::fromStdString(location).toPercentEncoding("/").toStdString();
}

std::optional<std::string> locationFromUri(const std::string& uri)
{
    if (engine::isNetworkLocation(uri))
        return uri;
    // "file:/path" is the short form of "file:///path"; "file://host/" names another machine.
    for (const std::string_view prefix : {"file://localhost/", "file:///", "file:/"}) {
        if (startsWithNoCase(uri, prefix) && (prefix != "file:/" || !startsWithNoCase(uri, "file://"))) {
            const std::string path = uri.substr(prefix.size() - 1);
            return QByteArray::fromPercentEncoding(QByteArray::fromStdString(path)).toStdString();
        }
    }
    return std::nullopt;
}
