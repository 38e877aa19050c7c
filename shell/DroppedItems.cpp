/*
 * Turns drag data into local paths and stream URLs, keeping their order. A URL list takes
 * precedence: plain text is read only when the data has no URLs at all, not when none of them was
 * usable.
 */
#include "shell/DroppedItems.h"

#include "engine/NetworkLocation.h"

#include <QMimeData>
#include <QUrl>

namespace {

bool isStreamUrl(const QByteArray& text)
{
    return engine::isNetworkLocation(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

} // namespace

std::vector<DroppedItem> droppedItems(const QMimeData& data)
{
    std::vector<DroppedItem> items;
    if (data.hasUrls()) {
        for (const QUrl& url : data.urls()) {
            // File URLs are tested first, and of the rest only those isStreamUrl accepts are kept.
            if (url.isLocalFile()) {
                // Decoded from the URL's own percent escapes, so names that are not valid UTF-8 keep their bytes.
                const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
                items.push_back({DroppedItem::LocalPath, path.toStdString()});
            } else if (const QByteArray text = url.toEncoded(); isStreamUrl(text)) {
                items.push_back({DroppedItem::StreamUrl, text.toStdString()});
            }
        }
        return items;
    }
    for (const QByteArray& line : data.text().toUtf8().split('\n')) {
        // Trimming also removes the carriage return that a CRLF line end leaves after the split.
        const QByteArray text = line.trimmed();
        if (isStreamUrl(text))
            items.push_back({DroppedItem::StreamUrl, text.toStdString()});
    }
    return items;
}
