#include "shell/FolderBrowser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

FolderBrowser::FolderBrowser(QWidget* owner)
    : QDialog(owner), folders(new QFileSystemModel(this)), tree(new QTreeView(this)),
      status(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Browse For Folder"));
    resize(340, 420);

    auto* title = new QLabel(QStringLiteral("Current Selection"), this);
    title->setObjectName(QStringLiteral("title"));
    status->setObjectName(QStringLiteral("status"));
    status->setTextFormat(Qt::PlainText);

    folders->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    folders->setRootPath(QDir::rootPath());
    tree->setModel(folders);
    tree->setHeaderHidden(true);
    for (int column = 1; column < folders->columnCount(); ++column)
        tree->hideColumn(column);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // The selection, not the current item: a view makes its first item current (unselected) when
    // it gains focus, and that is no choice of the user's.
    connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, &FolderBrowser::onSelectionChanged);
    // Folders above a pre-selected one are listed in the background; each listing moves it.
    connect(folders, &QFileSystemModel::rowsInserted, this, &FolderBrowser::keepPreselectedInView);
    connect(folders, &QFileSystemModel::layoutChanged, this, &FolderBrowser::keepPreselectedInView);
    connect(tree, &QTreeView::expanded, this, [this] { preselected = QPersistentModelIndex(); });   // user browses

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

void FolderBrowser::selectFolder(const std::string& path)
{
    if (path.empty())
        return;
    const QModelIndex folder = folders->index(QFile::decodeName(QByteArray::fromStdString(path)));
    if (!folder.isValid())
        return;
    for (QModelIndex above = folder.parent(); above.isValid(); above = above.parent())
        tree->expand(above);
    preselected = folder;
    tree->setCurrentIndex(folder);
}

void FolderBrowser::setStatus(const std::string& text)
{
    status->setText(QFile::decodeName(QByteArray::fromStdString(text)));
}

void FolderBrowser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    keepPreselectedInView();
}

void FolderBrowser::keepPreselectedInView()
{
    if (preselected.isValid())
        tree->scrollTo(preselected, QAbstractItemView::PositionAtCenter);
}

void FolderBrowser::onSelectionChanged()
{
    const QModelIndexList selected = tree->selectionModel()->selectedRows();
    if (selected.isEmpty() || selected.constFirst() != preselected)
        preselected = QPersistentModelIndex();   // the user has moved on
    const QString path = selected.isEmpty() ? QString() : folders->filePath(selected.constFirst());
    okButton->setEnabled(!path.isEmpty() && QFileInfo(path).isDir());
    emit selectionChanged(QFile::encodeName(path).toStdString());
}
