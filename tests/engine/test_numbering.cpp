/*
 * Tests the numbering engine. It checks conversions between numbers and letter, hexadecimal and
 * decimal text, which clamp at the 64-bit limits. It checks counter restarts, the auto-number rule
 * lines and number padding. The NumberingRules fixture applies rules the way the preview driver
 * does. Each rule's counter lives in state.counters at the rule's index, so the count carries from
 * one item to the next within a run. A folder change can restart that counter before the item is
 * looked at, even when the item itself is unchecked. A failed rule marks the item not valid but
 * still writes back whatever name the parts hold.
 */
#include "engine/NameParts.h"
#include "engine/NumberCounter.h"
#include "engine/NumberingRules.h"
#include "engine/PreviewRunState.h"
#include "engine/RuleLine.h"
#include "engine/RuleOps.h"

#include "RowName.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace quelt;

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The clamping limit in both directions: the rows expect -Max64 at the bottom, not the type's true
// minimum.
constexpr std::int64_t Max64 = std::numeric_limits<std::int64_t>::max();

struct LetterValueRow {
    const char* label;
    const char* text;
    std::int64_t value;
};

// Letters A-Z count as digits 1-26 with no zero digit, so "AA" is 1*26+1 = 27 and "ZZ" is 26*26+26
// = 702. Any other character counts as its code point minus 64. For example "1" (49) gives -15,
// "a" (97) gives 33 and "@" gives 0. A surrogate pair counts as one code point.
const LetterValueRow LetterValueRows[] = {
    {"A", "A", 1},
    {"Z", "Z", 26},
    {"AA", "AA", 27},
    {"AZ", "AZ", 52},
    {"ZZ", "ZZ", 702},
    {"digit one", "1", -15},
    {"empty", "", 0},
    {"lower-case a", "a", 33},
    {"at sign", "@", 0},
    {"a pair is one code point, not two halves", "\xF0\x9F\x98\x80", 0x1F600 - 64},
    {"thirty letters saturate", "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ", Max64},
};

class LetterValueOf : public ::testing::TestWithParam<LetterValueRow> {};

TEST_P(LetterValueOf, Text)
{
    const LetterValueRow& row = GetParam();
    EXPECT_EQ(LetterValue(Q(row.text)), row.value) << row.text;
}

INSTANTIATE_TEST_SUITE_P(NumberValues, LetterValueOf, ::testing::ValuesIn(LetterValueRows), quelt::test::ByLabel());

struct LettersOfValueRow {
    const char* label;
    std::int64_t value;
    const char* text;
};

// Turns a value back into text with the same A=1 digits, so 703 comes after "ZZ" as "AAA". Zero
// and negative values give "Z" or characters below "A", as the rows show. This is why counting up
// from "1" later passes through punctuation before it reaches letters.
const LettersOfValueRow LettersOfValueRows[] = {
    {"one", 1, "A"},
    {"twenty-six", 26, "Z"},
    {"twenty-seven", 27, "AA"},
    {"fifty-two", 52, "AZ"},
    {"702", 702, "ZZ"},
    {"703", 703, "AAA"},
    {"zero", 0, "Z"},
    {"minus one", -1, "?"},
    {"minus fifteen", -15, "1"},
    {"minus six", -6, ":"},
    {"minus twenty-six", -26, "?Z"},
};

class LettersOf : public ::testing::TestWithParam<LettersOfValueRow> {};

TEST_P(LettersOf, Value)
{
    const LettersOfValueRow& row = GetParam();
    EXPECT_EQ(LettersOfValue(row.value), Q(row.text)) << row.value;
}

INSTANTIATE_TEST_SUITE_P(NumberValues, LettersOf, ::testing::ValuesIn(LettersOfValueRows), quelt::test::ByLabel());

// Checks that LetterValue undoes LettersOfValue for every value from 1 to 19999. Both extremes of
// the 64-bit range must give some text and not an empty string.
TEST(NumberValues, LettersOfValueRoundTripsAndCoversTheRange)
{
    for (std::int64_t v = 1; v < 20000; ++v)
        ASSERT_EQ(LetterValue(LettersOfValue(v)), v) << v;
    EXPECT_FALSE(LettersOfValue(Max64).isEmpty());
    EXPECT_FALSE(LettersOfValue(std::numeric_limits<std::int64_t>::min()).isEmpty());
}

