/*
 * Runs a quick rename without windows and maps the result to a SilentOutcome. It imports the
 * request's rules, scans the folder into a flat list and builds the preview, then either prints a
 * dry run or clears invalid items and hands the preview to the shared rename run. When real files
 * are renamed and RenameReadOnly is off, a helper thread checks every found item during the
 * preview, and the run takes those checks through its context. CheckQuickRenameRequest gives the
 * reason why a request cannot start. The preview array, the stop flags and the rename state are
 * shared globals that this code resets before use.
 */
#include "automation/SilentRenaming.h"

#include "automation/DryRun.h"
#include "base/EventLog.h"
#include "base/ItemList.h"
#include "base/PromptShortcuts.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "engine/NameValidation.h"
#include "engine/PreviewEngine.h"
#include "engine/ScanFolder.h"
#include "platform/AbsolutePath.h"
#include "platform/FileSystem.h"
#include "platform/NameCodec.h"
#include "platform/ProgramFiles.h"
#include "renaming/RenameRun.h"
#include "renaming/Undo.h"
#include "rules/RuleListFile.h"
#include "rules/RulesList.h"

#include <future>
#include <memory>
#include <utility>

namespace quelt {
namespace {

const QString QuickRenamePrefix = QStringLiteral("Quick rename: ");
const QString FilesSkippedCaption = QStringLiteral("Files skipped");

void Log(const QString& level, const QString& text)
{
    if (AppSettings().EnableLogging)
        LogEvent(level, QuickRenamePrefix + text);
}

ScanOptions ScanOptionsFor(const QuickRenameRequest& request)
{
    // The base options come from the settings and the app's scan state. The request overrides
    // recursion and folder mode, and overrides natural order only when it sets one.
    ScanOptions options = ScanOptionsFrom(AppSettings(), AppScanState());
    options.recurse = request.includeSubFolders;
    options.foldersOnly = request.renameFolders;
    options.autoSelectFiles = true; // every item found is checked in a quick rename
    options.naturalOrder = request.naturalOrder.value_or(options.naturalOrder);
    return options;
}

/// Clears included and selected of every item whose new name is invalid; returns how many.
int SkipInvalidItems(PreviewArray& preview, qsizetype count)
{
    int skipped = 0;
    // Looks only at the first `count` entries, those the preview filled; the dry run treats a
    // result of zero as every item valid.
    for (qsizetype i = 0; i < count; ++i) {
        PreviewItem& item = preview[std::size_t(i)];
        if (!item.valid) {
            item.included = false;
            item.selected = false;
            ++skipped;
        }
    }
    return skipped;
}

// Lines go out in large writes: one write per line would cost more than the line.
void PrintDryRun(const PreviewArray& preview, qsizetype count, const SilentRenamingHost& host)
{
    // Output is flushed once the buffer reaches 1 MiB; the extra 4096 bytes reserved leave room
    // for the line that crosses the threshold.
    constexpr qsizetype FlushBytes = 1 << 20;
    QByteArray buffer;
    buffer.reserve(FlushBytes + 4096);
    DryRunTextWriter text;
    for (qsizetype i = 0; i < count; ++i) {
        const PreviewItem& item = preview[std::size_t(i)];
        // One writer serves the whole loop, so consecutive items that share a folder reuse its
        // escaped field.
        if (host.json)
            buffer += DryRunJsonLine(item);
        else
            text.append(buffer, item);
        if (buffer.size() >= FlushBytes) {
            std::fwrite(buffer.constData(), 1, std::size_t(buffer.size()), host.dryRunOut);
            buffer.resize(0); // keeps the capacity
        }
    }
    // Writes what is left below the threshold, then flushes, so all output is out before the
    // outcome is returned.
    std::fwrite(buffer.constData(), 1, std::size_t(buffer.size()), host.dryRunOut);
    std::fflush(host.dryRunOut);
}

// The items a scan found, freed at the end of the run unless they are left to
// the end of the process (SilentRenamingHost::leaveItemsAtEnd).
struct FoundItems {
    explicit FoundItems(bool leave) : leave(leave) {}
    ~FoundItems()
    {
        // Releasing without deleting leaves the list's memory to the end of the process; when
        // `leave` is false, the unique_ptr frees it here.
        if (leave)
            (void)list.release();
    }
    FoundItems(const FoundItems&) = delete;
    FoundItems& operator=(const FoundItems&) = delete;

