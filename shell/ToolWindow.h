// A window that belongs to the player and stays until it is hidden: a tool window with a title bar
// and no close box, which Enter and Esc never end (Enter on a focused button presses it).
#pragma once

#include "shell/DialogUnits.h"

#include <QDialog>
#include <QEvent>

class ToolWindow : public QDialog {
    Q_OBJECT

public:
    // `ownerButtonId`: the owner's button that shows this window again.
    ToolWindow(QWidget* owner, int ownerButtonId)
        : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ownerButtonId(ownerButtonId) {}

    // The window's outer rectangle, also while hidden: a hidden window has no frame, so the frame
    // it had when last shown is added to it.
    QRect outerGeometry() const
    {
        return isVisible() ? frameGeometry() : QRect(pos(), size() + frameWhenShown);
    }

    void setVisible(bool visible) override
    {
        if (!visible && isVisible())
            frameWhenShown = frameGeometry().size() - size();
        QDialog::setVisible(visible);
    }

public slots:
    void accept() override {}
    void reject() override {}

protected:
    // Usable exactly while this window is off the screen.
    QWidget* ownerButton() const { return dlgItem(parentWidget(), ownerButtonId); }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (!pressFocusedButton(event, this))
            QDialog::keyPressEvent(event);
    }

    void changeEvent(QEvent* event) override
    {
        // A window manager may minimise the window from its title bar: the owner's button is then
        // the way back, as after Hide.
        if (event->type() == QEvent::WindowStateChange && ownerButton())
            ownerButton()->setEnabled(isHidden() || isMinimized());
        QDialog::changeEvent(event);
    }

private:
    int ownerButtonId;
    QSize frameWhenShown;
};
