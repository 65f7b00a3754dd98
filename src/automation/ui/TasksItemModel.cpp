/*
 * Presents the TaskList it holds by reference as a flat, read-only Qt table: one row per task,
 * five text columns per task, and the rules-file path also offered as a tooltip. The model keeps
 * no copy, so rows are read live from the list, and the list's owner must bracket each change with
 * beginChange and endChange.
 */
#include "automation/ui/TasksItemModel.h"

#include "automation/TaskList.h"

namespace quelt {
namespace {

const char* const Headers[] = {"Task Name", "Rules File", "Filter", "Sub-Folders", "Folders Mode"};
constexpr int Columns = int(std::size(Headers));

} // namespace

TasksItemModel::TasksItemModel(const TaskList& tasks, QObject* parent) : QAbstractTableModel(parent), tasks_(tasks) {}

int TasksItemModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows, and any valid parent gets none.
    return parent.isValid() ? 0 : int(tasks_.tasks().size());
}

int TasksItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant TasksItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= Columns)
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const QuickRenameTask& task = tasks_.tasks()[std::size_t(index.row())];
    const QString* fields[] = {&task.name, &task.rulesFile, &task.filter, &task.subFolders, &task.foldersMode};
    // Only column 1, Rules File, gets a tooltip, the full rulesFile text; the other columns return
    // an empty value for it.
    if (role == Qt::ToolTipRole)
        return index.column() == 1 ? QVariant(task.rulesFile) : QVariant();
    return *fields[index.column()];
}

QVariant TasksItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= Columns)
        return {};
    return QString::fromLatin1(Headers[section]);
}

} // namespace quelt
