/*
 * Shows the included items of a preview array as a four-column table, with a check box in the path
 * column. itemIndex_ maps each row to an item index, and checked_ holds one mark per row in
 * parallel with it. Only fill rebuilds these two vectors, and only clear empties them, each inside
 * a model reset. A row whose item index is not below items_'s size shows no data and counts as
 * invalid. The check-mark operations change checked_ in bulk and then signal the path column once.
 */
#include "renaming/ui/PreviewRowsModel.h"

#include "engine/NameValidation.h"

#include <algorithm>

namespace quelt {
namespace {

const QString Ok = QStringLiteral("OK");
const QString Failed = QStringLiteral("Failed");

} // namespace

PreviewRowsModel::PreviewRowsModel(const PreviewArray& items, QObject* parent)
    : QAbstractTableModel(parent), items_(items)
{
}

void PreviewRowsModel::fill(qsizetype count)
{
    beginResetModel();
    itemIndex_.clear();
    checked_.clear();
    // If count is 10 over 4 items, only 4 are scanned; a negative count gives an empty table.
    count = std::clamp<qsizetype>(count, 0, qsizetype(items_.size()));
    for (qsizetype i = 0; i < count; ++i) {
        const PreviewItem& item = items_[std::size_t(i)];
        if (!item.included)
            continue;
        itemIndex_.push_back(i);
        // A row starts checked exactly when its item is valid.
        checked_.push_back(item.valid ? 1 : 0);
    }
    // rowBytes reports capacity, so releasing the spare capacity keeps that figure close to the
    // actual row count.
    itemIndex_.shrink_to_fit();
    checked_.shrink_to_fit();
    endResetModel();
}

void PreviewRowsModel::clear()
{
    beginResetModel();
    itemIndex_.clear();
    checked_.clear();
    endResetModel();
}

void PreviewRowsModel::setColours(const QColor& valid, const QColor& invalid)
{
    valid_ = valid;
    invalid_ = invalid;
    // The empty guard matters because rowCount() - 1 would otherwise give row -1.
    if (!itemIndex_.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {Qt::ForegroundRole});
}

int PreviewRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(itemIndex_.size());
}

int PreviewRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

bool PreviewRowsModel::isValid(int row) const
{
    // The row is not range-checked here; callers pass rows below checked_.size(), which equals the
    // row count.
    const qsizetype item = itemIndex_[std::size_t(row)];
    return item < qsizetype(items_.size()) && items_[std::size_t(item)].valid;
}

QVariant PreviewRowsModel::data(const QModelIndex& index, int role) const
{
    // Out-of-range and child indices are rejected before itemIndex_ is read.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const qsizetype itemAt = itemIndex_[std::size_t(index.row())];
    if (itemAt >= qsizetype(items_.size()))
        return {};
    const PreviewItem& item = items_[std::size_t(itemAt)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (index.column()) {
        case PathColumn: return item.folder;
        case OldNameColumn: return item.oldName;
        case NewNameColumn: return item.newName;
        case ValidationColumn:
            if (role == Qt::ToolTipRole && !item.valid)
                return Failed + QStringLiteral(": ") + InvalidReasonText(item);
            return item.valid ? Ok : Failed;
        default: return {};
        }
    case Qt::CheckStateRole:
        if (index.column() == PathColumn)
            return checked_[std::size_t(index.row())] ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole: {
        const QColor& colour = item.valid ? valid_ : invalid_;
        // An unset colour returns no foreground, so the view keeps its default colour.
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    default: return {};
    }
}

QVariant PreviewRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char* const captions[] = {"Path", "Old name", "New name", "Validation"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    // Captions are indexed directly by section number.
    return QString::fromLatin1(captions[section]);
}

Qt::ItemFlags PreviewRowsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == PathColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool PreviewRowsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != PathColumn
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // Any state other than Checked, partial included, stores an unchecked mark.
    checked_[std::size_t(index.row())] = value.value<Qt::CheckState>() == Qt::Checked ? 1 : 0;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

bool PreviewRowsModel::anyChecked() const
{
    return std::find(checked_.begin(), checked_.end(), 1) != checked_.end();
}

bool PreviewRowsModel::anyCheckedInvalid() const
{
    for (std::size_t row = 0; row < checked_.size(); ++row)
        if (checked_[row] && !isValid(int(row)))
            return true;
    return false;
}

void PreviewRowsModel::marksChanged()
{
    // One signal spans the whole path column instead of one signal per row.
    if (!itemIndex_.empty())
        Q_EMIT dataChanged(index(0, PathColumn), index(rowCount() - 1, PathColumn), {Qt::CheckStateRole});
}

void PreviewRowsModel::checkAll(bool checked)
{
    std::fill(checked_.begin(), checked_.end(), checked ? 1 : 0);
    marksChanged();
}

void PreviewRowsModel::checkRows(const std::vector<int>& rows, bool checked)
{
    for (int row : rows)
        if (row >= 0 && row < rowCount())
            checked_[std::size_t(row)] = checked ? 1 : 0;
    marksChanged();
}

void PreviewRowsModel::invertChecks()
{
    for (unsigned char& mark : checked_)
        mark = mark ? 0 : 1;
    marksChanged();
}

// Unlike uncheckInvalid, this also checks valid rows that were unchecked.
void PreviewRowsModel::checkOnlyValid()
{
    for (std::size_t row = 0; row < checked_.size(); ++row)
        checked_[row] = isValid(int(row)) ? 1 : 0;
    marksChanged();
}

// Returns the item indices, not the row numbers, of the marks it cleared, in row order; untouched
// valid rows keep their marks.
std::vector<qsizetype> PreviewRowsModel::uncheckInvalid()
{
    std::vector<qsizetype> unchecked;
    for (std::size_t row = 0; row < checked_.size(); ++row) {
        if (checked_[row] && !isValid(int(row))) {
            checked_[row] = 0;
            unchecked.push_back(itemIndex_[row]);
        }
    }
    marksChanged();
    return unchecked;
}

std::size_t PreviewRowsModel::rowBytes() const
{
    return itemIndex_.capacity() * sizeof(qsizetype) + checked_.capacity() * sizeof(unsigned char);
}

} // namespace quelt
