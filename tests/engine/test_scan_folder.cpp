/*
 * Runs ScanFolder over a real temporary tree and checks which entries reach the ItemList under the
 * name filter, the attribute filter, foldersOnly and recursion. It also checks that the Tree shape
 * gives each folder with matches its own node, and how the counters, the global StopRequested flag
 * and the sink's yields behave. The ScanTree fixture builds the tree in SetUp and resets
 * StopRequested first. Its scan helper clears the counters and scans the root with no sink. Since
 * the file system lists entries in no fixed order, found sorts the relative paths before
 * comparing. Links to files are retrieved as items, while links to folders are not entered.
 */
#include "engine/ScanFolder.h"

#include "platform/NameCodec.h"

#include "RowName.h"
#include "TestSupport.h"
#include "support/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <filesystem>
#include <functional>

using namespace quelt;

// Makes gtest failure messages show a QString as quoted UTF-8 text.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
namespace fs = std::filesystem;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

// A small folder tree:
//   a.txt  B.TXT  c.mp3  .hidden.txt  ro.txt (read-only)  pagefile.sys  PageFile.SYS
//   file-link -> a.txt   folder-link -> sub   self -> .   <byte 0xFF>.txt
//   sub/ x.txt  sub/deep/ y.txt   .hid/ z.txt   empty/   only/inner/ w.txt
class ScanTree : public ::testing::Test {
protected:
    // Files are written with their parent folders created first. ro.txt is then made read-only by
    // granting read bits only. Three links follow, and "self" points back at the root itself, so
    // recursion must not enter links to folders. The file whose name is not UTF-8 is made last,
    // through a std::string path.
    void SetUp() override
    {
        // StopRequested is global, so a value left by an earlier test would stop every scan in
        // this one.
        StopRequested = false;
        for (const char* name : {"a.txt", "B.TXT", "c.mp3", ".hidden.txt", "ro.txt", "pagefile.sys",
                                 "PageFile.SYS", "sub/x.txt", "sub/deep/y.txt", ".hid/z.txt", "only/inner/w.txt"}) {
            const fs::path path = root() / name;
            fs::create_directories(path.parent_path());
            test::WriteBytes(path.string(), "data");
        }
        fs::create_directory(root() / "empty");
        fs::permissions(root() / "ro.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::create_symlink("a.txt", root() / "file-link");
        fs::create_symlink("sub", root() / "folder-link");
        fs::create_symlink(".", root() / "self");
        test::WriteBytes((root() / "\xff.txt").string(), "data");
    }

    // QTemporaryDir cannot remove a name that is not UTF-8.
    void TearDown() override { fs::remove(root() / "\xff.txt"); }

    fs::path root() const { return fs::path(dir.path().toStdString()); }
    QString path(const char* relative = "") const { return dir.path() + Q(relative); }

    // The counters are reset so that each call's counts are its own. The scan always starts at the
    // root and passes no progress sink.
    ItemList scan(const QString& filter, const ScanOptions& options, ItemList::Shape shape = ItemList::Shape::Tree)
    {
        ItemList list(shape);
        counters = {};
        ScanFolder(dir.path(), filter, counters, list, options, nullptr);
        return list;
    }

    // Folder (relative to the root) + name of every item, sorted, since the
    // file system lists entries in no particular order.
    QStringList found(const ItemList& list) const
    {
        QStringList items;
        list.forEachItem([&](const QString& folder, const QString& name, bool) {
            // Folder paths begin with the root path, which ends in "/", so cutting that many
            // characters leaves paths such as "sub/x.txt". The bool argument is ignored.
            items << folder.mid(dir.path().size()) + name;
        });
        items.sort();
        return items;
    }

    test::TempDir dir;
    ScanCounters counters;
};

// The name the scanner should report for the non-UTF-8 file. It comes from the same decoder, so
// the comparison does not depend on how the byte is escaped.
const QString FF = platform::DecodeName("\xff.txt");

} // namespace

namespace {

struct FilterRow {
    const char* label;
    const char* filter;
    QStringList items;
};

// Without recursion only the root's files are listed. "*" and "*.*" match the same set, which
// includes dot names and the file link but no folder. Extensions match in any case. The name that
// is not UTF-8 counts as one character for "?". pagefile.sys in either case is left out even when
// the filter names it.
const FilterRow FilterRows[] = {
    {"dot star", "*.*", {Q(".hidden.txt"), Q("B.TXT"), Q("a.txt"), Q("c.mp3"), Q("file-link"), Q("ro.txt"), FF}},
    {"star", "*", {Q(".hidden.txt"), Q("B.TXT"), Q("a.txt"), Q("c.mp3"), Q("file-link"), Q("ro.txt"), FF}},
    {"extension in any case", "*.TXT", {Q(".hidden.txt"), Q("B.TXT"), Q("a.txt"), Q("ro.txt"), FF}},
    {"an escaped byte is one character", "?.txt", {Q("B.TXT"), Q("a.txt"), FF}},
    {"system files never listed", "pagefile.*", {}},
    {"no match", "*.none", {}},
};

class FilesOfOneFolder : public ScanTree, public ::testing::WithParamInterface<FilterRow> {};

} // namespace

