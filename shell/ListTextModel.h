// The cells of a report list as byte strings: row labels in column 0, sub-items after it.
// Rows may hold fewer cells than there are columns; a missing cell reads as empty text.
#pragma once

#include <QAbstractTableModel>

#include <string>
#include <vector>

class ListTextModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void insertHeading(int column, const std::string& heading);
    void insertRowWithLabel(int row, const std::string& label);
    void setText(int row, int column, const std::string& text);
    const std::string& text(int row, int column) const;
    const std::vector<std::string>& cellsOf(int row) const { return rows[static_cast<std::size_t>(row)]; }
    void removeRowAt(int row);
    void removeAllRows();

private:
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
};
