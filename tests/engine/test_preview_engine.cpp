/*
 * Tests GeneratePreview end to end. An ItemList and a list of RuleLine become a PreviewArray of
 * new names with valid, included and selected flags. Progress goes to a recording sink, which can
 * request a stop through RunControl. The fixture copies the global AppSettings in SetUp and writes
 * it back in TearDown, so each test can change CaseSensitive, AutoNumberDuplicated and the others
 * without affecting later tests. EngineRunning must be set at some yield and clear once the call
 * returns. Parameterized suites cover skipped rules, names kept as on disk, names the disk would
 * refuse and stopping. The last test compares ExistingNames with platform::PathExists.
 */
#include "engine/PreviewEngine.h"
#include "engine/ExistingNames.h"

#include "RowName.h"
#include "TestSupport.h"
#include "support/QtTestSupport.h"
#include "base/ItemList.h"
#include "base/Settings.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

using namespace quelt;
using quelt::test::TempDir;
using quelt::test::WriteBytes;

namespace {

// Builds an enabled-by-default rule from a category and its rule text. The third field is left
// empty.
RuleLine Rule(const char* category, const char* text, bool enabled = true)
{
    return RuleLine{QString::fromUtf8(category), QString::fromUtf8(text), QString(), enabled};
}

// Goes through UTF-8 because Rule takes const char*. The temporary QByteArray lives until the end
// of the full expression, so constData() stays valid while Rule copies it.
RuleLine FindReplace(const char* find, const char* with, const char* applyTo = "Title")
{
    return Rule("Title & Extension", QStringLiteral("Find and replace text: <Find What=%1> <Replace With=%2> <Apply To=%3>")
                                         .arg(QString::fromUtf8(find), QString::fromUtf8(with), QString::fromUtf8(applyTo))
                                         .toUtf8()
                                         .constData());
}

RuleLine Attach(const char* text, const char* where, const char* applyTo)
{
    return Rule("Title & Extension",
                QStringLiteral("Attach text to edge of name: <Insert This=%1> <Insert Where=%2> <Apply To=%3>")
                    .arg(QString::fromUtf8(text), QString::fromUtf8(where), QString::fromUtf8(applyTo))
                    .toUtf8()
                    .constData());
}

// Replaces each title with a decimal counter of at least two digits, starting at 1. The counter
// restarts whenever the folder changes, so the third item in one folder becomes "03".
const RuleLine NumberTitles = Rule("Auto Numbering",
                                   "Set title as auto-number: <Numbering Type=Decimal> <Start With=1> <Increment By=1> "
                                   "<Minimum Width=2> <Reset on Path Change=True>");
// Once this rule has run, a later rule whose result fails validation is undone for that item
// instead of marking it invalid.
const RuleLine SkipFailed = Rule("Miscellaneous", "Skip rule if causing validation error: <Skip Rules=True>");
// Removes the character at position 10 of the title. Every title it meets in these tests is
// shorter (for example "abc" has 3), so the rule fails for that item.
const RuleLine RemoveBeyondTitle = Rule("Title & Extension",
                                        "Remove characters from position: <Starting Position=10> <Length=1> "
                                        "<Removal Direction=Left to Right> <Apply To=Title>");
const RuleLine SortByName = Rule("Sorting", "Sort the list: <Sorting Type=Name (Ascending)> <Sorting Source=Old Name>");

// checked defaults to true, so a two-field entry gives an included item. Passing false gives an
// item that keeps its slot but is not included.
struct Entry {
    const char* folder;
    const char* name;
    bool checked = true;
};

ItemList FlatList(std::initializer_list<Entry> entries)
{
    ItemList list(ItemList::Shape::Flat);
    for (const Entry& e : entries)
        list.appendItem(QString::fromUtf8(e.folder), QString::fromUtf8(e.name), e.checked);
    return list;
}

// Records the run and whether EngineRunning was set at any yield.
class RecordingView : public test::RecordingSink {
public:
    // OR-ing before handing on means a single yield while the engine runs is enough to keep
    // runningSeen true.
    void yield() override
    {
        runningSeen = runningSeen || EngineRunning;
        RecordingSink::yield();
    }
    bool runningSeen = false;
};

class PreviewEngineTest : public ::testing::Test {
protected:
    // Copies the settings, then pins the ones the expectations depend on: duplicate numbering off,
    // case-insensitive comparison, no long-name mode, no character replacement and no logging.
    // Every test starts from the same baseline whatever the stored settings are.
    void SetUp() override
    {
        saved_ = AppSettings();
        AppSettings().AutoNumberDuplicated.clear();
        AppSettings().CaseSensitive = false;
        AppSettings().LongnameMode = false;
        AppSettings().ReplaceInvalidChars = false;
        AppSettings().EnableLogging = false;
    }
    void TearDown() override { AppSettings() = saved_; }

    // Replacing view with a fresh RecordingView makes its counts describe only this run. items and
    // control carry over between runs in one test, and GeneratePreview refills items each time.
    qsizetype run(const ItemList& list, const std::vector<RuleLine>& rules, bool foldersOnly = false)
    {
        view = RecordingView();
        return GeneratePreview(items, list, rules, view, control, foldersOnly);
    }
    QStringList newNames() const
    {
        QStringList names;
        for (const PreviewItem& item : items)
            names.append(item.newName);
        return names;
    }
    std::vector<bool> validity() const
    {
        std::vector<bool> v;
        for (const PreviewItem& item : items)
            v.push_back(item.valid);
        return v;
    }

