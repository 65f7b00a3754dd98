// FolderHandle: name-relative presence checks and renames inside one open folder.

#include "platform/FileSystem.h"
#include "platform/FileSystemInternal.h"
#include "platform/NameCodec.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <limits.h>
#include <stdio.h>
#include <unistd.h>

#include <QList>

#include <cstring>
#include <utility>

namespace quelt::platform {
namespace {

// A name the kernel looks up as one entry of the folder: neither empty nor
// holding a "/" or a NUL.
bool IsSingleName(const QByteArray& name)
{
    return !name.isEmpty() && !std::memchr(name.constData(), '/', std::size_t(name.size()))
        && !std::memchr(name.constData(), '\0', std::size_t(name.size()));
}

// Whether folder + name is short enough for a system call: longer paths fail
// there, so they must fail the same way when looked up by name.
bool FitsPathLimit(const QByteArray& folder, const QByteArray& name)
{
    return folder.size() + name.size() < PATH_MAX;
}

// Opens an absolute folder path one component at a time from "/", following no
// symbolic link on the way; the descriptor, or -1 with errno set.
int OpenWithoutLinks(const QByteArray& path)
{
    if (!path.startsWith('/')) {
        errno = EINVAL;
        return -1;
    }
    int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (const QByteArray& component : path.split('/')) {
        if (fd < 0)
            return -1;
        if (component.isEmpty() || component == ".")
            continue;
        const int next = ::openat(fd, component.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int err = errno;
        ::close(fd);
        fd = next;
        errno = err;
    }
    return fd;
}

} // namespace

FolderHandle::FolderHandle(const QString& folder)
    : folder_(folder), folderBytes_(EncodeName(folder))
{
    openError_ = EINVAL;
    if (!folder.endsWith(u'/') || folder.contains(QChar(0)))
        return;
    fd_ = OpenWithoutLinks(folderBytes_);
    openError_ = fd_ < 0 ? errno : 0;
}

FolderHandle::~FolderHandle()
{
    if (fd_ >= 0)
        ::close(fd_);
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept
    : folder_(std::move(other.folder_)), folderBytes_(std::move(other.folderBytes_)),
      fd_(std::exchange(other.fd_, -1)), openError_(other.openError_)
{
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        folder_ = std::move(other.folder_);
        folderBytes_ = std::move(other.folderBytes_);
        fd_ = std::exchange(other.fd_, -1);
        openError_ = other.openError_;
    }
    return *this;
}

ItemPresence FolderHandle::presence(const QByteArray& name) const
{
    if (fd_ < 0 || !IsSingleName(name))
        return ReadItemPresence(folder_ + DecodeName(name));
    return internal::PresenceAt(fd_, name.constData());
}

FileTimes FolderHandle::times(const QByteArray& name) const
{
    if (fd_ < 0 || !IsSingleName(name) || !FitsPathLimit(folderBytes_, name))
        return ReadFileTimes(folder_ + DecodeName(name));
    FileTimes times;
    internal::ReadTimesAt(fd_, name.constData(), times);
    return times;
}

// Never by the path: after the folder was swapped for a symbolic link, the path
// leads somewhere else, the open folder does not.
OpResult FolderHandle::renameNoReplace(const QByteArray& from, const QByteArray& to) const
{
    if (fd_ < 0)
        return ResultFromErrno(openError_);
    // A name that is no single entry names nothing in this folder.
    if (!IsSingleName(from) || !IsSingleName(to))
        return ResultFromErrno(ENOENT);
    if (from == to) {
        // Nothing to do, and nothing replaced; but the item must exist.
        struct stat st {};
        return ::fstatat(fd_, from.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? OpResult{} : ResultFromErrno(errno);
    }
    // The way round a file system without the flag, or a change of letter case on
    // a case-insensitive one, goes through the open folder too.
    return internal::RenameNoReplaceAt(fd_, from, to);
}

std::vector<ItemIdentity> FolderAndParents(const QString& folder)
{
    std::vector<ItemIdentity> chain;
    int fd = ::open(EncodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    while (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            break;
        const ItemIdentity identity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
        // "/" is its own parent.
        if (!chain.empty() && chain.back() == identity)
            break;
        chain.push_back(identity);
        const int parent = ::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = parent;
    }
    if (fd >= 0)
        ::close(fd);
    return chain;
}

} // namespace quelt::platform
