#pragma once
// Space ticks or clears the check box of the current row of a list or tree,
// whichever column the current cell is in; Qt's own handling reacts only when
// the current cell is the one holding the check box.

class QAbstractItemView;

namespace quelt {

/// From now on, Space without modifiers on `view` flips the check state of the
/// current row's cell in `checkColumn` (through the model's setData, so the
/// model hears it as a user's tick), when that cell is enabled and checkable.
/// Other keys, and Space on rows without a check box, keep their usual effect.
void ToggleChecksWithSpace(QAbstractItemView* view, int checkColumn = 0);

} // namespace quelt
