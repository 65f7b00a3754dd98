/*
 * Tests for the rules that change a name's title and extension. ItemRun compiles a rule text,
 * applies it to the parts of one name and rebuilds the name. It keeps one PreviewRunState and
 * one-item array across calls, so settings rules change how later rules behave. TitleExtensionRule
 * runs a table per rule family: it sets case sensitivity and full-name mode on the state first,
 * then checks the rebuilt name and whether the rule failed. Other tests check the operation table,
 * the settings rules, and that a compiled rule reads its text file only once.
 */
#include "engine/RuleLine.h"
#include "engine/RuleOps.h"

#include "RowName.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace quelt;

namespace {

// Finds the table entry whose name equals the name taken from the rule text, by a linear scan. It
// returns nullptr when none matches, which the tests treat as false.
RuleOperation OperationOf(const QString& ruleText)
{
    const QString name = RuleName(ruleText);
    for (const RuleOpEntry& e : TitleExtensionOperations()) {
        if (QString::fromUtf16(e.name) == name)
            return e.op;
    }
    return nullptr;
}

// A one-item preview run: the rule on `name`, the new name rebuilt from the parts.
struct ItemRun {
    // state persists across apply calls, and failed holds the result of the latest call only.
    PreviewRunState state = PreviewRunState::ForRun(1, false, false);
    PreviewArray items = PreviewArray(1);
    bool failed = false;

    // Compiles the text anew on every call, so any file a rule reads is read again; the
    // CompiledRule overload reuses one compilation instead.
    QString apply(const QString& ruleText, const QString& name)
    {
        EXPECT_TRUE(OperationOf(ruleText)) << ruleText.toStdString();
        CompiledRule rule = CompileRule(ruleText);
        return apply(rule, name);
    }

    // The rule compiled once and applied to item after item, as a preview run does.
    QString apply(CompiledRule& rule, const QString& name)
    {
        // The name is split into parts, the rule edits them in place, and toName joins them again.
        // The context's failed flag is copied out, since the context ends with this call.
        NameParts parts = NameParts::FromName(name);
        RuleOpContext context{state, 0, items, 0};
        ApplyRule(context, rule, parts);
        failed = context.failed;
        return parts.toName();
    }
};

// fails, caseSensitive and fullNames default to false, so most rows run case-insensitively on
// separate title and extension.
struct RuleCase {
    const char* label;
    const char* rule;
    const char* name;
    const char* expected;
    bool fails = false;
    bool caseSensitive = false;
    bool fullNames = false;
};

// Each table below is one instantiation of this test: the rule on the name gives
// the expected name and fails or not.
class TitleExtensionRule : public ::testing::TestWithParam<RuleCase> {};

} // namespace

TEST_P(TitleExtensionRule, Applies)
{
    const RuleCase& c = GetParam();
    ItemRun run;
    // ignoreCase is the inverse of the row's flag, so rows that set nothing compare without regard
    // to case.
    run.state.ignoreCase = !c.caseSensitive;
    run.state.fullNames = c.fullNames;
    const QString got = run.apply(QString::fromUtf8(c.rule), QString::fromUtf8(c.name));
    EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.label;
    EXPECT_EQ(run.failed, c.fails) << c.label;
}

// The table must have exactly as many entries as this list, and each name must resolve, so no
// entry lacks a name here.
TEST(TitleExtensionRules, EveryRuleHasAnOperation)
{
    const char* names[] = {
        "Create a new name", "Find and replace text", "Find and replace text (Advanced)",
        "Find and replace using Regular Expression", "Attach text to edge of name", "Add text at position",
        "Remove characters from position", "Remove characters from edge of name", "Remove characters (Advanced)",
        "Clear text between margins", "Replace text between margins", "Set as line from text file",
        "Set maximum name length", "Set the text comparison type", "Make 'Title & Extension' affect full names",
        "Skip rule if causing validation error",
    };
    ASSERT_EQ(TitleExtensionOperations().size(), std::size(names));
    for (const char* name : names)
        EXPECT_TRUE(OperationOf(QString::fromUtf8(name) + u':')) << name;
}

