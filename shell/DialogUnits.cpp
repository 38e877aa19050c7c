#include "shell/DialogUnits.h"

#include <QFontMetrics>

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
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