    // The list is on the heap so that it can be released instead of destroyed.
    std::unique_ptr<BasicMainList> list = std::make_unique<BasicMainList>(ItemList::Shape::Flat);
    const bool leave;
};

QByteArray Quoted(const QString& path)
{
    // The path's on-disk bytes are put in single quotes, so names that are not UTF-8 are printed
    // byte for byte.
    return '\'' + platform::EncodeName(path) + '\'';
}

// What `rename -v` prints: each name changed, each item skipped for its invalid
// name and each failure (with their reasons), then the counts (a name the rules
// left as it was is no rename).
void PrintRenames(const PreviewArray& preview, qsizetype count, int skipped, const SilentRenamingHost& host)
{
    const RenameResult& result = RenameState().result;
    QByteArray out;
    int renamed = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const PreviewItem& item = preview[std::size_t(i)];
        // Lists only items the run marked done whose new name differs from the old one.
        if (!item.renameDone || item.newName == item.oldName)
            continue;
        out += "renamed " + Quoted(item.folder + item.oldName) + " -> " + Quoted(item.folder + item.newName) + '\n';
        ++renamed;
    }
    // The renamed count is this loop's own; the failed count comes from the run's result.
    out += QByteArray::number(renamed) + " renamed, " + QByteArray::number(result.failedCount)
        + " failed, " + QByteArray::number(skipped) + " skipped\n";
    QByteArray errors;
    for (qsizetype i = 0; i < count; ++i) {
        const PreviewItem& item = preview[std::size_t(i)];
        // Every invalid item gets a line, which matches the skipped count from SkipInvalidItems.
        if (!item.valid)
            errors += "quelt: skipped " + Quoted(item.folder + item.oldName) + ": " + InvalidReasonText(item).toUtf8() + '\n';
    }
    for (const RenameFailure& failure : result.failures)
        errors += "quelt: cannot rename " + Quoted(failure.folder + failure.name) + ": "
            + (failure.cause.isEmpty() ? QByteArray("error #") + QByteArray::number(failure.code)
                                       : failure.cause.toUtf8())
            + '\n';
    // The error lines are written and flushed before the listing and counts.
    std::fwrite(errors.constData(), 1, std::size_t(errors.size()), host.verboseErrors);
    std::fflush(host.verboseErrors);
    std::fwrite(out.constData(), 1, std::size_t(out.size()), host.verboseOut);
    std::fflush(host.verboseOut);
}

QString Counted(int n, const char* ending)
{
    return QString::number(n) + QLatin1String(ending);
}

} // namespace

QString CheckQuickRenameRequest(const QuickRenameRequest& request)
{
    // The folder is checked first. The message tells an empty value, a path that is not a folder
    // and a missing path apart, and the same error is logged in all three cases.
    if (!platform::FolderExists(request.folder)) {
        Log(QStringLiteral("ERROR"), QStringLiteral("Folder does not exist!"));
        if (request.folder.isEmpty())
            return QStringLiteral("no folder given (folder=\"...\")");
        if (platform::PathExists(request.folder))
            return QStringLiteral("\"%1\" is not a folder").arg(request.folder);
        return QStringLiteral("the folder \"%1\" does not exist").arg(request.folder);
    }
    // When the rules file is ChooseTaskRules, none of the rules checks below apply.
    if (request.rulesFile == ChooseTaskRules)
        return {};
    if (request.rulesFile.isEmpty() || !platform::PathExists(request.rulesFile)) {
        Log(QStringLiteral("ERROR"), QStringLiteral("Rule parameter incorrect!"));
        if (request.rulesFile.isEmpty())
            return QStringLiteral("no rules file given (rules=\"...\")");
        return QStringLiteral("the rules file \"%1\" does not exist").arg(request.rulesFile);
    }
    // Checked before the file is opened: opening a named pipe would wait for a writer.
    if (!platform::RegularFileExists(request.rulesFile)) {
        Log(QStringLiteral("ERROR"), QStringLiteral("Rule parameter incorrect!"));
        return QStringLiteral("the rules file \"%1\" is not a regular file").arg(request.rulesFile);
    }
    QByteArray bytes;
    // RulesFileProblem returns an empty text for a loadable file; a file that cannot be read gets
    // its own reason.
    const bool read = platform::ReadWholeFile(request.rulesFile, bytes, MaxRulesFileBytes + 1);
    const QString problem = read ? RulesFileProblem(bytes) : QStringLiteral("it cannot be read");
    if (!problem.isEmpty()) {
        Log(QStringLiteral("ERROR"), QStringLiteral("No rules loaded!"));
        return QStringLiteral("no rules could be loaded from \"%1\": %2").arg(request.rulesFile, problem);
    }
    return {};
}

