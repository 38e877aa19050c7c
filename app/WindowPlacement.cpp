#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <algorithm>

namespace {
// Enough of the title bar to grab with the mouse.
constexpr int GrabWidth = 40;
constexpr int TitleBarHeight = 20;
}

bool titleBarOnScreen(QPoint topLeft, QSize frameSize)
{
    const QRect titleBar(topLeft, QSize(frameSize.width(), TitleBarHeight));
    const int neededWidth = std::min(GrabWidth, frameSize.width());
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect visible = titleBar.intersected(screen->geometry());
        if (visible.width() >= neededWidth && visible.height() > 0)
            return true;
    }
    return false;
}
