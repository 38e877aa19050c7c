// A file-open dialog that lists names as the file system's bytes (FolderListing), so a file whose
// name is not valid UTF-8 is listed (shown with a replacement character) and its exact path handed
// on. The folder's subfolders and the files that fit the chosen filter are listed; ".." goes up.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class FileOpenDialog : public QDialog {
    Q_OBJECT
public:
    struct NameFilter {
        QString text;                        // shown exactly as written
        std::vector<std::string> patterns;   // "*" and "?" wildcards, matched as matchesPattern does
    };

    FileOpenDialog(QWidget* parent, std::vector<NameFilter> filters);

    // Lists `folder`.
    void setFolder(const std::string& folder);
    // Selects the entry named `name` of the listed folder, if it is listed.
    void selectName(const std::string& name);
    // After the dialog was accepted, the chosen file's path.
    std::string chosenPath() const { return chosen; }

private:
    void relist();
    // Enters the selected folder, or takes the selected file and closes.
    void openSelected();

    std::vector<NameFilter> filters;
    std::string folder;
    std::string chosen;
    QLabel* lookIn;
    QListWidget* entries;
    QComboBox* fileTypes;
    QPushButton* openButton;
};
