/*
 * Runs each round of events behind a temporary application-wide filter, which sees them before
 * their receivers do.
 */
#include "app/WaitInput.h"

#include "app/CQ58_2Dlg.h"
#include "engine/AudioEngine.h"

#include <QApplication>
#include <QPushButton>

namespace {

bool isStopButton(QObject* receiver)
{
    // Matched by label and window, so a renamed button would be blocked during the wait.
    auto* button = qobject_cast<QPushButton*>(receiver);
    return button && button->text() == QLatin1String("Stop") && qobject_cast<CQ58_2Dlg*>(button->window());
}

// Qt does not count drag and drop events as input events.
bool isDrop(QEvent::Type type)
{
    return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
}

} // namespace

void WaitInput::pump()
{
    qApp->installEventFilter(this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(this);
    // Released only after the round, so that the window has handled its close event first.
    if (closing) {
        closing = false;
        engine.release();
    }
}

bool WaitInput::eventFilter(QObject* receiver, QEvent* event)
{
    // Input reaches a native window first and is routed from there to a widget: the widget decides.
    if (!receiver->isWidgetType())
        return false;
    if (event->type() == QEvent::Close) {
        if (!qobject_cast<CQ58_2Dlg*>(receiver))
            return true;
        closing = true;
        return false;
    }
    if (event->isInputEvent() || isDrop(event->type()))
        return !isStopButton(receiver);
    return false;
}
