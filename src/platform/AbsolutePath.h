#pragma once
// Folders made absolute before they are scanned or recorded, so that a run
// recorded from one working folder can be undone from any other.

#include <QString>

namespace quelt::platform {

/// `path` made absolute against `workingFolder` (itself absolute), without
/// resolving symbolic links: "." segments and doubled "/" are dropped and each
/// ".." removes the segment before it (nothing above "/"). A trailing "/" is kept
/// when `path` has one. An empty path stays empty.
QString AbsolutePath(const QString& path, const QString& workingFolder);

/// `path` made absolute against the process's working folder, as above; a path
/// already absolute is only folded. A relative path stays as it is when the
/// working folder cannot be read.
QString AbsolutePath(const QString& path);

} // namespace quelt::platform
