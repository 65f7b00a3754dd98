#pragma once
// File-system services for item paths. Paths are QStrings in the program (see
// NameCodec.h for how bytes map to them) and become bytes only in this layer;
// item paths never go through QFile or QDir.

#include "platform/FailureCodes.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <string>
#include <vector>

namespace quelt::platform {

/// Outcome of a file-system change: 0 or a FailureCode, with strerror's text.
struct OpResult {
    int code = 0;
    QString description;
    bool ok() const { return code == 0; }
};

/// Maps an errno value to the program's failure code (FailureCodes.h); anything
/// the table does not name gives FailureUnknown.
int FailureCodeFromErrno(int err);
/// OpResult for an errno value (code and strerror text).
OpResult ResultFromErrno(int err);

/// True when something is at the path (lstat: a dangling symlink exists).
bool PathExists(const QString& path);
/// True when the path is a folder (stat: a symlink to a folder counts); false for
/// an empty path or one of spaces only.
bool FolderExists(const QString& path);
/// True when the path is a regular file (stat: a symlink to one counts), not a
/// folder, named pipe, socket or device.
bool RegularFileExists(const QString& path);

struct DirEntry {
    enum class Type : std::uint8_t { Unknown, File, Directory, Symlink, Other };
    QString name;
    Type type = Type::Unknown; // from d_type; Unknown when the file system does not say
};

/// Lists a folder's entries (without "." and ".."), in readdir order, into
/// `entries` (replacing what it held). Names decode losslessly (NameCodec.h); no
/// entry is stat'ed. Returns false, and sets *error to the errno value, when the
/// folder cannot be opened or read (entries then holds what was read); *error is
/// 0 on success.
bool ListFolder(const QString& folder, std::vector<DirEntry>& entries, int* error = nullptr);
/// The names ListFolder gives, as their bytes, each followed by a NUL, into
/// `names` (replacing what it held; its buffer serves again): for callers that
/// only look names up, without a string per name.
bool ListFolderNameBytes(const QString& folder, QByteArray& names, int* error = nullptr);

/// Windows-style name filter: "*" and "?", letters compared without regard to
/// case, and "*.*" matches every name, also one without a dot.
bool MatchesNameFilter(QStringView name, QStringView pattern);

/// A name filter prepared once (the pattern case folded) for matching many names,
/// with the rules of MatchesNameFilter.
class NameFilter {
public:
    explicit NameFilter(QStringView pattern);
    bool matches(QStringView name) const;

private:
    std::u32string pattern_;
    std::u32string withoutDotStar_; // the pattern without a trailing ".*", else empty
    bool hasDotStar_ = false;
};

/// Renames without ever replacing an existing target (RENAME_NOREPLACE, with the
/// link/unlink and check-then-rename fallbacks where the flag is refused); an
/// existing target gives 58 and both items stay as they were. A change of letter
/// case only, where the file system finds the old item under the new name
/// (case-insensitive), goes through a temporary name in the same folder, because
/// renaming an item onto itself does nothing there. The same path twice is no
/// change (53 when nothing is there). Symlinks are renamed, not their targets.
OpResult RenameNoReplace(const QString& from, const QString& to);

/// Deletes a file (or an empty folder).
OpResult DeletePath(const QString& path);

/// Size in bytes (64-bit) of a file (a symlink's target), 0 for a folder, or -1
/// when the path cannot be read.
std::int64_t FileSize(const QString& path);

/// Attribute bits, in the Windows numbering the rest of the program uses.
enum Attribute : unsigned {
    AttrReadOnly = 0x01,
    AttrHidden = 0x02,
    AttrSystem = 0x04,
    AttrDirectory = 0x10,
    AttrArchive = 0x20,
};

struct AttributeInfo {
    bool ok = false;          // false when the path cannot be read
    unsigned attributes = 0;  // Attribute bits that are on
    unsigned changeable = 0;  // Attribute bits this item's file system lets us change
};

/// Reads read-only (owner's write permission), hidden (leading "." or the FAT
/// hidden bit), system and archive (FAT only), directory.
AttributeInfo ReadAttributes(const QString& path);
/// Which file an entry of a folder is: its device and inode, as lstat gives them
/// (a symbolic link is itself, not its target). Zero: unknown.
struct ItemIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool known() const { return inode != 0; }
    friend bool operator==(const ItemIdentity&, const ItemIdentity&) = default;
};

