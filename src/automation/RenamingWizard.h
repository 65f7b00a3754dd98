#pragma once
// The renaming wizard's work, without its window: its own file tree (scanned
// from one folder), its own rule list (the rules of one preset task), the
// preview through the shared engine, and the rename through the shared rename
// run (origin FromWizard: journal, log, report and undo as in any run).

#include "engine/ScanFolder.h"
#include "base/ItemList.h"
#include "base/UserPrompt.h"
#include "engine/RuleLine.h"
#include "renaming/RenameResult.h"

#include <QString>

#include <vector>

namespace quelt {

class ProgressSink;
struct ScanState;
struct WizardPreset;

/// The wizard's scan choices (page 0).
struct WizardScan {
    QString folder;
    QString filter = QStringLiteral("*.*");
    bool includeSubFolders = false;
    bool foldersOnly = false;
};

/// One row of the wizard's preview: the index of its item in the preview array and its check mark.
struct WizardPreviewRow {
    qsizetype item = 0;
    bool checked = false;
};

inline const QString WizardRenameQuestion = QStringLiteral("Rename the selected item(s)?");
inline const QString WizardInvalidWarning =
    QStringLiteral("Warning! Some of the items you have checked are marked as invalid...");

class RenamingWizard {
public:
    RenamingWizard() : tree_(ItemList::Shape::Tree) {}

    ItemList& tree() { return tree_; }
    const ItemList& tree() const { return tree_; }
    const std::vector<RuleLine>& rules() const { return rules_; }
    const WizardScan& scanChoices() const { return scan_; }

    /// Page 1: empties the tree and scans `scan.folder` into it with the filter
    /// (empty: "*.*"), sub-folders, folders-only and the attribute filter of
    /// `state`; every item checked when `autoSelect` is on. Returns the items found.
    qsizetype scan(const WizardScan& scan, const ScanState& state, bool autoSelect, ProgressSink* progress,
                   RunControl& control = ScanControl);
    /// "&Next >" on page 1 is enabled exactly when an item node is checked.
    bool anyItemChecked() const;

    /// CreateRules for the picked preset (page 2 to 3).
    void createRules(const WizardPreset& preset, const QString& value = {});

    /// Page 3: runs the preview engine on the tree and the rules; one row per
    /// checked item in array order, checked when its new name is valid (an invalid
    /// item's `selected` is cleared). Returns the rows.
    const std::vector<WizardPreviewRow>& preview(ProgressSink& progress, RunControl& control);
    const std::vector<WizardPreviewRow>& rows() const { return rows_; }
    /// The number of preview items the last preview filled.
    qsizetype previewCount() const { return count_; }

    /// The question before renaming, with the warning when a checked row is
    /// invalid; true for Yes.
    static bool askToRename(UserPrompt& prompt, const QString& caption, bool checkedInvalid);

    /// Page 4: the rows' marks (by item index, as the window shows them) go into
    /// the items' `selected` and `included`; the rename run follows, in array
    /// order, with origin FromWizard. `marks` holds one mark per row of rows().
    void rename(const std::vector<WizardPreviewRow>& marks, UserPrompt& prompt, ProgressSink& progress,
                RenameHost& host);
    /// How many rows were checked at the rename.
    int processed() const { return processed_; }

    /// The summary of page 4 after a run.
    static QString summary(int processed, const RenameResult& result);

private:
    ItemList tree_;
    WizardScan scan_;
    std::vector<RuleLine> rules_;
    std::vector<WizardPreviewRow> rows_;
    qsizetype count_ = 0;
    int processed_ = 0;
};

} // namespace quelt
