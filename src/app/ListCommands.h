#pragma once
// The commands of list mode that read or change files outside the list: drops
// from a file manager, "Import List from File" and "Physically Remove Files".

#include "engine/ScanFolder.h"
#include "base/ItemList.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace quelt {

class UserPrompt;

/// Folder (ending in "/") and name of a full path; a trailing "/" is ignored.
struct SplitPath {
    QString folder;
    QString name;
};
SplitPath SplitFullPath(const QString& path);

/// Adds dropped paths to the flat `list` in order, until the stop request of
/// `control` is set: a missing path is passed over, a folder is scanned with all
/// its sub-folders (filter "*.*", no attribute filter; folders-only as given),
/// anything else becomes one row. Returns the number of rows added.
qsizetype AddDroppedPaths(ItemList& list, const QStringList& paths, const ScanOptions& options,
                          ProgressSink* progress = nullptr, RunControl& control = ScanControl);

/// Reads a list file, one full path a line: in folders-only mode a line naming an
/// existing folder, otherwise one naming an existing entry that is not a folder,
/// becomes a row. False when the file cannot be read (nothing is added then).
bool ImportListFile(const QString& path, ItemList& list, bool foldersOnly, bool autoSelectFiles);

/// The folder a dialog for the user's own files opens in: `lastChosen` when it is
/// an existing folder outside the program folder (which holds the program's own
/// files, not the user's), else the home folder.
QString DialogStartFolder(const QString& lastChosen);

inline const QString RemoveFilesQuestion =
    QStringLiteral("This action will PHYSICALLY remove the selected file(s) from disk. Are you sure?\r\n\r\n"
                   "The files are moved to the trash.");
inline const QString DeleteForGoodQuestion =
    QStringLiteral("One or more files cannot be moved to the trash (their file system has none).\r\n\r\n"
                   "Delete them for good?");
inline const QString RemoveFilesFailed =
    QStringLiteral("One or more files could not be deleted!\r\n\r\n"
                   "Make sure they are not locked by other program and are not set as read-only.");

/// How files leave the disk; tests replace them.
struct FileRemoval {
    std::function<bool(const QString&)> moveToTrash;
    std::function<bool(const QString&)> deleteForGood;
};
/// QFile::moveToTrash and QFile::remove.
FileRemoval DesktopFileRemoval();

/// "Physically Remove Files": with selected rows, asks first (warning, Yes/No),
/// then moves each selected row's file to the trash; files that cannot go to the
/// trash are deleted for good only after a second question. Rows of removed files
/// leave the list; if any file stayed, says so. Returns the number of rows removed.
qsizetype RemoveFilesPhysically(ItemList& list, const std::vector<bool>& selected, UserPrompt& prompt,
                                const QString& caption, const FileRemoval& removal = DesktopFileRemoval());

/// The in-place rename of one item of the file tree: the typed name goes through
/// FixInvalidChars and is trimmed; the item is renamed within `folder`, never over
/// an existing item; the result is logged when logging is on. Returns the new
/// name, or an empty text when the item kept its name.
QString RenameTreeItem(const QString& folder, const QString& oldName, const QString& typedName);
} // namespace quelt
