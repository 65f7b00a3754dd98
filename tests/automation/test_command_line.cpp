/*
 * Checks ParseCommandLine, which turns the program's argument list into a CommandLine record,
 * together with ParseParameters, SetQuickRenameParameter and HelpText. Each test builds its
 * arguments as a QStringList through Args and inspects the record's fields: the help and version
 * flags, switches in slash and double-dash forms, the quick-rename request, the folder and bare
 * paths of list mode, and the error text. The error and path tests are table-driven suites whose
 * cases are named by their labels, so a failure names its case. Relative folders and paths are
 * checked against QDir::currentPath at the moment the test runs.
 */
#include "automation/CommandLine.h"

#include <QDir>
#include <gtest/gtest.h>

#include <vector>

using namespace quelt;

namespace {
// Keeps the order of the C strings and decodes each one as UTF-8, one list entry per element; an
// empty vector gives an empty list.
QStringList Args(const std::vector<const char*>& list)
{
    QStringList out;
    for (const char* a : list)
        out << QString::fromUtf8(a);
    return out;
}
} // namespace

TEST(CommandLineParse, HelpOnlyWhenAlone)
{
    // "/HELP" among these shows that switch names match whatever their case; each form is given
    // alone, since help followed by more arguments is refused further down.
    for (const char* form : {"/?", "/h", "/HELP", "-h", "--help"})
        EXPECT_TRUE(ParseCommandLine(Args({form})).help) << form;
    // The terminal's forms are printed even where a display would show a window.
    for (const char* form : {"-h", "--help", "--HELP"})
        EXPECT_TRUE(ParseCommandLine(Args({form})).printHelp) << form;
    // The slash forms still set help but leave printHelp false.
    for (const char* form : {"/?", "/h", "/help"})
        EXPECT_FALSE(ParseCommandLine(Args({form})).printHelp) << form;
    for (const char* form : {"--version", "/version"})
        EXPECT_TRUE(ParseCommandLine(Args({form})).version) << form;
    // verbose is accepted beside quickrename; the error table shows it refused alone or together
    // with dry-run.
    EXPECT_TRUE(ParseCommandLine(Args({"/quickrename", "--verbose"})).verbose);
    // A word after help turns the result into an error instead of a help request.
    const CommandLine withMore = ParseCommandLine(Args({"/help", "now"}));
    EXPECT_FALSE(withMore.help);
    EXPECT_FALSE(withMore.error.isEmpty());
}

TEST(CommandLineParse, SwitchesInBothFormsWithWholeValues)
{
    // In the slash form the value is the whole next argument, spaces included.
    const CommandLine a = ParseCommandLine(Args({"/RulesFile", "/tmp/my rules/a.rls", "/folder", "/home/me/My Music"}));
    EXPECT_TRUE(a.error.isEmpty()) << a.error.toStdString();
    EXPECT_EQ(a.rulesFile, QStringLiteral("/tmp/my rules/a.rls"));
    EXPECT_EQ(a.folder, QStringLiteral("/home/me/My Music"));

    // In the "--name=value" form the value starts after the first '=' only, so "/r=1.rls" keeps
    // its own '='; "--DisasterRecovery" again shows names matched without regard to case.
    const CommandLine b = ParseCommandLine(Args({"--folder=/a b/c", "--rulesfile=/r=1.rls", "--DisasterRecovery"}));
    EXPECT_TRUE(b.error.isEmpty()) << b.error.toStdString();
    EXPECT_EQ(b.folder, QStringLiteral("/a b/c"));
    EXPECT_EQ(b.rulesFile, QStringLiteral("/r=1.rls"));
    EXPECT_TRUE(b.disasterRecovery);
}

