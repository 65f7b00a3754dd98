/*
 * Runs the counter of a numbering rule and converts between saturating 64-bit values and decimal,
 * hexadecimal and letter texts. StartCounter caches the kind and step and sets current to its
 * initial text. AdvanceCounter parses current, adds the step and writes the sum back, and
 * CounterNumberText pads current for a name. Decimal and alphabetical counters keep current as
 * decimal digits and hexadecimal ones as hex digits, so letters are made only when the text is
 * written. Until StartCounter runs, kind and step are read from the text fields on each call.
 */
#include "engine/NumberCounter.h"

#include "engine/CodePoints.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace quelt {

namespace {

constexpr std::int64_t MaxValue = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t MinValue = -MaxValue; // symmetric, so negation never overflows

// A sum or product of two 64-bit values always fits in __int128, so the exact result is clamped:
// SaturatingMul(2^62, 4) is 2^64 there and comes back as MaxValue.
std::int64_t Clamp(__int128 v)
{
    return v > MaxValue ? MaxValue : v < MinValue ? MinValue : std::int64_t(v);
}

std::int64_t SaturatingMul(std::int64_t a, std::int64_t b)
{
    return Clamp(__int128(a) * b);
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

} // namespace

namespace {

// The kind StartCounter read, or the type read now for a counter not started.
NumberingKind KindOf(const NumberCounter& counter)
{
    return counter.started ? counter.kind : NumberingKindOf(counter.type);
}

std::int64_t StepValue(const QString& step, NumberingKind kind)
{
    return kind == NumberingKind::Hexadecimal ? HexValue(step) : NumberValue(step);
}

std::int64_t StepOf(const NumberCounter& counter, NumberingKind kind)
{
    return counter.started ? counter.stepValue : StepValue(counter.step, kind);
}

} // namespace

NumberingKind NumberingKindOf(const QString& typeLower)
{
    // Read for every numbered item: three comparisons cost less than a hash.
    struct Kind {
        QLatin1StringView name;
        NumberingKind kind;
    };
    static constexpr Kind kinds[] = {
        {QLatin1StringView("decimal"), NumberingKind::Decimal},
        {QLatin1StringView("hexadecimal"), NumberingKind::Hexadecimal},
        {QLatin1StringView("alphabetical"), NumberingKind::Alphabetical},
    };
    for (const Kind& k : kinds) {
        if (typeLower == k.name)
            return k.kind;
    }
    return NumberingKind::None;
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b)
{
    return Clamp(__int128(a) + b);
}

std::int64_t NumberValue(QStringView text)
{
    qsizetype i = 0;
    // Reading stops at the first character that is not a digit: "  -12ab" gives -12 and "abc"
    // gives 0. Once the value reaches MaxValue, further digits keep it there.
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = SaturatingAdd(SaturatingMul(value, 10), text[i].unicode() - u'0');
    return negative ? -value : value;
}

std::int64_t HexValue(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    // Unlike NumberValue, any character HexDigitValue rejects makes the whole text 0: "-ff" gives
    // -255, while "1G" and a lone sign give 0.
    if (i == t.size())
        return 0;
    std::int64_t value = 0;
    for (; i < t.size(); ++i) {
        const int digit = HexDigitValue(t[i]);
        if (digit < 0)
            return 0;
        value = SaturatingAdd(SaturatingMul(value, 16), digit);
    }
    return negative ? -value : value;
}

QString HexDigits(std::int64_t value)
{
    const QString digits = QString::number(qulonglong(value < 0 ? -value : value), 16).toUpper();
    return value < 0 ? u'-' + digits : digits;
}

std::int64_t LetterValue(QStringView text)
{
    std::int64_t value = 0;
    // Steps by code point, so a surrogate pair counts as one letter. Example "AB": 0 * 26 + 1 = 1,
    // then 1 * 26 + 2 = 28.
    for (qsizetype i = 0; i < text.size(); i += CodePointWidthAt(text, i))
        value = SaturatingAdd(SaturatingMul(value, 26), std::int64_t(CodePointAt(text, i)) - 64);
    return value;
}

QString LettersOfValue(std::int64_t value)
{
    QString reversed;
    std::int64_t v = std::clamp(value, MinValue, MaxValue);
    // Letters have no zero digit, so a remainder of 0 is written as "Z" and one is borrowed from
    // the value. Example 52: 52 % 26 = 0 gives "Z" and 51 / 26 = 1, then 1 gives "A", reversed to
    // "AZ". For 0, the borrow makes -1 and -1 / 26 is 0, so the result is "Z".
    do {
        const std::int64_t r = v % 26; // sign of v
        if (r != 0) {
            reversed.append(QChar(char16_t(r + 64)));
        } else {
            reversed.append(u'Z');
            v -= 1;
        }
        v /= 26;
    } while (v != 0);
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

QString InitialCounterValue(const NumberCounter& counter)
{
    // Decimal keeps Start With as typed, hexadecimal is normalised ("ff" becomes "FF"), and
    // alphabetical stores the decimal value of the letters ("C" becomes "3") for AdvanceCounter to
    // add to.
    switch (NumberingKindOf(counter.type)) {
    case NumberingKind::Decimal:
        return counter.start;
    case NumberingKind::Hexadecimal:
        return HexDigits(HexValue(counter.start));
    case NumberingKind::Alphabetical:
        return QString::number(LetterValue(counter.start));
    case NumberingKind::None:
        break;
    }
    return counter.start;
}

void StartCounter(NumberCounter& counter)
{
    counter.kind = NumberingKindOf(counter.type);
    counter.stepValue = StepValue(counter.step, counter.kind);
    counter.width = std::min(counter.width, MaxNumberWidth);
    counter.current = InitialCounterValue(counter);
    counter.started = true;
}

QString CounterNumberText(const NumberCounter& counter)
{
    const int width = std::min(counter.width, MaxNumberWidth);
    switch (KindOf(counter)) {
    case NumberingKind::Decimal:
    case NumberingKind::Hexadecimal:
        // Width 3 and current "7" give "007"; a value longer than the width is not cut.
        return counter.current.trimmed().rightJustified(width, u'0');
    case NumberingKind::Alphabetical:
        // current "28" gives "AB", padded on the right with spaces up to the width.
        return LettersOfValue(NumberValue(counter.current)).trimmed().leftJustified(width, u' ');
    case NumberingKind::None:
        break;
    }
    return QString();
}

bool CounterNumberIsBlank(const NumberCounter& counter)
{
    switch (KindOf(counter)) {
    case NumberingKind::Decimal:
    case NumberingKind::Hexadecimal:
        // Padding adds "0"s, so only a blank value without padding stays blank.
        return QStringView(counter.current).trimmed().isEmpty() && std::min(counter.width, MaxNumberWidth) <= 0;
    case NumberingKind::Alphabetical:
        return false; // letters, at least one
    case NumberingKind::None:
        break;
    }
    return true;
}

namespace {

// QString::number(value) written into `text`, reusing its buffer when it has one
// of its own (the counter advances for every numbered item).
void SetDecimalText(QString& text, std::int64_t value)
{
    constexpr int MaxChars = 24; // 19 digits and a sign
    char16_t chars[MaxChars];
    int count = 0;
    const bool negative = value < 0;
    // Negating through unsigned arithmetic gives the magnitude of any negative value without
    // signed overflow.
    std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    do {
        chars[MaxChars - 1 - count++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (negative)
        chars[MaxChars - 1 - count++] = u'-';
    text.resize(count);
    std::copy(chars + MaxChars - count, chars + MaxChars, reinterpret_cast<char16_t*>(text.data()));
}

} // namespace

void AdvanceCounter(NumberCounter& counter)
{
    const NumberingKind kind = KindOf(counter);
    switch (kind) {
    case NumberingKind::Decimal:
    case NumberingKind::Alphabetical:
        // Both kinds add in decimal: an alphabetical current of "26" with step 1 becomes "27",
        // which CounterNumberText writes as "AA".
        SetDecimalText(counter.current, SaturatingAdd(NumberValue(counter.current), StepOf(counter, kind)));
        break;
    case NumberingKind::Hexadecimal:
        // Example: "FF" plus 1 gives "100".
        counter.current = HexDigits(SaturatingAdd(HexValue(counter.current), StepOf(counter, kind)));
        break;
    case NumberingKind::None:
        break;
    }
}

void RestartCounterOnPathChange(NumberCounter& counter)
{
    // Only the exact text "true" restarts the counter. A counter that has not started is left
    // alone, because StartCounter sets its initial value anyway.
    if (counter.started && counter.reset == QLatin1String("true"))
        counter.current = InitialCounterValue(counter);
}

} // namespace quelt
