/*
 * Tests the rules list file and the import and export steps around it. Export writes a header line
 * and then four CRLF-ended lines per rule (category, text, True or False, comment) in UTF-8.
 * ParseRulesFile sorts raw bytes into Rules, OlderGeneration, Unknown or Unreadable, and
 * IsRulesFile looks only at the header. ImportRulesFile reads and parses the file, asks the user
 * questions, and updates the list. RuleFileTest saves AppSettings before each test and restores it
 * afterwards, because export, RememberRulesFolder and the dialog-folder test all write settings.
 * ScriptedPrompt records every question and returns the answers it was given, so tests check both
 * the wording and the number of prompts.
 */
#include "rules/RuleListFile.h"

#include "TestSupport.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFiles.h"
#include "rules/RulesList.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quelt;
using quelt::test::ReadBytes;
using quelt::test::TempDir;
using quelt::test::WriteBytes;

namespace {

// Builds a RuleLine in field order category, text, comment, enabled. By default the rule is
// enabled and has no comment.
RuleLine Rule(const char* category, const char* text, bool enabled = true, const char* comment = "")
{
    return RuleLine{QString::fromUtf8(category), QString::fromUtf8(text), QString::fromUtf8(comment), enabled};
}

// FindReplace is enabled with no comment, Capitalize is disabled, and Numbering is enabled with a
// comment. Together they cover both check states, with and without a comment.
const RuleLine FindReplace = Rule("Title & Extension", "Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>");
const RuleLine Capitalize = Rule("Letters", "Change capitalization: <Capitalization Type=First Letter Up> <Apply To=Title>",
                                 false);
const RuleLine Numbering = Rule("Auto Numbering",
                                "Set title as auto-number: <Numbering Type=Decimal> <Start With=1> <Increment By=1> "
                                "<Minimum Width=2> <Reset on Path Change=True>",
                                true, "number them");

// The size ASSERT returns only from this helper, so a size mismatch skips the per-field checks but
// the calling test still continues. Each field failure names the rule index.
void ExpectSameRules(const std::vector<RuleLine>& actual, const std::vector<RuleLine>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].category, expected[i].category) << "rule " << i;
        EXPECT_EQ(actual[i].text, expected[i].text) << "rule " << i;
        EXPECT_EQ(actual[i].comment, expected[i].comment) << "rule " << i;
        EXPECT_EQ(actual[i].enabled, expected[i].enabled) << "rule " << i;
    }
}

// Appends one row at a time, which is the same path the program uses to add rules.
RulesList ListOf(const std::vector<RuleLine>& rules)
{
    RulesList list;
    for (const RuleLine& rule : rules)
        list.append(rule);
    return list;
}

class RuleFileTest : public ::testing::Test {
protected:
    // Export and RememberRulesFolder change RulesFolder, and the dialog test changes SaveState.
    // Restoring the settings in TearDown keeps these changes from leaking into later tests.
    void SetUp() override { saved_ = AppSettings(); }
    void TearDown() override { AppSettings() = saved_; }

    // Creates a file with the exact bytes given, inside this test's own TempDir, and returns its
    // path for IsRulesFile or ImportRulesFile.
    QString writeFile(const char* name, const QByteArray& bytes)
    {
        const QString path = dir_.file(QString::fromUtf8(name));
        WriteBytes(path.toStdString(), bytes);
        return path;
    }

    TempDir dir_;

private:
    Settings saved_;
};

} // namespace

// The second rule shows that export trims the category, the text and the comment (for example "
// café  " becomes "café"). An empty comment becomes a blank line, and the file ends with the last
// comment's CRLF.
TEST_F(RuleFileTest, ExportWritesHeaderAndFourLinesPerRuleInUtf8WithCrLf)
{
    ScriptedPrompt prompt;
    const QString path = dir_.file(QStringLiteral("rules.rls"));
    RuleLine withSpaces = Rule("  Letters ", " Remove spaces: <Type=Trailing> <Apply To=Title>  ", false, "  café  ");
    ASSERT_TRUE(ExportRulesList(path, ListOf({FindReplace, withSpaces}), prompt));
    // A successful export shows no message.
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_EQ(ReadBytes(path.toStdString()),
              QByteArray("#QUELT_RULES_FILE_V2.1\r\n"
                         "Title & Extension\r\n"
                         "Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>\r\n"
                         "True\r\n"
                         "\r\n"
                         "Letters\r\n"
                         "Remove spaces: <Type=Trailing> <Apply To=Title>\r\n"
                         "False\r\n"
                         "caf\xc3\xa9\r\n"));
    // A successful export remembers the folder of the written file for the next file dialog.
    EXPECT_EQ(AppSettings().RulesFolder, dir_.path());
}

