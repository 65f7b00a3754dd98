/*
 * Tests the undo of a rename run and the restore from the recovery file. Each test renames files
 * in a temporary folder through run(), then undoes the run from the in-memory record (UndoLastRun)
 * or from the file on disk (RestoreFromDR, or UndoLastRun with UndoFromRecoveryFile set), and
 * checks names, contents, prompts and log lines. ScriptedPrompt answers the questions in order and
 * records what was asked, so each test sets prompt before the undo and reads prompt.asked
 * afterwards. restart() drops the in-memory record, so after it only the file on disk can drive a
 * restore. The UndoTest helpers build recovery files byte by byte, torn or foreign ones included.
 */
#include "RenamingTestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace quelt {
namespace {

using test::Native;
using test::RenamingTest;

// The last message of an undo or restore that ends with no failure; tests compare lastMessage()
// with it to tell a full success from a finish with errors.
const QString Success = QStringLiteral("Undo process has been completed successfully!");

// Adds to RenamingTest a prompt member that outlives each call, and helpers that write recovery
// files: four start lines, then one triple of folder, old name and new name per item, each line
// ended by CR LF.
class UndoTest : public RenamingTest {
protected:
    /// Runs an undo of the current record as the "&Undo" button does, answering OK.
    void undoLastRun()
    {
        // A fresh script for each undo, so answers and questions recorded by an earlier step do
        // not carry over; the single Ok answers the confirmation question.
        prompt = ScriptedPrompt({PromptAnswer::Ok});
        UndoLastRun(prompt, undoWindow());
    }
    // A null string when nothing was asked, otherwise the text of the last prompt, which after a
    // finished undo is its result message.
    QString lastMessage() const { return prompt.asked.empty() ? QString() : prompt.asked.back().text; }
    void writeRecoveryFile(const QByteArray& bytes) const { test::WriteBytes(Native(recoveryFile()), bytes); }
    QByteArray recoveryStart(int count) const
    {
        // Header, date, time and item count. The count is how many triples the run announced,
        // which can be more than the triples present when a journal was cut short, as in
        // TornLastTriple.
        return "#Quelt Disaster Recovery File v1.0\r\n1/2/26\r\n10:00:00\r\n" + QByteArray::number(count) + "\r\n";
    }
    QByteArray triple(const QString& folder, const QString& oldName, const QString& newName) const
    {
        // Each part goes through platform::EncodeName, so the bytes match the names on disk,
        // including names that are not UTF-8; the folder is made absolute by path().
        return platform::EncodeName(path(folder)) + "\r\n" + platform::EncodeName(oldName) + "\r\n"
            + platform::EncodeName(newName) + "\r\n";
    }
};

TEST_F(UndoTest, UndoOfARunWithOneFailureRestoresTheRenamedItems)
{
    // Item 3 is never created, so it fails in the run; "same" keeps its name, yet the run counts
    // it as renamed.
    PreviewArray items;
    for (int i = 1; i <= 5; ++i) {
        const QString name = QString::number(i);
        if (i != 3)
            makeFile(name);
        items.push_back(item("", name, "n" + name));
    }
    items.push_back(item("", "same", "same"));
    makeFile("same");
    run(items, RunOrigin::FromMainList);
    // Five: the four real renames plus the unchanged "same".
    ASSERT_EQ(RenameState().result.renamedCount, 5);
    ASSERT_TRUE(recoveryFileExists());

    undoLastRun();
    // Two prompts: the Warning question, then the Information result.
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[0].text, "Undo changes of 5 item(s)?");
    EXPECT_EQ(prompt.asked[0].caption, "Undo Changes");
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Warning);
    EXPECT_EQ(lastMessage(), Success);
    EXPECT_EQ(prompt.asked.back().icon, PromptIcon::Information);
    EXPECT_EQ(lastUndo.restored, 5);
    EXPECT_EQ(lastUndo.failed, 0);
    EXPECT_EQ(names(), (QStringList{"1", "2", "4", "5", "same"}));

    // The list shows the old names again, and nothing is offered a second time.
    const std::vector<ListRow>& rows = mainList.itemList().rows();
    // The list still holds all six rows, the failed item 3 among them, under their old names.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].name, "1");
    EXPECT_EQ(rows[2].name, "3");
    // After a full success the record is spent: the undo is no longer offered and the recovery
    // file is gone.
    EXPECT_FALSE(RenameState().undoEnabled);
    EXPECT_FALSE(recoveryFileExists());
    EXPECT_EQ(mainList.statusText, "Preparing to restore...");
    const QStringList log = logTexts();
    EXPECT_TRUE(log.contains(QStringLiteral("Name of file \"%1\" restored successfully.").arg(path("1"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Name of file \"%1\" restored successfully.").arg(path("same"))));
}

