/*
 * Pins down how the rule-line readers parse lines of the form "Name: <Param=Value> <Param=Value>".
 * ReadNextParam walks the values with a cursor the caller holds, GetParamValue looks one up by
 * name, RuleName takes the text before the colon, LeadingNumber reads an integer prefix, and
 * NameParts splits a file name. Most cases are table-driven: each row array feeds a parameterised
 * fixture through INSTANTIATE_TEST_SUITE_P, and ByLabel names each instance after its row's label.
 * Failure shows as NotFound, whose text is "<NOTFOUND>", and not as an empty string, because an
 * empty value is a legal result.
 */
#include "engine/NameParts.h"
#include "engine/RuleLine.h"

#include "RowName.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quelt;

// pos is an in/out cursor: each call returns the next value and moves pos past it, so the reads
// must come in this order. Values are not trimmed, so "Replace With= " gives a single space.
TEST(RuleLineReaders, ReadNextParamWalksValuesInOrder)
{
    const QString line = QStringLiteral("Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>");
    qsizetype pos = 0;
    EXPECT_EQ(ReadNextParam(line, pos), QStringLiteral("_"));
    EXPECT_EQ(ReadNextParam(line, pos), QStringLiteral(" "));
    EXPECT_EQ(ReadNextParam(line, pos), QStringLiteral("Title"));
    // Once the values run out, the reader returns NotFound and leaves pos where it was, so a loop
    // until NotFound cannot move the cursor past the end.
    const qsizetype end = pos;
    EXPECT_EQ(ReadNextParam(line, pos), NotFound);
    EXPECT_EQ(pos, end);
}

// Only the first "=" after "<" splits name from value, so "A=x=y" gives "x=y". The second call
// gets a new string with the same text and goes on from pos, and "<B=>" gives an empty QString,
// not NotFound.
TEST(RuleLineReaders, ReadNextParamValueMayHoldEquals)
{
    qsizetype pos = 0;
    EXPECT_EQ(ReadNextParam(QStringLiteral("R: <A=x=y> <B=>"), pos), QStringLiteral("x=y"));
    EXPECT_EQ(ReadNextParam(QStringLiteral("R: <A=x=y> <B=>"), pos), QString());
}

namespace {

// One line that holds no readable parameter; text is its UTF-8 content.
struct MalformedRow {
    const char* label;
    const char* text;
};

const MalformedRow MalformedRows[] = {
    {"empty", ""},
    {"no colon", "no colon"},
    {"unclosed parameter", "R: <A"},
    {"no equals sign inside", "R: <a>b=c"},
    {"only closing brackets", "R: >>>"},
};

class MalformedLine : public ::testing::TestWithParam<MalformedRow> {};

} // namespace

// For every malformed row the reader must return NotFound and leave pos at 0, so a failed read
// uses up nothing.
TEST_P(MalformedLine, ReadNextParamGivesNotFound)
{
    const char* text = GetParam().text;
    qsizetype pos = 0;
    EXPECT_EQ(ReadNextParam(QString::fromUtf8(text), pos), NotFound) << text;
    EXPECT_EQ(pos, 0) << text;
}

INSTANTIATE_TEST_SUITE_P(RuleLineReaders, MalformedLine, ::testing::ValuesIn(MalformedRows), quelt::test::ByLabel());

// Names match without regard to case or the spaces around them, so " apply to " matches "Apply
// To". The result is "Title" from the second entry, not the empty value of the first one, and a
// name that is absent gives an empty QString.
TEST(RuleLineReaders, GetParamValueByName)
{
    const QString line = QStringLiteral("R: <Apply To=> < apply to =Title> <Other=1>");
    EXPECT_EQ(GetParamValue(line, QStringLiteral("Apply To")), QStringLiteral("Title"));
    EXPECT_EQ(GetParamValue(line, QStringLiteral("other")), QStringLiteral("1"));
    EXPECT_EQ(GetParamValue(line, QStringLiteral("Missing")), QString());
}

