/*
 * Shows a table of text rows that can also be filled by drag and drop. Row changes go to the text
 * model and, in step with it, to a record of text widths per column, so auto-sizing need not
 * measure the rows again. A drop is accepted as a copy and split into items; a local path is
 * resolved if it is a symbolic link, checked against the accept mode, then handed to the mode's
 * callback or inserted at the top. Other items leave as a signal, as do left double clicks and the
 * Enter and Delete keys, whose effect is up to the receiver.
 */
#include "shell/CFileDropListCtrl.h"

#include "shell/DroppedItems.h"
#include "shell/ListTextModel.h"
#include "shell/PathText.h"

#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QtMath>
#include <QStyle>

#include <algorithm>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The extension of the last path component, from its last dot on; empty without a dot.
std::string extensionOf(const std::string& path)
{
    const std::size_t nameStart = path.find_last_of('/') + 1;   // npos + 1 == 0
    const std::size_t dot = path.find_last_of('.');
    // A dot in a folder name does not count: in "/a.b/song" the last dot is at 2 and the name
    // starts at 5, so the result is empty.
    if (dot == std::string::npos || dot < nameStart)
        return {};
    return path.substr(dot);
}

// A drop is taken as a copy: accepting a move could make the source delete its files.
bool acceptAsCopy(QDropEvent* event)
{
    if (!(event->possibleActions() & Qt::CopyAction) || droppedItems(*event->mimeData()).empty()) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace

CFileDropListCtrl::CFileDropListCtrl(QWidget* parent)
    : QTableView(parent), cells(new ListTextModel(this))
{
    setModel(cells);
    setShowGrid(true);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(ScrollPerPixel);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);

    // Uniform rows, no row header, and headings that do not sort: a plain report list.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 2);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setMinimumSectionSize(0);   // a column of "1" may be narrow
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

int CFileDropListCtrl::InsertColumn(int column, const std::string& heading, int width)
{
    // A position past the end appends: 9 in a table of two columns becomes 2, which is also what
    // the caller gets back. The heading has to be in the model before the width is set, as the
    // view sizes existing columns.
    column = std::clamp(column, 0, cells->columnCount());
    cells->insertHeading(column, heading);
    setColumnWidth(column, width);
    return column;
}

int CFileDropListCtrl::GetItemCount() const
{
    return cells->rowCount();
}

int CFileDropListCtrl::InsertItem(int index, const std::string& text)
{
    if (index < 0)
        return -1;
    index = std::min(index, GetItemCount());
    cells->insertRowWithLabel(index, text);
    widths.add(0, textWidth(text));
    return index;
}

bool CFileDropListCtrl::SetItemText(int row, int column, const std::string& text)
{
    if (row < 0 || row >= GetItemCount() || column < 0)
        return false;
    // The old width has to go before the model overwrites the text it is measured from. A row may
    // hold fewer cells than the column asked for, and a cell not there yet has no width to take
    // out.
    if (static_cast<std::size_t>(column) < cells->cellsOf(row).size())
        widths.remove(column, textWidth(cells->text(row, column)));
    cells->setText(row, column, text);
    widths.add(column, textWidth(text));
    return true;
}

std::string CFileDropListCtrl::GetItemText(int row, int column) const
{
    if (row < 0 || row >= GetItemCount() || column < 0)
        return {};
    return cells->text(row, column);
}

bool CFileDropListCtrl::DeleteItem(int row)
{
    if (row < 0 || row >= GetItemCount())
        return false;
    // Reads the row's texts from the model, so it has to run before the row is removed.
    forgetWidths(row);
    cells->removeRowAt(row);
    return true;
}

bool CFileDropListCtrl::DeleteAllItems()
{
    cells->removeAllRows();
    widths.clear();
    return true;
}

int CFileDropListCtrl::GetNextItem(int start, unsigned flags) const
{
    Q_ASSERT(flags == LVNI_SELECTED);
    int next = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        // The ranges come in no row order, so the smallest selected row after start is kept. With
        // rows 2 to 4 and 7 selected, start -1 gives 2, start 2 gives 3, start 4 gives 7 and start
        // 7 gives -1.
        if (range.bottom() <= start)
            continue;
        const int first = std::max(range.top(), start + 1);
        if (next < 0 || first < next)
            next = first;
    }
    return next;
}

bool CFileDropListCtrl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= cells->columnCount())
        return false;
    if (width == LVSCW_AUTOSIZE) {
        // The margins an item view puts around a cell's text, and the grid line.
        const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
        width = widths.widest(column) + margins + (showGrid() ? 1 : 0);
    }
    setColumnWidth(column, width);
    return true;
}

