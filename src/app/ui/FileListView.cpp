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
    // the rows on screen need painting. The range is cut to them, because the
    // view works out the area to repaint row by row.
    const QModelIndex firstShown = indexAt(QPoint(0, 0));
    if (!firstShown.isValid())
        return; // nothing on screen; a later paint shows the new state
    const QModelIndex lastShown = indexAt(QPoint(0, viewport()->height() - 1));
    const int top = std::max(topLeft.row(), firstShown.row());
    const int bottom = std::min(bottomRight.row(), lastShown.isValid() ? lastShown.row() : bottomRight.row());
    if (top > bottom)
        return;
    QAbstractItemView::dataChanged(model()->index(top, topLeft.column()), model()->index(bottom, bottomRight.column()),
                                   roles);
}

} // namespace quelt
