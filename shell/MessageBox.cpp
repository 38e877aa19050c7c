#include "shell/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

namespace {
MessageHandler& currentHandler()
{
    static MessageHandler handler;
    return handler;
}
}

void showMessage(const std::string& text)
{
    if (currentHandler()) {
        currentHandler()(text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                    QFile::decodeName(QByteArray::fromStdString(text)), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

MessageHandler setMessageHandler(MessageHandler handler)
{
    MessageHandler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}
