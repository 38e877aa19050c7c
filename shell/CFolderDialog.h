// Lets the user pick a folder of the file system and gives back its path. Made for one use:
// construct, DoModal, GetSelectedFolder.
#pragma once

#include <string>

class FolderBrowser;
class QWidget;

class CFolderDialog {
public:
    enum { IDOK = 1, IDCANCEL = 2 };

    // `initialFolder` is pre-selected when the chooser opens (empty: none). The extra flags of the
    // original browse call have no counterpart here.
    CFolderDialog(std::string initialFolder, unsigned extraFlags, QWidget* owner);
    virtual ~CFolderDialog() = default;

    // IDOK when the user confirmed a real folder, otherwise IDCANCEL.
    virtual int DoModal();
    // After IDOK the chosen folder; after IDCANCEL the last selection (or the initial folder).
    std::string GetSelectedFolder() const { return selectedFolder; }

    // The path itself up to 35 characters, otherwise its first 35 characters and "...".
    static std::string AbbreviatePath(const std::string& path);

protected:
    virtual void OnBrowseInitialized();
    virtual void OnBrowseSelectionChanged(const std::string& path);
    void SelectFolderPath(const std::string& path);
    void SetBrowseStatus(const std::string& text);

private:
    std::string initialFolder;
    std::string selectedFolder;
    QWidget* owner;
    FolderBrowser* browseWindow = nullptr;   // set only while DoModal runs
};