TEST(CommandLineParse, QuickRenameParameters)
{
    // Quick-rename parameters are name=value words after the switch; one pair of surrounding
    // double quotes is dropped, as in "rules=\"/r/mp3.rls\"", and the on/off switches read the
    // unquoted value.
    const CommandLine a = ParseCommandLine(
        Args({"/quickrename", "folder=/music/My Songs", "rules=\"/r/mp3.rls\"", "filter=*.mp3", "includesubfolders=on",
              "renamefolders=off", "showreport=\"on\""}));
    EXPECT_TRUE(a.error.isEmpty()) << a.error.toStdString();
    EXPECT_TRUE(a.quickRename);
    EXPECT_EQ(a.request.folder, QStringLiteral("/music/My Songs"));
    EXPECT_EQ(a.request.rulesFile, QStringLiteral("/r/mp3.rls"));
    EXPECT_EQ(a.request.filter, QStringLiteral("*.mp3"));
    EXPECT_TRUE(a.request.includeSubFolders);
    EXPECT_FALSE(a.request.renameFolders);
    EXPECT_TRUE(a.request.showReport);

    // Here folder, rules and filter arrive as double-dash switches and, after --quickrename, fill
    // the request instead of the top-level fields, which is why b.folder stays empty; "--rules"
    // takes the next argument as its value.
    const CommandLine b = ParseCommandLine(Args({"--quickrename", "--folder=/x", "--rules", "/y.rls", "--filter=*.jpg",
                                                 "--include-subfolders", "--rename-folders", "--show-report",
                                                 "--dry-run", "--json"}));
    EXPECT_TRUE(b.error.isEmpty()) << b.error.toStdString();
    EXPECT_EQ(b.request.folder, QStringLiteral("/x"));
    EXPECT_TRUE(b.folder.isEmpty());
    EXPECT_EQ(b.request.rulesFile, QStringLiteral("/y.rls"));
    EXPECT_EQ(b.request.filter, QStringLiteral("*.jpg"));
    EXPECT_TRUE(b.request.includeSubFolders && b.request.renameFolders && b.request.showReport);
    EXPECT_TRUE(b.dryRun && b.json);
}

// One refused command line: label names the generated test, args is the argument list, and
// mentions is text the error message must contain.
struct ErrorCase {
    const char* label;
    std::vector<const char*> args;
    const char* mentions;
};

// gtest prints a parameter through this overload in failure output, so the expected text stands
// for the whole case.
void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.mentions;
}

class CommandLineErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CommandLineErrors, NameWhatWasWrong)
{
    const ErrorCase& c = GetParam();
    const CommandLine line = ParseCommandLine(Args(c.args));
    // Only containment is checked, so the message may say more around the quoted part.
    EXPECT_TRUE(line.error.contains(QString::fromUtf8(c.mentions))) << line.error.toStdString();
}

// The cases cover an unknown switch, a switch without its value or with an empty one, words that
// fit no mode, quick-rename options given without quickrename, switches that may not go together
// in either order, and on/off values other than exactly lower-case "on" or "off"; the final lambda
// turns each label into the test's name, so labels must stay unique.
INSTANTIATE_TEST_SUITE_P(CommandLineParse, CommandLineErrors,
                         ::testing::Values(ErrorCase{"UnknownSwitch", {"/bogus"}, "/bogus"},
                                           ErrorCase{"FolderAlone", {"/folder"}, "/folder"},
                                           ErrorCase{"EmptyRulesFile", {"--rulesfile="}, "--rulesfile="},
                                           ErrorCase{"StrayWordInQuickRename", {"/quickrename", "stray"}, "stray"},
                                           ErrorCase{"PathBeforeQuickRename", {"a.txt", "/quickrename"},
                                                     "unexpected argument \"a.txt\""},
                                           ErrorCase{"PathWithRecovery", {"/disasterrecovery", "/no/such/x"},
                                                     "unexpected argument \"/no/such/x\""},
                                           ErrorCase{"PathWithFolder", {"/folder", "/x", "a.txt"}, "one or the other"},
                                           ErrorCase{"FilterAlone", {"--filter=*.x"}, "--filter=*.x"},
                                           ErrorCase{"DryRunAlone", {"--dry-run"}, "--dry-run"},
                                           ErrorCase{"VerboseAlone", {"--verbose"}, "--verbose"},
                                           ErrorCase{"VerboseWithDryRun",
                                                     {"/quickrename", "--dry-run", "--verbose"}, "--verbose"},
                                           ErrorCase{"VersionWithMore", {"--version", "/folder", "/x"}, "--version"},
                                           ErrorCase{"RecoveryWithValue", {"/disasterrecovery=1"}, "/disasterrecovery=1"},
                                           // A parameter that would be ignored, or a switch left off by a value it
                                           // does not know, renames other files than the user meant: refused.
                                           ErrorCase{"UnknownParameter", {"/quickrename", "renamefolder=on"},
                                                     "unknown quick-rename parameter \"renamefolder\""},
                                           ErrorCase{"SwitchValueYes", {"/quickrename", "includesubfolders=yes"},
                                                     "includesubfolders=\"yes\": the value must be \"on\" or \"off\""},
                                           ErrorCase{"SwitchValueCapitalised", {"/quickrename", "renamefolders=On"},
                                                     "renamefolders=\"On\""},
                                           ErrorCase{"SwitchValueEmpty", {"/quickrename", "showreport="}, "showreport=\"\""},
                                           ErrorCase{"QuickRenameWithRecovery", {"/quickrename", "/disasterrecovery"},
                                                     "cannot be combined"},
                                           ErrorCase{"RecoveryWithQuickRename",
                                                     {"--disasterrecovery", "--quickrename", "folder=/x"},
                                                     "cannot be combined"}),
                         [](const auto& info) { return std::string(info.param.label); });

