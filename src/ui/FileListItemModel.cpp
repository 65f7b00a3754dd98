/*
 * A flat list model over the rows of an ItemList, with two columns, or four with instant preview
 * (path, old name, new name, validation). shownRows_ is the row count the views have been told
 * about: itemsAppended raises it with insert notifications, and every lookup is checked against
 * both it and the list's current size, so rows the views do not know about yet stay hidden. Only
 * column 0 has a check box. A change to a mark goes to the list and is announced through
 * checkStateEdited.
 */
#include "ui/FileListItemModel.h"

#include <QBrush>
#include <QColor>

namespace quelt {
namespace {

// 0x00BBGGRR as the settings store colours.
QColor ColourOf(std::uint32_t bgr)
{
    // Example: 0x0000FF gives red and 0xFF0000 gives blue.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

const QString& ListColumnText(const ListRow& row, int column)
{
    switch (column) {
    case 0: return row.folder;
    case 1: return row.name;
    case 2: return row.newName;
    // Column 3, and any column beyond it, shows the validation.
    default: return row.validation;
    }
}

} // namespace

FileListItemModel::FileListItemModel(ItemList& list, QObject* parent) : ItemListModelBase(list, parent)
{
    adoptCounts();
}

void FileListItemModel::setInstantPreview(bool on)
{
    // Switching resets the model, so views ask again for the columns and headers of the new mode.
    if (on == instantPreview_)
        return;
    beginResetModel();
    instantPreview_ = on;
    adoptCounts();
    endResetModel();
}

void FileListItemModel::adoptCounts()
{
    shownRows_ = qsizetype(list_.rows().size());
}

const ListRow* FileListItemModel::rowAt(const QModelIndex& index) const
{
    // Every index of this model is a top-level one (index() makes no others), so
    // the model is checked and not the parent; views call this for every row.
    if (index.model() != this)
        return nullptr;
    const qsizetype row = index.row();
    // Both bounds are checked because the list can become shorter than shownRows_ before the model
    // is refreshed.
    if (row < 0 || row >= shownRows_ || row >= qsizetype(list_.rows().size()) || index.column() < 0
        || index.column() >= shownColumns())
        return nullptr;
    return &list_.rows()[std::size_t(row)];
}

QModelIndex FileListItemModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= shownRows_ || column >= shownColumns())
        return {};
    return createIndex(row, column);
}

QModelIndex FileListItemModel::parent(const QModelIndex&) const
{
    return {};
}

int FileListItemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : clampedRows(shownRows_);
}

int FileListItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shownColumns();
}

QVariant FileListItemModel::data(const QModelIndex& index, int role) const
{
    const ListRow* row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole: return ListColumnText(*row, index.column());
    case Qt::ToolTipRole:
        // In the validation column a non-empty reason is joined to the validation with a colon.
        if (index.column() == 3 && !row->reason.isEmpty())
            return row->validation + QStringLiteral(": ") + row->reason;
        return ListColumnText(*row, index.column());
    case Qt::CheckStateRole:
        if (index.column() == 0)
            return checkStateOf(row->checked);
        return {};
    case Qt::ForegroundRole:
        // A colour of 0 means the row has no colour of its own, and the view's default is used.
        if (row->colour != 0)
            return QBrush(ColourOf(row->colour));
        return {};
    default: return {};
    }
}

bool FileListItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const ListRow* row = rowAt(index);
    if (!row || role != Qt::CheckStateRole || index.column() != 0)
        return false;
    // The mark is written through the list, since the row pointer is const.
    list_.setRowChecked(index.row(), isChecked(value));
    Q_EMIT checkStateEdited(index);
    return true;
}

Qt::ItemFlags FileListItemModel::flags(const QModelIndex& index) const
{
    if (!rowAt(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant FileListItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    static const char* const plain[] = {"Path", "Name"};
    static const char* const preview[] = {"Path", "Old Name", "New Name", "Validation"};
    return QString::fromLatin1(instantPreview_ ? preview[section] : plain[section]);
}

void FileListItemModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    // The list reorders itself; naturalOrder_ chooses how it compares.
    list_.sortByColumn(column, order == Qt::AscendingOrder, naturalOrder_);
}

void FileListItemModel::itemsAppended()
{
    const qsizetype rows = qsizetype(list_.rows().size());
    // A shorter list cannot be announced as an insertion, so the model is rebuilt through refresh.
    if (rows < shownRows_) {
        refresh();
        return;
    }
    if (rows == shownRows_)
        return;
    // Example: with 10 rows shown and 15 in the list, rows 10 to 14 are announced.
    beginInsertRows({}, int(shownRows_), int(rows - 1));
    shownRows_ = rows;
    endInsertRows();
}

void FileListItemModel::marksChanged()
{
    // Only column 0 carries the marks, so only that column is signalled.
    if (shownRows_ > 0)
        Q_EMIT dataChanged(index(0, 0), index(int(shownRows_) - 1, 0), {Qt::CheckStateRole});
}

void FileListItemModel::contentsChanged()
{
    if (shownRows_ > 0)
        Q_EMIT dataChanged(index(0, 0), index(int(shownRows_) - 1, columnCount() - 1));
}

void FileListItemModel::movePersistentIndexes(const RowPermutation& to)
{
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    // Each persistent index moves to the row the permutation maps its old row to, and rows outside
    // it become invalid; with to = {2, 0, 1}, row 0 moves to row 2.
    for (const QModelIndex& index : before) {
        const qsizetype row = index.row();
        if (row < 0 || std::size_t(row) >= to.size())
            after.append(QModelIndex());
        else
            after.append(createIndex(int(to[std::size_t(row)]), index.column()));
    }
    changePersistentIndexList(before, after);
}

} // namespace quelt
