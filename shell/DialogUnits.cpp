/*
 * Derives the pixel size of a dialog unit from a font, and offers helpers that find controls by
 * number and press the focused button on Enter.
 */
#include "shell/DialogUnits.h"

#include <QPushButton>

#include <QFontMetrics>

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    // These are 52 letters, so dividing by 26 gives twice the average, and adding one before
    // halving rounds it: 390 px gives 15, then 8.
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Windows rounds the average letter width to the nearest pixel.
    baseWidth = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    baseHeight = metrics.height();
}

void setControlId(QWidget* control, int id)
{
    control->setObjectName(QString::number(id));
}

QWidget* dlgItem(const QWidget* window, int id)
{
    return window->findChild<QWidget*>(QString::number(id));
}

bool pressFocusedButton(const QKeyEvent* event, const QWidget* window)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    auto* button = qobject_cast<QPushButton*>(window->focusWidget());
    if (button)
        button->click();
    return button != nullptr;
}