// ParseParameters reads one string of name="value" pairs into the request and returns the problem
// text, empty when there is none. A quoted value keeps its spaces and backslashes. The pair with
// "On" is refused and its field stays false, while the other pairs are still applied.
TEST(QuickRenameParameterText, ParsesQuotedPairs)
{
    QuickRenameRequest r;
    const QString problem = ParseParameters(
        QStringLiteral("folder=\"c:\\my songs\" rules=\"c:\\r\\mp3.rls\" filter=\"*.mp3\" includesubfolders=\"On\""), r);
    EXPECT_EQ(r.folder, QStringLiteral("c:\\my songs"));
    EXPECT_EQ(r.rulesFile, QStringLiteral("c:\\r\\mp3.rls"));
    EXPECT_EQ(r.filter, QStringLiteral("*.mp3"));
    EXPECT_FALSE(r.includeSubFolders) << "only \"on\" written so turns a switch on";
    EXPECT_TRUE(problem.contains(QStringLiteral("includesubfolders=\"On\""))) << problem.toStdString();

    QuickRenameRequest good;
    EXPECT_TRUE(ParseParameters(QStringLiteral("folder=\"/a\" renamefolders=\"off\" showreport=\"on\""), good).isEmpty());
    EXPECT_TRUE(good.showReport);

    // A quote left open takes the rest of the text as the value.
    QuickRenameRequest cut;
    ParseParameters(QStringLiteral("folder=\"unclosed"), cut);
    EXPECT_EQ(cut.folder, QStringLiteral("unclosed"));
}

TEST(CommandLineParse, NaturalOrderIsTheStoredOptionUnlessGiven)
{
    // Without naturalorder the request here reads false; the name is matched without regard to
    // case, as "NaturalOrder" shows, and the value may be quoted.
    EXPECT_FALSE(ParseCommandLine(Args({"/quickrename", "folder=/a", "rules=/r.rls"})).request.naturalOrder);
    EXPECT_EQ(ParseCommandLine(Args({"/quickrename", "folder=/a", "rules=/r.rls", "naturalorder=on"})).request.naturalOrder,
              true);
    EXPECT_EQ(ParseCommandLine(Args({"/quickrename", "folder=/a", "rules=/r.rls", "NaturalOrder=\"off\""}))
                  .request.naturalOrder,
              false);
    QuickRenameRequest bad;
    // A refused value returns an error and leaves the field as it was.
    EXPECT_FALSE(SetQuickRenameParameter(bad, QStringLiteral("naturalorder"), QStringLiteral("yes")).isEmpty());
    EXPECT_EQ(bad.naturalOrder, false);
    EXPECT_TRUE(HelpText().contains(QStringLiteral("naturalorder=\"on/off\"")));
}

// Folders are made absolute against the working folder with "." and ".." folded away:
// "./data/../data" becomes cwd + "/data" and "." becomes cwd with no trailing slash, while a
// trailing slash the user wrote, as in "sub/", is kept.
TEST(CommandLineParse, FoldersBecomeAbsoluteAgainstTheWorkingFolder)
{
    const QString cwd = QDir::currentPath();
    const CommandLine quick = ParseCommandLine(Args({"/quickrename", "folder=./data/../data", "rules=r.rls"}));
    EXPECT_EQ(quick.request.folder, cwd + QStringLiteral("/data"));
    EXPECT_EQ(quick.request.rulesFile, QStringLiteral("r.rls")) << "only folders are recorded for undo";
    EXPECT_EQ(ParseCommandLine(Args({"/quickrename", "--folder=."})).request.folder, cwd);
    EXPECT_EQ(ParseCommandLine(Args({"/folder", "sub/"})).folder, cwd + QStringLiteral("/sub/"));
    EXPECT_EQ(ParseCommandLine(Args({"/folder", "/abs/./x"})).folder, QStringLiteral("/abs/x"));
}

