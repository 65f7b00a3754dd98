/*
 * Tests the leading-number readers and the case helpers. LeadingInteger is checked on UTF-16 text
 * and on raw bytes, which must give the same result. It must skip only the blanks that the
 * LeadingBlanks mode allows, and it saturates rather than wraps when there are too many digits.
 * LeadingNumberText and LeadingDecimal must agree for each NumberForm. LowerCase and CaseFolded
 * are held to Qt's own toLower and toCaseFolded.
 */
#include "base/LeadingNumber.h"
#include "base/TextCase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace quelt {
namespace {

// These are the saturation limits the table expects when the digits overflow 64 bits.
constexpr std::int64_t Min64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();

// ---- Integers ----

struct IntegerCase {
    // This becomes the gtest test-name suffix through the lambda below, so it must be a unique
    // identifier.
    const char* name;
    const char* text;
    // Sets which leading characters are skipped before the sign or digits.
    LeadingBlanks blanks;
    std::int64_t value;
};

// gtest calls this on failure; the quotes make leading blanks and empty text visible.
void PrintTo(const IntegerCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class LeadingIntegerTable : public ::testing::TestWithParam<IntegerCase> {};

// Every row runs through both the QString and the QByteArrayView overloads, so the two paths
// cannot drift apart.
TEST_P(LeadingIntegerTable, ReadsTextAndBytesAlike)
{
    const IntegerCase& c = GetParam();
    EXPECT_EQ(LeadingInteger(QString::fromUtf8(c.text), c.blanks), c.value);
    // This view takes its length from the NUL terminator of the literal.
    EXPECT_EQ(LeadingInteger(QByteArrayView(c.text), c.blanks), c.value);
}

// Short aliases keep each table row on one line.
constexpr auto Spaces = LeadingBlanks::Spaces;
constexpr auto Tabs = LeadingBlanks::SpacesAndTabs;
constexpr auto White = LeadingBlanks::WhiteSpace;

// In "LeadingZeros", 28 characters still give 12, so a long run of zeros is not counted as
// overflow. 9223372036854775808 is one past Max64 and yields Max64 rather than wrapping to Min64.
// A sign must touch the digits: "--7" and "- 7" read as 0.
INSTANTIATE_TEST_SUITE_P(
    Table, LeadingIntegerTable,
    ::testing::Values(IntegerCase{"Empty", "", Spaces, 0},
                      IntegerCase{"Digits", "42", Spaces, 42},
                      IntegerCase{"DigitsThenText", "12abc", Spaces, 12},
                      IntegerCase{"TextFirst", "x12", Spaces, 0},
                      IntegerCase{"Negative", "-7", Spaces, -7},
                      IntegerCase{"Plus", "+7", Spaces, 7},
                      IntegerCase{"SignAlone", "-", Spaces, 0},
                      IntegerCase{"DoubleSign", "--7", Spaces, 0},
                      IntegerCase{"SpaceAfterSign", "- 7", Spaces, 0},
                      IntegerCase{"LeadingZeros", "0000000000000000000000000012", Spaces, 12},
                      IntegerCase{"FractionStops", "3.9", Spaces, 3},
                      IntegerCase{"Spaces", "   5", Spaces, 5},
                      IntegerCase{"TabNotABlank", "\t5", Spaces, 0},
                      IntegerCase{"TabABlank", " \t 5", Tabs, 5},
                      IntegerCase{"NewLineNotABlank", "\n5", Tabs, 0},
                      IntegerCase{"NewLineWhiteSpace", "\n\r\v\f 5", White, 5},
                      IntegerCase{"Largest", "9223372036854775807", Spaces, Max64},
                      IntegerCase{"Smallest", "-9223372036854775808", Spaces, Min64},
                      IntegerCase{"OneAboveSaturates", "9223372036854775808", Spaces, Max64},
                      IntegerCase{"OneBelowSaturates", "-9223372036854775809", Spaces, Min64},
                      IntegerCase{"TwentyDigitsSaturate", "99999999999999999999", Spaces, Max64},
                      IntegerCase{"ManyDigitsSaturate", "-123456789012345678901234567890", Spaces, Min64}),
    [](const ::testing::TestParamInfo<IntegerCase>& info) { return std::string(info.param.name); });

// WhiteSpace mode treats the non-ASCII spaces U+3000 and U+00A0 as blanks, but SpacesAndTabs stops
// at U+00A0 and reads 0.
TEST(LeadingInteger, WhiteSpaceOutsideAscii)
{
    EXPECT_EQ(LeadingInteger(QString(QChar(0x3000)) + QStringLiteral("8"), LeadingBlanks::WhiteSpace), 8);
    EXPECT_EQ(LeadingInteger(QString(QChar(0xA0)) + QStringLiteral("8"), LeadingBlanks::WhiteSpace), 8);
    EXPECT_EQ(LeadingInteger(QString(QChar(0xA0)) + QStringLiteral("8"), LeadingBlanks::SpacesAndTabs), 0);
    // Digits of other scripts are no digits here.
    EXPECT_EQ(LeadingInteger(QString(QChar(0x0663)), LeadingBlanks::WhiteSpace), 0);
}

// Saturation follows the requested type, not int64. For example, "300" in std::uint8_t gives 255,
// and 2147483648 in int gives INT_MAX.
TEST(LeadingInteger, SaturatesAtTheRangeAsked)
{
    EXPECT_EQ(LeadingIntegerIn<int>(QStringView(u"2147483648"), LeadingBlanks::Spaces), std::numeric_limits<int>::max());
    EXPECT_EQ(LeadingIntegerIn<int>(QStringView(u"-2147483649"), LeadingBlanks::Spaces), std::numeric_limits<int>::min());
    EXPECT_EQ(LeadingIntegerIn<int>(QByteArrayView("-12"), LeadingBlanks::Spaces), -12);
    EXPECT_EQ(LeadingIntegerIn<std::uint8_t>(QStringView(u"300"), LeadingBlanks::Spaces), 255);
}

// The views are not NUL-terminated, so parsing must stop at the view's end: two of the four bytes
// give 12, and a three-character prefix gives 123.
TEST(LeadingInteger, ReadsOnlyTheBytesItIsGiven)
{
    const char digits[] = {'1', '2', '3', '4'};
    EXPECT_EQ(LeadingInteger(QByteArrayView(digits, 2), LeadingBlanks::Spaces), 12);
    EXPECT_EQ(LeadingInteger(QStringView(u"1234").first(3), LeadingBlanks::Spaces), 123);
}

// ---- Decimals ----

struct DecimalCase {
    const char* name;
    const char* text;
    // Sets how much syntax counts as a number: digits only, a fraction, or a fraction with an
    // exponent.
    NumberForm form;
    // Empty when no number is found, in which case value is 0.
    const char* number; // the text LeadingNumberText finds
    double value;
};

void PrintTo(const DecimalCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class LeadingDecimalTable : public ::testing::TestWithParam<DecimalCase> {};

// Both functions read the same text in the same form, so the double must be the value of exactly
// the text found.
TEST_P(LeadingDecimalTable, FindsAndReads)
{
    const DecimalCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(LeadingNumberText(text, LeadingBlanks::Spaces, c.form), QString::fromUtf8(c.number));
    EXPECT_DOUBLE_EQ(LeadingDecimal(text, LeadingBlanks::Spaces, c.form), c.value);
}

constexpr auto Integer = NumberForm::Integer;
constexpr auto Decimal = NumberForm::Decimal;
constexpr auto Scientific = NumberForm::Scientific;

// Decimal needs a digit before the dot but accepts a trailing dot ("2." gives 2). Scientific also
// allows a leading dot, yet a dot alone is no number. An exponent counts only with digits after
// it: "3e+" stops at "3". 1e400 overflows to infinity, and 1e-400 underflows to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, LeadingDecimalTable,
    ::testing::Values(DecimalCase{"IntegerStopsAtDot", "2.5", Integer, "2", 2},
                      DecimalCase{"DecimalFraction", " 2.5x", Decimal, "2.5", 2.5},
                      DecimalCase{"DecimalDotWithoutDigits", "2.x", Decimal, "2.", 2},
                      DecimalCase{"DecimalNeedsDigitsBeforeDot", ".5", Decimal, "", 0},
                      DecimalCase{"DecimalNoExponent", "2e3", Decimal, "2", 2},
                      DecimalCase{"ScientificLeadingDot", "-.5", Scientific, "-.5", -0.5},
                      DecimalCase{"ScientificTrailingDot", "5.", Scientific, "5.", 5},
                      DecimalCase{"ScientificDotAlone", ".", Scientific, "", 0},
                      DecimalCase{"ScientificExponent", "1.5e2x", Scientific, "1.5e2", 150},
                      DecimalCase{"ScientificSignedExponent", "2E-1", Scientific, "2E-1", 0.2},
                      DecimalCase{"ScientificExponentWithoutDigits", "3e+", Scientific, "3", 3},
                      DecimalCase{"ScientificExponentAlone", "e5", Scientific, "", 0},
                      DecimalCase{"ScientificOverflowIsInfinite", "1e400", Scientific, "1e400",
                                  std::numeric_limits<double>::infinity()},
                      DecimalCase{"ScientificUnderflowIsZero", "1e-400", Scientific, "1e-400", 0}),
    [](const ::testing::TestParamInfo<DecimalCase>& info) { return std::string(info.param.name); });

// ---- Case ----

struct CaseCase {
    const char* name;
    // This is a QString rather than const char*, because rows are built from QChar values outside
    // ASCII.
    QString text;
};

// Prints the name only, since the text may hold unpaired surrogates or non-ASCII characters that
// don't print readably.
void PrintTo(const CaseCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextCaseTable : public ::testing::TestWithParam<CaseCase> {};

// Qt's results are the reference, and LowerCase is checked through both its QString and
// QStringView overloads.
TEST_P(TextCaseTable, MatchesQt)
{
    const QString& text = GetParam().text;
    EXPECT_EQ(LowerCase(text), text.toLower());
    EXPECT_EQ(LowerCase(QStringView(text)), text.toLower());
    EXPECT_EQ(CaseFolded(text), text.toCaseFolded());
}

// Rows cover text that is all ASCII and text where non-ASCII comes first or last. They include
// characters whose lower and folded forms differ (sharp s, sigma, Kelvin sign), an unpaired low
// surrogate, and a character outside the BMP.
INSTANTIATE_TEST_SUITE_P(
    Table, TextCaseTable,
    ::testing::Values(CaseCase{"Empty", QString()},
                      CaseCase{"LowerAscii", QStringLiteral("title & extension")},
                      CaseCase{"MixedAscii", QStringLiteral("Title & EXTENSION @[`{")},
                      CaseCase{"UpperFirstThenLatin", QStringLiteral("ABC") + QChar(0xC9)},
                      CaseCase{"LatinFirst", QString(QChar(0xC9)) + QStringLiteral("ABC")},
                      CaseCase{"SharpS", QStringLiteral("Stra") + QChar(0xDF) + QStringLiteral("E")},
                      CaseCase{"GreekSigma", QStringLiteral("\u03A3\u039F\u03A3")},
                      CaseCase{"KelvinSign", QStringLiteral("\u212A")},
                      CaseCase{"EscapedByte", QStringLiteral("A") + QChar(0xDC80)},
                      CaseCase{"OutsideTheBmp", QStringLiteral("\U00010400X")}),
    [](const ::testing::TestParamInfo<CaseCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quelt
