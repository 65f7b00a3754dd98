/*
 * Exercises the list commands against real files in a temporary folder: splitting paths, adding
 * dropped files and folders, importing and exporting list files, picking a dialog's start folder,
 * removing files, gating previews and renames, and writing an inline preview back into the rows.
 * The ListFiles fixture owns a temporary directory and an empty flat ItemList; touch makes empty
 * files under the directory and names reads the row names back in order. FakeRemoval stands in for
 * the trash and the permanent delete, and ScriptedPrompt answers questions from a script while
 * recording each one asked. The preview tests drive PreviewNames through a RecordingSink whose
 * onYield hook lets a test reorder the list or request a stop while the preview runs.
 */
#include "app/InlinePreview.h"
#include "app/ListCommands.h"
#include "app/ListExport.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "engine/PreviewEngine.h"
#include "platform/NameCodec.h"
#include "platform/ProgramFiles.h"
#include "support/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <set>

#include <fcntl.h>
#include <unistd.h>

using namespace quelt;

namespace {

// Reads the literal as UTF-8 so names with non-ASCII characters reach Qt unchanged.
QString Q(const char* text) { return QString::fromUtf8(text); }

// One enabled rule that replaces underscores with spaces in the title only; the preview tests rely
// on it turning 'a_1.txt' into 'a 1.txt' and 'n_0' into 'n 0'.
RuleLine UnderscoreRule()
{
    return RuleLine{Q("Title & Extension"), Q("Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>"),
                    QString(), true};
}

class ListFiles : public ::testing::Test {
protected:
    // Creates an empty file at the relative name, making missing parent folders first so nested
    // names such as 'sub/deeper/two.txt' work. A failed open is reported as a test failure, but
    // the full path is returned either way.
    QString touch(const char* name)
    {
        const QString path = dir.filePath(Q(name));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    // Row names in list order, for comparing the whole list with one expectation.
    QStringList names() const
    {
        QStringList result;
        for (const ListRow& row : list.rows())
            result << row.name;
        return result;
    }
    QTemporaryDir dir;
    // Starts empty for each test; the commands under test fill it.
    ItemList list{ItemList::Shape::Flat};
};

// The folder part keeps its trailing slash, so folder plus name rebuilds the path. A path ending
// in a slash still yields its last folder, 'b', as the name.
TEST_F(ListFiles, SplitFullPathKeepsTheSlashWithTheFolder)
{
    EXPECT_EQ(SplitFullPath(Q("/a/b/c.txt")).folder, Q("/a/b/"));
    EXPECT_EQ(SplitFullPath(Q("/a/b/c.txt")).name, Q("c.txt"));
    EXPECT_EQ(SplitFullPath(Q("/a/b/")).name, Q("b"));
    EXPECT_EQ(SplitFullPath(Q("/c.txt")).folder, Q("/"));
}

// Traced count: the dropped file adds 1, the dropped folder adds its 2 files at any depth, hidden
// one included, and the missing 'gone' path adds nothing, giving 3.
TEST_F(ListFiles, DroppedFolderAddsEveryFileBelowItWithoutAttributeFilter)
{
    const QString one = touch("one.txt");
    touch("sub/.hidden.txt");
    touch("sub/deeper/two.txt");
    ScanOptions options;
    options.attributes.enableAttrFilter = true;
    options.attributes.showHidden = true;
    EXPECT_EQ(AddDroppedPaths(list, {one, dir.filePath(Q("sub")), dir.filePath(Q("gone"))}, options), 3);
    EXPECT_EQ(names(), (QStringList{Q("one.txt"), Q(".hidden.txt"), Q("two.txt")}));
}

// With foldersOnly, dropping the temporary folder adds the folders below it, 'sub' and then
// 'deeper'. It adds neither the dropped folder itself nor any file.
TEST_F(ListFiles, DroppedFolderInFoldersModeAddsItsFolders)
{
    touch("sub/deeper/two.txt");
    ScanOptions options;
    options.foldersOnly = true;
    AddDroppedPaths(list, {dir.path()}, options);
    EXPECT_EQ(names(), (QStringList{Q("sub"), Q("deeper")}));
}

TEST_F(ListFiles, ImportListTakesFilesOrFoldersByMode)
{
    const QString file = touch("x.txt");
    QDir(dir.path()).mkdir(Q("folder"));
    const QString listFile = dir.filePath(Q("list.txt"));
    QFile out(listFile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The list file holds a file, a folder, a missing path and an empty line, so both modes must
    // skip the last two.
    out.write((file + "\n" + dir.filePath(Q("folder")) + "\n" + dir.filePath(Q("missing")) + "\n\n").toUtf8());
    out.close();
    // With the folder flag false only the existing file is taken; with it true, below, only the
    // folder is.
    ASSERT_TRUE(ImportListFile(listFile, list, false, true));
    EXPECT_EQ(names(), QStringList{Q("x.txt")});
    list.clear();
    ASSERT_TRUE(ImportListFile(listFile, list, true, true));
    EXPECT_EQ(names(), QStringList{Q("folder")});
    // A list file that does not exist makes the import report failure.
    EXPECT_FALSE(ImportListFile(dir.filePath(Q("nothing.txt")), list, false, true));
}

TEST_F(ListFiles, ExportedListImportsToTheSameRows)
{
    // Names as bytes: Latin-1 (not UTF-8), UTF-8, and spaces at either end.
    const QByteArray names[] = {"caf\xe9.txt", "\xc3\xbcn\xc3\xaf.txt", " lead.txt", "trail.txt ", "plain.txt"};
    const QString folder = dir.path() + u'/';
    ItemList exported(ItemList::Shape::Flat);
    for (const QByteArray& name : names) {
        // The files are created through the POSIX calls with raw bytes so a Latin-1 name reaches
        // the disk as is; O_EXCL makes a name clash fail the assertion.
        const QByteArray path = platform::SystemPath(folder) + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << path.constData();
        ::close(fd);
        // Each row is built from the decoded form of the same bytes, which is what the import must
        // reproduce.
        exported.appendItem(folder, platform::DecodeName(name), true);
    }
    const QString listFile = dir.filePath(Q("list.txt"));
    ASSERT_TRUE(WriteExportFile(listFile, TextListExport(exported, CurrentExportFooter(Q("Quelt")))));
    ASSERT_TRUE(ImportListFile(listFile, list, false, true));
    ASSERT_EQ(list.rows().size(), exported.rows().size());
    for (std::size_t i = 0; i < list.rows().size(); ++i) {
        EXPECT_EQ(list.rows()[i].folder, exported.rows()[i].folder);
        // Names are compared as encoded bytes, so the check is that each row maps back to the same
        // on-disk name after export and import.
        EXPECT_EQ(platform::EncodeName(list.rows()[i].name), platform::EncodeName(exported.rows()[i].name)) << i;
    }
}

// Only an existing folder chosen earlier is kept. An empty value, the program folder, a folder
// inside it, or a folder that no longer exists all fall back to the home folder.
TEST(DialogStartFolder, TheLastFolderChosenElseHomeNeverTheProgramFolder)
{
    QTemporaryDir chosen;
    const QString program = platform::ProgramFolder();
    const struct {
        QString lastChosen;
        QString expected;
    } cases[] = {
        {chosen.path(), chosen.path()},
        {QString(), QDir::homePath()},
        {program, QDir::homePath()},
        {program + QStringLiteral("rules/"), QDir::homePath()},
        {chosen.filePath(Q("gone")), QDir::homePath()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialogStartFolder(c.lastChosen), c.expected) << c.lastChosen.toStdString();
}

/// Records which files went where instead of touching the trash.
struct FakeRemoval {
    // Paths in noTrash cannot be trashed but can be deleted; paths in locked fail both ways.
    std::set<QString> noTrash, locked, trashed, deleted;
    // The first callable plays the trash and the second the permanent delete. Each records a path
    // only when it succeeds.
    FileRemoval removal()
    {
        return {[this](const QString& p) {
                    if (noTrash.count(p) || locked.count(p))
                        return false;
                    trashed.insert(p);
                    return true;
                },
                [this](const QString& p) {
                    if (locked.count(p))
                        return false;
                    deleted.insert(p);
                    return true;
                }};
    }
};

// The selection {true, false} picks only the first row. A No removes nothing and returns 0 after
// one Warning question; a Yes trashes only 'a.txt' and drops its row, so only 'b.txt' is left.
TEST_F(ListFiles, RemovingFilesAsksFirstAndMovesThemToTheTrash)
{
    const QString a = touch("a.txt"), b = touch("b.txt");
    list.appendItem(dir.path() + u'/', Q("a.txt"), true);
    list.appendItem(dir.path() + u'/', Q("b.txt"), true);
    FakeRemoval fake;
    ScriptedPrompt no({PromptAnswer::No});
    EXPECT_EQ(RemoveFilesPhysically(list, {true, false}, no, Q("cap"), fake.removal()), 0);
    EXPECT_TRUE(fake.trashed.empty());
    ASSERT_EQ(no.asked.size(), 1u);
    EXPECT_EQ(no.asked[0].icon, PromptIcon::Warning);

    ScriptedPrompt yes({PromptAnswer::Yes});
    EXPECT_EQ(RemoveFilesPhysically(list, {true, false}, yes, Q("cap"), fake.removal()), 1);
    EXPECT_EQ(fake.trashed, std::set<QString>{a});
    EXPECT_EQ(names(), QStringList{Q("b.txt")});
    EXPECT_EQ(yes.asked.size(), 1u);
    (void)b;
}

// Both files refuse the trash. Answering Yes to removal and No to deleting for good deletes
// nothing, and a third question still reports the failure, so three questions are asked with two
// scripted answers.
TEST_F(ListFiles, WithoutATrashFilesAreDeletedOnlyAfterASecondYes)
{
    const QString a = touch("a.txt"), b = touch("b.txt");
    list.appendItem(dir.path() + u'/', Q("a.txt"), true);
    list.appendItem(dir.path() + u'/', Q("b.txt"), true);
    FakeRemoval fake;
    fake.noTrash = {a, b};
    ScriptedPrompt keep({PromptAnswer::Yes, PromptAnswer::No});
    EXPECT_EQ(RemoveFilesPhysically(list, {true, true}, keep, Q("cap"), fake.removal()), 0);
    EXPECT_TRUE(fake.deleted.empty());
    ASSERT_EQ(keep.asked.size(), 3u);
    EXPECT_EQ(keep.asked[1].text, DeleteForGoodQuestion);
    EXPECT_EQ(keep.asked[2].text, RemoveFilesFailed);

    // On the second run 'b.txt' is locked: 'a.txt' is deleted and its row removed, the count is 1,
    // and the last question uses the Error icon.
    fake.locked = {b};
    ScriptedPrompt go({PromptAnswer::Yes, PromptAnswer::Yes});
    EXPECT_EQ(RemoveFilesPhysically(list, {true, true}, go, Q("cap"), fake.removal()), 1);
    EXPECT_EQ(fake.deleted, std::set<QString>{a});
    EXPECT_EQ(names(), QStringList{Q("b.txt")});
    EXPECT_EQ(go.asked.back().icon, PromptIcon::Error);
}

// With no row selected the command returns 0 without a single question, so the default removal is
// never reached.
TEST_F(ListFiles, NothingSelectedAsksNothing)
{
    list.appendItem(dir.path() + u'/', Q("a.txt"), true);
    ScriptedPrompt prompt;
    EXPECT_EQ(RemoveFilesPhysically(list, {false}, prompt, Q("cap")), 0);
    EXPECT_TRUE(prompt.asked.empty());
}

// Adds the preview colours, a stop control and a sink that records progress actions and can run
// code at each yield.
class InlinePreviewTest : public ListFiles {
protected:
    PreviewColours colours{1, 2, 3};
    RunControl control;
    test::RecordingSink sink;
};

TEST_F(InlinePreviewTest, WritesNamesValidationAndColours)
{
    list.appendItem(Q("/f/"), Q("a_1.txt"), true);
    list.appendItem(Q("/f/"), Q("b_2.txt"), false);
    // The checked row gets its new name, ValidationOk and the first colour, 1. The unchecked row
    // gets no name or validation and the third colour, 3.
    EXPECT_TRUE(PreviewNames(list, {UnderscoreRule()}, sink, control, false, colours, 100));
    EXPECT_EQ(list.rows()[0].newName, Q("a 1.txt"));
    EXPECT_EQ(list.rows()[0].validation, ValidationOk);
    EXPECT_EQ(list.rows()[0].colour, 1u);
    EXPECT_EQ(list.rows()[1].newName, QString());
    EXPECT_EQ(list.rows()[1].validation, QString());
    EXPECT_EQ(list.rows()[1].colour, 3u);
    EXPECT_TRUE(sink.actions.contains(Q("Updating list, please wait...")));
}

TEST_F(InlinePreviewTest, AReorderedRowIsFoundByItsName)
{
    list.appendItem(Q("/f/"), Q("a_1.txt"), true);
    list.appendItem(Q("/f/"), Q("b_2.txt"), true);
    // The preview sees the list in one order; the rows are reordered at its first yield.
    sink.onYield = [this] {
        if (list.rows()[0].name == Q("a_1.txt") && !ThePreviewArray().empty() &&
            ThePreviewArray()[0].newName == Q("a 1.txt"))
            list.sortByColumn(1, false);
    };
    EXPECT_TRUE(PreviewNames(list, {UnderscoreRule()}, sink, control, false, colours, -1));
    // Each row still carries its own name with underscores replaced, so results are matched to
    // rows by name rather than by position.
    ASSERT_EQ(list.rows()[0].name, Q("b_2.txt"));
    for (const ListRow& row : list.rows())
        EXPECT_EQ(row.newName, QString(row.name).replace(u'_', u' ')) << row.name.toStdString();
}

// Five checked rows; the stop is requested at the second yield counted after the update action has
// started.
TEST_F(InlinePreviewTest, AStopLeavesTheRemainingRowsAsTheyWere)
{
    for (int i = 0; i < 5; ++i)
        list.appendItem(Q("/f/"), QStringLiteral("n_%1").arg(i), true);
    int yields = 0;
    sink.onYield = [&] {
        if (sink.actions.contains(Q("Updating list, please wait...")) && ++yields == 2)
            control.requestStop();
    };
    // A stopped preview returns false: the first row was already written and the last keeps an
    // empty new name.
    EXPECT_FALSE(PreviewNames(list, {UnderscoreRule()}, sink, control, false, colours, -1));
    EXPECT_EQ(list.rows()[0].newName, Q("n 0"));
    EXPECT_EQ(list.rows()[4].newName, QString());
}

} // namespace

namespace {

// Each case is one call of a gate with a fresh prompt. A failing gate asks exactly one Information
// question whose text begins as given and whose caption names the command. A ready gate asks
// nothing.
TEST(RenameGates, SayWhatIsMissingBeforeAPreviewOrARename)
{
    ItemList unchecked(ItemList::Shape::Flat);
    unchecked.appendItem(Q("/a/"), Q("x.txt"), false);
    ItemList checked(ItemList::Shape::Flat);
    checked.appendItem(Q("/a/"), Q("x.txt"), true);
    ItemList tree(ItemList::Shape::Tree);
    tree.appendItem(Q("/a/"), Q("x.txt"), false);
    const struct {
        const char* name;
        bool preview; // ReadyToPreview, else ReadyToRenameList
        const ItemList& items;
        qsizetype rules;
        bool ready;
        const char* start; // of the message, empty when none
        const char* caption;
    } cases[] = {
        {"preview, nothing checked", true, unchecked, 1, false, "Please add and check at least one", "Preview & Rename"},
        {"preview, tree unchecked", true, tree, 1, false, "Please select at least one", "Preview & Rename"},
        {"preview, no rule", true, checked, 0, false, "Please create at least one rule...", "Preview & Rename"},
        {"preview, ready", true, checked, 1, true, "", ""},
        {"rename, no rule first", false, unchecked, 0, false, "Please create at least one rule...", "Rename"},
        {"rename, nothing checked", false, unchecked, 1, false, "No items selected.", "Rename"},
        {"rename, ready", false, checked, 2, true, "", ""},
    };
    for (const auto& c : cases) {
        ScriptedPrompt prompt;
        const bool ready = c.preview ? ReadyToPreview(c.items, c.rules, prompt)
                                     : ReadyToRenameList(c.items, c.rules, prompt);
        EXPECT_EQ(ready, c.ready) << c.name;
        if (c.ready) {
            EXPECT_TRUE(prompt.asked.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(prompt.asked.size(), 1u) << c.name;
        EXPECT_TRUE(prompt.asked[0].text.startsWith(Q(c.start))) << c.name;
        EXPECT_EQ(prompt.asked[0].caption, Q(c.caption)) << c.name;
        EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Information) << c.name;
    }
}

// The preview belongs to the list only when it has the same length and each entry's folder and old
// name match the row at the same index. A swap or a shorter array fails.
TEST(InlinePreviewOfTheList, IsTheListsOnlyRowForRow)
{
    ItemList list(ItemList::Shape::Flat);
    list.appendItem(Q("/a/"), Q("x.txt"), true);
    list.appendItem(Q("/a/"), Q("y.txt"), true);
    PreviewArray preview(2);
    preview[0].folder = preview[1].folder = Q("/a/");
    preview[0].oldName = Q("x.txt");
    preview[1].oldName = Q("y.txt");
    EXPECT_TRUE(PreviewIsOfList(preview, list));
    std::swap(preview[0], preview[1]);
    EXPECT_FALSE(PreviewIsOfList(preview, list)) << "reordered since";
    preview.pop_back();
    EXPECT_FALSE(PreviewIsOfList(preview, list)) << "another list";
}

// Clearing resets the new name, validation and colour to empty or zero, and leaves the name and
// check mark as they were.
TEST(InlinePreviewOfTheList, ClearingTheColumnsLeavesNamesAndMarks)
{
    ItemList list(ItemList::Shape::Flat);
    list.appendItem(Q("/a/"), Q("x.txt"), true);
    list.setRowPreviewQuietly(0, Q("y.txt"), ValidationOk, 0x00FF00);
    ClearPreviewColumns(list);
    const ListRow& row = list.rows()[0];
    EXPECT_EQ(row.name, Q("x.txt"));
    EXPECT_TRUE(row.checked);
    EXPECT_TRUE(row.newName.isEmpty());
    EXPECT_TRUE(row.validation.isEmpty());
    EXPECT_EQ(row.colour, 0u);
}

// Copying from a tree keeps order and folder plus name, and gives every copied row the mark passed
// in, here true, even for the item that was unchecked in the tree.
TEST(ItemListCopy, TreeItemsBecomeRowsWithTheGivenMark)
{
    ItemList tree(ItemList::Shape::Tree);
    tree.appendItem(Q("/a/"), Q("x.txt"), false);
    tree.appendItem(Q("/b/"), Q("y.txt"), true);
    ItemList list(ItemList::Shape::Flat);
    list.appendItemsOf(tree, true);
    ASSERT_EQ(list.rows().size(), 2u);
    EXPECT_EQ(list.rows()[1].folder + list.rows()[1].name, Q("/b/y.txt"));
    EXPECT_TRUE(list.rows()[0].checked && list.rows()[1].checked);
}

} // namespace
