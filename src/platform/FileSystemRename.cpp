// RenameNoReplace: renames that never replace an existing item.

#include "platform/FileSystem.h"
#include "platform/FileSystemInternal.h"
#include "platform/NameCodec.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace quelt::platform {
namespace {

// Fresh temporary names tried before a case change gives up.
constexpr int TemporaryNameAttempts = 16;

// Both branches rename inside the one folder descriptor with RENAME_NOREPLACE, so the kernel fails
// with EEXIST instead of replacing. The raw syscall serves C libraries that lack the renameat2
// wrapper.
int RenameAt2NoReplace(int folder, const char* from, const char* to)
{
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 28)
    return ::renameat2(folder, from, folder, to, RENAME_NOREPLACE);
#else
    return int(::syscall(SYS_renameat2, folder, from, folder, to, RENAME_NOREPLACE));
#endif
}

// Errors of link() that mean "this file system has no hard links for us" rather
// than a fault of the rename itself.
bool LinkUnsupported(int err)
{
    return err == EPERM || err == EOPNOTSUPP || err == ENOTSUP || err == EMLINK || err == ENOSYS;
}

qsizetype LastSlash(const QByteArray& path)
{
    return path.lastIndexOf('/');
}

// One rename with the flag, or its fallback where the file system refuses it.
OpResult RenameOnce(int folder, const QByteArray& from, const QByteArray& to)
{
    if (RenameAt2NoReplace(folder, from.constData(), to.constData()) == 0)
        return {};
    const int err = errno;
    // EINVAL or ENOSYS means the kernel or file system does not take the flag, so the fallback
    // runs. Any other error, EEXIST included, is returned as it is.
    if (err == EINVAL || err == ENOSYS)
        return internal::RenameWithoutNoReplaceFlagAt(folder, from, to);
    return ResultFromErrno(err);
}

// For "dir/Song.mp3" this gives "dir/.quelt-rename-" plus a hex token. A path without a slash
// gives lastIndexOf -1 and so an empty folder part, which keeps the temporary relative like the
// path.
QByteArray TemporaryNameBeside(const QByteArray& path)
{
    const QByteArray folder = path.left(LastSlash(path) + 1);
    const quint64 token = QRandomGenerator::global()->generate64();
    return folder + ".quelt-rename-" + QByteArray::number(token, 16);
}

} // namespace

