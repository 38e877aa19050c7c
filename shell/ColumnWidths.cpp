/*
 * Counts the cells of each width in a sorted map per column, so the widest is simply the last key.
 * Adding grows the table on demand; the other two calls accept a column never added to.
 */
#include "shell/ColumnWidths.h"

void ColumnWidths::add(int column, int width)
{
    const auto at = static_cast<std::size_t>(column);
    if (counts.size() <= at)
        counts.resize(at + 1);
    ++counts[at][width];
}

void ColumnWidths::remove(int column, int width)
{
    const auto at = static_cast<std::size_t>(column);
    if (at >= counts.size())
        return;
    const auto found = counts[at].find(width);
    // A width must go when its count reaches zero, or widest would still report it: after 40 and
    // 90 are added, removing 90 gives 40.
    if (found != counts[at].end() && --found->second == 0)
        counts[at].erase(found);
}

int ColumnWidths::widest(int column) const
{
    const auto at = static_cast<std::size_t>(column);
    if (at >= counts.size() || counts[at].empty())
        return 0;
    return counts[at].rbegin()->first;
}
