/*
 * Paints a progress bar from stored pictures so the style need not draw it on each update. It
 * keeps the bar drawn empty and drawn full and, for each value met so far, the strip of columns
 * that matches neither. A paint joins the left part of the full picture, the strip, and the right
 * part of the empty one. When the look, size or range changes, paintEvent discards all of these
 * and starts again.
 */
#include "shell/LevelBar.h"

#include <QPainter>
#include <QStyle>

#include <cmath>

namespace {

// Compares whole 32-bit pixels, so both pictures must have the same size and the format
// drawnByStyle gives them.
bool sameColumn(const QImage& a, const QImage& b, int x)
{
    for (int y = 0; y < a.height(); ++y) {
        if (reinterpret_cast<const QRgb*>(a.constScanLine(y))[x] != reinterpret_cast<const QRgb*>(b.constScanLine(y))[x])
            return false;
    }
    return true;
}

} // namespace

void LevelBar::paintEvent(QPaintEvent* event)
{
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    const qreal ratio = devicePixelRatioF();
    // A shown text changes with every value, a value below the range is the style's to show, and a
    // fractional ratio would not put the columns on whole pixels: those the style draws afresh.
    if (option.textVisible || option.progress < option.minimum || option.progress > option.maximum
        || ratio != std::floor(ratio) || option.rect.isEmpty()) {
        QProgressBar::paintEvent(event);
        return;
    }
    if (!picturesFit(option, ratio)) {
        drawnFor = option;
        drawnBy = style();
        drawnAtRatio = ratio;
        empty = drawnByStyle(option, option.minimum, ratio);
        full = drawnByStyle(option, option.maximum, ratio);
        // One slot per value, both ends included: a range of 0 to 100 needs 101. The old strips
        // were cut by comparison with the old pictures, so they must go with them.
        strips.assign(static_cast<std::size_t>(option.maximum - option.minimum) + 1, Strip{});
    }
    const Strip& strip = stripFor(option, ratio);
    // The first column taken from the empty picture. A value without a strip has a width of 0
    // here, so the two pictures meet at strip.from.
    const int end = strip.from + strip.columns.width();
    QPainter painter(this);
    // A source of no width would mean "to the image's edge" to the painter.
    if (strip.from > 0)
        painter.drawImage(QPointF(0, 0), full, QRect(0, 0, strip.from, full.height()));
    // Source rectangles count image pixels while target points are in widget coordinates, hence
    // the division: at a ratio of 2, column 90 is drawn at 45.
    if (!strip.columns.isNull())
        painter.drawImage(QPointF(strip.from / ratio, 0), strip.columns);
    if (end < empty.width())
        painter.drawImage(QPointF(end / ratio, 0), empty, QRect(end, 0, empty.width() - end, empty.height()));
}

bool LevelBar::picturesFit(const QStyleOptionProgressBar& option, qreal ratio) const
{
    // The value is not compared, since it only picks the strip; what is compared here decides
    // whether the two base pictures can be used again.
    return !full.isNull() && drawnBy == style() && drawnAtRatio == ratio && option.rect == drawnFor.rect
        && option.state == drawnFor.state && option.direction == drawnFor.direction
        && option.palette == drawnFor.palette
        && option.palette.currentColorGroup() == drawnFor.palette.currentColorGroup()
        && option.minimum == drawnFor.minimum && option.maximum == drawnFor.maximum
        && option.invertedAppearance == drawnFor.invertedAppearance && option.bottomToTop == drawnFor.bottomToTop;
}

QImage LevelBar::drawnByStyle(QStyleOptionProgressBar option, int value, qreal ratio) const
{
    // The option was passed by value, so the caller's copy keeps its own progress.
    option.progress = value;
    QImage picture(option.rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    QPainter painter(&picture);
    // Moves the bar's rectangle to the picture's origin, wherever it lies in the widget.
    painter.translate(-option.rect.topLeft());
    // The bar draws over its window's background, with a painter set up as one on the widget is.
    painter.fillRect(option.rect, palette().brush(backgroundRole()));
    painter.setPen(palette().color(foregroundRole()));
    painter.setBackground(palette().brush(backgroundRole()));
    painter.setFont(font());
    style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
    return picture;
}

// Draws a value through the style the first time it is asked for and returns the stored strip
// after that. Both base pictures must be up to date before the call.
const LevelBar::Strip& LevelBar::stripFor(const QStyleOptionProgressBar& option, qreal ratio)
{
    Strip& strip = strips[static_cast<std::size_t>(option.progress - option.minimum)];
    if (strip.known)
        return strip;
    const QImage picture = drawnByStyle(option, option.progress, ratio);
    int from = 0;
    // Trims what equals the full picture from the left, then what equals the empty one from the
    // right. If columns 0 to 94 of 200 match full and 105 to 199 match empty, from is 95, to is
    // 105, and ten columns are kept.
    while (from < picture.width() && sameColumn(picture, full, from))
        ++from;
    int to = picture.width();
    while (to > from && sameColumn(picture, empty, to - 1))
        --to;
    // A separate flag is needed because a strip may rightly be empty, as when a value looks
    // exactly like the two pictures joined; a null image alone would have it drawn again each
    // time.
    strip.known = true;
    strip.from = from;
    if (to > from) {
        strip.columns = picture.copy(from, 0, to - from, picture.height());
        strip.columns.setDevicePixelRatio(ratio);
    }
    return strip;
}
