// What the preview says of names the rename run cannot give: the same new name
// twice, a name taken on disk, names that grow without bound, separators from
// the settings; and the reason it gives.

#include "engine/NameValidation.h"
#include "engine/PreviewEngine.h"

#include "RowName.h"
#include "TestSupport.h"
#include "support/QtTestSupport.h"
#include "base/ItemList.h"
#include "base/Settings.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace quelt;
using quelt::test::TempDir;
using quelt::test::WriteBytes;

namespace {

// Enabled rule with an empty third field. Category and text are taken as QStrings, so no UTF-8
// round trip is needed.
RuleLine Rule(const QString& category, const QString& text)
{
    return RuleLine{category, text, QString(), true};
}

// find and with are placed into the rule text unchanged through QString::arg.
RuleLine Replace(const QString& find, const QString& with)
{
    return Rule(QStringLiteral("Title & Extension"),
                QStringLiteral("Find and replace text: <Find What=%1> <Replace With=%2> <Apply To=Title>").arg(find, with));
}

RuleLine NewTitle(const QString& text)
{
    return Rule(QStringLiteral("Title & Extension"), QStringLiteral("Create a new name: <New Text=%1> <Apply To=Title>").arg(text));
}

// Same settings baseline as the engine tests. Each test gets its own TempDir, so disk collisions
// come only from files() and the items.
class PlanTest : public ::testing::Test {
protected:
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

    // Files on disk in the test's folder; the listed ones (unchecked with a
    // leading "-") become the items.
    void files(const QStringList& names)
    {
        for (const QString& name : names)
            WriteBytes(dir.file(name).toStdString(), "x");
    }
    // Items sit in the same folder that files() fills, so the preview's disk check sees them. A
    // leading "-" is stripped and makes the item unchecked.
    void run(const QStringList& entries, const std::vector<RuleLine>& rules)
    {
        ItemList list(ItemList::Shape::Flat);
        for (const QString& entry : entries) {
            const bool checked = !entry.startsWith(u'-');
            list.appendItem(dir.path(), checked ? entry : entry.mid(1), checked);
        }
        test::RecordingSink sink;
        RunControl control;
        GeneratePreview(items, list, rules, sink, control);
    }
    QStringList newNames() const
    {
        QStringList names;
        for (const PreviewItem& item : items)
            names.append(item.newName);
        return names;
    }
    // Valid items map to None, so whatever their reason field holds, they compare equal to OK.
    std::vector<InvalidReason> reasons() const
    {
        std::vector<InvalidReason> r;
        for (const PreviewItem& item : items)
            r.push_back(item.valid ? InvalidReason::None : item.reason);
        return r;
    }

    TempDir dir;
    PreviewArray items;

private:
    Settings saved_;
};

constexpr InvalidReason OK = InvalidReason::None;
constexpr InvalidReason Same = InvalidReason::SameNewName;
constexpr InvalidReason OnDisk = InvalidReason::ExistsOnDisk;

// One plan per row: files on disk, the items (a leading "-": unchecked), the
// rules, and the verdict per item without duplicates numbering.
struct PlanRow {
    const char* label;
    QStringList onDisk;
    QStringList entries;
    std::vector<RuleLine> rules;
    std::vector<InvalidReason> expected;
};

// Traces: "kept by an item that does not move": a wants "b", but b.txt stays "b", so a gets Same.
// "chain": item a becomes "b" and item b becomes "c", and c is free, so both pass. "swap": a goes
// through "x" to "b" while b becomes "a". "blocked chain": unchecked c.txt holds "c", so b fails,
// and a fails too because its target "b" is never freed.
const PlanRow PlanRows[] = {
    {"three items given one name: the first gets it", {"1.txt", "2.txt", "3.txt"}, {"1.txt", "2.txt", "3.txt"},
     {NewTitle("a")}, {OK, Same, Same}},
    {"one name in another letter case is the same name", {"1.txt", "2.txt"}, {"1.txt", "2.txt"},
     {Replace("1", "A"), Replace("2", "a")}, {OK, Same}},
    {"a name taken by a file outside the run", {"a.txt", "b.txt"}, {"a.txt"}, {Replace("a", "b")}, {OnDisk}},
    {"a name taken by an unchecked item", {"a.txt", "b.txt"}, {"a.txt", "-b.txt"}, {Replace("a", "b")}, {OnDisk, OK}},
    {"a name kept by an item that does not move", {"a.txt", "b.txt"}, {"a.txt", "b.txt"}, {Replace("a", "b")},
     {Same, OK}},
    {"a chain: each target freed by the item after it", {"a.txt", "b.txt"}, {"a.txt", "b.txt"},
     {Replace("b", "c"), Replace("a", "b")}, {OK, OK}},
    {"a swap: a cycle through a temporary name", {"a.txt", "b.txt"}, {"a.txt", "b.txt"},
     {Replace("a", "x"), Replace("b", "a"), Replace("x", "b")}, {OK, OK}},
    {"a change of letter case on the item's own file", {"a.txt"}, {"a.txt"}, {Replace("a", "A")}, {OK}},
    {"a chain whose end is blocked fails as a whole", {"a.txt", "b.txt", "c.txt"}, {"a.txt", "b.txt", "-c.txt"},
     {Replace("b", "c"), Replace("a", "b")}, {OnDisk, OnDisk, OK}},
    {"a name nothing holds", {"a.txt"}, {"a.txt"}, {Replace("a", "z")}, {OK}},
};

void PrintTo(const PlanRow& row, std::ostream* out) { *out << row.label; }

class PreviewPlan : public PlanTest, public ::testing::WithParamInterface<PlanRow> {};

} // namespace

