// File times with nanoseconds: statx to read (with the birth time where the file
// system keeps one), utimensat to write.

#include "platform/FileSystem.h"
#include "platform/FileSystemInternal.h"
#include "platform/NameCodec.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace quelt::platform {
namespace {

constexpr std::int32_t NanosecondsPerSecond = 1'000'000'000;

FileTime FromStatx(const struct statx_timestamp& t)
{
    return {std::int64_t(t.tv_sec), std::int32_t(t.tv_nsec)};
}

// A null time becomes UTIME_OMIT, which makes utimensat leave that time unchanged; tv_sec is
// ignored then.
struct timespec ToTimespec(const FileTime* t)
{
    struct timespec ts {};
    if (!t) {
        ts.tv_nsec = UTIME_OMIT;
    } else {
        ts.tv_sec = time_t(t->seconds);
        ts.tv_nsec = long(t->nanoseconds);
    }
    return ts;
}

bool ValidTime(const FileTime* t)
{
    // Null means "leave as is". Otherwise nanoseconds must lie in [0, 999999999]; 1000000000 is
    // rejected with EINVAL before any call.
    return !t || (t->nanoseconds >= 0 && t->nanoseconds < NanosecondsPerSecond);
}

int ReadTimes(const QByteArray& path, FileTimes& times)
{
    return internal::ReadTimesAt(AT_FDCWD, path.constData(), times);
}

} // namespace

int internal::ReadTimesAt(int folder, const char* path, FileTimes& times)
{
    struct statx stx {};
    if (::statx(folder, path, AT_STATX_SYNC_AS_STAT, STATX_ATIME | STATX_MTIME | STATX_BTIME, &stx) != 0)
        return errno;
    // On failure the errno is returned and `times` is left untouched.
    times.ok = true;
    times.modified = FromStatx(stx.stx_mtime);
    times.accessed = FromStatx(stx.stx_atime);
    times.hasBirthTime = (stx.stx_mask & STATX_BTIME) != 0;
    // Without a birth time from the file system, created falls back to the modification time, and
    // hasBirthTime tells callers so.
    times.created = times.hasBirthTime ? FromStatx(stx.stx_btime) : times.modified;
    return 0;
}

FileTimes ReadFileTimes(const QString& path)
{
    FileTimes times;
    // The error code is dropped here; a failed read returns `times` as default-constructed.
    ReadTimes(SystemPath(path), times);
    return times;
}

OpResult SetFileTimes(const QString& path, const FileTime* created, const FileTime* modified,
                      const FileTime* accessed)
{
    const QByteArray bytes = SystemPath(path);
    // utimensat cannot write a creation time, so a request passes only when it equals the current
    // value. Any other value fails before the other times change.
    if (created) {
        // Passing back the creation time as it reads now is no change and may pass.
        FileTimes now;
        if (const int err = ReadTimes(bytes, now))
            return ResultFromErrno(err);
        if (!(*created == now.created))
            return {FailureCannotAccess,
                    QStringLiteral("the file system does not allow setting the creation time")};
    }
    if (!ValidTime(modified) || !ValidTime(accessed))
        return ResultFromErrno(EINVAL);
    // utimensat takes the access time first, then the modification time.
    const struct timespec ts[2] = {ToTimespec(accessed), ToTimespec(modified)};
    if (::utimensat(AT_FDCWD, bytes.constData(), ts, 0) != 0)
        return ResultFromErrno(errno);
    return {};
}

} // namespace quelt::platform