namespace {

// The Apply To keyword ignores letter case. In full-name mode, "Title & Extension" replaces the
// whole name, leaving no extension. A missing or unknown Apply To changes nothing. "README" has an
// empty extension that gains a dot when set, and ".profile" has an empty title. Variable
// references are inserted as typed.
const RuleCase ApplyToRows[] = {
    {"title", "Create a new name: <New Text=new> <Apply To=Title>", "old.txt", "new.txt"},
    {"extension", "Create a new name: <New Text=new> <Apply To=Extension>", "old.txt", "old.new"},
    {"both separately", "Create a new name: <New Text=new> <Apply To=Title & Extension>", "old.txt", "new.new"},
    {"keyword in any case", "Create a new name: <New Text=new> <Apply To=tITLE>", "old.txt", "new.txt"},
    {"full name", "Create a new name: <New Text=new> <Apply To=Title & Extension>", "old.txt", "new", false,
     false, true},
    {"missing Apply To changes nothing", "Create a new name: <New Text=new>", "old.txt", "old.txt"},
    {"unknown Apply To changes nothing", "Create a new name: <New Text=new> <Apply To=Both>", "old.txt",
     "old.txt"},
    {"extension-less name", "Create a new name: <New Text=x> <Apply To=Extension>", "README", "README.x"},
    {"leading dot", "Create a new name: <New Text=x> <Apply To=Title>", ".profile", "x.profile"},
    {"variables inserted as typed", "Create a new name: <New Text=%file_title%-1> <Apply To=Title>", "a.b",
     "%file_title%-1.b"},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(ApplyTo, TitleExtensionRule, ::testing::ValuesIn(ApplyToRows), quelt::test::ByLabel());

namespace {

// Matches do not overlap and go from the left: "aaaaa" with "aa" becomes "b", "b", then the
// leftover "a". An empty search text changes nothing. In full-name mode, a match may span the dot
// between title and extension.
const RuleCase FindAndReplaceRows[] = {
    {"ignore case", "Find and replace text: <Find What=a> <Replace With=b> <Apply To=Title>", "Aaa", "bbb"},
    {"case sensitive", "Find and replace text: <Find What=a> <Replace With=b> <Apply To=Title>", "Aaa", "Abb",
     false, true},
    {"no overlap", "Find and replace text: <Find What=aa> <Replace With=b> <Apply To=Title>", "aaaaa", "bba"},
    {"remove", "Find and replace text: <Find What=_> <Replace With=> <Apply To=Title>", "a_b_c.t_t", "abc.t_t"},
    {"empty find", "Find and replace text: <Find What=> <Replace With=x> <Apply To=Title>", "abc", "abc"},
    {"extension", "Find and replace text: <Find What=JPEG> <Replace With=jpg> <Apply To=Extension>",
     "a.jpeg", "a.jpg"},
    {"title then extension", "Find and replace text: <Find What=a> <Replace With=o> <Apply To=Title & Extension>",
     "banana.tar", "bonono.tor"},
    {"full name crosses the dot", "Find and replace text: <Find What=a.t> <Replace With=-> "
     "<Apply To=Title & Extension>", "banana.tar", "banan-ar", false, false, true},
    {"Unicode case", "Find and replace text: <Find What=\xc3\xa9t\xc3\xa9> <Replace With=x> <Apply To=Title>",
     "\xc3\x89T\xc3\x89", "x"},
    {"emoji", "Find and replace text: <Find What=\xf0\x9f\x98\x80> <Replace With=:)> <Apply To=Title>",
     "a\xf0\x9f\x98\x80" "b", "a:)b"},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(FindAndReplace, TitleExtensionRule, ::testing::ValuesIn(FindAndReplaceRows),
                         quelt::test::ByLabel());

namespace {

// Right to left with a maximum of 2 replaces the last two "a"s of "banana". A maximum of 0 acts as
// 1. For "aaaa" with "aa" to "a", the search keeps moving left into the text it inserted: "aaaa"
// becomes "aaa", then "aa", then "a". A find text longer than the part changes nothing, and a
// surrogate pair is matched whole.
const RuleCase FindAndReplaceAdvancedRows[] = {
    {"right to left twice", "Find and replace text (Advanced): <Maximum Replacements=2> <Find What=a> "
     "<Replace With=x> <Search Direction=Right to Left> <Apply To=Title>", "banana", "banxnx"},
    {"left to right twice", "Find and replace text (Advanced): <Maximum Replacements=2> <Find What=a> "
     "<Replace With=x> <Search Direction=Left to Right> <Apply To=Title>", "banana", "bxnxna"},
    {"other direction is left to right", "Find and replace text (Advanced): <Maximum Replacements=1> "
     "<Find What=a> <Replace With=x> <Search Direction=sideways> <Apply To=Title>", "banana", "bxnana"},
    {"maximum below one is one", "Find and replace text (Advanced): <Maximum Replacements=0> <Find What=a> "
     "<Replace With=x> <Search Direction=Right to Left> <Apply To=Title>", "banana", "bananx"},
    {"right to left walks into the replacement", "Find and replace text (Advanced): "
     "<Maximum Replacements=9> <Find What=aa> <Replace With=a> <Search Direction=Right to Left> "
     "<Apply To=Title>", "aaaa", "a"},
    {"find longer than part", "Find and replace text (Advanced): <Maximum Replacements=9> <Find What=abcd> "
     "<Replace With=x> <Search Direction=Right to Left> <Apply To=Title>", "abc", "abc"},
    {"right to left ignores case", "Find and replace text (Advanced): <Maximum Replacements=1> <Find What=A> "
     "<Replace With=x> <Search Direction=Right to Left> <Apply To=Title>", "aAa", "aAx"},
    {"right to left keeps pairs whole", "Find and replace text (Advanced): <Maximum Replacements=9> "
     "<Find What=\xf0\x9f\x98\x80> <Replace With=x> <Search Direction=Right to Left> <Apply To=Title>",
     "\xf0\x9f\x98\x80\xf0\x9f\x98\x80", "xx"},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(FindAndReplaceAdvanced, TitleExtensionRule, ::testing::ValuesIn(FindAndReplaceAdvancedRows),
                         quelt::test::ByLabel());

namespace {

// "$1" inserts the first group. Case sensitivity comes from the run state, and a pattern that does
// not compile leaves the part as it was. In full-name mode, the title "a.b" and the extension "c"
// are still handled separately, so only the first dot changes. Without Replace All and Apply To,
// nothing changes.
const RuleCase RegularExpressionRows[] = {
    {"all", "Find and replace using Regular Expression: <Search Pattern=(\\d+)> <Replace With=[$1]> "
     "<Replace All=True> <Apply To=Title>", "a1b22.mp3", "a[1]b[22].mp3"},
    {"first only", "Find and replace using Regular Expression: <Search Pattern=\\d+> <Replace With=#> "
     "<Replace All=False> <Apply To=Title>", "a1b22", "a#b22"},
    {"extension like title", "Find and replace using Regular Expression: <Search Pattern=\\d> "
     "<Replace With=X> <Replace All=true> <Apply To=Extension>", "a1.mp3", "a1.mpX"},
    {"ignore case from the run", "Find and replace using Regular Expression: <Search Pattern=a> "
     "<Replace With=o> <Replace All=True> <Apply To=Title>", "AaA", "ooo"},
    {"case sensitive run", "Find and replace using Regular Expression: <Search Pattern=a> "
     "<Replace With=o> <Replace All=True> <Apply To=Title>", "AaA", "AoA", false, true},
    {"bad pattern leaves the part", "Find and replace using Regular Expression: <Search Pattern=(> "
     "<Replace With=o> <Replace All=True> <Apply To=Title>", "a(b", "a(b"},
    {"parts stay separate in full-name mode", "Find and replace using Regular Expression: "
     "<Search Pattern=\\.> <Replace With=_> <Replace All=True> <Apply To=Title & Extension>",
     "a.b.c", "a_b.c", false, false, true},
    {"missing parameters change nothing", "Find and replace using Regular Expression: <Search Pattern=a> "
     "<Replace With=o>", "aa", "aa"},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(RegularExpression, TitleExtensionRule, ::testing::ValuesIn(RegularExpressionRows),
                         quelt::test::ByLabel());

namespace {

// Any Insert Where other than Start attaches at the end. Position 1 inserts before the first
// character, and so does 0. Counting from the right, 1 means after the last character. A position
// past the end appends, or prepends when counting from the right. Positions count code points, so
// an emoji is one, and a combining accent counts as its own.
const RuleCase AttachAndAddAtPositionRows[] = {
    {"attach start", "Attach text to edge of name: <Insert This=X> <Insert Where=Start> <Apply To=Title>",
     "a.b", "Xa.b"},
    {"attach end", "Attach text to edge of name: <Insert This=X> <Insert Where=End> <Apply To=Title>",
     "a.b", "aX.b"},
    {"attach other is end", "Attach text to edge of name: <Insert This=X> <Insert Where=> <Apply To=Title>",
     "a.b", "aX.b"},
    {"attach both parts", "Attach text to edge of name: <Insert This=X> <Insert Where=Start> "
     "<Apply To=Title & Extension>", "a.b", "Xa.Xb"},
    {"attach after full name", "Attach text to edge of name: <Insert This=X> <Insert Where=End> "
     "<Apply To=Title & Extension>", "README", "README.X", false, false, true},
    {"position 2", "Add text at position: <New Text=_> <Position=2> <Search Direction=Left to Right> "
     "<Apply To=Title>", "abc", "a_bc"},
    {"position 2 from the right", "Add text at position: <New Text=_> <Position=2> "
     "<Search Direction=Right to Left> <Apply To=Title>", "abc", "ab_c"},
    {"position past the end", "Add text at position: <New Text=_> <Position=9> "
     "<Search Direction=Left to Right> <Apply To=Title>", "abc", "abc_"},
    {"position past the end from the right", "Add text at position: <New Text=_> <Position=9> "
     "<Search Direction=Right to Left> <Apply To=Title>", "abc", "_abc"},
    {"position 1", "Add text at position: <New Text=_> <Position=1> <Search Direction=Left to Right> "
     "<Apply To=Title>", "abc", "_abc"},
    {"position 1 from the right", "Add text at position: <New Text=_> <Position=1> "
     "<Search Direction=Right to Left> <Apply To=Title>", "abc", "abc_"},
    {"position 0", "Add text at position: <New Text=_> <Position=0> <Search Direction=Left to Right> "
     "<Apply To=Title>", "abc", "_abc"},
    {"counts code points", "Add text at position: <New Text=_> <Position=2> "
     "<Search Direction=Left to Right> <Apply To=Title>", "\xf0\x9f\x98\x80" "b", "\xf0\x9f\x98\x80_b"},
    {"combining accent counts as its own code point", "Add text at position: <New Text=_> <Position=2> "
     "<Search Direction=Right to Left> <Apply To=Title>", "e\xcc\x81x", "e\xcc\x81_x"},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(AttachAndAddAtPosition, TitleExtensionRule, ::testing::ValuesIn(AttachAndAddAtPositionRows),
                         quelt::test::ByLabel());

namespace {

// A start past the end fails and changes nothing; a length past the end is clipped. With "Title &
// Extension", one part can fail while the other still changes: "abc.mp3" loses its whole
// extension, though its title "abc" cannot be emptied. Advanced removal takes characters next to
// each match of the find text, and fails without change when too few are there.
const RuleCase RemoveCharactersRows[] = {
    {"start past the end fails", "Remove characters from position: <Starting Position=4> <Length=1> "
     "<Removal Direction=Left to Right> <Apply To=Title>", "abc", "abc", true},
    {"length past the end", "Remove characters from position: <Starting Position=3> <Length=5> "
     "<Removal Direction=Left to Right> <Apply To=Title>", "abc", "ab"},
    {"middle", "Remove characters from position: <Starting Position=2> <Length=2> "
     "<Removal Direction=Left to Right> <Apply To=Title>", "abcd", "ad"},
    {"from the right", "Remove characters from position: <Starting Position=2> <Length=1> "
     "<Removal Direction=Right to Left> <Apply To=Title>", "abcd", "abd"},
    {"emoji whole", "Remove characters from position: <Starting Position=2> <Length=1> "
     "<Removal Direction=Left to Right> <Apply To=Title>", "a\xf0\x9f\x98\x80" "b", "ab"},
    {"emoji whole from the right", "Remove characters from position: <Starting Position=1> <Length=1> "
     "<Removal Direction=Right to Left> <Apply To=Title>", "a\xf0\x9f\x98\x80", "a"},
    {"empty extension fails", "Remove characters from position: <Starting Position=1> <Length=1> "
     "<Removal Direction=Left to Right> <Apply To=Title & Extension>", "README", "EADME", true},
    {"edge start too short for title", "Remove characters from edge of name: <Number of Characters=3> "
     "<Remove From=Start> <Apply To=Title>", "abc.mp3", "abc.mp3", true},
    {"edge whole extension", "Remove characters from edge of name: <Number of Characters=3> "
     "<Remove From=Start> <Apply To=Extension>", "abc.mp3", "abc"},
    {"edge one part fails, other changes", "Remove characters from edge of name: <Number of Characters=3> "
     "<Remove From=Start> <Apply To=Title & Extension>", "abc.mp3", "abc", true},
    {"edge end", "Remove characters from edge of name: <Number of Characters=2> <Remove From=End> "
     "<Apply To=Title>", "abcd.x", "ab.x"},
    {"edge end of full name removes the added dot", "Remove characters from edge of name: "
     "<Number of Characters=1> <Remove From=End> <Apply To=Title & Extension>", "README", "README", false,
     false, true},
    {"edge counts code points", "Remove characters from edge of name: <Number of Characters=1> "
     "<Remove From=End> <Apply To=Title>", "ab\xf0\x9f\x98\x80", "ab"},
    {"before each", "Remove characters (Advanced): <Number of Characters=1> <Find What=X> "
     "<Remove From=Before> <Apply To=Title>", "aXbXc", "XXc"},
    {"before moves the search", "Remove characters (Advanced): <Number of Characters=1> <Find What=X> "
     "<Remove From=Before> <Apply To=Title>", "abXXcd", "aXXcd"},
    {"before resumes in characters, not code units", "Remove characters (Advanced): "
     "<Number of Characters=1> <Find What=X> <Remove From=Before> <Apply To=Title>",
     "\xf0\x9f\x98\x80XaXb", "XXb"},
    {"after each", "Remove characters (Advanced): <Number of Characters=1> <Find What=X> "
     "<Remove From=After> <Apply To=Title>", "aXbXc", "aXX"},
    {"too few before fails", "Remove characters (Advanced): <Number of Characters=2> <Find What=X> "
     "<Remove From=Before> <Apply To=Title>", "aXb", "aXb", true},
    {"too few after fails", "Remove characters (Advanced): <Number of Characters=2> <Find What=X> "
     "<Remove From=After> <Apply To=Title>", "abXc", "abXc", true},
    {"find ignores case", "Remove characters (Advanced): <Number of Characters=1> <Find What=x> "
     "<Remove From=After> <Apply To=Title>", "aXbc", "aXc"},
    {"empty find", "Remove characters (Advanced): <Number of Characters=1> <Find What=> "
     "<Remove From=After> <Apply To=Title>", "abc", "abc"},
    {"not found", "Remove characters (Advanced): <Number of Characters=1> <Find What=q> "
     "<Remove From=After> <Apply To=Title>", "abc", "abc"},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(RemoveCharacters, TitleExtensionRule, ::testing::ValuesIn(RemoveCharactersRows),
                         quelt::test::ByLabel());

namespace {

// For "a---b", the left margin "--" is found first, and the right margin "-" is searched only
// after it. Keeping both margins leaves the text unchanged. An empty right margin clears to the
// end of the part, and an empty left margin starts at its beginning. With both empty, the whole
// part is replaced.
const RuleCase MarginsRows[] = {
    {"clear keeping margins", "Clear text between margins: <Left Margin=(> <Remove Left Margin=False> "
     "<Right Margin=)> <Remove Right Margin=False> <Apply To=Title>", "song (live) x", "song () x"},
    {"clear with margins", "Clear text between margins: <Left Margin=(> <Remove Left Margin=True> "
     "<Right Margin=)> <Remove Right Margin=True> <Apply To=Title>", "song (live) x", "song  x"},
    {"right margin searched after the left one", "Clear text between margins: <Left Margin=--> "
     "<Remove Left Margin=False> <Right Margin=-> <Remove Right Margin=False> <Apply To=Title>",
     "a---b", "a---b"},
    {"left margin missing", "Clear text between margins: <Left Margin=[> <Remove Left Margin=True> "
     "<Right Margin=]> <Remove Right Margin=True> <Apply To=Title>", "a]b", "a]b"},
    {"right margin missing", "Clear text between margins: <Left Margin=[> <Remove Left Margin=True> "
     "<Right Margin=]> <Remove Right Margin=True> <Apply To=Title>", "a[b", "a[b"},
    {"no right margin clears to the end", "Clear text between margins: <Left Margin=-> "
     "<Remove Left Margin=True> <Right Margin=> <Remove Right Margin=True> <Apply To=Title>",
     "ab-cd", "ab"},
    {"margins ignore case", "Clear text between margins: <Left Margin=a> <Remove Left Margin=False> "
     "<Right Margin=b> <Remove Right Margin=False> <Apply To=Title>", "xAyyBz", "xABz"},
    {"replace from the start", "Replace text between margins: <Left Margin=> <Remove Left Margin=False> "
     "<Right Margin=-> <Remove Right Margin=False> <Insert This=X> <Apply To=Title>", "ab-cd", "X-cd"},
    {"replace inside", "Replace text between margins: <Left Margin=(> <Remove Left Margin=True> "
     "<Right Margin=)> <Remove Right Margin=True> <Insert This=[live]> <Apply To=Title>",
     "song (live)", "song [live]"},
    {"both margins empty replace all", "Replace text between margins: <Left Margin=> "
     "<Remove Left Margin=False> <Right Margin=> <Remove Right Margin=False> <Insert This=X> "
     "<Apply To=Extension>", "a.txt", "a.X"},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Margins, TitleExtensionRule, ::testing::ValuesIn(MarginsRows), quelt::test::ByLabel());

namespace {

// Lengths count code points. A length of 0, or a missing length, fails and leaves the name as it
// was. In full-name mode, "ab.cdef" is cut to 4 code points including the dot.
const RuleCase MaximumLengthRows[] = {
    {"title", "Set maximum name length: <Length=3> <Apply To=Title>", "abcdef.txt", "abc.txt"},
    {"extension", "Set maximum name length: <Length=3> <Apply To=Extension>", "x.jpeg", "x.jpe"},
    {"shorter stays", "Set maximum name length: <Length=8> <Apply To=Title>", "abc.txt", "abc.txt"},
    {"zero fails", "Set maximum name length: <Length=0> <Apply To=Title>", "abc", "abc", true},
    {"missing fails", "Set maximum name length:", "abc", "abc", true},
    {"code points", "Set maximum name length: <Length=2> <Apply To=Title>",
     "\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80\xf0\x9f\x98\x80"},
    {"full name", "Set maximum name length: <Length=4> <Apply To=Title & Extension>", "ab.cdef", "ab.c",
     false, false, true},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(MaximumLength, TitleExtensionRule, ::testing::ValuesIn(MaximumLengthRows),
                         quelt::test::ByLabel());

// All calls share run.state, so each settings rule must change how the next find-and-replace
// behaves. "no" is read as not case-sensitive, and a missing Enabled value turns full names off.
TEST(TitleExtensionRules, SettingsRulesChangeLaterRules)
{
    ItemRun run;
    const QString replace = QStringLiteral("Find and replace text: <Find What=a> <Replace With=b> <Apply To=Title>");
    EXPECT_EQ(run.apply(replace, QStringLiteral("Aaa")), QStringLiteral("bbb"));
    run.apply(QStringLiteral("Set the text comparison type: <Case Sensitive=True>"), QStringLiteral("x"));
    EXPECT_FALSE(run.state.ignoreCase);
    EXPECT_EQ(run.apply(replace, QStringLiteral("Aaa")), QStringLiteral("Abb"));
    run.apply(QStringLiteral("Set the text comparison type: <Case Sensitive=no>"), QStringLiteral("x"));
    EXPECT_TRUE(run.state.ignoreCase);

    run.apply(QStringLiteral("Make 'Title & Extension' affect full names: <Enabled=TRUE>"), QStringLiteral("x"));
    EXPECT_TRUE(run.state.fullNames);
    run.apply(QStringLiteral("Make 'Title & Extension' affect full names:"), QStringLiteral("x"));
    EXPECT_FALSE(run.state.fullNames) << "a missing value is not \"true\"";

    // The skip-rules setting itself leaves the name "a.b" unchanged.
    EXPECT_EQ(run.apply(QStringLiteral("Skip rule if causing validation error: <Skip Rules=true>"),
                        QStringLiteral("a.b")),
              QStringLiteral("a.b"));
    EXPECT_TRUE(run.state.skipFailedRules);
    run.apply(QStringLiteral("Skip rule if causing validation error: <Skip Rules=False>"), QStringLiteral("x"));
    EXPECT_FALSE(run.state.skipFailedRules);
    EXPECT_FALSE(run.failed);
}

namespace {

// params holds the line and range parameters; expected is the title the rule should produce.
struct LineFromFileRow {
    const char* label;
    const char* params;
    const char* expected;
};

const LineFromFileRow LineFromFileRows[] = {
    {"line 1", "<Line Number=1> <Start From=1> <Length=999>", "first line"},
    {"line 0 is line 1", "<Line Number=0> <Start From=0> <Length=999>", "first line"},
    {"piece in code points", "<Line Number=2> <Start From=8> <Length=2>", "\xc3\xa9\xf0\x9f\x98\x80"},
    {"last line without line end", "<Line Number=3> <Start From=1> <Length=999>", "third"},
    {"start one past the end", "<Line Number=3> <Start From=6> <Length=999>", ""},
    {"start further is an error", "<Line Number=3> <Start From=7> <Length=999>", ""},
    {"no such line", "<Line Number=4> <Start From=1> <Length=999>", ""},
    {"length 0", "<Line Number=1> <Start From=1> <Length=0>", ""},
};

// dir must be declared before file, because file's initializer calls dir.file() and members are
// built in declaration order.
class LineFromTextFile : public ::testing::TestWithParam<LineFromFileRow> {
protected:
    void SetUp() override
    {
        test::WriteBytes(file.toStdString(),
                         QByteArray("first line\r\nsecond \xc3\xa9\xf0\x9f\x98\x80 line\nthird"));
    }

    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("names.txt"));
};

} // namespace

// Apply To is Title, so every expected title is followed by the item's own ".txt".
TEST_P(LineFromTextFile, SetsTheTitle)
{
    const LineFromFileRow& row = GetParam();
    ItemRun run;
    const QString rule = QStringLiteral("Set as line from text file: <Filename=") + file + QStringLiteral("> ")
        + QString::fromUtf8(row.params) + QStringLiteral(" <Apply To=Title>");
    EXPECT_EQ(run.apply(rule, QStringLiteral("old.txt")), QString::fromUtf8(row.expected) + QStringLiteral(".txt"))
        << row.label;
    EXPECT_FALSE(run.failed) << row.label;
}

INSTANTIATE_TEST_SUITE_P(TitleExtensionRules, LineFromTextFile, ::testing::ValuesIn(LineFromFileRows),
                         quelt::test::ByLabel());

// The file is rewritten between calls. The same compiled rule still gives "one", while a freshly
// compiled rule reads "two", so the text is read once for each compiled rule.
TEST(TitleExtensionRules, LineFromTextFileIsReadOncePerRun)
{
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("names.txt"));
    test::WriteBytes(file.toStdString(), QByteArray("one\n"));
    const QString rule = QStringLiteral("Set as line from text file: <Filename=") + file
        + QStringLiteral("> <Line Number=1> <Start From=1> <Length=999> <Apply To=Title & Extension>");
    ItemRun run;
    CompiledRule compiled = CompileRule(rule);
    EXPECT_EQ(run.apply(compiled, QStringLiteral("a.b")), QStringLiteral("one.one"));
    test::WriteBytes(file.toStdString(), QByteArray("two\n"));
    EXPECT_EQ(run.apply(compiled, QStringLiteral("c.d")), QStringLiteral("one.one")) << "same run, same text";
    EXPECT_EQ(run.apply(rule, QStringLiteral("c.d")), QStringLiteral("two.two")) << "another rule reads anew";
}

// A file that cannot be opened gives an empty title, keeping ".txt", and the rule itself does not
// fail.
TEST(TitleExtensionRules, LineFromMissingFileGivesAnEmptyTitle)
{
    ItemRun run;
    const QString rule = QStringLiteral("Set as line from text file: <Filename=/nonexistent/quelt/names.txt> "
                                        "<Line Number=1> <Start From=1> <Length=999> <Apply To=Title>");
    EXPECT_EQ(run.apply(rule, QStringLiteral("a.txt")), QStringLiteral(".txt"));
    EXPECT_FALSE(run.failed) << "the final validation marks the empty title";
}
