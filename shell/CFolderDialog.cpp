/*
 * Runs the folder chooser modally and keeps the path it reports. DoModal puts a FolderBrowser on
 * the stack, pre-selects the initial folder, and from then on each selection change goes through
 * OnBrowseSelectionChanged, which stores the path and shows it shortened in the status line. The
 * helpers that reach the window do nothing while none is open.
 */
#include "shell/CFolderDialog.h"

#include "shell/FolderBrowser.h"
#include "shell/FolderListing.h"

CFolderDialog::CFolderDialog(std::string initialFolder, unsigned, QWidget* owner)
    : initialFolder(std::move(initialFolder)), owner(owner)
{
}

int CFolderDialog::DoModal()
{
    // Set before the window opens, because an initial folder the tree cannot show triggers no
    // selection change.
    selectedFolder = initialFolder;
    FolderBrowser browser(owner);
    browseWindow = &browser;
    QObject::connect(&browser, &FolderBrowser::selectionChanged, &browser,
                     [this](const std::string& path) { OnBrowseSelectionChanged(path); });
    OnBrowseInitialized();
    const bool confirmed = browser.exec() == QDialog::Accepted;
    // The browser dies with this stack frame, so the pointer must not outlive it.
    browseWindow = nullptr;
    // Checked once more, since the folder can vanish after OK was enabled.
    return confirmed && isFolderPath(selectedFolder) ? IDOK : IDCANCEL;
}

std::string CFolderDialog::AbbreviatePath(const std::string& path)
{
    constexpr int shownCharacters = 35;
    // Counted in characters, not bytes: a UTF-8 sequence is never cut.
    int characters = 0;
    for (std::size_t at = 0; at < path.size(); ++at) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. The cut falls at
        // the first byte of the 36th character.
        const bool startsCharacter = (static_cast<unsigned char>(path[at]) & 0xC0) != 0x80;
        if (startsCharacter && ++characters > shownCharacters)
            return path.substr(0, at) + "...";
    }
    return path;
}

void CFolderDialog::OnBrowseInitialized()
{
    SelectFolderPath(initialFolder);
    SetBrowseStatus(AbbreviatePath(initialFolder));
}

void CFolderDialog::OnBrowseSelectionChanged(const std::string& path)
{
    selectedFolder = path;
    SetBrowseStatus(AbbreviatePath(selectedFolder));
}

void CFolderDialog::SelectFolderPath(const std::string& path)
{
    if (browseWindow)
        browseWindow->selectFolder(path);
}

void CFolderDialog::SetBrowseStatus(const std::string& text)
{
    if (browseWindow)
        browseWindow->setStatus(text);
}
