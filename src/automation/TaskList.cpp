/*
 * Implements the task list's operations. Every edit of the task vector runs through change(),
 * which calls the before and after observers around it so views can reset. The caller then marks
 * the list changed, while load and a successful save clear that mark. Remove, the save questions
 * and the run command ask the user through UserPrompt before acting. prepareRun offers to save
 * pending edits, confirms the start and fills the request from the task. It then checks the folder
 * and the rules file, and turns either failure into an error shown and an end of the program.
 */
#include "automation/TaskList.h"

#include "base/PromptShortcuts.h"
#include "base/UserPrompt.h"
#include "platform/FileSystem.h"
#include "rules/RuleListFile.h"

namespace quelt {
namespace {

// Turns a checkbox state into the stored switch text; valuesOf reads it back by comparing with
// TaskSwitchOn, so any other stored text reads as off.
QString Switch(bool on)
{
    return on ? TaskSwitchOn : TaskSwitchOff;
}

void ShowError(UserPrompt& prompt, const QString& text)
{
    Inform(prompt, text, QStringLiteral("Error"), PromptIcon::Error);
}

} // namespace

// Both observers are optional; aboutToChange_ runs before the vector changes, so a view can let go
// of rows that apply() may erase or shift.
template <class Change>
void TaskList::change(Change&& apply)
{
    if (aboutToChange_)
        aboutToChange_();
    apply();
    if (changed_callback_)
        changed_callback_();
}

void TaskList::load()
{
    change([this] { LoadTasks(path_, tasks_); });
    // Cleared after change(), so a changed observer that reads changed() while loading still sees
    // the old value.
    changed_ = false;
}

bool TaskList::save()
{
    if (!SaveTasks(path_, tasks_))
        return false;
    changed_ = false;
    return true;
}

TaskDialogValues TaskList::newTaskValues()
{
    // Defaults for a new task: filter *.*, an empty rules file and both switches off.
    return {QStringLiteral("New Task"), QString(), QStringLiteral("*.*"), false, false};
}

TaskDialogValues TaskList::valuesOf(int row) const
{
    // An out-of-range row, including -1 for no selection, yields the new-task defaults rather than
    // failing.
    if (row < 0 || std::size_t(row) >= tasks_.size())
        return newTaskValues();
    const QuickRenameTask& task = tasks_[std::size_t(row)];
    return {task.name, task.rulesFile, task.filter, task.subFolders == TaskSwitchOn, task.foldersMode == TaskSwitchOn};
}

int TaskList::applyDialog(const TaskDialogValues& values, bool isNew, int selected)
{
    const bool hasSelection = selected >= 0 && std::size_t(selected) < tasks_.size();
    // Modify needs a real row; returning -1 leaves the list and the changed flag untouched.
    if (!isNew && !hasSelection)
        return -1;
    QuickRenameTask task;
    task.name = values.name;
    task.rulesFile = values.rulesFile.trimmed();
    // A blank filter becomes *.*, but a non-blank filter is kept untrimmed; only the rules file
    // path is trimmed.
    task.filter = values.filter.trimmed().isEmpty() ? QStringLiteral("*.*") : values.filter;
    task.subFolders = Switch(values.subFolders);
    task.foldersMode = Switch(values.foldersMode);
    int row = selected;
    change([&] {
        if (isNew) {
            // With row 2 selected in a five-row list the new task goes to row 3; with none
            // selected (-1) it goes to row 5, the end.
            row = hasSelection ? selected + 1 : int(tasks_.size());
            tasks_.insert(tasks_.begin() + row, task);
        } else {
            tasks_[std::size_t(row)] = task;
        }
    });
    // Set even when the dialog's values equal the task they replace.
    changed_ = true;
    return row;
}

bool TaskList::remove(int row, UserPrompt& prompt)
{
    if (row < 0 || std::size_t(row) >= tasks_.size())
        return false;
    // On No nothing is removed and the changed flag stays as it was.
    if (!AskYesNo(prompt, QStringLiteral("Remove the selected task?"), QStringLiteral("Remove")))
        return false;
    change([&] { tasks_.erase(tasks_.begin() + row); });
    changed_ = true;
    return true;
}

void TaskList::saveFromMenu(UserPrompt& prompt)
{
    if (!changed_)
        return;
    // Saves only on Yes; on No the flag stays set, so the close question asks again later.
    if (AskYesNo(prompt, QStringLiteral("Save list changes?"), SaveChangesCaption))
        save();
}

bool TaskList::askToSaveOnClose(UserPrompt& prompt, bool cancellable)
{
    if (!changed_)
        return true;
    const PromptAnswer answer = prompt.ask({TasksListChangedQuestion, SaveChangesCaption, PromptIcon::Question,
                                            PromptButtons::YesNoCancel, PromptAnswer::Cancel});
    if (answer == PromptAnswer::Yes)
        save();
    // False only for Cancel while cancellable is true; Yes and No both let the close go on.
    return answer != PromptAnswer::Cancel || !cancellable;
}

TaskRunStep TaskList::prepareRun(int row, const QString& folder, UserPrompt& prompt, QuickRenameRequest& request)
{
    if (row < 0 || std::size_t(row) >= tasks_.size())
        return TaskRunStep::Nothing;
    // The same Yes/No/Cancel question as on closing: Cancel abandons the run, and No runs with the
    // unsaved list kept in memory.
    if (changed_) {
        const PromptAnswer answer = prompt.ask({TasksListChangedQuestion, SaveChangesCaption, PromptIcon::Question,
                                                PromptButtons::YesNoCancel, PromptAnswer::Cancel});
        if (answer == PromptAnswer::Cancel)
            return TaskRunStep::Nothing;
        if (answer == PromptAnswer::Yes)
            save();
    }
    const QuickRenameTask& task = tasks_[std::size_t(row)];
    if (!AskYesNo(prompt, QStringLiteral("Rename the selected folder using task \"%1\"?").arg(task.name),
                  QStringLiteral("Start renaming")))
        return TaskRunStep::Nothing;
    // The folder and the report flag are set first; the checks below read request.folder and
    // request.rulesFile as FillRequestFromTask leaves them.
    request.folder = folder;
    request.showReport = true;
    FillRequestFromTask(task, request);
    if (!platform::FolderExists(request.folder)) {
        ShowError(prompt, QStringLiteral("Folder name cannot be found! \r\nAborting the renaming task..."));
        return TaskRunStep::EndProgram;
    }
    // The rules file must exist as a regular file and also pass IsRulesFile; either failure ends
    // the program instead of returning to the list.
    if (!platform::RegularFileExists(request.rulesFile) || !IsRulesFile(request.rulesFile)) {
        ShowError(prompt, QStringLiteral("Rules file is not valid or cannot be found! \r\nAborting the renaming task..."));
        return TaskRunStep::EndProgram;
    }
    return TaskRunStep::Run;
}

QString AcceptBrowsedRulesFile(const QString& chosenPath, UserPrompt& prompt)
{
    if (chosenPath.isEmpty())
        return {};
    // The folder is remembered before the file is checked, so it is kept even when the file is
    // rejected.
    RememberRulesFolder(chosenPath);
    if (platform::RegularFileExists(chosenPath) && IsRulesFile(chosenPath))
        return chosenPath;
    ShowError(prompt, QStringLiteral("The selected file is not a valid rules file!"));
    return {};
}

} // namespace quelt
