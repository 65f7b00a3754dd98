#pragma once
// The checks of the preview on new names, and the texts of the reasons an item
// is invalid.

#include "base/PreviewItem.h"

#include <QString>

namespace quelt {

struct Settings;

/// Longest name, in bytes, that the file systems take (NAME_MAX).
inline constexpr qsizetype MaxNameBytes = 255;

/// Length, in UTF-16 code units, past which a new name stops growing during a
/// preview: far above any name a file system takes, low enough that rules which
/// double a name cannot exhaust memory.
inline constexpr qsizetype MaxGrowingNameLength = 64 * 1024;

/// Checks a new name as the rename will write it (one trailing period dropped):
/// EmptyTitle, InvalidCharacter, Reserved, TooLong, in that order; None when the
/// disk can take it.
InvalidReason CheckNewName(const QString& newName);

/// The reason of an invalid item as the user reads it ("the same new name as
/// another item"); `detail` fills the rule's or variable's name. Empty for None.
QString InvalidReasonText(InvalidReason reason, const QString& detail = QString());
/// InvalidReasonText of the item's reason; empty for a valid item.
QString InvalidReasonText(const PreviewItem& item);

/// Why the texts of `settings` that become part of new names (AutoNumberDuplicated,
/// ReplaceWith) cannot be used: a message for the user, empty when both are fine.
/// A character a file name cannot hold (a separator above all) is refused.
QString NameSettingsProblem(const Settings& settings);

/// The text cleaned as a rule's result is (FixInvalidChars with the current
/// options), so that no separator from the settings reaches a name.
QString CleanedNameSetting(const QString& text);

} // namespace quelt
