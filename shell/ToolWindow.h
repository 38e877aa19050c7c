// A window that belongs to the player and stays until it is hidden: a tool window with a title bar
// and no close box, which Enter and Esc never end.
#pragma once

#include <QDialog>

class ToolWindow : public QDialog {
    Q_OBJECT

public:
    explicit ToolWindow(QWidget* owner)
        : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}

public slots:
    void accept() override {}
    void reject() override {}
};
