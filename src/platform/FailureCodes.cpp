/*
 * A single static table links each failure code to its kind and to the errno values reported with
 * it. KindOfFailure searches the table by code, and FailureCodeFromErrno searches it by errno, so
 * the first row that lists an errno decides its code.
 */
#include "platform/FailureCodes.h"

#include <array>
#include <cerrno>

namespace quelt::platform {

std::span<const FailureCodeRow> FailureCodeTable()
{
    // Rows with no errno values can be reached only by their code. An errno that no row lists
    // gives FailureUnknown.
    static const std::array<FailureCodeRow, 11> table{{
        {FailureNotFound, FailureKind::NotFound, {ENOENT, ENOTDIR}},
        {FailurePathNotFound, FailureKind::NotFound, {}},
        {FailureCannotAccess, FailureKind::CannotAccess, {EROFS, EBUSY, ETXTBSY, EINVAL, ENAMETOOLONG}},
        {FailureAccessDenied, FailureKind::AccessDenied, {EACCES, EPERM}},
        {FailureIoError, FailureKind::IoError, {EIO}},
        {FailureAlreadyExists, FailureKind::AlreadyExists, {EEXIST, ENOTEMPTY}},
        {FailureBadFileName, FailureKind::DeviceUnavailable, {}},
        {FailureDeviceUnavailable, FailureKind::DeviceUnavailable, {ENODEV, ENXIO}},
        {FailureDiskNotReady, FailureKind::DeviceUnavailable, {}},
        {FailureOutOfMemory, FailureKind::OutOfMemory, {ENOMEM}},
        {FailureUnknown, FailureKind::Unknown, {}},
    }};
    // The array is static, so the returned span stays valid after the call.
    return table;
}

FailureKind KindOfFailure(int code)
{
    for (const FailureCodeRow& row : FailureCodeTable()) {
        if (row.code == code)
            return row.kind;
    }
    // The table is searched in order, one row at a time.
    return FailureKind::Unknown;
}

} // namespace quelt::platform