int CFileDropListCtrl::FindItem(const std::string& text) const
{
    for (int row = 0; row < GetItemCount(); ++row) {
        if (equalIgnoringAsciiCase(cells->text(row, 0), text))
            return row;
    }
    return -1;
}

bool CFileDropListCtrl::SetAcceptMode(const DropAcceptMode& newMode)
{
    if ((newMode.flags & DropModeCallback) && !newMode.callback) {
        // A caller's mistake: reported to the developer, the list keeps working with its old mode.
        qWarning("CFileDropListCtrl::SetAcceptMode: callback mode without a callback refused");
        return false;
    }
    mode = newMode;
    return true;
}

void CFileDropListCtrl::OnDropFiles(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        dropPath(path);
}

void CFileDropListCtrl::dropPath(std::string path)
{
    // Follows one link only, so the list, the callback and the extension filter see the target's
    // path rather than the link's. Links further along are followed by the stat in
    // CheckDroppedPath.
    if (std::string target = ResolveShortcut(path); !target.empty())
        path = std::move(target);
    std::uint32_t kind = 0;
    if (!CheckDroppedPath(path, kind))
        return;
    if (mode.flags & DropModeCallback) {
        if (mode.callback)
            mode.callback(this, path, kind);
    } else {
        AddDroppedPath(path);
    }
}

std::string CFileDropListCtrl::ResolveShortcut(const std::string& path)
{
    struct stat info {};
    if (path.empty() || lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return {};
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    // readlink cuts a long target without an error, so a result that fills the buffer may be
    // incomplete and counts as unresolved.
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
        return {};
    target.resize(static_cast<std::size_t>(length));
    if (target.front() == '/')
        return target;
    const std::size_t slash = path.find_last_of('/');
    // A relative target is relative to the link's folder: "/music/a" pointing to "../b.ogg" gives
    // "/music/../b.ogg".
    return slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
}

bool CFileDropListCtrl::CheckDroppedPath(const std::string& path, std::uint32_t& kind) const
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return false;
    if ((mode.flags & DropModeFolders) && S_ISDIR(info.st_mode)) {
        kind = DroppedFolder;
        return true;
    }
    if ((mode.flags & DropModeFiles) && S_ISREG(info.st_mode)) {
        kind = DroppedFile;
        // The filter applies to files only; folders have already passed above. The mode's
        // extension needs its leading dot, since extensionOf keeps it: ".ogg" matches "x.OGG",
        // while "ogg" matches nothing.
        if (mode.flags & DropModeFilterExtension)
            return equalIgnoringAsciiCase(extensionOf(path), mode.extension);
        return true;
    }
    return false;
}

int CFileDropListCtrl::AddDroppedPath(const std::string& path)
{
    if (!(mode.flags & DropModeDuplicates) && FindItem(path) >= 0)
        return -1;
    // Each path goes in at row 0, so dropping a and then b lists b above a.
    return InsertItem(0, path);
}

void CFileDropListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit listDoubleClicked();
}

void CFileDropListCtrl::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit returnPressed();
        break;
    case Qt::Key_Delete:
        emit deletePressed();
        break;
    default:
        QTableView::keyPressEvent(event);
    }
}

void CFileDropListCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    acceptAsCopy(event);
}

void CFileDropListCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    // Replaces the item view's own check of the row under the pointer, so a drop is welcome
    // anywhere on the list.
    acceptAsCopy(event);
}

void CFileDropListCtrl::dropEvent(QDropEvent* event)
{
    if (!acceptAsCopy(event))
        return;
    // Items that are not local paths skip the accept mode and the duplicate check, and are emitted
    // one at a time as lists of one.
    for (const DroppedItem& item : droppedItems(*event->mimeData())) {
        if (item.kind == DroppedItem::LocalPath)
            dropPath(item.text);
        else
            emit locationsDropped({item.text});
    }
}

// Widths are taken out of the record by measuring the same text again, so a text must give the
// same result when removed as when added.
int CFileDropListCtrl::textWidth(const std::string& text) const
{
    // Rounded up as the item view rounds its own text layout, so the text is never elided.
    const QString shown = QFile::decodeName(QByteArray::fromStdString(text));
    return text.empty() ? 0 : qCeil(QFontMetricsF(font()).horizontalAdvance(shown));
}

void CFileDropListCtrl::forgetWidths(int row)
{
    const std::vector<std::string>& rowCells = cells->cellsOf(row);
    for (std::size_t column = 0; column < rowCells.size(); ++column)
        widths.remove(static_cast<int>(column), textWidth(rowCells[column]));
}