    PreviewArray items;
    RecordingView view;
    RunControl control;

private:
    Settings saved_;
};

} // namespace

// The second rule works on the first rule's output: "a" becomes "b", then "b" becomes "c". The
// return value 1 is the item count. renameDone stays false because a preview renames nothing.
TEST_F(PreviewEngineTest, EachRuleSeesTheResultOfTheOneBefore)
{
    EXPECT_EQ(run(FlatList({{"/f/", "a.txt"}}), {FindReplace("a", "b"), FindReplace("b", "c")}), 1);
    EXPECT_EQ(newNames(), QStringList{"c.txt"});
    EXPECT_TRUE(items[0].valid);
    EXPECT_TRUE(items[0].included);
    EXPECT_TRUE(items[0].selected);
    EXPECT_FALSE(items[0].renameDone);
    EXPECT_FALSE(EngineRunning);
    EXPECT_TRUE(view.runningSeen);
}

TEST_F(PreviewEngineTest, VariablesAreExpandedAfterEveryRule)
{
    // Trace: the first rule gives "x" + "song" = "xsong". Variables are expanded before the next
    // rule runs, so the find sees "xsong" and turns "xs" into "Z", which gives "Zong".
    const std::vector<RuleLine> rules = {
        Rule("Title & Extension", "Create a new name: <New Text=x%file_title%> <Apply To=Title>"),
        FindReplace("xs", "Z"),
    };
    run(FlatList({{"/f/", "song.mp3"}}), rules);
    EXPECT_EQ(newNames(), QStringList{"Zong.mp3"});

    // A variable with no value leaves the item invalid.
    run(FlatList({{"/f/", "song.mp3"}}), {Attach("%no_such_variable%", "End", "Title")});
    EXPECT_FALSE(items[0].valid);
}

