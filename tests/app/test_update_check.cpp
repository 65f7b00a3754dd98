/*
 * Tests version comparison, parsing of the release-info answer, and the tip list with its random
 * picker. VersionCompare reduces CompareVersions' result to -1, 0 or 1, so only the sign is
 * checked; the cases cover numeric field order, missing fields counting as zero and a fourth field
 * on either side. ParseReleaseInfo must find the marker and enough pipe-separated fields, and
 * NextTipIndex is drawn 2000 times from a seeded generator to check it never repeats and stays in
 * range.
 */
#include "app/Tips.h"
#include "app/UpdateCheck.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace quelt;

namespace {

struct VersionCase {
    const char* name;
    const char* a;
    const char* b;
    int expected;
};

class VersionCompare : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionCompare, FieldByField)
{
    const VersionCase& c = GetParam();
    const int result = CompareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
    // Only the sign of the result is compared, so any negative or positive magnitude passes.
    EXPECT_EQ(result < 0 ? -1 : result > 0 ? 1 : 0, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionCompare,
                         ::testing::Values(VersionCase{"PatchNewer", "1.7.5", "1.7.4", 1},
                                           VersionCase{"Same", "1.7.4", "1.7.4", 0},
                                           VersionCase{"TenIsNewerThanSeven", "1.10", "1.7.4", 1},
                                           VersionCase{"Older", "1.6.9", "1.7.4", -1},
                                           VersionCase{"MissingFieldIsZero", "1.7", "1.7.0", 0},
                                           VersionCase{"MajorWins", "2", "1.99.99", 1},
                                           VersionCase{"FourthFieldIsNewer", "1.7.4.1", "1.7.4", 1},
                                           VersionCase{"FourthFieldOlderSide", "1.7.4", "1.7.4.1", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReleaseInfo, ReadsTheFieldsAndRefusesAnAnswerWithoutTheMarker)
{
    // After the marker come version, size, date, download link and changes. Semicolons in the
    // changes become line breaks, and the extra trailing field and CR LF are ignored.
    const auto info = ParseReleaseInfo("Quelt_Release_Info|1.7.5|1.2 MB|2026-12-01|https://x/q.deb|Faster;Fixes|more\r\n");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->version, QStringLiteral("1.7.5"));
    EXPECT_EQ(info->size, QStringLiteral("1.2 MB"));
    EXPECT_EQ(info->date, QStringLiteral("2026-12-01"));
    EXPECT_EQ(info->downloadUrl, QStringLiteral("https://x/q.deb"));
    EXPECT_EQ(info->changes, QStringLiteral("Faster\nFixes"));
    // Refused: an empty answer, a web page, a different marker, too few fields, and a download
    // link using the file scheme.
    EXPECT_FALSE(ParseReleaseInfo("").has_value());
    EXPECT_FALSE(ParseReleaseInfo("<html>Not found</html>").has_value());
    EXPECT_FALSE(ParseReleaseInfo("Other_Marker|1.7.5|a|b|c|d").has_value());
    EXPECT_FALSE(ParseReleaseInfo("Quelt_Release_Info|1.7.5|a|b").has_value());
    EXPECT_FALSE(ParseReleaseInfo("Quelt_Release_Info|1.7.5|a|b|file:///bin/sh|c").has_value());
    // The version number is taken from the end of the program title, without the leading 'v'.
    EXPECT_EQ(CurrentVersion(u"Vantelo (Quelt) v1.7.4"), QStringLiteral("1.7.4"));
}

TEST(Tips, ThirtySevenInOrderAndTheWindowNeverDrawsTheSameTwice)
{
    ASSERT_EQ(Tips().size(), 37u);
    EXPECT_TRUE(Tips()[0].startsWith(u"You can set the time stamp"));
    EXPECT_TRUE(Tips()[36].startsWith(u"Use the properties windows"));
    EXPECT_EQ(StatusBarTip(u"Hello"), QStringLiteral("TIP: \"Hello\""));
    // A fixed seed makes the 2000 draws the same on every run.
    QRandomGenerator random(7);
    // Starting from -1 lets the first draw be any of the 37 indexes.
    int previous = -1;
    for (int i = 0; i < 2000; ++i) {
        const int next = NextTipIndex(previous, random);
        ASSERT_NE(next, previous);
        ASSERT_GE(next, 0);
        ASSERT_LT(next, 37);
        previous = next;
    }
}

} // namespace