TEST_F(RuleFileTest, ExportThenImportGivesTheSameRowsChecksAndComments)
{
    ScriptedPrompt prompt;
    const QString path = dir_.file(QStringLiteral("three.rls"));
    const std::vector<RuleLine> rules = {FindReplace, Capitalize, Numbering};
    ASSERT_TRUE(ExportRulesList(path, ListOf(rules), prompt));
    // An exported file must also pass the header-only check.
    EXPECT_TRUE(IsRulesFile(path));

    RulesList imported;
    EXPECT_EQ(ImportRulesFile(path, imported, prompt), ImportResult::Imported);
    EXPECT_TRUE(prompt.asked.empty());
    ExpectSameRules(imported.rules(), rules);
}

// An empty list fails without creating a file, without asking anything, and without touching
// RulesFolder. The sentinel value shows that RulesFolder was left alone.
TEST_F(RuleFileTest, ExportOfAnEmptyListWritesNothing)
{
    ScriptedPrompt prompt;
    const QString path = dir_.file(QStringLiteral("none.rls"));
    AppSettings().RulesFolder = QStringLiteral("/unchanged/");
    EXPECT_FALSE(ExportRulesList(path, RulesList(), prompt));
    EXPECT_FALSE(platform::PathExists(path));
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_EQ(AppSettings().RulesFolder, QStringLiteral("/unchanged/"));
}

// The target's parent folder does not exist, so the save fails and one error message is shown,
// with ProgramTitle as its caption.
TEST_F(RuleFileTest, ExportFailureShowsTheSaveErrorAndKeepsTheOldFile)
{
    ScriptedPrompt prompt;
    EXPECT_FALSE(ExportRulesList(dir_.file(QStringLiteral("missing/rules.rls")), ListOf({FindReplace}), prompt));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("File could not be saved!"));
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Error);
    EXPECT_EQ(prompt.asked[0].caption, ProgramTitle);

    // A folder where the file should be: the write fails, nothing is replaced.
    const QString folder = dir_.file(QStringLiteral("taken"));
    // POSIX mkdir puts a folder where the file should go. The test checks that the failed export
    // leaves the folder in place.
    ASSERT_EQ(::mkdir(folder.toUtf8().constData(), 0700), 0);
    EXPECT_FALSE(ExportRulesList(folder, ListOf({FindReplace}), prompt));
    EXPECT_TRUE(platform::FolderExists(folder));
}

// After a round trip, each CR and each LF inside a field becomes one space. So "a\r\nb" comes back
// as "a  b" and "two\nlines" as "two lines". The following rule still lines up, so the four-line
// layout stays intact.
TEST_F(RuleFileTest, LineBreaksInsideAFieldDoNotBreakTheFile)
{
    ScriptedPrompt prompt;
    const QString path = dir_.file(QStringLiteral("breaks.rls"));
    RuleLine odd = Rule("Letters", "Set word separators: <Characters=a\r\nb>", true, "two\nlines");
    ASSERT_TRUE(ExportRulesList(path, ListOf({odd, FindReplace}), prompt));
    RulesList imported;
    ASSERT_EQ(ImportRulesFile(path, imported, prompt), ImportResult::Imported);
    ASSERT_EQ(imported.size(), 2);
    EXPECT_EQ(imported.at(0).text, QStringLiteral("Set word separators: <Characters=a  b>"));
    EXPECT_EQ(imported.at(0).comment, QStringLiteral("two lines"));
    ExpectSameRules({imported.at(1)}, {FindReplace});
}

// One row for ParseRulesFile. The rules field is only compared when kind is Rules.
struct ParseCase {
    const char* name;
    QByteArray bytes;
    RulesFileKind kind;
    std::vector<RuleLine> rules;
};

// Makes gtest print the case name instead of dumping the raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class RuleFileParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RuleFileParse, ReadsAsExpected)
{
    const ParseCase& c = GetParam();
    const ParsedRulesFile parsed = ParseRulesFile(c.bytes);
    EXPECT_EQ(parsed.kind, c.kind);
    // For the other kinds only the classification is checked, not whatever rules the parser may
    // return.
    if (c.kind == RulesFileKind::Rules)
        ExpectSameRules(parsed.rules, c.rules);
}

