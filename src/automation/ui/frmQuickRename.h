#pragma once
// The tasks window " QuickRename with Quelt": the saved quick rename tasks, their
// pop-up menu (new, modify, remove, save), and "&Rename", which runs the chosen
// task on the folder of the quick-rename request as a silent quick rename. The
// program ends after this window, whatever happens in it.

#include "automation/CommandLine.h"
#include "automation/TaskList.h"
#include "automation/ui/frmTask.h"

#include <QDialog>

class QAction;
class QTreeView;

namespace quelt {

struct Settings;
class UserPrompt;
class TasksItemModel;

class frmQuickRename : public QDialog {
    Q_OBJECT
public:
    /// `tasksPath`: the tasks file (tasks.dat in the program folder by default).
    frmQuickRename(QuickRenameRequest& request, const Settings& settings, UserPrompt& prompt,
                   const QString& tasksPath = TasksFilePath(), QWidget* parent = nullptr);
    ~frmQuickRename() override;

    /// The exit status of the program once the window has closed.
    int exitStatus() const { return exitStatus_; }
    const TaskList& tasks() const { return tasks_; }

    /// The task dialog's file dialog, passed on to every task dialog (tests).
    void setFileNameAsker(frmTask::FileNameAsker asker) { askFileName_ = std::move(asker); }
    /// Runs the filled request instead of the silent preview window (tests);
    /// returns the exit status.
    using Runner = std::function<int(QuickRenameRequest&)>;
    void setRunner(Runner runner) { runner_ = std::move(runner); }
    /// Called with each task dialog instead of showing it (tests fill and close it).
    using DialogHook = std::function<void(frmTask&)>;
    void setDialogHook(DialogHook hook) { dialogHook_ = std::move(hook); }

public Q_SLOTS:
    void newTask();
    void modifyTask();
    void removeTask();
    void saveTasks();
    void renameTask();
    void cancel();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    int selectedRow() const;
    void selectRow(int row);
    void openTaskDialog(bool isNew);
    void MatchMenu();
    void endProgram(int status);
    void showContextMenu(const QPoint& position);

    QuickRenameRequest& request_;
    const Settings& settings_;
    UserPrompt& prompt_;
    TaskList tasks_;
    TasksItemModel* model_;
    QTreeView* lvwTasks_;
    QAction* mnuNewTask_;
    QAction* mnuModify_;
    QAction* mnuRemove_;
    QAction* mnuSave_;
    bool firstActivation_ = true;
    bool ending_ = false;
    int exitStatus_ = 0;
    frmTask::FileNameAsker askFileName_;
    Runner runner_;
    DialogHook dialogHook_;
};

/// Start-up's "$choose_task$": shows the tasks window for `request` and returns
/// the program's exit status.
int ShowQuickRenameTasks(QuickRenameRequest& request, const Settings& settings, UserPrompt& prompt);

} // namespace quelt
