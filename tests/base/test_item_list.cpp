/*
 * Tests for the item list model and its sorting: moving selected rows, the tree shape with its
 * folder nodes and check-box rules, the flat shape's row operations, rebuilding from a preview
 * array, and SortDisplayedList in each of its modes. Lists are built with appendItem and flattened
 * into single strings by Describe, Names or Paths, so that an expected order reads as one line.
 * Row moves are checked against a table of hand-worked cases and, over random selections, against
 * StepwiseMove, a slow model made of single exchanges. Several sort cases fix the order that equal
 * keys end in, so that order is part of what these tests hold.
 */
#include "base/ItemList.h"
#include "engine/ItemListSort.h"
#include "base/MoveSelectedRows.h"

#include "RowName.h"
#include "TestSupport.h"
#include "support/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <filesystem>
#include <random>
#include <string>

using namespace quelt;

// Lets failing checks print QString values as quoted text.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

// Letters "a", "b", ... one per row, so an order reads as a word.
std::vector<char> Letters(int n)
{
    std::vector<char> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(char('a' + i));
    return rows;
}

// Selection(5, {2, 4}) marks indexes 1 and 3; the row numbers must lie between 1 and n.
std::vector<bool> Selection(int n, const std::vector<int>& oneBasedRows)
{
    std::vector<bool> selected(std::size_t(n), false);
    for (int row : oneBasedRows)
        selected[std::size_t(row - 1)] = true;
    return selected;
}

std::string Word(const std::vector<char>& rows) { return std::string(rows.begin(), rows.end()); }

// The row mover as a chain of single exchanges: one step up visits the rows from
// the top and exchanges each selected row with the row above it.
void StepwiseMove(std::vector<char>& rows, std::vector<bool>& sel, MoveDirection direction)
{
    const int n = int(rows.size());
    // Indexes of the first and last selected rows, both -1 when nothing is selected.
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i)
        if (sel[std::size_t(i)]) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return;
    // A step scans from the top, so each selected row trades places with the row that the previous
    // exchange has just left there; rows a b c with b and c selected give b c a, so the block
    // rises as a whole.
    auto stepUp = [&] {
        for (int i = 1; i < n; ++i)
            if (sel[std::size_t(i)]) {
                std::swap(rows[std::size_t(i)], rows[std::size_t(i - 1)]);
                std::vector<bool>::swap(sel[std::size_t(i)], sel[std::size_t(i - 1)]);
            }
    };
    auto stepDown = [&] {
        for (int i = n - 2; i >= 0; --i)
            if (sel[std::size_t(i)]) {
                std::swap(rows[std::size_t(i)], rows[std::size_t(i + 1)]);
                std::vector<bool>::swap(sel[std::size_t(i)], sel[std::size_t(i + 1)]);
            }
    };
    // A step runs only while no selected row sits at the edge it is moving toward, so a selected
    // row never trades with another selected row and the gaps between selected rows keep their
    // size.
    switch (direction) {
    case MoveDirection::Up: if (first > 0) stepUp(); break;
    case MoveDirection::Down: if (last < n - 1) stepDown(); break;
    // Rows {3, 5} of five give first = 2, so two steps give "caebd", the TopKeepsTheGap row.
    case MoveDirection::Top: for (int k = 0; k < first; ++k) stepUp(); break;
    case MoveDirection::Bottom: for (int k = 0; k < n - 1 - last; ++k) stepDown(); break;
    }
}

// Names directions for failure messages; "?" is reached only by a value outside the four.
const char* DirectionName(MoveDirection d)
{
    switch (d) {
    case MoveDirection::Up: return "Up";
    case MoveDirection::Down: return "Down";
    case MoveDirection::Top: return "Top";
    case MoveDirection::Bottom: return "Bottom";
    }
    return "?";
}

} // namespace

// ---- MoveSelectedRows ----

struct MoveCase {
    const char* label;
    int n;
    std::vector<int> selected; // one-based rows
    MoveDirection direction;
    const char* result;
};

void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << c.n << " rows, " << DirectionName(c.direction);
}

