/*
 * Holds a table of byte strings and serves it to Qt views, turning bytes into a QString only when
 * a view asks for display text. Row, heading and reset changes sit between Qt's begin and end
 * calls so that attached views stay in step, while setText() changes a cell in place and then
 * announces it. Row numbers go unchecked, so callers must pass a row that exists.
 */
#include "shell/ListTextModel.h"

#include <QFile>

namespace {

// text() returns a reference, so a missing cell needs an empty string that outlives the call.
const std::string noText;

std::size_t at(int index)
{
    return static_cast<std::size_t>(index);
}

} // namespace

int ListTextModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int ListTextModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(headings.size());
}

QVariant ListTextModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return QFile::decodeName(QByteArray::fromStdString(text(index.row(), index.column())));
}

QVariant ListTextModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || at(section) >= headings.size())
        return {};
    return QFile::decodeName(QByteArray::fromStdString(headings[at(section)]));
}

void ListTextModel::insertHeading(int column, const std::string& heading)
{
    beginInsertColumns(QModelIndex(), column, column);
    headings.insert(headings.begin() + column, heading);
    endInsertColumns();
}

void ListTextModel::insertRowWithLabel(int row, const std::string& label)
{
    beginInsertRows(QModelIndex(), row, row);
    rows.insert(rows.begin() + row, std::vector<std::string>{label});
    endInsertRows();
}

void ListTextModel::setText(int row, int column, const std::string& text)
{
    std::vector<std::string>& cells = rows[at(row)];
    // A row grows only when written to: setting column 3 of a row holding just its label takes it
    // from 1 cell to 4, with columns 1 and 2 empty.
    if (cells.size() <= at(column))
        cells.resize(at(column) + 1);
    cells[at(column)] = text;
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

const std::string& ListTextModel::text(int row, int column) const
{
    const std::vector<std::string>& cells = rows[at(row)];
    return at(column) < cells.size() ? cells[at(column)] : noText;
}

void ListTextModel::removeRowAt(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    rows.erase(rows.begin() + row);
    endRemoveRows();
}

void ListTextModel::removeAllRows()
{
    beginResetModel();
    rows.clear();
    endResetModel();
}
