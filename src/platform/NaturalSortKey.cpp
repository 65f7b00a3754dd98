#include "platform/NaturalSortKey.h"

#include <QChar>

namespace quelt::platform {

namespace {

// Where a digit run stands among the other code units: at the place of "0",
// which no other character shares.
constexpr char16_t DigitRunMark = u'0';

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

// Appends a count as two code units, so that runs of any length compare by it.
void AppendCount(std::u16string& out, std::size_t count)
{
    out.push_back(char16_t((count >> 16) & 0xFFFF));
    out.push_back(char16_t(count & 0xFFFF));
}

} // namespace

NaturalSortKey::NaturalSortKey(QStringView upper)
{
    values_.reserve(std::size_t(upper.size()) + 4);
    std::u16string digits;
    qsizetype at = 0;
    while (at < upper.size()) {
        qsizetype length = 1;
        int digit = DigitAt(upper, at, length);
        if (digit < 0) {
            values_.push_back(upper[at].unicode());
            ++at;
            continue;
        }
        std::size_t leadingZeros = 0;
        digits.clear();
        while (digit >= 0) {
            if (digit == 0 && digits.empty())
                ++leadingZeros;
            else
                digits.push_back(char16_t(digit));
            at += length;
            digit = at < upper.size() ? DigitAt(upper, at, length) : -1;
        }
        values_.push_back(DigitRunMark);
        AppendCount(values_, digits.size());
        values_.append(digits);
        AppendCount(zeros_, leadingZeros);
    }
}

int NaturalSortKey::compare(const NaturalSortKey& other) const
{
    if (const int c = values_.compare(other.values_))
        return c;
    return zeros_.compare(other.zeros_);
}

int NaturalCompare(QStringView upperA, QStringView upperB)
{
    if (const int c = NaturalSortKey(upperA).compare(NaturalSortKey(upperB)))
        return c;
    return upperA.compare(upperB, Qt::CaseSensitive);
}

} // namespace quelt::platform