class MoveSelectedRowsTable : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveSelectedRowsTable, BlocksAndGapsAtTheEdges)
{
    const MoveCase& c = GetParam();
    std::vector<char> rows = Letters(c.n);
    std::vector<bool> selected = Selection(c.n, c.selected);
    const RowPermutation from = MoveSelectedRows(rows, selected, c.direction);
    EXPECT_EQ(Word(rows), c.result);
    // An empty permutation is expected exactly when the order has not changed.
    EXPECT_EQ(from.empty(), Word(rows) == Word(Letters(c.n)));
    // The same rows stay selected after the move.
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(selected[i], std::find(c.selected.begin(), c.selected.end(), rows[i] - 'a' + 1) != c.selected.end())
            << "row " << i;
}

// FirstRowSelectedUp shows that a selected row already at the top stops the whole move: c, in row
// 3, stays where it is too. In BottomWithGap, rows 1 and 3 take two steps down and give "bdaec".
INSTANTIATE_TEST_SUITE_P(
    MoveSelectedRows, MoveSelectedRowsTable,
    ::testing::Values(MoveCase{"Up", 5, {2, 4}, MoveDirection::Up, "badce"},
                      // the first selected row needs one step
                      MoveCase{"TopOneStep", 5, {2, 4}, MoveDirection::Top, "badce"},
                      MoveCase{"Down", 5, {2, 4}, MoveDirection::Down, "acbed"},
                      MoveCase{"BottomBlock", 5, {2, 3}, MoveDirection::Bottom, "adebc"},
                      MoveCase{"TopKeepsTheGap", 5, {3, 5}, MoveDirection::Top, "caebd"},
                      MoveCase{"FirstRowSelectedUp", 5, {1, 3}, MoveDirection::Up, "abcde"},
                      MoveCase{"FirstRowSelectedTop", 5, {1, 3}, MoveDirection::Top, "abcde"},
                      MoveCase{"LastRowSelectedDown", 5, {2, 5}, MoveDirection::Down, "abcde"},
                      MoveCase{"LastRowSelectedBottom", 5, {2, 5}, MoveDirection::Bottom, "abcde"},
                      MoveCase{"BottomWithGap", 5, {1, 3}, MoveDirection::Bottom, "bdaec"},
                      MoveCase{"NothingSelected", 5, {}, MoveDirection::Top, "abcde"},
                      MoveCase{"OneRow", 1, {1}, MoveDirection::Down, "a"},
                      MoveCase{"TopBlockOfTwo", 6, {3, 4}, MoveDirection::Top, "cdabef"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(MoveSelectedRows, MatchesTheStepwiseExchangesOnRandomSelections)
{
    // The fixed seed of 7 makes the 400 rounds the same on every run; each round has 1 to 12 rows,
    // and each row is selected with a chance of about one in three.
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        const int n = 1 + int(random() % 12);
        std::vector<bool> selected(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            selected[std::size_t(i)] = random() % 3 == 0;
        for (MoveDirection d : {MoveDirection::Up, MoveDirection::Down, MoveDirection::Top, MoveDirection::Bottom}) {
            std::vector<char> fast = Letters(n), slow = Letters(n);
            std::vector<bool> fastSel = selected, slowSel = selected;
            MoveSelectedRows(fast, fastSel, d);
            StepwiseMove(slow, slowSel, d);
            ASSERT_EQ(Word(fast), Word(slow)) << "round " << round << " " << DirectionName(d);
            ASSERT_EQ(fastSel, slowSel) << "round " << round << " " << DirectionName(d);
        }
    }
}

// Moving rows must carry the whole row: its name, preview name, validation text, colour and check
// mark.
TEST(MoveSelectedRows, RowsCarryEveryColumnMarkAndColour)
{
    ItemList list(ItemList::Shape::Flat);
    for (const char* name : {"a", "b", "c"})
        list.appendItem(Q("/f/"), Q(name), name[0] == 'c');
    list.setRowPreview(2, Q("C"), Q("OK"), 0xFF0000);
    std::vector<bool> selected{false, false, true};
    list.moveRows(selected, MoveDirection::Top);
    const ListRow& top = list.rows()[0];
    EXPECT_EQ(top.name, Q("c"));
    EXPECT_EQ(top.newName, Q("C"));
    EXPECT_EQ(top.validation, Q("OK"));
    EXPECT_EQ(top.colour, 0xFF0000u);
    EXPECT_TRUE(top.checked);
    // After the move the order is c a b, so row 1 holds "a", which was never checked.
    EXPECT_FALSE(list.rows()[1].checked);
    EXPECT_EQ(selected, (std::vector<bool>{true, false, false}));
}

TEST(MoveSelectedRows, MismatchedSelectionMovesNothing)
{
    std::vector<char> rows = Letters(3);
    // A one-entry selection against three rows is rejected, and the rows are left in place.
    std::vector<bool> selected{true};
    EXPECT_TRUE(MoveSelectedRows(rows, selected, MoveDirection::Bottom).empty());
    EXPECT_EQ(Word(rows), "abc");
}

// ---- The tree shape ----

namespace {

// "PATH:/a/ +x -y" style: folder nodes with their text, items with + or - for the mark.
QString Describe(const ItemList& list)
{
    QStringList parts;
    for (const TreeNode& node : list.nodes())
    {
        const QString mark = node.checked ? QStringLiteral("+") : QStringLiteral("-");
        // Folder nodes show as "[+text]" or "[-text]" and items as "+text" or "-text", so "[+/a/]
        // -x +y" is a checked folder holding an unchecked x and a checked y.
        parts << (node.isFolder ? u'[' + mark + node.text + u']' : mark + node.text);
    }
    return parts.join(u' ');
}

ItemList TwoFolderTree()
{
    // Nodes 0 to 4 are [/a/] x y [/b/] z, all unchecked.
    ItemList tree(ItemList::Shape::Tree);
    tree.appendItem(Q("/a/"), Q("x"), false);
    tree.appendItem(Q("/a/"), Q("y"), false);
    tree.appendItem(Q("/b/"), Q("z"), false);
    return tree;
}

} // namespace

TEST(ItemListTree, FolderNodesComeFirstAndKeysNeverRestart)
{
    ItemList tree = TwoFolderTree();
    ASSERT_EQ(tree.nodes().size(), 5u);
    EXPECT_EQ(tree.itemCount(), 3);
    // folderNodes gives the indexes of the folder nodes; folderRowOf gives the folder node that
    // owns an item; folderEnd gives the index just past a folder's last item.
    EXPECT_EQ(tree.folderNodes(), (std::vector<qsizetype>{0, 3}));
    EXPECT_TRUE(tree.nodes()[0].key().startsWith(u"PATH"));
    EXPECT_TRUE(tree.nodes()[1].key().startsWith(u"FILE"));
    EXPECT_EQ(tree.itemFolder(4), Q("/b/"));
    EXPECT_EQ(tree.folderRowOf(2), 0);
    EXPECT_EQ(tree.folderEnd(0), 3);
    EXPECT_EQ(tree.folderEnd(3), 5);

    const std::uint32_t lastPath = tree.nodes()[3].number;
    const std::uint32_t lastFile = tree.nodes()[4].number;
    // Folder nodes and items take numbers from separate counters: the second folder's number is
    // the first's plus one, even with two items in between.
    EXPECT_EQ(tree.nodes()[0].number + 1, lastPath);
    tree.clear();
    // The numbers from a cleared list and from another list both stay above the earlier ones, so a
    // key is never handed out twice.
    ItemList other(ItemList::Shape::Tree); // the numbers belong to the program, not to one list
    other.appendItem(Q("/a/"), Q("x"), true);
    EXPECT_GT(other.nodes()[0].number, lastPath);
    EXPECT_GT(other.nodes()[1].number, lastFile);
}

TEST(ItemListTree, CheckedItemChecksItsFolderNode)
{
    ItemList tree(ItemList::Shape::Tree);
    tree.appendItem(Q("/a/"), Q("x"), false);
    tree.appendItem(Q("/a/"), Q("y"), true);
    tree.appendItem(Q("/b/"), Q("z"), false);
    EXPECT_EQ(Describe(tree), Q("[+/a/] -x +y [-/b/] -z"));
}

TEST(ItemListTree, ForgettingTheLastFolderStartsAnotherNode)
{
    ItemList tree(ItemList::Shape::Tree);
    tree.appendItem(Q("/a/"), Q("x"), false);
    // After forgetLastFolder, the next item starts a new folder node even when its folder is the
    // same.
    tree.forgetLastFolder();
    tree.appendItem(Q("/a/"), Q("y"), false);
    EXPECT_EQ(Describe(tree), Q("[-/a/] -x [-/a/] -y"));
    EXPECT_EQ(tree.itemFolder(3), Q("/a/"));
}

TEST(ItemListTree, ClickOnCheckBoxes)
{
    struct Step { qsizetype node; bool checked; const char* result; };
    const Step steps[] = {
        {0, true, "[+/a/] +x +y [-/b/] -z"},  // a folder node passes its state to its own items only
        {1, false, "[+/a/] -x +y [-/b/] -z"},
        {2, false, "[+/a/] -x -y [-/b/] -z"}, // unchecking the last checked item leaves the folder
        {4, true, "[+/a/] -x -y [+/b/] +z"},  // a checked item checks its folder
        {0, false, "[-/a/] -x -y [+/b/] +z"},
    };
    // Each step starts from the state that the step before it left.
    ItemList tree = TwoFolderTree();
    for (const Step& s : steps) {
        tree.checkNode(s.node, s.checked);
        EXPECT_EQ(Describe(tree), Q(s.result)) << "node " << s.node;
    }
}

TEST(ItemListTree, InvertCheckedLeavesFoldersCheckedOnlyWhenAnItemBecameChecked)
{
    ItemList tree(ItemList::Shape::Tree);
    tree.appendItem(Q("/a/"), Q("x"), true);
    tree.appendItem(Q("/a/"), Q("y"), false);
    tree.appendItem(Q("/b/"), Q("z"), true);
    tree.appendItem(Q("/c/"), Q("w"), false);
    // Node 5 is the folder node for /c/; setNodeChecked sets that node alone, whereas checkNode
    // also passes the state to the folder's items.
    tree.setNodeChecked(5, true); // a checked folder node over an unchecked item
    tree.invertChecked();
    EXPECT_EQ(Describe(tree), Q("[+/a/] -x +y [-/b/] -z [+/c/] +w"));
    // checkAll clears the folder nodes along with the items.
    tree.checkAll(false);
    EXPECT_EQ(Describe(tree), Q("[-/a/] -x -y [-/b/] -z [-/c/] -w"));
}

TEST(ItemListTree, ForEachItemGivesEachItemItsFolder)
{
    ItemList tree = TwoFolderTree();
    tree.checkNode(4, true);
    QStringList seen;
    tree.forEachItem([&](const QString& folder, const QString& name, bool checked) {
        seen << folder + name + (checked ? u'+' : u'-');
    });
    EXPECT_EQ(seen, (QStringList{Q("/a/x-"), Q("/a/y-"), Q("/b/z+")}));

    int visited = 0;
    // A callback that returns a bool stops the walk once it returns false: the second call gives 2
    // < 2, which is false, so the walk stops at two items.
    tree.forEachItem([&](const QString&, const QString&, bool) { return ++visited < 2; });
    EXPECT_EQ(visited, 2);
}

// ---- The flat shape ----

namespace {

ItemList FlatList(std::initializer_list<const char*> names)
{
    ItemList list(ItemList::Shape::Flat);
    for (const char* name : names)
        list.appendItem(Q("/f/"), Q(name), true);
    return list;
}

QString Names(const ItemList& list)
{
    QStringList names;
    for (const ListRow& row : list.rows())
        names << row.name;
    return names.join(u' ');
}

} // namespace

TEST(ItemListFlat, SameItemTwiceGivesTwoRows)
{
    // The same name added twice is not merged into one row.
    ItemList list = FlatList({"a", "a"});
    EXPECT_EQ(list.itemCount(), 2);
    EXPECT_EQ(list.rows()[1].folder, Q("/f/"));
}

TEST(ItemListFlat, RemoveSelectedAndCrop)
{
    const std::vector<bool> selected{true, false, true, false, false};
    ItemList removed = FlatList({"a", "b", "c", "d", "e"});
    EXPECT_EQ(removed.removeRows(selected), 2);
    EXPECT_EQ(Names(removed), Q("b d e"));

    ItemList cropped = FlatList({"a", "b", "c", "d", "e"});
    // cropTo keeps the selected rows and returns how many it removed, here 3.
    EXPECT_EQ(cropped.cropTo(selected), 3);
    EXPECT_EQ(Names(cropped), Q("a c"));

    ItemList untouched = FlatList({"a", "b"});
    EXPECT_EQ(untouched.removeRows({true}), 0); // a selection of another length changes nothing
    EXPECT_EQ(Names(untouched), Q("a b"));
}

TEST(ItemListFlat, ChecksAndInvalidNames)
{
    ItemList list = FlatList({"a", "b", "c"});
    // Sets the mark only on the rows selected in the first vector; the other rows keep the mark
    // they were created with.
    list.setChecked({false, true, false}, false);
    EXPECT_EQ(list.checkedRows(), (std::vector<bool>{true, false, true}));
    list.invertChecked();
    EXPECT_EQ(list.checkedRows(), (std::vector<bool>{false, true, false}));

    list.checkAll(true);
    // A row whose validation text is "Failed" is unchecked; "OK" and the empty text of row 2 leave
    // their rows checked. The second call finds nothing left to do.
    list.setRowPreview(0, QString(), Q("Failed"), 0);
    list.setRowPreview(1, QString(), Q("OK"), 0);
    EXPECT_EQ(list.uncheckInvalid(), 1);
    EXPECT_EQ(list.checkedRows(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(list.uncheckInvalid(), 0);
}

TEST(ItemListFlat, RemoveDeadLinks)
{
    test::TempDir dir;
    test::WriteBytes(dir.file(Q("kept.txt")).toStdString(), "x");
    std::filesystem::create_directory(dir.file(Q("folder")).toStdString());
    std::filesystem::create_symlink("nowhere", dir.file(Q("dangling")).toStdString());

    ItemList files(ItemList::Shape::Flat);
    for (const char* name : {"kept.txt", "gone.txt", "dangling"})
        files.appendItem(dir.path(), Q(name), true);
    // false checks the entries as files and true checks them as folders; only gone.txt is missing.
    EXPECT_EQ(files.removeDeadLinks(false), 1);
    EXPECT_EQ(Names(files), Q("kept.txt dangling")); // a dangling link exists

    ItemList folders(ItemList::Shape::Flat);
    folders.appendItem(dir.path(), Q("folder/"), true);
    folders.appendItem(dir.path(), Q("missing/"), true);
    EXPECT_EQ(folders.removeDeadLinks(true), 1);
    EXPECT_EQ(Names(folders), Q("folder/"));
}

TEST(ItemListFlat, ColumnSortIsStableAndIgnoresCase)
{
    ItemList list = FlatList({"b", "A", "a", "C"});
    list.setRowChecked(1, false);
    // Column 1 holds the names; "A" stays ahead of the equal "a" in its input order, and the
    // unchecked mark moves with its row.
    list.sortByColumn(1, true);
    EXPECT_EQ(Names(list), Q("A a b C"));
    EXPECT_FALSE(list.rows()[0].checked);
    list.sortByColumn(1, false);
    EXPECT_EQ(Names(list), Q("C b a A"));
}

TEST(ItemListFlat, ColumnSortInNaturalNumberOrder)
{
    ItemList list = FlatList({"f10", "F2", "f02", "f1", "f2"});
    // With the third argument set, digit runs compare by their value; the values 2 and 02 both
    // come before 10. Without it, plain case-blind text order puts f02 first and f10 before F2.
    list.sortByColumn(1, true, true);
    EXPECT_EQ(Names(list), Q("f1 F2 f2 f02 f10"));
    list.sortByColumn(1, false, true);
    EXPECT_EQ(Names(list), Q("f10 f02 f2 F2 f1"));
    list.sortByColumn(1, true);
    EXPECT_EQ(Names(list), Q("f02 f1 f10 F2 f2"));
}

TEST(ItemListRebuild, ShownNamesMarksAndRemovedItems)
{
    PreviewArray items(4);
    const char* folders[] = {"/a/", "/a/", "/b/", "/a/"};
    for (int i = 0; i < 4; ++i) {
        items[std::size_t(i)].folder = Q(folders[i]);
        items[std::size_t(i)].oldName = QStringLiteral("old%1").arg(i);
        items[std::size_t(i)].newName = QStringLiteral("new%1").arg(i);
    }
    items[0].renameDone = true;
    items[0].selected = true;
    items[2].selected = true;

    ItemList tree(ItemList::Shape::Tree);
    tree.appendItem(Q("/stale/"), Q("gone"), true);
    // The earlier "/stale/" item is dropped. A renamed item shows its new name, and selected items
    // come out checked. Item 3 in /a/ follows a /b/ item, so it gets a second /a/ node.
    RebuildFromPreview(tree, items, 4, false);
    EXPECT_EQ(Describe(tree), Q("[+/a/] +new0 -old1 [+/b/] +old2 [-/a/] -old3"));

    ItemList flat(ItemList::Shape::Flat);
    // With the last argument true, the renamed item 0 is left out of the list.
    RebuildFromPreview(flat, items, 3, true); // only the first three slots count
    EXPECT_EQ(Names(flat), Q("old1 old2"));
    EXPECT_EQ(flat.checkedRows(), (std::vector<bool>{false, true}));
    EXPECT_EQ(flat.rows()[1].folder, Q("/b/"));
}

// ---- SortDisplayedList ----

namespace {

struct FlatRow { const char* folder; const char* name; };

ItemList RowsOf(const std::vector<FlatRow>& rows)
{
    ItemList list(ItemList::Shape::Flat);
    for (const FlatRow& row : rows)
        list.appendItem(Q(row.folder), Q(row.name), true);
    return list;
}

QString Paths(const ItemList& list)
{
    QStringList paths;
    list.forEachItem([&](const QString& folder, const QString& name, bool) { paths << folder + name; });
    return paths.join(u' ');
}

} // namespace

struct FlatSortCase {
    const char* label;
    std::vector<FlatRow> rows;
    DisplaySortMode mode;
    const char* result;
};

void PrintTo(const FlatSortCase& c, std::ostream* os)
{
    *os << c.label;
}

class SortDisplayedFlatList : public ::testing::TestWithParam<FlatSortCase> {};

TEST_P(SortDisplayedFlatList, Modes)
{
    const FlatSortCase& c = GetParam();
    ItemList list = RowsOf(c.rows);
    SortDisplayedList(list, c.mode);
    EXPECT_EQ(Paths(list), Q(c.result));
}

// In the upper-case compare, '_' comes after every capital letter. The descending case puts /b/b
// last and apart from the other /b/ rows, while the ascending cases gather each folder. Folders
// that differ only in case keep separate runs, with /A/ first.
INSTANTIATE_TEST_SUITE_P(
    SortDisplayedList, SortDisplayedFlatList,
    ::testing::Values(
        FlatSortCase{"grouped by folder, then names", {{"/b/", "x"}, {"/a/", "z"}, {"/b/", "a"}, {"/a/", "y"}},
                     DisplaySortMode::NameAscending, "/a/y /a/z /b/a /b/x"},
        FlatSortCase{"upper case compare", {{"/f/", "b"}, {"/f/", "B2"}, {"/f/", "_"}, {"/f/", "A"}},
                     DisplaySortMode::NameAscending, "/f/A /f/b /f/B2 /f/_"},
        FlatSortCase{"descending keeps folder runs apart", {{"/b/", "a"}, {"/b/", "c"}, {"/a/", "z"}, {"/b/", "b"}},
                     DisplaySortMode::NameDescending, "/b/c /b/a /a/z /b/b"},
        FlatSortCase{"numeric values", {{"/f/", "10 song"}, {"/f/", "9 song"}, {"/f/", "song"}},
                     DisplaySortMode::NumericAscending, "/f/song /f/9 song /f/10 song"},
        FlatSortCase{"numeric descending", {{"/f/", "2"}, {"/f/", "10"}, {"/f/", "x"}},
                     DisplaySortMode::NumericDescending, "/f/10 /f/2 /f/x"},
        FlatSortCase{"two rows are sorted", {{"/f/", "b"}, {"/f/", "a"}}, DisplaySortMode::NameAscending,
                     "/f/a /f/b"},
        FlatSortCase{"folders differing in case keep their own runs",
                     {{"/b/", "x"}, {"/a/", "z"}, {"/A/", "y"}, {"/a/", "b"}, {"/A/", "a"}},
                     DisplaySortMode::NameAscending, "/A/a /A/y /a/b /a/z /b/x"},
        // Equal keys end where the partition scheme puts them.
        FlatSortCase{"four equal keys", {{"/f/", "a"}, {"/f/", "b"}, {"/f/", "c"}, {"/f/", "d"}},
                     DisplaySortMode::NumericAscending, "/f/c /f/d /f/a /f/b"},
        FlatSortCase{"three equal keys", {{"/f/", "c"}, {"/f/", "a"}, {"/f/", "b"}},
                     DisplaySortMode::NumericDescending, "/f/c /f/b /f/a"}),
    quelt::test::ByLabel());

TEST(SortDisplayedList, YieldingAtEveryStepGivesTheSameOrder)
{
    struct CountingSink : ProgressSink {
        int yields = 0;
        void yield() override { ++yields; }
    };
    ItemList plain(ItemList::Shape::Flat);
    // 3000 rows spread over 23 folders with many repeated names, so the sort has plenty of equal
    // keys and many steps.
    for (int i = 0; i < 3000; ++i)
        plain.appendItem(QStringLiteral("/f%1/").arg((i / 50 * 7) % 23),
                         QStringLiteral("%1 n%2").arg((i * 37) % 101).arg(i % 5), true);
    for (const DisplaySortMode mode : {DisplaySortMode::NameAscending, DisplaySortMode::NameDescending,
                                       DisplaySortMode::NumericAscending, DisplaySortMode::NumericDescending}) {
        ItemList quiet = plain;
        ItemList yielding = plain;
        CountingSink sink;
        // A step of -1 makes the meter yield at every step; the sort must give the same
        // permutation and order as with no meter.
        ProgressMeter everyStep(sink, -1);
        EXPECT_EQ(SortDisplayedList(quiet, mode), SortDisplayedList(yielding, mode, &everyStep)) << int(mode);
        EXPECT_EQ(Paths(quiet), Paths(yielding));
        // The expected count is more than 3000 / 256 = 11 yields.
        EXPECT_GT(sink.yields, 3000 / 256) << int(mode);
    }
}

TEST(SortDisplayedList, MarksAndColumnsMoveWithTheirRow)
{
    ItemList list = RowsOf({{"/f/", "b"}, {"/f/", "c"}, {"/f/", "a"}});
    list.setRowChecked(2, false);
    list.setRowPreview(2, Q("A!"), QString(), 255);
    const RowPermutation from = SortDisplayedList(list, DisplaySortMode::NameAscending);
    // Entry i holds the old index of the row now at i: "a" came from row 2.
    EXPECT_EQ(from, (RowPermutation{2, 0, 1}));
    EXPECT_EQ(list.rows()[0].name, Q("a"));
    EXPECT_FALSE(list.rows()[0].checked);
    EXPECT_EQ(list.rows()[0].newName, Q("A!"));
    EXPECT_EQ(list.rows()[0].colour, 255u);
    EXPECT_TRUE(list.rows()[1].checked);
}

TEST(SortDisplayedList, TreeSortsEachFolderAndKeepsFolderNodes)
{
    ItemList tree(ItemList::Shape::Tree);
    tree.appendItem(Q("/a/"), Q("b"), true);
    tree.appendItem(Q("/a/"), Q("a"), false);
    tree.appendItem(Q("/b/"), Q("d"), false);
    tree.appendItem(Q("/b/"), Q("c"), true);
    SortDisplayedList(tree, DisplaySortMode::NameAscending);
    // Items are sorted within their own folder, and the folder nodes stay at indexes 0 and 3 in
    // both directions.
    EXPECT_EQ(Describe(tree), Q("[+/a/] -a +b [+/b/] +c -d"));
    SortDisplayedList(tree, DisplaySortMode::NameDescending);
    EXPECT_EQ(Describe(tree), Q("[+/a/] +b -a [+/b/] -d +c"));
    EXPECT_EQ(tree.folderNodes(), (std::vector<qsizetype>{0, 3}));
}

TEST(SortDisplayedList, NaturalNumberOrderInBothShapesAndBothDirections)
{
    const std::vector<FlatRow> rows{{"/f/", "IMG_10"}, {"/f/", "img_2"}, {"/f/", "IMG_02"}, {"/f/", "IMG_1"},
                                    {"/e/", "v10"}, {"/e/", "v9"}};
    ItemList flat = RowsOf(rows);
    // nullptr means no progress meter; the last argument asks for natural number order.
    SortDisplayedList(flat, DisplaySortMode::NameAscending, nullptr, true);
    EXPECT_EQ(Paths(flat), Q("/e/v9 /e/v10 /f/IMG_1 /f/img_2 /f/IMG_02 /f/IMG_10"));
    SortDisplayedList(flat, DisplaySortMode::NameDescending, nullptr, true);
    EXPECT_EQ(Paths(flat), Q("/e/v10 /e/v9 /f/IMG_10 /f/IMG_02 /f/img_2 /f/IMG_1"));
    ItemList plain = RowsOf(rows);
    SortDisplayedList(plain, DisplaySortMode::NameAscending);
    // Without natural order the sort compares characters, so v10 comes before v9 and IMG_02 before
    // IMG_1.
    EXPECT_EQ(Paths(plain), Q("/e/v10 /e/v9 /f/IMG_02 /f/IMG_1 /f/IMG_10 /f/img_2"));

    ItemList tree(ItemList::Shape::Tree);
    for (const char* name : {"x10", "x9", "x1"})
        tree.appendItem(Q("/a/"), Q(name), true);
    SortDisplayedList(tree, DisplaySortMode::NameAscending, nullptr, true);
    EXPECT_EQ(Describe(tree), Q("[+/a/] +x1 +x9 +x10"));
    SortDisplayedList(tree, DisplaySortMode::NameDescending, nullptr, true);
    EXPECT_EQ(Describe(tree), Q("[+/a/] +x10 +x9 +x1"));
}

TEST(SortDisplayedList, SizesAndTimesFromDiskWithTheSchemesPivot)
{
    test::TempDir dir;
    const int sizes[] = {5, 5, 1, 5, 5, 5};
    const char* names[] = {"a", "b", "c", "d", "e", "f"};
    for (int i = 0; i < 6; ++i)
        test::WriteBytes(dir.file(Q(names[i])).toStdString(), QByteArray(sizes[i], 'x'));

    // The pivot is the middle row in the list's own row numbers, so the same run
    // ends differently in the list (rows 1 to 6) and in the tree (nodes 2 to 7).
    ItemList flat(ItemList::Shape::Flat);
    ItemList tree(ItemList::Shape::Tree);
    for (const char* name : names) {
        flat.appendItem(dir.path(), Q(name), true);
        tree.appendItem(dir.path(), Q(name), true);
    }
    auto order = [&](const ItemList& list) {
        QString word;
        list.forEachItem([&](const QString&, const QString& name, bool) { word += name; });
        return word;
    };
    SortDisplayedList(flat, DisplaySortMode::SizeAscending);
    // "c", the 1-byte file, comes first; the five tied 5-byte files end in an order set by the
    // pivot.
    EXPECT_EQ(order(flat), Q("cefdab"));
    SortDisplayedList(tree, DisplaySortMode::SizeAscending);
    EXPECT_EQ(order(tree), Q("cefdba"));

    // Modified times; a row whose file is gone counts as time 0 and comes first.
    namespace fs = std::filesystem;
    const auto base = fs::file_time_type::clock::now();
    ItemList byTime(ItemList::Shape::Flat);
    for (int i = 0; i < 3; ++i) {
        // File i is set i + 1 hours back, so "c" is the oldest of the three.
        fs::last_write_time(dir.file(Q(names[i])).toStdString(), base - std::chrono::hours(i + 1));
        byTime.appendItem(dir.path(), Q(names[i]), true);
    }
    byTime.appendItem(dir.path(), Q("missing"), true);
    SortDisplayedList(byTime, DisplaySortMode::ModifiedAscending);
    EXPECT_EQ(order(byTime), Q("missingcba"));
    SortDisplayedList(byTime, DisplaySortMode::ModifiedDescending);
    EXPECT_EQ(order(byTime), Q("abcmissing"));
}

TEST(SortDisplayedList, CaptionsAndTheYield)
{
    // Captions match without regard to case or surrounding spaces; a caption with no direction
    // gives no mode.
    EXPECT_EQ(DisplaySortModeFromCaption(u" Numeric Value (Descending) "), DisplaySortMode::NumericDescending);
    EXPECT_EQ(DisplaySortModeFromCaption(u"size (ascending)"), DisplaySortMode::SizeAscending);
    EXPECT_FALSE(DisplaySortModeFromCaption(u"Size").has_value());

    ItemList list = RowsOf({{"/f/", "c"}, {"/f/", "b"}, {"/f/", "a"}});
    test::RecordingSink sink;
    ProgressMeter everyStep(sink, -1);
    SortDisplayedList(list, DisplaySortMode::NameAscending, &everyStep);
    EXPECT_GT(sink.yields, 0);
    ProgressMeter never(sink, 1 << 30);
    // Sorting a list that is already in order still returns a three-entry permutation, whereas a
    // single row below gives an empty one.
    EXPECT_TRUE(SortDisplayedList(list, DisplaySortMode::NameAscending, &never).size() == 3);

    ItemList single = RowsOf({{"/f/", "a"}});
    EXPECT_TRUE(SortDisplayedList(single, DisplaySortMode::NameDescending).empty());
}
