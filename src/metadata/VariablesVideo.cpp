// The video variables ("video_date[yyyy-mm-dd]", "video_time[hh-mm]"): the creation
// time of an MP4, MOV, M4V or 3GP file, shown in local time.
#include "metadata/MovieHeader.h"
#include "metadata/VariableGroups.h"

#include <QDateTime>

namespace quelt {
namespace {

// Holds only the creation time in UTC. When the movie header gives none, both video variables give
// no value.
struct VideoFacts {
    std::optional<std::int64_t> createdUtc; // seconds since 1970
};

VideoFacts ReadVideoFacts(const QString& path)
{
    return {ReadMovieHeader(path).createdUtc()};
}

std::optional<QDateTime> LocalCreation(const VideoFacts& facts)
{
    if (!facts.createdUtc)
        return std::nullopt;
    // Shows the UTC time in the machine's time zone. For example, 3600 seconds is 01:00 UTC, which
    // shows as 03:00 where local time is UTC+2.
    return QDateTime::fromSecsSinceEpoch(*facts.createdUtc, Qt::UTC).toLocalTime();
}

// The date comes from the local time, so a file created at 23:30 UTC shows the next day's date
// where local time is ahead of UTC by an hour or more.
VariableValue VideoDate(const VideoFacts& facts, const VariableRequest& request)
{
    const std::optional<QDateTime> created = LocalCreation(facts);
    if (!created)
        return std::nullopt;
    return FormatDateLayout(created->date(), request.layout);
}

VariableValue VideoTime(const VideoFacts& facts, const VariableRequest& request)
{
    const std::optional<QDateTime> created = LocalCreation(facts);
    if (!created)
        return std::nullopt;
    return FormatTimeLayout(created->time(), request.layout);
}

// The "date" and "time" rows take the group's "video_" prefix. Each flag set lists the forms of
// the variable that the row accepts.
const TableVariableGroup<VideoFacts>::Row VideoRows[] = {
    {u"date", &VideoDate, PlainName | DateLayouts},
    {u"time", &VideoTime, PlainName | TimeLayouts},
};

} // namespace

const VariableGroup& VideoVariableGroup()
{
    // Built once, on the first call, and shared by every later call.
    static const TableVariableGroup<VideoFacts> group(u"video_", &ReadVideoFacts, VideoRows, RecordLifetime::KeptWithFile);
    return group;
}

} // namespace quelt