QString NothingFoundText(const QuickRenameRequest& request)
{
    // The four arguments fill %1 to %4; for example: no file in "D:\x" or its sub-folders matches
    // the filter "*.txt".
    return QStringLiteral("no %1 in \"%2\"%3 matches the filter \"%4\"")
        .arg(request.renameFolders ? QStringLiteral("folder") : QStringLiteral("file"), request.folder,
             request.includeSubFolders ? QStringLiteral(" or its sub-folders") : QString(), request.filter);
}

SilentOutcome SilentRenaming(QuickRenameRequest& request, SilentRenamingHost& host)
{
    Log(QStringLiteral("INFO"), QStringLiteral("Silent renaming is starting..."));
    // The folder is made absolute before the scan, so the preview and the run see full paths.
    request.silent = true;
    request.folder = platform::AbsolutePath(request.folder);

    RulesList rules;
    ImportRulesFile(request.rulesFile, rules, host.prompt);
    // Without rules the function returns before scanning, with CannotStart.
    if (rules.empty()) {
        Log(QStringLiteral("ERROR"), QStringLiteral("No rules loaded!"));
        return SilentOutcome::CannotStart;
    }

    host.progress.setAction(QStringLiteral("Loading item[s], please wait..."));
    FoundItems found(host.leaveItemsAtEnd);
    BasicMainList& mainList = *found.list;
    mainList.foldersOnly = request.renameFolders;
    ScanCounters counters;
    // Clears the global stop flag, so that an earlier stop does not end this scan.
    StopRequested = false;
    ScanFolder(request.folder, request.filter, counters, mainList.itemList(), ScanOptionsFor(request), &host.progress);
    if (counters.foundItems == 0 || StopRequested) {
        Log(QStringLiteral("ERROR"), QStringLiteral("Zero files returned or search aborted!"));
        // Zero items without a stop is NothingFound; any stop, even with items found, is
        // Incomplete.
        return counters.foundItems == 0 && !StopRequested ? SilentOutcome::NothingFound : SilentOutcome::Incomplete;
    }

    // The run's read-only checks are made on a helper thread through the preview
    // and on into the run, which takes those made by each item's turn (declared
    // before the future, whose end waits for it, after the guard has stopped it).
    ItemChecks checked;
    std::future<void> checking;
    struct StopChecks {
        ItemChecks& checks;
        ~StopChecks() { checks.stop(); }
    } stopChecks{checked};
    // The helper starts only for a real rename of files with RenameReadOnly off; in any other case
    // `checking` stays invalid.
    if (!host.dryRun && !request.renameFolders && !AppSettings().RenameReadOnly) {
        // The preview only reads the list, so the helper can read it meanwhile.
        checking = std::async(std::launch::async, [&checked, &list = std::as_const(mainList.itemList())] {
            checked.items.reserve(std::size_t(list.itemCount()));
            list.forEachItem([&checked](const QString& folder, const QString& name, bool) {
                checked.items.push_back({folder, name, {}});
                return true;
            });
            CheckItems(checked);
        });
    }

    PreviewArray& preview = ThePreviewArray();
    const qsizetype count =
        GeneratePreview(mainList.itemList(), rules.rules(), host.progress, EngineControl, request.renameFolders);
    // Recorded right after the preview, before any later step, for the dry run and the stop check
    // below.
    const bool previewStopped = EngineControl.stopRequested;
    if (host.dryRun) {
        PrintDryRun(preview, count, host);
        // SkipInvalidItems is used here only to count. The dry run is Done only when every item is
        // valid, the preview was not stopped and something was found.
        const bool allValid = SkipInvalidItems(preview, count) == 0;
        return allValid && !previewStopped && count > 0 ? SilentOutcome::Done : SilentOutcome::Incomplete;
    }
    const int skipped = SkipInvalidItems(preview, count);

    if (request.showReport && skipped > 0) {
        // These reports appear only with showReport. When some items are skipped the user is told
        // and the run goes on; when all are skipped it ends as Incomplete. Without showReport the
        // run goes on in both cases.
        if (skipped < count) {
            Inform(host.prompt,
                   Counted(skipped, " file[s]")
                       + QStringLiteral(" generated invalid new names and cannot be renamed.\r\n\r\n"
                                        "Quelt will skip these files."),
                   FilesSkippedCaption);
        } else {
            Inform(host.prompt,
                   QStringLiteral("None of the files can be renamed. All new names are invalid!\r\n\r\n"
                                  "Quelt will now terminate."),
                   FilesSkippedCaption, PromptIcon::Error);
            Log(QStringLiteral("ERROR"), QStringLiteral("None of the new names are valid. Terminating..."));
            return SilentOutcome::Incomplete;
        }
    }

    // A stop during the preview ends the function before any file is renamed.
    if (previewStopped) {
        Log(QStringLiteral("INFO"), QStringLiteral("Renaming aborted by user in the preview stage."));
        return SilentOutcome::Incomplete;
    }

    RenameRunContext context;
    // The checks are passed only when the helper was started.
    context.checked = checking.valid() ? &checked : nullptr;
    context.prompt = &host.prompt;
    context.mainList = &mainList;
    context.folderMode = request.renameFolders;
    context.silent = true;
    context.showReport = request.showReport;
    RenameState().control.stopRequested = false;
    if (host.beforeRenaming)
        host.beforeRenaming();
    // A separate progress sink for the rename is used when the host gives one; otherwise the
    // scan's sink serves.
    ProgressSink& runProgress = host.renameProgress ? *host.renameProgress : host.progress;
    RunRename(preview, int(count), RunOrigin::FromMainList, runProgress, host.renameHost, context);
    // Stops and waits for the helper once the run no longer needs it, before any output or undo
    // step.
    checked.stop();
    if (checking.valid())
        checking.wait();
    if (host.verbose)
        PrintRenames(preview, count, skipped, host);
    const RenameRunState& state = RenameState();
    // This status returns CannotRename before any undo information is saved.
    if (state.result.status == RenameStatus::RecoveryFileUnavailable)
        return SilentOutcome::CannotRename;
    // The run's journal already is the record of the run; it is written again only
    // when the run could not finish it.
    if (!state.recoveryFileCurrent)
        SaveUndoToFile();
    else if (AppSettings().EnableLogging)
        LogEvent(QStringLiteral("INFO"), QStringLiteral("Disaster Recovery: Undo information succesfully recorded!"));
    // RecoveryFileFailed is reported only after the undo information has been saved or logged.
    if (state.result.status == RenameStatus::RecoveryFileFailed)
        return SilentOutcome::RecoveryFileFailed;

    // A stop during renaming gives Stopped, unlike a stop in the preview, which gives Incomplete.
    if (state.control.stopRequested) {
        Log(QStringLiteral("INFO"), QStringLiteral("Renaming aborted by user in the renaming stage."));
        return SilentOutcome::Stopped;
    }
    const QString complete = QStringLiteral("Renaming complete. ");
    Log(QStringLiteral("INFO"), complete + Counted(counters.foundItems, " file[s] processed."));
    Log(QStringLiteral("INFO"), complete + Counted(state.result.renamedCount, " file[s] renamed!"));
    Log(QStringLiteral("INFO"), complete + Counted(state.result.failedCount, " file[s] failed!"));
    Log(QStringLiteral("INFO"), complete + Counted(skipped, " file[s] skipped!"));
    // Done only when no rename failed and no item was skipped for an invalid name.
    return state.result.failedCount == 0 && skipped == 0 ? SilentOutcome::Done : SilentOutcome::Incomplete;
}

} // namespace quelt