TEST_P(PreviewPlan, NamesTheRunCannotGiveAreInvalid)
{
    const PlanRow& row = GetParam();
    files(row.onDisk);
    run(row.entries, row.rules);
    // On failure the new names are printed next to the reasons.
    EXPECT_EQ(reasons(), row.expected) << row.label << ": " << newNames().join(u',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(PreviewPlan, PreviewPlan, ::testing::ValuesIn(PlanRows), quelt::test::ByLabel());

// With the duplicates numbering on the numbering decides, as before.
TEST_F(PlanTest, WithTheDuplicatesNumberingNothingChanges)
{
    AppSettings().AutoNumberDuplicated = QStringLiteral("(%number%)");
    files({"1.txt", "2.txt", "3.txt", "b.txt"});
    run({"1.txt", "2.txt", "3.txt"}, {NewTitle("a")});
    // With numbering on, equal names are numbered rather than marked Same.
    EXPECT_EQ(newNames(), (QStringList{"a.txt", "a(1).txt", "a(2).txt"}));
    EXPECT_EQ(reasons(), (std::vector<InvalidReason>{OK, OK, OK}));
    run({"1.txt"}, {NewTitle("b")});
    // b.txt exists on disk, so the new name "b" is numbered to "b(1)" and stays valid.
    EXPECT_EQ(newNames(), (QStringList{"b(1).txt"}));
    EXPECT_TRUE(items[0].valid);
}

namespace {

// One cause case: the old name, the rules, the expected reason and a fragment the reason's text
// must contain.
struct ReasonRow {
    const char* label;
    QString oldName;
    std::vector<RuleLine> rules;
    InvalidReason reason;
    const char* text; // the reason's text holds this
};

// In the last row the missing variable is recorded first. A later empty title does not replace
// that reason.
const ReasonRow ReasonRows[] = {
    {"a variable without a value", "a.txt", {NewTitle("%id3v1_artist%")}, InvalidReason::NoValue,
     "the variable %id3v1_artist% has no value"},
    {"a rule that does not apply", "a.txt",
     {Rule("Title & Extension", "Remove characters from position: <Starting Position=10> <Length=1> "
                                "<Removal Direction=Left to Right> <Apply To=Title>")},
     InvalidReason::RuleFailed, "the rule \"Remove characters from position\""},
    {"longer than 255 bytes", "a.txt", {NewTitle(QString(300, u'x'))}, InvalidReason::TooLong, "longer than 255 bytes"},
    {"an empty title", "a.txt", {NewTitle(QString())}, InvalidReason::EmptyTitle, "empty title"},
    {"the first cause is kept", "a.txt", {NewTitle("%id3v1_artist%"), NewTitle(QString())}, InvalidReason::NoValue,
     "%id3v1_artist%"},
};

void PrintTo(const ReasonRow& row, std::ostream* out) { *out << row.label; }

class InvalidReasons : public PlanTest, public ::testing::WithParamInterface<ReasonRow> {};

} // namespace

TEST_P(InvalidReasons, NameTheCause)
{
    const ReasonRow& row = GetParam();
    files({row.oldName});
    run({row.oldName}, row.rules);
    ASSERT_FALSE(items[0].valid) << row.label;
    EXPECT_EQ(items[0].reason, row.reason) << row.label;
    EXPECT_TRUE(InvalidReasonText(items[0]).contains(QString::fromUtf8(row.text)))
        << row.label << ": " << InvalidReasonText(items[0]).toStdString();
}

INSTANTIATE_TEST_SUITE_P(PreviewPlan, InvalidReasons, ::testing::ValuesIn(ReasonRows), quelt::test::ByLabel());

TEST(InvalidReasonTexts, EveryReasonHasItsText)
{
    // Walks the integer values from RuleFailed to UnexpectedError. None, and a default
    // PreviewItem, must give empty text.
    for (int r = int(InvalidReason::RuleFailed); r <= int(InvalidReason::UnexpectedError); ++r)
        EXPECT_FALSE(InvalidReasonText(InvalidReason(r), QStringLiteral("x")).isEmpty()) << r;
    EXPECT_TRUE(InvalidReasonText(InvalidReason::None).isEmpty());
    PreviewItem valid;
    EXPECT_TRUE(InvalidReasonText(valid).isEmpty());
}

// 40 rules that each double the name would need 2^40 characters: the name stops
// at the bound, the item is invalid with that reason, the other items go on.
TEST_F(PlanTest, ANameThatKeepsGrowingStopsAtTheBound)
{
    std::vector<RuleLine> rules(40, Rule(QStringLiteral("Title & Extension"),
                                         QStringLiteral("Find and replace using Regular Expression: <Search Pattern=.> "
                                                        "<Replace With=$&$&> <Replace All=True> <Apply To=Title>")));
    // "q" also doubles under the 40 rules before this replace, so the second item grows too long
    // as well.
    rules.push_back(Replace("q", "r"));
    files({"ab.txt", "q.txt"});
    run({"ab.txt", "q.txt"}, {rules});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0].valid);
    EXPECT_EQ(items[0].reason, InvalidReason::GrewTooLong);
    EXPECT_LE(items[0].newName.size(), MaxGrowingNameLength + 8);
    EXPECT_TRUE(InvalidReasonText(items[0]).contains(QStringLiteral("grew too long")));
    EXPECT_FALSE(items[1].valid); // it grows as well
    EXPECT_LE(items[1].newName.size(), MaxGrowingNameLength + 8);

    // One huge insert on many items: each name is cut back to the bound.
    const QString huge(4 * MaxGrowingNameLength, u'z');
    run({"ab.txt", "q.txt"}, {NewTitle(huge)});
    for (const PreviewItem& item : items) {
        EXPECT_EQ(item.reason, InvalidReason::GrewTooLong);
        EXPECT_LE(item.newName.size(), MaxGrowingNameLength + 8);
        // Capacity is bounded as well as size, so a cut-back name does not keep the storage it
        // used while growing.
        EXPECT_LE(item.newName.capacity(), MaxGrowingNameLength + 8);
    }
}

