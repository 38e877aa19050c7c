#include "shell/FileOpenDialog.h"

#include "shell/FolderListing.h"
#include "shell/PathText.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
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

std::string parentFolder(const std::string& folder)
{
    const std::string parent = std::filesystem::path(folder).parent_path().string();
    return parent.empty() ? "/" : parent;
}

} // namespace

FileOpenDialog::FileOpenDialog(QWidget* parent, std::vector<NameFilter> nameFilters)
    : QDialog(parent), filters(std::move(nameFilters)), lookIn(new QLabel(this)), entries(new QListWidget(this)),
      fileTypes(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Open"));
    resize(480, 360);
    lookIn->setObjectName(QStringLiteral("lookIn"));
    lookIn->setTextFormat(Qt::PlainText);
    entries->setObjectName(QStringLiteral("fileList"));
    fileTypes->setObjectName(QStringLiteral("fileTypeCombo"));
    for (const NameFilter& filter : filters)
        fileTypes->addItem(filter.text);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    openButton = buttons->button(QDialogButtonBox::Open);
    openButton->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &FileOpenDialog::openSelected);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(entries, &QListWidget::itemActivated, this, &FileOpenDialog::openSelected);
    connect(entries, &QListWidget::itemSelectionChanged, this,
            [this] { openButton->setEnabled(!entries->selectedItems().isEmpty()); });
    connect(fileTypes, &QComboBox::currentIndexChanged, this, &FileOpenDialog::relist);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lookIn);
    layout->addWidget(entries);
    layout->addWidget(fileTypes);
    layout->addWidget(buttons);
}

void FileOpenDialog::setFolder(const std::string& path)
{
    folder = path;
    while (folder.size() > 1 && folder.ends_with('/'))
        folder.pop_back();
    lookIn->setText(shownName(folder));
    relist();
}

void FileOpenDialog::relist()
{
    entries->clear();
    openButton->setEnabled(false);
    // Two icons shared by every entry: an icon of its own for each decoded its image again for
    // each entry, and a folder of thousands of files froze the program for seconds.
    const QIcon folderIcon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon fileIcon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    const auto addEntry = [&](const std::string& name, bool isFolder) {
        auto* item = new QListWidgetItem(isFolder ? folderIcon : fileIcon, shownName(name), entries);
        item->setData(NameRole, QByteArray::fromStdString(name));
        item->setData(FolderRole, isFolder);
    };
    if (folder != "/")
        addEntry(upName, true);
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
        if (entries->item(row)->data(NameRole).toByteArray().toStdString() == name)
            entries->setCurrentRow(row);
    }
}

void FileOpenDialog::openSelected()
{
    const QList<QListWidgetItem*> selected = entries->selectedItems();
    if (selected.isEmpty())
        return;
    const std::string name = selected.constFirst()->data(NameRole).toByteArray().toStdString();
    if (!selected.constFirst()->data(FolderRole).toBool()) {
        chosen = childPath(folder, name);
        accept();
    } else {
        setFolder(name == upName ? parentFolder(folder) : childPath(folder, name));
    }
}
