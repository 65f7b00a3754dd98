/*
 * Reads one of an item's three file times in local time, and formats it as the default QLocale's
 * short date and a time with seconds.
 */
#include "metadata/DateVariables.h"

#include "platform/FileSystem.h"

#include <QLocale>

namespace quelt {
namespace {

// The locale's long time format without its time-zone field.
QString TimeFormatWithSeconds(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    // Drops each t outside single quotes and keeps quoted text. For example "h:mm:ss AP t" becomes
    // "h:mm:ss AP" after trimming.
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out.append(c);
    }
    return out.trimmed();
}

} // namespace

std::optional<QDateTime> GetFileDateTime(const QString& path, int selector)
{
    if (selector < LastAccess || selector > LastWrite)
        return std::nullopt;
    const platform::FileTimes times = platform::ReadFileTimes(path);
    if (!times.ok)
        return std::nullopt;
    const platform::FileTime& time = selector == LastAccess ? times.accessed
                                   : selector == Creation  ? times.created
                                                           : times.modified;
    // Whole seconds are converted first, then the sub-second part is added as milliseconds:
    // 123,456,789 ns adds 123 ms.
    return QDateTime::fromSecsSinceEpoch(time.seconds, Qt::LocalTime).addMSecs(time.nanoseconds / 1000000);
}

FileTimeTexts GetFileTimes(const QString& path, int selector)
{
    const std::optional<QDateTime> time = GetFileDateTime(path, selector);
    // An unknown selector or times that cannot be read give two empty texts.
    if (!time)
        return {};
    const QLocale locale;
    return {locale.toString(time->date(), QLocale::ShortFormat),
            locale.toString(time->time(), TimeFormatWithSeconds(locale))};
}

} // namespace quelt
