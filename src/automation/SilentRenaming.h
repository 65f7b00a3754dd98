#pragma once
// Quick rename without the main window: import a rule list file, scan a folder,
// preview, rename, record for undo and log every step.

#include "automation/CommandLine.h"

#include <cstdio>
#include <functional>

namespace quelt {

class UserPrompt;
class ProgressSink;
class RenameHost;

struct SilentRenamingHost {
    UserPrompt& prompt;
    /// Progress of the scan, the preview and the rename run.
    ProgressSink& progress;
    RenameHost& renameHost;
    /// Preview only: print one line per found item to `dryRunOut`, rename nothing
    /// and write no recovery file.
    bool dryRun = false;
    bool json = false;
    std::FILE* dryRunOut = stdout;
    /// After the rename run: one line per rename and a closing line with the
    /// counts on `verboseOut`, one line per failure on `verboseErrors`.
    bool verbose = false;
    std::FILE* verboseOut = stdout;
    std::FILE* verboseErrors = stderr;
    /// Called just before the rename run starts (windows: the silent preview
    /// window gives way to the renaming window).
    std::function<void()> beforeRenaming = {};
    /// The rename run's progress, when it is not `progress`.
    ProgressSink* renameProgress = nullptr;
    /// The found items are not freed at the end of the run: the process ends
    /// right after it (a console run), and freeing 100,000 items one by one
    /// would only delay that.
    bool leaveItemsAtEnd = false;
};

/// How a quick rename ended, for the exit status.
enum class SilentOutcome {
    Done,         ///< every found item was renamed (or, dry run, has a valid name)
    Incomplete,   ///< an item failed or was skipped, or the user stopped
    CannotStart,  ///< no rules could be loaded
    NothingFound, ///< the scan found no item that matches the filter
    CannotRename, ///< the recovery file could not be written: nothing was renamed
    RecoveryFileFailed, ///< writing the recovery file failed during the run, which stopped there
    Stopped,      ///< the user or a stop signal stopped the renaming
};

/// Runs the quick rename of `request` (its folder exists and its rules file is
/// given; the caller checks both first).
SilentOutcome SilentRenaming(QuickRenameRequest& request, SilentRenamingHost& host);

/// The start-up checks of a quick rename, with their log lines, made before
/// anything is opened: the folder exists and is a folder, the rules file is a
/// regular file that holds rules. Returns an empty text when the request can run,
/// else the reason it cannot.
QString CheckQuickRenameRequest(const QuickRenameRequest& request);

/// The reason a quick rename whose scan found nothing gives up.
QString NothingFoundText(const QuickRenameRequest& request);

} // namespace quelt