TEST_F(UndoTest, CancelOrNothingRenamedLeavesEverything)
{
    makeFile("a");
    PreviewArray items{item("", "a", "b")};
    run(items);
    // Cancel on the question returns false, renames nothing and keeps the undo offered.
    prompt = ScriptedPrompt({PromptAnswer::Cancel});
    EXPECT_FALSE(UndoLastRun(prompt, undoWindow()));
    EXPECT_EQ(names(), QStringList{"b"});
    EXPECT_TRUE(RenameState().undoEnabled);

    // After restart there is no record and no file, so UndoLastRun returns false before any
    // question and opens no undo window.
    restart();
    prompt = ScriptedPrompt();
    EXPECT_FALSE(UndoLastRun(prompt, undoWindow()));
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_EQ(undoWindows, 0);
}

TEST_F(UndoTest, FailedRestoreIsReportedAndNothingIsOverwritten)
{
    struct Row { bool logging; QString suffix; };
    // Two passes, logging on and off: only with logging on does the error message point to the log
    // file.
    for (const Row& r : {Row{true, " (View the log file for more details)"}, Row{false, ""}}) {
        AppSettings().EnableLogging = r.logging;
        makeFile("a", "first");
        makeFile("c", "C");
        PreviewArray items{item("", "a", "b"), item("", "c", "d")};
        run(items);
        // With "a" recreated, restoring b -> a would hit an existing name; the undo must leave it
        // untouched and still restore c -> d.
        makeFile("a", "newcomer"); // takes the old name back before the undo
        undoLastRun();
        EXPECT_EQ(lastMessage(),
                  "Undo process completed with errors...\r\n\r\n1 name(s) were unable to restore..." + r.suffix);
        EXPECT_EQ(prompt.asked.back().icon, PromptIcon::Error);
        EXPECT_EQ(content("a"), "newcomer");
        EXPECT_EQ(content("b"), "first");
        EXPECT_EQ(content("c"), "C");
        ::unlink(Native(path("a")).c_str());
        ::unlink(Native(path("b")).c_str());
        ::unlink(Native(path("c")).c_str());
    }
    // The log gathers lines from both passes; the Error 58 line names the path that was in the
    // way.
    EXPECT_TRUE(logTexts().contains(
        QStringLiteral("Unable to restore the name of \"%1\" (Error 58: File exists)").arg(path("a"))));
}

TEST_F(UndoTest, UndoOfAChainGoesInExactReverse)
{
    // After the run, 2, 3 and 4 hold the contents 1, 2 and 3. A restore works only once its old
    // name is free, so the undo must do 2 -> 1, then 3 -> 2, then 4 -> 3; any other order hits an
    // existing name.
    for (int n = 1; n <= 3; ++n)
        makeFile(QString::number(n), QByteArray::number(n));
    PreviewArray items{item("", "1", "2"), item("", "2", "3"), item("", "3", "4")};
    run(items);
    ASSERT_EQ(RenameState().result.renamedCount, 3);
    undoLastRun();
    EXPECT_EQ(lastUndo.failed, 0);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(content(QString::number(n)), QByteArray::number(n));
    EXPECT_FALSE(exists("4"));
}

// Renames folder X together with X/sub/inner inside it, and XY/other beside it, whose folder name
// also starts with X. Once X is Y, the folder recorded for inner no longer exists under that name.
class FolderModeUndoTest : public UndoTest {
protected:
    void SetUp() override
    {
        UndoTest::SetUp();
        makeFolder("X");
        makeFolder("X/sub");
        makeFolder("X/sub/inner");
        makeFolder("XY");
        makeFolder("XY/other");
        items_ = {item("", "X", "Y"), item("X/sub/", "inner", "inner2"), item("XY/", "other", "other2")};
        // The third argument is true here, and the undo leaves the main list in folders-only mode,
        // as checked below.
        run(items_, RunOrigin::FromPreviewWindow, true);
        ASSERT_EQ(RenameState().result.renamedCount, 3);
    }
    void expectAsBefore() const
    {
        EXPECT_EQ(names(), (QStringList{"X", "XY"}));
        EXPECT_EQ(names("X/sub"), QStringList{"inner"});
        EXPECT_EQ(names("XY"), QStringList{"other"});
    }
    PreviewArray items_;
};