namespace internal {

OpResult RenameAfterCheckAt(int folder, const QByteArray& from, const QByteArray& to)
{
    // AT_SYMLINK_NOFOLLOW makes a dangling symlink at `to` count as existing, so it blocks the
    // rename too.
    struct stat st {};
    if (::fstatat(folder, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return ResultFromErrno(EEXIST);
    // Only ENOENT means the target is absent; any other lookup error, such as EACCES, is returned.
    if (errno != ENOENT)
        return ResultFromErrno(errno);
    if (::renameat(folder, from.constData(), folder, to.constData()) != 0)
        return ResultFromErrno(errno);
    return {};
}

OpResult RenameAfterCheck(const QByteArray& from, const QByteArray& to) { return RenameAfterCheckAt(AT_FDCWD, from, to); }

// linkat fails with EEXIST when `to` exists, which keeps the no-replace rule without a separate
// check.
OpResult RenameByLinkAt(int folder, const QByteArray& from, const QByteArray& to)
{
    // linkat without AT_SYMLINK_FOLLOW links a symlink itself, not its target.
    if (::linkat(folder, from.constData(), folder, to.constData(), 0) != 0) {
        const int err = errno;
        if (LinkUnsupported(err))
            return RenameAfterCheckAt(folder, from, to);
        return ResultFromErrno(err);
    }
    // If the old name cannot be removed, the new link is removed again, so the item keeps only its
    // old name and the unlink error is reported.
    if (::unlinkat(folder, from.constData(), 0) != 0) {
        const int err = errno;
        ::unlinkat(folder, to.constData(), 0);
        return ResultFromErrno(err);
    }
    return {};
}

OpResult RenameByLink(const QByteArray& from, const QByteArray& to) { return RenameByLinkAt(AT_FDCWD, from, to); }

OpResult RenameWithoutNoReplaceFlagAt(int folder, const QByteArray& from, const QByteArray& to)
{
    struct stat st {};
    if (::fstatat(folder, from.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return ResultFromErrno(errno);
    // Folders cannot be hard-linked, so they take the check-then-rename path; every other kind of
    // item tries linking first.
    return S_ISDIR(st.st_mode) ? RenameAfterCheckAt(folder, from, to) : RenameByLinkAt(folder, from, to);
}

OpResult RenameWithoutNoReplaceFlag(const QByteArray& from, const QByteArray& to)
{
    return RenameWithoutNoReplaceFlagAt(AT_FDCWD, from, to);
}

bool IsCaseChangeOfSameItem(const QByteArray& from, const QByteArray& to)
{
    return IsCaseChangeOfSameItemAt(AT_FDCWD, from, to);
}

bool IsCaseChangeOfSameItemAt(int folder, const QByteArray& from, const QByteArray& to)
{
    const qsizetype fromSlash = LastSlash(from);
    const qsizetype toSlash = LastSlash(to);
    // The folder parts must match byte for byte, so "a/Song" to "b/song" is never a case change.
    if (from.left(fromSlash + 1) != to.left(toSlash + 1))
        return false;
    const QByteArray fromName = from.mid(fromSlash + 1);
    const QByteArray toName = to.mid(toSlash + 1);
    // Identical name bytes are no case change. Decoded names must match ignoring case, as
    // "song.mp3" and "Song.MP3" do.
    if (fromName == toName
        || DecodeName(fromName).compare(DecodeName(toName), Qt::CaseInsensitive) != 0)
        return false;
    struct stat a {};
    struct stat b {};
    // Both spellings must lead to the same device and inode, which shows `to` is the item itself
    // and not a separate item.
    return ::fstatat(folder, from.constData(), &a, AT_SYMLINK_NOFOLLOW) == 0
        && ::fstatat(folder, to.constData(), &b, AT_SYMLINK_NOFOLLOW) == 0 && a.st_dev == b.st_dev
        && a.st_ino == b.st_ino;
}

OpResult RenameThroughTemporary(const QByteArray& from, const QByteArray& to)
{
    return RenameThroughTemporaryAt(AT_FDCWD, from, to);
}

OpResult RenameThroughTemporaryAt(int folder, const QByteArray& from, const QByteArray& to)
{
    QByteArray temporary;
    // Starting as EEXIST makes the first attempt run. The loop retries only while a random name
    // collides, and gives up after TemporaryNameAttempts tries.
    OpResult moved = ResultFromErrno(EEXIST);
    for (int attempt = 0; attempt < TemporaryNameAttempts && moved.code == FailureAlreadyExists; ++attempt) {
        temporary = TemporaryNameBeside(to);
        moved = RenameOnce(folder, from, temporary);
    }
    if (!moved.ok())
        return moved;
    // The first step freed the old spelling, so this no-replace rename to the new spelling can
    // succeed.
    const OpResult result = RenameOnce(folder, temporary, to);
    if (result.ok())
        return result;
    // On failure the item goes back to `from`. If that fails too, the error text names the
    // temporary where the item now sits.
    const OpResult back = RenameOnce(folder, temporary, from);
    if (!back.ok()) {
        return {result.code, result.description + QStringLiteral("; the item was left as \"")
                                 + DecodeName(temporary) + QStringLiteral("\"")};
    }
    return result;
}

} // namespace internal

OpResult RenameNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = SystemPath(from);
    const QByteArray target = SystemPath(to);
    if (source == target) {
        // Nothing to do, and nothing replaced; but the item must exist.
        struct stat st {};
        // Same path succeeds only when the item exists; lstat checks a symlink itself, not its
        // target.
        return ::lstat(source.constData(), &st) == 0 ? OpResult{} : ResultFromErrno(errno);
    }
    return internal::RenameNoReplaceAt(AT_FDCWD, source, target);
}

namespace internal {

OpResult RenameNoReplaceAt(int folder, const QByteArray& from, const QByteArray& to)
{
    const OpResult result = RenameOnce(folder, from, to);
    // EEXIST may only mean the same item under another letter case. Only then does the rename go
    // through a temporary name, so a different item is never replaced.
    if (result.code == FailureAlreadyExists && IsCaseChangeOfSameItemAt(folder, from, to))
        return RenameThroughTemporaryAt(folder, from, to);
    return result;
}

} // namespace internal

} // namespace quelt::platform
