/*
 * Shows one folder at a time and ends with the path of a chosen file. setFolder stores the folder
 * and calls relist, which fills the list; changing the file type lists the same folder again. A
 * choice comes either from the list, through openEntry, or from the name field, through openTyped,
 * and both enter a folder or store the file and accept. Each entry carries its exact name as bytes
 * beside the decoded text on screen, and nameFromList tells a name the list put in the field from
 * one the user typed.
 */
#include "shell/FileOpenDialog.h"

#include "shell/FolderListing.h"
#include "shell/MessageBox.h"
#include "shell/PathText.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace {

constexpr int NameRole = Qt::UserRole;         // the entry's name, as bytes
constexpr int FolderRole = Qt::UserRole + 1;

const std::string upName = "..";

QString shownName(const std::string& bytes)
{
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// "/music/rock" gives "/music" and "/music" gives "/". A path without any parent also leads to the
// root.
std::string parentFolder(const std::string& folder)
{
    const std::string parent = std::filesystem::path(folder).parent_path().string();
    return parent.empty() ? "/" : parent;
}

} // namespace

FileOpenDialog::FileOpenDialog(QWidget* parent, std::vector<NameFilter> nameFilters)
    : QDialog(parent), filters(std::move(nameFilters)), lookIn(new QLabel(this)), entries(new QListWidget(this)),
      fileName(new QLineEdit(this)), fileTypes(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Open"));
    resize(480, 360);
    lookIn->setObjectName(QStringLiteral("lookIn"));
    lookIn->setTextFormat(Qt::PlainText);
    entries->setObjectName(QStringLiteral("fileList"));
    fileName->setObjectName(QStringLiteral("fileName"));
    fileTypes->setObjectName(QStringLiteral("fileTypeCombo"));
    for (const NameFilter& filter : filters)
        fileTypes->addItem(filter.text);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    openButton = buttons->button(QDialogButtonBox::Open);
    openButton->setEnabled(false);
    // Open needs something to act on, a selected entry or text in the name field, so this runs
    // whenever either changes.
    const auto enableOpen = [this] {
        openButton->setEnabled(!entries->selectedItems().isEmpty() || !fileName->text().isEmpty());
    };
    connect(buttons, &QDialogButtonBox::accepted, this, &FileOpenDialog::openChosen);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(entries, &QListWidget::itemActivated, this, &FileOpenDialog::openEntry);
    connect(entries, &QListWidget::itemSelectionChanged, this, &FileOpenDialog::showSelectedName);
    connect(entries, &QListWidget::itemSelectionChanged, this, enableOpen);
    connect(fileName, &QLineEdit::textChanged, this, enableOpen);
    // Connected after the combo box was filled: its first item becomes current at once and would
    // otherwise start a listing before any folder is set.
    connect(fileTypes, &QComboBox::currentIndexChanged, this, &FileOpenDialog::relist);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lookIn);
    layout->addWidget(entries);
    auto* nameRow = new QHBoxLayout;
    auto* nameLabel = new QLabel(QStringLiteral("File &name:"), this);
    nameLabel->setBuddy(fileName);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(fileName);
    layout->addLayout(nameRow);
    layout->addWidget(fileTypes);
    layout->addWidget(buttons);
    fileName->setFocus();   // as in every file-open dialog: the user can type a name at once
}

void FileOpenDialog::setFolder(const std::string& path)
{
    folder = path;
    // Trailing slashes go, but the root keeps its only one: "/music//" becomes "/music" and "/"
    // stays. relist and parentFolder rely on this form.
    while (folder.size() > 1 && folder.ends_with('/'))
        folder.pop_back();
    lookIn->setText(shownName(folder));
    relist();
}