TEST_F(FolderModeUndoTest, FromTheRecordCorrectsTheInnerFolderBack)
{
    undoLastRun();
    EXPECT_EQ(lastMessage(), Success);
    expectAsBefore();
    // After the undo the record's folder for the inner item reads X/sub/ again, and the list row
    // shows that folder with the old name.
    EXPECT_EQ(RenameState().undo.items[1].folder, path("X/sub/"));
    EXPECT_TRUE(mainList.foldersOnly);
    ASSERT_EQ(mainList.itemList().rows().size(), 3u);
    EXPECT_EQ(mainList.itemList().rows()[1].folder, path("X/sub/"));
    EXPECT_EQ(mainList.itemList().rows()[1].name, "inner");
}

TEST_F(FolderModeUndoTest, FromTheFileAfterARestartRestoresEveryItem)
{
    // Without the record the undo reads the file: all three items come back, the file is removed
    // and the flag is cleared.
    restart();
    RenameState().UndoFromRecoveryFile = true;
    prompt = ScriptedPrompt({PromptAnswer::Ok});
    EXPECT_TRUE(UndoLastRun(prompt, undoWindow()));
    EXPECT_EQ(lastMessage(), Success);
    EXPECT_EQ(lastUndo.restored, 3);
    expectAsBefore();
    EXPECT_FALSE(recoveryFileExists());
    EXPECT_FALSE(RenameState().UndoFromRecoveryFile);
}

TEST_F(UndoTest, RecordOfTheTreeSwitchesTheListBackToATree)
{
    makeFile("a");
    // The run starts from a list shown as a tree; the undo must bring that shape back even though
    // the list was switched to flat.
    BasicMainList tree(ItemList::Shape::Tree);
    PreviewArray items{item("", "a", "b")};
    run(items, RunOrigin::FromMainList, false, &tree);
    tree.itemList().reset(ItemList::Shape::Flat); // the user switched to list mode since
    prompt = ScriptedPrompt({PromptAnswer::Ok});
    UndoLastRun(prompt, undoWindow(&tree));
    ASSERT_TRUE(tree.itemList().isTree());
    // Two nodes: the folder and the restored file "a".
    ASSERT_EQ(tree.itemList().nodes().size(), 2u);
    EXPECT_EQ(tree.itemList().nodes()[1].text, "a");
}

// ---- The recovery file ----

TEST_F(UndoTest, SaveUndoToFileWritesTheRunInItsOrder)
{
    makeFile("1");
    makeFile("2");
    // "gone" never exists, so it is not renamed; the count line still says 3, the items the run
    // announced, while only two triples are written.
    PreviewArray items{item("", "1", "2"), item("", "2", "3"), item("", "gone", "x")};
    run(items);
    ::unlink(Native(recoveryFile()).c_str());
    // The file the run wrote is removed first, so what follows checks only what SaveUndoToFile
    // writes.
    ASSERT_TRUE(SaveUndoToFile());

    const QByteArray bytes = test::ReadBytes(Native(recoveryFile()));
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 11); // 4 start lines, 2 triples, the empty rest after the last line end
    EXPECT_EQ(lines[0], "#Quelt Disaster Recovery File v1.0\r");
    EXPECT_EQ(lines[3], "3\r");
    // The run did 2 -> 3 before 1 -> 2 to free the name 2, and the file keeps that order.
    EXPECT_TRUE(bytes.endsWith(triple("", "2", "3") + triple("", "1", "2")));
    EXPECT_TRUE(logTexts().contains("Disaster Recovery: Undo information succesfully recorded!"));
}

TEST_F(UndoTest, SaveUndoToFileThatCannotWriteLeavesNoFileAndLogsNothing)
{
    ::mkdir(Native(recoveryFile()).c_str(), 0755);
    test::WriteBytes(Native(recoveryFile() + "/keep"), "x");
    EXPECT_FALSE(SaveUndoToFile());
    EXPECT_TRUE(logTexts().isEmpty());
}

TEST_F(UndoTest, SilentRunThatRenamedNothingStillGivesARestorableFile)
{
    // A silent run that renamed nothing still saves a file with its four start lines, and a
    // restore of it after restart succeeds with zero items and removes it.
    silent = true;
    PreviewArray items{item("", "gone", "x")};
    run(items, RunOrigin::FromMainList);
    ASSERT_TRUE(SaveUndoToFile());
    // Four line ends: the start lines only, no triple.
    EXPECT_EQ(test::ReadBytes(Native(recoveryFile())).count('\n'), 4);
    restart();
    prompt = ScriptedPrompt({PromptAnswer::Ok});
    EXPECT_TRUE(RestoreFromDR(prompt, undoWindow()));
    EXPECT_EQ(lastMessage(), Success);
    EXPECT_EQ(lastUndo.restored, 0);
    EXPECT_FALSE(recoveryFileExists());
}

class RestoreMessageTest;

