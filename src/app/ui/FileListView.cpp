#include "app/ui/FileListView.h"

#include <QAccessible>

#include <algorithm>

namespace quelt {

FileListView::FileListView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
}

void FileListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // One row: QTreeView's own handling is cheap and keeps its caches exact.
    // Assistive tools hear of every changed row.
    if (topLeft.row() == bottomRight.row() || topLeft.parent().isValid() || QAccessible::isActive()) {
        QTreeView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // Uniform heights and no children: nothing of the layout changes, and only
    // the rows on screen need painting. QTreeView would look for the place of
    // every changed row, each look-up a walk through the rows from the last one
    // it found; the changed columns are repainted over the height of the view
    // instead, when any changed row is on screen.
    const QModelIndex firstShown = indexAt(QPoint(0, 0));
    if (!firstShown.isValid())
        return; // nothing on screen; a later paint shows the new state
    const QModelIndex lastShown = indexAt(QPoint(0, viewport()->height() - 1));
    if (bottomRight.row() < firstShown.row() || (lastShown.isValid() && topLeft.row() > lastShown.row()))
        return;
    int left = viewport()->width();
    int right = 0;
    for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
        if (isColumnHidden(column))
            continue;
        const int x = columnViewportPosition(column);
        left = std::min(left, x);
        right = std::max(right, x + columnWidth(column));
    }
    if (left < right)
        viewport()->update(QRect(left, 0, right - left, viewport()->height()));
}

} // namespace quelt