struct TextValueRow {
    const char* label;
    const char* text;
    std::int64_t value;
};

// Spaces around the digits and one leading minus are allowed. Any other character, including a
// "0x" prefix or a letter past F, makes the whole value 0. Too many digits clamp to Max64.
const TextValueRow HexRows[] = {
    {"digit", "9", 9},
    {"lower case", "ff", 255},
    {"spaces around", " A ", 10},
    {"negative", "-A", -10},
    {"a letter beyond F", "1G", 0},
    {"empty", "", 0},
    {"minus alone", "-", 0},
    {"0x prefix", "0x1F", 0},
    {"saturates", "FFFFFFFFFFFFFFFFFFFF", Max64},
};

class HexValueOf : public ::testing::TestWithParam<TextValueRow> {};

TEST_P(HexValueOf, Text)
{
    const TextValueRow& row = GetParam();
    EXPECT_EQ(HexValue(Q(row.text)), row.value) << row.text;
}

INSTANTIATE_TEST_SUITE_P(NumberValues, HexValueOf, ::testing::ValuesIn(HexRows), quelt::test::ByLabel());

// Unlike the hexadecimal reader, the decimal reader takes the leading number and ignores what
// follows: " 7x" is 7, while text with no leading digits is 0.
const TextValueRow DecimalRows[] = {
    {"digits", "12", 12},
    {"space before, letter after", " 7x", 7},
    {"negative", "-3", -3},
    {"letters", "abc", 0},
    {"not found", "<NOTFOUND>", 0},
    {"saturates at the top", "99999999999999999999999", Max64},
    {"saturates at the bottom", "-99999999999999999999999", -Max64},
};

class DecimalValueOf : public ::testing::TestWithParam<TextValueRow> {};

TEST_P(DecimalValueOf, Text)
{
    const TextValueRow& row = GetParam();
    EXPECT_EQ(NumberValue(Q(row.text)), row.value) << row.text;
}

INSTANTIATE_TEST_SUITE_P(NumberValues, DecimalValueOf, ::testing::ValuesIn(DecimalRows), quelt::test::ByLabel());

// HexDigits writes upper-case digits with a minus sign in front of negatives. SaturatingAdd clamps
// at ±Max64 and does not wrap.
TEST(NumberValues, HexDigitsAndSaturatingAdd)
{
    EXPECT_EQ(HexDigits(255), QStringLiteral("FF"));
    EXPECT_EQ(HexDigits(0), QStringLiteral("0"));
    EXPECT_EQ(HexDigits(-10), QStringLiteral("-A"));
    EXPECT_EQ(HexDigits(Max64), QStringLiteral("7FFFFFFFFFFFFFFF"));
    EXPECT_EQ(SaturatingAdd(Max64, 1), Max64);
    EXPECT_EQ(SaturatingAdd(-Max64, -1), -Max64);
}

// A restart needs both a counter that has already started and a reset value of "true". The
// restarted value is the start written in canonical form, so the hexadecimal start "a" comes back
// as "A".
TEST(NumberCounterRestart, OnlyStartedCountersThatAskForIt)
{
    NumberCounter c;
    c.type = QStringLiteral("hexadecimal");
    c.start = QStringLiteral("a");
    c.reset = QStringLiteral("true");
    c.current = QStringLiteral("F0");
    RestartCounterOnPathChange(c);
    EXPECT_EQ(c.current, QStringLiteral("F0")); // not started yet
    c.started = true;
    RestartCounterOnPathChange(c);
    EXPECT_EQ(c.current, QStringLiteral("A"));
    c.current = QStringLiteral("F0");
    c.reset = QStringLiteral("false");
    RestartCounterOnPathChange(c);
    EXPECT_EQ(c.current, QStringLiteral("F0"));
}

// included defaults to true, so most lists name only a folder and a name.
struct Item {
    const char* folder;
    const char* name;
    bool included = true;
};

struct Outcome {
    std::vector<QString> names;
    std::vector<bool> valid;
};

