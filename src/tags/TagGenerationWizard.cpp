/*
 * Holds the wizard's state between pages. scan fills tree_, and the action editors change
 * actions_. generate turns the tree's nodes and the actions into records_, with one check mark per
 * record in checks_. update hands records_ and checks_ to UpdateTags and keeps the outcome for the
 * summary page. Each action editor returns the row the view should select next (-1 when none is
 * left) and leaves the list unchanged for a row out of range. generate must run before update,
 * because update only reads what generate produced; clearRecords empties both vectors together so
 * their sizes stay equal.
 */
#include "tags/TagGenerationWizard.h"

#include "base/PromptShortcuts.h"
#include "base/Settings.h"
#include "rules/RuleListFile.h"

#include <algorithm>
#include <utility>

namespace quelt {
namespace {

// True only for an index inside the list; every editing method checks it, so -1 (nothing selected)
// and stale rows are ignored.
bool ValidRow(const TagActionList& actions, int row)
{
    return row >= 0 && row < int(actions.size());
}

} // namespace

// The tree is cleared first, so each scan replaces the earlier result instead of adding to it.
qsizetype TagGenerationWizard::scan(const TagWizardScan& scan, const ScanState& state, bool autoSelect,
                                    ProgressSink* progress, RunControl& control)
{
    tree_.clear();
    ScanOptions options = ScanOptionsFrom(AppSettings(), state);
    options.recurse = scan.includeSubFolders;
    options.autoSelectFiles = autoSelect;
    ScanCounters counters;
    // The stop flag is reset before scanning, so a stop request left over from an earlier run does
    // not end this scan at once.
    control.stopRequested = false;
    // A filter of only spaces counts as empty and becomes "*.*"; any other filter is passed on as
    // typed, untrimmed.
    const QString filter = scan.filter.trimmed().isEmpty() ? QStringLiteral("*.*") : scan.filter;
    ScanFolder(scan.folder, filter, counters, tree_, options, progress, control);
    return tree_.itemCount();
}

bool TagGenerationWizard::anyFileChecked() const
{
    // Folder nodes never count, even when checked; an empty tree gives false.
    return std::any_of(tree_.nodes().begin(), tree_.nodes().end(),
                       [](const TreeNode& node) { return !node.isFolder && node.checked; });
}

void TagGenerationWizard::usePreset(int preset, PresetTags tags)
{
    actions_ = PresetActions(preset, tags);
}

int TagGenerationWizard::addAction(const TagAction& action, int selected)
{
    // Example: with 3 actions and row 1 selected, the new action goes to row 2; with no valid
    // selection it goes to the end (row 3), and an empty list gives row 0.
    const int row = ValidRow(actions_, selected) ? selected + 1 : (actions_.empty() ? 0 : int(actions_.size()));
    actions_.insert(actions_.begin() + row, action);
    return row;
}

void TagGenerationWizard::replaceAction(int row, const TagAction& action)
{
    if (ValidRow(actions_, row))
        actions_[std::size_t(row)] = action;
}

int TagGenerationWizard::duplicateAction(int row)
{
    if (!ValidRow(actions_, row))
        return -1;
    // The copy is taken before inserting, because insert may reallocate and invalidate any
    // reference into actions_.
    const TagAction copy = actions_[std::size_t(row)];
    actions_.insert(actions_.begin() + row + 1, copy);
    return row + 1;
}

int TagGenerationWizard::moveAction(int row, MoveDirection direction)
{
    if (!ValidRow(actions_, row))
        return row;
    // target is clamped to the list, so Up on row 0 or Down on the last row leaves the action
    // where it is.
    const int last = int(actions_.size()) - 1;
    int target = row;
    switch (direction) {
    case MoveDirection::Up: target = std::max(row - 1, 0); break;
    case MoveDirection::Down: target = std::min(row + 1, last); break;
    case MoveDirection::Top: target = 0; break;
    case MoveDirection::Bottom: target = last; break;
    }
    // Only one of these two loops runs. It walks the action one step at a time toward target,
    // which keeps the others in their order: with 5 actions, moving row 3 to the top shifts rows 0
    // to 2 down by one.
    for (int at = row; at < target; ++at)
        std::swap(actions_[std::size_t(at)], actions_[std::size_t(at + 1)]);
    for (int at = row; at > target; --at)
        std::swap(actions_[std::size_t(at)], actions_[std::size_t(at - 1)]);
    return target;
}

int TagGenerationWizard::removeAction(int row)
{
    if (!ValidRow(actions_, row))
        return -1;
    // After the erase, the same index holds the following action, and removing the last row falls
    // back to the new last one. Example: removing row 4 of 5 returns 3.
    actions_.erase(actions_.begin() + row);
    if (actions_.empty())
        return -1;
    return std::min(row, int(actions_.size()) - 1);
}

int TagGenerationWizard::importList(UserPrompt& prompt, const TagListFileAsker& askFile)
{
    // The question is asked only for a non-empty list. "No" means replace, but the list is cleared
    // only once the file has been read successfully.
    const bool append = actions_.empty()
                        || AskYesNo(prompt, QStringLiteral("Your list is not empty, append file to current list?"),
                                    TagImportCaption);
    const QString path = askFile({false, TagImportCaption, RulesDialogFolder(), TagImportFilter});
    // A cancelled dialog returns 0 before anything changes, even after the question was answered.
    if (path.isEmpty())
        return 0;
    // The folder is remembered even when the file then fails to load.
    RememberRulesFolder(path);
    QString error;
    const std::optional<TagActionList> read = ReadTagGenerationFile(path, &error);
    if (!read) {
        // The list stays as it was, also after "No": the file brings nothing to replace it with.
        Inform(prompt, QStringLiteral("File could not be loaded!\n\n") + error, ProgramTitle, PromptIcon::Error);
        return 0;
    }
    if (!append)
        actions_.clear();
    actions_.insert(actions_.end(), read->begin(), read->end());
    // The count lets the caller find the first imported row at size() minus count.
    return int(read->size());
}

bool TagGenerationWizard::exportList(UserPrompt& prompt, const TagListFileAsker& askFile) const
{
    // An empty list exports nothing and opens no dialog.
    if (actions_.empty())
        return false;
    const QString path = askFile({true, TagExportCaption, RulesDialogFolder() + TagExportDefaultName, TagExportFilter});
    if (path.isEmpty())
        return false;
    RememberRulesFolder(path);
    if (WriteTagGenerationFile(path, actions_))
        return true;
    Inform(prompt, QStringLiteral("File could not be saved!"), ProgramTitle, PromptIcon::Error);
    return false;
}

const std::vector<GeneratedTags>& TagGenerationWizard::generate(ProgressMeter& meter, RunControl& control)
{
    std::vector<TagGenerationNode> nodes;
    // The tree is flattened, in tree order, into each node's folder flag, text and check mark for
    // GenerateTags.
    nodes.reserve(tree_.nodes().size());
    for (const TreeNode& node : tree_.nodes())
        nodes.push_back({node.isFolder, node.text, node.checked});
    records_ = GenerateTags(nodes, actions_, meter, control);
    // checks_ gets exactly one entry per record, each set from that record's checkedInPreview, so
    // one preview index addresses both vectors.
    checks_.resize(records_.size());
    std::transform(records_.begin(), records_.end(), checks_.begin(),
                   [](const GeneratedTags& record) { return record.checkedInPreview(); });
    return records_;
}

void TagGenerationWizard::clearRecords()
{
    records_.clear();
    checks_.clear();
}

bool TagGenerationWizard::askToGenerate(UserPrompt& prompt, bool clearID3v1)
{
    // Only the ID3v1 clear option selects the stronger warning; the ID3v2 option is not passed
    // here.
    const QString warning = clearID3v1
                                ? QStringLiteral("(WARNING: all existing tags will be overwritten and changes cannot be restored!)")
                                : QStringLiteral("(WARNING: Changes cannot be restored!)");
    return AskYesNo(prompt, QStringLiteral("Generate tags for the selected files?\n\n") + warning,
                    TagWizardMessageCaption, PromptIcon::Warning);
}

const TagGenerationOutcome& TagGenerationWizard::update(const TagGenerationUpdateOptions& options, UserPrompt& prompt,
                                                         ProgressMeter& meter, RunControl& control)
{
    // The stop flag is reset so that a stop request left over from generate does not abort the
    // write at once.
    control.stopRequested = false;
    outcome_ = UpdateTags(records_, checks_, options, prompt, meter, control);
    return outcome_;
}

} // namespace quelt
