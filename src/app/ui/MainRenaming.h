#pragma once
// The road from the main window's list to a rename run and back: the preview
// window of either mode, the rename straight from list mode's instant preview
// (its gates, the question and the run window), "&Undo", and the main list as
// the rename and undo runs see it (rebuilt after an undo, in the mode it needs).

#include "renaming/RenameRun.h"

namespace quelt {

class frmMain;

class MainRenaming : public MainListHost {
public:
    explicit MainRenaming(frmMain& window) : window_(window) {}

    /// "&Preview && Rename" without instant preview: the preview window.
    void openPreviewWindow();
    /// "&Rename" of list mode with instant preview: the run over the list's preview.
    void renameFromList();
    /// "&Undo": the recovery file or the last run, in the undo window.
    void undoLastRun();
    /// "&Undo" enabled exactly when there is something to undo.
    void updateUndoButton();

    // MainListHost
    ItemList& itemList() override;
    void prepareUndoRebuild(ListKind kind, bool folderMode) override;
    void setStatusText(const QString& text) override;
    void listRebuilt() override;

private:
    /// The question before the run; unchecks the invalid rows when asked to.
    bool confirmListRename();

    frmMain& window_;
};

} // namespace quelt
