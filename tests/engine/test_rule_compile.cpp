/*
 * Tests how rule text is compiled and applied. CompileRule turns "Name: <Key=Value> …" into a
 * name, an entry that is null for an unknown rule, and parsed values. Apply mirrors the preview
 * driver for one name: it sets up a one-item PreviewRunState and PreviewArray, splits the name
 * into NameParts, and runs ApplyRule through a RuleOpContext. The tests check that values match
 * ReadNextParam, that an unknown rule changes nothing, that a regex keeps the comparison type it
 * was compiled with, and that each rule reads a missing direction its own way.
 */
#include "engine/NameParts.h"
#include "engine/PreviewRunState.h"
#include "engine/RuleLine.h"
#include "engine/RuleOps.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace quelt;

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// One compiled rule applied to one name, as the preview driver does it.
QString Apply(const QString& ruleText, const QString& name)
{
    // The EXPECT below records a failed compile but keeps going, so the name is still returned and
    // compared.
    PreviewRunState state = PreviewRunState::ForRun(1, false, false);
    const PreviewArray items(1);
    CompiledRule rule = CompileRule(ruleText);
    EXPECT_NE(rule.entry, nullptr) << ruleText.toStdString();
    NameParts parts = NameParts::FromName(name);
    RuleOpContext context{state, 0, items, 0};
    ApplyRule(context, rule, parts);
    return parts.toName();
}

// ReadNextParam moves position forward, so calling it in a loop replays the values in order. One
// more call then gives NotFound.
TEST(CompileRule, ValuesAreWhatReadNextParamGives)
{
    const QString text = QStringLiteral("Add text at position: <New Text=a b> <Position= 12x> <Search Direction=Right "
                                        "to LEFT> <Apply To=>");
    const CompiledRule rule = CompileRule(text);
    EXPECT_EQ(rule.name, QStringLiteral("Add text at position"));
    ASSERT_NE(rule.entry, nullptr);
    qsizetype position = 0;
    for (std::size_t i = 0; i < rule.values.size(); ++i)
        EXPECT_EQ(rule.value(i).text, ReadNextParam(text, position)) << i;
    EXPECT_EQ(ReadNextParam(text, position), NotFound);
    // " 12x" reads as the number 12 despite the leading space and trailing letters. The keyword
    // comes back lower-cased, and an empty Apply To sets no target.
    ASSERT_EQ(rule.values.size(), 4u);
    EXPECT_EQ(rule.value(1).number, 12);
    EXPECT_EQ(rule.value(2).keyword, QStringLiteral("right to left"));
    EXPECT_FALSE(rule.value(3).target.title);

    // Past the last value every reading is that of a missing value.
    const RuleValue& missing = rule.value(7);
    EXPECT_EQ(missing.text, NotFound);
    EXPECT_EQ(missing.number, 0);
    EXPECT_EQ(missing.keyword, Keyword(NotFound));
    EXPECT_FALSE(missing.target.title || missing.target.extension || missing.target.titleAndExtension);
}

TEST(CompileRule, UnknownRuleChangesNothing)
{
    PreviewRunState state = PreviewRunState::ForRun(1, false, false);
    const PreviewArray items(1);
    CompiledRule rule = CompileRule(QStringLiteral("Turn names around: <Apply To=Title>"));
    EXPECT_EQ(rule.entry, nullptr);
    NameParts parts = NameParts::FromName(QStringLiteral("a.b"));
    RuleOpContext context{state, 0, items, 0};
    ApplyRule(context, rule, parts);
    EXPECT_EQ(parts.toName(), QStringLiteral("a.b"));
    // A null entry skips the rule without marking the context failed.
    EXPECT_FALSE(context.failed);
}

