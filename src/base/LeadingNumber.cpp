/*
 * Reads the number a text starts with, in two steps. ScanNumber skips the chosen blanks and finds
 * the extent of a sign and digits in the requested form. The integer path trims leading zeros and
 * parses the digits with std::from_chars, saturating at the int64 range. The decimal path converts
 * the extent with the C locale. Unit turns a QChar or a byte into one char16_t, so the scanner and
 * integer reader serve both QStringView and QByteArrayView.
 */
#include "base/LeadingNumber.h"

#include <QChar>
#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>

namespace quelt {
namespace {

template <typename Char>
char16_t Unit(Char c)
{
    // The byte goes through unsigned char, so bytes from 0x80 up become code units 128 to 255
    // rather than negative values, and they never count as digits or blanks.
    if constexpr (std::is_same_v<Char, char>)
        return char16_t(static_cast<unsigned char>(c));
    else
        return c.unicode();
}

bool IsBlank(char16_t c, LeadingBlanks blanks)
{
    switch (blanks) {
    case LeadingBlanks::Spaces:
        return c == u' ';
    case LeadingBlanks::SpacesAndTabs:
        return c == u' ' || c == u'\t';
    case LeadingBlanks::WhiteSpace:
        return QChar::isSpace(c);
    }
    // Reached only for a value outside the enum; it counts as not blank.
    return false;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsSign(char16_t c) { return c == u'-' || c == u'+'; }

// Where the number starts (at its sign) and ends; start == end when there is none.
struct Extent {
    qsizetype start = 0;
    qsizetype end = 0;
};

template <typename View>
Extent ScanNumber(View text, LeadingBlanks blanks, NumberForm form)
{
    const qsizetype n = text.size();
    // Reading past the end gives 0, which is not a digit, sign, "." or "e", so every check stops
    // there.
    auto at = [&](qsizetype i) { return i < n ? Unit(text[i]) : char16_t(0); };
    auto skipDigits = [&](qsizetype& i) {
        const qsizetype from = i;
        while (i < n && IsDigit(Unit(text[i])))
            ++i;
        return i > from;
    };
    qsizetype i = 0;
    while (i < n && IsBlank(Unit(text[i]), blanks))
        ++i;
    const qsizetype start = i;
    if (IsSign(at(i)))
        ++i;
    bool digits = skipDigits(i);
    // In the Decimal form a "." counts only after digits, so "5." is taken whole and ".5" has no
    // number.
    if (form == NumberForm::Decimal && digits && at(i) == u'.') {
        ++i;
        skipDigits(i);
    } else if (form == NumberForm::Scientific && at(i) == u'.') {
        ++i;
        // In the Scientific form ".5" and "5." both count, but a lone "." or "-." has no digits
        // and reads as no number.
        digits = skipDigits(i) || digits;
    }
    if (!digits)
        return {start, start};
    // The exponent is kept only when digits follow it: "2e" gives "2", and "2e+3" is taken whole.
    if (form == NumberForm::Scientific && (at(i) == u'e' || at(i) == u'E')) {
        qsizetype e = i + 1;
        if (IsSign(at(e)))
            ++e;
        if (skipDigits(e))
            i = e;
    }
    return {start, i};
}

// The digits of a number and its sign, saturated at the range of std::int64_t.
std::int64_t SaturatedInteger(std::string_view digits, bool negative)
{
    constexpr auto Max = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    std::uint64_t magnitude = 0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), magnitude).ec == std::errc::result_out_of_range)
        magnitude = std::numeric_limits<std::uint64_t>::max();
    if (!negative)
        return std::int64_t(std::min(magnitude, Max));
    // Magnitude 9223372036854775808 is above Max but is exactly the size of the minimum, so a
    // negative result saturates to the true value.
    return magnitude > Max ? std::numeric_limits<std::int64_t>::min() : -std::int64_t(magnitude);
}

template <typename View>
std::int64_t ReadInteger(View text, LeadingBlanks blanks)
{
    const Extent extent = ScanNumber(text, blanks, NumberForm::Integer);
    if (extent.start == extent.end)
        return 0;
    const bool negative = Unit(text[extent.start]) == u'-';
    qsizetype i = extent.start + (IsSign(Unit(text[extent.start])) ? 1 : 0);
    // The last digit is always kept, so "000" leaves "0" and "-0000" reads as 0.
    while (i + 1 < extent.end && Unit(text[i]) == u'0')
        ++i; // leading zeros never change the value
    // More digits than any 64-bit number has saturate; fewer go through from_chars.
    std::array<char, std::numeric_limits<std::uint64_t>::digits10 + 2> buffer{};
    const qsizetype count = extent.end - i;
    // The 21-character buffer takes every count that from_chars can judge; anything longer has too
    // many digits for uint64 and saturates here without parsing.
    if (count > qsizetype(buffer.size()))
        return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    for (qsizetype k = 0; k < count; ++k)
        buffer[std::size_t(k)] = char(Unit(text[i + k]));
    return SaturatedInteger(std::string_view(buffer.data(), std::size_t(count)), negative);
}

} // namespace

QStringView LeadingNumberText(QStringView text, LeadingBlanks blanks, NumberForm form)
{
    const Extent extent = ScanNumber(text, blanks, form);
    return text.sliced(extent.start, extent.end - extent.start);
}

std::int64_t LeadingInteger(QStringView text, LeadingBlanks blanks)
{
    return ReadInteger(text, blanks);
}

std::int64_t LeadingInteger(QByteArrayView text, LeadingBlanks blanks)
{
    return ReadInteger(text, blanks);
}

double LeadingDecimal(QStringView text, LeadingBlanks blanks, NumberForm form)
{
    const QStringView number = LeadingNumberText(text, blanks, form);
    if (number.isEmpty())
        return 0;
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    // An infinite value is returned even when the conversion reports failure, so a number too
    // large for a double reads as infinity; any other failure reads as 0.
    return ok || std::isinf(value) ? value : 0;
}

} // namespace quelt
