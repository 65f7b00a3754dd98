#pragma once
// "Export List To": the current item list as a text file or a web page. Every
// item is written, in list order, whatever its check mark; in the tree each item
// goes with the folder node above it. Both files end in CR LF lines and are
// replaced atomically, so a failed write leaves the old file as it was.

#include <QByteArray>
#include <QString>

namespace quelt {

class ItemList;

/// What the footer of both files says.
struct ExportFooter {
    QString created;   ///< "date, time" in the user's locale
    QString caption;   ///< the main window caption, trimmed by the writer
    QString siteUrl;   ///< the product web site (web page only)
};

/// The footer of this moment: the date and time in the user's locale.
ExportFooter CurrentExportFooter(const QString& caption);

/// The text file: one "folder + name" line per item, an empty line, "Created: ..."
/// and "Generated using ...". Names are written with their own bytes.
QByteArray TextListExport(const ItemList& list, const ExportFooter& footer);

/// The web page, UTF-8 and declared so; folders and names are escaped for HTML
/// (a name with "<" or "&" shows as itself), and bytes of a name that are not
/// UTF-8 show as U+FFFD.
QByteArray HtmlListExport(const ItemList& list, const ExportFooter& footer);

/// Replaces `path` with `bytes` atomically. False when the file could not be
/// written (the old file, if any, is unchanged).
bool WriteExportFile(const QString& path, const QByteArray& bytes);

/// The messages of the export commands.
QString ExportCreatedMessage(const QString& path);
inline const QString ExportFailedMessage = QStringLiteral("File could not be created!");

} // namespace quelt
