#pragma once
// The rename run: renames the included and selected items of a preview array,
// logs each outcome, keeps the recovery file current, collects the failures for
// the report, corrects folder paths in folder mode, rebuilds the main list and
// leaves the undo record.

#include "base/ItemList.h"
#include "base/PreviewItem.h"
#include "base/Progress.h"
#include "base/RunControl.h"
#include "base/UserPrompt.h"
#include "platform/FileSystem.h"
#include "renaming/RenameResult.h"

#include <QString>
#include <atomic>
#include <vector>

namespace quelt {

/// The main window as the rename and undo runs see it: its item list (in the shape
/// of its mode: flat in list mode, tree in scan mode) and the few controls the
/// runs change. Windows implement it over their own list; the console and tests
/// use BasicMainList.
class MainListHost {
public:
    virtual ~MainListHost() = default;
    virtual ItemList& itemList() = 0;
    /// Before an undo rebuilds the list: set the folders-only box of the mode the
    /// window is in to `folderMode`, then empty the list of `kind`, switching mode
    /// without asking when the window is in the other one.
    virtual void prepareUndoRebuild(ListKind kind, bool folderMode);
    /// The first panel of the status bar.
    virtual void setStatusText(const QString& text) { (void)text; }
    /// The list was rebuilt by an undo (windows update their list buttons).
    virtual void listRebuilt() {}
};

/// A main list without a window, for silent runs and tests.
class BasicMainList : public MainListHost {
public:
    explicit BasicMainList(ItemList::Shape shape = ItemList::Shape::Flat) : list_(shape) {}
    ItemList& itemList() override { return list_; }
    void prepareUndoRebuild(ListKind kind, bool folderMode) override;
    void setStatusText(const QString& text) override { statusText = text; }

    bool foldersOnly = false;
    QString statusText;

private:
    ItemList list_;
};

/// The read-only and existence check of one item, made ahead of its rename. The
/// folder and name are views of the list's strings, which outlive the checks.
struct CheckedItem {
    QStringView folder;
    QStringView name;
    platform::ItemPresence presence;
    /// The name's bytes: where they begin in ItemChecks' byte buffer, and how many.
    qsizetype bytesAt = 0;
    qsizetype bytesSize = 0;
};

/// The checks of a list's items, with the bytes of their names, which the run
/// then renames by instead of encoding each name again. A helper thread may make
/// them while the run goes on: the run takes the items checked so far (by their
/// index) and checks the others at their turn.
class ItemChecks {
public:
    /// Fill before CheckItems starts; left alone afterwards.
    std::vector<CheckedItem> items;

    /// Items [0, checkedCount()) are checked, their bytes in place.
    std::size_t checkedCount() const { return checked_.load(std::memory_order_acquire); }
    /// Item `i` below checkedCount(), or nullptr.
    const CheckedItem* entry(std::size_t i) const { return i < checkedCount() ? &items[i] : nullptr; }
    /// The bytes of checked item `i`'s name, NUL-ended, without a copy.
    QByteArray bytesOf(std::size_t i) const;
    /// Asks CheckItems to end after the item at hand (the run no longer needs it).
    void stop() { stop_.store(true, std::memory_order_relaxed); }

private:
    friend void CheckItems(ItemChecks& checks);
    QByteArray nameBytes_;
    const char* bytes_ = nullptr; // nameBytes_'s data, which never moves once checking began
    std::atomic<std::size_t> checked_{0};
    std::atomic<bool> stop_{false};
};

/// Makes the read-only and existence checks of `checks.items` in order, each
/// published as soon as it is made, until all are made or stop() is called. The
/// quick rename runs it on a helper thread from the end of the scan on, through
/// the preview and into the run.
void CheckItems(ItemChecks& checks);

/// What the caller of a run supplies besides the items.
struct RenameRunContext {
    /// Every question of the run goes through it.
    UserPrompt* prompt = nullptr;
    /// The main window's list, rebuilt for the origins FromPreviewWindow and
    /// FromMainList; nullptr leaves no list to rebuild.
    MainListHost* mainList = nullptr;
    /// "Folders only" at the start of the run.
    bool folderMode = false;
    /// A silent quick rename: no question after the run, the report only when asked.
    bool silent = false;
    /// A silent run that asked for the report ("showreport").
    bool showReport = false;
    /// Checks made before the run, by item index (CheckItems). An entry stands
    /// for its item only when it holds the item's own folder and old-name strings,
    /// so a list that changed since cannot lend a wrong answer; other items, and
    /// every item in folder mode, are checked at their turn.
    const ItemChecks* checked = nullptr;
};

/// The program-wide state of renaming, one instance (RenameState()). It lives on
/// the window thread; Stop buttons only set flags that the run reads.
struct RenameRunState {
    /// The outcome of the last run, for the report and the callers.
    RenameResult result;
    /// The history of the last run, for the undo and the recovery file at exit.
    UndoRecord undo;
    /// running: from the start of RunRename until just before the host's
    /// finishedRenaming. stopRequested: set by RequestStop; cleared at the start of
    /// a run and when the user declines to stop; it stays set after a run the user
    /// stopped.
    RunControl control;
    /// The "&Undo" button stands for drinfo.dat instead of the undo record. Set at
    /// start-up when the file exists; cleared by every run and by a restore.
    bool UndoFromRecoveryFile = false;
    /// The last run left drinfo.dat holding exactly its renames (a silent run then
    /// need not write it again).
    bool recoveryFileCurrent = false;
    /// drinfo.dat as the last run left it (unknown: it left none). A newer run,
    /// also one of another process, replaces the file, and with it this identity.
    platform::ItemIdentity recoveryFile;
    /// The state of the "&Undo" button: a run renamed something that was not undone
    /// yet (or UndoFromRecoveryFile is set).
    bool undoEnabled = false;
};

RenameRunState& RenameState();

/// Asks the running rename run to stop before its next item.
void RequestStop();

/// Renames the first `count` items of `items` (see the file comment). Returns when
/// the run is complete, after calling the host's finishedRenaming; the outcome is
/// in RenameState(). A second call while a run is going on does nothing. When the
/// recovery file cannot be opened, nothing is renamed: the result's status says
/// so, the event log gets an "ERROR" line and the user is told. Each block of
/// renames is recorded in drinfo.dat before it is made; at the end the file holds
/// the renames made, cycle steps through a temporary name included. SIGINT,
/// SIGTERM and SIGHUP during the run are its stop request.
void RunRename(PreviewArray& items, int count, RunOrigin origin, ProgressSink& progress, RenameHost& host,
               const RenameRunContext& context);

/// The order in which a run takes the first `count` items: array order, except
/// that an item whose target name is the current name of another item to be
/// renamed in the same folder goes after that item (1 -> 2, 2 -> 3 renames 2
/// first). A cycle (a swap) comes as its first member, which the run moves to a
/// temporary name, then each member whose target the one before it frees.
std::vector<int> RenameOrder(const PreviewArray& items, int count);

/// The name an item is renamed to: its new name without one trailing period.
QString RenameTarget(const QString& newName);

} // namespace quelt
