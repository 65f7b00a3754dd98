/*
 * Checks the models that show an ItemList: FileTreeItemModel for the folder tree and
 * FileListItemModel for the flat list. ModelTest attaches model testers in warning mode and fails
 * a test on any Qt warning collected while it runs. The tests cover batched appends and their
 * announcement, check box rules, rename handlers, sorting and moves with persistent indexes,
 * removal, resets, and a hundred thousand rows. RunModelTest runs a real rename and its undo over
 * files in a temporary folder, with a host that checks at each yield that the model shows only
 * rows the list still holds.
 */
#include "ui/FileListItemModel.h"
#include "ui/FileTreeItemModel.h"
#include "base/Settings.h"
#include "engine/ItemListSort.h"
#include "renaming/RenameRun.h"
#include "renaming/Undo.h"
#include "support/QtTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QStringList>

#include <memory>

using namespace quelt;

// Lets gtest print QString values in failure messages as quoted UTF-8 text.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

// Fails a test on any complaint of the model tester (or any other Qt warning).
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { warnings_ = std::make_unique<test::QtWarningCollector>(); }
    void TearDown() override
    {
        // The testers are destroyed before the warnings are read, so anything they report while
        // being torn down is still caught.
        testers_.clear();
        EXPECT_TRUE(warnings_->warnings().isEmpty()) << warnings_->text().toStdString();
        warnings_.reset();
    }
    void attachTester(QAbstractItemModel* model)
    {
        testers_.push_back(std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Warning));
    }

private:
    std::unique_ptr<test::QtWarningCollector> warnings_;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers_;
};

QString Text(const QAbstractItemModel& model, const QModelIndex& index)
{
    return model.data(index, Qt::DisplayRole).toString();
}

// The check state is read as an int, and any value other than Qt::Checked counts as unchecked.
bool Checked(const QAbstractItemModel& model, const QModelIndex& index)
{
    return model.data(index, Qt::CheckStateRole).toInt() == Qt::Checked;
}

} // namespace

TEST_F(ModelTest, TreeGrowsInBatches)
{
    ItemList tree(ItemList::Shape::Tree);
    FileTreeItemModel model(tree);
    attachTester(&model);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    // While the batch is open the appended items are not yet announced, so the model still reports
    // zero rows until announceAppended.
    ItemList::AppendBatch batch(tree);
    tree.appendItem(Q("/a/"), Q("1"), true);
    tree.appendItem(Q("/a/"), Q("2"), true);
    EXPECT_EQ(model.rowCount(), 0); // not announced yet
    tree.announceAppended();
    ASSERT_EQ(model.rowCount(), 1);
    const QModelIndex a = model.index(0, 0);
    EXPECT_EQ(Text(model, a), Q("/a/"));
    EXPECT_EQ(model.rowCount(a), 2);

    // One batch that grows the last folder and adds new ones.
    tree.appendItem(Q("/a/"), Q("3"), false);
    // One batch that adds a child to the last shown folder and also adds two new folders.
    tree.appendItem(Q("/b/"), Q("4"), false);
    tree.appendItem(Q("/c/"), Q("5"), false);
    inserted.clear();
    tree.announceAppended();
    // The children added to /a/ and the two new folders arrive as two separate insertions.
    EXPECT_EQ(inserted.count(), 2); // children of /a/, then the two folders
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.rowCount(a), 3);
    EXPECT_EQ(Text(model, model.index(0, 0, model.index(2, 0))), Q("5"));
    EXPECT_EQ(model.parent(model.index(0, 0, model.index(1, 0))), model.index(1, 0));
    // An item's tooltip is its folder joined with its name.
    EXPECT_EQ(model.data(model.index(2, 0, a), Qt::ToolTipRole).toString(), Q("/a/3"));

    // An announcement with nothing new leaves the rows as they are.
    tree.announceAppended();
    EXPECT_EQ(model.rowCount(), 3);

    // Out of range and foreign indexes give nothing.
    EXPECT_FALSE(model.index(3, 0).isValid());
    EXPECT_FALSE(model.index(0, 1).isValid());
    // Items are leaves, so an index below an item is invalid, and the root index maps to node -1.
    EXPECT_FALSE(model.index(0, 0, model.index(0, 0, a)).isValid());
    EXPECT_EQ(model.nodeAt(QModelIndex()), -1);
    EXPECT_EQ(model.indexOfNode(model.nodeAt(model.index(1, 0, a))), model.index(1, 0, a));
}