// The help begins with fixed lines: the heading at index 0, the /folder row with its tab at index
// 2 and the quick-rename heading at index 7; the size check keeps that indexing inside the list.
TEST(CommandLineHelp, StartsWithTheSwitchList)
{
    const QStringList lines = HelpText().split(u'\n');
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(lines[0], QStringLiteral("Available command line arguments:"));
    EXPECT_EQ(lines[2], QStringLiteral("/folder folder_name\t    Loads the contents of folder_name into list."));
    EXPECT_EQ(lines[7], QStringLiteral("QuickRename parameters:"));
    EXPECT_TRUE(HelpText().contains(QStringLiteral("--dry-run")));
}

// One accepted list-mode command line: its arguments and the paths it must yield, in order.
struct PathCase {
    const char* label;
    std::vector<const char*> args;
    std::vector<const char*> paths; // relative ones are expected against the working folder
};

// A case is printed by its label in failure output.
void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.label;
}

class CommandLinePaths : public ::testing::TestWithParam<PathCase> {};

// What the desktop entry's "quelt %F" and the file managers pass: bare paths for list mode.
TEST_P(CommandLinePaths, BecomeAbsoluteListItems)
{
    const PathCase& c = GetParam();
    const CommandLine line = ParseCommandLine(Args(c.args));
    EXPECT_TRUE(line.error.isEmpty()) << line.error.toStdString();
    // Expected paths get the working folder and a slash prefixed to each relative entry; the
    // tables already hold them with "./" and ".." folded, so the parser must fold them too.
    QStringList expected;
    for (const char* p : c.paths) {
        const QString path = QString::fromUtf8(p);
        expected << (path.startsWith(u'/') ? path : QDir::currentPath() + u'/' + path);
    }
    EXPECT_EQ(line.paths, expected);
    // A line holding only paths still counts as not empty, and even an existing folder such as
    // "/tmp" goes into paths, never into folder.
    EXPECT_FALSE(line.empty());
    EXPECT_TRUE(line.folder.isEmpty());
}

// Bare words fall to list mode: a name=value word outside quick rename, a single-dash name that is
// no known switch, and after "--" every word, switches included; a rules file may come before the
// paths.
INSTANTIATE_TEST_SUITE_P(
    CommandLineParse, CommandLinePaths,
    ::testing::Values(PathCase{"Relative", {"a.txt", "sub/dir/", "./b"}, {"a.txt", "sub/dir/", "b"}},
                      PathCase{"AbsoluteWithSpaces", {"/home/me/My Music/x y.mp3", "/srv/a/../b"},
                               {"/home/me/My Music/x y.mp3", "/srv/b"}},
                      PathCase{"ExistingTopLevelFolder", {"/tmp"}, {"/tmp"}},
                      PathCase{"LooksLikeParameter", {"x=y.txt"}, {"x=y.txt"}},
                      PathCase{"DashNameIsAFile", {"-notes.txt"}, {"-notes.txt"}},
                      PathCase{"AfterDoubleDash", {"--", "/folder", "--help", "/bogus"}, {"/folder", "--help", "/bogus"}},
                      PathCase{"WithRulesFile", {"/rulesfile", "r.rls", "/a/b", "c"}, {"/a/b", "c"}}),
    [](const auto& info) { return std::string(info.param.label); });

// The rules file may also follow the paths.
TEST(CommandLineParse, RulesFileGoesWithPaths)
{
    const CommandLine line = ParseCommandLine(Args({"/a/b.txt", "--rulesfile=/r.rls"}));
    EXPECT_TRUE(line.error.isEmpty()) << line.error.toStdString();
    EXPECT_EQ(line.rulesFile, QStringLiteral("/r.rls"));
    EXPECT_EQ(line.paths, QStringList{QStringLiteral("/a/b.txt")});
}