// Applies rule lines the way the preview driver does: one rule at a time over
// every slot, restarting the rule's counter on a change of folder (unchecked
// slots included), then applying it to the included items.
class NumberingRules : public ::testing::Test {
protected:
    // Unchecked items start with an empty new name and are never touched by a rule. This is why
    // they come back as empty strings in the outcome.
    Outcome Run(const QStringList& rules, const std::vector<Item>& list)
    {
        items.clear();
        for (const Item& i : list) {
            PreviewItem p;
            p.folder = Q(i.folder);
            p.oldName = Q(i.name);
            p.included = p.selected = i.included;
            p.newName = i.included ? p.oldName : QString();
            items.push_back(p);
        }
        state = PreviewRunState::ForRun(int(rules.size()), caseSensitive, false);
        for (int r = 0; r < rules.size(); ++r) {
            CompiledRule rule = CompileRule(rules[r]);
            bool known = false;
            for (const RuleOpEntry& e : NumberingOperations())
                known = known || &e == rule.entry;
            EXPECT_TRUE(known) << rules[r].toStdString();
            if (!known)
                return {};
            for (std::size_t i = 0; i < items.size(); ++i) {
                // The folder check comes before the included check. An unchecked item in another
                // folder therefore still restarts the counter, and the items after it start again.
                if (i == 0 || items[i].folder != items[i - 1].folder)
                    RestartCounterOnPathChange(state.counters[std::size_t(r)]);
                if (!items[i].included)
                    continue;
                NameParts parts = NameParts::FromName(items[i].newName);
                RuleOpContext context{state, r, items, qsizetype(i)};
                ApplyRule(context, rule, parts);
                items[i].newName = parts.toName();
                // The failure is recorded on the item while the name is still written back, so a
                // failed rule shows up as an unchanged name that is not valid.
                if (context.failed)
                    items[i].valid = false;
            }
        }
        Outcome out;
        for (const PreviewItem& item : items) {
            out.names.push_back(item.newName);
            out.valid.push_back(item.valid);
        }
        return out;
    }

    // Runs one rule over count copies of the same name, all in one folder, so no restart can
    // happen.
    std::vector<QString> Names(const QString& rule, int count, const char* name = "x.txt")
    {
        return Run({rule}, std::vector<Item>(std::size_t(count), Item{"/a/", name})).names;
    }

    bool caseSensitive = false;
    PreviewRunState state;
    PreviewArray items;
};

// Builds the title auto-number rule line. Reset on path change defaults to "True".
QString SetTitle(const char* type, const char* start, const char* step, const char* width, const char* reset = "True")
{
    return QStringLiteral("Set title as auto-number: <Numbering Type=%1> <Start With=%2> <Increment By=%3> "
                          "<Minimum Width=%4> <Reset on Path Change=%5>")
        .arg(Q(type), Q(start), Q(step), Q(width), Q(reset));
}

std::vector<QString> WithExtension(std::initializer_list<const char*> titles, const char* ext = ".txt")
{
    std::vector<QString> out;
    for (const char* t : titles)
        out.push_back(Q(t) + Q(ext));
    return out;
}

struct SequenceRow {
    const char* label;
    QString rule;
    int count;
    std::vector<QString> expected;
};

