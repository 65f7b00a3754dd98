/*
 * Acts as the main window's MainListHost for rename and undo runs, and drives the preview window,
 * the rename from list mode and the undo. It reaches frmMain's list, tree, panels, preview runner
 * and settings directly through window_. A rename from the list first brings the instant preview
 * up to date. It then asks the confirmation question, which can uncheck failed rows in both the
 * list and the preview array, and runs the renaming window over ThePreviewArray. Status, buttons
 * and preview are rebuilt afterwards. An undo rebuild puts the window into the mode and
 * folders-only state that the undone run used.
 */
#include "app/ui/MainRenaming.h"

#include "app/InlinePreview.h"
#include "app/ui/InstantPreviewRunner.h"
#include "app/ui/ListPanel.h"
#include "app/ui/ScanPanel.h"
#include "app/ui/frmMain.h"
#include "base/Settings.h"
#include "engine/PreviewEngine.h"
#include "renaming/ConfirmRename.h"
#include "renaming/Undo.h"
#include "renaming/ui/frmPreview.h"
#include "renaming/ui/frmRenaming.h"
#include "renaming/ui/frmUndo.h"
#include "ui/WindowProgressSink.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>

namespace quelt {

ItemList& MainRenaming::itemList()
{
    // The list in list mode, the tree in scan mode.
    return window_.listMode() ? window_.list_ : window_.tree_;
}

void MainRenaming::prepareUndoRebuild(ListKind kind, bool folderMode)
{
    frmMain& w = window_;
    (w.listMode() ? w.listPanel_->foldersOnlyBox() : w.scanPanel_->foldersOnlyBox())->setChecked(folderMode);
    w.scanState_.GetFolders = folderMode ? 1 : 0;
    const bool wantList = kind == ListKind::FlatList;
    // Already in the needed mode: only the settings and buttons are matched again.
    if (wantList == w.listMode()) {
        w.MatchGUISettings(false);
        return;
    }
    // SilentSwitch is raised only for this one switch and cleared right after it.
    w.SilentSwitch = true;
    w.switchMode();
    w.SilentSwitch = false;
    (w.listMode() ? w.listPanel_->foldersOnlyBox() : w.scanPanel_->foldersOnlyBox())->setChecked(folderMode);
    w.MatchGUISettings(false);
}

void MainRenaming::setStatusText(const QString& text)
{
    window_.setStatus(text);
}

void MainRenaming::listRebuilt()
{
    frmMain& w = window_;
    if (w.listMode()) {
        w.showListStatus();
        w.ListMatchButtons();
    } else {
        w.scanCounters_.foundItems = std::int32_t(w.tree_.itemCount());
        // One folder node is left out of the count; qMax keeps an empty tree at 0 rather than -1.
        w.scanCounters_.foundFolders = std::int32_t(qMax<qsizetype>(0, qsizetype(w.tree_.folderNodes().size()) - 1));
        w.scanPanel_->view()->expandAll();
        w.TreeMatchButtons();
    }
}

void MainRenaming::updateUndoButton()
{
    // Without the button yet, nothing is set.
    if (window_.cmdUndo_)
        window_.cmdUndo_->setEnabled(RenameState().undoEnabled);
}

void MainRenaming::openPreviewWindow()
{
    frmMain& w = window_;
    // A modal window over the current mode's list, with the checked rules and the folders-only
    // state.
    frmPreview preview(itemList(), w.rules_.rules(), w.foldersOnly(), {w.settings_, w.prompt_, this}, &w);
    QObject::connect(&preview, &frmPreview::renamingAboutToStart, &w, [&w] { w.cmdUndo_->setEnabled(false); });
    preview.exec();
    // Only a run that renamed rebuilds the list; the undo button is brought up to date in every
    // case.
    if (preview.renamed())
        listRebuilt();
    updateUndoButton();
}

bool MainRenaming::confirmListRename()
{
    ItemList& list = window_.list_;
    // A row counts as failed only when it is checked and its validation failed; anyFailed and
    // uncheckInvalid go to ConfirmRename.
    std::vector<bool> failed(list.rows().size(), false);
    bool anyFailed = false;
    for (std::size_t row = 0; row < failed.size(); ++row) {
        const ListRow& r = list.rows()[row];
        failed[row] = r.checked && r.validation == ValidationFailed;
        anyFailed = anyFailed || failed[row];
    }
    const auto uncheckInvalid = [&list, &failed] {
        WindowProgressSink busy({});
        busy.setBusy(true);
        list.setChecked(failed, false);
        // The items of the unchecked rows: the row's own slot, or the slot holding its name.
        PreviewArray& array = ThePreviewArray();
        for (std::size_t row = 0; row < failed.size(); ++row) {
            if (!failed[row])
                continue;
            const ListRow& r = list.rows()[row];
            auto sameItem = [&r](const PreviewItem& item) { return item.folder == r.folder && item.oldName == r.name; };
            // Example: for failed row 3, the item at array index 3 is used when its folder and old
            // name match the row; otherwise the first matching item anywhere in the array is used.
            // An item not found is left as it is.
            auto it = row < array.size() && sameItem(array[row]) ? array.begin() + qsizetype(row)
                                                                  : std::find_if(array.begin(), array.end(), sameItem);
            if (it != array.end()) {
                it->included = false;
                it->selected = false;
            }
        }
    };
    // Any answer but Cancelled lets the run go ahead.
    return ConfirmRename(window_.prompt_, window_.settings_, anyFailed, uncheckInvalid) != RenameConfirmation::Cancelled;
}

void MainRenaming::renameFromList()
{
    frmMain& w = window_;
    if (!ReadyToRenameList(w.list_, w.rules_.checkedCount(), w.prompt_))
        return;
    // The new names shown must be the ones the run uses.
    if (!w.preview_->completed() || w.preview_->waiting() || !PreviewIsOfList(ThePreviewArray(), w.list_))
        w.preview_->run();
    // A preview that still has not completed ends the rename here, before the question.
    if (!w.preview_->completed() || !confirmListRename())
        return;
    // The undo button stays off while the run goes on; updateUndoButton() sets it again
    // afterwards.
    w.cmdUndo_->setEnabled(false);
    RenameRunContext context;
    context.prompt = &w.prompt_;
    context.mainList = this;
    context.folderMode = w.foldersOnly();
    PreviewArray& array = ThePreviewArray();
    // The run covers every item of the preview array.
    RunRenamingWindow(array, int(array.size()), RunOrigin::FromMainList, context, w.settings_, &w);
    listRebuilt();
    updateUndoButton();
    // A fresh preview over the rebuilt list.
    w.preview_->run();
}

void MainRenaming::undoLastRun()
{
    frmMain& w = window_;
    // The preview is stopped before the undo window opens; it is requested again only when the
    // undo ran.
    w.preview_->cancel();
    const bool ran = UndoLastRun(w.prompt_, UndoWindowFor(w.prompt_, this, w.settings_, &w));
    updateUndoButton();
    if (!ran)
        return;
    w.preview_->request();
    w.setStatus(QStringLiteral("Ready..."));
}

} // namespace quelt