TEST_F(ModelTest, TreeCheckBoxesFollowTheFolderRules)
{
    ItemList tree(ItemList::Shape::Tree);
    for (const char* name : {"x", "y"})
        tree.appendItem(Q("/a/"), Q(name), false);
    tree.appendItem(Q("/b/"), Q("z"), false);
    FileTreeItemModel model(tree);
    attachTester(&model);
    QSignalSpy edited(&model, &ItemListModelBase::checkStateEdited);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    const QModelIndex a = model.index(0, 0);
    EXPECT_TRUE(model.flags(a) & Qt::ItemIsUserCheckable);
    // Checking a folder checks each of its items; this counts as one checkStateEdited, with
    // dataChanged for the folder and for its items.
    ASSERT_TRUE(model.setData(a, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(Checked(model, model.index(0, 0, a)));
    EXPECT_TRUE(Checked(model, model.index(1, 0, a)));
    EXPECT_FALSE(Checked(model, model.index(1, 0)));
    EXPECT_EQ(edited.count(), 1);
    EXPECT_GE(changed.count(), 2); // the folder and its items

    const QModelIndex z = model.index(0, 0, model.index(1, 0));
    ASSERT_TRUE(model.setData(z, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(Checked(model, model.index(1, 0)));
    ASSERT_TRUE(model.setData(z, Qt::Unchecked, Qt::CheckStateRole));
    // Checking the only item of /b/ checks the folder, but unchecking it again leaves the folder
    // checked.
    EXPECT_TRUE(Checked(model, model.index(1, 0))); // the folder stays checked

    changed.clear();
    tree.invertChecked();
    // invertChecked flips every item, so z becomes checked again; the signals come as one per
    // folder node and one per folder's items, four in all.
    EXPECT_EQ(changed.count(), 4); // each folder node and each folder's items
    EXPECT_TRUE(Checked(model, z));
}

TEST_F(ModelTest, TreeRenameOnlyForItemsAndOnlyWhenTheHandlerAgrees)
{
    ItemList tree(ItemList::Shape::Tree);
    tree.appendItem(Q("/a/"), Q("old"), true);
    FileTreeItemModel model(tree);
    attachTester(&model);
    const QModelIndex folder = model.index(0, 0);
    const QModelIndex item = model.index(0, 0, folder);
    // With no rename handler set, items are not editable and a text setData fails.
    EXPECT_FALSE(model.flags(item) & Qt::ItemIsEditable); // no handler: no editing
    EXPECT_FALSE(model.setData(item, Q("new")));

    bool agree = false;
    QStringList asked;
    // The handler receives the node and the new text by reference. Each setData on an item calls
    // it once, first refused and then accepted, which gives two identical entries; setData on the
    // folder never calls it.
    model.setRenameHandler([&](qsizetype node, QString& text) {
        asked << tree.itemFolder(node) + text;
        return agree;
    });
    EXPECT_FALSE(model.flags(folder) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(item) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(folder, Q("/b/")));
    EXPECT_FALSE(model.setData(item, Q("new")));
    EXPECT_EQ(Text(model, item), Q("old"));
    agree = true;
    EXPECT_TRUE(model.setData(item, Q("new")));
    EXPECT_EQ(Text(model, item), Q("new"));
    EXPECT_EQ(asked, (QStringList{Q("/a/new"), Q("/a/new")}));
}

TEST_F(ModelTest, TreeSortKeepsPersistentIndexesWithTheirNodes)
{
    ItemList tree(ItemList::Shape::Tree);
    for (const char* name : {"c", "a", "b"})
        tree.appendItem(Q("/a/"), Q(name), true);
    tree.appendItem(Q("/b/"), Q("z"), true);
    FileTreeItemModel model(tree);
    attachTester(&model);
    const QModelIndex folder = model.index(0, 0);
    const QPersistentModelIndex c(model.index(0, 0, folder));
    const QPersistentModelIndex z(model.index(0, 0, model.index(1, 0)));
    // Sorting reorders the children inside the folder and must carry persistent indexes along: c
    // moves from row 0 to row 2 and still reads "c".
    SortDisplayedList(tree, DisplaySortMode::NameAscending);
    EXPECT_EQ(Text(model, model.index(0, 0, folder)), Q("a"));
    EXPECT_EQ(c.row(), 2);
    EXPECT_EQ(Text(model, c), Q("c"));
    EXPECT_EQ(Text(model, z), Q("z"));
}

TEST_F(ModelTest, TreeResetAndUnannouncedShrink)
{
    ItemList tree(ItemList::Shape::Tree);
    tree.appendItem(Q("/a/"), Q("1"), true);
    FileTreeItemModel model(tree);
    attachTester(&model);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    {
        // Clearing and refilling inside one batch gives a single reset when the batch ends, with
        // both new folders present.
        const ItemList::AppendBatch batch(tree);
        tree.clear();
        tree.appendItem(Q("/new/"), Q("n"), false);
        tree.appendItem(Q("/new2/"), Q("m"), false);
    }
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 2);

    // A clear outside a batch resets the model at once.
    tree.clear();
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ModelTest, ListColumnsMarksAndColours)
{
    ItemList list(ItemList::Shape::Flat);
    FileListItemModel model(list);
    attachTester(&model);
    list.appendItem(Q("/f/"), Q("a.txt"), true);
    list.appendItem(Q("/f/"), Q("b.txt"), false);
    // Appends outside a batch show up at once, as this row count of 2 shows.
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), Q("Name"));
    EXPECT_EQ(Text(model, model.index(1, 0)), Q("/f/"));
    EXPECT_EQ(Text(model, model.index(1, 1)), Q("b.txt"));
    // In the flat model the check box sits only in column 0.
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::CheckStateRole).isValid()); // the box is in the first column
    EXPECT_FALSE(model.index(2, 0).isValid());
    EXPECT_FALSE(model.index(0, 2).isValid());

    list.setRowPreview(0, Q("A.txt"), Q("OK"), 0x0000FF); // 0x00BBGGRR: red
    // Instant preview widens the model from two to four columns and renames the headers. Row 1 has
    // no preview colour, so its validation cell gives no foreground.
    model.setInstantPreview(true);
    EXPECT_EQ(model.columnCount(), 4);
    const QStringList headers{Q("Path"), Q("Old Name"), Q("New Name"), Q("Validation")};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(model.headerData(i, Qt::Horizontal).toString(), headers[i]);
    EXPECT_EQ(Text(model, model.index(0, 2)), Q("A.txt"));
    EXPECT_EQ(Text(model, model.index(0, 3)), Q("OK"));
    EXPECT_EQ(model.data(model.index(0, 3), Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_FALSE(model.data(model.index(1, 3), Qt::ForegroundRole).isValid()); // the view's own colour

    QSignalSpy edited(&model, &ItemListModelBase::checkStateEdited);
    EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(list.rows()[1].checked);
    // A check state on the name column is refused, so only the first setData counts as an edit.
    EXPECT_FALSE(model.setData(model.index(1, 1), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(edited.count(), 1);
}

TEST_F(ModelTest, ListMovesAndHeaderSortKeepTheSelection)
{
    ItemList list(ItemList::Shape::Flat);
    for (const char* name : {"c", "a", "d", "b"})
        list.appendItem(Q("/f/"), Q(name), true);
    FileListItemModel model(list);
    attachTester(&model);
    const QPersistentModelIndex d(model.index(2, 1));

    std::vector<bool> selected{false, false, true, false};
    // Moving the selected row "d" to the top; the persistent index follows it to row 0.
    list.moveRows(selected, MoveDirection::Top);
    EXPECT_EQ(Text(model, model.index(0, 1)), Q("d"));
    EXPECT_EQ(d.row(), 0);

    // Descending gives d, c, b, a; ascending then puts "d" last, at row 3, and the persistent
    // index follows it.
    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(Text(model, model.index(0, 1)), Q("d"));
    EXPECT_EQ(Text(model, model.index(3, 1)), Q("a"));
    model.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(d.row(), 3);
    EXPECT_EQ(Text(model, d), Q("d"));
}

TEST_F(ModelTest, ListRemovalIsOneRefresh)
{
    ItemList list(ItemList::Shape::Flat);
    for (int i = 0; i < 10; ++i)
        list.appendItem(Q("/f/"), QString::number(i), true);
    FileListItemModel model(list);
    attachTester(&model);
    std::vector<bool> selected(10, false);
    selected[3] = selected[7] = true;
    // Rows 3 and 7 go in one call, so "4" moves up into row 3.
    list.removeRows(selected);
    EXPECT_EQ(model.rowCount(), 8);
    EXPECT_EQ(Text(model, model.index(3, 1)), Q("4"));
}

TEST_F(ModelTest, HundredThousandRowsArriveInBatches)
{
    ItemList list(ItemList::Shape::Flat);
    FileListItemModel model(list);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    const QString folder = Q("/big/");
    for (int step = 0; step < 10; ++step) {
        // Closing each scope announces its 10000 rows as one insertion, so ten batches give ten
        // rowsInserted rather than one per row.
        const ItemList::AppendBatch batch(list);
        for (int i = 0; i < 10000; ++i)
            list.appendItem(folder, QString::number(step * 10000 + i), true);
    }
    EXPECT_EQ(inserted.count(), 10);
    EXPECT_EQ(model.rowCount(), 100000);
    EXPECT_EQ(Text(model, model.index(99999, 1)), Q("99999"));
}

// ---- The main list's adapters during a rename run and its undo ----

namespace {

// The names a model shows, folder by folder (tree) or row by row (flat).
QStringList ShownNames(const QAbstractItemModel& model, bool tree)
{
    // In the tree each top row is a folder and each child a name; in the flat list column 0 holds
    // the folder and column 1 the name. Both shapes therefore produce folder plus name entries
    // that compare against the same stored list.
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex top = model.index(row, 0);
        if (!tree) {
            names << Text(model, model.index(row, 0)) + Text(model, model.index(row, 1));
            continue;
        }
        for (int child = 0; child < model.rowCount(top); ++child)
            names << Text(model, top) + Text(model, model.index(child, 0, top));
    }
    return names;
}

// The same names read from the list's own storage, for the first `shown` entries.
QStringList StoredNames(const ItemList& list)
{
    QStringList names;
    // forEachItem visits the stored items in list order; their checked flag is ignored here.
    list.forEachItem([&](const QString& folder, const QString& name, bool) { names << folder + name; });
    return names;
}

// The renaming window of the test: at every yield the model must show a prefix
// of what the list holds (rows announced so far), never a row the list lost.
class CheckingHost : public test::RecordingSink, public RenameHost {
public:
    CheckingHost(const QAbstractItemModel& model, const ItemList& list, bool tree)
        : model_(model), list_(list), tree_(tree)
    {
    }
    void yield() override
    {
        // The base yield runs first, so recording carries on as usual.
        RecordingSink::yield();
        const QStringList shown = ShownNames(model_, tree_);
        const QStringList stored = StoredNames(list_);
        // The shown names must match the start of the stored names; a mismatch means the model
        // shows a row that is gone or out of order, and it is counted rather than failing at once.
        if (shown != stored.mid(0, shown.size()))
            ++staleYields;
    }
    int staleYields = 0;

private:
    const QAbstractItemModel& model_;
    const ItemList& list_;
    bool tree_;
};

class RunModelTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        savedHome_ = qgetenv("QUELT_HOME");
        // QUELT_HOME points at a temporary folder for the test, and TearDown restores the old
        // value.
        qputenv("QUELT_HOME", home_.path().toUtf8());
        // Settings and the rename state are global objects, so they are reset before and after
        // each test to keep tests apart.
        AppSettings() = Settings{};
        AppSettings().DoEventsTimeout = -1; // every step is due: the rebuild announces row by row
        RenameState() = RenameRunState{};
    }
    void TearDown() override
    {
        AppSettings() = Settings{};
        RenameState() = RenameRunState{};
        qputenv("QUELT_HOME", savedHome_);
        ModelTest::TearDown();
    }

    test::TempDir home_;
    test::TempDir work_;
    QByteArray savedHome_;
};

} // namespace