// The rename counts bytes: three-byte characters reach 255 bytes at 85.
TEST_F(PlanTest, TheByteLimitCountsThreeByteCharacters)
{
    const QChar zhong(0x4E2D);
    files({"a.txt"});
    // 86 × 3 + 4 = 262 bytes is too long, while 83 × 3 + 4 = 253 fits.
    run({"a.txt"}, {NewTitle(QString(86, zhong))});
    EXPECT_FALSE(items[0].valid);
    EXPECT_EQ(items[0].reason, InvalidReason::TooLong);
    run({"a.txt"}, {NewTitle(QString(83, zhong))});
    EXPECT_TRUE(items[0].valid) << InvalidReasonText(items[0]).toStdString();
    // CheckNewName gives the same verdicts when called directly on the full names.
    EXPECT_EQ(CheckNewName(QString(86, zhong) + QStringLiteral(".txt")), InvalidReason::TooLong);
    EXPECT_EQ(CheckNewName(QString(83, zhong) + QStringLiteral(".txt")), InvalidReason::None);
}

// A "/" from the settings never reaches a name: the format is cleaned as a
// rule's result is, and a separator that slipped through makes the item invalid.
TEST_F(PlanTest, SeparatorsFromTheSettingsNeverReachANewName)
{
    AppSettings().AutoNumberDuplicated = QStringLiteral("/../../X%number%");
    files({"1", "2"});
    // The first item is not a duplicate and keeps "dir". The second gets the numbering format with
    // its "/" cleaned out, and it stays valid.
    run({"1", "2"}, {NewTitle("dir")});
    EXPECT_EQ(newNames()[0], QStringLiteral("dir"));
    EXPECT_FALSE(newNames()[1].contains(u'/')) << newNames()[1].toStdString();
    EXPECT_TRUE(items[1].valid);
    // The raw format with its separators, checked directly, is refused for its characters.
    EXPECT_EQ(CheckNewName(QStringLiteral("dir/../../X1.")), InvalidReason::InvalidCharacter);

    AppSettings().ReplaceInvalidChars = true;
    AppSettings().ReplaceWith = QStringLiteral("/");
    // A "/" as the replacement character is not used: the colon still comes out as "_".
    run({"1"}, {NewTitle("a:b")});
    EXPECT_EQ(newNames()[0], QStringLiteral("a_b"));
}

TEST(NameSettingsCheck, RefusesTextsThatCannotStandInAName)
{
    // An empty result means the settings are acceptable. A separator in either text gives a
    // message naming characters not valid in filenames.
    Settings s;
    s.AutoNumberDuplicated = QStringLiteral(" (%number%)");
    s.ReplaceWith = QStringLiteral("_");
    EXPECT_TRUE(NameSettingsProblem(s).isEmpty());
    s.AutoNumberDuplicated = QStringLiteral("/../../X%number%");
    EXPECT_TRUE(NameSettingsProblem(s).contains(QStringLiteral("not valid in filenames")));
    s.AutoNumberDuplicated.clear();
    s.ReplaceWith = QStringLiteral("/");
    EXPECT_EQ(NameSettingsProblem(s), QStringLiteral("The character is not valid in filenames!"));
}