// The first number is written exactly as typed and later ones use the minimum width: "007" then
// "08". A hexadecimal step is read as hexadecimal, so "10" adds 16: 09, 19, 29. Alphabetical
// numbers pad with spaces on the right. Counting up from "1" goes through ":" to "?" (-1), then
// "Z" (0), then "A" (1). At the 64-bit top the count clamps and repeats the maximum.
const SequenceRow SequenceRows[] = {
    {"decimal", SetTitle("Decimal", "1", "1", "2"), 3, WithExtension({"01", "02", "03"})},
    {"start as typed", SetTitle("Decimal", "007", "1", "2"), 3, WithExtension({"007", "08", "09"})},
    {"negative step", SetTitle("Decimal", "2", "-1", "1"), 4, WithExtension({"2", "1", "0", "-1"})},
    {"hexadecimal", SetTitle("Hexadecimal", "9", "1", "2"), 3, WithExtension({"09", "0A", "0B"})},
    {"hexadecimal step is hexadecimal", SetTitle("Hexadecimal", "9", "10", "2"), 3, WithExtension({"09", "19", "29"})},
    {"alphabetical wraps", SetTitle("alphabetical", "Y", "1", "1"), 4, WithExtension({"Y", "Z", "AA", "AB"})},
    {"alphabetical pads on the right", SetTitle("Alphabetical", "A", "1", "3"), 2, WithExtension({"A  ", "B  "})},
    {"alphabetical from the digit 1", SetTitle("Alphabetical", "1", "1", "1"), 17,
     WithExtension({"1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?", "Z", "A"})},
    {"saturates at the top", SetTitle("Decimal", "9223372036854775806", "1", "1"), 3,
     WithExtension({"9223372036854775806", "9223372036854775807", "9223372036854775807"})},
    {"saturates at the bottom", SetTitle("Decimal", "-9223372036854775806", "-9", "1"), 3,
     WithExtension({"-9223372036854775806", "-9223372036854775807", "-9223372036854775807"})},
};

class NumberingSequences : public NumberingRules, public ::testing::WithParamInterface<SequenceRow> {};

TEST_P(NumberingSequences, DecimalHexadecimalAndAlphabetical)
{
    const SequenceRow& row = GetParam();
    EXPECT_EQ(Names(row.rule, row.count), row.expected) << row.label;
}

INSTANTIATE_TEST_SUITE_P(NumberingRules, NumberingSequences, ::testing::ValuesIn(SequenceRows),
                         quelt::test::ByLabel());

// A huge minimum width is cut down to MaxNumberWidth. The name is that many characters plus
// ".txt", zero-filled before the final "1".
TEST_F(NumberingRules, WidthIsClampedToTheEditorRange)
{
    const auto names = Names(SetTitle("Decimal", "1", "1", "2000000000"), 1);
    EXPECT_EQ(names[0].size(), MaxNumberWidth + 4);
    EXPECT_TRUE(names[0].startsWith(QStringLiteral("0000")));
    EXPECT_TRUE(names[0].endsWith(QStringLiteral("1.txt")));
}

// With reset on, any change from the previous slot restarts the count, and going back to a folder
// seen earlier is a change too: /A/, /A/, /B/, /A/ gives 01, 02, 01, 01.
TEST_F(NumberingRules, RestartOnPathChange)
{
    const std::vector<Item> list = {{"/A/", "x.txt"}, {"/A/", "x.txt"}, {"/B/", "x.txt"}, {"/A/", "x.txt"}};
    EXPECT_EQ(Run({SetTitle("Decimal", "1", "1", "2", "True")}, list).names, WithExtension({"01", "02", "01", "01"}));
    EXPECT_EQ(Run({SetTitle("Decimal", "1", "1", "2", "False")}, list).names,
              WithExtension({"01", "02", "03", "04"}));
    // An unchecked item in another folder is a path change too.
    const std::vector<Item> gap = {{"/A/", "x.txt"}, {"/B/", "x.txt", false}, {"/A/", "x.txt"}, {"/A/", "x.txt"}};
    // In the gap list the unchecked /B/ slot restarts the counter, so the third item starts again
    // at F and the fourth gets 10.
    const auto out = Run({SetTitle("Hexadecimal", "F", "1", "1", "true")}, gap).names;
    EXPECT_EQ(out, (std::vector<QString>{QStringLiteral("F.txt"), QString(), QStringLiteral("F.txt"),
                                         QStringLiteral("10.txt")}));
}

// An unknown numbering type leaves the name as it was and marks the item not valid.
TEST_F(NumberingRules, UnknownTypeFails)
{
    const auto out = Run({SetTitle("Roman", "1", "1", "2")}, {{"/a/", "x.txt"}});
    EXPECT_EQ(out.names[0], QStringLiteral("x.txt"));
    EXPECT_FALSE(out.valid[0]);
}

QString AtPosition(const char* find, const char* where, const char* start = "1")
{
    return QStringLiteral("Insert auto-number at position: <Numbering Type=Decimal> <Start With=%1> "
                          "<Increment By=1> <Minimum Width=2> <Reset on Path Change=False> <Find What=%2> "
                          "<Insert Where=%3>")
        .arg(Q(start), Q(find), Q(where));
}

