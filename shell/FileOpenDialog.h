// A file-open dialog that lists names as the file system's bytes (FolderListing), so a file whose
// name is not valid UTF-8 is listed (shown with a replacement character) and its exact path handed
// on. The folder's subfolders and the files that fit the chosen filter are listed; ".." goes up.
// A name or path typed as "File name" opens what the list does not show (hidden names included).
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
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
    // The typed name when there is one of its own, else the selected entry.
    void openChosen();
    // Enters the folder, or takes the file and closes.
    void openEntry(const QListWidgetItem* entry);
    // A typed name or path (relative to the listed folder, "~" for the home folder): enters a
    // folder, takes a file that exists and closes, or says that there is no such file.
    void openTyped(const QString& typed);
    void showSelectedName();

    std::vector<NameFilter> filters;
    std::string folder;
    std::string chosen;
    QLabel* lookIn;
    QListWidget* entries;
    QLineEdit* fileName;
    QString nameFromList;   // what selecting a file put in fileName
    QComboBox* fileTypes;
    QPushButton* openButton;
};
