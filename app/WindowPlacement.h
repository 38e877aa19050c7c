// Whether a window placed with its frame's top-left corner at a point could still be dragged:
// enough of its title bar to grab must lie on a screen.
#pragma once

#include <QPoint>
#include <QSize>

bool titleBarOnScreen(QPoint topLeft, QSize frameSize);
