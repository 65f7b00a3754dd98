/*
 * Presents the ItemList's node sequence as a two-level Qt tree: each entry of folderNodes() is a
 * top-level row, and the nodes after it up to the next folder node are its children. Every index
 * is turned into a position in nodes() by nodeAt and built from one by indexOfNode, so data,
 * setData, flags and the persistent-index remapping after a reordering all go through those two.
 * The shown sizes, shownFolders_ and shownChildrenOfLast_, may lag behind the list: they change
 * only in adoptCounts or between the begin and end insert calls of itemsAppended, so views never
 * reach rows that were not announced.
 */
#include "ui/FileTreeItemModel.h"

namespace quelt {

// Top-level rows are folder nodes (internal id 0); a child's internal id is its
// folder's row + 1, so parent() needs no search.

FileTreeItemModel::FileTreeItemModel(ItemList& tree, QObject* parent) : ItemListModelBase(tree, parent)
{
    // Takes the list's current sizes at construction, so a list that already holds nodes is shown
    // without a separate reset.
    adoptCounts();
}

qsizetype FileTreeItemModel::folderEndOf(qsizetype folderRow) const
{
    // A folder's items run up to the next folder node; views ask for every row,
    // so this takes the next folder by its row instead of searching for it.
    const auto& folders = list_.folderNodes();
    // Example: with folder nodes at 0, 4 and 9 among 12 nodes, folderRow 1 ends at 9 and folderRow
    // 2, the last, ends at 12, the size of nodes().
    return folderRow + 1 < qsizetype(folders.size()) ? folders[std::size_t(folderRow + 1)]
                                                     : qsizetype(list_.nodes().size());
}

qsizetype FileTreeItemModel::childCount(qsizetype folderRow) const
{
    const auto& folders = list_.folderNodes();
    // Rows out of range count as empty; adoptCounts relies on this when the list has no folders
    // and asks about row -1.
    if (folderRow < 0 || folderRow >= qsizetype(folders.size()))
        return 0;
    // The folder node itself is not a child: the folder at node 4 that ends at 9 has the 4
    // children 5 to 8.
    return folderEndOf(folderRow) - folders[std::size_t(folderRow)] - 1;
}

void FileTreeItemModel::adoptCounts()
{
    shownFolders_ = qsizetype(list_.folderNodes().size());
    // Only the last folder gets a stored count because appends grow the list at its end; earlier
    // folders take their child counts from the list directly.
    shownChildrenOfLast_ = childCount(shownFolders_ - 1);
}

qsizetype FileTreeItemModel::nodeAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    const auto& folders = list_.folderNodes();
    const quintptr id = index.internalId();
    // A top-level index names its folder by its row; a child carries its folder's row + 1 as its
    // id, and its own row is its offset after the folder node.
    const qsizetype folderRow = id == 0 ? index.row() : qsizetype(id) - 1;
    // Checking against shownFolders_ as well keeps indexes for rows that were appended but not yet
    // announced from resolving.
    if (folderRow < 0 || folderRow >= qsizetype(folders.size()) || folderRow >= shownFolders_)
        return -1;
    const qsizetype folder = folders[std::size_t(folderRow)];
    if (id == 0)
        return folder;
    // Only the last shown folder can have unannounced children, so only it is limited by
    // shownChildrenOfLast_.
    if (index.row() < 0 || (folderRow == shownFolders_ - 1 && index.row() >= shownChildrenOfLast_))
        return -1;
    const qsizetype node = folder + 1 + index.row();
    // Example: a folder at node 4 and child row 2 give node 7, valid only while 7 lies before that
    // folder's end.
    return node < folderEndOf(folderRow) ? node : -1;
}

QModelIndex FileTreeItemModel::indexOfNode(qsizetype node) const
{
    if (node < 0 || node >= qsizetype(list_.nodes().size()))
        return {};
    const qsizetype folderRow = list_.folderRowOf(node);
    // Nodes in folders not yet shown get an invalid index, so movePersistentIndexes drops
    // persistent indexes that would point to them.
    if (folderRow < 0 || folderRow >= shownFolders_)
        return {};
    const qsizetype folder = list_.folderNodes()[std::size_t(folderRow)];
    if (node == folder)
        return createIndex(int(folderRow), 0, quintptr(0));
    // The inverse of nodeAt: node 7 under the folder at node 4 gets row 2, with the folder's row +
    // 1 as its id.
    const qsizetype row = node - folder - 1;
    if (folderRow == shownFolders_ - 1 && row >= shownChildrenOfLast_)
        return {};
    return createIndex(int(row), 0, quintptr(folderRow + 1));
}

QModelIndex FileTreeItemModel::index(int row, int column, const QModelIndex& parent) const
{
    // rowCount refuses rows beyond the shown counts and gives item nodes no rows, so only folders
    // get children here.
    if (row < 0 || column != 0 || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, 0, quintptr(0));
    if (parent.internalId() != 0)
        return {};
    // Adding 1 keeps id 0 for top-level rows, which is how parent() and nodeAt tell folders from
    // items.
    return createIndex(row, 0, quintptr(parent.row()) + 1);
}

