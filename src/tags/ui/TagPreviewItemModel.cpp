/*
 * Table model over a records vector and a parallel check vector, both held by reference and owned
 * by the caller. fill() caches each record's preview texts in rows_. It must be called after the
 * records change, because data() reads only that cache; it also resizes the checks to match. Check
 * marks exist only in column 0 and are written straight into the caller's vector, and checksEdited
 * tells listeners that the user changed one.
 */
#include "tags/ui/TagPreviewItemModel.h"

#include <algorithm>

namespace quelt {

TagPreviewItemModel::TagPreviewItemModel(const std::vector<GeneratedTags>& records, std::vector<bool>& checks,
                                         QObject* parent)
    : QAbstractTableModel(parent), records_(records), checks_(checks)
{
}

void TagPreviewItemModel::fill()
{
    beginResetModel();
    rows_.clear();
    rows_.reserve(records_.size());
    for (const GeneratedTags& record : records_)
        rows_.push_back(record.previewRow());
    // resize keeps the existing marks and adds false for new rows, so going from 5 records to 3
    // keeps the first three marks.
    checks_.resize(rows_.size());
    endResetModel();
}

bool TagPreviewItemModel::anyChecked() const
{
    return std::find(checks_.begin(), checks_.end(), true) != checks_.end();
}

int TagPreviewItemModel::rowCount(const QModelIndex& parent) const
{
    // Flat table: a valid parent never has children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int TagPreviewItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(TagPreviewColumns().size());
}

QVariant TagPreviewItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const std::size_t row = std::size_t(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return rows_[row].value(index.column());
    case Qt::CheckStateRole:
        // checks_ is checked separately because the caller may resize its vector between fills.
        if (index.column() == 0 && row < checks_.size())
            return checks_[row] ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

bool TagPreviewItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole || index.row() >= rowCount()
        || std::size_t(index.row()) >= checks_.size())
        return false;
    // Any state other than Checked, including PartiallyChecked, is stored as false.
    checks_[std::size_t(index.row())] = value.value<Qt::CheckState>() == Qt::Checked;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    Q_EMIT checksEdited();
    return true;
}

Qt::ItemFlags TagPreviewItemModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant TagPreviewItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    return TagPreviewColumns()[section];
}

} // namespace quelt
