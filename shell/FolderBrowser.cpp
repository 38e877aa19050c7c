/*
 * Shows the folder tree and reports the selected path. The tree starts with the root alone, and
 * listSubfolders adds one level when a folder is expanded or when selectFolder walks through it.
 * Each item holds its full path as bytes, which serves for listing, matching and reporting. A
 * selection made by the user or by selectFolder ends in onSelectionChanged, which sets the OK
 * button and emits the path.
 */
#include "shell/FolderBrowser.h"

#include "shell/FolderListing.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int PathRole = Qt::UserRole;        // the folder's path, as bytes
constexpr int ListedRole = Qt::UserRole + 1;  // whether its subfolders have been listed

std::string pathOf(const QTreeWidgetItem* item)
{
    return item->data(0, PathRole).toByteArray().toStdString();
}

QTreeWidgetItem* folderItem(const std::string& path, const std::string& name, const QIcon& icon)
{
    auto* item = new QTreeWidgetItem(QStringList(QFile::decodeName(QByteArray::fromStdString(name))));
    item->setData(0, PathRole, QByteArray::fromStdString(path));
    item->setIcon(0, icon);
    // The expand arrow is shown before the subfolders are known. Without it, an unlisted folder
    // would look empty and could not be opened to have them listed.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

} // namespace

FolderBrowser::FolderBrowser(QWidget* owner)
    : QDialog(owner), tree(new QTreeWidget(this)), status(new QLabel(this)),
      folderIcon(QApplication::style()->standardIcon(QStyle::SP_DirIcon))
{
    setWindowTitle(QStringLiteral("Browse For Folder"));
    resize(340, 420);

    auto* title = new QLabel(QStringLiteral("Current Selection"), this);
    title->setObjectName(QStringLiteral("title"));
    status->setObjectName(QStringLiteral("status"));
    status->setTextFormat(Qt::PlainText);

    tree->setHeaderHidden(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->addTopLevelItem(folderItem("/", "/", folderIcon));
    connect(tree, &QTreeWidget::itemExpanded, this, &FolderBrowser::listSubfolders);
    // The selection, not the current item: a view makes its first item current (unselected) when
    // it gains focus, and that is no choice of the user's.
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &FolderBrowser::onSelectionChanged);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    okButton->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(tree);
    layout->addWidget(status);
    layout->addWidget(buttons);
}

void FolderBrowser::listSubfolders(QTreeWidgetItem* item)
{
    if (item->data(0, ListedRole).toBool())
        return;
    // Marks the item as listed even if nothing is found, so a folder is read once and a later
    // expansion adds no duplicates.
    item->setData(0, ListedRole, true);
    const std::string path = pathOf(item);
    QList<QTreeWidgetItem*> children;
    for (const FolderEntry& entry : listFolder(path)) {
        if (entry.isFolder)
            children << folderItem(childPath(path, entry.name), entry.name, folderIcon);
    }
    item->addChildren(children);
    // Now that the folder is known to have no subfolders to show, its arrow goes.
    if (children.isEmpty())
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

void FolderBrowser::selectFolder(const std::string& path)
{
    // The walk starts at the root item, so only an absolute path can be followed.
    if (!path.starts_with('/') || !isFolderPath(path))
        return;
    QTreeWidgetItem* item = tree->topLevelItem(0);
    std::size_t from = 1;
    // Takes one name per round: "/home/me" gives "home", then "me". Doubled or trailing slashes
    // give empty names, which are skipped along with ".".
    while (from < path.size()) {
        std::size_t end = path.find('/', from);
        if (end == std::string::npos)
            end = path.size();
        const std::string name = path.substr(from, end - from);
        from = end + 1;
        if (name.empty() || name == ".")
            continue;
        // The children must exist before they can be searched, and this lists them without
        // expanding the item.
        listSubfolders(item);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < item->childCount() && !next; ++i) {
            if (pathOf(item->child(i)) == childPath(pathOf(item), name))
                next = item->child(i);
        }
        // Leaving here, before anything is expanded or selected, keeps the current selection.
        if (!next)
            return;   // hidden, or reached through ".."
        item = next;
    }
    // Opens the ancestors only, so the target becomes visible but stays closed. They were listed
    // during the walk, so the expansion signal finds no work to do.
    for (QTreeWidgetItem* above = item->parent(); above; above = above->parent())
        above->setExpanded(true);
    // This also selects the item, so the owner hears of a pre-selected folder just as it does of a
    // clicked one.
    tree->setCurrentItem(item);
    tree->scrollToItem(item, QAbstractItemView::PositionAtCenter);
}

void FolderBrowser::setStatus(const std::string& text)
{
    status->setText(QFile::decodeName(QByteArray::fromStdString(text)));
}

void FolderBrowser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // selectFolder may have run before the window had its final layout, so the item is centred
    // again now that it is being shown.
    if (QTreeWidgetItem* current = tree->currentItem())
        tree->scrollToItem(current, QAbstractItemView::PositionAtCenter);
}

void FolderBrowser::onSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    // With nothing selected the path is empty, which isFolderPath refuses, so OK is disabled and
    // listeners receive an empty path.
    const std::string path = selected.isEmpty() ? std::string() : pathOf(selected.constFirst());
    okButton->setEnabled(isFolderPath(path));
    emit selectionChanged(path);
}
