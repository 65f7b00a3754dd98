/*
 * Decides whether a rename run goes ahead: with WarnBeforeRename off it confirms at once, with no
 * checked item invalid it asks a plain yes/no question, and otherwise it offers Yes to rename
 * anyway, No to uncheck the invalid items first, or Cancel.
 */
#include "renaming/ConfirmRename.h"

#include "base/PromptShortcuts.h"
#include "base/Settings.h"

namespace quelt {
namespace {

const QString RenameCaption = QStringLiteral("Rename");
const QString RenameQuestion = QStringLiteral("Rename the selected item(s)?");
const QString InvalidItemsQuestion = QStringLiteral(
    "One or more items are marked as invalid, continue renaming anyway?\r\n\r\n"
    "Press 'Yes' to continue anyway...\r\nPress 'No' to unmark the invalid items and "
    "continue...\r\nPress 'Cancel' to stop the process...");

} // namespace

RenameConfirmation ConfirmRename(UserPrompt& prompt, const Settings& settings, bool anyCheckedInvalid,
                                 const std::function<void()>& uncheckInvalid)
{
    if (!settings.WarnBeforeRename)
        return RenameConfirmation::Confirmed;
    if (!anyCheckedInvalid)
        return AskYesNo(prompt, RenameQuestion, RenameCaption, PromptIcon::Warning) ? RenameConfirmation::Confirmed
                                                                                     : RenameConfirmation::Cancelled;
    // Any answer other than Yes or No, Cancel included, ends in Cancelled and renames nothing.
    switch (prompt.ask({InvalidItemsQuestion, RenameCaption, PromptIcon::Warning, PromptButtons::YesNoCancel,
                        PromptAnswer::Cancel})) {
    case PromptAnswer::Yes:
        return RenameConfirmation::Confirmed;
    case PromptAnswer::No:
        // An empty uncheckInvalid is skipped, yet InvalidUnchecked is still returned.
        if (uncheckInvalid)
            uncheckInvalid();
        return RenameConfirmation::InvalidUnchecked;
    default:
        return RenameConfirmation::Cancelled;
    }
}

} // namespace quelt
