#pragma once
// The task list of the tasks window: the tasks, the changed flag, and each menu
// command, question and check of the window as one operation.

#include "automation/QuickRenameTasks.h"

#include <QString>

#include <functional>
#include <vector>

namespace quelt {

class UserPrompt;

/// What the task dialog returns: its boxes and the two option pairs.
struct TaskDialogValues {
    QString name;
    QString rulesFile;
    QString filter;
    bool subFolders = false;
    bool foldersMode = false;
};

/// What "&Rename" leads to.
enum class TaskRunStep {
    Nothing,   ///< no task selected, or the user said no or cancel
    Run,       ///< the request is filled: run the silent quick rename
    EndProgram ///< a check failed and was shown: the program ends
};

inline const QString TasksListChangedQuestion = QStringLiteral("Tasks list has been changed. Save changes?");
inline const QString SaveChangesCaption = QStringLiteral("Save changes");

class TaskList {
public:
    /// The tasks file this list loads and saves (default: tasks.dat in the program folder).
    explicit TaskList(QString path = TasksFilePath()) : path_(std::move(path)) {}

    const std::vector<QuickRenameTask>& tasks() const { return tasks_; }

    /// Called just before and just after every change of tasks() (views reset there).
    void setObserver(std::function<void()> aboutToChange, std::function<void()> changed)
    {
        aboutToChange_ = std::move(aboutToChange);
        changed_callback_ = std::move(changed);
    }
    bool changed() const { return changed_; }
    const QString& path() const { return path_; }

    /// LoadTasks; clears the changed flag.
    void load();
    /// SaveTasks; clears the changed flag when it worked.
    bool save();

    /// MatchMenu: "&Modify" and "&Remove" need a task, "&Save tasks list" a change.
    bool canModify() const { return !tasks_.empty(); }
    bool canSave() const { return changed_; }

    /// The dialog's values for "&New Task" and for "&Modify" of `row`.
    static TaskDialogValues newTaskValues();
    TaskDialogValues valuesOf(int row) const;

    /// The task dialog's "&OK": a new task goes after `selected` (at the end when
    /// none, -1), a modified one replaces row `selected`. Returns the row of the task.
    int applyDialog(const TaskDialogValues& values, bool isNew, int selected);

    /// "&Remove": asks, and removes `row` on Yes. True when it went.
    bool remove(int row, UserPrompt& prompt);
    /// "&Save tasks list": when changed, asks and saves on Yes.
    void saveFromMenu(UserPrompt& prompt);
    /// Closing: when changed, asks Yes/No/Cancel; Yes saves. False for Cancel
    /// (or with `cancellable` false never: the program ends whatever the answer).
    bool askToSaveOnClose(UserPrompt& prompt, bool cancellable = true);

    /// "&Rename" on `row` for `folder`: the save question when changed, the start
    /// question, then the request from the task and the checks of folder and
    /// rules file (shown as errors). `request` is filled for Run.
    TaskRunStep prepareRun(int row, const QString& folder, UserPrompt& prompt, QuickRenameRequest& request);

private:
    template <class Change>
    void change(Change&& apply);

    std::function<void()> aboutToChange_;
    std::function<void()> changed_callback_;
    QString path_;
    std::vector<QuickRenameTask> tasks_;
    bool changed_ = false;
};

/// The task dialog's "&Browse" with the chosen file: remembers its folder as
/// RulesFolder; returns the path when it is a rules file, else shows the error
/// and returns an empty text.
QString AcceptBrowsedRulesFile(const QString& chosenPath, UserPrompt& prompt);

} // namespace quelt
