#pragma once
// The preview window "Preview & Rename": runs the preview engine over the main
// window's items and rules, lists every included item with its old and new name
// and validation, lets the user uncheck items, and starts the rename run of the
// checked ones in the renaming window.

#include "base/ItemList.h"
#include "engine/RuleLine.h"
#include "ui/RunDialog.h"

#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class QTreeView;

namespace quelt {

struct Settings;
class MainListHost;
class PreviewRowsModel;
class ProgressPanel;
class UserPrompt;

struct PreviewWindowServices {
    Settings& settings;
    UserPrompt& prompt;
    /// The main window's list, rebuilt by the rename run (nullptr: none).
    MainListHost* mainList = nullptr;
};

class frmPreview : public RunDialog {
    Q_OBJECT
public:
    static constexpr QSize MinimumSize{450, 250};

    /// `items` and `rules` are read while the preview is generated; the run
    /// rebuilds `items` through `services.mainList`.
    frmPreview(const ItemList& items, const std::vector<RuleLine>& rules, bool foldersOnly,
               const PreviewWindowServices& services, QWidget* parent = nullptr);
    ~frmPreview() override;

    PreviewRowsModel* model() const { return model_; }
    QTreeView* view() const { return lvwPreview_; }
    bool generating() const { return generating_; }
    /// The item count of the last preview.
    qsizetype itemCount() const { return count_; }
    /// True once a rename run was started from this window.
    bool renamed() const { return renamed_; }

    /// Called by the preview engine when it stopped on the user's request: the
    /// window closes as soon as the engine has returned.
    void DoAction();

Q_SIGNALS:
    /// "&Rename!" is about to open the renaming window (the main window disables "&Undo").
    void renamingAboutToStart();

protected:
    /// Generates the preview.
    void startRun() override;
    /// "Abort operation?" while generating; true when the window may close now.
    bool closeRequested(bool byEscape) override;

private:
    void keepHelpWholeAtMinimumSize();
    void fillRows();
    void renameClicked();
    bool confirmRename();
    std::vector<int> selectedRows() const;
    void buildCheckMenu();

    const ItemList& items_;
    const std::vector<RuleLine>& rules_;
    bool foldersOnly_;
    Settings& settings_;
    UserPrompt& prompt_;
    MainListHost* mainList_;
    bool generating_ = false;
    bool closeAfterGeneration_ = false;
    bool renamed_ = false;
    qsizetype count_ = 0;

    PreviewRowsModel* model_ = nullptr;
    QTreeView* lvwPreview_ = nullptr;
    QMenu* checkMenu_ = nullptr;
    QLabel* lblHelp_ = nullptr;
    ProgressPanel* progress_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    QPushButton* cmdRename_ = nullptr;
};

} // namespace quelt
