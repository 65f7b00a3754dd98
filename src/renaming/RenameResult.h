#pragma once
// Outcome and history of a rename run, and the window that hosts it.

#include "base/PreviewItem.h"
#include "platform/FileSystem.h"

#include <QString>
#include <vector>

namespace quelt {

/// Who started a run (the undo run from the recovery file has its own origin).
enum class RunOrigin { FromPreviewWindow, FromMainList, FromWizard, FromRecoveryFile };

/// How the main list was rebuilt after a run.
enum class ListKind { FlatList, Tree };

struct RenameFailure {
    QString folder;
    QString name;
    int code = 0;
    QString time; // long time format of the system, when recorded
    QString date; // short date format of the system, when recorded
    QString cause; // the system's description of the error ("File name too long"), when known
};

/// How a run ended as a whole.
enum class RenameStatus {
    Completed,
    /// The recovery file could not be written: nothing was renamed.
    RecoveryFileUnavailable,
    /// Writing the recovery file failed during the run: the run stopped there.
    RecoveryFileFailed,
};

struct RenameResult {
    std::vector<RenameFailure> failures;
    int renamedCount = 0;
    int failedCount = 0;
    RenameStatus status = RenameStatus::Completed;
};

/// One rename as it was made: the folder the item had at that moment, its old and
/// its new name. The recovery file holds these triples in the order of the run.
/// A cycle (a swap) adds a step to and one from a temporary name; `item` is the
/// index of the item the step belongs to (-1: unknown). `identity`: the file the
/// step renames (under its old name before the step), so recovery renames back
/// only that file; unknown in files written without it.
struct RecoveryEntry {
    QString folder;
    QString oldName;
    QString newName;
    int item = -1;
    platform::ItemIdentity identity{};
    friend bool operator==(const RecoveryEntry& a, const RecoveryEntry& b)
    {
        return a.folder == b.folder && a.oldName == b.oldName && a.newName == b.newName;
    }
};

struct UndoRecord {
    /// The whole preview array after the renaming phase: corrected folders,
    /// renameDone flags, the new names used. Empty after a silent run.
    PreviewArray items;
    int itemCount = 0;
    int renamedCount = 0;
    bool folderMode = false;
    ListKind listKind = ListKind::FlatList;
    RunOrigin origin = RunOrigin::FromPreviewWindow;
    /// Indices into items in the order the run took them (chains reordered so that
    /// a name is freed before it is taken). The undo goes through it backwards;
    /// empty means array order.
    std::vector<int> order;
    /// The renames in the order they were made, as the recovery file records them.
    /// The undo walks them backwards when there are any.
    std::vector<RecoveryEntry> journal;
    /// Filled by the undo: which journal steps were restored.
    std::vector<bool> journalRestored;
    /// From a recovery file of a run that was cut short: its last triples may be
    /// intents that were never carried out.
    bool journalMayHoldIntents = false;
};

/// What a window hosting a rename or undo run offers the run besides its
/// progress sink (base/Progress.h).
class RenameHost {
public:
    virtual ~RenameHost() = default;
    virtual void setStopEnabled(bool enabled) { (void)enabled; }
    virtual bool isWizard() const { return false; }
    virtual bool isRenamingWindow() const { return true; }
    /// Shows the renaming report between the renaming phase and the list rebuild,
    /// and returns when it is closed (windows: the modal report window).
    virtual void showReport(const RenameResult& result, bool folders)
    {
        (void)result;
        (void)folders;
    }
    /// Called once at the end of a run.
    virtual void finishedRenaming() {}
};

} // namespace quelt