// When Find What is not in the name, the item fails and its number is not used up: "ab" stays and
// is not valid, and "c-d" gets 02, not 03.
TEST_F(NumberingRules, InsertAtPositionStepsBackWhenNotFound)
{
    const std::vector<Item> list = {{"/a/", "a-b"}, {"/a/", "ab"}, {"/a/", "c-d"}};
    const Outcome after = Run({AtPosition("-", "After")}, list);
    EXPECT_EQ(after.names, (std::vector<QString>{QStringLiteral("a-01b"), QStringLiteral("ab"), QStringLiteral("c-02d")}));
    EXPECT_EQ(after.valid, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Run({AtPosition("-", "Before")}, list).names[0], QStringLiteral("a01-b"));

    // The unused number comes back exactly as it would have been written.
    const Outcome typed = Run({AtPosition("-", "After", "007")}, {{"/a/", "ab"}, {"/a/", "a-b"}});
    // The held-back first number is given to the next item exactly as it would have been written,
    // "007", with no width applied.
    EXPECT_EQ(typed.names[1], QStringLiteral("a-007b"));

    // An empty Find What inserts nothing but uses the number up.
    Run({AtPosition("", "After")}, {{"/a/", "ab"}, {"/a/", "cd"}});
    EXPECT_EQ(items[0].newName, QStringLiteral("ab"));
    EXPECT_TRUE(items[1].valid);
    // Both items used up a number, so after starting at 1 the counter reads "3".
    EXPECT_EQ(state.counters[0].current, QStringLiteral("3"));
}

// Without caseSensitive, "X" finds "x" and the number goes after it. With caseSensitive set, the
// same search fails and the item is not valid.
TEST_F(NumberingRules, PositionSearchFollowsComparisonTypeAndCodePoints)
{
    EXPECT_EQ(Run({AtPosition("X", "After")}, {{"/a/", "axb"}}).names[0], QStringLiteral("ax01b"));
    caseSensitive = true;
    EXPECT_FALSE(Run({AtPosition("X", "After")}, {{"/a/", "axb"}}).valid[0]);

    // A lone low surrogate may not match the second half of a pair.
    const QString lone(QChar(0xDE00));
    const QString pair = Q("\xF0\x9F\x98\x80"); // U+1F600 = D83D DE00
    const QString rule = QStringLiteral("Insert auto-number at position: <Numbering Type=Decimal> <Start With=1> "
                                        "<Increment By=1> <Minimum Width=1> <Reset on Path Change=False> "
                                        "<Find What=%1> <Insert Where=Before>")
                             .arg(lone);
    // The items are built by hand because the search text is a lone surrogate, and the rule is
    // checked to compile to the insert-at-position entry. The first name is only the pair, so it
    // gives no match and fails. The second name has the lone surrogate after the pair, and the
    // number goes before that surrogate.
    PreviewArray manual(2);
    manual[0].folder = manual[1].folder = QStringLiteral("/a/");
    manual[0].newName = pair;
    manual[1].newName = pair + lone;
    manual[0].included = manual[1].included = true;
    state = PreviewRunState::ForRun(1, false, false);
    CompiledRule compiled = CompileRule(rule);
    ASSERT_EQ(compiled.entry, &NumberingOperations()[1]);
    for (qsizetype i = 0; i < 2; ++i) {
        NameParts parts = NameParts::FromName(manual[std::size_t(i)].newName);
        RuleOpContext context{state, 0, manual, i};
        ApplyRule(context, compiled, parts);
        manual[std::size_t(i)].newName = parts.toName();
        manual[std::size_t(i)].valid = !context.failed;
    }
    EXPECT_EQ(manual[0].newName, pair);
    EXPECT_FALSE(manual[0].valid);
    EXPECT_EQ(manual[1].newName, pair + QStringLiteral("1") + lone);
    EXPECT_TRUE(manual[1].valid);
}

