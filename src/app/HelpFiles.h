#pragma once
// Where the help pages are: help/ in the program's resource folder (share/quelt/
// beside the installed program's bin/, or the sources' data/ in a build tree).

#include <QString>

namespace quelt {

/// The folder of the help pages, ending in "/"; empty when none is found.
QString HelpFolder();

} // namespace quelt
