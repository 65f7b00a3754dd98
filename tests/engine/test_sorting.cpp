/*
 * Tests for the sorting and list engine. They cover PartitionSort on small tagged records,
 * ApplySortRule on preview items grouped into runs of one folder, AssignNamesFromList reading
 * names from a text file, and the progress-text helpers. Item and Items build preview items whose
 * flags match, and SortFixture gives each sort call its own recording sink, ProgressMeter,
 * PreviewRunState and RunControl, so per-run state such as sizesKnown starts fresh. Since a sort
 * moves whole items, most checks read the old names back in their new order. The size and
 * modified-time tests create real files in temporary folders, so their values come from the file
 * system.
 */
#include "engine/ListRules.h"
#include "engine/PreviewRunState.h"
#include "engine/Sorting.h"

#include "RowName.h"
#include "TestSupport.h"
#include "support/QtTestSupport.h"
#include "metadata/Variables.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

using namespace quelt;
using quelt::test::TempDir;
using quelt::test::WriteBytes;

namespace {

// A record for PartitionSort: only key is compared, and tag names the element, so the order in
// which equal keys end up can be read back as a string.
struct Tagged {
    int key;
    char tag;
};

// Joins the tags in vector order, so {{1,'b'},{1,'a'}} gives "ba" and a whole result can be
// compared with one literal.
std::string Tags(const std::vector<Tagged>& v)
{
    std::string s;
    for (const Tagged& t : v)
        s += t.tag;
    return s;
}

// Sorts a copy of v over its whole range, with inclusive bounds 0 and size-1. The comparator never
// returns nullopt, so every comparison is readable. Descending swaps the operands rather than
// negating the result, so equal keys still compare false both ways.
std::vector<Tagged> Sorted(std::vector<Tagged> v, bool descending = false)
{
    PartitionSort(v, 0, qsizetype(v.size()) - 1, [descending](const Tagged& a, const Tagged& b) -> std::optional<bool> {
        return descending ? b.key < a.key : a.key < b.key;
    });
    return v;
}

// The included, selected and valid flags are set together from one argument. newName is copied
// from the old name only for included items, so a not-included item keeps an empty new name.
PreviewItem Item(const QString& folder, const QString& name, bool included = true)
{
    PreviewItem item;
    item.folder = folder;
    item.oldName = name;
    item.included = item.selected = item.valid = included;
    if (included)
        item.newName = name;
    return item;
}

// Every item built here is included, and its name is converted from UTF-8.
PreviewArray Items(std::initializer_list<std::pair<const char*, const char*>> folderAndName)
{
    PreviewArray items;
    for (const auto& [folder, name] : folderAndName)
        items.push_back(Item(QString::fromUtf8(folder), QString::fromUtf8(name)));
    return items;
}

// Sorting moves whole items, so the old names in array order show where each item ended up.
QStringList OldNames(const PreviewArray& items)
{
    QStringList names;
    for (const PreviewItem& item : items)
        names.append(item.oldName);
    return names;
}

// Collects the new names in array order, including the empty ones of items that are not included.
QStringList NewNames(const PreviewArray& items)
{
    QStringList names;
    for (const PreviewItem& item : items)
        names.append(item.newName);
    return names;
}

// Each test that needs a clean run builds its own fixture. state carries flags such as sizesKnown
// from one sortRule call to the next within the same fixture.
struct SortFixture {
    test::RecordingSink view;
    ProgressMeter meter{view, 500};
    PreviewRunState state = PreviewRunState::ForRun(1, false, false);
    RunControl control;

    // Builds rule text in the "Sort the list:" form, with the type and source given as parameters.
    // It passes the whole array length as the count of items to sort.
    void sortRule(PreviewArray& items, const char* type, const char* source, bool foldersOnly = false)
    {
        const QString rule = QStringLiteral("Sort the list: <Sorting Type=%1> <Sorting Source=%2>")
                                 .arg(QString::fromUtf8(type), QString::fromUtf8(source));
        ApplySortRule(rule, items, qsizetype(items.size()), foldersOnly, meter, state, control);
    }
};

} // namespace

