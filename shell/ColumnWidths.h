// The widest cell of each column, kept up to date cell by cell, so that fitting a column to its
// contents costs the same with a hundred thousand rows as with ten.
#pragma once

#include <map>
#include <vector>

class ColumnWidths {
public:
    void add(int column, int width);
    void remove(int column, int width);
    // 0 when the column holds no cell.
    int widest(int column) const;
    void clear() { counts.clear(); }

private:
    std::vector<std::map<int, int>> counts;   // per column: width -> number of cells that wide
};
