#include "shell/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>

namespace {
MessageHandler& currentHandler()
{
    static MessageHandler handler;
    return handler;
}

// The window the user was working in when a box last opened. A box that follows another at once
// finds no active window (the window manager has not handed the focus back yet) and belongs over
// the same window.
QWidget* ownerWindow()
{
    static QPointer<QWidget> lastOwner;
    QWidget* active = QApplication::activeWindow();
    if (active && !qobject_cast<QMessageBox*>(active))
        lastOwner = active;
    return lastOwner && lastOwner->isVisible() ? lastOwner.data() : nullptr;
}
}

void showMessage(const std::string& text)
{
    if (currentHandler()) {
        currentHandler()(text);
        return;
    }
    QWidget* owner = ownerWindow();
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                    QFile::decodeName(QByteArray::fromStdString(text)), QMessageBox::Ok, owner);
    box.exec();
    // The keyboard goes back to that window, wherever the window manager would put it.
    if (owner)
        owner->activateWindow();
}

MessageHandler setMessageHandler(MessageHandler handler)
{
    MessageHandler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}