// The counters must agree with the list: foundItems equals the expected count, and foundFolders
// stays 0 when there is no recursion.
TEST_P(FilesOfOneFolder, MatchTheFilter)
{
    const FilterRow& row = GetParam();
    const ItemList list = scan(Q(row.filter), ScanOptions{});
    QStringList expected = row.items;
    expected.sort();
    EXPECT_EQ(found(list), expected) << row.filter;
    EXPECT_EQ(counters.foundItems, expected.size()) << row.filter;
    EXPECT_EQ(counters.foundFolders, 0) << row.filter;
}

INSTANTIATE_TEST_SUITE_P(ScanTree, FilesOfOneFolder, ::testing::ValuesIn(FilterRows), test::ByLabel());

// Encoding the reported name must give back the exact bytes on disk.
TEST_F(ScanTree, NameThatIsNotUtf8KeepsItsBytes)
{
    const ItemList list = scan(Q("*.*"), ScanOptions{});
    bool seen = false;
    list.forEachItem([&](const QString&, const QString& name, bool) {
        if (platform::EncodeName(name) == QByteArray("\xff.txt"))
            seen = true;
    });
    EXPECT_TRUE(seen);
}

TEST_F(ScanTree, RecursionGivesEachFolderItsOwnNode)
{
    ScanOptions options;
    options.recurse = true;
    const ItemList tree = scan(Q("*.txt"), options);

    // Every folder node is followed by exactly its own items; folders without a
    // match ("only/", "empty/") get no node; links to folders are not entered.
    QStringList folders;
    // A folder node's text is a full path with a trailing "/", so the root's prefix is cut from
    // it. An item node holds only a name, joined with itemFolder to check it is a regular file on
    // disk.
    for (qsizetype i = 0; i < qsizetype(tree.nodes().size()); ++i) {
        const TreeNode& node = tree.nodes()[std::size_t(i)];
        if (node.isFolder)
            folders << node.text.mid(dir.path().size());
        else
            EXPECT_TRUE(fs::is_regular_file(platform::EncodeName(tree.itemFolder(i) + node.text).toStdString()))
                << node.text.toStdString();
    }
    EXPECT_EQ(folders.first(), QString()); // the scanned folder comes first
    folders.sort();
    EXPECT_EQ(folders, (QStringList{QString(), Q(".hid/"), Q("only/inner/"), Q("sub/"), Q("sub/deep/")}));
    EXPECT_EQ(found(tree), (QStringList{Q(".hid/z.txt"), Q(".hidden.txt"), Q("B.TXT"), Q("a.txt"),
                                        Q("only/inner/w.txt"), Q("ro.txt"), Q("sub/deep/y.txt"), Q("sub/x.txt"), FF}));
    // foundFolders counts every folder entered, including those with no match and so no node.
    EXPECT_EQ(counters.foundItems, tree.itemCount());
    EXPECT_EQ(counters.foundFolders, 6); // sub, deep, .hid, empty, only, inner
}

// With showHidden set, the attribute filter lets hidden files through, yet ".hid" is still not
// entered. foundFolders therefore falls from 6 to 5.
TEST_F(ScanTree, HiddenFlagKeepsHiddenFoldersOutEvenWithTheFilterOff)
{
    ScanOptions options;
    options.recurse = true;
    options.attributes.showHidden = true; // filter itself off
    const QStringList items = found(scan(Q("*.*"), options));
    EXPECT_TRUE(items.contains(Q(".hidden.txt")));  // hidden files are still retrieved
    EXPECT_FALSE(items.contains(Q(".hid/z.txt"))); // but hidden folders are not entered
    EXPECT_EQ(counters.foundFolders, 5);
}

