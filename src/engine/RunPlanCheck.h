#pragma once
// The check of the whole plan of a preview without duplicates numbering: a new
// name the rename run could not give is not valid.

#include "base/PreviewItem.h"

namespace quelt {

class ExistingNames;

/// Marks invalid, among the first `count` items, every included and valid item
/// whose new name the rename run would refuse:
/// - SameNewName: an earlier item (or an item that keeps its name) takes the same
///   new name in the same folder, letter case aside, as the duplicates numbering
///   compares them;
/// - ExistsOnDisk: the new name is on disk and not freed by the run itself. A
///   name is freed when it is the old name of an item of the run that is valid
///   and moves away (chains and cycles are ordered by the run); a change of
///   letter case only on the item's own file is no conflict.
/// An item made invalid frees nothing, so the items waiting for it follow.
/// Invalid items are taken to stay where they are (the run skips them unless
/// the user insists).
void MarkNamesTheRunCannotGive(PreviewArray& items, qsizetype count, ExistingNames& onDisk);

} // namespace quelt
