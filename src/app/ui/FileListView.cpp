#include "app/ui/FileListView.h"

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
    if (topLeft.row() == bottomRight.row() || topLeft.parent().isValid()) {
        QTreeView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // Uniform heights and no children: nothing of the layout changes, only what
    // the rows show.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

} // namespace quelt
