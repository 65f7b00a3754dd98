#pragma once
// The task list of the tasks window as a table model over TaskList: one row per
// task, the five columns of a task.

#include <QAbstractTableModel>

namespace quelt {

class TaskList;

class TasksItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    /// `tasks` must outlive the model.
    explicit TasksItemModel(const TaskList& tasks, QObject* parent = nullptr);

    /// Call around every change of the list.
    void beginChange() { beginResetModel(); }
    void endChange() { endResetModel(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const TaskList& tasks_;
};

} // namespace quelt
