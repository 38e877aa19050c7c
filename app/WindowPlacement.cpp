#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <algorithm>

namespace {
// Enough of the title bar to grab with the mouse: a strip of it one pixel high is not.
constexpr int GrabWidth = 40;
constexpr int TitleBarHeight = 20;
constexpr int GrabHeight = TitleBarHeight / 2;
}

bool titleBarOnScreen(QPoint topLeft, QSize frameSize)
{
    const QRect titleBar(topLeft, QSize(frameSize.width(), TitleBarHeight));
    const int neededWidth = std::min(GrabWidth, frameSize.width());
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect visible = titleBar.intersected(screen->geometry());
        if (visible.width() >= neededWidth && visible.height() >= GrabHeight)
            return true;
    }
    return false;
}
