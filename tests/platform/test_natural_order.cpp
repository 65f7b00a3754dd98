/*
 * Checks NaturalCompare, which orders names so that runs of digits compare by value.
 * NaturallySorted upper-cases both names before comparing. Each table test sorts a reversed and a
 * half-rotated copy of an expected list, in both directions. Further tests check that descending
 * order is the exact reverse of ascending, that results stay the same under the C and German
 * locales, and that the comparison is a strict weak ordering over random names.
 */
#include "platform/NaturalSortKey.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <clocale>

using namespace quelt;
using namespace quelt::platform;

namespace {

// Names in a case must differ after upper-casing, since std::sort gives equal keys no fixed order.
QStringList NaturallySorted(QStringList names, bool descending = false)
{
    std::sort(names.begin(), names.end(), [descending](const QString& a, const QString& b) {
        const int c = NaturalCompare(a.toUpper(), b.toUpper());
        return descending ? c > 0 : c < 0;
    });
    return names;
}

struct OrderCase {
    const char* name;
    QStringList expected; // in natural ascending order
};

class NaturalOrderTable : public ::testing::TestWithParam<OrderCase> {};

TEST_P(NaturalOrderTable, SortsAnyShuffleIntoTheExpectedOrder)
{
    const QStringList& expected = GetParam().expected;
    QStringList reversed = expected;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(NaturallySorted(reversed), expected);
    QStringList rotated = expected;
    // Rotating by half mixes the order in a way a plain reverse does not. Sorting it descending
    // must give the reversed list.
    std::rotate(rotated.begin(), rotated.begin() + rotated.size() / 2, rotated.end());
    EXPECT_EQ(NaturallySorted(rotated), expected);
    EXPECT_EQ(NaturallySorted(rotated, true), reversed);
}

// Equal values order by fewer leading zeros, so file2, file02, file002 come before file3. Digits
// take the place of '0' (0x30) among other characters, after '-' and '/' and before ':'. Digits of
// other scripts count by value, but the superscript '²' is no digit and sorts after the digit
// runs. Values just below 2^64, at 2^64 and of 30 digits still compare by value, so the comparison
// cannot rest on a 64-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Cases, NaturalOrderTable,
    ::testing::Values(
        OrderCase{"NumbersByValue", {"file1", "file2", "file10"}},
        OrderCase{"Photos", {"IMG_201", "IMG_202", "IMG_2010", "IMG_2011"}},
        OrderCase{"FewerLeadingZerosFirst", {"file2", "file02", "file002", "file3"}},
        OrderCase{"ZeroBeforeOne", {"0-0", "0-1", "1-0", "1-1"}},
        OrderCase{"EveryRunByValue",
                  {"EP.1.v0.1080p", "EP.1.v0.1080p.2", "EP.1.v1.720p", "EP.1.v1.1080p", "EP.2.v0.480p",
                   "EP.10.v0.480p"}},
        OrderCase{"LettersAsTheNameSortHasThem", {"a", "A1", "a2", "a10", "ab", "B"}},
        OrderCase{"DigitsStandAtZeroAmongOtherCharacters", {"x-", "x/", "x9", "x10", "x:", "xA", "x_"}},
        // Arabic-Indic 3 and fullwidth 5 and 12 compare by value with ASCII digits.
        OrderCase{"DigitsOfOtherScripts",
                  {QStringLiteral("n2"), QStringLiteral("n\u0663"), QStringLiteral("n4"), QStringLiteral("n\uFF15"),
                   QStringLiteral("n10"), QStringLiteral("n\uFF11\uFF12"), QStringLiteral("n\u0661\u0663")}},
        OrderCase{"SuperscriptIsNoDigit", {QStringLiteral("n2"), QStringLiteral("n10"), QStringLiteral("n\u00B2")}},
        OrderCase{"LongerThan64Bits",
                  {QStringLiteral("v9"), QStringLiteral("v18446744073709551615"),
                   QStringLiteral("v18446744073709551616"), QStringLiteral("v99999999999999999999"),
                   QStringLiteral("v123456789012345678901234567890"),
                   QStringLiteral("v123456789012345678901234567891"),
                   QStringLiteral("v0123456789012345678901234567891")}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST(NaturalOrder, DescendingIsTheExactReverseOfAscending)
{
    // Equal values with different zeros, a leading '-' and text after the digits, so that ties and
    // digit runs are tested in both directions.
    const QStringList names{"b2", "B02", "b10", "a", "a0", "a00", "a-1", "c", "b2x", "b002"};
    QStringList ascending = NaturallySorted(names);
    std::reverse(ascending.begin(), ascending.end());
    EXPECT_EQ(NaturallySorted(names, true), ascending);
}

TEST(NaturalOrder, DoesNotDependOnTheLocale)
{
    const QStringList names{"Äpfel10", "äpfel9", "Zebra1", "ß2", "ss10", QStringLiteral("z\u0663"), "z2", "z02"};
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // A null result from setlocale falls back to 'C' when the locale is restored.
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    const QStringList inC = NaturallySorted(names);
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // may be missing: QLocale still changes
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList inGerman = NaturallySorted(names);
    std::setlocale(LC_ALL, saved.c_str());
    QLocale::setDefault(QLocale::system());
    // The comparison runs only after both locales are restored, so a failure does not leave the
    // German locale in place for later tests.
    EXPECT_EQ(inC, inGerman);
}

// The order is a strict weak ordering over random names made of a few letters
// and digits (with leading zeros and other scripts' digits), as std::sort needs.
TEST(NaturalOrder, IsAStrictOrderOverRandomTriples)
{
    // '0' appears twice, so leading zeros are common; the last two characters are digits of other
    // scripts.
    const QString alphabet = QStringLiteral("0012aB9._\u0661\uFF10");
    QRandomGenerator random(20261213);
    const auto randomName = [&] {
        QString name;
        const int length = random.bounded(1, 7);
        for (int i = 0; i < length; ++i)
            name += alphabet[random.bounded(int(alphabet.size()))];
        // Upper-cased to match what NaturallySorted compares.
        return name.toUpper();
    };
    const auto less = [](const QString& a, const QString& b) { return NaturalCompare(a, b) < 0; };
    for (int round = 0; round < 20000; ++round) {
        const QString a = randomName();
        const QString b = randomName();
        const QString c = randomName();
        ASSERT_FALSE(less(a, a)) << a.toStdString();
        ASSERT_FALSE(less(a, b) && less(b, a)) << a.toStdString() << " " << b.toStdString();
        if (less(a, b) && less(b, c)) {
            ASSERT_TRUE(less(a, c)) << a.toStdString() << " " << b.toStdString() << " " << c.toStdString();
        }
        // Only identical names compare equal, so the order never ties two different upper-cased
        // names.
        ASSERT_EQ(NaturalCompare(a, b) == 0, a == b);
    }
}

} // namespace