// Leaving the parameter out behaves like False: the names are compared upper-cased, character by
// character, so "IMG_10" sorts before "IMG_2". With True, digit runs compare by value, and 2 and
// 02 tie. In the expected lists, the form without a leading zero comes first.
TEST(SortRule, NaturalNumberOrderIsAParameterOfItsOwn)
{
    struct Row {
        const char* rule;
        QStringList expected;
    };
    const Row rows[] = {
        {"<Sorting Type=Name (Ascending)> <Sorting Source=Old Name>", {"Img_02", "IMG_10", "img_2", "IMG_2.b"}},
        {"<Sorting Type=Name (Ascending)> <Sorting Source=Old Name> <Natural Number Order=False>",
         {"Img_02", "IMG_10", "img_2", "IMG_2.b"}},
        {"<Sorting Type=Name (Ascending)> <Sorting Source=Old Name> <Natural Number Order=True>",
         {"img_2", "Img_02", "IMG_2.b", "IMG_10"}},
        {"<Sorting Type=Name (Descending)> <Sorting Source=Old Name> <Natural Number Order=true>",
         {"IMG_10", "IMG_2.b", "Img_02", "img_2"}},
    };
    // Items and the fixture are rebuilt for each row, because the sort works in place and would
    // otherwise start from the previous row's order.
    for (const Row& row : rows) {
        PreviewArray items = Items({{"/f/", "Img_02"}, {"/f/", "IMG_2.b"}, {"/f/", "IMG_10"}, {"/f/", "img_2"}});
        SortFixture f;
        ApplySortRule(QStringLiteral("Sort the list: ") + QString::fromUtf8(row.rule), items, qsizetype(items.size()),
                      false, f.meter, f.state, f.control);
        EXPECT_EQ(OldNames(items), row.expected) << row.rule;
    }
}

TEST(SortRule, NaturalNumberOrderBreaksTiesByNameThenPosition)
{
    // "A1" and "a1" share their upper-case name: the earlier item stays first, and
    // descending is the exact reverse.
    for (const bool descending : {false, true}) {
        // "a1" stands before "A1" in the input, so only position can decide between them; both
        // upper-case to "A1".
        PreviewArray items = Items({{"/f/", "b01"}, {"/f/", "a1"}, {"/f/", "B1"}, {"/f/", "A1"}, {"/f/", "a01"}});
        SortFixture f;
        const QString type = descending ? QStringLiteral("Name (Descending)") : QStringLiteral("Name (Ascending)");
        ApplySortRule(QStringLiteral("Sort the list: <Sorting Type=%1> <Sorting Source=Old Name> "
                                     "<Natural Number Order=True>").arg(type),
                      items, qsizetype(items.size()), false, f.meter, f.state, f.control);
        QStringList expected{"a1", "A1", "a01", "B1", "b01"};
        // Reversing the whole list means descending also reverses the position tie-break, so "A1"
        // comes before "a1" there.
        if (descending)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(OldNames(items), expected) << descending;
    }
}

namespace {

// One input with the tag strings expected after an ascending and after a descending sort.
struct EqualKeysRow {
    const char* label;
    std::vector<Tagged> input;
    const char* ascending;
    const char* descending;
};

// Equal keys do not keep their input order: two equal elements swap, and four end as "cdab". The
// rows pin the exact permutation the partition scheme produces. For all-equal input, both
// directions give the same string, because the comparator is false both ways.
const EqualKeysRow EqualKeysRows[] = {
    {"two equal swap", {{1, 'a'}, {1, 'b'}}, "ba", "ba"},
    {"three equal reverse", {{1, 'a'}, {1, 'b'}, {1, 'c'}}, "cba", "cba"},
    {"four equal", {{1, 'a'}, {1, 'b'}, {1, 'c'}, {1, 'd'}}, "cdab", "cdab"},
    {"ties among others", {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}}, "dbac", "cadb"},
    {"distinct", {{3, 'c'}, {1, 'a'}, {2, 'b'}}, "abc", "cba"},
    {"one", {{1, 'a'}}, "a", "a"},
};

class EqualKeys : public ::testing::TestWithParam<EqualKeysRow> {};

} // namespace

// Each row is checked in both directions from the same unsorted input, since Sorted takes its
// vector by value.
TEST_P(EqualKeys, EndInTheSchemesOrder)
{
    const EqualKeysRow& row = GetParam();
    EXPECT_EQ(Tags(Sorted(row.input)), row.ascending) << row.label;
    EXPECT_EQ(Tags(Sorted(row.input, true)), row.descending) << row.label;
}

INSTANTIATE_TEST_SUITE_P(PartitionSort, EqualKeys, ::testing::ValuesIn(EqualKeysRows), quelt::test::ByLabel());

