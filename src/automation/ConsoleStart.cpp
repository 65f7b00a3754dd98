/*
 * Runs the commands that need no window. Version and help print and return at once. Quick rename
 * and disaster recovery first load settings, the log and the recovery-file flag through StartUp,
 * then run with a ConsolePrompt and a ConsoleProgress, and map their outcome to an exit status.
 * RunConsole then closes the log and ends through EndConsoleRun, which in ordinary builds flushes
 * both streams and exits without teardown.
 */
#include "automation/ConsoleStart.h"

#include "base/Settings.h"
#include "automation/ConsoleProgress.h"
#include "automation/ConsolePrompt.h"
#include "automation/QuickRenameTasks.h"
#include "automation/SilentRenaming.h"
#include "platform/FileSystem.h"
#include "base/EventLog.h"
#include "renaming/RecoveryFile.h"
#include "renaming/RenameRun.h"
#include "renaming/Undo.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>

namespace quelt {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// True when the compiler defines __SANITIZE_ADDRESS__, so the process returns normally.
constexpr bool LeakCheckAtExit = true;
#else
constexpr bool LeakCheckAtExit = false;
#endif

// Ends the process once a console run is over: its output is flushed here and
// every file it wrote is closed, so the teardown of the items (a sixth of a dry
// run of 100,000 names) would only cost time. Sanitizer builds return the
// ordinary way, so that their leak check still runs.
int EndConsoleRun(int status)
{
    if (LeakCheckAtExit)
        return status;
    std::fflush(stdout);
    std::fflush(stderr);
    // _Exit runs no destructors or atexit handlers, which is why both standard streams are flushed
    // first.
    std::_Exit(status);
}

void PrintError(const QString& text)
{
    std::fprintf(stderr, "quelt: %s\n", text.toUtf8().constData());
}

void StartUp()
{
    LoadSettings(QDir::homePath() + u'/');
    AppScanState() = ScanStateFromSettings(AppSettings());
    OpenLog();
    if (AppSettings().EnableLogging) {
        LogEvent(QStringLiteral("NOTHING"), QString());
        LogEvent(QStringLiteral("INFO"), QStringLiteral("Application started..."));
    }
    // Records whether a recovery file exists at start-up.
    RenameState().UndoFromRecoveryFile = platform::PathExists(RecoveryFilePath());
}

int QuickRename(const CommandLine& line, UserPrompt& prompt)
{
    QuickRenameRequest request = line.request;
    if (!request.task.isEmpty()) {
        // The named task is applied first, so the checks below see the request as the task leaves
        // it.
        if (const QString problem = ApplyNamedTask(request); !problem.isEmpty()) {
            PrintError(problem);
            return ExitCannotRun;
        }
    }
    if (const QString problem = CheckQuickRenameRequest(request); !problem.isEmpty()) {
        PrintError(problem);
        return ExitCannotRun;
    }
    if (request.rulesFile == ChooseTaskRules) {
        PrintError(QStringLiteral("choosing a saved task needs the tasks window, which needs a display; "
                                  "name the task instead: task=\"NAME\""));
        return ExitCannotRun;
    }
    ConsoleProgress progress(request.showReport || line.dryRun ? request.showReport : false);
    SilentRenamingHost host{prompt, progress, progress};
    host.verbose = line.verbose;
    host.dryRun = line.dryRun;
    host.json = line.json;
    // The items may be left in place at the end, because EndConsoleRun ends the process without
    // teardown unless a sanitizer build needs it.
    host.leaveItemsAtEnd = !LeakCheckAtExit;
    const SilentOutcome outcome = SilentRenaming(request, host);
    progress.endLine();
    // Outcomes where nothing was renamed return ExitCannotRun; RecoveryFileFailed, Stopped and
    // Incomplete all fall through to ExitIncomplete, and Incomplete prints nothing here.
    switch (outcome) {
    case SilentOutcome::Done:
        return ExitDone;
    case SilentOutcome::CannotStart:
        PrintError(QStringLiteral("no rules could be loaded from \"%1\"").arg(request.rulesFile));
        return ExitCannotRun;
    case SilentOutcome::NothingFound:
        PrintError(NothingFoundText(request));
        return ExitCannotRun;
    case SilentOutcome::CannotRename:
        PrintError(QStringLiteral("the recovery file \"%1\" could not be written; nothing was renamed")
                       .arg(RecoveryFilePath()));
        return ExitCannotRun;
    case SilentOutcome::RecoveryFileFailed:
        PrintError(QStringLiteral("the recovery file \"%1\" could not be written; the renaming was stopped "
                                  "(%2 renamed, %3 failed)")
                       .arg(RecoveryFilePath())
                       .arg(RenameState().result.renamedCount)
                       .arg(RenameState().result.failedCount));
        break;
    case SilentOutcome::Stopped:
        PrintError(QStringLiteral("the renaming was stopped: %1 renamed, %2 failed; "
                                  "quelt /disasterrecovery restores the names")
                       .arg(RenameState().result.renamedCount)
                       .arg(RenameState().result.failedCount));
        break;
    case SilentOutcome::Incomplete:
        break;
    }
    return ExitIncomplete;
}

int DisasterRecovery(UserPrompt& prompt)
{
    // Checked before the restore runs, so it reflects the state at start; a missing file gives
    // ExitCannotRun whatever the restore reports.
    const bool fileThere = platform::PathExists(RecoveryFilePath());
    ConsoleProgress progress(false);
    UndoOutcome outcome;
    const bool ran = RestoreFromDR(
        prompt, [&](UndoRecord& record) { outcome = RunUndo(record, progress, progress, prompt, nullptr); },
        /*fromCommandLine=*/true);
    progress.endLine();
    if (!fileThere)
        return ExitCannotRun;
    if (outcome.stopped)
        PrintError(QStringLiteral("the restore was stopped; drinfo.dat keeps the names left to restore"));
    // A restore that did not run, or one with any failed name, counts as incomplete.
    if (!ran || outcome.failed > 0)
        return ExitIncomplete;
    return ExitDone;
}

} // namespace

bool RunsOnConsole(const CommandLine& line)
{
    return line.help || line.version || line.quickRename || line.disasterRecovery;
}

int RunConsole(const CommandLine& line)
{
    // Version and help return before StartUp, so they touch neither settings nor the log, and they
    // return normally instead of through EndConsoleRun.
    if (line.version) {
        std::fprintf(stdout, "quelt %s\n", QUELT_VERSION);
        return ExitDone;
    }
    if (line.help) {
        std::fprintf(stdout, "%s\n", HelpText().toUtf8().constData());
        return ExitDone;
    }
    // Refuses a command line that has no console command.
    if (!RunsOnConsole(line)) {
        PrintError(QStringLiteral("this command needs the main window, which needs a display"));
        return ExitCannotRun;
    }
    StartUp();
    // The prompt lives only inside the lambda, so it is gone before the log closes; "Application
    // terminated..." is logged only on the disaster-recovery path.
    const int status = [&line] {
        ConsolePrompt prompt(line.yes);
        if (line.quickRename)
            return QuickRename(line, prompt);
        const int recovered = DisasterRecovery(prompt);
        if (AppSettings().EnableLogging)
            LogEvent(QStringLiteral("INFO"), QStringLiteral("Application terminated..."));
        return recovered;
    }();
    CloseLog();
    return EndConsoleRun(status);
}

} // namespace quelt
