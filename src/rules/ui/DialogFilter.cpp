/*
 * Converts a pipe-separated filter of description and pattern pairs into Qt's ";;"-joined form.
 * For example, "Rule files (*.txt)|*.txt" first loses its repeated " (*.txt)" and then gets it
 * back rebuilt, and "*.a;*.*" becomes "(*.a *)".
 */
#include "rules/ui/DialogFilter.h"

#include <QStringList>

namespace quelt {

QString DialogFilter(const QString& pipeFilter)
{
    const QStringList parts = pipeFilter.split(u'|');
    QStringList filters;
    // Parts are read in pairs, so a trailing description without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed();
        const QString shown = QLatin1String(" (") + patterns + u')';
        if (text.endsWith(shown))
            text.chop(shown.size());
        QStringList converted;
        for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts))
            converted << (pattern.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : pattern.trimmed());
        filters << text + QLatin1String(" (") + converted.join(u' ') + u')';
    }
    return filters.join(QLatin1String(";;"));
}

} // namespace quelt
