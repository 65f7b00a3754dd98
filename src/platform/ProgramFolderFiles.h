#pragma once
// The program's own files in the program folder, which scans leave out so that
// no run renames the settings, the event log or the journal it is writing.

#include <QString>
#include <QStringView>

#include <sys/types.h>
#include <vector>

namespace quelt::platform {

struct DirEntry;

/// True for the names of the files the program keeps in its folder: "options.ini",
/// "events.log" and its numbered backups "events0.log", "events1.log", ...,
/// "drinfo.dat" and "drinfo.ids", "tasks.dat", and the temporary files of an atomic replace.
bool IsProgramFileName(QStringView name);

/// The program folder, known by device and inode, so that every path that leads to
/// it (relative, through a symbolic link, with ".." in it) is recognised.
class ProgramFolderFiles {
public:
    /// The folder ProgramFolder() gives.
    ProgramFolderFiles();
    /// A given program folder; one that cannot be read matches no folder.
    explicit ProgramFolderFiles(const QString& programFolder);

    /// True when `folder` is the program folder.
    bool isProgramFolder(const QString& folder) const;

    /// Removes the program's own files from the entries of `folder` when it is the
    /// program folder (the folder is looked at only when an entry has such a name).
    void leaveOut(const QString& folder, std::vector<DirEntry>& entries) const;

private:
    bool known_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

} // namespace quelt::platform
