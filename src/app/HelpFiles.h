#pragma once
// Where the help pages are: share/quelt/help/ beside the installed program's
// bin/ folder, or the sources' data/help/ when the program runs from its build tree.

#include <QString>

namespace quelt {

/// The folder of the help pages, ending in "/"; empty when none is found.
QString HelpFolder();

/// The help folder beside `executableFolder` (its ../share/quelt/help/), if it exists.
QString InstalledHelpFolder(const QString& executableFolder);

} // namespace quelt