// One restore scenario: the file to write, where the restore starts, whether the confirmation
// question must appear, the last message expected, whether the file survives, and the names left
// in the folder.
struct RestoreCase {
    const char* name;
    QByteArray (*file)(const RestoreMessageTest&); // nullptr: no file
    bool fromCommandLine;
    bool questionAsked;
    QString message;     // the last message; empty: none after the question
    bool fileStays;
    QStringList namesAfter;
};

void PrintTo(const RestoreCase& c, std::ostream* out) { *out << c.name; }

// Makes the protected UndoTest helpers reachable from the case lambdas, which get the fixture as a
// const reference.
class RestoreMessageTest : public UndoTest, public ::testing::WithParamInterface<RestoreCase> {
public:
    QByteArray start(int count) const { return recoveryStart(count); }
    QByteArray entry(const QString& oldName, const QString& newName) const { return triple("", oldName, newName); }
};

TEST_P(RestoreMessageTest, ShowsItsMessageAndChangesNothingOnBadData)
{
    const RestoreCase& c = GetParam();
    // b and d exist in every case; a valid restore of a -> b leaves a and d.
    makeFile("b");
    makeFile("d");
    if (c.file)
        writeRecoveryFile(c.file(*this));
    // The restore is to read the file; the last checks expect this flag cleared exactly when an
    // undo window was opened.
    RenameState().UndoFromRecoveryFile = true;
    prompt = ScriptedPrompt({PromptAnswer::Ok});
    RestoreFromDR(prompt, undoWindow(), c.fromCommandLine);

    // The confirmation question is recognised by its opening words; the other prompts are error or
    // result messages.
    const bool asked = !prompt.asked.empty() && prompt.asked[0].text.startsWith("You have asked");
    EXPECT_EQ(asked, c.questionAsked);
    if (!c.message.isEmpty()) {
        EXPECT_EQ(lastMessage(), c.message);
        // Undo results carry the Undo Changes caption, file errors the Disaster Recovery one.
        EXPECT_EQ(prompt.asked.back().caption, c.message.startsWith("Undo") ? "Undo Changes" : "Disaster Recovery");
    } else {
        // With no message expected, at most the question itself was shown.
        EXPECT_EQ(prompt.asked.size(), c.questionAsked ? 1u : 0u);
    }
    EXPECT_EQ(recoveryFileExists(), c.fileStays);
    EXPECT_EQ(RenameState().UndoFromRecoveryFile, undoWindows == 0);
    EXPECT_EQ(names(), c.namesAfter);
}

// Shown both for a file missing when the restore starts from the button and for data found bad
// after the question.
const QString CouldNotOpen = QStringLiteral("Disaster Recovery data could not be opened!");

INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreMessageTest,
    ::testing::Values(
        RestoreCase{"MissingFromButton", nullptr, false, false, CouldNotOpen, false, {"b", "d"}},
        RestoreCase{"MissingFromCommandLine", nullptr, true, false,
                    "Disaster Recovery file could not be found. No names to restore!", false, {"b", "d"}},
        RestoreCase{"Empty", [](const RestoreMessageTest&) { return QByteArray(); }, false, false, CouldNotOpen, true,
                    {"b", "d"}},
        RestoreCase{"WrongHeader",
                    [](const RestoreMessageTest& t) {
                        // Only the version in the header differs, and the file is refused before
                        // any question.
                        QByteArray b = t.start(2);
                        b.replace("v1.0", "v1.1");
                        return b + t.entry("a", "b");
                    },
                    false, false, "Disaster Recovery data is not vaild. Unable to restore names!", true, {"b", "d"}},
        RestoreCase{"CountZero",
                    [](const RestoreMessageTest& r) {
                        // A count of zero with a triple present: the question comes, then no
                        // message, no rename, and the file stays.
                        return r.start(0) + r.entry("a", "b");
                    },
                    false, true, "", true, {"b", "d"}},
        RestoreCase{"NoCountLine",
                    [](const RestoreMessageTest&) { return QByteArray("#Quelt Disaster Recovery File v1.0\r\nd\r\nt\r\n"); },
                    false, true, CouldNotOpen, true, {"b", "d"}},
        RestoreCase{"MoreTriplesThanCount",
                    [](const RestoreMessageTest& r) {
                        // One triple more than the count announces: refused after the question,
                        // with nothing renamed.
                        return r.start(1) + r.entry("a", "b") + r.entry("c", "d");
                    },
                    false, true, CouldNotOpen, true, {"b", "d"}},
        RestoreCase{"TornLastTriple",
                    [](const RestoreMessageTest& r) {
                        // The count promises five; chopped(3) drops "d\r\n", so the second triple
                        // ends after its old name. The whole triple a -> b is restored, the torn
                        // one is ignored, and the file is removed.
                        return r.start(5) + r.entry("a", "b") + r.entry("c", "d").chopped(3);
                    },
                    false, true, Success, false, {"a", "d"}},
        RestoreCase{"PathNoLongerThere",
                    [](const RestoreMessageTest& r) {
                        // Neither x nor gone exists, so that triple fails and is reported; a -> b
                        // is still restored and the file stays.
                        return r.start(5) + r.entry("a", "b") + r.entry("x", "gone");
                    },
                    false, true,
                    "Undo process completed with errors...\r\n\r\n1 name(s) were unable to restore... "
                    "(View the log file for more details)",
                    true, {"a", "d"}},
        RestoreCase{"PathLeavesItsFolder",
                    [](const RestoreMessageTest& r) {
                        // An old name with ".." would move b out of its folder: the file is
                        // refused after the question and nothing is renamed.
                        return r.start(5) + r.entry("../a", "b");
                    },
                    false, true, CouldNotOpen, true, {"b", "d"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UndoTest, RestoreQuestionShowsTheRecordedDateAndTimeAndCancelKeepsTheOffer)
{
    makeFile("b");
    writeRecoveryFile(recoveryStart(1) + triple("", "a", "b"));
    RenameState().UndoFromRecoveryFile = true;
    prompt = ScriptedPrompt({PromptAnswer::Cancel});
    // Cancel returns false; the file and the offer both stay.
    EXPECT_FALSE(UndoLastRun(prompt, undoWindow()));
    ASSERT_EQ(prompt.asked.size(), 1u);
    // The question as it stands, then what the file would restore.
    EXPECT_EQ(prompt.asked[0].text,
              "You have asked to restore names using Disaster Recovery data.\r\n\r\nLast recorded renaming task: "
              "\r\nDate: 1/2/26\r\nTime: 10:00:00\r\n\r\nAre you sure you want to restore? (changes cannot be "
              "undone!)\r\n\r\nFolder: " + dir() + "\r\nNames recorded: 1\r\nRecorded at: 1/2/26 10:00:00");
    // OK and Cancel are offered, with Cancel as safeAnswer.
    EXPECT_EQ(prompt.asked[0].caption, "Disaster Recovery");
    EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(prompt.asked[0].safeAnswer, PromptAnswer::Cancel);
    EXPECT_TRUE(recoveryFileExists());
    EXPECT_TRUE(RenameState().UndoFromRecoveryFile);
    EXPECT_EQ(names(), QStringList{"b"});
}

TEST_F(UndoTest, RestoreFromFileGoesInReverseFileOrder)
{
    // As the journal records a chain 2 -> 3 then 1 -> 2.
    makeFile("2", "one");
    makeFile("3", "two");
    // On disk: 2 holds "one", 3 holds "two". Reverse file order undoes 1 -> 2 first (2 becomes 1),
    // which frees 2 for undoing 2 -> 3 (3 becomes 2).
    writeRecoveryFile(recoveryStart(2) + triple("", "2", "3") + triple("", "1", "2"));
    prompt = ScriptedPrompt({PromptAnswer::Ok});
    EXPECT_TRUE(RestoreFromDR(prompt, undoWindow()));
    EXPECT_EQ(lastMessage(), Success);
    EXPECT_EQ(content("1"), "one");
    EXPECT_EQ(content("2"), "two");
}

TEST_F(UndoTest, RestoreOfNamesThatAreNotUtf8)
{
    // A name built from bytes that are not UTF-8; the restore must give the file exactly that
    // name, and its content shows it is the same file.
    const QString odd = platform::DecodeName("\xFF\xFE name");
    makeFile("plain");
    writeRecoveryFile(recoveryStart(1) + triple("", odd, "plain"));
    prompt = ScriptedPrompt({PromptAnswer::Ok});
    EXPECT_TRUE(RestoreFromDR(prompt, undoWindow()));
    EXPECT_EQ(names(), QStringList{odd});
    EXPECT_TRUE(test::ReadBytes(Native(path(odd))) == "plain");
}

TEST_F(UndoTest, StartOffersTheFileAndExitWritesOnlyTheRecord)
{
    // With no file on disk there is nothing to offer and no undo is enabled.
    EXPECT_FALSE(OfferRecoveryFileAtStart());
    EXPECT_FALSE(RenameState().undoEnabled);

    const QByteArray file = recoveryStart(1) + triple("", "a", "b");
    writeRecoveryFile(file);
    EXPECT_TRUE(OfferRecoveryFileAtStart());
    EXPECT_TRUE(RenameState().UndoFromRecoveryFile);
    EXPECT_TRUE(RenameState().undoEnabled);
    SaveUndoAtExit(); // stands for the file: left as it is
    EXPECT_EQ(test::ReadBytes(Native(recoveryFile())), file);

    makeFile("c");
    PreviewArray items{item("", "c", "d")};
    run(items);
    ::unlink(Native(recoveryFile()).c_str());
    SaveUndoAtExit(); // stands for the record of the run: written
    // The file now holds the run's single triple, c -> d.
    const RecoveryFileContent saved = ReadRecoveryFile(recoveryFile());
    ASSERT_EQ(saved.items.size(), 1u);
    EXPECT_EQ(saved.items[0].oldName, "c");
}

// After a restore with failures the file holds exactly the triples that failed,
// so a second restore after the cause is fixed brings back the rest.
TEST_F(UndoTest, RecoveryKeepsExactlyWhatItCouldNotRestore)
{
    makeFile("b");
    makeFile("d");
    makeFile("f");
    // x -> gone cannot be restored because gone is missing; a -> b and e -> f are.
    writeRecoveryFile(recoveryStart(3) + triple("", "a", "b") + triple("", "x", "gone") + triple("", "e", "f"));
    RenameState().UndoFromRecoveryFile = true;
    prompt = ScriptedPrompt({PromptAnswer::Ok});
    EXPECT_TRUE(UndoLastRun(prompt, undoWindow()));
    EXPECT_EQ(lastUndo.failed, 1);
    EXPECT_EQ(lastUndo.restored, 2);
    EXPECT_EQ(names(), (QStringList{"a", "d", "e"}));
    // The count stays at three, but only the failed triple is left.
    RecoveryFileContent left = ReadRecoveryFile(recoveryFile());
    ASSERT_EQ(left.status, RecoveryFileContent::Status::Ok);
    EXPECT_EQ(left.itemCount, 3);
    ASSERT_EQ(left.items.size(), 1u);
    EXPECT_EQ(left.items[0].newName, "gone");

    // Once gone exists, the second restore brings x back and removes the file.
    makeFile("gone");
    restart();
    RenameState().UndoFromRecoveryFile = true;
    prompt = ScriptedPrompt({PromptAnswer::Ok});
    EXPECT_TRUE(UndoLastRun(prompt, undoWindow()));
    EXPECT_EQ(lastMessage(), Success);
    EXPECT_EQ(names(), (QStringList{"a", "d", "e", "x"}));
    EXPECT_FALSE(recoveryFileExists());
}

// After a finished run a new file takes the old name of an item: its restore
// fails, is reported, and its triple is kept, the last item of the run as any
// other.
TEST_F(UndoTest, OldNameTakenSinceTheRunFailsAndIsKeptForTheLastItemToo)
{
    for (const char* taken : {"a", "e"}) { // the first and the last item of the run
        SCOPED_TRACE(taken);
        for (const char* name : {"a", "c", "e"})
            makeFile(name, QByteArray("old ") + name);
        PreviewArray items{item("", "a", "b"), item("", "c", "d"), item("", "e", "f")};
        run(items);
        ASSERT_EQ(RenameState().result.renamedCount, 3);
        // The newcomer takes the old name of one item after the run.
        makeFile(taken, "newcomer");

        restart();
        prompt = ScriptedPrompt({PromptAnswer::Ok});
        EXPECT_TRUE(RestoreFromDR(prompt, undoWindow()));
        EXPECT_EQ(lastUndo.failed, 1);
        EXPECT_EQ(lastUndo.restored, 2);
        EXPECT_NE(lastMessage(), Success);
        EXPECT_EQ(content(taken), "newcomer");
        // Only the triple of the blocked item is kept, whether it is the run's first or last.
        const RecoveryFileContent left = ReadRecoveryFile(recoveryFile());
        ASSERT_EQ(left.status, RecoveryFileContent::Status::Ok);
        ASSERT_EQ(left.items.size(), 1u);
        EXPECT_EQ(left.items[0].oldName, taken);

        // The newcomer moves away: the next recovery brings the item back.
        ASSERT_EQ(::rename(Native(path(taken)).c_str(), Native(path("newcomer")).c_str()), 0);
        restart();
        prompt = ScriptedPrompt({PromptAnswer::Ok});
        EXPECT_TRUE(RestoreFromDR(prompt, undoWindow()));
        EXPECT_EQ(lastMessage(), Success);
        EXPECT_EQ(content(taken), QByteArray("old ") + taken);
        EXPECT_FALSE(recoveryFileExists());
        ::unlink(Native(path("newcomer")).c_str());
        for (const char* name : {"a", "c", "e"})
            ::unlink(Native(path(name)).c_str());
    }
}

// A file the run never renamed, put under a recorded new name, is not renamed
// by the recovery: only the file the step renamed is.
TEST_F(UndoTest, RecoveryRenamesBackOnlyTheFileTheRunRenamed)
{
    makeFile("a", "A");
    PreviewArray items{item("", "a", "b")};
    run(items);
    // The renamed file moves away and a different file takes its new name b.
    ASSERT_EQ(::rename(Native(path("b")).c_str(), Native(path("elsewhere")).c_str()), 0);
    makeFile("b", "stranger");
    restart();
    prompt = ScriptedPrompt({PromptAnswer::Ok});
    EXPECT_TRUE(RestoreFromDR(prompt, undoWindow()));
    // The restore of b fails: b keeps its content, no a appears, and the file stays for a later
    // try.
    EXPECT_EQ(lastUndo.failed, 1);
    EXPECT_EQ(content("b"), "stranger");
    EXPECT_FALSE(exists("a"));
    EXPECT_TRUE(recoveryFileExists());
}

// A run in the window (A), then a quick rename of another folder by another
// process (B), then the window closes: the file stays B's, the question says so,
// and the recovery restores B and leaves A alone.
TEST_F(UndoTest, ExitOfAWindowKeepsTheJournalOfANewerRun)
{
    makeFolder("A");
    makeFolder("B");
    makeFile("A/1", "A1");
    makeFile("B/1", "B1");
    makeFile("B/2", "B2");
    PreviewArray runA{item("A/", "1", "one")};
    run(runA);
    ASSERT_TRUE(RenameState().undoEnabled);
    // A copy of the window's state after run A, put back before the window's exit below.
    const RenameRunState window = RenameState();

    // The other process: its own state, the same program folder.
    restart();
    silent = true;
    PreviewArray runB{item("B/", "1", "uno"), item("B/", "2", "dos")};
    run(runB);
    silent = false;
    ASSERT_EQ(RenameState().result.renamedCount, 2);
    const QByteArray journalB = test::ReadBytes(Native(recoveryFile()));

    // Back to the window's state: its exit must leave the newer journal of run B in place.
    RenameState() = window;
    SaveUndoAtExit();
    EXPECT_EQ(test::ReadBytes(Native(recoveryFile())), journalB);

    restart();
    // The next start offers B's file, and the question names B's folder and its two items.
    ASSERT_TRUE(OfferRecoveryFileAtStart());
    prompt = ScriptedPrompt({PromptAnswer::Ok});
    EXPECT_TRUE(UndoLastRun(prompt, undoWindow()));
    ASSERT_FALSE(prompt.asked.empty());
    const QString question = prompt.asked.front().text;
    EXPECT_TRUE(question.startsWith(QStringLiteral("You have asked to restore names using Disaster Recovery data.")));
    EXPECT_TRUE(question.contains(QStringLiteral("\r\n\r\nFolder: ") + path("B/") + QStringLiteral("\r\n")))
        << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("\r\nNames recorded: 2\r\n"))) << question.toStdString();
    EXPECT_EQ(lastMessage(), Success);
    EXPECT_EQ(names("B"), (QStringList{"1", "2"}));
    EXPECT_EQ(names("A"), QStringList{"one"});
}

