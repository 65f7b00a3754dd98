#pragma once
// The tag generating wizard's work, without its window: its own file tree
// (scanned from one folder), the actions list and its editing, the presets,
// ".tgl" import and export with their questions and messages, the generated
// tags with the preview's check marks, and the write through UpdateTags.

#include "base/ItemList.h"
#include "base/MoveSelectedRows.h"
#include "base/Progress.h"
#include "base/RunControl.h"
#include "base/UserPrompt.h"
#include "engine/ScanFolder.h"
#include "engine/TagGeneration.h"
#include "tags/TagGenerationUpdate.h"

#include <QString>

#include <functional>
#include <vector>

namespace quelt {

struct ScanState;

inline const QString TagWizardCaption = QStringLiteral(" Tag Generating Wizard");
inline const QString TagWizardMessageCaption = QStringLiteral("Tag Generating Wizard");
inline const QString TagImportCaption = QStringLiteral("Import Tag Generation List");
inline const QString TagExportCaption = QStringLiteral("Tag Generation List");
inline const QString TagImportFilter = QStringLiteral("Tag Generation File (*.tgl)|*.tgl|All files (*.*)|*.*");
inline const QString TagExportFilter = QStringLiteral("Tag generation file|*.tgl|All files (*.*)|*.*");
inline const QString TagExportDefaultName = QStringLiteral("list.tgl");

/// The wizard's scan choices (page 0).
struct TagWizardScan {
    QString folder;
    QString filter = QStringLiteral("*.*");
    bool includeSubFolders = false;
};

/// What a ".tgl" file dialog asks the user for: a file to open (it must exist)
/// or to save (asking before overwriting); empty answer: cancelled.
struct TagListFileRequest {
    bool save = false;
    QString caption;
    QString startPath; ///< folder, with the proposed name for a save dialog
    QString filter;    ///< in the "Text|*.x|..." form
};
using TagListFileAsker = std::function<QString(const TagListFileRequest&)>;

class TagGenerationWizard {
public:
    TagGenerationWizard() : tree_(ItemList::Shape::Tree) {}

    // ---- pages 0 and 1: the file tree ----
    ItemList& tree() { return tree_; }
    const ItemList& tree() const { return tree_; }
    /// Empties the tree and scans the folder into it (empty filter: "*.*") with the
    /// attribute filter of `state`; every file checked when `autoSelect` is on.
    /// With `progress` it shows the folder it reads and yields, where a stop
    /// request of `control` ends it early. Returns the files found.
    qsizetype scan(const TagWizardScan& scan, const ScanState& state, bool autoSelect, ProgressSink* progress = nullptr,
                   RunControl& control = ScanControl);
    /// "&Next >" of page 1: a file node is checked.
    bool anyFileChecked() const;

    // ---- pages 2 and 3: the actions list ----
    const TagActionList& actions() const { return actions_; }
    /// Replaces the list by the preset's actions ("&Next >" with the preset option).
    void usePreset(int preset, PresetTags tags);
    /// "&Add": inserts after `selected` (at the top of an empty list, at the end
    /// when nothing is selected); returns the new action's row.
    int addAction(const TagAction& action, int selected);
    /// "&Update" of an edit: the row gets the line's action.
    void replaceAction(int row, const TagAction& action);
    /// "Du&plicate": a copy after the row; returns the copy's row (-1: none).
    int duplicateAction(int row);
    /// The move buttons: the row swaps with its neighbour until it reaches its
    /// place; returns its new row.
    int moveAction(int row, MoveDirection direction);
    /// "&Remove Selected" and Delete; returns the row to select next (-1: none left).
    int removeAction(int row);
    /// "Remove &All"; also "< &Back" from the preview after a preset.
    void clearActions() { actions_.clear(); }

    /// "&Import": the append question when the list is not empty, the file
    /// dialog (in RulesDialogFolder(), remembered in RulesFolder), then the file.
    /// A file that cannot be read or is no tag generation list shows why and
    /// changes nothing; so does cancelling. Returns the number of actions imported.
    int importList(UserPrompt& prompt, const TagListFileAsker& askFile);
    /// "&Export": the save dialog (default name "list.tgl"), then the file,
    /// written atomically; "File could not be saved!" when that fails.
    bool exportList(UserPrompt& prompt, const TagListFileAsker& askFile) const;

    // ---- page 4: the preview ----
    /// GenerateTags over the tree with the actions; every row's check mark starts
    /// as the record says. A stop request ends it early and calls DoAction.
    const std::vector<GeneratedTags>& generate(ProgressMeter& meter, RunControl& control);
    const std::vector<GeneratedTags>& records() const { return records_; }
    /// Forgets the generated records (before a new generation).
    void clearRecords();
    /// The preview's check marks, one per record.
    std::vector<bool>& checks() { return checks_; }
    const std::vector<bool>& checks() const { return checks_; }

    // ---- page 5: the write ----
    /// "&Generate >": the question before writing, with the warning that suits
    /// the clear option; true for Yes.
    static bool askToGenerate(UserPrompt& prompt, bool clearID3v1);
    /// UpdateTags over the checked rows; the outcome stays for the summary.
    const TagGenerationOutcome& update(const TagGenerationUpdateOptions& options, UserPrompt& prompt, ProgressMeter& meter,
                                       RunControl& control);
    const TagGenerationOutcome& outcome() const { return outcome_; }

private:
    ItemList tree_;
    TagActionList actions_;
    std::vector<GeneratedTags> records_;
    std::vector<bool> checks_;
    TagGenerationOutcome outcome_;
};

} // namespace quelt
