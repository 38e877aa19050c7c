// A window that belongs to the player and stays until it is hidden: a tool window with a title bar
// and no close box, which Enter and Esc never end.
#pragma once

#include <QDialog>

class ToolWindow : public QDialog {
    Q_OBJECT

public:
    explicit ToolWindow(QWidget* owner)
        : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}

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

private:
    QSize frameWhenShown;
};
