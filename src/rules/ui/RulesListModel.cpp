/*
 * Adapts a RulesList to Qt views. The model registers as the list's observer in the constructor
 * and unregisters in the destructor, so the list must outlive the model. Each pair of list
 * notifications maps to the matching Qt begin and end calls. A check box edit goes through setData
 * into the list, and the list reports it back through rulesChanged. The model then emits
 * checkStateEdited so that the owner can react to the user's edit.
 */
#include "rules/ui/RulesListModel.h"

#include <limits>

namespace quelt {

RulesListModel::RulesListModel(RulesList& rules, QObject* parent) : QAbstractTableModel(parent), rules_(rules)
{
    rules_.addObserver(this);
}

RulesListModel::~RulesListModel()
{
    rules_.removeObserver(this);
}

// Rejects indexes from other models, child indexes and rows or columns that are out of range, such
// as a stale index after rules were removed.
bool RulesListModel::holds(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && !index.parent().isValid() && index.row() >= 0
        && index.row() < rowCount() && index.column() >= 0 && index.column() < ColumnCount;
}

int RulesListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // Qt counts rows as int, so a larger list is clamped to the int maximum.
    return int(std::min<qsizetype>(rules_.size(), std::numeric_limits<int>::max()));
}

int RulesListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RulesListModel::data(const QModelIndex& index, int role) const
{
    if (!holds(index))
        return {};
    const RuleLine& rule = rules_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case CategoryColumn: return rule.category;
        case RuleColumn: return rule.text;
        // holds has limited the column to three values, so the default case is CommentColumn.
        default: return rule.comment;
        }
    case Qt::CheckStateRole:
        if (index.column() == CategoryColumn)
            return rule.enabled ? Qt::Checked : Qt::Unchecked;
        return {};
    default: return {};
    }
}

bool RulesListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!holds(index) || role != Qt::CheckStateRole || index.column() != CategoryColumn)
        return false;
    // Any state other than Unchecked counts as checked, including PartiallyChecked.
    rules_.setChecked(index.row(), Qt::CheckState(value.toInt()) != Qt::Unchecked); // the list tells this model
    Q_EMIT checkStateEdited(index.row());
    return true;
}

Qt::ItemFlags RulesListModel::flags(const QModelIndex& index) const
{
    if (!holds(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == CategoryColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant RulesListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    static const char* const titles[ColumnCount] = {"Category", "Rule", "Comment"};
    return QString::fromLatin1(titles[section]);
}

void RulesListModel::rulesReordered(const RowPermutation& from)
{
    // After inversion, to[r] gives the new row of the rule that was at row r. Each persistent
    // index follows its rule there, and an index whose row is outside the permutation becomes
    // invalid.
    const RowPermutation to = InversePermutation(from);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        const qsizetype row = index.row();
        after.append(row >= 0 && std::size_t(row) < to.size() ? createIndex(int(to[std::size_t(row)]), index.column())
                                                               : QModelIndex());
    }
    changePersistentIndexList(before, after);
    // This pairs with the layoutAboutToBeChanged emitted in rulesAboutToBeReordered, so the list
    // must send that notification first.
    Q_EMIT layoutChanged();
}

void RulesListModel::rulesChanged(qsizetype first, qsizetype last)
{
    // Reversed or out-of-range ranges are dropped without any signal.
    if (first <= last && first >= 0 && last < rowCount())
        Q_EMIT dataChanged(index(int(first), 0), index(int(last), ColumnCount - 1));
}

} // namespace quelt
