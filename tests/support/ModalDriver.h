// Acts on a dialog as soon as it is open, from inside its own event loop.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Polls every 5 ms until find() gives a window, then hands it to action.
inline void whenFound(std::function<QWidget*()> find, std::function<void(QWidget*)> action)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, find, action] {
        if (QWidget* window = find()) {
            poll->stop();
            poll->deleteLater();
            action(window);
        }
    });
    poll->start(5);
}

// The next modal dialog.
inline void whenModalOpens(std::function<void(QWidget*)> action)
{
    whenFound([] { return QApplication::activeModalWidget(); }, std::move(action));
}

// The next shown window with this caption, modal or not.
inline void whenWindowOpens(const QString& caption, std::function<void(QWidget*)> action)
{
    whenFound([caption]() -> QWidget* {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowTitle() == caption)
                return window;
        return nullptr;
    }, std::move(action));
}
