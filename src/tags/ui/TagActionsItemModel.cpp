/*
 * Shows the wizard's action list as a read-only four-column table without copying it. The model
 * keeps a reference to the list, so the list must outlive it. After any change to the list the
 * owner calls refresh, which resets the model so that views read every row again.
 */
#include "tags/ui/TagActionsItemModel.h"

#include <array>

namespace quelt {
namespace {

const std::array<const char*, 4> Columns = {"Generate field...", "...from text before...", "...and text after...",
                                            "Search from last position"};

} // namespace

TagActionsItemModel::TagActionsItemModel(const TagActionList& actions, QObject* parent)
    : QAbstractTableModel(parent), actions_(actions)
{
}

void TagActionsItemModel::refresh()
{
    beginResetModel();
    endResetModel();
}

int TagActionsItemModel::rowCount(const QModelIndex& parent) const
{
    // Table model: only the invisible root has rows, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(actions_.size());
}

int TagActionsItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(Columns.size());
}

QVariant TagActionsItemModel::data(const QModelIndex& index, int role) const
{
    // Indexes outside the list and any role except display and tooltip give an empty value; the
    // tooltip shows the same text as the cell.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()
        || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const TagAction& action = actions_[std::size_t(index.row())];
    // The array's order must match Columns; column 3 shows fromLast exactly as it is stored.
    const QString* const texts[] = {&action.field, &action.before, &action.after, &action.fromLast};
    return *texts[index.column()];
}

QVariant TagActionsItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(Columns.size()))
        return {};
    return QString::fromUtf8(Columns[std::size_t(section)]);
}

} // namespace quelt
