/*
 * Splits a rule line into its name, the text before the first colon, and parameter values written
 * as "<name=value>". It also turns a value into the lowercase keyword and leading integer that
 * operations read. GetParamValue looks up one value by parameter name. ReadNextParam walks the
 * values in order, moving a position the caller keeps between calls.
 */
#include "engine/RuleLine.h"

#include "base/LeadingNumber.h"
#include "base/TextCase.h"

#include <algorithm>

namespace quelt {

QString RuleName(const QString& ruleText)
{
    const qsizetype colon = ruleText.indexOf(u':');
    // Without a colon the whole line is the name.
    return colon < 0 ? ruleText : ruleText.left(colon);
}

QString GetParamValue(const QString& ruleText, const QString& name)
{
    const QString wanted = name.trimmed().toLower();
    for (qsizetype i = ruleText.indexOf(u'<'); i >= 0; i = ruleText.indexOf(u'<', i + 1)) {
        const qsizetype eq = ruleText.indexOf(u'=', i + 1);
        if (eq < 0)
            break; // no "=" follows, so no value can either
        const QString candidate = ruleText.mid(i + 1, eq - i - 1);
        // Names compare trimmed and lowercased: for "<Count =3>", asking "count" gives "3".
        if (candidate.trimmed().toLower() != wanted)
            continue;
        const qsizetype valueStart = eq + 1;
        const qsizetype gt = ruleText.indexOf(u'>', valueStart);
        // An empty value or a missing ">" gives nothing for this "<", and the search goes on at
        // the next "<".
        if (gt > valueStart)
            return ruleText.mid(valueStart, gt - valueStart);
    }
    return QString();
}

QString ReadNextParam(const QString& ruleText, qsizetype& position)
{
    if (position < 0)
        return NotFound;
    // QString's single-character searches; QStringView's go through the substring search.
    const qsizetype firstOpen = ruleText.indexOf(QChar(u'<'), position);
    if (firstOpen < 0)
        return NotFound;
    const qsizetype close = ruleText.indexOf(QChar(u'>'), firstOpen + 1);
    if (close < 0)
        return NotFound;
    // The last "<" before that ">" opens the parameter.
    qsizetype open = close - 1;
    // This always stops, at firstOpen at the latest, since firstOpen lies before close.
    while (ruleText[open] != u'<')
        --open;
    const qsizetype start = ruleText.indexOf(QChar(u'='), open + 1) + 1; // 0 when there is no "="
    if (close < start)
        return NotFound; // the "=" stands after this ">": no value here
    // Skips the ">" and one more character, so the next search starts past the separator.
    position = close + 2;
    return ruleText.mid(start, close - start);
}

QString Keyword(const QString& value)
{
    return LowerCase(value);
}

int LeadingNumber(QStringView text)
{
    return LeadingIntegerIn<int>(text, LeadingBlanks::SpacesAndTabs);
}

} // namespace quelt
