/*
 * Tests the letter-case and space rules at two levels. First it calls ChangeCase,
 * ParseExceptionsList, RemoveSpaces, CollapseSpaces and SpaceTrimOf directly. Then it compiles
 * whole rule lines with CompileRule and applies them through the LetterRules fixture. Each table
 * row becomes its own parameterized test, and its label is printed when it fails. The fixture
 * builds a fresh PreviewRunState on every Run and applies each rule to every item before the next
 * rule starts. This is why a settings rule (separators, exceptions list) changes how later rules
 * in the same run behave, but never a later run.
 */
#include "engine/LettersSpacesRules.h"
#include "engine/NameParts.h"
#include "engine/PreviewRunState.h"
#include "engine/RuleLine.h"
#include "engine/RuleOps.h"

#include "RowName.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quelt;

namespace {

// Decodes the UTF-8 literals in the tables, so escaped multi-byte sequences become single
// characters (or surrogate pairs) in the QString and are not read as Latin-1 bytes.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The defaults let each row state only what differs from a plain case change: every word changed
// (-1), read left to right, no exceptions, skipped words counted, and exceptions matched without
// regard to case.
struct CaseRow {
    const char* label;
    const char* type;
    const char* text;
    const char* expected;
    int limit = -1;
    bool rightToLeft = false;
    const char* exceptions = "";
    // Decides whether a word that is wholly an exception uses up one of the limit's words. With
    // "the cat sat", limit 1 and exception "the", false changes "cat" and true changes nothing.
    bool countSkipped = true;
    bool ignoreCase = true;
    const char* separators = nullptr; // null: the default set
};

// Starts from the options that CaseOptionsForType gives for the keyword, then overwrites every
// setting from the row, so only the case type itself comes from the lookup. An unknown type
// returns a marker that no row expects, so the row fails instead of passing silently.
QString RunCase(const CaseRow& row)
{
    auto options = CaseOptionsForType(Q(row.type));
    if (!options)
        return QStringLiteral("<no type>");
    options->wordLimit = row.limit;
    options->rightToLeft = row.rightToLeft;
    options->exceptions = ParseExceptionsList(Q(row.exceptions));
    options->countSkipped = row.countSkipped;
    options->ignoreCase = row.ignoreCase;
    // Null and empty mean different things here. Null picks DefaultWordSeparators, while an empty
    // string is passed through as no separators at all, which makes the whole text one word (see
    // the "no separators" row).
    options->separators = row.separators ? Q(row.separators) : DefaultWordSeparators;
    return ChangeCase(Q(row.text), *options);
}

// The rows also show how exceptions are found. An exception matches anywhere in the text, even
// inside a word: "PROOF" lowered with "of" gives "proOF". The matched text keeps the case it has
// in the name, not the case in the list. Among overlapping entries the first listed wins: "ab:abc"
// on "abc" skips only "ab", so "C" alone is raised. From the right with limit 2, "yy xab" counts
// "xab" then "yy" and still skips "ab".
const CaseRow CaseRows[] = {
    {.label = "upper", .type = "upper case", .text = "my song-title", .expected = "MY SONG-TITLE"},
    {.label = "lower", .type = "lower case", .text = "My SONG", .expected = "my song"},
    {.label = "first up", .type = "first letter up", .text = "my song-title", .expected = "My Song-Title"},
    {.label = "first up lowers the rest", .type = "first letter up", .text = "mY SONG", .expected = "My Song"},
    {.label = "first down", .type = "first letter down", .text = "my song-title", .expected = "mY sONG-tITLE"},
    {.label = "word up-down", .type = "word up-down", .text = "one two three", .expected = "ONE two THREE"},
    {.label = "word down-up", .type = "word down-up", .text = "one two three", .expected = "one TWO three"},
    {.label = "letter up-down carries across words", .type = "letter up-down", .text = "letter up-down",
     .expected = "LEtTeR Up-DOwN"},
    {.label = "letter down-up", .type = "letter down-up", .text = "letter", .expected = "leTtEr"},
    {.label = "limit 1 from left", .type = "upper case", .text = "ab cd ef", .expected = "AB cd ef", .limit = 1},
    {.label = "limit 1 from right", .type = "upper case", .text = "ab cd ef", .expected = "ab cd EF", .limit = 1,
     .rightToLeft = true},
    {.label = "one-letter last word is a word", .type = "upper case", .text = "ab c", .expected = "AB c", .limit = 1},
    {.label = "first letters read forwards from the right", .type = "first letter up", .text = " ab",
     .expected = " Ab", .limit = 1, .rightToLeft = true},
    {.label = "limit 0 changes nothing", .type = "upper case", .text = "ab cd", .expected = "ab cd", .limit = 0},
    {.label = "leading separators do not count a word", .type = "upper case", .text = "  ab cd",
     .expected = "  AB cd", .limit = 1},
    {.label = "exception kept", .type = "first letter up", .text = "war of worlds", .expected = "War of Worlds",
     .exceptions = "of"},
    {.label = "exception keeps the name's case", .type = "lower case", .text = "WAR OF WORLDS",
     .expected = "war OF worlds", .exceptions = "of"},
    {.label = "exception inside a word", .type = "lower case", .text = "PROOF", .expected = "proOF",
     .exceptions = "of"},
    {.label = "case-sensitive exception does not match", .type = "lower case", .text = "WAR OF WORLDS",
     .expected = "war of worlds", .exceptions = "of", .ignoreCase = false},
    {.label = "exception toggles word case", .type = "word up-down", .text = "war of the worlds",
     .expected = "WAR of the WORLDS", .exceptions = "of"},
    {.label = "skipped word not counted", .type = "upper case", .text = "the cat sat", .expected = "the CAT sat",
     .limit = 1, .exceptions = "the", .countSkipped = false},
    {.label = "skipped word counted", .type = "upper case", .text = "the cat sat", .expected = "the cat sat",
     .limit = 1, .exceptions = "the", .countSkipped = true},
    {.label = "first listed exception wins", .type = "upper case", .text = "abc", .expected = "abC",
     .exceptions = "ab:abc"},
    {.label = "exception matched reversed from the right", .type = "upper case", .text = "yy xab",
     .expected = "YY Xab", .limit = 2, .rightToLeft = true, .exceptions = "ab"},
    {.label = "no separators: one word", .type = "first letter up", .text = "my song", .expected = "My song",
     .separators = ""},
    {.label = "custom separators", .type = "first letter up", .text = "a_b c", .expected = "A_B c", .separators = "_"},
    {.label = "separators beyond ASCII", .type = "first letter up", .text = "ab\xE2\x80\x93" "cd\xC2\xB7" "ef",
     .expected = "Ab\xE2\x80\x93" "Cd\xC2\xB7" "Ef", .separators = "\xE2\x80\x93\xC2\xB7"},
    {.label = "en dash is no default separator", .type = "first letter up", .text = "ab\xE2\x80\x93" "cd",
     .expected = "Ab\xE2\x80\x93" "cd"},
    {.label = "word limit ends at a separator beyond ASCII", .type = "upper case", .text = "ab\xC2\xB7" "cd ef",
     .expected = "AB\xC2\xB7" "cd ef", .limit = 1, .separators = " \xC2\xB7"},
    {.label = "separator beyond ASCII counted from the right", .type = "upper case",
     .text = "ab\xE2\x80\x93" "cd", .expected = "ab\xE2\x80\x93" "CD", .limit = 1, .rightToLeft = true,
     .separators = "\xE2\x80\x93"},
    {.label = "accented letters", .type = "first letter up", .text = "élan ÉTÉ", .expected = "Élan Été"},
    {.label = "full mapping to several letters", .type = "upper case", .text = "straße", .expected = "STRASSE"},
    {.label = "letters beyond the BMP", .type = "upper case", .text = "\xF0\x90\x90\xA8\xF0\x90\x90\xA9",
     .expected = "\xF0\x90\x90\x80\xF0\x90\x90\x81"},
    {.label = "a pair is one character", .type = "letter up-down", .text = "a\xF0\x9F\x98\x80" "b",
     .expected = "A\xF0\x9F\x98\x80" "b"},
    {.label = "pairs survive reversal", .type = "upper case", .text = "ab c\xF0\x9F\x98\x80",
     .expected = "ab C\xF0\x9F\x98\x80", .limit = 1, .rightToLeft = true},
    {.label = "several-letter mapping keeps its order reversed", .type = "upper case", .text = "x \xC5\x89" "a",
     .expected = "x \xCA\xBCNA", .limit = 1, .rightToLeft = true},
    {.label = "digits and symbols have no case", .type = "upper case", .text = "a1#b", .expected = "A1#B"},
    {.label = "empty text", .type = "first letter up", .text = "", .expected = ""},
};

// An empty fixture that gives the table rows to TEST_P.
class ChangeCaseTable : public ::testing::TestWithParam<CaseRow> {};

TEST_P(ChangeCaseTable, Changes)
{
    const CaseRow& row = GetParam();
    EXPECT_EQ(RunCase(row), Q(row.expected)) << row.label;
}

INSTANTIATE_TEST_SUITE_P(ChangeCase, ChangeCaseTable, ::testing::ValuesIn(CaseRows), quelt::test::ByLabel());

// A low surrogate with no high half before it is not letter data. It must stay in its place and
// not join the letters on either side. Those letters are still upper-cased, in both reading
// directions.
TEST(ChangeCase, LoneSurrogateStaysInPlace)
{
    auto options = *CaseOptionsForType(QStringLiteral("upper case"));
    options.separators = DefaultWordSeparators;
    const QString name = QStringLiteral("a") + QChar(0xDC80) + QStringLiteral("b");
    EXPECT_EQ(ChangeCase(name, options), QStringLiteral("A") + QChar(0xDC80) + QStringLiteral("B"));
    options.rightToLeft = true;
    EXPECT_EQ(ChangeCase(name, options), QStringLiteral("A") + QChar(0xDC80) + QStringLiteral("B"));
}

// The keyword lookup is exact: an unknown name, different letter case, or the not-found value all
// give an empty optional. The rule-level rows below pass "UPPER CASE" and still work, so the rule
// lowers the keyword before the lookup.
TEST(ChangeCase, UnknownTypeHasNoOptions)
{
    EXPECT_FALSE(CaseOptionsForType(QStringLiteral("title case")));
    EXPECT_FALSE(CaseOptionsForType(QStringLiteral("UPPER CASE"))); // callers pass the lower-case keyword
    EXPECT_FALSE(CaseOptionsForType(NotFound));
}

struct ExceptionsRow {
    const char* label;
    const char* words;
    QStringList expected;
};

// The list is split on colons and empty pieces are dropped. Spaces stay part of each word, so " of
// " only matches text with those spaces around it.
const ExceptionsRow ExceptionsRows[] = {
    {"empty", "", {}},
    {"one word", "of", {"of"}},
    {"two words", "of:the", {"of", "the"}},
    {"empty pieces dropped", "::of::the:", {"of", "the"}},
    {"spaces kept", " of : the", {" of ", " the"}},
};

class ExceptionsListPieces : public ::testing::TestWithParam<ExceptionsRow> {};

TEST_P(ExceptionsListPieces, Parse)
{
    const ExceptionsRow& row = GetParam();
    EXPECT_EQ(ParseExceptionsList(Q(row.words)), row.expected) << row.words;
}

INSTANTIATE_TEST_SUITE_P(ExceptionsList, ExceptionsListPieces, ::testing::ValuesIn(ExceptionsRows),
                         quelt::test::ByLabel());

// Only the plain space character is trimmed or collapsed, never tabs. A string of nothing but
// spaces trims to an empty QString. SpaceTrimOf maps "leading & trailing" to Both, but "both" is
// not one of its words and maps to None.
TEST(SpaceHelpers, RemoveAndCollapse)
{
    const QString text = QStringLiteral("  a  b  ");
    EXPECT_EQ(RemoveSpaces(text, SpaceTrim::Leading), QStringLiteral("a  b  "));
    EXPECT_EQ(RemoveSpaces(text, SpaceTrim::Trailing), QStringLiteral("  a  b"));
    EXPECT_EQ(RemoveSpaces(text, SpaceTrim::Both), QStringLiteral("a  b"));
    EXPECT_EQ(RemoveSpaces(text, SpaceTrim::None), text);
    EXPECT_EQ(RemoveSpaces(QStringLiteral("\ta\t"), SpaceTrim::Both), QStringLiteral("\ta\t"));
    EXPECT_EQ(RemoveSpaces(QStringLiteral("   "), SpaceTrim::Both), QString());
    EXPECT_EQ(CollapseSpaces(QStringLiteral("  a   b  ")), QStringLiteral(" a b "));
    EXPECT_EQ(CollapseSpaces(QStringLiteral("a\t\tb")), QStringLiteral("a\t\tb"));
    EXPECT_EQ(SpaceTrimOf(QStringLiteral("leading & trailing")), SpaceTrim::Both);
    EXPECT_EQ(SpaceTrimOf(QStringLiteral("both")), SpaceTrim::None);
}

// Runs rule lines over names the way the preview driver does: one rule at a
// time over every item, the parts rebuilt from each item's new name.
class LetterRules : public ::testing::Test {
protected:
    // Items and state are rebuilt on each call, so a test may call Run several times and each run
    // starts clean. After the call, state and items still hold the last run's result for
    // inspection.
    std::vector<QString> Run(const QStringList& rules, const QStringList& names)
    {
        items.clear();
        for (const QString& n : names)
            items.push_back(PreviewItem{QStringLiteral("/d/"), n, n, true, true, true});
        state = PreviewRunState::ForRun(int(rules.size()), caseSensitive, fullNames);
        for (int r = 0; r < rules.size(); ++r) {
            CompiledRule rule = CompileRule(rules[r]);
            bool known = false;
            // Checks by address that the compiled rule's entry is one of the letter and space
            // operations. A misspelt rule name fails here and returns an empty vector, rather than
            // falling through to some other operation.
            for (const RuleOpEntry& e : LetterAndSpaceOperations())
                known = known || &e == rule.entry;
            EXPECT_TRUE(known) << rules[r].toStdString();
            if (!known)
                return {};
            for (std::size_t i = 0; i < items.size(); ++i) {
                // The parts are split again from the name left by the previous rule. A later rule
                // therefore sees that rule's output, and a title and extension split that may have
                // moved.
                NameParts parts = NameParts::FromName(items[i].newName);
                // The rule index lets settings rules write into the run state, and the item index
                // picks the current item, for the changing rules to read.
                RuleOpContext context{state, r, items, qsizetype(i)};
                ApplyRule(context, rule, parts);
                EXPECT_FALSE(context.failed);
                items[i].newName = parts.toName();
            }
        }
        std::vector<QString> out;
        for (const PreviewItem& item : items)
            out.push_back(item.newName);
        return out;
    }

