// The window of the folder chooser: "Current Selection" above a tree of the file system's folders,
// a status line under it, and OK / Cancel. OK is usable only while the selection is a real folder.
// Folders are listed as the file system names them (FolderListing), each when it is first opened,
// so any folder the file system allows can be chosen.
#pragma once

#include <QDialog>
#include <QIcon>

#include <string>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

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
    // Lists the subfolders of `item` the first time they are needed.
    void listSubfolders(QTreeWidgetItem* item);

    QTreeWidget* tree;
    QLabel* status;
    // One icon shared by every folder: an icon of its own decoded its image again for each.
    QIcon folderIcon;
    QPushButton* okButton;
};
