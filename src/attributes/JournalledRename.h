#pragma once
// Renames that do not come from the main list's preview (hidden set or cleared, a
// name typed in the properties window) still go through a rename run, so each
// is recorded in the recovery journal first and the run can be undone.

#include "base/PreviewItem.h"
#include "base/Progress.h"
#include "base/UserPrompt.h"

namespace quelt {

/// Renames every item of `items` (folder, old name, new name) in one run that
/// neither rebuilds the main list nor shows a report; afterwards each item's
/// renameDone says whether it was renamed.
void RenameJournalled(PreviewArray& items, ProgressSink& progress, UserPrompt* prompt, bool folderMode);

} // namespace quelt
