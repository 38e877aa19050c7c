// A progress bar for a level that moves with every tick. It shows exactly what the style draws for
// its value, but puts it together from pictures the style drew once: drawn afresh ~30 times a
// second, the style's antialiased paths and gradients (and the threads it hands them to) were the
// dearest thing the player did while music played.
#pragma once

#include <QImage>
#include <QProgressBar>
#include <QStyleOptionProgressBar>

#include <vector>

class LevelBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The columns where the picture of one value differs from "full, then empty" split there.
    struct Strip {
        bool known = false;
        int from = 0;   // device pixels: full before, empty from `from + columns.width()` on
        QImage columns;
    };

    // Whether the pictures were drawn for what `option` shows apart from its value.
    bool picturesFit(const QStyleOptionProgressBar& option, qreal ratio) const;
    QImage drawnByStyle(QStyleOptionProgressBar option, int value, qreal ratio) const;
    const Strip& stripFor(const QStyleOptionProgressBar& option, qreal ratio);

    QStyleOptionProgressBar drawnFor;   // what the pictures below show, apart from the value
    const QStyle* drawnBy = nullptr;
    qreal drawnAtRatio = 0;
    QImage empty;
    QImage full;
    std::vector<Strip> strips;   // one for each value from the minimum
};
