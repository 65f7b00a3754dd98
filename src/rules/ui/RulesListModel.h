#pragma once
// The rules list in Qt views: a table model over a RulesList without copying it.
// Columns "Category", "Rule" and "Comment"; the check box of the first column is
// the rule's enabled flag. The list tells the model of every change
// (RulesListObserver), which the model passes on to its views; a reordering
// keeps persistent indexes (selection, current row) with their rules.

#include "rules/RulesList.h"

#include <QAbstractTableModel>

namespace quelt {

class RulesListModel : public QAbstractTableModel, public RulesListObserver {
    Q_OBJECT
public:
    enum Column { CategoryColumn, RuleColumn, CommentColumn, ColumnCount };

    explicit RulesListModel(RulesList& rules, QObject* parent = nullptr);
    ~RulesListModel() override;

    RulesList& rules() { return rules_; }
    const RulesList& rules() const { return rules_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // RulesListObserver
    void rulesAboutToBeReset() override { beginResetModel(); }
    void rulesReset() override { endResetModel(); }
    void ruleAboutToBeInserted(qsizetype row) override { beginInsertRows({}, int(row), int(row)); }
    void ruleInserted(qsizetype) override { endInsertRows(); }
    void rulesAboutToBeReordered() override { Q_EMIT layoutAboutToBeChanged(); }
    void rulesReordered(const RowPermutation& from) override;
    void rulesChanged(qsizetype first, qsizetype last) override;

Q_SIGNALS:
    /// The user ticked or cleared a rule's check box.
    void checkStateEdited(int row);

private:
    bool holds(const QModelIndex& index) const;

    RulesList& rules_;
};

} // namespace quelt
