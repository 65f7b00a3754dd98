#include "renaming/Undo.h"

#include "base/PromptShortcuts.h"
#include "base/Settings.h"
#include "platform/FileSystem.h"
#include "base/EventLog.h"
#include "renaming/RecoveryFile.h"
#include "renaming/RenameRun.h"
#include "renaming/RunShared.h"

#include <QSet>
#include <QStringList>

#include <cerrno>
#include <numeric>

namespace quelt {

namespace {

const QString UndoCaption = QStringLiteral("Undo Changes");

// drinfo.dat is still the file the last run of this process left.
bool RecoveryFileIsTheLastRuns()
{
    const platform::ItemIdentity left = RenameState().recoveryFile;
    return left.known() && platform::ReadItemIdentity(RecoveryFilePath()) == left;
}
const QString RecoveryCaption = QStringLiteral("Disaster Recovery");

// The items in the order the run took them; array order when the record has none.
std::vector<int> RunOrderOf(const UndoRecord& record, int count)
{
    std::vector<int> order;
    for (int i : record.order) {
        if (i >= 0 && i < count)
            order.push_back(i);
    }
    if (record.order.empty()) {
        order.resize(std::size_t(count));
        std::iota(order.begin(), order.end(), 0);
    }
    return order;
}

void LogRestore(const QString& targetPath, const platform::OpResult& r)
{
    if (!AppSettings().EnableLogging)
        return;
    const QString path = targetPath.trimmed();
    if (r.ok())
        LogEvent(QStringLiteral("INFO"), QStringLiteral("Name of file \"%1\" restored successfully.").arg(path));
    else
        LogEvent(QStringLiteral("ERROR"), QStringLiteral("Unable to restore the name of \"%1\" (Error %2: %3)")
                                              .arg(path, QString::number(r.code), r.description));
}

void RestorePhase(UndoRecord& record, int count, ProgressSink& view, UndoOutcome& outcome)
{
    PreviewArray& items = record.items;
    FolderIndex folders(items, count, record.folderMode);
    ProgressMeter progress(view);
    const std::vector<int> order = RunOrderOf(record, count);
    qsizetype handled = 0;
    for (auto it = order.rbegin(); it != order.rend(); ++it, ++handled) {
        const int i = *it;
        PreviewItem& item = items[std::size_t(i)];
        if (item.renameDone) {
            const QString target = item.folder + item.oldName;
            const QString current = item.folder + item.newName;
            const platform::OpResult r = current == target ? platform::OpResult{}
                                                           : platform::RenameNoReplace(current, target);
            LogRestore(target, r);
            item.restoreDone = r.ok();
            if (r.ok()) {
                ++outcome.restored;
                if (record.folderMode && current != target)
                    folders.replacePrefix(items, i, current + u'/', target + u'/');
            } else {
                ++outcome.failed;
            }
        }
        if (progress.due())
            progress.showStep(handled, count, QuotedAction(QStringLiteral("Restoring"), item.oldName));
    }
}

// Whether the file that `entry` renamed is to be renamed back: only when the file
// under its new name is that file. When it is under the old name, the step was
// never made (or is back already); when it is under neither, a journal of a run
// cut short may hold the step as an intent that was never carried out (its file
// moved or removed since), else the file is gone.
platform::OpResult RestoreByIdentity(const RecoveryEntry& entry, const QString& current, const QString& target,
                                     bool mayBeIntent, bool& made)
{
    made = false;
    if (platform::ReadItemIdentity(current) == entry.identity) {
        const platform::OpResult r = platform::RenameNoReplace(current, target);
        made = r.ok();
        return r;
    }
    if (mayBeIntent || platform::ReadItemIdentity(target) == entry.identity)
        return {};
    return platform::ResultFromErrno(ENOENT);
}

// The undo walks the record's journal backwards, the steps of a cycle through its
// temporary name included. A step that recorded the file it renames is undone by
// that file (RestoreByIdentity). For a step without one (files written before
// identities were kept): a step whose new name is gone while its old name is
// there was never made (or is back already): restored without a disk operation;
// and from the recovery file the run may have been cut short after writing
// triples it never carried out: until the walk meets a step that was made, a step
// whose two names both exist is one of those.
void RestoreJournal(UndoRecord& record, int count, ProgressSink& view, RunControl& control, UndoOutcome& outcome)
{
    PreviewArray& items = record.items;
    std::vector<RecoveryEntry>& journal = record.journal;
    FolderIndex folders(items, count, record.folderMode);
    ProgressMeter progress(view);
    const bool fromFile = record.origin == RunOrigin::FromRecoveryFile;
    bool beforeLastMade = fromFile;
    for (const RecoveryEntry& entry : journal) {
        if (entry.item >= 0 && entry.item < count)
            items[std::size_t(entry.item)].restoreDone = true;
    }
    record.journalRestored.assign(journal.size(), false);
    const qsizetype total = qsizetype(journal.size());
    for (qsizetype k = total - 1; k >= 0; --k) {
        if (control.pollStop()) {
            for (qsizetype left = k; left >= 0; --left) {
                const int i = journal[std::size_t(left)].item;
                if (i >= 0 && i < count)
                    items[std::size_t(i)].restoreDone = false;
            }
            // The names not reached are not restored: they count as such.
            outcome.stopped = true;
            outcome.failed += int(k + 1);
            if (AppSettings().EnableLogging)
                LogEvent(QStringLiteral("INFO"), QStringLiteral("Undo stopped: %1 name(s) left to restore.").arg(k + 1));
            break;
        }
        const RecoveryEntry& entry = journal[std::size_t(k)];
        const QString target = entry.folder + entry.oldName;
        const QString current = entry.folder + entry.newName;
        platform::OpResult r;
        bool made = false;
        if (current != target && entry.identity.known()) {
            r = RestoreByIdentity(entry, current, target, fromFile && record.journalMayHoldIntents, made);
        } else if (current != target) {
            r = platform::RenameNoReplace(current, target);
            made = r.ok();
            if (!r.ok() && platform::PathExists(target)
                && (!platform::PathExists(current) || beforeLastMade))
                r = platform::OpResult{};
        }
        if (made)
            beforeLastMade = false;
        LogRestore(target, r);
        record.journalRestored[std::size_t(k)] = r.ok();
        if (r.ok()) {
            ++outcome.restored;
            if (made && record.folderMode)
                folders.replacePrefix(items, -1, current + u'/', target + u'/');
        } else {
            ++outcome.failed;
            if (entry.item >= 0 && entry.item < count)
                items[std::size_t(entry.item)].restoreDone = false;
        }
        if (progress.due())
            progress.showStep(total - k, total, QuotedAction(QStringLiteral("Restoring"), entry.oldName));
    }
}

void RebuildPhase(const UndoRecord& record, int count, ProgressSink& view, ItemList& list)
{
    ProgressMeter progress(view);
    view.setItemProgress(0, count);
    RebuildFromPreview(&list, record.items, count, RebuildOptions{false, false}, &progress);
}

void TellOutcome(UserPrompt& prompt, const UndoOutcome& outcome)
{
    if (outcome.failed == 0) {
        Inform(prompt, QStringLiteral("Undo process has been completed successfully!"), UndoCaption,
             PromptIcon::Information);
        return;
    }
    QString text = QStringLiteral("Undo process completed with errors...\r\n\r\n%1 name(s) were unable to restore...")
                       .arg(outcome.failed);
    if (AppSettings().EnableLogging)
        text += QStringLiteral(" (View the log file for more details)");
    Inform(prompt, text, UndoCaption, PromptIcon::Error);
}

void TellUnopenable(UserPrompt& prompt)
{
    Inform(prompt, QStringLiteral("Disaster Recovery data could not be opened!"), RecoveryCaption, PromptIcon::Error);
}

// The folders of the recorded names, the first few by name, so a user can tell
// one run from another.
QString FoldersLine(const PreviewArray& items)
{
    constexpr qsizetype Shown = 3;
    QStringList folders;
    qsizetype more = 0;
    QSet<QString> seen;
    for (const PreviewItem& item : items) {
        if (seen.contains(item.folder))
            continue;
        seen.insert(item.folder);
        if (folders.size() < Shown)
            folders.append(item.folder);
        else
            ++more;
    }
    if (folders.isEmpty())
        return QStringLiteral("Folder: (none)");
    QString line = (folders.size() == 1 ? QStringLiteral("Folder: ") : QStringLiteral("Folders: "))
        + folders.join(QStringLiteral(", "));
    if (more > 0)
        line += QStringLiteral(" and %1 more").arg(more);
    return line;
}

bool ConfirmRestore(UserPrompt& prompt, const RecoveryFileContent& content)
{
    const QString text = QStringLiteral(
                             "You have asked to restore names using Disaster Recovery data.\r\n\r\n"
                             "Last recorded renaming task: \r\nDate: %1\r\nTime: %2\r\n\r\n"
                             "Are you sure you want to restore? (changes cannot be undone!)")
                             .arg(content.date, content.time)
        + QStringLiteral("\r\n\r\n") + FoldersLine(content.items)
        + QStringLiteral("\r\nNames recorded: %1").arg(content.items.size())
        + QStringLiteral("\r\nRecorded at: %1 %2").arg(content.date, content.time);
    return AskOkCancel(prompt, text, RecoveryCaption);
}

// After a restore from the file, the file holds exactly the triples that were not
// restored, so the user can fix the cause and run it again; none left: deleted.
void KeepWhatWasNotRestored(const UndoRecord& record, int itemCount, const QString& path)
{
    std::vector<RecoveryEntry> left;
    for (std::size_t k = 0; k < record.journal.size(); ++k) {
        if (k >= record.journalRestored.size() || !record.journalRestored[k])
            left.push_back(record.journal[k]);
    }
    if (left.empty()) {
        DeleteRecoveryFile(path);
        return;
    }
    if (!WriteRecoveryFile(path, itemCount, left))
        LogEvent(QStringLiteral("ERROR"),
                 QStringLiteral("Disaster Recovery: Unable to write \"%1\"; it still holds every name of the run.")
                     .arg(path.trimmed()));
}

} // namespace

UndoOutcome RunUndo(UndoRecord& record, ProgressSink& view, RenameHost& host, UserPrompt& prompt,
                    MainListHost* mainList)
{
    RenameRunState& state = RenameState();
    const int count = std::clamp(record.itemCount, 0, int(record.items.size()));
    view.setAction(QStringLiteral("Cleaning list..."));
    view.setBusy(true);

    const bool rebuild = RebuildsMainList(record.origin) && mainList;
    if (rebuild)
        mainList->prepareUndoRebuild(record.listKind, record.folderMode);
    view.setItemProgress(0, count);
    state.undoEnabled = false;
    if (mainList)
        mainList->setStatusText(QStringLiteral("Preparing to restore..."));
    for (PreviewItem& item : record.items)
        item.restoreDone = false;

    UndoOutcome outcome;
    // A stop signal ends a restore between two names; what is left stays recorded.
    const StopSignalScope signals;
    RunControl control;
    if (record.journal.empty())
        RestorePhase(record, count, view, outcome);
    else
        RestoreJournal(record, count, view, control, outcome);
    if (rebuild)
        RebuildPhase(record, count, view, mainList->itemList());
    // The file goes with the run it records: a newer run's journal stays.
    if (record.origin != RunOrigin::FromRecoveryFile && RecoveryFileIsTheLastRuns())
        DeleteRecoveryFile(RecoveryFilePath());

    view.setBusy(false);
    TellOutcome(prompt, outcome);
    if (rebuild)
        mainList->listRebuilt();
    host.finishedRenaming();
    return outcome;
}

bool UndoLastRun(UserPrompt& prompt, const UndoWindowLauncher& showUndoWindow)
{
    RenameRunState& state = RenameState();
    if (state.UndoFromRecoveryFile)
        return RestoreFromDR(prompt, showUndoWindow);
    if (state.undo.renamedCount < 1)
        return false;
    const QString text = QStringLiteral("Undo changes of %1 item(s)?").arg(state.undo.renamedCount);
    if (!AskOkCancel(prompt, text, UndoCaption))
        return false;
    showUndoWindow(state.undo);
    return true;
}

bool SaveUndoToFile() { return SaveUndoToFile(RenameState().undo, RecoveryFilePath()); }

bool SaveUndoToFile(const UndoRecord& record, const QString& path)
{
    std::vector<RecoveryEntry> entries = record.journal;
    if (entries.empty()) {
        for (const PreviewItem& item : record.items) {
            if (item.renameDone)
                entries.push_back({item.folder, item.oldName, item.newName, -1, {}});
        }
    }
    // The file is replaced atomically: a failure leaves the one before, which the
    // run's journal wrote and which still knows every rename.
    if (!WriteRecoveryFile(path, record.itemCount, entries))
        return false;
    if (AppSettings().EnableLogging)
        LogEvent(QStringLiteral("INFO"), QStringLiteral("Disaster Recovery: Undo information succesfully recorded!"));
    return true;
}

bool OfferRecoveryFileAtStart()
{
    RenameRunState& state = RenameState();
    if (!platform::PathExists(RecoveryFilePath()))
        return false;
    state.UndoFromRecoveryFile = true;
    state.undoEnabled = true;
    return true;
}

// The recovery file belongs to the newest run: only a run writes it. The run
// left its record there at its end; it is written again only when the run could
// not, and never over a file some newer run (of this or another process) wrote.
void SaveUndoAtExit()
{
    const RenameRunState& state = RenameState();
    if (!state.undoEnabled || state.UndoFromRecoveryFile)
        return;
    if (platform::PathExists(RecoveryFilePath()) && (state.recoveryFileCurrent || !RecoveryFileIsTheLastRuns()))
        return;
    SaveUndoToFile();
}

UndoRecord UndoRecordFromFile(const RecoveryFileContent& content)
{
    UndoRecord record = UndoRecordFromFile(content.items);
    for (std::size_t k = 0; k < record.journal.size() && k < content.identities.size(); ++k)
        record.journal[k].identity = content.identities[k];
    record.journalMayHoldIntents = !content.finished;
    return record;
}

UndoRecord UndoRecordFromFile(const PreviewArray& items)
{
    UndoRecord record;
    record.items = items;
    record.itemCount = int(items.size());
    record.renamedCount = int(items.size());
    record.origin = RunOrigin::FromRecoveryFile;
    record.folderMode = false;
    record.order.resize(items.size());
    std::iota(record.order.begin(), record.order.end(), 0);
    record.journal.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        record.journal.push_back({items[i].folder, items[i].oldName, items[i].newName, int(i), {}});
    return record;
}

bool RestoreFromDR(UserPrompt& prompt, const UndoWindowLauncher& showUndoWindow, bool fromCommandLine)
{
    using Status = RecoveryFileContent::Status;
    const QString path = RecoveryFilePath();
    const RecoveryFileContent content = ReadRecoveryFile(path);
    switch (content.status) {
    case Status::Missing:
        if (fromCommandLine) {
            Inform(prompt, QStringLiteral("Disaster Recovery file could not be found. No names to restore!"),
                 RecoveryCaption, PromptIcon::Error);
            return false;
        }
        TellUnopenable(prompt);
        return false;
    case Status::Unreadable:
        TellUnopenable(prompt);
        return false;
    case Status::BadHeader:
        Inform(prompt, QStringLiteral("Disaster Recovery data is not vaild. Unable to restore names!"),
             RecoveryCaption, PromptIcon::Error);
        return false;
    default:
        break;
    }
    if (!ConfirmRestore(prompt, content))
        return false;
    if (content.status != Status::Ok) {
        TellUnopenable(prompt);
        return false;
    }
    if (content.itemCount <= 0)
        return false;

    UndoRecord record = UndoRecordFromFile(content);
    showUndoWindow(record);
    RenameRunState& state = RenameState();
    state.UndoFromRecoveryFile = false;
    state.undoEnabled = false;
    KeepWhatWasNotRestored(record, content.itemCount, path);
    return true;
}

} // namespace quelt
