#pragma once
// The tag generating wizard's actions list as a table: one row per action, the
// columns "Generate field...", "...from text before...", "...and text after...",
// "Search from last position".

#include "engine/TagGeneration.h"

#include <QAbstractTableModel>

namespace quelt {

class TagActionsItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TagActionsItemModel(const TagActionList& actions, QObject* parent = nullptr);

    /// The list changed (rows added, removed, moved or edited).
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const TagActionList& actions_;
};

} // namespace quelt