namespace {

// The five flags of filter follow the declaration order of AttributeFilter. missing lists the root
// items this filter must remove compared with an unfiltered scan.
struct AttributeRow {
    const char* label;
    AttributeFilter filter;
    QStringList missing;
};

const AttributeRow AttributeRows[] = {
    {"off", {false, true, false, true, true}, {}},
    {"read-only", {true, true, false, false, false}, {Q("ro.txt")}},
    {"hidden", {true, false, true, false, false}, {Q(".hidden.txt")}},
    {"both", {true, true, true, false, false}, {Q("ro.txt"), Q(".hidden.txt")}},
    {"system and archive only", {true, false, false, true, true}, {}}, // no such bits here
};

class AttributesFilter : public ScanTree, public ::testing::WithParamInterface<AttributeRow> {};

} // namespace

// Scans once with default options to get the full set, then again with the row's filter. The
// result must equal the full set minus exactly the missing names, so nothing else may drop out.
TEST_P(AttributesFilter, LeavesOutWhatItFilters)
{
    const AttributeRow& row = GetParam();
    const QStringList all = found(scan(Q("*.*"), ScanOptions{}));
    ScanOptions options;
    options.attributes = row.filter;
    QStringList expected = all;
    for (const QString& name : row.missing)
        expected.removeAll(name);
    EXPECT_EQ(found(scan(Q("*.*"), options)), expected) << row.label;
}

INSTANTIATE_TEST_SUITE_P(ScanTree, AttributesFilter, ::testing::ValuesIn(AttributeRows), test::ByLabel());

// foldersOnly lists folders, not files, including the folder link and "self" as entries. With
// recurse, nested folders are added, but the links are still not entered.
TEST_F(ScanTree, FoldersOnly)
{
    ScanOptions options;
    options.foldersOnly = true;
    const QStringList top{Q(".hid"), Q("empty"), Q("folder-link"), Q("only"), Q("self"), Q("sub")};
    EXPECT_EQ(found(scan(Q("*.*"), options)), top);

    options.recurse = true;
    const ItemList tree = scan(Q("*.*"), options);
    QStringList expected = top;
    expected << Q("only/inner") << Q("sub/deep");
    expected.sort();
    EXPECT_EQ(found(tree), expected);
    // Each level is listed under its own parent's node.
    for (qsizetype i = 0; i < qsizetype(tree.nodes().size()); ++i) {
        // "deep" must be filed under its parent "sub/", not under the root.
        if (tree.nodes()[std::size_t(i)].text == u"deep") {
            EXPECT_EQ(tree.itemFolder(i), path("sub/"));
        }
    }
}

// A Flat list appends rows without looking for duplicates. A folder path given without a trailing
// "/" is stored with one, and autoSelectFiles sets the checked flag of each new row.
TEST_F(ScanTree, ListTargetRowsAndMarks)
{
    ScanOptions options;
    options.autoSelectFiles = false;
    ItemList list(ItemList::Shape::Flat);
    ScanCounters first;
    ScanFolder(path("sub"), Q("*.*"), first, list, options); // no trailing "/"
    ASSERT_EQ(list.itemCount(), 1);
    EXPECT_EQ(list.rows()[0].folder, path("sub/"));
    EXPECT_EQ(list.rows()[0].name, Q("x.txt"));
    EXPECT_FALSE(list.rows()[0].checked);

    options.autoSelectFiles = true;
    ScanCounters second;
    ScanFolder(path("sub/"), Q("*.*"), second, list, options); // no duplicate test
    ASSERT_EQ(list.itemCount(), 2);
    EXPECT_TRUE(list.rows()[1].checked);
}

// A second scan into the same tree, with fresh counters, adds a folder node again. Its numbers go
// on from the first scan: node 2 is one past node 0 and node 3 one past node 1, so the two folder
// nodes have different keys.
TEST_F(ScanTree, SecondScanContinuesTheKeysAndStartsANewFolderNode)
{
    ItemList tree(ItemList::Shape::Tree);
    ScanCounters c1;
    ScanFolder(path("sub/"), Q("*.*"), c1, tree, ScanOptions{});
    ScanCounters c2;
    ScanFolder(path("sub/"), Q("*.*"), c2, tree, ScanOptions{});
    ASSERT_EQ(tree.nodes().size(), 4u);
    EXPECT_TRUE(tree.nodes()[2].isFolder); // fresh counters: the folder gets a node again
    EXPECT_EQ(tree.nodes()[2].number, tree.nodes()[0].number + 1);
    EXPECT_EQ(tree.nodes()[3].number, tree.nodes()[1].number + 1);
    EXPECT_NE(tree.nodes()[0].key(), tree.nodes()[2].key());
}

// A folder that does not exist gives an empty list and zero items, even with recursion on.
TEST_F(ScanTree, MissingFolderGivesNothing)
{
    ItemList list(ItemList::Shape::Tree);
    ScanCounters c;
    ScanOptions options;
    options.recurse = true;
    ScanFolder(path("no such folder/"), Q("*.*"), c, list, options);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(c.foundItems, 0);
}