// The category and text lines of FindReplace. Cases append the enabled and comment lines according
// to the header version.
const QByteArray FindReplaceLines =
    "Title & Extension\r\nFind and replace text: <Find What=_> <Replace With= > <Apply To=Title>\r\n";

// V2.0 files have three lines per rule and V2.1 files have four. The header may be surrounded by
// spaces but must be the first line, in exact case. LF, CR and CRLF line ends all work, and a
// UTF-8 BOM is skipped. Bytes that are not UTF-8 are read as Windows-1252, as the expected é and
// curly quotes show. Enabled is true only for "True" in any case after trimming, so "yes" gives
// false. An extra blank line after the last rule starts a rule that is cut short, which makes the
// file Unreadable. The explicit sizes keep the bytes that follow an embedded NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuleFileParse,
    ::testing::Values(
        ParseCase{"V21", "#QUELT_RULES_FILE_V2.1\r\n" + FindReplaceLines + "True\r\n\r\n", RulesFileKind::Rules,
                  {FindReplace}},
        ParseCase{"V20HasEmptyComments",
                  "#QUELT_RULES_FILE_V2.0\r\n" + FindReplaceLines + "True\r\nLetters\r\nRemove spaces: <Type=Leading>\r\nfalse\r\n",
                  RulesFileKind::Rules,
                  {FindReplace, Rule("Letters", "Remove spaces: <Type=Leading>", false)}},
        ParseCase{"HeaderOnly", "#QUELT_RULES_FILE_V2.1\r\n", RulesFileKind::Rules, {}},
        ParseCase{"HeaderWithoutLineEnd", "#QUELT_RULES_FILE_V2.1", RulesFileKind::Rules, {}},
        ParseCase{"HeaderWithSpacesAccepted", "   #QUELT_RULES_FILE_V2.1  \r\n" + FindReplaceLines + "True\r\n\r\n",
                  RulesFileKind::Rules, {FindReplace}},
        ParseCase{"LowerCaseHeaderIsNotARulesFile", "#quelt_rules_file_v2.1\r\n" + FindReplaceLines + "True\r\n\r\n",
                  RulesFileKind::Unknown, {}},
        ParseCase{"OlderGeneration", "#QUELT_RULES_FILE\r\nwhatever\r\n", RulesFileKind::OlderGeneration, {}},
        ParseCase{"OlderGenerationWithSpaces", " #QUELT_RULES_FILE \r\n", RulesFileKind::OlderGeneration, {}},
        ParseCase{"OtherFirstLine", "hello\r\nworld\r\n", RulesFileKind::Unknown, {}},
        ParseCase{"BlankFirstLine", "\r\n#QUELT_RULES_FILE_V2.1\r\n", RulesFileKind::Unknown, {}},
        ParseCase{"EmptyFileCannotBeRead", "", RulesFileKind::Unreadable, {}},
        ParseCase{"MissingCommentLine", "#QUELT_RULES_FILE_V2.1\r\n" + FindReplaceLines + "True\r\n",
                  RulesFileKind::Unreadable, {}},
        ParseCase{"MissingEnabledLine", "#QUELT_RULES_FILE_V2.0\r\n" + FindReplaceLines, RulesFileKind::Unreadable, {}},
        ParseCase{"MissingRuleText", "#QUELT_RULES_FILE_V2.0\r\nLetters", RulesFileKind::Unreadable, {}},
        ParseCase{"TrailingBlankLineStartsATruncatedRule",
                  "#QUELT_RULES_FILE_V2.1\r\n" + FindReplaceLines + "True\r\n\r\n\r\n", RulesFileKind::Unreadable, {}},
        ParseCase{"LfLineEnds", "#QUELT_RULES_FILE_V2.1\nTitle & Extension\nFind and replace text: <Find What=_> "
                                "<Replace With= > <Apply To=Title>\nTrue\n\n",
                  RulesFileKind::Rules, {FindReplace}},
        ParseCase{"CrLineEnds", "#QUELT_RULES_FILE_V2.1\rTitle & Extension\rFind and replace text: <Find What=_> "
                                "<Replace With= > <Apply To=Title>\rTrue\r\r",
                  RulesFileKind::Rules, {FindReplace}},
        ParseCase{"Utf8Bom", "\xef\xbb\xbf#QUELT_RULES_FILE_V2.1\r\n" + FindReplaceLines + "True\r\n\r\n",
                  RulesFileKind::Rules, {FindReplace}},
        ParseCase{"Windows1252", "#QUELT_RULES_FILE_V2.1\r\nLetters\r\nCreate a new name: <New Text=Caf\xe9> "
                                 "<Apply To=Title>\r\nTrue\r\n\x93quoted\x94\r\n",
                  RulesFileKind::Rules,
                  {Rule("Letters", "Create a new name: <New Text=Caf\xc3\xa9> <Apply To=Title>", true,
                        "\xe2\x80\x9cquoted\xe2\x80\x9d")}},
        ParseCase{"EnabledTrimmedAnyCase", "#QUELT_RULES_FILE_V2.0\r\nA\r\nB: <x=1>\r\n  TRUE  \r\nA\r\nB: <x=2>\r\nyes\r\n",
                  RulesFileKind::Rules, {Rule("A", "B: <x=1>", true), Rule("A", "B: <x=2>", false)}},
        ParseCase{"CategoryAndTextTrimmedCommentKept",
                  "#QUELT_RULES_FILE_V2.1\r\n  Letters  \r\n\tRemove spaces: <Type=Leading> \r\nTrue\r\n  keep me  \r\n",
                  RulesFileKind::Rules, {Rule("Letters", "Remove spaces: <Type=Leading>", true, "  keep me  ")}},
        ParseCase{"BinaryGarbage", QByteArray("\x00\xff\xfe\x01\x02\r\n\x00\x00", 10), RulesFileKind::Unknown, {}},
        ParseCase{"NulInsideARuleIsKept", QByteArray("#QUELT_RULES_FILE_V2.0\r\nA\r\nB\0" "C\r\nTrue\r\n", 38),
                  RulesFileKind::Rules, {RuleLine{QStringLiteral("A"), QString::fromUtf16(u"B\0C", 3), QString(), true}}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// The header plus MaxRulesFileBytes more bytes is larger than the limit, so size alone makes the
// input Unreadable, whatever the content.
TEST(RuleFileParseLimits, TooLargeInputIsUnreadable)
{
    QByteArray bytes = "#QUELT_RULES_FILE_V2.0\r\n";
    bytes.append(QByteArray(MaxRulesFileBytes, 'x'));
    EXPECT_EQ(ParseRulesFile(bytes).kind, RulesFileKind::Unreadable);
}

// One row for IsRulesFile. The file name both identifies the written file and serves as the
// printed value.
struct HeaderCase {
    const char* label;
    const char* file;
    QByteArray bytes;
    bool expected;
};

void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << c.file;
}

// Uses the fixture to get writeFile and the temp folder, and adds a parameter for the table rows.
class IsRulesFileTable : public RuleFileTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(IsRulesFileTable, ByTheHeader)
{
    EXPECT_EQ(IsRulesFile(writeFile(GetParam().file, GetParam().bytes)), GetParam().expected);
}

// Only the header matters. The "Spaced" row is accepted even though its body is broken. The
// old-generation header, the lower-case header and an empty file are all refused.
INSTANTIATE_TEST_SUITE_P(RuleFileTest, IsRulesFileTable,
                         ::testing::Values(HeaderCase{"V21", "v21.rls", "#QUELT_RULES_FILE_V2.1\r\n", true},
                                           HeaderCase{"V20", "v20.rls", "#QUELT_RULES_FILE_V2.0\n", true},
                                           HeaderCase{"Spaced", "spaced.rls", "  #QUELT_RULES_FILE_V2.0  \r\nbroken", true},
                                           HeaderCase{"Old", "old.rls", "#QUELT_RULES_FILE\r\n", false},
                                           HeaderCase{"Lower", "lower.rls", "#quelt_rules_file_v2.0\r\n", false},
                                           HeaderCase{"Empty", "empty.rls", "", false}),
                         [](const auto& info) { return std::string(info.param.label); });

// A path that cannot be read as a file, whether it is missing or a folder, reports false instead
// of failing.
TEST_F(RuleFileTest, MissingFileOrFolderIsNoRulesFile)
{
    EXPECT_FALSE(IsRulesFile(dir_.file(QStringLiteral("missing.rls"))));
    EXPECT_FALSE(IsRulesFile(dir_.path()));
}

// There is nothing to append to, so no question is asked.
TEST_F(RuleFileTest, ImportIntoAnEmptyListAsksNothing)
{
    ScriptedPrompt prompt;
    RulesList list;
    const QString path = writeFile("one.rls", "#QUELT_RULES_FILE_V2.1\r\n" + FindReplaceLines + "True\r\n\r\n");
    EXPECT_EQ(ImportRulesFile(path, list, prompt), ImportResult::Imported);
    EXPECT_TRUE(prompt.asked.empty());
    ExpectSameRules(list.rules(), {FindReplace});
}

// ExistingRules::Append skips the append-or-replace question, and the new rules go after the
// existing ones.
TEST_F(RuleFileTest, ImportThatAppendsAsksNothingAndKeepsTheRules)
{
    ScriptedPrompt prompt({PromptAnswer::No}); // a question answered No would replace the rules
    RulesList list;
    list.append(Capitalize);
    const QString path = writeFile("one.rls", "#QUELT_RULES_FILE_V2.1\r\n" + FindReplaceLines + "True\r\n\r\n");
    EXPECT_EQ(ImportRulesFile(path, list, prompt, ProgramTitle, ExistingRules::Append), ImportResult::Imported);
    EXPECT_TRUE(prompt.asked.empty());
    ExpectSameRules(list.rules(), {Capitalize, FindReplace});
}

// Pairs the answer to the append question with the expected import result and the rows that must
// remain.
struct AnswerCase {
    const char* label;
    PromptAnswer answer;
    ImportResult result;
    std::vector<RuleLine> after;
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.label;
}

class ImportIntoANonEmptyList : public RuleFileTest, public ::testing::WithParamInterface<AnswerCase> {};

// With rules already in the list, the default mode asks first. Yes appends after the existing
// rows, No replaces them, and Cancel returns Cancelled and changes nothing.
TEST_P(ImportIntoANonEmptyList, AsksAndFollowsTheAnswer)
{
    const AnswerCase& c = GetParam();
    const QString path = writeFile("one.rls", "#QUELT_RULES_FILE_V2.1\r\n" + FindReplaceLines + "True\r\n\r\n");
    ScriptedPrompt prompt({c.answer});
    RulesList list = ListOf({Capitalize});
    EXPECT_EQ(ImportRulesFile(path, list, prompt), c.result);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("Your list is not empty, append file to current list?"));
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Import Rules List"));
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Question);
    EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::YesNoCancel);
    ExpectSameRules(list.rules(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    RuleFileTest, ImportIntoANonEmptyList,
    ::testing::Values(AnswerCase{"YesAppends", PromptAnswer::Yes, ImportResult::Imported, {Capitalize, FindReplace}},
                      AnswerCase{"NoReplaces", PromptAnswer::No, ImportResult::Imported, {FindReplace}},
                      AnswerCase{"CancelLeavesTheList", PromptAnswer::Cancel, ImportResult::Cancelled, {Capitalize}}),
    [](const auto& info) { return std::string(info.param.label); });

// The path does not exist, yet the only prompt is the question, which shows that the question
// comes before the file is read.
TEST_F(RuleFileTest, CancelLeavesTheFileUnread)
{
    ScriptedPrompt prompt({PromptAnswer::Cancel});
    RulesList list = ListOf({Capitalize});
    EXPECT_EQ(ImportRulesFile(dir_.file(QStringLiteral("missing.rls")), list, prompt), ImportResult::Cancelled);
    EXPECT_EQ(prompt.asked.size(), 1u); // no load error: the file was never opened
    EXPECT_EQ(list.size(), 1);
}

// What stands at the path: a file with these bytes, nothing, or a folder.
enum class Unreadable { File, Missing, Folder };

// The bytes are used only when what is Unreadable::File.
struct UnreadableCase {
    const char* label;
    Unreadable what;
    QByteArray bytes;
};

void PrintTo(const UnreadableCase& c, std::ostream* os)
{
    *os << c.label;
}

class UnreadableFiles : public RuleFileTest, public ::testing::WithParamInterface<UnreadableCase> {};

// The user answers Yes (append), and the file then fails to load. The list still ends up empty, so
// a failed load clears the list whatever the answer was. The load error is the second prompt,
// after the question.
TEST_P(UnreadableFiles, ShowTheLoadErrorAndEmptyTheList)
{
    const UnreadableCase& c = GetParam();
    const QString path = c.what == Unreadable::File      ? writeFile("unreadable.rls", c.bytes)
                         : c.what == Unreadable::Missing ? dir_.file(QStringLiteral("missing.rls"))
                                                         : dir_.path();
    ScriptedPrompt prompt({PromptAnswer::Yes});
    RulesList list = ListOf({Capitalize, Numbering});
    EXPECT_EQ(ImportRulesFile(path, list, prompt), ImportResult::Failed);
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[1].text, QStringLiteral("Rules file could not be loaded!"));
    EXPECT_EQ(prompt.asked[1].icon, PromptIcon::Error);
    EXPECT_EQ(prompt.asked[1].caption, ProgramTitle);
}