// The edge rule puts the number at the end or the start of the title, before the extension.
TEST_F(NumberingRules, EdgeAndReplace)
{
    const QString edge = QStringLiteral("Insert auto-number at edge of title: <Numbering Type=Decimal> <Start With=1> "
                                        "<Increment By=1> <Minimum Width=2> <Reset on Path Change=True> "
                                        "<Insert Where=%1>");
    EXPECT_EQ(Names(edge.arg(QStringLiteral("End")), 1, "song.mp3")[0], QStringLiteral("song01.mp3"));
    EXPECT_EQ(Names(edge.arg(QStringLiteral("Start")), 1, "song.mp3")[0], QStringLiteral("01song.mp3"));

    const QString replace = QStringLiteral("Replace text with auto-number: <Numbering Type=Decimal> <Start With=1> "
                                           "<Increment By=1> <Minimum Width=2> <Reset on Path Change=True> "
                                           "<Find What=%1>");
    // Only the first match is replaced, without regard to case. A name with no match stays valid
    // but still uses up a number: "none" uses up 02, so "Xy" becomes "03y".
    const Outcome out = Run({replace.arg(QStringLiteral("x"))}, {{"/a/", "axbx"}, {"/a/", "none"}, {"/a/", "Xy"}});
    EXPECT_EQ(out.names, (std::vector<QString>{QStringLiteral("a01bx"), QStringLiteral("none"), QStringLiteral("03y")}));
    EXPECT_EQ(out.valid, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Names(replace.arg(QString()), 1, "ab")[0], QStringLiteral("ab"));
}

// The run state is built for zero rules while the context names rule 3, so there is no counter to
// use. The rule fails and the title stays as it was.
TEST_F(NumberingRules, CounterWithoutRunStateFails)
{
    PreviewArray list(1);
    list[0].newName = QStringLiteral("a");
    list[0].included = true;
    state = PreviewRunState::ForRun(0, false, false);
    NameParts parts = NameParts::FromName(QStringLiteral("a"));
    RuleOpContext context{state, 3, list, 0};
    CompiledRule rule = CompileRule(SetTitle("Decimal", "1", "1", "1"));
    ApplyRule(context, rule, parts);
    EXPECT_TRUE(context.failed);
    EXPECT_EQ(parts.title, QStringLiteral("a"));
}

struct PadRow {
    const char* label;
    const char* text;
    int width;
    int maximum;
    bool rightToLeft;
    const char* pad;
    unsigned sides;
    const char* expected;
};

// maximum -1 pads every number, other negatives or 0 pad none. A lone dot counts as a number, so
// in "archive.tar" it is padded to "0." at width 2. Dots between digits join them: "1.5" is three
// wide and needs nothing. A number that is already wide enough still uses up the limit, so in "123
// 4" with limit 1 the "4" is not padded.
const PadRow PadRows[] = {
    {"first from the left", "5 of 12", 3, 1, false, "0", PadLeft, "005 of 12"},
    {"first from the right", "5 of 12", 3, 1, true, "0", PadLeft, "5 of 012"},
    {"two numbers", "5 of 12", 3, 2, false, "0", PadLeft, "005 of 012"},
    {"no limit", "1 2 3", 2, -1, false, "0", PadLeft, "01 02 03"},
    {"other negative limits pad nothing", "1 2", 2, -2, false, "0", PadLeft, "1 2"},
    {"limit 0", "1 2", 2, 0, false, "0", PadLeft, "1 2"},
    {"a lone dot is a number", "archive.tar", 2, 1, false, "0", PadLeft, "archive0.tar"},
    {"dots join digits", "1.5", 2, 1, false, "0", PadLeft, "1.5"},
    {"long numbers stay", "12345", 3, 1, false, "0", PadLeft, "12345"},
    {"an unpadded number still counts", "123 4", 3, 1, false, "0", PadLeft, "123 4"},
    {"both sides", "7", 3, 1, false, "_", PadBoth, "__7__"},
    {"right side", "7", 3, 1, false, "_", PadRight, "7__"},
    {"no side", "7", 3, 1, false, "_", PadNone, "7"},
    {"several characters", "7", 2, 1, false, "ab", PadLeft, "ab7"},
    {"several characters reversed", "7", 2, 1, true, "ab", PadLeft, "ba7"},
    {"reversed right side", "7 8", 2, 1, true, "ab", PadRight, "7 8ba"},
    {"pairs survive reversal", "\xF0\x9F\x98\x80" "5", 2, 1, true, "0", PadLeft, "\xF0\x9F\x98\x80" "05"},
    {"empty", "", 3, 1, false, "0", PadLeft, ""},
};

