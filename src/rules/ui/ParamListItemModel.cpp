/*
 * Shows a ParamList, held only by reference, as a read-only two-column table. The owner changes
 * the rows itself and then calls reload when the rows were replaced, or valuesChanged when only
 * the values changed.
 */
#include "rules/ui/ParamListItemModel.h"

namespace quelt {

ParamListItemModel::ParamListItemModel(const ParamList& rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows)
{
}

int ParamListItemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int ParamListItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ParamListItemModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The accessible text is the same as the shown text, so screen readers read the cell contents.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    const ParamRow& row = rows_[std::size_t(index.row())];
    // checkIndex has already limited the column, so any column other than NameColumn is
    // ValueColumn.
    return index.column() == NameColumn ? row.name : row.value;
}

QVariant ParamListItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("Parameter");
    case ValueColumn:
        return QStringLiteral("Value");
    default:
        return {};
    }
}

void ParamListItemModel::reload()
{
    // The rows are read through the reference on every request, so an empty begin/end pair is
    // enough to make views fetch everything again.
    beginResetModel();
    endResetModel();
}

void ParamListItemModel::valuesChanged()
{
    // Without this guard, an empty list would build index(-1, ...) as the end of the range.
    if (!rows_.empty())
        Q_EMIT dataChanged(index(0, ValueColumn), index(int(rows_.size()) - 1, ValueColumn), {Qt::DisplayRole});
}

} // namespace quelt