// The pattern is built with the comparison type in force for the first name it meets and is reused
// afterwards. So Aa gives Ax before and after ignoreCase is switched on.
TEST(CompileRule, PatternTakesTheComparisonTypeOfItsFirstItem)
{
    PreviewRunState state = PreviewRunState::ForRun(1, true, false); // case-sensitive
    const PreviewArray items(1);
    CompiledRule rule = CompileRule(QStringLiteral("Find and replace using Regular Expression: <Search Pattern=a> "
                                                   "<Replace With=x> <Replace All=True> <Apply To=Title>"));
    auto apply = [&](const char* name) {
        NameParts parts = NameParts::FromName(Q(name));
        RuleOpContext context{state, 0, items, 0};
        ApplyRule(context, rule, parts);
        return parts.toName();
    };
    EXPECT_EQ(apply("Aa"), QStringLiteral("Ax"));
    state.ignoreCase = true; // a rule within the pass cannot change it; the pattern stays as compiled
    EXPECT_EQ(apply("Aa"), QStringLiteral("Ax"));
}

// Each rule reads an empty or unknown Search Direction (or Removal Direction) as
// its own rule text says: some as left to right, others as right to left.
struct DirectionRow {
    const char* name;
    const char* rule; // "%1" stands for the direction value
    const char* title;
    const char* leftToRight;
    const char* rightToLeft;
    bool otherIsRightToLeft;
};

// For example, FindAndReplaceAdvanced replaces one a in banana: left to right gives bxnana, right
// to left gives bananx, and an unknown value falls back to left to right.
const DirectionRow DirectionRows[] = {
    {"FindAndReplaceAdvanced",
     "Find and replace text (Advanced): <Maximum Replacements=1> <Find What=a> <Replace With=x> "
     "<Search Direction=%1> <Apply To=Title>",
     "banana", "bxnana", "bananx", false},
    {"AddTextAtPosition", "Add text at position: <New Text=_> <Position=2> <Search Direction=%1> <Apply To=Title>",
     "abc", "a_bc", "ab_c", true},
    {"RemoveFromPosition",
     "Remove characters from position: <Starting Position=1> <Length=1> <Removal Direction=%1> <Apply To=Title>",
     "abc", "bc", "ab", false},
    {"CapitalizationAdvanced",
     "Change capitalization (Advanced): <Capitalization Type=Upper Case> <Apply To=Title> <Number of Words=1> "
     "<Search Direction=%1>",
     "ab cd", "AB cd", "ab CD", true},
    {"ZeroPadding",
     "Add zero padding to numbers: <Minimum Width=2> <Maximum Replacements=1> <Search Direction=%1> "
     "<Apply To=Title>",
     "1 2", "01 2", "1 02", true},
    {"CustomPadding",
     "Add custom padding to numbers: <Pad With=_> <Pad Where=Left> <Minimum Width=2> <Maximum Replacements=1> "
     "<Search Direction=%1> <Apply To=Title>",
     "1 2", "_1 2", "1 _2", true},
};

class SearchDirection : public ::testing::TestWithParam<DirectionRow> {};

// ".x" is added so each rule, applied to the title, must leave the extension alone.
TEST_P(SearchDirection, EachRuleReadsItsOwnDefault)
{
    const DirectionRow& row = GetParam();
    const QString name = Q(row.title) + QStringLiteral(".x");
    const QString leftToRight = Q(row.leftToRight) + QStringLiteral(".x");
    const QString rightToLeft = Q(row.rightToLeft) + QStringLiteral(".x");
    const QString other = row.otherIsRightToLeft ? rightToLeft : leftToRight;
    // Keywords are matched without regard to case, but a leading space makes the value unknown, so
    // " Left to Right" gets the default.
    const std::pair<const char*, QString> cases[] = {
        {"Left to Right", leftToRight}, {"LEFT TO RIGHT", leftToRight}, {"Right to Left", rightToLeft},
        {"right to left", rightToLeft}, {"", other},                    {"Sideways", other},
        {" Left to Right", other},
    };
    for (const auto& [direction, expected] : cases)
        EXPECT_EQ(Apply(Q(row.rule).arg(Q(direction)), name), expected) << "direction \"" << direction << '"';
}

// Test names come from each row's name field.
INSTANTIATE_TEST_SUITE_P(Rules, SearchDirection, ::testing::ValuesIn(DirectionRows),
                         [](const ::testing::TestParamInfo<DirectionRow>& info) { return info.param.name; });

} // namespace
