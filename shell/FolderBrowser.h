// The window of the folder chooser: "Current Selection" above a tree of the file system's folders,
// a status line under it, and OK / Cancel. OK is usable only while the selection is a real folder.
#pragma once

#include <QDialog>
#include <QPersistentModelIndex>

#include <string>

class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

class FolderBrowser : public QDialog {
    Q_OBJECT
public:
    explicit FolderBrowser(QWidget* owner);

    // Selects the folder `path` in the tree when it exists there; otherwise leaves the selection alone.
    void selectFolder(const std::string& path);
    void setStatus(const std::string& text);

protected:
    void showEvent(QShowEvent* event) override;

signals:
    void selectionChanged(const std::string& path);

private:
    void onSelectionChanged();
    void keepPreselectedInView();

    QFileSystemModel* folders;
    QTreeView* tree;
    QLabel* status;
    QPushButton* okButton;
    QPersistentModelIndex preselected;   // kept in view until the user selects something else
};
