#pragma once
// The release information file of the update check and the comparison of
// versions. The file is one line of fields separated by "|": the marker
// "Quelt_Release_Info", the version, the download size, the release date, the
// download address and the changes (entries separated by ";").

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace quelt {

inline const QString ReleaseInfoMarker = QStringLiteral("Quelt_Release_Info");
/// Largest release information file read; a longer answer is not one.
inline constexpr qsizetype MaxReleaseInfoBytes = 64 * 1024;

struct ReleaseInfo {
    QString version;
    QString size;
    QString date;
    QString downloadUrl;
    QString changes; ///< each ";" of the file turned into a line break
};

/// The release information in `answer`; nothing when the answer is empty, too
/// long, has fewer than six fields, does not start with the marker, or offers a
/// download address that is not an http or https address.
std::optional<ReleaseInfo> ParseReleaseInfo(QByteArrayView answer);

/// The running version: the text after the last "v" of the program title.
QString CurrentVersion(QStringView programTitle);

/// Compares two versions field by field, each dot-separated field as a number
/// (a missing field counts as 0), so 1.10 is newer than 1.7.4. Negative when
/// `a` is older than `b`, 0 when equal, positive when newer.
int CompareVersions(QStringView a, QStringView b);

} // namespace quelt