/// The identity of the entry at `path` (not following a last symbolic link), or
/// an unknown one.
ItemIdentity ReadItemIdentity(const QString& path);

/// The identities of the folder at `folder` (symbolic links followed) and of every
/// folder above it up to "/"; empty when it cannot be opened.
std::vector<ItemIdentity> FolderAndParents(const QString& folder);

/// What a rename checks first, from one lstat (and a stat only for a symbolic link).
struct ItemPresence {
    bool exists = false;   // something is at the path (a dangling symlink is)
    bool readOnly = false; // the AttrReadOnly bit ReadAttributes reports
    ItemIdentity identity; // of the entry itself, when it exists
};

/// Whether an item exists and is read-only, with the results of PathExists and of
/// ReadAttributes' read-only bit (the owner's write permission of the item, or of a
/// symlink's target; on FAT the kernel shows the read-only bit in those permissions),
/// at the cost of one system call for an item that exists.
ItemPresence ReadItemPresence(const QString& path);

struct FileTimes;

/// A folder opened once for calls on many of its items by name: each call looks
/// up one name instead of walking the folder's whole path again. Names are given
/// as their bytes (EncodeName). The folder is opened one component at a time, none
/// of them followed when it is a symbolic link, so a folder swapped for a link
/// opens nothing. The results are those of ReadItemPresence, ReadFileTimes and
/// RenameNoReplace on folder + name; presence and times of a name that is not a
/// single path component, of a path too long for the system, or in a folder that
/// could not be opened are read by the full path. A rename goes only through the
/// open folder, never by a path: without it, it fails with the reason the folder
/// could not be opened. The handle stays on the folder it opened, also when that
/// folder is renamed: open a new one after renaming a folder above it.
class FolderHandle {
public:
    FolderHandle() = default;
    /// `folder` ends in "/". A folder that cannot be opened gives a handle whose
    /// calls all take the full paths.
    explicit FolderHandle(const QString& folder);
    ~FolderHandle();
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    const QString& folder() const { return folder_; }
    /// Whether the folder is open; else openError() is the errno of the failure.
    bool isOpen() const { return fd_ >= 0; }
    int openError() const { return openError_; }
    /// The folder path as its bytes.
    const QByteArray& folderBytes() const { return folderBytes_; }
    ItemPresence presence(const QByteArray& name) const;
    /// ReadFileTimes of folder + name.
    FileTimes times(const QByteArray& name) const;
    OpResult renameNoReplace(const QByteArray& from, const QByteArray& to) const;

private:
    QString folder_;
    QByteArray folderBytes_;
    int fd_ = -1;
    int openError_ = 0;
};

/// Sets the bits of `mask` to their value in `attributes`; others stay. A bit that
/// already has the asked value is no change. Changing a bit outside `changeable`
/// changes nothing and fails: with 75 and the reason as description where the file
/// system does not have the bit (hidden outside FAT: a rename is not an attribute
/// change), with 70 where only the owner may change it. Read-only set removes every
/// write permission bit; cleared, it adds the owner's.
OpResult SetAttributes(const QString& path, unsigned attributes, unsigned mask);

/// A point in time with nanoseconds, seconds since the Unix epoch (UTC).
struct FileTime {
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;
    friend bool operator==(const FileTime&, const FileTime&) = default;
};

struct FileTimes {
    bool ok = false;
    FileTime created;   // birth time where kept, else the modification time
    FileTime modified;
    FileTime accessed;
    bool hasBirthTime = false;
};

/// Reads the times (following a symlink); ok is false when the path cannot be read.
FileTimes ReadFileTimes(const QString& path);
/// Sets the given times with nanoseconds (nullptr leaves one unchanged). A created
/// time cannot be set on Linux: asking for a value other than the one ReadFileTimes
/// reports fails with 75 and "the file system does not allow setting the creation
/// time", and changes nothing.
OpResult SetFileTimes(const QString& path, const FileTime* created, const FileTime* modified,
                      const FileTime* accessed);

} // namespace quelt::platform
