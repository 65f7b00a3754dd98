#pragma once
// The three time stamps of an item as local date-times, where a new value for a
// stamp can come from, and the write of one stamp.

#include "platform/FileSystem.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quelt {

/// Where a stamp takes its new value from, as the "Set by" buttons store it.
enum class SetByMode : int {
    OwnCreated = 0,
    OwnModified = 1,
    OwnAccessed = 2,
    PictureTaken = 3,    // EXIF entry 9003
    PictureModified = 4, // EXIF entry 132
    DocumentCreated = 5,
    DocumentPrinted = 6,
    DocumentSaved = 7,
    Manually = 8,
};
inline constexpr int SetByModeCount = 9;

/// The caption of a mode's option, with its "&" marks ("Time && Date Picture &Taken").
QString SetByModeCaption(SetByMode mode);
/// The caption of a "Set by" button for a mode: "Set by => " + the option's caption.
QString SetByButtonCaption(SetByMode mode);

/// Which stamp WriteFileStamp writes.
enum StampBit : int { StampBitCreated = 1, StampBitModified = 2, StampBitAccessed = 4 };

/// The created, modified and accessed times of an existing item; none when they
/// cannot be read.
std::optional<platform::FileTimes> ReadFileStamps(const QString& path);

/// A file time as a local date-time (milliseconds kept) and back (a local time
/// taken with the current time-zone rule).
QDateTime LocalDateTime(const platform::FileTime& time);
platform::FileTime FileTimeOf(const QDateTime& local);

/// Writes one stamp (`which`: 1 created, 2 modified, 4 accessed), leaving the others
/// as they are. The created time cannot be set on Linux: a different value fails
/// with the reason.
platform::OpResult WriteFileStamp(const QString& path, const platform::FileTime& value, int which);

/// Year, month, day, hour, minute and second equal.
bool SameSecond(const QDateTime& a, const QDateTime& b);
bool SameSecond(const platform::FileTime& a, const platform::FileTime& b);

} // namespace quelt
