#pragma once
// Lower case, upper case and case folding with a fast path for ASCII text
// (keywords, variable names, most file names), where lower case and folding map
// A-Z to a-z and upper case a-z to A-Z; other text goes through Qt's Unicode
// tables, so the result is always that of QString::toLower, toUpper or toCaseFolded.

#include <QString>
#include <QStringView>

namespace quelt {

/// Whether every character of `text` is ASCII. One pass without early exit,
/// which the compiler does several characters at a time.
inline bool IsAsciiText(QStringView text)
{
    char16_t all = 0;
    for (const QChar c : text)
        all |= c.unicode();
    return all < 0x80;
}

/// text.toLower(); the same shared string when it holds no upper-case letter.
QString LowerCase(const QString& text);
QString LowerCase(QStringView text);
/// text.toCaseFolded(); the same shared string when nothing folds.
QString CaseFolded(const QString& text);
/// text.toUpper(); the same shared string when it holds no lower-case letter.
QString UpperCase(const QString& text);

} // namespace quelt
