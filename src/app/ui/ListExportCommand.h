#pragma once
// The "Export List To" commands: the save dialog, the writer, the messages.

#include <QString>

#include <functional>

class QWidget;

namespace quelt {

class ItemList;
class UserPrompt;

enum class ExportFormat { Text, Html };

/// Asks for the file to write: start path (folder + proposed name) and filter in,
/// the chosen path out, empty when cancelled. Tests replace the system dialog.
using ExportFileAsker = std::function<QString(const QString& startPath, const QString& filter)>;

/// The system save dialog titled "Export List...", asking before it overwrites.
ExportFileAsker SystemExportFileAsker(QWidget* parent);

/// Exports `list`: asks for the file (proposed "list.txt" or "list.htm" in
/// `startFolder`), writes it with the busy pointer, and tells the outcome:
/// "File '...' created successfully!" (caption `caption`) or "File could not be
/// created!". A cancelled dialog does nothing. True when a file was written.
bool ExportList(const ItemList& list, ExportFormat format, const QString& startFolder, const QString& caption,
                UserPrompt& prompt, const ExportFileAsker& askFile);

} // namespace quelt
