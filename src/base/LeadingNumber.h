#pragma once
// The number a text starts with, read the one way the program reads numbers in
// parameters, settings, recovery files and tag texts: optional blanks, an optional
// sign, then digits (and, for decimals, a fraction and an exponent). A text that does
// not start with a number reads as 0.

#include <QByteArrayView>
#include <QStringView>

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>

namespace quelt {

/// The characters skipped before the number.
enum class LeadingBlanks {
    Spaces,        // code 32 only
    SpacesAndTabs, // code 32 and tab
    WhiteSpace,    // every character QChar::isSpace accepts
};

/// What may follow the sign.
enum class NumberForm {
    Integer,    // digits
    Decimal,    // digits, then optionally "." and more digits
    Scientific, // digits with an optional fraction (".5" and "5." count), then an optional
                // exponent ("e" or "E", optional sign, digits)
};

/// The number at the start of `text`, from its sign to its last character; empty
/// when the text does not start (after blanks) with a number of that form.
QStringView LeadingNumberText(QStringView text, LeadingBlanks blanks, NumberForm form);

/// The leading integer of `text`; saturates at the range of std::int64_t.
std::int64_t LeadingInteger(QStringView text, LeadingBlanks blanks);
/// The same for a text of ASCII bytes.
std::int64_t LeadingInteger(QByteArrayView text, LeadingBlanks blanks);

/// The leading integer of `text`, saturated at the range of T.
template <std::integral T, typename Text>
T LeadingIntegerIn(Text text, LeadingBlanks blanks)
{
    const std::int64_t value = LeadingInteger(text, blanks);
    return T(std::clamp<std::int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

/// The leading number of `text` in the given form as a double; infinite when it is
/// too large for one.
double LeadingDecimal(QStringView text, LeadingBlanks blanks, NumberForm form);

} // namespace quelt