namespace {

struct LeadingNumberRow {
    const char* label;
    const char* text;
    int value;
};

// A leading space or sign is accepted, reading stops at the first non-digit, and text that does
// not start with a number gives 0. Values clamp to the int range: 99999999999999 becomes
// 2147483647. The bottom is written -2147483647 - 1 because the literal 2147483648 does not fit an
// int.
const LeadingNumberRow LeadingNumberRows[] = {
    {"empty", "", 0},
    {"letters", "abc", 0},
    {"digits", "12", 12},
    {"digits then letters", "12ab", 12},
    {"leading space", " 7", 7},
    {"negative", "-3", -3},
    {"not found", "<NOTFOUND>", 0},
    {"saturates at the top", "99999999999999", 2147483647},
    {"saturates at the bottom", "-99999999999999", -2147483647 - 1},
};

class LeadingNumberOf : public ::testing::TestWithParam<LeadingNumberRow> {};

// back is the name rebuilt by toName, which must give back the input.
struct SplitRow {
    const char* label;
    const char* name;
    const char* title;
    const char* ext;
    const char* back;
};

// The name is split at its last dot, so "archive.tar.gz" gives "archive.tar" and "gz". A leading
// dot also counts: ".profile" has an empty title. A name with no dot has no extension.
const SplitRow SplitRows[] = {
    {"two dots", "archive.tar.gz", "archive.tar", "gz", "archive.tar.gz"},
    {"leading dot", ".profile", "", "profile", ".profile"},
    {"no dot", "README", "README", "", "README"},
    {"empty", "", "", "", ""},
};

class TitleAndExtension : public ::testing::TestWithParam<SplitRow> {};

struct GrammarRow {
    const char* label;
    const char* line;
    std::vector<const char*> values;
};

// These rows fix the grammar. A value ends at the first ">", and the search goes on from there. A
// parameter glued to the previous ">" with no space between is not found. A "<" inside a value
// makes both reads fail. An "=" or other punctuation inside a value is kept.
const GrammarRow GrammarRows[] = {
    {"separators with equals read whole", "Set word separators: <Characters= _,.;()[]-=+@>", {" _,.;()[]-=+@"}},
    {"no space between parameters", "R: <A=1><B=2>", {"1", "<NOTFOUND>"}},
    {"value cut at greater-than, the rest read on", "R: <A=x>y> <B=2>", {"x", "2"}},
    {"less-than inside a value", "R: <A=x<y> <B=2>", {"<NOTFOUND>", "<NOTFOUND>"}},
    {"empty value", "R: <A=> <B=2>", {"", "2"}},
    {"non-ASCII values", "R: <A=\xc3\xa9\xf0\x9f\x98\x80> <B=x>", {"\xc3\xa9\xf0\x9f\x98\x80", "x"}},
};

class GrammarEdgeCase : public ::testing::TestWithParam<GrammarRow> {};

} // namespace

TEST_P(LeadingNumberOf, Text)
{
    const LeadingNumberRow& row = GetParam();
    EXPECT_EQ(LeadingNumber(QString::fromUtf8(row.text)), row.value) << row.text;
}

INSTANTIATE_TEST_SUITE_P(RuleLineReaders, LeadingNumberOf, ::testing::ValuesIn(LeadingNumberRows),
                         quelt::test::ByLabel());

TEST_P(TitleAndExtension, Split)
{
    const SplitRow& row = GetParam();
    const NameParts p = NameParts::FromName(QString::fromUtf8(row.name));
    EXPECT_EQ(p.title, QString::fromUtf8(row.title)) << row.name;
    EXPECT_EQ(p.extension, QString::fromUtf8(row.ext)) << row.name;
    EXPECT_EQ(p.toName(), QString::fromUtf8(row.back)) << row.name;
}

INSTANTIATE_TEST_SUITE_P(NamePartsSplit, TitleAndExtension, ::testing::ValuesIn(SplitRows), quelt::test::ByLabel());

// One pos is shared across the row's values, so a row checks the order of the reads as well as
// each value: a wrong early read shifts every later one.
TEST_P(GrammarEdgeCase, ReadsTheValuesInOrder)
{
    const GrammarRow& row = GetParam();
    const QString line = QString::fromUtf8(row.line);
    qsizetype pos = 0;
    for (const char* expected : row.values)
        EXPECT_EQ(ReadNextParam(line, pos), QString::fromUtf8(expected)) << row.label;
}

INSTANTIATE_TEST_SUITE_P(RuleLineReaders, GrammarEdgeCase, ::testing::ValuesIn(GrammarRows), quelt::test::ByLabel());

// Lookup by name needs no cursor. A "<" with no "=" after it, as in "<Title>", is not a parameter.
// RuleName returns the text before the colon, without the colon.
TEST(RuleLineReaders, GetParamValueEdgeCases)
{
    const QString line = QStringLiteral("Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>");
    EXPECT_EQ(GetParamValue(line, QStringLiteral("apply to")), QStringLiteral("Title"));
    EXPECT_EQ(GetParamValue(line, QStringLiteral("Replace With")), QStringLiteral(" ")) << "values are not trimmed";
    EXPECT_EQ(GetParamValue(QStringLiteral("R: <Apply To=>"), QStringLiteral("Apply To")), QString());
    EXPECT_EQ(GetParamValue(QStringLiteral("R: <Apply To=> <Title>"), QStringLiteral("Apply To")), QString())
        << "a \"<\" without \"=\" after it holds no value";
    EXPECT_EQ(GetParamValue(QStringLiteral("Set word separators: <Characters= _,.;()[]-=+@>"),
                            QStringLiteral("Characters")),
              QStringLiteral(" _,.;()[]-=+@"));
    EXPECT_EQ(RuleName(QStringLiteral("Remove spaces: <Type=Leading> <Apply To=Title>")),
              QStringLiteral("Remove spaces"));
}