// "Truncated" holds one complete rule followed by a rule that has only its category and text
// lines.
INSTANTIATE_TEST_SUITE_P(
    RuleFileTest, UnreadableFiles,
    ::testing::Values(UnreadableCase{"Truncated", Unreadable::File,
                                     "#QUELT_RULES_FILE_V2.1\r\n" + FindReplaceLines + "True\r\n\r\n" + FindReplaceLines},
                      UnreadableCase{"Empty", Unreadable::File, ""},
                      UnreadableCase{"Missing", Unreadable::Missing, {}},
                      UnreadableCase{"Folder", Unreadable::Folder, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// The old-generation warning uses the caption passed to ImportRulesFile, while the load error uses
// ProgramTitle. The list keeps its rule even though the answer was Yes.
TEST_F(RuleFileTest, OlderGenerationIsRefusedWithAWarning)
{
    ScriptedPrompt prompt({PromptAnswer::Yes});
    RulesList list = ListOf({Capitalize});
    const QString path = writeFile("old.rls", "#QUELT_RULES_FILE\r\nTitle\r\nrule\r\nTrue\r\n");
    EXPECT_EQ(ImportRulesFile(path, list, prompt, QStringLiteral("Main caption")), ImportResult::OlderGeneration);
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[1].text,
              QStringLiteral("Sorry, this version of Quelt doesn't accept rules from older versions.\r\n"
                             "Please use the new rules system to create a new set."));
    EXPECT_EQ(prompt.asked[1].icon, PromptIcon::Warning);
    EXPECT_EQ(prompt.asked[1].caption, QStringLiteral("Main caption"));
    ExpectSameRules(list.rules(), {Capitalize});
}

// A file with a different first line gives NotRulesFile, shows nothing and adds nothing.
TEST_F(RuleFileTest, OtherFilesAddNothingAndShowNothing)
{
    ScriptedPrompt prompt;
    RulesList list;
    const QString path = writeFile("notes.txt", "just some notes\r\n");
    EXPECT_EQ(ImportRulesFile(path, list, prompt), ImportResult::NotRulesFile);
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_TRUE(list.empty());
}

// Every third rule, starting at index 0, is disabled, and every seventh has a comment, so both
// fields vary across the file. The last rule gets its own text, so a file cut short at the end
// would fail the comparison.
TEST_F(RuleFileTest, HundredThousandRulesRoundTrip)
{
    constexpr int count = 100'000;
    std::vector<RuleLine> rules;
    rules.reserve(count);
    for (int i = 0; i < count; ++i)
        rules.push_back(Rule("Title & Extension", "Create a new name: <New Text=x> <Apply To=Title>", i % 3 != 0,
                             i % 7 == 0 ? "seven" : ""));
    rules.back().text = QStringLiteral("Create a new name: <New Text=last> <Apply To=Title>");
    const QString path = dir_.file(QStringLiteral("huge.rls"));
    // Writes the file directly, without a list or any prompts.
    ASSERT_TRUE(WriteRulesFile(path, rules));

    ScriptedPrompt prompt;
    RulesList list;
    ASSERT_EQ(ImportRulesFile(path, list, prompt), ImportResult::Imported);
    ExpectSameRules(list.rules(), rules);
}

// RememberRulesFolder keeps the path up to and including the last slash. RulesDialogFolder returns
// that folder only while SaveState is on; otherwise it returns the "rules/" folder under
// ProgramFolder().
TEST_F(RuleFileTest, DialogFolderFollowsSaveState)
{
    RememberRulesFolder(QStringLiteral("/home/u/rule sets/set.rls"));
    EXPECT_EQ(AppSettings().RulesFolder, QStringLiteral("/home/u/rule sets/"));
    AppSettings().SaveState = true;
    EXPECT_EQ(RulesDialogFolder(), QStringLiteral("/home/u/rule sets/"));
    AppSettings().SaveState = false;
    EXPECT_EQ(RulesDialogFolder(), platform::ProgramFolder() + QStringLiteral("rules/"));
}