QModelIndex FileTreeItemModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int FileTreeItemModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return clampedRows(shownFolders_);
    if (parent.column() != 0 || parent.internalId() != 0 || parent.row() >= shownFolders_)
        return 0;
    // The last folder reports its announced count, not the list's, so rows appended under it stay
    // hidden until itemsAppended inserts them.
    if (parent.row() == shownFolders_ - 1)
        return clampedRows(shownChildrenOfLast_);
    return clampedRows(childCount(parent.row()));
}

int FileTreeItemModel::columnCount(const QModelIndex& parent) const
{
    // Item nodes report no columns beneath them, so views never look for their children.
    return parent.isValid() && parent.internalId() != 0 ? 0 : 1;
}

QVariant FileTreeItemModel::data(const QModelIndex& index, int role) const
{
    const qsizetype node = nodeAt(index);
    if (node < 0)
        return {};
    const TreeNode& n = list_.nodes()[std::size_t(node)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return n.text;
    case Qt::CheckStateRole: return checkStateOf(n.checked);
    // An item's tooltip joins the text itemFolder gives for it with the item's own text; a folder
    // shows its text alone.
    case Qt::ToolTipRole: return n.isFolder ? n.text : list_.itemFolder(node) + n.text;
    default: return {};
    }
}

void FileTreeItemModel::announceFolderChanged(qsizetype folderRow, const QList<int>& roles)
{
    // A dataChanged range must share one parent, so the folder row and its child rows go out as
    // two signals.
    const QModelIndex folder = createIndex(int(folderRow), 0, quintptr(0));
    Q_EMIT dataChanged(folder, folder, roles);
    const int children = rowCount(folder);
    if (children > 0)
        Q_EMIT dataChanged(index(0, 0, folder), index(children - 1, 0, folder), roles);
}

bool FileTreeItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const qsizetype node = nodeAt(index);
    if (node < 0)
        return false;
    const bool isFolder = list_.nodes()[std::size_t(node)].isFolder;
    if (role == Qt::CheckStateRole) {
        list_.checkNode(node, isChecked(value)); // the list tells this model
        // Sent after the list has taken the new mark, so a listener that reads the model sees it.
        Q_EMIT checkStateEdited(index);
        return true;
    }
    // Folder texts are never edited, and without a handler EditRole is refused, as flags() also
    // says.
    if (role == Qt::EditRole && !isFolder && renameHandler_) {
        QString text = value.toString();
        // A refused rename keeps the old text and tells the view the edit failed; an accepted one
        // stores the text as the handler may have changed it.
        if (!renameHandler_(node, text))
            return false;
        list_.setNodeText(node, text);
        return true;
    }
    return false;
}

Qt::ItemFlags FileTreeItemModel::flags(const QModelIndex& index) const
{
    const qsizetype node = nodeAt(index);
    if (node < 0)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    const TreeNode& n = list_.nodes()[std::size_t(node)];
    // Folders keep the possibility of children and never become editable.
    if (n.isFolder)
        return flags;
    flags |= Qt::ItemNeverHasChildren;
    if (renameHandler_)
        flags |= Qt::ItemIsEditable;
    return flags;
}

void FileTreeItemModel::itemsAppended()
{
    const qsizetype folders = qsizetype(list_.folderNodes().size());
    // Anything but growth at the end was not announced: refresh everything.
    if (folders < shownFolders_ || (shownFolders_ > 0 && childCount(shownFolders_ - 1) < shownChildrenOfLast_)) {
        refresh();
        return;
    }
    // New children of the last shown folder are inserted before new folders, since each
    // beginInsertRows range has one parent.
    if (shownFolders_ > 0) {
        const qsizetype last = shownFolders_ - 1;
        const qsizetype children = childCount(last);
        if (children > shownChildrenOfLast_) {
            // Rows run from the old count to the new count - 1: 5 shown and 8 now gives rows 5 to
            // 7.
            beginInsertRows(createIndex(int(last), 0, quintptr(0)), int(shownChildrenOfLast_), int(children - 1));
            shownChildrenOfLast_ = children;
            endInsertRows();
        }
    }
    if (folders > shownFolders_) {
        beginInsertRows({}, int(shownFolders_), int(folders - 1));
        // Taking the counts between begin and end also takes the new last folder's child count, so
        // its children appear together with it.
        adoptCounts();
        endInsertRows();
    }
}

void FileTreeItemModel::marksChanged()
{
    // Only CheckStateRole is named, so views need only repaint the check boxes of every folder and
    // child.
    for (qsizetype row = 0; row < shownFolders_; ++row)
        announceFolderChanged(row, {Qt::CheckStateRole});
}

void FileTreeItemModel::contentsChanged()
{
    for (qsizetype row = 0; row < shownFolders_; ++row)
        announceFolderChanged(row, {});
}

void FileTreeItemModel::movePersistentIndexes(const RowPermutation& to)
{
    // Each persistent index is resolved to its old node, moved through `to`, and rebuilt with
    // indexOfNode.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        const qsizetype node = nodeAt(index);
        // Indexes that name no shown node, or lie beyond the permutation, become invalid.
        if (node < 0 || std::size_t(node) >= to.size()) {
            after.append(QModelIndex());
            continue;
        }
        after.append(indexOfNode(to[std::size_t(node)]));
    }
    changePersistentIndexList(before, after);
}

} // namespace quelt
