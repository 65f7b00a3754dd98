#include "platform/NaturalSortKey.h"

#include <QChar>

namespace quelt::platform {

namespace {

// Where a digit run stands among the other code units: at the place of "0",
// which no other character shares.
constexpr char16_t DigitRunMark = u'0';
// Ends the values, before the leading zeros: below every code unit of a name,
// and met only where both keys are at the start of a character or a run.
constexpr char16_t ValuesEnd = 0;

// The decimal digit value of the code point at `at` (and its length in code
// units), or -1 when it is none.
int DigitAt(QStringView text, qsizetype at, qsizetype& length)
{
    const char16_t c = text[at].unicode();
    length = 1;
    if (c < 0x80)
        return c >= u'0' && c <= u'9' ? c - u'0' : -1;
    char32_t code = c;
    if (QChar::isHighSurrogate(c) && at + 1 < text.size() && QChar::isLowSurrogate(text[at + 1].unicode())) {
        code = QChar::surrogateToUcs4(c, text[at + 1].unicode());
        length = 2;
    }
    if (QChar::category(code) != QChar::Number_DecimalDigit)
        return -1;
    return QChar::digitValue(code);
}

// One unit of the key, high byte first, so that bytes compare as units.
void Put(std::string& keys, char16_t unit)
{
    keys.push_back(char(unit >> 8));
    keys.push_back(char(unit & 0xFF));
}

// A count as two units, so that runs of any length compare by it.
void PutCount(std::string& keys, std::size_t count)
{
    Put(keys, char16_t((count >> 16) & 0xFFFF));
    Put(keys, char16_t(count & 0xFFFF));
}

} // namespace

void AppendNaturalKey(QStringView upper, std::string& keys)
{
    std::string zeros;
    qsizetype at = 0;
    while (at < upper.size()) {
        qsizetype length = 1;
        int digit = DigitAt(upper, at, length);
        if (digit < 0) {
            Put(keys, upper[at].unicode());
            ++at;
            continue;
        }
        // The run's leading zeros, then its significant digits, counted first.
        std::size_t leadingZeros = 0;
        while (digit == 0) {
            ++leadingZeros;
            at += length;
            digit = at < upper.size() ? DigitAt(upper, at, length) : -1;
        }
        const qsizetype significantStart = at;
        std::size_t significant = 0;
        for (qsizetype scan = at; digit >= 0; ++significant) {
            scan += length;
            digit = scan < upper.size() ? DigitAt(upper, scan, length) : -1;
        }
        Put(keys, DigitRunMark);
        PutCount(keys, significant);
        at = significantStart;
        for (std::size_t k = 0; k < significant; ++k) {
            Put(keys, char16_t(DigitAt(upper, at, length)));
            at += length;
        }
        PutCount(zeros, leadingZeros);
    }
    Put(keys, ValuesEnd);
    keys.append(zeros);
}

int NaturalCompare(QStringView upperA, QStringView upperB)
{
    if (const int c = NaturalSortKey(upperA).compare(NaturalSortKey(upperB)))
        return c;
    return upperA.compare(upperB, Qt::CaseSensitive);
}

} // namespace quelt::platform
