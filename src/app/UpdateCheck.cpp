/*
 * Turns the update server's answer into a ReleaseInfo and orders version strings. ParseReleaseInfo
 * checks the size, the field count, the marker, the version and the download scheme before it
 * returns anything. CurrentVersion takes the running version from the program title, and
 * CompareVersions sets it against the version the answer offers.
 */
#include "app/UpdateCheck.h"

#include "engine/RuleLine.h"

#include <QList>
#include <QUrl>

namespace quelt {

namespace {

// Fields after the sixth are ignored.
constexpr qsizetype ReleaseInfoFields = 6;

} // namespace

std::optional<ReleaseInfo> ParseReleaseInfo(QByteArrayView answer)
{
    // The size limit is checked on the raw bytes, before any UTF-8 decoding.
    if (answer.isEmpty() || answer.size() > MaxReleaseInfoBytes)
        return std::nullopt;
    QString text = QString::fromUtf8(answer);
    // One line; a line end after it is not part of the changes.
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    const QStringList fields = text.split(u'|');
    // A "|" inside the changes text would split it, and only the part before that "|" would be
    // kept as the changes.
    if (fields.size() < ReleaseInfoFields || fields[0].trimmed() != ReleaseInfoMarker)
        return std::nullopt;
    ReleaseInfo info;
    info.version = fields[1].trimmed();
    info.size = fields[2].trimmed();
    info.date = fields[3].trimmed();
    info.downloadUrl = fields[4].trimmed();
    // The changes are not trimmed, so spaces around each entry stay.
    info.changes = fields[5];
    info.changes.replace(u';', u'\n');
    // Only a web address is ever opened from an answer of the network.
    const QUrl download(info.downloadUrl);
    if (info.version.isEmpty() || !download.isValid()
        || (download.scheme() != QLatin1String("https") && download.scheme() != QLatin1String("http")))
        return std::nullopt;
    return info;
}

QString CurrentVersion(QStringView programTitle)
{
    // Example: "Quelt v2.5" gives "2.5". Because the last "v" is searched, earlier "v" letters in
    // the title do not matter. A title without any "v" gives an empty string.
    const qsizetype v = programTitle.lastIndexOf(u'v');
    return v < 0 ? QString() : programTitle.mid(v + 1).trimmed().toString();
}

int CompareVersions(QStringView a, QStringView b)
{
    const QList<QStringView> left = a.split(u'.');
    const QList<QStringView> right = b.split(u'.');
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        // Example: for "1.10" against "1.7.4", the first fields are 1 and 1; the second fields are
        // 10 and 7, so the result is 1 and the loop never reaches the third field.
        const int x = i < left.size() ? LeadingNumber(left[i]) : 0;
        const int y = i < right.size() ? LeadingNumber(right[i]) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace quelt
