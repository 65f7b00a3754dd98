#pragma once
// Where the help pages are: help/ in the program's resource folder (share/quelt/
// beside the installed program's bin/, or the sources' data/ in a build tree).

#include <QString>
#include <QStringList>

namespace quelt {

/// The folder of the help pages, ending in "/"; empty when none is found.
QString HelpFolder();

} // namespace quelt

namespace quelt {

/// The pages of the manual in `folder` in reading order: index.html, then the
/// others by name.
QStringList HelpPages(const QString& folder);

/// The first page after `current` in reading order, going round to `current`
/// itself last, whose text (without markup, white space collapsed) holds `text`
/// without regard to case; empty when no page does.
QString NextHelpPageWith(const QString& folder, const QString& current, const QString& text);

} // namespace quelt
