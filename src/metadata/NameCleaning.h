#pragma once
// Cleaning a new name of the characters a file name cannot hold, and the name
// helpers other parts of the program reuse.

#include <QString>
#include <QStringView>

namespace quelt {

/// The settings the expansion depends on.
struct ExpansionOptions {
    bool replaceInvalidChars = false; // replace characters a name cannot hold instead of removing them
    QString replaceWith = QStringLiteral("_"); // one character (code point)
    bool enableLogging = true;        // write the failure line to the event log
};

/// ReplaceInvalidChars, ReplaceWith and EnableLogging of AppSettings().
ExpansionOptions ExpansionOptionsFromSettings();

/// Removes the characters a name cannot hold (/ \ : * ? " < > | and the control
/// characters 0-31 and 128-159), or, with replaceInvalidChars on, replaces the nine
/// visible ones by replaceWith ("_" when replaceWith is empty or itself not allowed).
/// Control characters are always removed, so none reaches a file name unseen.
QString FixInvalidChars(const QString& text, const ExpansionOptions& options);
/// FixInvalidChars with the options of AppSettings().
QString FixInvalidChars(const QString& text);

/// What one pass over a new name finds: whether it holds a "%" (a variable
/// reference may start there) and whether FixInvalidChars would change it.
struct NameScan {
    bool percent = false;
    bool invalid = false;
};
NameScan ScanName(QStringView text);

/// True for "." and "..", which are never valid new names.
bool IsReservedName(QStringView name);

/// The text after the last "."; empty when there is none.
QString GetFileExtension(const QString& text);
/// The text before the last "."; the whole text when there is none.
QString GetFileTitle(const QString& text);

} // namespace quelt