class PadNumbersTable : public ::testing::TestWithParam<PadRow> {};

TEST_P(PadNumbersTable, Pads)
{
    const PadRow& row = GetParam();
    EXPECT_EQ(PadNumbers(Q(row.text), row.width, row.maximum, row.rightToLeft, Q(row.pad), row.sides), Q(row.expected))
        << row.label;
}

INSTANTIATE_TEST_SUITE_P(PadNumbers, PadNumbersTable, ::testing::ValuesIn(PadRows), quelt::test::ByLabel());

// If padding would make the result too long, the whole result is an empty string. A single number
// with a huge width is cut down to MaxNumberWidth characters.
TEST(PadNumbers, OversizedResultIsEmpty)
{
    const QString pad(100, u'x');
    EXPECT_EQ(PadNumbers(QStringLiteral("1 1 1 1 1 1"), 2000000000, -1, false, pad, PadBoth), QString());
    EXPECT_EQ(PadNumbers(QStringLiteral("1"), 2000000000, 1, false, QStringLiteral("0"), PadLeft).size(),
              MaxNumberWidth);
}

struct PaddingRow {
    const char* label;
    const char* rule;
    const char* name;
    const char* expected;
};

// With Apply To=Extension, only the digit after the dot is padded: "a1.mp3" becomes "a1.mp_3", and
// the title's "1" is left alone. An unknown Pad Where leaves the name unchanged, and the item is
// still valid.
const PaddingRow PaddingRows[] = {
    {"zero padding from the left",
     "Add zero padding to numbers: <Minimum Width=3> <Maximum Replacements=1> <Search Direction=Left to Right> "
     "<Apply To=Title>",
     "5 of 12.mp3", "005 of 12.mp3"},
    {"zero padding from the right",
     "Add zero padding to numbers: <Minimum Width=3> <Maximum Replacements=1> <Search Direction=Right to Left> "
     "<Apply To=Title>",
     "5 of 12.mp3", "5 of 012.mp3"},
    {"zero padding of a lone dot",
     "Add zero padding to numbers: <Minimum Width=2> <Maximum Replacements=1> <Search Direction=Left to Right> "
     "<Apply To=Title>",
     "archive.tar.gz", "archive0.tar.gz"},
    {"custom padding on both sides",
     "Add custom padding to numbers: <Pad With=_> <Pad Where=Left & Right> <Minimum Width=3> "
     "<Maximum Replacements=1> <Search Direction=Left to Right> <Apply To=Title>",
     "7.txt", "__7__.txt"},
    {"custom padding in the extension",
     "Add custom padding to numbers: <Pad With=_> <Pad Where=Left> <Minimum Width=2> "
     "<Maximum Replacements=1> <Search Direction=Left to Right> <Apply To=Extension>",
     "a1.mp3", "a1.mp_3"},
    {"custom padding nowhere known",
     "Add custom padding to numbers: <Pad With=_> <Pad Where=Middle> <Minimum Width=2> "
     "<Maximum Replacements=1> <Search Direction=Left to Right> <Apply To=Title>",
     "1.mp3", "1.mp3"},
};

class PaddingRules : public NumberingRules, public ::testing::WithParamInterface<PaddingRow> {};

TEST_P(PaddingRules, Pad)
{
    const PaddingRow& row = GetParam();
    const Outcome out = Run({Q(row.rule)}, {{"/a/", row.name}});
    EXPECT_EQ(out.names[0], Q(row.expected)) << row.rule;
    // Every padding row, including the unknown Pad Where, must leave the item valid.
    EXPECT_TRUE(out.valid[0]) << row.rule;
}

INSTANTIATE_TEST_SUITE_P(NumberingRules, PaddingRules, ::testing::ValuesIn(PaddingRows), quelt::test::ByLabel());

} // namespace
