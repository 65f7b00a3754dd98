#pragma once
// The question before a rename run, the same wherever the run starts (the
// preview window, the main list): "Rename the selected item(s)?" when every
// checked item is valid, and when some are marked invalid the choice between
// renaming them anyway, unchecking them first, and stopping.

#include <functional>

namespace quelt {

struct Settings;
class UserPrompt;

enum class RenameConfirmation {
    Cancelled,        ///< rename nothing
    Confirmed,        ///< rename the checked items as they are
    InvalidUnchecked  ///< the invalid items were unchecked; rename the others
};

/// Asks before a run when WarnBeforeRename is on (without it the run is
/// Confirmed at once). `anyCheckedInvalid`: some checked item is marked invalid.
/// When the user chooses to unmark them, `uncheckInvalid` is called (under the
/// busy pointer of the caller's choosing) before the answer is returned.
RenameConfirmation ConfirmRename(UserPrompt& prompt, const Settings& settings, bool anyCheckedInvalid,
                                 const std::function<void()>& uncheckInvalid);

} // namespace quelt
