// Lays controls out in dialog units the way Windows maps them through the dialog's font:
// x px = dlu * average letter width / 4, y px = dlu * font height / 8.
#pragma once

#include <QFont>
#include <QKeyEvent>
#include <QRect>
#include <QWidget>

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    int x(int dlu) const { return dlu * baseWidth / 4; }
    int y(int dlu) const { return dlu * baseHeight / 8; }
    QRect rect(int left, int top, int width, int height) const
    {
        return QRect(x(left), y(top), x(width), y(height));
    }

private:
    int baseWidth;
    int baseHeight;
};

// Controls carry their numeric ID as object name, so windows and tests find them the same way.
void setControlId(QWidget* control, int id);
QWidget* dlgItem(const QWidget* window, int id);
template <class Control>
Control* dlgItem(const QWidget* window, int id)
{
    return qobject_cast<Control*>(dlgItem(window, id));
}

// Enter on a focused push button presses it, as in any dialog; true when it did.
bool pressFocusedButton(const QKeyEvent* event, const QWidget* window);
