/*
 * Gives a file's size, never negative, and its text in 1024-based units with thousands grouping.
 */
#include "metadata/FileSizeText.h"

#include "platform/FileSystem.h"

#include <QLocale>

#include <algorithm>

namespace quelt {

std::int64_t GetFileSize(const QString& path)
{
    return std::max<std::int64_t>(0, platform::FileSize(path));
}

QString FormatFileSize(std::int64_t size)
{
    struct Unit {
        std::int64_t bytes;
        const char* name;
    };
    static constexpr Unit Units[] = {
        {std::int64_t(1) << 40, "TB"},
        {std::int64_t(1) << 30, "GB"},
        {std::int64_t(1) << 20, "MB"},
        {std::int64_t(1) << 10, "KB"},
    };
    QLocale locale;
    // Clears OmitGroupSeparator so digits are grouped by thousands.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    for (const Unit& unit : Units) {
        // The test is strictly greater: 1024 stays "1,024 bytes", 1025 gives "1 KB", and 3,500,000
        // truncates to "3 MB".
        if (size > unit.bytes)
            return locale.toString(size / unit.bytes) + u' ' + QLatin1StringView(unit.name);
    }
    return locale.toString(size) + QStringLiteral(" bytes");
}

} // namespace quelt
