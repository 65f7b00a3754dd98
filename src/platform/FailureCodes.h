#pragma once
// The program's failure codes: what the file-system layer reports, what the rename
// run records and what the renaming report explains, in one table.

#include <initializer_list>
#include <span>

namespace quelt::platform {

constexpr int FailureUnknown = 51; // an errno value with no better match
constexpr int FailureBadFileName = 52;
constexpr int FailureNotFound = 53;
constexpr int FailureIoError = 57;
constexpr int FailureAlreadyExists = 58;
constexpr int FailureDeviceUnavailable = 68;
constexpr int FailureAccessDenied = 70;
constexpr int FailureDiskNotReady = 71;
constexpr int FailureCannotAccess = 75;
constexpr int FailurePathNotFound = 76;
constexpr int FailureOutOfMemory = 31001;

/// What a failure code says went wrong; the renaming report explains each kind once.
enum class FailureKind { NotFound, CannotAccess, AccessDenied, IoError, AlreadyExists, DeviceUnavailable, OutOfMemory, Unknown };

struct FailureCodeRow {
    int code;
    FailureKind kind;
    std::initializer_list<int> errnos; // the errno values reported with this code
};

/// Every failure code the program names, with its kind and its errno values.
std::span<const FailureCodeRow> FailureCodeTable();

/// The kind of a failure code; Unknown for a code the table does not hold.
FailureKind KindOfFailure(int code);

} // namespace quelt::platform
