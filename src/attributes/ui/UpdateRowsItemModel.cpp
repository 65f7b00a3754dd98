/*
 * Read-only flat table over a collection run's report rows. It has two text columns, then one O/X
 * mark column per flag. columnCount drops the last (document) column when withDocument is false. A
 * false flag is drawn in red, centred like every mark column.
 */
#include "attributes/ui/UpdateRowsItemModel.h"

#include <QColor>

namespace quelt {
namespace {

// Columns 2..6 map to marks[0..4] in data(). "DC" is last, so counting one column fewer hides it.
const char* const Columns[] = {"Path", "Name", "AT", "CR", "MD", "AC", "DC"};

QString Mark(bool done) { return done ? QStringLiteral("O") : QStringLiteral("X"); }

} // namespace

UpdateRowsItemModel::UpdateRowsItemModel(std::vector<UpdateRow> rows, bool withDocument, QObject* parent)
    : QAbstractTableModel(parent), rows_(std::move(rows)), withDocument_(withDocument)
{
}

int UpdateRowsItemModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent has no children, which keeps the model a flat table.
    return parent.isValid() ? 0 : int(rows_.size());
}

int UpdateRowsItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(std::size(Columns)) - (withDocument_ ? 0 : 1);
}

QVariant UpdateRowsItemModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const UpdateRow& row = rows_[std::size_t(index.row())];
    // Indexed by column - 2: column 4 "MD" reads marks[2], which is row.modified.
    const bool marks[] = {row.attributes, row.created, row.modified, row.accessed, row.document};
    const int column = index.column();
    // Alignment and colour are answered before the display-role filter, so they apply to the mark
    // columns for their own roles.
    if (role == Qt::TextAlignmentRole && column >= 2)
        return int(Qt::AlignCenter);
    if (role == Qt::ForegroundRole && column >= 2 && !marks[column - 2])
        return QColor(Qt::red);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (column == 0)
        return row.folder;
    if (column == 1)
        return row.name;
    return Mark(marks[column - 2]);
}

QVariant UpdateRowsItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Going through columnCount() keeps the "DC" header out when the model has no document column.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    return QString::fromLatin1(Columns[section]);
}

} // namespace quelt