// The question names the first folders of the file and how many more there are.
TEST_F(UndoTest, RestoreQuestionNamesTheFirstFoldersAndTheCount)
{
    QByteArray file = recoveryStart(5);
    // Five triples over four folders, p twice: the question lists p, q and r once each and sums s
    // up as 1 more.
    for (const char* folder : {"p/", "q/", "p/", "r/", "s/"})
        file += triple(folder, "x", "y");
    writeRecoveryFile(file);
    prompt = ScriptedPrompt({PromptAnswer::Cancel});
    EXPECT_FALSE(RestoreFromDR(prompt, undoWindow()));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_TRUE(prompt.asked[0].text.endsWith(QStringLiteral("\r\n\r\nFolders: ") + path("p/") + ", " + path("q/")
                                              + ", " + path("r/") + " and 1 more\r\nNames recorded: 5\r\n"
                                              + "Recorded at: 1/2/26 10:00:00"))
        << prompt.asked[0].text.toStdString();
}

// A journal cut short holds triples the run never carried out: their new name is
// missing, or (a chain, a cycle) both names exist after the last rename made. They
// count as restored without touching the disk; the renames made come back.
TEST_F(UndoTest, TriplesNeverCarriedOutCountAsRestored)
{
    // The run 2 -> 3, 1 -> 2, then a swap p <-> q, was cut after 2 -> 3 and the
    // swap's first step.
    makeFile("1", "one");
    makeFile("3", "two");
    makeFile(".tmp", "p");
    makeFile("q", "q");
    // State after the cut: 2 -> 3 moved "two" to 3, and p -> .tmp moved "p" to .tmp. 1 -> 2 and q
    // -> p were never made (2 and p are missing), and .tmp -> q finds both names present. Undoing
    // gives 2 "two", p "p" and leaves 1 and q, with no failure.
    writeRecoveryFile(recoveryStart(5) + triple("", "2", "3") + triple("", "1", "2") + triple("", "p", ".tmp")
                      + triple("", "q", "p") + triple("", ".tmp", "q"));
    RenameState().UndoFromRecoveryFile = true;
    prompt = ScriptedPrompt({PromptAnswer::Ok});
    EXPECT_TRUE(UndoLastRun(prompt, undoWindow()));
    EXPECT_EQ(lastMessage(), Success);
    EXPECT_EQ(lastUndo.failed, 0);
    EXPECT_EQ(names(), (QStringList{"1", "2", "p", "q"}));
    EXPECT_EQ(content("2"), "two");
    EXPECT_EQ(content("p"), "p");
    EXPECT_EQ(content("q"), "q");
    EXPECT_FALSE(recoveryFileExists());
}

