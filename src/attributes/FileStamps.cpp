/*
 * Maps each Set-by mode to its option caption, reads an existing item's three stamps through the
 * platform layer, converts between file times and local date-times, writes one chosen stamp, and
 * compares values to the second. The conversions keep only milliseconds. FileTimeOf floors to the
 * earlier second, so the nanosecond part stays in 0..999,999,999 even before the epoch.
 */
#include "attributes/FileStamps.h"

#include <array>

namespace quelt {
namespace {

// Indexed by the SetByMode value, so the order must follow the enum. In Qt captions "&&" shows a
// literal ampersand and a single "&" marks the mnemonic letter.
constexpr std::array<const char*, SetByModeCount> ModeCaptions{
    "Time && Date Cre&ated",       "Time && Date &Modified",  "Time && Date &Accessed",
    "Time && Date Picture &Taken", "Time && Date Last Mo&dified", "Time && Date C&reated",
    "Time && Date Last &Printed",  "Time && Date Last &Saved", "Manua&lly",
};

} // namespace

QString SetByModeCaption(SetByMode mode)
{
    const int index = int(mode);
    // A cast such as SetByMode(9) or SetByMode(-1) gives an empty caption instead of reading past
    // the table.
    if (index < 0 || index >= SetByModeCount)
        return {};
    return QString::fromLatin1(ModeCaptions[std::size_t(index)]);
}

QString SetByButtonCaption(SetByMode mode) { return QStringLiteral("Set by => ") + SetByModeCaption(mode); }

std::optional<platform::FileTimes> ReadFileStamps(const QString& path)
{
    if (!platform::PathExists(path))
        return std::nullopt;
    platform::FileTimes times = platform::ReadFileTimes(path);
    if (!times.ok)
        return std::nullopt;
    return times;
}

QDateTime LocalDateTime(const platform::FileTime& time)
{
    // Nanoseconds are truncated to milliseconds: seconds 1 with nanoseconds 999,999,999 becomes
    // 1999 ms.
    return QDateTime::fromMSecsSinceEpoch(time.seconds * 1000 + time.nanoseconds / 1'000'000, Qt::LocalTime);
}

platform::FileTime FileTimeOf(const QDateTime& local)
{
    const qint64 msecs = local.toMSecsSinceEpoch();
    qint64 seconds = msecs / 1000;
    qint64 rest = msecs % 1000;
    // Division truncates toward zero, so -1500 ms first gives seconds -1 and rest -500. Shifting
    // to seconds -2 and rest 500 gives 500,000,000 nanoseconds.
    if (rest < 0) {
        rest += 1000;
        --seconds;
    }
    return {seconds, std::int32_t(rest * 1'000'000)};
}

platform::OpResult WriteFileStamp(const QString& path, const platform::FileTime& value, int which)
{
    // Only the chosen stamp gets a pointer and the other two are passed as null. `which` must be a
    // single bit, so a mask such as 3 falls to the failure.
    switch (which) {
    case StampBitCreated:
        return platform::SetFileTimes(path, &value, nullptr, nullptr);
    case StampBitModified:
        return platform::SetFileTimes(path, nullptr, &value, nullptr);
    case StampBitAccessed:
        return platform::SetFileTimes(path, nullptr, nullptr, &value);
    default:
        return {platform::FailureCannotAccess, QStringLiteral("no such time stamp")};
    }
}

bool SameSecond(const QDateTime& a, const QDateTime& b)
{
    // Each date-time is compared in its own fields, and milliseconds are ignored.
    return a.date() == b.date() && a.time().hour() == b.time().hour() && a.time().minute() == b.time().minute()
        && a.time().second() == b.time().second();
}

// Only whole seconds count, so values that differ only in nanoseconds are equal.
bool SameSecond(const platform::FileTime& a, const platform::FileTime& b) { return a.seconds == b.seconds; }

} // namespace quelt
