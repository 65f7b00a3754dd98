#include "platform/ItemFile.h"

#include "platform/FileSystem.h"
#include "platform/NameCodec.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quelt::platform {
namespace {

// Chunk of the largest single read; read() loops over chunks for larger requests.
constexpr std::int64_t ReadChunk = 1 << 20;

// The file a path finally names, so that replacing a symlinked item rewrites its
// target and keeps the link; the path itself when it does not resolve.
QByteArray ResolvedTarget(const QString& path)
{
    const QByteArray bytes = SystemPath(path);
    char* real = ::realpath(bytes.constData(), nullptr);
    if (!real)
        return bytes;
    QByteArray out(real);
    std::free(real);
    return out;
}

// The folder part of a path, with its slash.
QByteArray FolderOf(const QByteArray& path)
{
    return path.left(path.lastIndexOf('/') + 1);
}

// A short name of its own: the item's name plus a suffix could pass NAME_MAX.
QByteArray TemporaryPattern(const QByteArray& folder)
{
    return folder + ".quelt-XXXXXX";
}

// The path through which an open file can be opened again or linked.
QByteArray FdPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

} // namespace

ItemFile::~ItemFile()
{
    if (!tempPath_.isEmpty())
        discardTemporary();
    close();
}

ItemFile::ItemFile(ItemFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_), tempPath_(std::move(other.tempPath_)),
      unnamed_(std::exchange(other.unnamed_, false))
{
    other.tempPath_.clear();
}

ItemFile& ItemFile::operator=(ItemFile&& other) noexcept
{
    if (this != &other) {
        discardTemporary();
        fd_ = std::exchange(other.fd_, -1);
        error_ = other.error_;
        tempPath_ = std::move(other.tempPath_);
        other.tempPath_.clear();
        unnamed_ = std::exchange(other.unnamed_, false);
    }
    return *this;
}

bool ItemFile::open(const QString& path, Mode mode)
{
    close();
    const QByteArray bytes = SystemPath(path);
    // O_NONBLOCK so that a FIFO or device named like a song cannot hang the open;
    // only regular files are item contents.
    const int flags = (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK;
    fd_ = ::open(bytes.constData(), flags);
    if (fd_ < 0) {
        // A folder opened for writing says EISDIR; it is the same case as below.
        error_ = errno == EISDIR ? FailureCannotAccess : FailureCodeFromErrno(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        close();
        error_ = FailureCannotAccess;
        return false;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    error_ = 0;
    return true;
}

void ItemFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::int64_t ItemFile::size() const
{
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0)
        return -1;
    return st.st_size;
}

QByteArray ItemFile::read(std::int64_t offset, std::int64_t length)
{
    QByteArray out;
    if (fd_ < 0 || offset < 0 || length <= 0)
        return out;
    const std::int64_t available = size() - offset;
    if (available <= 0)
        return out;
    // Never allocate more than the file holds, whatever a caller asks for.
    length = std::min(length, available);
    out.resize(qsizetype(length));
    std::int64_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd_, out.data() + done, size_t(std::min(length - done, ReadChunk)), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    out.resize(qsizetype(done));
    return out;
}

bool ItemFile::write(std::int64_t offset, const QByteArray& bytes)
{
    if (fd_ < 0 || offset < 0) {
        error_ = FailureCannotAccess;
        return false;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.constData() + done, size_t(bytes.size() - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error_ = FailureCodeFromErrno(n < 0 ? errno : EIO);
            return false;
        }
        done += n;
    }
    return true;
}

bool ItemFile::truncate(std::int64_t length)
{
    if (fd_ < 0 || ::ftruncate(fd_, length) != 0) {
        error_ = fd_ < 0 ? FailureCannotAccess : FailureCodeFromErrno(errno);
        return false;
    }
    return true;
}

bool ItemFile::sync()
{
    if (fd_ < 0 || ::fsync(fd_) != 0) {
        error_ = fd_ < 0 ? FailureCannotAccess : FailureCodeFromErrno(errno);
        return false;
    }
    return true;
}

bool ItemFile::createTemporaryBeside(const QString& path)
{
    discardTemporary();
    const QByteArray target = ResolvedTarget(path);
    struct stat st {};
    const mode_t mode = ::stat(target.constData(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    const QByteArray folder = FolderOf(target);
    // An unnamed file first: a process killed while it writes leaves nothing behind.
    fd_ = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0 && ::access(FdPath(fd_).constData(), F_OK) == 0) {
        unnamed_ = true;
        tempPath_ = QString::fromLatin1(FdPath(fd_));
    } else {
        // File systems without unnamed files (and a system without /proc): a named one.
        close();
        QByteArray pattern = TemporaryPattern(folder);
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ < 0) {
            error_ = FailureCodeFromErrno(errno);
            return false;
        }
        tempPath_ = DecodeName(pattern);
    }
    ::fchmod(fd_, mode);
    error_ = 0;
    return true;
}

bool ItemFile::replace(const QString& path)
{
    if (tempPath_.isEmpty() || fd_ < 0) {
        error_ = FailureCannotAccess;
        return false;
    }
    if (::fsync(fd_) != 0) {
        error_ = FailureCodeFromErrno(errno);
        discardTemporary();
        return false;
    }
    const QByteArray to = ResolvedTarget(path);
    if (unnamed_ && !nameUnnamedTemporary(FolderOf(to))) {
        discardTemporary();
        return false;
    }
    close();
    const QByteArray from = SystemPath(tempPath_);
    if (::rename(from.constData(), to.constData()) != 0) {
        error_ = FailureCodeFromErrno(errno);
        discardTemporary();
        return false;
    }
    tempPath_.clear();
    return true;
}

// Gives the unnamed temporary a name in `folder`, the step before the rename
// over the file: a kill can leave a temporary only between the two calls.
bool ItemFile::nameUnnamedTemporary(const QByteArray& folder)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        QByteArray name = TemporaryPattern(folder);
        name.chop(6);
        name += QByteArray::number(QRandomGenerator::global()->bounded(1u << 30), 36).rightJustified(6, '0');
        if (::linkat(AT_FDCWD, FdPath(fd_).constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            unnamed_ = false;
            tempPath_ = DecodeName(name);
            return true;
        }
        if (errno != EEXIST) {
            error_ = FailureCodeFromErrno(errno);
            return false;
        }
    }
    error_ = FailureCodeFromErrno(EEXIST);
    return false;
}

void ItemFile::discardTemporary()
{
    close();
    if (!tempPath_.isEmpty() && !unnamed_)
        ::unlink(SystemPath(tempPath_).constData());
    tempPath_.clear();
    unnamed_ = false;
}

QByteArray ReadFileStart(const QString& path, std::int64_t maxBytes)
{
    ItemFile file;
    if (!file.open(path))
        return {};
    return file.read(0, maxBytes);
}

} // namespace quelt::platform
