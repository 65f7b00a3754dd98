/*
 * Drives the wizard's pages without a window. scan fills the wizard's own tree, createRules builds
 * its rules, and preview runs the engine into the shared preview array and records one row per
 * selected item. rename then writes the user's marks back into that array and hands it to the
 * rename run. preview and rename share `count_` and the global preview array, so a rename has to
 * follow a preview of the same tree and rules.
 */
#include "automation/RenamingWizard.h"

#include "automation/WizardPresets.h"
#include "base/PromptShortcuts.h"
#include "base/Settings.h"
#include "engine/PreviewEngine.h"
#include "renaming/RenameRun.h"

namespace quelt {

qsizetype RenamingWizard::scan(const WizardScan& scan, const ScanState& state, bool autoSelect,
                               ProgressSink* progress, RunControl& control)
{
    scan_ = scan;
    // A blank or whitespace-only filter becomes "*.*".
    if (scan_.filter.trimmed().isEmpty())
        scan_.filter = QStringLiteral("*.*");
    tree_.clear();
    // The base options come from the settings and `state`; the wizard's own choices override
    // recursion, folders-only and auto-selection.
    ScanOptions options = ScanOptionsFrom(AppSettings(), state);
    options.recurse = scan_.includeSubFolders;
    options.foldersOnly = scan_.foldersOnly;
    options.autoSelectFiles = autoSelect;
    ScanCounters counters;
    // Clears a stop left by an earlier run, so the new scan does not end at once.
    control.stopRequested = false;
    ScanFolder(scan_.folder, scan_.filter, counters, tree_, options, progress, control);
    return tree_.itemCount();
}

bool RenamingWizard::anyItemChecked() const
{
    for (const TreeNode& node : tree_.nodes()) {
        if (!node.isFolder && node.checked)
            return true;
    }
    return false;
}

void RenamingWizard::createRules(const WizardPreset& preset, const QString& value)
{
    rules_ = CreateRules(preset, value);
}

const std::vector<WizardPreviewRow>& RenamingWizard::preview(ProgressSink& progress, RunControl& control)
{
    rows_.clear();
    PreviewArray& items = ThePreviewArray();
    count_ = GeneratePreview(tree_, rules_, progress, control, scan_.foldersOnly);
    // Only selected items get a row, and a row keeps its array index. For items 0 to 3 where 1 is
    // unselected and 2 is invalid, the rows are {0, true}, {2, false}, {3, true}.
    for (qsizetype i = 0; i < count_; ++i) {
        PreviewItem& item = items[std::size_t(i)];
        if (!item.selected)
            continue;
        if (!item.valid)
            item.selected = false;
        rows_.push_back({i, item.valid});
    }
    return rows_;
}

bool RenamingWizard::askToRename(UserPrompt& prompt, const QString& caption, bool checkedInvalid)
{
    QString text = WizardRenameQuestion;
    // The warning is appended after a blank line, in CR LF line endings.
    if (checkedInvalid)
        text += QStringLiteral("\r\n\r\n") + WizardInvalidWarning;
    return AskYesNo(prompt, text, caption.trimmed(), PromptIcon::Warning);
}

void RenamingWizard::rename(const std::vector<WizardPreviewRow>& marks, UserPrompt& prompt, ProgressSink& progress,
                            RenameHost& host)
{
    PreviewArray& items = ThePreviewArray();
    processed_ = 0;
    for (const WizardPreviewRow& row : marks) {
        // Marks outside the items the last preview filled are ignored, so they never index past
        // them.
        if (row.item < 0 || row.item >= count_)
            continue;
        PreviewItem& item = items[std::size_t(row.item)];
        // `selected` and `included` both follow the mark; items without a mark keep the state the
        // preview left.
        item.selected = row.checked;
        item.included = row.checked;
        processed_ += row.checked ? 1 : 0;
    }
    RenameRunContext context;
    context.prompt = &prompt;
    context.folderMode = scan_.foldersOnly;
    // Resets the shared stop flag, so that an earlier stop does not end this run.
    RenameState().control.stopRequested = false;
    RunRename(items, int(count_), RunOrigin::FromWizard, progress, host, context);
}

QString RenamingWizard::summary(int processed, const RenameResult& result)
{
    return QStringLiteral("Total items processed: %1\r\n\r\nRenamed successfully: %2 files\r\nFailed to rename: %3 files")
        .arg(processed)
        .arg(result.renamedCount)
        .arg(result.failedCount);
}

} // namespace quelt