TEST_F(RunModelTest, AdaptersSeeEveryChangeOfARenameRunAndItsUndo)
{
    const QString top = work_.path();
    const QString sub = top + Q("sub/");
    ASSERT_TRUE(QDir().mkpath(sub));
    const std::vector<std::pair<QString, QString>> files{{top, Q("a")}, {top, Q("b")}, {sub, Q("c")}};
    for (const auto& [folder, name] : files)
        test::WriteBytes((folder + name).toStdString(), "x");

    for (const bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "tree" : "flat");
        // The same run and undo are done once per shape, each time with a fresh main list and
        // model.
        BasicMainList mainList(tree ? ItemList::Shape::Tree : ItemList::Shape::Flat);
        ItemList& list = mainList.itemList();
        for (const auto& [folder, name] : files)
            list.appendItem(folder, name, true);
        std::unique_ptr<ItemListModelBase> model;
        if (tree)
            model = std::make_unique<FileTreeItemModel>(list);
        else
            model = std::make_unique<FileListItemModel>(list);
        attachTester(model.get());
        QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
        EXPECT_EQ(ShownNames(*model, tree), (QStringList{top + "a", top + "b", sub + "c"}));

        PreviewArray items;
        for (const auto& [folder, name] : files) {
            PreviewItem item;
            item.folder = folder;
            item.oldName = name;
            item.newName = name.toUpper();
            // Each item is renamed to upper case and marked included, selected and valid, so the
            // run renames all three files.
            item.included = item.selected = item.valid = true;
            items.push_back(item);
        }
        CheckingHost host(*model, list, tree);
        ScriptedPrompt prompt;
        RenameRunContext context;
        context.prompt = &prompt;
        context.mainList = &mainList;
        // host serves in both host roles, so its yield check runs at every step; with
        // DoEventsTimeout at -1 every step yields.
        RunRename(items, int(items.size()), RunOrigin::FromMainList, host, host, context);
        EXPECT_EQ(RenameState().result.renamedCount, 3);
        EXPECT_EQ(ShownNames(*model, tree), (QStringList{top + "A", top + "B", sub + "C"}));
        EXPECT_EQ(resets.count(), 1);       // the list was emptied once
        EXPECT_GE(inserted.count(), 2);     // and refilled in steps
        EXPECT_EQ(host.staleYields, 0);

        resets.clear();
        // Undo must bring back the lower-case names both on disk and in the model, with at least
        // one reset.
        RunUndo(RenameState().undo, host, host, prompt, &mainList);
        EXPECT_EQ(ShownNames(*model, tree), (QStringList{top + "a", top + "b", sub + "c"}));
        EXPECT_GE(resets.count(), 1);
        EXPECT_EQ(host.staleYields, 0);
        EXPECT_TRUE(QFile::exists(top + Q("a")));
        // Clearing the rename state keeps the flat run's undo data from reaching the tree pass.
        RenameState() = RenameRunState{};
    }
}
