/*
 * Converts a filter of text and pattern pairs separated by "|" into Qt's form with ";;" between
 * filters. A trailing group in parentheses is dropped from the text when it lists the same
 * patterns, and the patterns are then appended in Qt's form, so "All files (*.*)|*.*" becomes "All
 * files (*)".
 */
#include "ui/DialogFilter.h"

#include <QStringList>

namespace quelt {
namespace {

/// The patterns of one filter in Qt's form: separated by spaces, "*.*" as "*".
QStringList QtPatterns(const QString& patterns)
{
    QStringList converted;
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        converted << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    return converted;
}

/// `text` without a last group "(...)" that lists the same patterns.
QString WithoutShownPatterns(QString text, const QStringList& patterns)
{
    if (!text.endsWith(u')'))
        return text;
    const qsizetype open = text.lastIndexOf(u'(');
    if (open < 0)
        return text;
    // The shown group may separate patterns by spaces or semicolons; both become semicolons before
    // the comparison, so "(*.htm; *.html)" gives {"*.htm", "*.html"}.
    const QStringList shown = QtPatterns(text.mid(open + 1, text.size() - open - 2).replace(u' ', u';'));
    if (shown != patterns)
        return text;
    return text.left(open).trimmed();
}

} // namespace

QString DialogFilter(const QString& pipeFilter)
{
    const QStringList parts = pipeFilter.split(u'|');
    QStringList filters;
    // Parts are read as pairs of text and patterns; a trailing text without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = QtPatterns(parts[i + 1]);
        const QString text = WithoutShownPatterns(parts[i].trimmed(), patterns);
        filters << text + QLatin1String(" (") + patterns.join(u' ') + u')';
    }
    return filters.join(QLatin1String(";;"));
}

} // namespace quelt