namespace {

// Hands the folder (the action) and the items found (the open-ended item value)
// of each yield to a script.
struct ScriptedView : test::RecordingSink {
    // Called on each yield with the last action, the folder being scanned, or an empty string if
    // there is none. It also gets a counters copy in which only foundItems is set.
    std::function<void(const QString&, const ScanCounters&)> onScanYield;
    int calls = 0;
    void yield() override
    {
        ++calls;
        EXPECT_EQ(item.second, 0); // a scan does not know its end
        ScanCounters shown;
        // item.first is the running item count, narrowed to the counter's int32 type.
        shown.foundItems = std::int32_t(item.first);
        if (onScanYield)
            onScanYield(actions.isEmpty() ? QString() : actions.back(), shown);
    }
};

} // namespace

// A timeout of -1 yields at every step, so the script can set StopRequested at the moment the
// count reaches 2. The scan must then stop without adding a third item and keep the two it has.
TEST_F(ScanTree, StopKeepsWhatWasFound)
{
    ScanOptions options;
    options.recurse = true;
    options.doEventsTimeout = -1; // yield at every step
    ScriptedView view;
    int itemsAtStop = -1;
    view.onScanYield = [&](const QString&, const ScanCounters& c) {
        if (c.foundItems == 2 && itemsAtStop < 0) {
            itemsAtStop = c.foundItems;
            StopRequested = true;
        }
    };
    ItemList tree(ItemList::Shape::Tree);
    ScanCounters c;
    ScanFolder(dir.path(), Q("*.*"), c, tree, options, &view);
    EXPECT_EQ(itemsAtStop, 2);
    EXPECT_EQ(c.foundItems, 2);
    EXPECT_EQ(tree.itemCount(), 2);
    EXPECT_TRUE(StopRequested); // the scan does not clear it; the next scan's caller does
}

// With the flag set before the call, not even the root's files are added. The flag is cleared
// afterwards by hand.
TEST_F(ScanTree, StopBeforeTheStartFindsNothing)
{
    StopRequested = true;
    const ItemList list = scan(Q("*.*"), ScanOptions{});
    EXPECT_TRUE(list.empty());
    StopRequested = false;
}

// 1 << 30 is far longer than this scan takes, so no yield comes, while -1 yields at every step.
// That gives more than 20 yields, with a real subfolder reported as an action and the folder link
// never.
TEST_F(ScanTree, YieldsFollowTheTimeout)
{
    ScanOptions options;
    options.recurse = true;
    ScriptedView view;
    QStringList folders;
    view.onScanYield = [&](const QString& folder, const ScanCounters&) { folders << folder; };

    options.doEventsTimeout = 1 << 30;
    ItemList quiet(ItemList::Shape::Tree);
    ScanCounters c1;
    ScanFolder(dir.path(), Q("*.*"), c1, quiet, options, &view);
    EXPECT_EQ(view.calls, 0);

    options.doEventsTimeout = -1;
    ItemList busy(ItemList::Shape::Tree);
    ScanCounters c2;
    ScanFolder(dir.path(), Q("*.*"), c2, busy, options, &view);
    EXPECT_GT(view.calls, 20);
    EXPECT_TRUE(folders.contains(path("sub/deep/")));
    EXPECT_FALSE(folders.contains(path("folder-link/")));
}

// The sink removes "sub" on the first yield, after the root's listing has seen it. Later removals
// find nothing and do nothing. The scan passes over the folder it cannot list, and the counters
// still match the tree.
TEST_F(ScanTree, FolderThatCannotBeListedIsPassedOver)
{
    // "sub" is found by the listing of the root and removed before the scan gets
    // to it; the scan goes on with the other folders.
    ScanOptions options;
    options.recurse = true;
    options.doEventsTimeout = -1;
    ScriptedView view;
    view.onScanYield = [&](const QString&, const ScanCounters&) { fs::remove_all(root() / "sub"); };
    ItemList tree(ItemList::Shape::Tree);
    ScanCounters c;
    ScanFolder(dir.path(), Q("*.txt"), c, tree, options, &view);
    const QStringList items = found(tree);
    EXPECT_FALSE(items.contains(Q("sub/x.txt")));
    EXPECT_TRUE(items.contains(Q(".hid/z.txt")));
    EXPECT_TRUE(items.contains(Q("only/inner/w.txt")));
    EXPECT_EQ(c.foundItems, tree.itemCount());
}