void FileOpenDialog::relist()
{
    entries->clear();
    // Nothing is selected in the emptied list, so only text in the name field can keep Open
    // usable.
    openButton->setEnabled(!fileName->text().isEmpty());
    // Two icons shared by every entry: an icon of its own for each decoded its image again for
    // each entry, and a folder of thousands of files froze the program for seconds.
    const QIcon folderIcon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon fileIcon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    const auto addEntry = [&](const std::string& name, bool isFolder) {
        // Passing the list as parent appends the item to it and gives it ownership.
        auto* item = new QListWidgetItem(isFolder ? folderIcon : fileIcon, shownName(name), entries);
        // The shown text may have lost bytes in decoding, so paths are built from this copy.
        item->setData(NameRole, QByteArray::fromStdString(name));
        item->setData(FolderRole, isFolder);
    };
    if (folder != "/")
        addEntry(upName, true);
    // The combo box was filled in the order of filters, so its index serves for both. Without
    // filters it is -1, and only folders are listed.
    const int filter = fileTypes->currentIndex();
    for (const FolderEntry& entry : listFolder(folder)) {
        const auto fits = [&](const std::string& pattern) { return matchesPattern(entry.name, pattern); };
        if (entry.isFolder || (filter >= 0 && std::ranges::any_of(filters[filter].patterns, fits)))
            addEntry(entry.name, entry.isFolder);
    }
}

void FileOpenDialog::selectName(const std::string& name)
{
    for (int row = 0; row < entries->count(); ++row) {
        // Compared as bytes, since two different names can look the same once decoded.
        if (entries->item(row)->data(NameRole).toByteArray().toStdString() == name)
            entries->setCurrentRow(row);
    }
}

void FileOpenDialog::showSelectedName()
{
    const QList<QListWidgetItem*> selected = entries->selectedItems();
    // Selecting "a.mp3" writes that name into the field. Selecting a folder afterwards empties the
    // field if it still reads "a.mp3", but leaves it alone if the user has changed it to "b".
    if (!selected.isEmpty() && !selected.constFirst()->data(FolderRole).toBool())
        nameFromList = selected.constFirst()->text();
    else if (fileName->text() == nameFromList)
        nameFromList.clear();   // a folder selected: Open enters it, unless a name was typed
    else
        return;
    fileName->setText(nameFromList);
}

void FileOpenDialog::openChosen()
{
    const QString typed = fileName->text();
    // A name that came from the list is opened through its entry, not its text, because encoding
    // the shown text again need not give back the same bytes.
    if (!typed.isEmpty() && typed != nameFromList)
        openTyped(typed);
    else if (const QList<QListWidgetItem*> selected = entries->selectedItems(); !selected.isEmpty())
        openEntry(selected.constFirst());
}

void FileOpenDialog::openEntry(const QListWidgetItem* entry)
{
    // Copied out of the entry first: setFolder clears the list, which deletes the entry.
    const std::string name = entry->data(NameRole).toByteArray().toStdString();
    if (!entry->data(FolderRole).toBool()) {
        chosen = childPath(folder, name);
        accept();
    } else {
        setFolder(name == upName ? parentFolder(folder) : childPath(folder, name));
    }
}

void FileOpenDialog::openTyped(const QString& typed)
{
    std::string path = QFile::encodeName(typed).toStdString();
    // Only a "~" alone or before a slash means the home folder: with "/home/me", "~/a.ogg" becomes
    // "/home/me/a.ogg". A name such as "~a" is taken relative to the listed folder, like other
    // text without a leading slash.
    if (path == "~" || path.starts_with("~/"))
        path = QFile::encodeName(QDir::homePath()).toStdString() + path.substr(1);
    else if (!path.starts_with('/'))
        path = childPath(folder, path);
    // Resolves "." and ".." in the text alone, without following links, so "/music/../a" becomes
    // "/a" and the folder label stays tidy.
    path = std::filesystem::path(path).lexically_normal().string();
    std::error_code error;
    // The overload with an error code reports a failed lookup instead of throwing, so a missing
    // file reaches the message below.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(status)) {
        // Emptied before the folder is listed, so that relist disables Open and the next press
        // does not act on the old text.
        fileName->clear();
        setFolder(path);
    } else if (std::filesystem::exists(status)) {
        chosen = path;
        accept();
    } else {
        // The typed text stays in the field for the user to correct.
        showMessage(typed.toStdString() + "\nFile not found.\nCheck the file name and try again.");
    }
}
