#pragma once
// The final check of the preview: a new name the rename could never give a file.

#include <QString>

namespace quelt {

/// Longest name, in bytes, that the file systems take (NAME_MAX).
inline constexpr qsizetype MaxNameBytes = 255;

/// Why a new name cannot be given, in the order the check tries them.
enum class NameProblem {
    None,
    EmptyTitle, // nothing before the last "."
    Reserved,   // "." or ".." once the rename drops one trailing period
    TooLong,    // more than MaxNameBytes bytes once encoded
};

/// Checks a new name as the rename will write it (one trailing period dropped).
NameProblem CheckNewName(const QString& newName);

/// The reason the event log gives for a problem; empty for None.
QString NameProblemText(NameProblem problem);

} // namespace quelt