// A run killed part-way (a real process, SIGKILL) leaves a journal from which a
// fresh start restores every item it renamed. The child's event log is a FIFO
// nobody reads, so the child blocks in its log once the pipe is full: after its
// journal holds some triples and before the run ends. The kill comes while it is
// blocked there, after the journal got the triple of its last rename.
TEST_F(UndoTest, RunKilledPartWayIsRestoredFromTheJournal)
{
    constexpr int Files = 3000;
    PreviewArray items;
    for (int i = 0; i < Files; ++i) {
        const QString name = QStringLiteral("f%1").arg(i, 5, 10, QChar(u'0'));
        makeFile(name);
        items.push_back(item("", name, "renamed-" + name));
    }
    test::TempDir fifoFolder;
    ASSERT_EQ(::mkfifo(Native(fifoFolder.file("events.log")).c_str(), 0600), 0);
    // With a reader open, the child's open for writing does not wait; since nothing is ever read,
    // the pipe fills and the child's log writes block.
    const int reader = ::open(Native(fifoFolder.file("events.log")).c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The parent's log is closed before the fork, so the child opens its own log at the FIFO.
    CloseLog();

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SetLogFolder(fifoFolder.path());
        OpenLog();
        // Runs in the child only; _exit ends it without the parent's test teardown.
        run(items);
        ::_exit(0);
    }

    // Wait until the child sleeps in its write to the full pipe.
    const std::string wchan = "/proc/" + std::to_string(child) + "/wchan";
    bool blocked = false;
    // Polls wchan every 5 ms, up to about 10 seconds, for the kernel function of a write blocked
    // on a pipe.
    for (int attempt = 0; attempt < 2000 && !blocked; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        blocked = test::ReadBytes(wchan).contains("pipe_write");
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(reader);
    // Checked only after the child is killed and reaped, so a failed assertion leaves no process
    // behind.
    ASSERT_TRUE(blocked);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The parent's log, closed before the fork, is opened again.
    OpenLog();

    const RecoveryFileContent journal = ReadRecoveryFile(recoveryFile());
    ASSERT_EQ(journal.status, RecoveryFileContent::Status::Ok);
    EXPECT_EQ(journal.itemCount, Files);
    // The journal is written ahead: it knows every rename made and perhaps a few
    // more that were not made yet.
    const int recorded = int(journal.items.size());
    int renamedOnDisk = 0;
    for (const QString& name : names())
        renamedOnDisk += name.startsWith("renamed-");
    // At least ten renames made and not all of them, so the kill came part-way through the run.
    ASSERT_GE(renamedOnDisk, 10);
    ASSERT_LT(renamedOnDisk, Files);
    EXPECT_GE(recorded, renamedOnDisk);

    restart();
    RenameState().UndoFromRecoveryFile = true;
    prompt = ScriptedPrompt({PromptAnswer::Ok});
    EXPECT_TRUE(UndoLastRun(prompt, undoWindow()));
    EXPECT_EQ(lastMessage(), Success);
    // Every recorded triple counts as restored, those the child never carried out too.
    EXPECT_EQ(lastUndo.restored, recorded);
    const QStringList after = names();
    ASSERT_EQ(after.size(), Files);
    // Zero-padded old names keep the folder listing and the items in the same order.
    for (int i = 0; i < Files; ++i)
        EXPECT_EQ(after[i], items[std::size_t(i)].oldName);
    EXPECT_FALSE(recoveryFileExists());
}

} // namespace
} // namespace quelt