TEST_F(PreviewEngineTest, FileVariableReadsTheItemOnDisk)
{
    TempDir dir;
    WriteBytes(dir.file(QStringLiteral("photo.jpg")).toStdString(), "x");
    // Midday UTC keeps the calendar date the same in any time zone within twelve hours of UTC, so
    // the expected date does not depend on the machine's zone.
    const platform::FileTime noonUtc{1'000'000'000 + 11 * 3600, 0}; // 2001-09-09, midday
    ASSERT_TRUE(platform::SetFileTimes(dir.file(QStringLiteral("photo.jpg")), nullptr, &noonUtc, nullptr).ok());
    ItemList list(ItemList::Shape::Flat);
    list.appendItem(dir.path(), QStringLiteral("photo.jpg"), true);
    run(list, {Attach(" %file_modified_date[yyyy-mm-dd]%", "End", "Title")});
    EXPECT_EQ(newNames(), QStringList{"photo 2001-09-09.jpg"});
}

TEST_F(PreviewEngineTest, ItemsNotIncludedKeepTheirSlotAndAnEmptyName)
{
    // The unchecked item keeps index 1 with an empty new name and no counter value. That is why
    // c.txt gets "02" and not "03".
    const ItemList list = FlatList({{"/f/", "a.txt"}, {"/f/", "b.txt", false}, {"/f/", "c.txt"}});
    EXPECT_EQ(run(list, {NumberTitles}), 3);
    EXPECT_EQ(newNames(), (QStringList{"01.txt", "", "02.txt"}));
    EXPECT_FALSE(items[1].included);
    EXPECT_FALSE(items[1].selected);
    EXPECT_FALSE(items[1].valid);
}

TEST_F(PreviewEngineTest, CountersRestartOnEveryPathChangeIncludingUncheckedItems)
{
    // Trace: /A/ gives 01 and 02, and /B/ resets to 01. Going back to /A/ is another change, so it
    // gets 01. The unchecked /C/ item still counts as a change of path, so the last /A/ item
    // starts at 01 again.
    const ItemList list = FlatList({{"/A/", "1.txt"}, {"/A/", "2.txt"}, {"/B/", "3.txt"}, {"/A/", "4.txt"},
                                    {"/C/", "5.txt", false}, {"/A/", "6.txt"}});
    run(list, {NumberTitles});
    EXPECT_EQ(newNames(), (QStringList{"01.txt", "02.txt", "01.txt", "01.txt", "", "01.txt"}));
}

TEST_F(PreviewEngineTest, TreeItemsTakeTheFolderOfTheirFolderNode)
{
    ItemList tree(ItemList::Shape::Tree);
    tree.appendItem(QStringLiteral("/A/"), QStringLiteral("x.txt"), true);
    tree.appendItem(QStringLiteral("/A/"), QStringLiteral("y.txt"), true);
    tree.appendItem(QStringLiteral("/B/"), QStringLiteral("z.txt"), true);
    // A count of 3 for three files shows that the tree's folder nodes are not preview items. Each
    // file takes its folder from the node it sits under.
    EXPECT_EQ(run(tree, {NumberTitles}), 3);
    EXPECT_EQ(items[2].folder, QStringLiteral("/B/"));
    EXPECT_EQ(items[2].oldName, QStringLiteral("z.txt"));
    EXPECT_EQ(newNames(), (QStringList{"01.txt", "02.txt", "01.txt"}));
}

TEST_F(PreviewEngineTest, FoldersOnlyNamesAreATitleForTheFirstRuleOnly)
{
    // With foldersOnly the whole name is the title, but only for the first rule: "My.Folder" + "X"
    // gives "My.FolderX". The second rule then splits at the last period and puts "_" before
    // "FolderX". Without foldersOnly the title is "My", which gives "MyX.Folder" and then
    // "MyX._Folder".
    const std::vector<RuleLine> rules = {Attach("X", "End", "Title"), Attach("_", "Start", "Extension")};
    run(FlatList({{"/f/", "My.Folder"}}), rules, true);
    EXPECT_EQ(newNames(), QStringList{"My._FolderX"});
    run(FlatList({{"/f/", "My.Folder"}}), rules, false);
    EXPECT_EQ(newNames(), QStringList{"MyX._Folder"});
    run(FlatList({{"/f/", "Plain"}}), {Attach("X", "End", "Title")}, true);
    EXPECT_EQ(newNames(), QStringList{"PlainX"});
}

TEST_F(PreviewEngineTest, SettingsRulesChangeTheRulesAfterThem)
{
    // Under the default case-insensitive comparison all three letters change. A comparison rule
    // earlier in the list makes the find skip the capital "A", with the same result as setting
    // CaseSensitive globally.
    run(FlatList({{"/f/", "Aaa"}}), {FindReplace("a", "b")});
    EXPECT_EQ(newNames(), QStringList{"bbb"});
    run(FlatList({{"/f/", "Aaa"}}), {Rule("Miscellaneous", "Set the text comparison type: <Case Sensitive=True>"),
                                     FindReplace("a", "b")});
    EXPECT_EQ(newNames(), QStringList{"Abb"});
    AppSettings().CaseSensitive = true;
    run(FlatList({{"/f/", "Aaa"}}), {FindReplace("a", "b")});
    EXPECT_EQ(newNames(), QStringList{"Abb"});
}

namespace {

// One skip-rules case: the rules to run on "abc.txt", the expected new name and the expected
// validity.
struct SkipFailedRow {
    const char* label;
    std::vector<RuleLine> rules;
    const char* newName;
    bool valid;
};

// Traces: in "other rules still apply", "abc" becomes "aBc", the failing removal is undone, and
// then "aBC" follows. In "an earlier failure stays", the removal fails before skipping is on, so
// the item stays invalid while later rules still turn "a" into "A".
const SkipFailedRow SkipFailedRows[] = {
    {"without skipping the item fails", {RemoveBeyondTitle}, "abc.txt", false},
    {"skipping keeps the name and validity", {SkipFailed, RemoveBeyondTitle}, "abc.txt", true},
    {"other rules still apply", {SkipFailed, FindReplace("b", "B"), RemoveBeyondTitle, FindReplace("c", "C")},
     "aBC.txt", true},
    {"an unresolved variable is undone too", {SkipFailed, Attach("%nope%", "End", "Title")}, "abc.txt", true},
    {"skip off again",
     {SkipFailed, Rule("Miscellaneous", "Skip rule if causing validation error: <Skip Rules=False>"),
      RemoveBeyondTitle},
     "abc.txt", false},
    {"an earlier failure stays", {RemoveBeyondTitle, SkipFailed, FindReplace("a", "A")}, "Abc.txt", false},
};

// Combines the fixture's settings baseline with gtest's parameter access.
class SkipFailedRules : public PreviewEngineTest, public ::testing::WithParamInterface<SkipFailedRow> {};

} // namespace

TEST_P(SkipFailedRules, UndoTheFailingRuleOnly)
{
    const SkipFailedRow& row = GetParam();
    run(FlatList({{"/f/", "abc.txt"}}), row.rules);
    EXPECT_EQ(items[0].newName, QString::fromUtf8(row.newName)) << row.label;
    EXPECT_EQ(items[0].valid, row.valid) << row.label;
}

// ByLabel names each generated test after its row's label.
INSTANTIATE_TEST_SUITE_P(PreviewEngine, SkipFailedRules, ::testing::ValuesIn(SkipFailedRows), quelt::test::ByLabel());

TEST_F(PreviewEngineTest, NamesWithoutATitleAreInvalid)
{
    // The rule empties every title, so only the extension is left. With no title change,
    // ".profile" is still invalid: its whole name is read as an extension with an empty title.
    const ItemList list = FlatList({{"/f/", "song.mp3"}, {"/f/", ".profile"}, {"/f/", "x.txt"}});
    run(list, {Rule("Title & Extension", "Create a new name: <New Text=> <Apply To=Title>"), FindReplace("q", "r")});
    EXPECT_EQ(newNames(), (QStringList{".mp3", ".profile", ".txt"}));
    EXPECT_EQ(validity(), (std::vector<bool>{false, false, false}));
    run(list, {FindReplace("q", "r")});
    EXPECT_EQ(validity(), (std::vector<bool>{true, false, true}));
}

TEST_F(PreviewEngineTest, UnknownRulesStillExpandExceptInTheSortingCategory)
{
    // A name the rules changed is expanded again after an unknown rule; one they
    // left as it is on disk is never touched.
    const ItemList list = FlatList({{"/f/", "a%%b"}});
    // The category is known but the rule text is not, so the rule changes nothing.
    const RuleLine unknown = Rule("Title & Extension", "No such rule: <X=1>");
    run(list, {Attach("%%x%%", "End", "Title"), unknown});
    EXPECT_EQ(newNames(), QStringList{"ax%"}); // "a%%b%%x%%" -> "a%b%x%" -> "a" + unresolved "%b%" + "x%"
    // The name on disk was never changed by a rule, so its "%%" is not expanded.
    run(list, {unknown});
    EXPECT_EQ(newNames(), QStringList{"a%%b"});
    run(list, {Attach("c", "End", "Title"), Rule("Letters", "Find and replace text: <Find What=a> <Replace With=b> <Apply To=Title>")});
    EXPECT_EQ(newNames(), QStringList{"a%bc"}); // a rule under the wrong category is unknown
    // An unknown rule under Sorting gives no extra expansion pass, so the name stays as the Attach
    // rule and its expansion left it.
    run(list, {Attach("c", "End", "Title"), Rule("Sorting", "No such rule: <X=1>")});
    EXPECT_EQ(newNames(), QStringList{"a%bc"});
}

// Names no rule changed stay as they are on disk, character for character, even
// with characters a new name may not hold; a name a rule changed is cleaned.
struct KeptNameCase {
    const char* label;
    const char* oldName;
    std::vector<RuleLine> rules;
    bool replaceInvalid;
    bool foldersOnly;
    const char* newName;
    bool valid;
};

// Lets gtest print a case by its label in failure messages.
void PrintTo(const KeptNameCase& c, std::ostream* os) { *os << c.label; }

class UnchangedNames : public PreviewEngineTest, public ::testing::WithParamInterface<KeptNameCase> {};

TEST_P(UnchangedNames, AreKeptAndChangedOnesCleaned)
{
    const KeptNameCase& c = GetParam();
    AppSettings().ReplaceInvalidChars = c.replaceInvalid;
    // ReplaceWith is set in every case but only matters where replaceInvalid is true. The colon is
    // then replaced ("12_30") rather than dropped ("1230").
    AppSettings().ReplaceWith = QStringLiteral("_");
    run(FlatList({{"/f/", c.oldName}}), c.rules, c.foldersOnly);
    EXPECT_EQ(items[0].newName, QString::fromUtf8(c.newName));
    EXPECT_EQ(items[0].valid, c.valid);
}

// "ChangedBackIsKept" expects "ab.txt": the rules touched the name, so it is cleaned even though
// the text returns to the old name. "ChangedThenUntouchedStaysCleaned" shows that a later rule
// that matches nothing does not bring the disk name back.
INSTANTIATE_TEST_SUITE_P(
    PreviewEngine, UnchangedNames,
    ::testing::Values(
        KeptNameCase{"NoMatchKeepsAColon", "12:30 meeting.txt", {FindReplace("zzz", "y")}, false, false,
                     "12:30 meeting.txt", true},
        KeptNameCase{"NoMatchKeepsPercentSigns", "50% off 100%.txt", {FindReplace("zzz", "y")}, false, false,
                     "50% off 100%.txt", true},
        KeptNameCase{"NoMatchKeepsControlCharacters", "a\tb|c.txt", {FindReplace("zzz", "y")}, false, false,
                     "a\tb|c.txt", true},
        KeptNameCase{"FolderKeepsItsName", "12:30", {FindReplace("zzz", "y")}, false, true, "12:30", true},
        KeptNameCase{"PartlyChangedIsCleaned", "12:30 meeting.txt", {FindReplace("meeting", "call")}, false, false,
                     "1230 call.txt", true},
        KeptNameCase{"PartlyChangedIsCleanedWithReplacement", "12:30 meeting.txt", {FindReplace("meeting", "call")},
                     true, false, "12_30 call.txt", true},
        KeptNameCase{"ChangedThenUntouchedStaysCleaned", "12:30 meeting.txt",
                     {FindReplace("meeting", "call"), FindReplace("zzz", "y")}, false, false, "1230 call.txt", true},
        KeptNameCase{"ChangedBackIsKept", "a:b.txt", {FindReplace("a", "q"), FindReplace("q", "a")}, false, false,
                     "ab.txt", true}),
    [](const ::testing::TestParamInfo<KeptNameCase>& info) { return std::string(info.param.label); });

// A regular expression that gives up at the step limit fails its rule for that
// item (and only that item), so the name is never reported as done.
TEST_F(PreviewEngineTest, RegexThatRunsAwayFailsTheRuleForItsItem)
{
    // The nested quantifier in (a+)+$ backtracks through a very large number of splits of the 60
    // "a"s, because the title ends in "b" and "$" never matches. The short "ab" fails fast, so its
    // name is kept and stays valid.
    const QByteArray runaway = QByteArray(60, 'a') + "b.txt";
    const ItemList list = FlatList({{"/f/", runaway.constData()}, {"/f/", "ab.txt"}});
    const RuleLine regex = Rule("Title & Extension", "Find and replace using Regular Expression: <Search Pattern=(a+)+$> "
                                                     "<Replace With=x> <Replace All=True> <Apply To=Title>");
    run(list, {regex});
    EXPECT_EQ(newNames(), (QStringList{QString::fromLatin1(runaway), "ab.txt"}));
    EXPECT_EQ(validity(), (std::vector<bool>{false, true}));
    // With skipping on, the runaway rule is undone, the item stays valid, and the later "b" to "c"
    // rule still applies to both items.
    run(list, {SkipFailed, regex, FindReplace("b", "c")});
    EXPECT_EQ(validity(), (std::vector<bool>{true, true}));
    EXPECT_EQ(newNames(), (QStringList{QString(60, u'a') + "c.txt", "ac.txt"}));
}

namespace {

// What the disk would refuse is invalid in the preview: a name over 255 bytes as
// the rename writes it, and "." or ".." once one trailing period is dropped.
struct RefusedNameRow {
    const char* label;
    const char* oldName;
    const char* rule;
    QString text;
    bool valid;
};

// %1 is filled with the row's text through QString::arg in the test body.
const char* const AttachAtEnd = "Attach text to edge of name: <Insert This=%1> <Insert Where=End> <Apply To=Title>";
const char* const CreateName = "Create a new name: <New Text=%1> <Apply To=Title>";

// Byte traces: "a" + 250 + ".txt" = 255 and is valid, while 251 gives 256. Two-byte characters: 1
// + 125 × 2 + 4 = 255. "a" + 254 "x" + "." is 256 bytes until the trailing period is dropped,
// which leaves 255. "..." loses one period and becomes "..", and ".." becomes ".".
const RefusedNameRow RefusedNameRows[] = {
    {"255 bytes", "a.txt", AttachAtEnd, QString(250, u'x'), true},
    {"256 bytes", "a.txt", AttachAtEnd, QString(251, u'x'), false},
    {"two-byte characters at 255 bytes", "a.txt", AttachAtEnd, QString(125, QChar(0xE9)), true},
    {"two-byte characters over 255 bytes", "a.txt", AttachAtEnd, QString(126, QChar(0xE9)), false},
    {"255 bytes and the period the rename drops", "a", AttachAtEnd, QString(254, u'x') + u'.', true},
    {"three periods become \"..\"", "a", CreateName, QStringLiteral("..."), false},
    {"two periods become \".\"", "a", CreateName, QStringLiteral(".."), false},
    {"four periods are a name", "a", CreateName, QStringLiteral("...."), true},
};

class NamesTheDiskWouldRefuse : public PreviewEngineTest, public ::testing::WithParamInterface<RefusedNameRow> {};

} // namespace

TEST_P(NamesTheDiskWouldRefuse, AreInvalid)
{
    const RefusedNameRow& row = GetParam();
    // The text may hold non-ASCII characters, so it is substituted as a QString and only then
    // converted to UTF-8 for Rule.
    const QString rule = QString::fromUtf8(row.rule).arg(row.text);
    run(FlatList({{"/f/", row.oldName}}), {Rule("Title & Extension", rule.toUtf8().constData())});
    EXPECT_EQ(items[0].valid, row.valid) << row.label << ": " << items[0].newName.toStdString();
}

INSTANTIATE_TEST_SUITE_P(PreviewEngine, NamesTheDiskWouldRefuse, ::testing::ValuesIn(RefusedNameRows),
                         quelt::test::ByLabel());

TEST_F(PreviewEngineTest, SortingComesBeforeNumbering)
{
    // Sorting by old name puts the unchecked b.txt between the other two. It keeps its slot
    // without a number, so c.txt gets "02".
    const ItemList list = FlatList({{"/f/", "c.txt"}, {"/f/", "a.txt"}, {"/f/", "b.txt", false}});
    run(list, {SortByName, NumberTitles});
    QStringList old;
    for (const PreviewItem& item : items)
        old.append(item.oldName);
    EXPECT_EQ(old, (QStringList{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(newNames(), (QStringList{"01.txt", "", "02.txt"}));
}

TEST_F(PreviewEngineTest, NumberingFollowsTheNaturalNumberOrderOfTheSortRule)
{
    // Natural order compares digit runs as numbers: 201 < 202 < 2010 < 2011. Plain text order
    // would put 2010 before 202.
    const ItemList list = FlatList({{"/f/", "IMG_2010.jpg"}, {"/f/", "IMG_202.jpg"}, {"/f/", "IMG_201.jpg"},
                                    {"/f/", "IMG_2011.jpg"}});
    run(list, {Rule("Sorting", "Sort the list: <Sorting Type=Name (Ascending)> <Sorting Source=Old Name> "
                               "<Natural Number Order=True>"),
               NumberTitles});
    QStringList numbered;
    for (const PreviewItem& item : items)
        numbered.append(item.oldName + u'>' + item.newName);
    EXPECT_EQ(numbered, (QStringList{"IMG_201.jpg>01.jpg", "IMG_202.jpg>02.jpg", "IMG_2010.jpg>03.jpg",
                                     "IMG_2011.jpg>04.jpg"}));
}

TEST_F(PreviewEngineTest, SortingKeepsTheValidityOfTheFirstItemUnderSkipping)
{
    // Both items fail the removal before skipping is turned on. After sorting moves a.txt to the
    // front, both still report invalid.
    const ItemList list = FlatList({{"/f/", "b.txt"}, {"/f/", "a.txt"}});
    run(list, {RemoveBeyondTitle, SkipFailed, SortByName});
    EXPECT_EQ(validity(), (std::vector<bool>{false, false}));
}

TEST_F(PreviewEngineTest, NamesFromAListAreGivenOnceAndExpanded)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("names.txt"));
    WriteBytes(file.toStdString(), "header\r\none%%.txt\r\n\r\nC:\\x\\two.txt\r\n");
    const RuleLine fromList = Rule("Miscellaneous", QStringLiteral("Create new names from list: <Input File=%1> "
                                                                   "<Read From Line=2> <Insert From=1> "
                                                                   "<Apply To=Title & Extension>")
                                                        .arg(file)
                                                        .toUtf8()
                                                        .constData());
    run(FlatList({{"/f/", "a.mp3"}, {"/f/", "b.mp3"}, {"/f/", "c.mp3"}}), {fromList, Attach("!", "End", "Title")});
    EXPECT_EQ(newNames(), (QStringList{"one%!.txt", "two!.txt", "c!.mp3"}));
}

// Items "6" and "7" have no extension, so both become "a". The find of "7" then matches nothing,
// because the title is already "a".
TEST_F(PreviewEngineTest, DuplicatesAreNumberedWhenTheSettingIsOn)
{
    const ItemList list = FlatList({{"/f/", "1.txt"}, {"/f/", "2.txt"}, {"/f/", "3.txt"}, {"/g/", "4.txt"},
                                    {"/f/", "5.txt", false}, {"/f/", "6"}, {"/f/", "7"}});
    const std::vector<RuleLine> rules = {
        Rule("Title & Extension", "Create a new name: <New Text=a> <Apply To=Title>"),
        FindReplace("7", "6", "Title"),
    };
    run(list, rules);
    // With numbering off, equal names are left as they are.
    EXPECT_EQ(newNames(), (QStringList{"a.txt", "a.txt", "a.txt", "a.txt", "", "a", "a"}));

    AppSettings().AutoNumberDuplicated = QStringLiteral("(%number%)");
    run(list, rules);
    // Numbering counts within one folder, so /g/ keeps "a.txt", and the unchecked item stays
    // empty. The expected "a(1)." for the item with no extension carries a trailing period.
    EXPECT_EQ(newNames(), (QStringList{"a.txt", "a(1).txt", "a(2).txt", "a.txt", "", "a", "a(1)."}));
    EXPECT_EQ(validity(), (std::vector<bool>{true, true, true, true, false, true, true}));

    AppSettings().AutoNumberDuplicated = QStringLiteral("-copy");
    run(list, rules);
    // A format without %number% is replaced in the settings themselves by "(%number%)" during the
    // run.
    EXPECT_EQ(AppSettings().AutoNumberDuplicated, QStringLiteral("(%number%)"));
    EXPECT_EQ(newNames()[1], QStringLiteral("a(1).txt"));

    AppSettings().AutoNumberDuplicated = QStringLiteral(" [%NUMBER%]");
    run(list, rules);
    // The placeholder is matched regardless of case, so "%NUMBER%" is filled in as well.
    EXPECT_EQ(newNames()[2], QStringLiteral("a [2].txt"));
}

TEST_F(PreviewEngineTest, DuplicatesIgnoreCaseAndLookAtTheDisk)
{
    TempDir dir;
    for (const char* name : {"a.txt", "a(1).txt", "own.txt"})
        WriteBytes(dir.file(QString::fromUtf8(name)).toStdString(), "x");
    AppSettings().AutoNumberDuplicated = QStringLiteral("(%number%)");
    ItemList list(ItemList::Shape::Flat);
    for (const char* name : {"own.txt", "b.txt", "c.txt", "d.txt"})
        list.appendItem(dir.path(), QString::fromUtf8(name), true);
    // Maps b to "A", c to "a" and d to "OWN", so each new name collides with the disk or with an
    // earlier item in a different way.
    const std::vector<RuleLine> rules = {FindReplace("b", "A"), FindReplace("c", "a"), FindReplace("d", "OWN")};
    run(list, rules);
    // own.txt keeps its own name. Names on disk are found as the file system has
    // them (case-sensitive here): "A.txt" is free, "a.txt" and "a(1).txt" are not.
    // Earlier items' names compare without regard to case: "OWN.txt" is numbered.
    EXPECT_EQ(newNames(), (QStringList{"own.txt", "A.txt", "a(2).txt", "OWN(1).txt"}));
}

TEST_F(PreviewEngineTest, ManyEqualNamesGetDistinctNumbers)
{
    // The folder does not exist, so only the items themselves collide. The last item must reach
    // "same(4999)", and the set proves no two names are equal.
    AppSettings().AutoNumberDuplicated = QStringLiteral("(%number%)");
    ItemList list(ItemList::Shape::Flat);
    constexpr int count = 5000;
    for (int i = 0; i < count; ++i)
        list.appendItem(QStringLiteral("/nowhere/"), QStringLiteral("x%1.txt").arg(i), true);
    run(list, {Rule("Title & Extension", "Create a new name: <New Text=same> <Apply To=Title>")});
    EXPECT_EQ(items[0].newName, QStringLiteral("same.txt"));
    EXPECT_EQ(items[count - 1].newName, QStringLiteral("same(%1).txt").arg(count - 1));
    QSet<QString> distinct;
    for (const PreviewItem& item : items)
        distinct.insert(item.newName);
    EXPECT_EQ(distinct.size(), count);
}

TEST_F(PreviewEngineTest, TheDuplicatedNamesRuleNumbersAgainstEarlierItemsOfThePass)
{
    // The rule form of duplicate numbering, with the setting left empty by SetUp, numbers against
    // earlier items' new names in the same pass.
    const RuleLine duplicates = Rule("Auto Numbering",
                                     "Auto-number duplicated names: <Numbering Type=Decimal> <Start With=1> "
                                     "<Increment By=1> <Minimum Width=1> <Numbering Format= (%number%)> "
                                     "<Search Where=New Names>");
    run(FlatList({{"/f/", "1.txt"}, {"/f/", "2.txt"}, {"/f/", "3.txt"}}),
        {Rule("Title & Extension", "Create a new name: <New Text=a> <Apply To=Title>"), duplicates});
    EXPECT_EQ(newNames(), (QStringList{"a.txt", "a (1).txt", "a (2).txt"}));
}

namespace {

// Yield 1 is the start of the run, 2 the start of the first rule, 3 the second.
struct StopRow {
    const char* label;
    int stopAt;
    QStringList names;
    int actions;
    bool lastValid;
};

// Cases: a stop before the first rule leaves names unchanged, but the title check still marks ".x"
// invalid. A stop before the second rule keeps "n" and skips duplicate numbering. With no stop
// both rules and the numbering run, and doAction is never called.
const StopRow StopRows[] = {
    {"at the first rule the title check still runs", 2, {"a.txt", "b.txt", ".x"}, 1, false},
    {"at the second rule the duplicates phase does not", 3, {"n.txt", "n.txt", "n.x"}, 1, true},
    {"never", -1, {"m.txt", "m(1).txt", "m.x"}, 0, true},
};

class StopDuringPreview : public PreviewEngineTest, public ::testing::WithParamInterface<StopRow> {};

} // namespace

TEST_P(StopDuringPreview, EndsTheRulePhaseAndCallsDoActionOnce)
{
    const StopRow& row = GetParam();
    AppSettings().AutoNumberDuplicated = QStringLiteral("(%number%)");
    const ItemList list = FlatList({{"/f/", "a.txt"}, {"/f/", "b.txt"}, {"/f/", ".x"}});
    const std::vector<RuleLine> rules = {Rule("Title & Extension", "Create a new name: <New Text=n> <Apply To=Title>"),
                                         FindReplace("n", "m")};
    view = RecordingView();
    view.stopAt(row.stopAt, control);
    // The return value is 3 whether or not a stop was requested.
    EXPECT_EQ(GeneratePreview(items, list, rules, view, control), 3) << row.stopAt;
    EXPECT_EQ(newNames(), row.names) << row.stopAt;
    EXPECT_EQ(view.doActions, row.actions) << row.stopAt;
    EXPECT_EQ(items[2].valid, row.lastValid) << row.stopAt;
    EXPECT_FALSE(EngineRunning);
}

INSTANTIATE_TEST_SUITE_P(PreviewEngine, StopDuringPreview, ::testing::ValuesIn(StopRows), quelt::test::ByLabel());

TEST_F(PreviewEngineTest, StopFlagIsClearedAtTheStart)
{
    // A stop flag left from an earlier run is cleared, so this run finishes and never calls
    // doAction.
    control.stopRequested = true;
    view = RecordingView();
    EXPECT_EQ(GeneratePreview(items, FlatList({{"/f/", "a"}}), {FindReplace("a", "b")}, view, control), 1);
    EXPECT_FALSE(control.stopRequested);
    EXPECT_EQ(newNames(), QStringList{"b"});
    EXPECT_EQ(view.doActions, 0);
}

TEST_F(PreviewEngineTest, NothingToDoReturnsZero)
{
    // An empty list, a list whose only rule is disabled, and an empty rule list each return 0, and
    // the last action shown is "Initializing...".
    EXPECT_EQ(run(FlatList({}), {FindReplace("a", "b")}), 0);
    EXPECT_EQ(view.actions.back(), QStringLiteral("Initializing..."));
    EXPECT_EQ(run(FlatList({{"/f/", "a"}}), {Rule("Title & Extension", "Find and replace text: <Find What=a> "
                                                                       "<Replace With=b> <Apply To=Title>", false)}),
              0);
    EXPECT_EQ(view.actions.back(), QStringLiteral("Initializing..."));
    EXPECT_EQ(run(FlatList({{"/f/", "a"}}), {}), 0);
    EXPECT_FALSE(EngineRunning);
}

TEST_F(PreviewEngineTest, ProgressLabelsAndBars)
{
    // With a timeout of -1 every step yields, so the intermediate labels and percentages are
    // recorded.
    AppSettings().DoEventsTimeout = -1; // every step counts as due
    AppSettings().AutoNumberDuplicated = QStringLiteral("(%number%)");
    run(FlatList({{"/f/", "a.txt"}, {"/f/", "b.txt"}}), {FindReplace("a", "b"), FindReplace("x", "y")});
    EXPECT_EQ(view.actions.front(), QStringLiteral("Preparing to generate preview... "));
    EXPECT_TRUE(view.actions.contains(QStringLiteral("Processing Rule: \"Find and replace text\" (0%)")));
    EXPECT_TRUE(view.actions.contains(QStringLiteral("Processing Rule: \"Find and replace text\" (50%)")));
    EXPECT_TRUE(view.actions.contains(QStringLiteral("Finding and Fixing Duplicates... 100%")));
    EXPECT_EQ(view.actions.back(), QStringLiteral("Preview completed..."));
    // Two rules over two items give four steps. After the first item of the first rule the bar
    // reads 1/4 = 25%, and after the first item of the second rule it reads 3/4 = 75%.
    EXPECT_TRUE(view.percents.contains(QStringLiteral("25%")));
    EXPECT_TRUE(view.percents.contains(QStringLiteral("75%")));
    EXPECT_EQ(view.percents.back(), QStringLiteral("100%"));
    EXPECT_TRUE(view.timeLefts.contains(QStringLiteral("Done!")));
    for (const QString& t : view.timeLefts)
        EXPECT_TRUE(t == QStringLiteral("Done!") || QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(t).hasMatch())
            << t.toStdString();
    EXPECT_EQ(view.item, (std::pair<qint64, qint64>{2, 2}));
    EXPECT_EQ(view.total, (std::pair<qint64, qint64>{2, 2}));
    // The first rule turns "a.txt" into "b.txt", equal to the second item's unchanged name, so the
    // second gets "(1)".
    EXPECT_EQ(newNames(), (QStringList{"b.txt", "b(1).txt"}));
}

TEST_F(PreviewEngineTest, YieldsStayFewWithTheDefaultTimeout)
{
    ItemList list(ItemList::Shape::Flat);
    // Two thousand items with the default timeout must not yield once per item. The bound allows
    // only a few yields per phase.
    for (int i = 0; i < 2000; ++i)
        list.appendItem(QStringLiteral("/f/"), QStringLiteral("n%1").arg(i), true);
    run(list, {FindReplace("n", "m"), FindReplace("m", "k")});
    // Start, once per rule, end of the rule phase: no yield per item.
    EXPECT_LE(view.yields, 4 + 2);
}

TEST_F(PreviewEngineTest, GeneratePreviewFillsTheProgramWideArray)
{
    view = RecordingView();
    // The overload without a PreviewArray argument fills the program-wide array that
    // ThePreviewArray() returns.
    EXPECT_EQ(GeneratePreview(FlatList({{"/f/", "a"}, {"/f/", "b"}}), {FindReplace("a", "z")}, view, control), 2);
    ASSERT_EQ(ThePreviewArray().size(), 2u);
    EXPECT_EQ(ThePreviewArray()[0].newName, QStringLiteral("z"));
}

TEST(ExistingNamesTest, AnswersAsPathExistsForListedAndUnlistedFolders)
{
    TempDir dir;
    const QString root = dir.path();
    WriteBytes((root + QStringLiteral("file.txt")).toStdString(), "x");
    WriteBytes((root + QStringLiteral("Case.TXT")).toStdString(), "x");
    WriteBytes((root + QString::fromUtf8("\xC3\xA9t\xC3\xA9.txt")).toStdString(), "x");
    ASSERT_EQ(::mkdir((root + QStringLiteral("sub")).toUtf8().constData(), 0700), 0);
    ASSERT_EQ(::symlink("/nowhere/at/all", (root + QStringLiteral("dangling")).toUtf8().constData()), 0);
    const QByteArray rawName = root.toUtf8() + "raw\xff.txt"; // not UTF-8: an escaped byte in the program
    WriteBytes(rawName.toStdString(), "x");
    std::vector<platform::DirEntry> listed;
    // The name that is not valid UTF-8 is looked up in the listing to get the form the program
    // uses for it.
    ASSERT_TRUE(platform::ListFolder(root, listed));
    QString escaped;
    for (const platform::DirEntry& e : listed)
        if (e.name.startsWith(QStringLiteral("raw")))
            escaped = e.name;
    ASSERT_FALSE(escaped.isEmpty());

    // Covers case variants, a folder with and without a trailing slash, a dangling symlink,
    // missing names, "", ".", "..", a path through a file, an embedded NUL, and UTF-8 names in
    // different forms.
    const QStringList names = {"file.txt", "FILE.TXT", "case.txt", "Case.TXT", "sub", "sub/", "dangling", "missing",
                               "", ".", "..", escaped, "file.txt/x", QString::fromUtf16(u"a\0b", 3),
                               QString::fromUtf8("\xC3\xA9t\xC3\xA9.txt"), QString::fromUtf8("\xC3\x89T\xC3\x89.TXT"),
                               QString::fromUtf8("e\xCC\x81t\xC3\xA9.txt")};
    // Without counted items, ExistingNames asks for each name separately. After countItem has been
    // called ListFromItems times for the root, the folder is listed instead. Both ways must agree
    // with PathExists.
    for (const bool listedFolder : {false, true}) {
        ExistingNames names_;
        for (qsizetype i = 0; listedFolder && i < ExistingNames::ListFromItems; ++i)
            names_.countItem(root);
        for (const QString& name : names) {
            EXPECT_EQ(names_.exists(root + name), platform::PathExists(root + name))
                << name.toStdString() << (listedFolder ? " listed" : " asked");
            EXPECT_EQ(names_.exists(QStringView(root), QStringView(name)), platform::PathExists(root + name))
                << name.toStdString() << (listedFolder ? " listed, by name" : " asked, by name");
        }
        // A path through a missing subfolder must report false in both modes.
        EXPECT_FALSE(names_.exists(root + QStringLiteral("nothere/file.txt")));
    }
    ::unlink(rawName.constData()); // QTemporaryDir cannot remove a name that is not UTF-8
}
