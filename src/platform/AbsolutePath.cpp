/*
 * Turns a path into an absolute one by text alone; the file system is touched only to read the
 * working folder. The path is split on "/" and walked once: "." is dropped, and ".." takes back
 * the last kept segment.
 */
#include "platform/AbsolutePath.h"

#include "platform/NameCodec.h"

#include <QStringList>

#include <climits>
#include <cstring>
#include <unistd.h>

namespace quelt::platform {
namespace {

QString WorkingFolder()
{
    // When getcwd fails, for example because the folder's path is longer than PATH_MAX, the result
    // is empty and the one-argument AbsolutePath leaves a relative path as it is.
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer))
        return {};
    return DecodeName(QByteArrayView(buffer, qsizetype(std::strlen(buffer))));
}

} // namespace

QString AbsolutePath(const QString& path, const QString& workingFolder)
{
    if (path.isEmpty())
        return path;
    // For example, "a/../b/" against "/home/x" becomes "/home/x/a/../b/", which folds to
    // "/home/x/b/".
    const QString whole = path.startsWith(u'/') ? path : workingFolder + u'/' + path;
    QStringList kept;
    for (const QStringView segment : QStringView(whole).split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u".")
            continue;
        if (segment == u"..") {
            // A ".." with nothing kept is dropped, so "/.." folds to "/".
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(segment.toString());
    }
    QString folded = u'/' + kept.join(u'/');
    // The check on folded stops the root "/" from gaining a second slash.
    if (path.endsWith(u'/') && !folded.endsWith(u'/'))
        folded += u'/';
    return folded;
}

QString AbsolutePath(const QString& path)
{
    if (path.startsWith(u'/'))
        return AbsolutePath(path, QString());
    const QString working = WorkingFolder();
    return working.isEmpty() ? path : AbsolutePath(path, working);
}

} // namespace quelt::platform
