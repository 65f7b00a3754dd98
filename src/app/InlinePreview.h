#pragma once
// The inline preview of list mode: runs the preview engine over the file list
// and the rules and writes each row's new name, validation and colour into the
// list's "New Name" and "Validation" columns.

#include "base/ItemList.h"
#include "base/PreviewItem.h"
#include "base/Progress.h"
#include "base/RunControl.h"
#include "engine/RuleLine.h"

#include <cstdint>
#include <vector>

namespace quelt {

struct Settings;
class UserPrompt;

inline const QString ValidationOk = QStringLiteral("OK");

/// The text colours of the new names (0x00BBGGRR; 0 is the view's normal colour).
struct PreviewColours {
    std::uint32_t valid = 0;
    std::uint32_t invalid = 0;
    std::uint32_t skipped = 0;
};
/// The colours of MarkWithColors, ValidColor, InvalidColor and SkippedColor.
PreviewColours PreviewColoursOf(const Settings& settings);

/// Runs the engine over the flat `list` and writes the results into its rows:
/// an item left out clears its row's columns (skipped colour); an included item
/// writes its new name and "OK" or "Failed" into its own row, or, when that row's
/// name is no longer the item's old name (the list was reordered since), into the
/// first row with that name. Between the engine and the rows the sink shows
/// "Updating list, please wait...", then the rows' progress whenever due; the
/// views hear of the new columns at each yield and at the end. Returns true when
/// it ran to its end, false when the stop request of `control` ended it (the rows
/// not reached keep their columns). An empty list does nothing and returns true.
bool PreviewNames(ItemList& list, const std::vector<RuleLine>& rules, ProgressSink& sink, RunControl& control,
                  bool foldersOnly, const PreviewColours& colours, int doEventsTimeout);

/// Clears the "New Name" and "Validation" columns and the colours of every row
/// (instant preview turned off), telling the views once.
void ClearPreviewColumns(ItemList& list);

/// Whether `preview` holds the items of the flat `list`, row for row (folder and
/// name): the new names shown are then the ones a rename run would use. A preview
/// of another list (a preview window of scan mode replaced it) does not.
bool PreviewIsOfList(const PreviewArray& preview, const ItemList& list);

inline const QString CreateRuleFirst =
    QStringLiteral("Please create at least one rule...\r\n\r\nSelect a rule from the available rules and add it to "
                   "the list, then check the \r\nfiles/folders you want to rename and press the Preview & Rename "
                   "button to continue...");

/// "&Preview && Rename" of either mode: true when `items` has a checked item and
/// there are `checkedRules`; otherwise says what is missing (information,
/// caption "Preview & Rename") and returns false.
bool ReadyToPreview(const ItemList& items, qsizetype checkedRules, UserPrompt& prompt);

/// "&Rename" of list mode with instant preview: true when there are
/// `checkedRules` and a checked row; otherwise says what is missing
/// (information, caption "Rename") and returns false.
bool ReadyToRenameList(const ItemList& list, qsizetype checkedRules, UserPrompt& prompt);

} // namespace quelt