    // Set these before calling Run: ForRun reads them when it builds the run state.
    bool caseSensitive = false;
    bool fullNames = false;
    PreviewRunState state;
    PreviewArray items;
};

struct ApplyToRow {
    const char* label;
    const char* rule;
    const char* expected;
};

// A type the lookup does not know and a missing Apply To both leave "my song.mp3" as it was. The
// Advanced form adds a word limit and a direction: "Number of Words=1" from the right changes only
// "song", and -1 changes every word.
const ApplyToRow ApplyToRows[] = {
    {"title", "Change capitalization: <Capitalization Type=UPPER CASE> <Apply To=Title>", "MY SONG.mp3"},
    {"extension", "Change capitalization: <Capitalization Type=UPPER CASE> <Apply To=Extension>", "my song.MP3"},
    {"title and extension",
     "Change capitalization: <Capitalization Type=First Letter Up> <Apply To=Title & Extension>", "My Song.Mp3"},
    {"unknown type", "Change capitalization: <Capitalization Type=Title Case> <Apply To=Title>", "my song.mp3"},
    {"no apply to", "Change capitalization: <Capitalization Type=UPPER CASE>", "my song.mp3"},
    {"advanced one word from the left",
     "Change capitalization (Advanced): <Capitalization Type=UPPER CASE> <Apply To=Title> <Number of Words=1> "
     "<Search Direction=Left to Right>",
     "MY song.mp3"},
    {"advanced one word from the right",
     "Change capitalization (Advanced): <Capitalization Type=UPPER CASE> <Apply To=Title> <Number of Words=1> "
     "<Search Direction=Right to Left>",
     "my SONG.mp3"},
    {"advanced every word",
     "Change capitalization (Advanced): <Capitalization Type=UPPER CASE> <Apply To=Title> <Number of Words=-1> "
     "<Search Direction=Left to Right>",
     "MY SONG.mp3"},
};

class CapitalizationThroughApplyTo : public LetterRules, public ::testing::WithParamInterface<ApplyToRow> {};

TEST_P(CapitalizationThroughApplyTo, ChangesTheChosenParts)
{
    const ApplyToRow& row = GetParam();
    EXPECT_EQ(Run({Q(row.rule)}, {QStringLiteral("my song.mp3")}), std::vector<QString>{Q(row.expected)}) << row.rule;
}

INSTANTIATE_TEST_SUITE_P(LetterRules, CapitalizationThroughApplyTo, ::testing::ValuesIn(ApplyToRows),
                         quelt::test::ByLabel());

// With fullNames set, "Title & Extension" acts on the whole name as one text, not on title and
// extension one at a time.
TEST_F(LetterRules, FullNamesTreatTheNameAsOneText)
{
    fullNames = true;
    const QString rule = QStringLiteral("Change capitalization: <Capitalization Type=First Letter Up> "
                                        "<Apply To=Title & Extension>");
    // The dot is a separator, so the extension begins a word of the full name.
    EXPECT_EQ(Run({rule}, {QStringLiteral("my song.mp3"), QStringLiteral("readme")}),
              (std::vector<QString>{QStringLiteral("My Song.Mp3"), QStringLiteral("Readme")}));
    // Only the two ends of the whole name are trimmed, so " a .mp3 " keeps its space before the
    // dot. Without fullNames, the same rule trims the title and the extension apart and gives
    // "a.mp3" (see SpacesRows).
    const QString trim = QStringLiteral("Remove spaces: <Type=Leading & Trailing> <Apply To=Title & Extension>");
    EXPECT_EQ(Run({trim}, {QStringLiteral(" a .mp3 ")}), std::vector<QString>{QStringLiteral("a .mp3")});
}

// Each Run compiles a settings rule first and a capitalization rule second. The results show that
// the second rule reads what the first one stored in the run state.
TEST_F(LetterRules, SettingsRulesAffectLaterRules)
{
    const QString upper = QStringLiteral("Change capitalization: <Capitalization Type=First Letter Up> <Apply To=Title>");
    // With an empty separator list, "my song" is one word, so only its first letter is raised.
    EXPECT_EQ(Run({QStringLiteral("Set word separators: <Characters=>"), upper}, {QStringLiteral("my song")}),
              std::vector<QString>{QStringLiteral("My song")});
    // With "-" as the only separator, the space no longer splits words: "my song-title" has two
    // words, "my song" and "title".
    EXPECT_EQ(Run({QStringLiteral("Set word separators: <Characters=->"), upper}, {QStringLiteral("my song-title")}),
              std::vector<QString>{QStringLiteral("My song-Title")});
    EXPECT_EQ(Run({Q("Set word separators: <Characters=\xE2\x80\x93\xC2\xB7>"), upper}, {Q("my\xC2\xB7song\xE2\x80\x93title x")}),
              std::vector<QString>{Q("My\xC2\xB7Song\xE2\x80\x93Title x")});

    const QString advanced = QStringLiteral("Change capitalization (Advanced): <Capitalization Type=UPPER CASE> "
                                            "<Apply To=Title> <Number of Words=1> <Search Direction=Left to Right>");
    EXPECT_EQ(Run({QStringLiteral("Set exceptions list: <Words=the:of> <Count Skipped Words=False>"), advanced},
                  {QStringLiteral("the cat sat")}),
              std::vector<QString>{QStringLiteral("the CAT sat")});
    // The run state is read after Run returns, to check what the exceptions rule stored, not only
    // what it did to the name.
    EXPECT_FALSE(state.countSkipped);
    EXPECT_EQ(state.exceptions, (QStringList{QStringLiteral("the"), QStringLiteral("of")}));
    EXPECT_EQ(Run({QStringLiteral("Set exceptions list: <Words=the> <Count Skipped Words=True>"), advanced},
                  {QStringLiteral("the cat sat")}),
              std::vector<QString>{QStringLiteral("the cat sat")});
    // A later list replaces the earlier one.
    Run({QStringLiteral("Set exceptions list: <Words=a:b> <Count Skipped Words=True>"),
         QStringLiteral("Set exceptions list: <Words=c> <Count Skipped Words=yes>")},
        {QStringLiteral("x")});
    EXPECT_EQ(state.exceptions, QStringList{QStringLiteral("c")});
    // "yes" is not read as true, so countSkipped ends up false even though the first rule set it
    // to true.
    EXPECT_FALSE(state.countSkipped);
}

// The same rule text under settings that change from run to run (and back) must
// follow the settings of each run, never those of an earlier one.
TEST_F(LetterRules, SameRuleFollowsTheSettingsOfEachRun)
{
    // Each row is a new Run with the same rule texts. If settings from an earlier row leaked, the
    // plain rows that follow the separator or exception rows would give a different result.
    const QString upper = QStringLiteral("Change capitalization: <Capitalization Type=First Letter Up> <Apply To=Title>");
    const QString exceptions = QStringLiteral("Set exceptions list: <Words=song> <Count Skipped Words=True>");
    const QString noSeparators = QStringLiteral("Set word separators: <Characters=>");
    struct Row {
        QStringList rules;
        bool caseSensitive;
        const char* expected;
    };
    // With caseSensitive set, the exception "SONG" does not match "song", so "Song" is raised.
    // With it clear, the same list protects "song".
    const Row rows[] = {
        {{upper}, false, "My Song-Title"},
        {{noSeparators, upper}, false, "My song-title"},
        {{upper}, false, "My Song-Title"},
        {{exceptions, upper}, false, "My song-Title"},
        {{QStringLiteral("Set exceptions list: <Words=SONG> <Count Skipped Words=True>"), upper}, true,
         "My Song-Title"},
        {{QStringLiteral("Set exceptions list: <Words=SONG> <Count Skipped Words=True>"), upper}, false,
         "My song-Title"},
        {{upper}, false, "My Song-Title"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        caseSensitive = rows[i].caseSensitive;
        EXPECT_EQ(Run(rows[i].rules, {QStringLiteral("my song-title")}), std::vector<QString>{Q(rows[i].expected)})
            << "row " << i;
    }
}

// When comparisons are case-sensitive, "of" protects only the lower-case "of", so "OF" is still
// lowered.
TEST_F(LetterRules, ExceptionsFollowTheComparisonType)
{
    caseSensitive = true;
    const QStringList rules = {QStringLiteral("Set exceptions list: <Words=of> <Count Skipped Words=True>"),
                               QStringLiteral("Change capitalization: <Capitalization Type=lower case> <Apply To=Title>")};
    EXPECT_EQ(Run(rules, {QStringLiteral("WAR OF of")}), std::vector<QString>{QStringLiteral("war of of")});
}

struct SpacesRow {
    const char* label;
    const char* rule;
    const char* name;
    const char* expected;
};

// Without fullNames, title and extension are trimmed apart. "Leading" on " a . mp3 " removes the
// space before "a" and the one just after the dot, giving "a .mp3 ". "Trailing" on the title alone
// removes only the space before the dot.
const SpacesRow SpacesRows[] = {
    {"leading and trailing", "Remove spaces: <Type=Leading & Trailing> <Apply To=Title & Extension>", " a .mp3 ",
     "a.mp3"},
    {"leading", "Remove spaces: <Type=Leading> <Apply To=Title & Extension>", " a . mp3 ", "a .mp3 "},
    {"trailing", "Remove spaces: <Type=Trailing> <Apply To=Title>", " a . mp3 ", " a. mp3 "},
    {"both is no known type", "Remove spaces: <Type=Both> <Apply To=Title & Extension>", " a . mp3 ", " a . mp3 "},
    {"no type", "Remove spaces: <Apply To=Title>", " a ", " a "},
    {"multiple into one in the title", "Convert multiple spaces into one: <Apply To=Title>", "  a   b  ", " a b "},
    {"multiple into one in the extension", "Convert multiple spaces into one: <Apply To=Extension>", "a  b.  mp3",
     "a  b. mp3"},
};

// Reuses the LetterRules fixture to run each row's single rule over a single name.
class SpacesRules : public LetterRules, public ::testing::WithParamInterface<SpacesRow> {};

TEST_P(SpacesRules, Apply)
{
    const SpacesRow& row = GetParam();
    EXPECT_EQ(Run({Q(row.rule)}, {Q(row.name)}), std::vector<QString>{Q(row.expected)}) << row.rule;
}

INSTANTIATE_TEST_SUITE_P(LetterRules, SpacesRules, ::testing::ValuesIn(SpacesRows), quelt::test::ByLabel());

} // namespace
