#pragma once
// The times of an item for the date variables, in local time and as texts in the
// user's locale.

#include <QDateTime>
#include <QString>

#include <optional>

namespace quelt {

/// Selector of GetFileTimes.
enum FileTimeSelector : int { LastAccess = 0, Creation = 1, LastWrite = 2 };

/// One of the item's times in local time; std::nullopt when the path does not
/// exist or its times cannot be read, or for an unknown selector. Creation is the
/// birth time where the file system keeps one, else the modification time.
std::optional<QDateTime> GetFileDateTime(const QString& path, int selector);

struct FileTimeTexts {
    QString date; // the user's short date format
    QString time; // the user's time format with seconds
};
/// GetFileDateTime as texts in the user's locale; both empty when it has none.
FileTimeTexts GetFileTimes(const QString& path, int selector);

} // namespace quelt