// The test checks only that the result is sorted; finishing at all on these shapes is the point.
TEST(PartitionSort, LargeInputsSortWithoutDeepRecursion)
{
    // Sorted, reversed and all-equal inputs of 200,000 elements.
    for (int pattern = 0; pattern < 3; ++pattern) {
        std::vector<Tagged> v(200'000);
        for (int i = 0; i < int(v.size()); ++i)
            v[std::size_t(i)] = {pattern == 0 ? i : pattern == 1 ? -i : 7, 'x'};
        const std::vector<Tagged> out = Sorted(v);
        EXPECT_TRUE(std::is_sorted(out.begin(), out.end(), [](auto& a, auto& b) { return a.key < b.key; }))
            << pattern;
    }
}

// The comparator returns nullopt whenever either key is negative, which stands for a key that
// cannot be read.
TEST(PartitionSort, AnUnreadableKeyStopsWhereItStands)
{
    std::vector<Tagged> v = {{3, 'c'}, {-1, 'x'}, {1, 'a'}, {2, 'b'}};
    // Pivot is element 1, whose key cannot be read: nothing moves.
    const bool finished = PartitionSort(v, 0, 3, [](const Tagged& a, const Tagged& b) -> std::optional<bool> {
        if (a.key < 0 || b.key < 0)
            return std::nullopt;
        return a.key < b.key;
    });
    // A false return means the sort did not finish. The expected tags show the vector left exactly
    // as it was given.
    EXPECT_FALSE(finished);
    EXPECT_EQ(Tags(v), "cxab");
}

// The two folder runs are sorted separately, and their items stay in their own slots. "A.txt"
// comes before "b.txt" because names are compared without regard to case. The progress sink must
// also have received the initializing message.
TEST(SortRule, NameAscendingSortsEachFolderRunInPlace)
{
    SortFixture f;
    PreviewArray items = Items({{"/A/", "b.txt"}, {"/A/", "A.txt"}, {"/A/", "c.txt"}, {"/B/", "z.txt"}, {"/B/", "y.txt"}});
    f.sortRule(items, "Name (Ascending)", "Old Name");
    EXPECT_EQ(OldNames(items), (QStringList{"A.txt", "b.txt", "c.txt", "y.txt", "z.txt"}));
    EXPECT_EQ(items[0].folder, QStringLiteral("/A/"));
    EXPECT_EQ(items[4].folder, QStringLiteral("/B/"));
    EXPECT_TRUE(f.view.actions.contains(QStringLiteral("Initializing sorting rule...")));
}

namespace {

// Old and new names differ in some rows, so the chosen source decides the order. expectedOld reads
// the result back by old name.
struct SortRuleRow {
    const char* label;
    const char* type;
    const char* source;
    std::vector<std::pair<const char*, const char*>> oldAndNew;
    QStringList expectedOld;
};

// Type names match regardless of letter case. Names without a leading number sort first by numeric
// value, and the 14-digit value shows numbers wider than 32 bits are kept. A source other than
// "Old Name" uses new names. Names are compared upper-cased, so "_" (after "Z" in ASCII) follows
// "B". An unknown type leaves the order as given.
const SortRuleRow SortRuleRows[] = {
    {"two items", "name (ascending)", "Old Name", {{"b", "b"}, {"a", "a"}}, {"a", "b"}},
    {"descending", "Name (Descending)", "Old Name", {{"b", "b"}, {"c", "c"}, {"a", "a"}}, {"c", "b", "a"}},
    {"numeric", "Numeric Value (Ascending)", "Old Name",
     {{"10 song", "10 song"}, {"9 song", "9 song"}, {"song", "song"}}, {"song", "9 song", "10 song"}},
    {"numeric descending", "NUMERIC VALUE (DESCENDING)", "Old Name",
     {{"9 a", "9 a"}, {"20230101123456 b", "20230101123456 b"}, {"10 c", "10 c"}},
     {"20230101123456 b", "10 c", "9 a"}},
    {"new names", "Name (Ascending)", "New Name", {{"a", "z"}, {"b", "y"}}, {"b", "a"}},
    {"any other source is the new name", "Name (Ascending)", "<NOTFOUND>", {{"a", "z"}, {"b", "y"}}, {"b", "a"}},
    {"case-equal names swap", "Name (Ascending)", "Old Name", {{"x", "x"}, {"X", "X"}}, {"X", "x"}},
    {"upper case order puts _ after letters", "Name (Ascending)", "Old Name", {{"_a", "_a"}, {"b", "b"}}, {"b", "_a"}},
    {"unknown type does nothing", "Name (Sideways)", "Old Name", {{"b", "b"}, {"a", "a"}}, {"b", "a"}},
    {"names outside ASCII in upper case by the full mapping", "Name (Ascending)", "Old Name",
     {{"z", "z"}, {"\xC3\xA9" "a", "x"}, {"Eb", "Eb"}, {"\xC3\x9F" "a", "x"}, {"ea", "ea"}},
     {"ea", "Eb", "\xC3\x9F" "a", "z", "\xC3\xA9" "a"}},
};

class SortRuleOrders : public ::testing::TestWithParam<SortRuleRow> {};

} // namespace

// newName is overwritten after Item so that each row can give old and new names that differ.
TEST_P(SortRuleOrders, ByTypeAndSource)
{
    const SortRuleRow& row = GetParam();
    SortFixture f;
    PreviewArray items;
    for (const auto& [oldName, newName] : row.oldAndNew) {
        items.push_back(Item(QStringLiteral("/f/"), QString::fromUtf8(oldName)));
        items.back().newName = QString::fromUtf8(newName);
    }
    f.sortRule(items, row.type, row.source);
    EXPECT_EQ(OldNames(items), row.expectedOld) << row.label;
}

INSTANTIATE_TEST_SUITE_P(SortRule, SortRuleOrders, ::testing::ValuesIn(SortRuleRows), quelt::test::ByLabel());

// The invalid item carries a new name, and the not-included item has an empty one. After sorting,
// both flags and both new names must have travelled with their old names.
TEST(SortRule, EveryFieldMovesWithItsItem)
{
    SortFixture f;
    PreviewArray items = Items({{"/f/", "b"}, {"/f/", "a"}});
    items[0].valid = false;
    items[0].newName = QStringLiteral("B-new");
    items[1].included = false;
    items[1].newName.clear();
    f.sortRule(items, "Name (Ascending)", "Old Name");
    EXPECT_EQ(OldNames(items), (QStringList{"a", "b"}));
    EXPECT_FALSE(items[0].included);
    EXPECT_TRUE(items[0].newName.isEmpty());
    EXPECT_FALSE(items[1].valid);
    EXPECT_EQ(items[1].newName, QStringLiteral("B-new"));
}

// A run is a stretch of consecutive items with the same folder, so "/A/" forms two runs, split by
// "/B/". Each run is sorted alone: "b a" becomes "a b" and "d c" becomes "c d", and nothing
// crosses "z".
TEST(SortRule, SeparateRunsOfOneFolderStaySeparate)
{
    SortFixture f;
    PreviewArray items = Items({{"/A/", "b"}, {"/A/", "a"}, {"/B/", "z"}, {"/A/", "d"}, {"/A/", "c"}});
    f.sortRule(items, "Name (Ascending)", "Old Name");
    EXPECT_EQ(OldNames(items), (QStringList{"a", "b", "z", "c", "d"}));
}

// The stop requested before the first run leaves the "/B/" run unsorted as well, so a stop ends
// all runs that follow.
TEST(SortRule, StopIsHonouredBetweenRuns)
{
    SortFixture f;
    f.view.stopAt(1, f.control); // the yield before the first run
    PreviewArray items = Items({{"/A/", "b"}, {"/A/", "a"}, {"/B/", "z"}, {"/B/", "y"}});
    f.sortRule(items, "Name (Ascending)", "Old Name");
    EXPECT_EQ(OldNames(items), (QStringList{"b", "a", "z", "y"}));
}

// 3 << 30 is 3,221,225,472 bytes, more than a signed 32-bit value holds, so the size must be read
// as 64-bit. "missing" has no file on disk and ends with size 0.
TEST(SortRule, SizesAreReadOnceAs64BitAndNotInFoldersOnlyMode)
{
    TempDir dir;
    const auto makeFile = [&](const char* name, qint64 size) {
        const QString path = dir.file(QString::fromUtf8(name));
        const int fd = ::open(path.toUtf8().constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0); // sparse: no disk space needed
        ::close(fd);
    };
    makeFile("big", qint64(3) << 30);
    makeFile("small", 10);
    makeFile("mid", 5000);
    const QByteArray folder = dir.path().toUtf8();
    PreviewArray items = Items({{folder.constData(), "big"}, {folder.constData(), "missing"},
                                {folder.constData(), "small"}, {folder.constData(), "mid"}});

    SortFixture folders;
    // In folders-only mode, no sizes are read: the order stays as given and sizesKnown stays
    // false.
    folders.sortRule(items, "Size (Ascending)", "Old Name", true);
    EXPECT_EQ(OldNames(items), (QStringList{"big", "missing", "small", "mid"}));
    EXPECT_FALSE(folders.state.sizesKnown);

    SortFixture f;
    // Descending by size gives 3 GiB, 5000, 10, then the missing file at 0. The read sizes are
    // stored in the items, and sizesKnown becomes true.
    f.sortRule(items, "Size (Descending)", "Old Name");
    EXPECT_EQ(OldNames(items), (QStringList{"big", "mid", "small", "missing"}));
    EXPECT_EQ(items[0].size, qint64(3) << 30);
    EXPECT_EQ(items[3].size, 0);
    EXPECT_TRUE(f.state.sizesKnown);

    // Known sizes are not read again in the same run.
    items[3].size = qint64(4) << 30;
    // With sizesKnown set, the stored size is used: "missing", now 4 GiB, moves to the front,
    // which it could only do if the file were not read again.
    f.sortRule(items, "Size (Descending)", "Old Name");
    EXPECT_EQ(OldNames(items), (QStringList{"missing", "big", "mid", "small"}));
}

// "gone" has no file, so its time cannot be read. The test expects its run in folder a to stay in
// input order, while the run in folder b is still sorted.
TEST(SortRule, ModifiedTimesAndAnUnreadableTimeStopOnlyItsRun)
{
    TempDir a;
    TempDir b;
    const auto makeFile = [](const TempDir& dir, const char* name, std::int64_t seconds) {
        const QString path = dir.file(QString::fromUtf8(name));
        WriteBytes(path.toStdString(), "x");
        const platform::FileTime t{seconds, 0};
        ASSERT_TRUE(platform::SetFileTimes(path, nullptr, &t, nullptr).ok());
    };
    makeFile(a, "new", 2'000'000'000);
    makeFile(a, "old", 1'000'000'000);
    makeFile(b, "later", 1'500'000'000);
    makeFile(b, "earlier", 1'400'000'000);
    const QByteArray fa = a.path().toUtf8();
    const QByteArray fb = b.path().toUtf8();
    PreviewArray items = Items({{fa.constData(), "new"}, {fa.constData(), "gone"}, {fa.constData(), "old"},
                                {fb.constData(), "later"}, {fb.constData(), "earlier"}});
    SortFixture f;
    // The source is "New Name", but Item copies the old name into newName, so the same files are
    // looked up.
    f.sortRule(items, "Modified (Ascending)", "New Name");
    EXPECT_EQ(OldNames(items), (QStringList{"new", "gone", "old", "earlier", "later"}));

    PreviewArray readable = Items({{fa.constData(), "new"}, {fa.constData(), "old"}});
    f.sortRule(readable, "Modified (Ascending)", "Old Name");
    EXPECT_EQ(OldNames(readable), (QStringList{"old", "new"}));
    f.sortRule(readable, "Modified (Descending)", "Old Name");
    EXPECT_EQ(OldNames(readable), (QStringList{"new", "old"}));
}

// listFile writes the given bytes to one file in the test's temporary folder and returns its path.
// Rule builds the rule text with 1-based line and item numbers.
class NamesFromListTest : public ::testing::Test {
protected:
    QString listFile(const QByteArray& bytes)
    {
        const QString path = dir_.file(QStringLiteral("names.txt"));
        WriteBytes(path.toStdString(), bytes);
        return path;
    }
    static QString Rule(const QString& file, int readFrom, int insertFrom, const char* applyTo)
    {
        return QStringLiteral("Create new names from list: <Input File=%1> <Read From Line=%2> <Insert From=%3> "
                              "<Apply To=%4>")
            .arg(file)
            .arg(readFrom)
            .arg(insertFrom)
            .arg(QString::fromUtf8(applyTo));
    }

    TempDir dir_;
    ExpansionOptions options_;
};

namespace {

// before holds the old names of the items; after holds the new names expected once the list has
// been applied.
struct NamesFromListRow {
    const char* label;
    int readFrom;
    int insertFrom;
    const char* applyTo;
    QStringList before;
    QStringList after;
};

const NamesFromListRow NamesFromListRows[] = {
    {"title & extension", 2, 1, "Title & Extension", {"a.mp3", "b.mp3", "c.mp3"}, {"one.txt", "two.txt", "three.txt"}},
    {"title", 2, 1, "Title", {"a.mp3", "b.mp3"}, {"one.mp3", "two.mp3"}},
    {"extension", 2, 1, "extension", {"a.mp3", "b"}, {"a.txt", "b.txt"}},
    {"insert from 2", 2, 2, "Title & Extension", {"a.mp3", "b.mp3", "c.mp3"}, {"a.mp3", "one.txt", "two.txt"}},
    {"insert from 0 counts as 1", 2, 0, "Title & Extension", {"a"}, {"one.txt"}},
    {"fewer lines than items", 4, 1, "Title & Extension", {"a", "b", "c"}, {"two.txt", "three.txt", "c"}},
    {"read past the end", 9, 1, "Title & Extension", {"a"}, {"a"}},
    {"other apply to", 2, 1, "Title & Ext", {"a"}, {"a"}},
};

class NamesFromList : public NamesFromListTest, public ::testing::WithParamInterface<NamesFromListRow> {};

} // namespace

// The same five-line file, with CRLF and LF line ends mixed, serves every row.
TEST_P(NamesFromList, AssignLinesSkippingBlanksAndCuttingPaths)
{
    const NamesFromListRow& row = GetParam();
    const QString file = listFile("header\r\none.txt\r\n\r\nC:\\x\\two.txt\r\n/home/u/three.txt\n");
    PreviewArray items;
    for (const QString& name : row.before)
        items.push_back(Item(QStringLiteral("/f/"), name));
    AssignNamesFromList(Rule(file, row.readFrom, row.insertFrom, row.applyTo), items, qsizetype(items.size()),
                        options_);
    EXPECT_EQ(NewNames(items), row.after) << row.label;
}

INSTANTIATE_TEST_SUITE_P(NamesFromListTest, NamesFromList, ::testing::ValuesIn(NamesFromListRows),
                         quelt::test::ByLabel());

// The not-included middle item uses up the line "two" and keeps its empty new name, so "c"
// receives "three".
TEST_F(NamesFromListTest, ItemsNotIncludedUseUpALineAndStayEmpty)
{
    const QString file = listFile("one\ntwo\nthree\n");
    PreviewArray items = {Item(QStringLiteral("/f/"), QStringLiteral("a")),
                          Item(QStringLiteral("/f/"), QStringLiteral("b"), false),
                          Item(QStringLiteral("/f/"), QStringLiteral("c"))};
    AssignNamesFromList(Rule(file, 1, 1, "Title & Extension"), items, 3, options_);
    EXPECT_EQ(NewNames(items), (QStringList{"one", "", "three"}));
}

// The list holds a byte that is not valid UTF-8 and ends in CRLF. The expected name shows the byte
// decoded, "<" and ">" removed and the line end dropped.
TEST_F(NamesFromListTest, InvalidCharactersAreCleanedAndWindowsListsRead)
{
    const QString file = listFile("caf\xe9 <1>.txt\r\n");
    PreviewArray items = {Item(QStringLiteral("/f/"), QStringLiteral("a"))};
    AssignNamesFromList(Rule(file, 1, 1, "Title & Extension"), items, 1, options_);
    EXPECT_EQ(items[0].newName, QStringLiteral(u"café 1.txt"));
}

TEST_F(NamesFromListTest, MissingFileChangesNothing)
{
    PreviewArray items = {Item(QStringLiteral("/f/"), QStringLiteral("a"))};
    AssignNamesFromList(Rule(dir_.file(QStringLiteral("none.txt")), 1, 1, "Title & Extension"), items, 1, options_);
    // A folder path given as the list file is treated like a missing file.
    AssignNamesFromList(Rule(dir_.path(), 1, 1, "Title & Extension"), items, 1, options_); // a folder
    EXPECT_EQ(items[0].newName, QStringLiteral("a"));
}

TEST(PreviewProgressText, PercentAndTimeLeft)
{
    EXPECT_EQ(ProgressPercent(1, 3), 33);
    EXPECT_EQ(ProgressPercent(5, 0), 0);
    EXPECT_EQ(FormatTimeLeft(0), QStringLiteral("00:00:00"));
    EXPECT_EQ(FormatTimeLeft(3725.4), QStringLiteral("01:02:05"));
    EXPECT_EQ(FormatTimeLeft(59.6), QStringLiteral("00:01:00"));
    EXPECT_EQ(FormatTimeLeft(-3), QStringLiteral("00:00:00"));
    EXPECT_EQ(FormatTimeLeft(90000), QStringLiteral("25:00:00"));
}
