/*
 * Runs renames end to end in the RenamingTest fixture's folder, then checks the disk, the
 * RenameState result, the log lines, the recovery journal, the undo record, the rebuilt main list,
 * the prompts and the progress view. The fixture's item() builds preview rows and run() drives
 * RunRename, with scripted prompt answers and a recording view whose onYield hook can act mid-run.
 * RenameOrder is tested on its own as a pure function that orders chains, cycles and differently
 * split paths. The last test covers the time-left and percent texts.
 */
#include "RenamingTestSupport.h"
#include "RowName.h"

#include "base/Progress.h"
#include "renaming/Undo.h"

#include <QElapsedTimer>

#include <sys/stat.h>

namespace quelt {
namespace {

using test::Native;
using test::RenamingTest;

// ---- One item, every outcome of the decision ----

struct OneItemCase {
    const char* name;
    // The name asked for in the preview. When it ends in a period, the name on disk goes through
    // RenameTarget.
    QString newName;
    bool readOnly = false;       // the item lacks its owner's write bit
    bool renameReadOnly = false; // the setting
    bool deleteFirst = false;    // vanished between preview and run
    // A file already holds the new name, with content "B", before the run.
    bool targetExists = false;
    // The expected outcome. When false, exactly one failure with the given code must be recorded.
    bool renamed = false;
    int code = 0;
    QString logText;             // %1 the old path, %2 the new path
    // The folder's entries after the run, in the order names() returns them.
    QStringList namesAfter;
};

// gtest uses this overload to print a case by its name instead of by its bytes.
void PrintTo(const OneItemCase& c, std::ostream* out) { *out << c.name; }

class OneItemTest : public RenamingTest, public ::testing::WithParamInterface<OneItemCase> {};

TEST_P(OneItemTest, DecidesLogsAndRecords)
{
    const OneItemCase& c = GetParam();
    makeFile("a.txt", "A");
    if (c.targetExists)
        makeFile(c.newName, "B");
    if (c.readOnly)
        ::chmod(Native(path("a.txt")).c_str(), 0444);
    if (c.deleteFirst)
        ::unlink(Native(path("a.txt")).c_str());
    AppSettings().RenameReadOnly = c.renameReadOnly;

    PreviewArray items{item("", "a.txt", c.newName)};
    run(items);

    const RenameRunState& state = RenameState();
    EXPECT_EQ(items[0].renameDone, c.renamed);
    EXPECT_EQ(state.result.renamedCount, c.renamed ? 1 : 0);
    EXPECT_EQ(state.result.failedCount, c.renamed ? 0 : 1);
    EXPECT_EQ(state.undoEnabled, c.renamed);
    if (!c.renamed) {
        ASSERT_EQ(state.result.failures.size(), 1u);
        const RenameFailure& f = state.result.failures[0];
        EXPECT_EQ(f.code, c.code);
        EXPECT_EQ(f.folder, dir());
        EXPECT_EQ(f.name, "a.txt");
        EXPECT_FALSE(f.time.isEmpty());
        EXPECT_FALSE(f.date.isEmpty());
    }
    QString expected = c.logText;
    // The log names the target after RenameTarget, so the "b." case expects the path ending in
    // "b".
    expected.replace("%1", path("a.txt")).replace("%2", path(RenameTarget(c.newName)));
    EXPECT_EQ(logTexts(), QStringList{expected});
    EXPECT_EQ(names(), c.namesAfter);
    // A failed rename onto an existing name must leave both files' contents untouched.
    if (c.targetExists) {
        EXPECT_EQ(content("a.txt"), "A");
        EXPECT_EQ(content(c.newName), "B");
    }
}

const QString Renamed = QStringLiteral("File successfully renamed from \"%1\" to \"%2\"");

// The positional fields are name, newName, readOnly, renameReadOnly, deleteFirst, targetExists,
// renamed, code, logText, namesAfter. A missing file fails with 53 even when read-only renaming is
// allowed. Renaming to the same name counts as a success and logs as one.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, OneItemTest,
    ::testing::Values(
        OneItemCase{"Success", "b.txt", false, false, false, false, true, 0, Renamed, {"b.txt"}},
        OneItemCase{"ReadOnlySettingOff", "b.txt", true, false, false, false, false, 75,
                    "Read-only file: \"%1\"", {"a.txt"}},
        OneItemCase{"ReadOnlySettingOn", "b.txt", true, true, false, false, true, 0, Renamed, {"b.txt"}},
        OneItemCase{"Vanished", "b.txt", false, false, true, false, false, 53,
                    "Unable to rename \"%1\" (Error 53: File not found!)", {}},
        OneItemCase{"VanishedReadOnlyAllowed", "b.txt", false, true, true, false, false, 53,
                    "Unable to rename \"%1\" (Error 53: File not found!)", {}},
        OneItemCase{"TargetExists", "b.txt", false, false, false, true, false, 58,
                    "Unable to rename \"%1\" (Error 58: File exists)", {"a.txt", "b.txt"}},
        OneItemCase{"SameName", "a.txt", false, false, false, false, true, 0, Renamed, {"a.txt"}},
        OneItemCase{"TrailingPeriodDropped", "b.", false, false, false, false, true, 0, Renamed, {"b"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenamingTest, ItemsNotIncludedOrNotSelectedArePassedOver)
{
    makeFile("a");
    makeFile("b");
    makeFile("c");
    // item()'s fourth argument is selected and its fifth is included. Only "c" takes part in the
    // run.
    PreviewArray items{item("", "a", "A", /*selected*/ false), item("", "b", "B", true, /*included*/ false),
                       item("", "c", "C")};
    // A passed-over item must have renameDone cleared, not kept from before.
    items[0].renameDone = true; // left over from an earlier run
    run(items);
    EXPECT_EQ(names(), (QStringList{"C", "a", "b"}));
    EXPECT_FALSE(items[0].renameDone);
    EXPECT_EQ(RenameState().result.renamedCount, 1);
    EXPECT_EQ(RenameState().result.failedCount, 0);
    EXPECT_EQ(logTexts().size(), 1);
}

TEST_F(RenamingTest, WithoutARecoveryFileNothingIsRenamedAndTheCallerIsTold)
{
    AppSettings().EnableLogging = false; // the failure is logged all the same
    ::mkdir(Native(recoveryFile()).c_str(), 0755); // drinfo.dat cannot be written
    makeFile("a");
    PreviewArray items{item("", "a", "b")};
    run(items);
    EXPECT_EQ(names(), QStringList{"a"});
    EXPECT_FALSE(items[0].renameDone);
    EXPECT_EQ(RenameState().result.status, RenameStatus::RecoveryFileUnavailable);
    EXPECT_EQ(RenameState().result.renamedCount, 0);
    EXPECT_FALSE(RenameState().undoEnabled);
    EXPECT_FALSE(RenameState().control.running);
    // The user gets one error prompt and there is no report, yet the view is still told the run
    // finished.
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("Disaster Recovery data could not be written! No items were renamed."));
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Error);
    ASSERT_EQ(logTexts().size(), 1);
    EXPECT_TRUE(logTexts()[0].startsWith(QStringLiteral("Disaster Recovery: Unable to write \"")));
    EXPECT_EQ(view.reports, 0);
    EXPECT_EQ(view.finished, 1);

    // The next run with a writable recovery file goes ahead.
    ::rmdir(Native(recoveryFile()).c_str());
    prompt.asked.clear();
    run(items);
    EXPECT_EQ(names(), QStringList{"b"});
    EXPECT_EQ(RenameState().result.status, RenameStatus::Completed);
}

TEST_F(RenamingTest, LoggingOffWritesNothingButStillRecordsFailures)
{
    AppSettings().EnableLogging = false;
    makeFile("a");
    // "gone" has no file, so it fails with 53 and is recorded even though nothing is logged.
    PreviewArray items{item("", "a", "b"), item("", "gone", "x")};
    run(items);
    EXPECT_TRUE(logTexts().isEmpty());
    ASSERT_EQ(RenameState().result.failures.size(), 1u);
    EXPECT_EQ(RenameState().result.failures[0].code, 53);
}

TEST_F(RenamingTest, NameWithBytesThatAreNotUtf8IsRenamedAndJournaledAsItsOwnBytes)
{
    // The name holds a byte that is not valid UTF-8. DecodeName gives a QString for it, and
    // EncodeName must give the same bytes back.
    const QString odd = platform::DecodeName("caf\xE9.txt");
    makeFile(odd, "x");
    PreviewArray items{item("", odd, "cafe.txt")};
    run(items);
    EXPECT_EQ(names(), QStringList{"cafe.txt"});
    const QByteArray journal = test::ReadBytes(Native(recoveryFile()));
    // Each journal entry is three CRLF-ended lines: the encoded folder, the old name's raw bytes,
    // and the new name.
    EXPECT_TRUE(journal.endsWith(platform::EncodeName(dir()) + "\r\ncaf\xE9.txt\r\ncafe.txt\r\n"));
    EXPECT_EQ(logTexts(), QStringList{Renamed.arg(path(odd), path("cafe.txt"))});
}

TEST_F(RenamingTest, LogShowsPathsTrimmedOfWhiteSpaceAtTheirEnds)
{
    const QString spaced = QStringLiteral("a.txt\u00A0");
    makeFile("a.txt ");
    makeFile("c.txt");
    // The first old name ends in a space and the second new name ends in a no-break space. Both
    // stay on disk but are trimmed in the log.
    PreviewArray items{item("", "a.txt ", "b.txt"), item("", "c.txt", spaced)};
    run(items);
    EXPECT_EQ(names(), QStringList({spaced, "b.txt"}));
    EXPECT_EQ(logTexts(), QStringList({Renamed.arg(path("a.txt"), path("b.txt")),
                                       Renamed.arg(path("c.txt"), path("a.txt"))}));
}

// ---- Folder mode ----

TEST_F(RenamingTest, FolderWithPeriodIsRenamedWithoutIt)
{
    makeFolder("old");
    PreviewArray items{item("", "old", "Photos.")};
    // The third argument turns on folder mode, where a trailing period is removed from the new
    // name.
    run(items, RunOrigin::FromPreviewWindow, /*folderMode*/ true);
    EXPECT_EQ(names(), QStringList{"Photos"});
    // The dropped period reaches the preview item, the undo record, the log and the rebuilt list,
    // not just the disk.
    EXPECT_EQ(items[0].newName, "Photos");
    EXPECT_EQ(RenameState().undo.items[0].newName, "Photos");
    EXPECT_EQ(logTexts(), QStringList{Renamed.arg(path("old"), path("Photos"))});
    ASSERT_EQ(mainList.itemList().rows().size(), 1u);
    EXPECT_EQ(mainList.itemList().rows()[0].name, "Photos");
}

TEST_F(RenamingTest, FolderModeCorrectsPathsInsideTheRenamedFolderOnly)
{
    makeFolder("X");
    makeFolder("X/sub");
    makeFolder("X/sub/inner");
    makeFolder("XY");
    makeFolder("XY/other");
    // Renaming X to Y must rewrite the folder of items under "X/", but "XY/" only shares the
    // prefix and stays as it is.
    PreviewArray items{item("", "X", "Y"), item("X/sub/", "inner", "inner2"), item("XY/", "other", "other2")};
    run(items, RunOrigin::FromPreviewWindow, true);

    EXPECT_EQ(RenameState().result.renamedCount, 3);
    EXPECT_EQ(names(), (QStringList{"XY", "Y"}));
    EXPECT_EQ(names("Y/sub"), QStringList{"inner2"});
    EXPECT_EQ(names("XY"), QStringList{"other2"});
    EXPECT_EQ(items[1].folder, path("Y/sub/"));
    EXPECT_EQ(items[2].folder, path("XY/"));
    EXPECT_EQ(RenameState().undo.items[1].folder, path("Y/sub/"));
}

TEST_F(RenamingTest, FolderModeCorrectsItemsBeforeTheFolderToo)
{
    makeFolder("X");
    makeFolder("X/in");
    // The item inside X comes before X in the array, and its folder must still end up corrected to
    // "Y/".
    PreviewArray items{item("X/", "in", "in2"), item("", "X", "Y")};
    run(items, RunOrigin::FromPreviewWindow, true);
    EXPECT_EQ(names("Y"), QStringList{"in2"});
    EXPECT_EQ(items[0].folder, path("Y/"));
}

// ---- Chains and swaps ----

TEST_F(RenamingTest, ChainIsOrderedSoEveryNameIsFreedBeforeItIsTaken)
{
    for (int n = 1; n <= 4; ++n)
        makeFile(QString::number(n) + ".txt", QByteArray::number(n));
    PreviewArray items;
    // The chain is 1→2, 2→3, 3→4, 4→5. Each name is taken by the item before it, so the last item
    // has to go first.
    for (int n = 1; n <= 4; ++n)
        items.push_back(item("", QString::number(n) + ".txt", QString::number(n + 1) + ".txt"));
    run(items);

    EXPECT_EQ(RenameState().result.failedCount, 0);
    for (int n = 2; n <= 5; ++n)
        EXPECT_EQ(content(QString::number(n) + ".txt"), QByteArray::number(n - 1)) << n;
    EXPECT_FALSE(exists("1.txt"));
    // The order {3,2,1,0} renames 4.txt to 5.txt first. The journal follows execution order, so
    // its first entry is "4.txt".
    EXPECT_EQ(RenameState().undo.order, (std::vector<int>{3, 2, 1, 0}));
    const RecoveryFileContent journal = ReadRecoveryFile(recoveryFile());
    ASSERT_EQ(journal.items.size(), 4u);
    EXPECT_EQ(journal.items[0].oldName, "4.txt");
    EXPECT_EQ(journal.items[3].oldName, "1.txt");
}

// A swap and a longer cycle go through a temporary name; every step is in the
// journal, and the undo walks it back.
TEST_F(RenamingTest, SwapAndThreeCycleSucceedAndUndo)
{
    makeFile("a", "A");
    makeFile("b", "B");
    makeFile("x", "X");
    makeFile("y", "Y");
    makeFile("z", "Z");
    PreviewArray items{item("", "a", "b"), item("", "b", "a"), item("", "x", "y"), item("", "y", "z"),
                       item("", "z", "x")};
    run(items);
    EXPECT_EQ(RenameState().result.failedCount, 0);
    EXPECT_EQ(RenameState().result.renamedCount, 5);
    EXPECT_EQ(content("a"), "B");
    EXPECT_EQ(content("b"), "A");
    EXPECT_EQ(content("y"), "X");
    EXPECT_EQ(content("z"), "Y");
    EXPECT_EQ(content("x"), "Z");
    EXPECT_EQ(names(), (QStringList{"a", "b", "x", "y", "z"})); // no temporary name is left
    const RecoveryFileContent journal = ReadRecoveryFile(recoveryFile());
    // The swap and the three-cycle are two cycles, so 5 items plus 2 temporary steps make 7
    // journal entries.
    EXPECT_EQ(journal.itemCount, 7); // five items and a temporary step per cycle
    EXPECT_EQ(journal.items.size(), 7u);
    for (const PreviewItem& done : items)
        EXPECT_TRUE(done.renameDone) << done.oldName.toStdString();

    // RunUndo asks one question here and gets Ok, then must restore every content and leave no
    // temporary name behind.
    ScriptedPrompt undoPrompt({PromptAnswer::Ok});
    test::RecordingView view;
    const UndoOutcome outcome = RunUndo(RenameState().undo, view, view, undoPrompt, nullptr);
    EXPECT_EQ(outcome.failed, 0);
    EXPECT_EQ(content("a"), "A");
    EXPECT_EQ(content("b"), "B");
    EXPECT_EQ(content("x"), "X");
    EXPECT_EQ(content("y"), "Y");
    EXPECT_EQ(content("z"), "Z");
    EXPECT_EQ(names(), (QStringList{"a", "b", "x", "y", "z"}));
}

// A cycle whose step fails is taken back at once: nothing changes on disk and
// every member fails with that step's error.
TEST_F(RenamingTest, CycleWithAFailingStepIsTakenBackWhole)
{
    makeFile("x", "X");
    makeFile("y", "Y");
    makeFile("z", "Z");
    // With z read-only the step that renames z fails with 75, and the whole cycle is undone
    // instead of leaving a half-rotated set.
    ASSERT_EQ(::chmod(Native(path("z")).c_str(), 0444), 0); // read-only: the third step fails
    PreviewArray items{item("", "x", "y"), item("", "y", "z"), item("", "z", "x")};
    run(items);
    EXPECT_EQ(RenameState().result.failedCount, 3);
    EXPECT_EQ(RenameState().result.renamedCount, 0);
    for (const RenameFailure& failure : RenameState().result.failures)
        EXPECT_EQ(failure.code, 75);
    EXPECT_EQ(content("x"), "X");
    EXPECT_EQ(content("y"), "Y");
    EXPECT_EQ(content("z"), "Z");
    EXPECT_EQ(names(), (QStringList{"x", "y", "z"}));
    // Nothing stayed renamed, so no recovery file is left on disk.
    EXPECT_FALSE(recoveryFileExists()); // nothing renamed, nothing to restore
}

struct OrderCase {
    const char* name;
    // Every pair sits in folder "/d/". order lists item indices in the sequence RenameOrder must
    // return.
    std::vector<std::pair<QString, QString>> renames; // old -> new, one folder
    std::vector<int> order;
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class RenameOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RenameOrderTest, Orders)
{
    PreviewArray items;
    for (const auto& [from, to] : GetParam().renames) {
        PreviewItem i;
        i.folder = "/d/";
        i.oldName = from;
        i.newName = to;
        // included and selected are both set so that every item takes part in the ordering.
        i.included = i.selected = true;
        items.push_back(i);
    }
    EXPECT_EQ(RenameOrder(items, int(items.size())), GetParam().order);
}

// ChainForward: 1→2 waits for 2→3, giving {1,0}. A plain swap keeps index order {0,1}.
// ChainIntoCycle: z→a waits on the a/b cycle, giving {2,1,0}. A same-name rename frees nothing, so
// b→a does not wait on a→a. The target "b." counts as "b", so it waits for b→c.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenameOrderTest,
    ::testing::Values(OrderCase{"Independent", {{"a", "x"}, {"b", "y"}}, {0, 1}},
                      OrderCase{"ChainForward", {{"1", "2"}, {"2", "3"}}, {1, 0}},
                      OrderCase{"ChainAlreadyInOrder", {{"2", "3"}, {"1", "2"}}, {0, 1}},
                      OrderCase{"Swap", {{"a", "b"}, {"b", "a"}}, {0, 1}},
                      OrderCase{"ThreeCycle", {{"c", "a"}, {"a", "b"}, {"b", "c"}}, {0, 2, 1}},
                      OrderCase{"ChainIntoCycle", {{"z", "a"}, {"b", "a"}, {"a", "b"}}, {2, 1, 0}},
                      OrderCase{"SameNameIsNoDependency", {{"a", "a"}, {"b", "a"}}, {0, 1}},
                      OrderCase{"TrailingPeriod", {{"a", "b."}, {"b", "c"}}, {1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RenameOrder, ItemsPassedOverAndOtherFoldersDoNotChain)
{
    PreviewArray items(3);
    // The positional fields are folder, oldName, newName, then three flags. Per the next line's
    // comment, the last one is selected.
    items[0] = {"/d/", "1", "2", true, true, true};
    items[1] = {"/d/", "2", "3", true, true, false}; // not selected: stays, so 1 fails
    // "/e/3" is a different path from the "/d/3" that item 1 would create, so no chain forms and
    // index order stays.
    items[2] = {"/e/", "3", "4", true, true, true};
    EXPECT_EQ(RenameOrder(items, 3), (std::vector<int>{0, 1, 2}));
}

// The item a rename waits for is found by its whole path, whichever way folder
// and name split it: a new name reaching into a subfolder, or a folder given
// without its final "/", still names the same item.
struct SplitRow {
    const char* label;
    PreviewItem first;  // waits for the second: it takes the second's current path
    PreviewItem second;
};

// In each row the first item's target is "/d/a". That path is spelled "/d/sub/"+"a" against
// "sub/a", or "/d"+"/a" against "/d/"+"a", and the second item must still be found as the one to
// rename first.
const SplitRow SplitRows[] = {
    {"new name with folder", {"/d/", "x", "sub/a", true, true, true}, {"/d/sub/", "a", "b", true, true, true}},
    {"folder without slash", {"/d/", "x", "a", true, true, true}, {"/d", "/a", "b", true, true, true}},
    {"same split", {"/d/", "x", "a", true, true, true}, {"/d/", "a", "b", true, true, true}},
};

class PathsMatchWhateverTheSplitOfFolderAndName : public ::testing::TestWithParam<SplitRow> {};

TEST_P(PathsMatchWhateverTheSplitOfFolderAndName, RenamesTheSecondFirst)
{
    PreviewArray items{GetParam().first, GetParam().second};
    EXPECT_EQ(RenameOrder(items, 2), (std::vector<int>{1, 0}));
}

INSTANTIATE_TEST_SUITE_P(RenameOrder, PathsMatchWhateverTheSplitOfFolderAndName, ::testing::ValuesIn(SplitRows),
                         test::ByLabel());

TEST(RenameOrder, NameThatOnlyStartsLikeAFolderIsNoDependency)
{
    // "/d/suba" is not "/d/sub/a": the order must check the whole path, not a prefix.
    PreviewArray apart{{"/d/", "x", "suba", true, true, true}, {"/d/sub/", "a", "b", true, true, true}};
    EXPECT_EQ(RenameOrder(apart, 2), (std::vector<int>{0, 1}));
}

TEST(RenameOrder, LongChainNeedsNoDeepRecursion)
{
    // A 200000-link chain must be ordered from its last link back to its first, without a
    // recursion step per link.
    constexpr int N = 200000;
    PreviewArray items(N);
    for (int i = 0; i < N; ++i)
        items[std::size_t(i)] = {"/d/", QString::number(i), QString::number(i + 1), true, true, true};
    const std::vector<int> order = RenameOrder(items, N);
    ASSERT_EQ(order.size(), std::size_t(N));
    EXPECT_EQ(order.front(), N - 1);
    EXPECT_EQ(order.back(), 0);
}

// ---- Stop, questions, report ----

TEST_F(RenamingTest, StopAnsweredCancelGoesOnWithTheSameItem)
{
    for (const char* n : {"a", "b"})
        makeFile(n);
    prompt = ScriptedPrompt({PromptAnswer::Cancel});
    // RequestStop is called at the first yield, so the stop question is asked before any item is
    // handled.
    view.onYield = [this] {
        if (view.yields == 1)
            RequestStop();
    };
    PreviewArray items{item("", "a", "A"), item("", "b", "B")};
    run(items);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, "Stop the renaming process?");
    EXPECT_EQ(prompt.asked[0].caption, "Preview & Rename");
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Warning);
    EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::OkCancel);
    // Cancel resumes the run with the item it paused at, so both renames happen and the stop
    // request is cleared.
    EXPECT_EQ(names(), (QStringList{"A", "B"}));
    EXPECT_FALSE(RenameState().control.stopRequested);
}

TEST_F(RenamingTest, StopAnsweredOkLeavesTheRestButStillReportsAndRebuilds)
{
    for (const char* n : {"a", "b"})
        makeFile(n);
    prompt = ScriptedPrompt({PromptAnswer::Ok});
    view.onYield = [this] {
        if (view.yields == 1)
            RequestStop();
    };
    PreviewArray items{item("", "a", "A"), item("", "b", "B")};
    run(items);
    // With Ok nothing is renamed and nothing counts as failed, yet the report, the list rebuild
    // and the finish call all still happen.
    EXPECT_EQ(names(), (QStringList{"a", "b"}));
    EXPECT_EQ(RenameState().result.failedCount, 0);
    EXPECT_EQ(RenameState().result.renamedCount, 0);
    EXPECT_TRUE(RenameState().control.stopRequested);
    EXPECT_EQ(view.reports, 1);
    EXPECT_EQ(mainList.itemList().rows().size(), 2u);
    EXPECT_EQ(view.finished, 1);
    EXPECT_FALSE(RenameState().control.running);
    EXPECT_FALSE(RenameState().undoEnabled);
}

// renamed and failed give the number of existing and missing items, silent and wizard set the
// run's mode, and asked is whether the removal question should appear.
struct QuestionCase {
    const char* name;
    int renamed;
    int failed;
    bool silent;
    bool wizard;
    bool asked;
};

void PrintTo(const QuestionCase& c, std::ostream* out) { *out << c.name; }

class RemovalQuestionTest : public RenamingTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(RemovalQuestionTest, AskedOnlyAfterAMixedInteractiveRun)
{
    const QuestionCase& c = GetParam();
    silent = c.silent;
    view.wizard = c.wizard;
    PreviewArray items;
    for (int i = 0; i < c.renamed; ++i) {
        makeFile(QString::number(i));
        items.push_back(item("", QString::number(i), "new" + QString::number(i)));
    }
    // These items have no file, so each one fails.
    for (int i = 0; i < c.failed; ++i)
        items.push_back(item("", "missing" + QString::number(i), "x" + QString::number(i)));
    run(items);
    EXPECT_EQ(prompt.asked.size(), c.asked ? 1u : 0u);
    if (c.asked) {
        EXPECT_EQ(prompt.asked[0].caption, "Renaming");
        EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::YesNo);
        EXPECT_TRUE(prompt.asked[0].text.startsWith(
            "Would you like to remove the successfully renamed items out of the list?\r\n\r\nThis way"));
    }
}

// Only the Mixed case asks. An all-success run, an all-failure run, a silent run or a wizard run
// must not.
INSTANTIATE_TEST_SUITE_P(Cases, RemovalQuestionTest,
                         ::testing::Values(QuestionCase{"Mixed", 2, 1, false, false, true},
                                           QuestionCase{"AllSucceeded", 2, 0, false, false, false},
                                           QuestionCase{"AllFailed", 0, 2, false, false, false},
                                           QuestionCase{"Silent", 2, 1, true, false, false},
                                           QuestionCase{"Wizard", 2, 1, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenamingTest, AnsweringYesLeavesRenamedItemsOutOfTheList)
{
    makeFile("a");
    prompt = ScriptedPrompt({PromptAnswer::Yes});
    PreviewArray items{item("", "a", "b"), item("", "gone", "x")};
    run(items);
    ASSERT_EQ(mainList.itemList().rows().size(), 1u);
    EXPECT_EQ(mainList.itemList().rows()[0].name, "gone");
    // Yes only trims the main list. The undo record still holds both items.
    EXPECT_EQ(RenameState().undo.items.size(), 2u); // the record keeps every item
}

TEST_F(RenamingTest, ReportShownUnlessSilentWithoutShowReport)
{
    struct Row { bool silent, showReport; int reports; };
    // Not silent always shows the report, and a silent run shows it only with showReport set. The
    // folder-mode run must mark the report as being about folders.
    for (const Row r : {Row{false, false, 1}, Row{true, false, 0}, Row{true, true, 1}}) {
        view = test::RecordingView{};
        silent = r.silent;
        showReport = r.showReport;
        PreviewArray items{item("", "none", "x")};
        run(items, RunOrigin::FromMainList, true);
        EXPECT_EQ(view.reports, r.reports) << r.silent << r.showReport;
        if (r.reports) {
            EXPECT_TRUE(view.reportFolders);
        }
    }
}

// ---- List rebuild and the record ----

TEST_F(RenamingTest, RebuildsTheTreeWithFolderNodesAndCheckMarks)
{
    makeFolder("one");
    makeFolder("two");
    makeFile("one/a");
    makeFile("one/b");
    makeFile("two/c");
    BasicMainList tree(ItemList::Shape::Tree);
    // The preview row "b" is not selected, so the tree keeps its old name unchecked while the
    // others show their new names.
    PreviewArray items{item("one/", "a", "A"), item("one/", "b", "B", false), item("two/", "c", "C")};
    run(items, RunOrigin::FromMainList, false, &tree);

    const std::vector<TreeNode>& nodes = tree.itemList().nodes();
    // The tree holds one folder node before each folder's files: one, A, b, two, C. Folder keys
    // start with "PATH" and file keys with "FILE".
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_TRUE(nodes[0].isFolder);
    EXPECT_EQ(nodes[0].text, path("one/"));
    EXPECT_TRUE(nodes[0].checked);
    EXPECT_EQ(nodes[1].text, "A");
    EXPECT_TRUE(nodes[1].checked);
    EXPECT_EQ(nodes[2].text, "b");
    EXPECT_FALSE(nodes[2].checked);
    EXPECT_EQ(nodes[3].text, path("two/"));
    EXPECT_EQ(nodes[4].text, "C");
    EXPECT_TRUE(nodes[0].key().startsWith("PATH"));
    EXPECT_TRUE(nodes[1].key().startsWith("FILE"));
    EXPECT_EQ(RenameState().undo.listKind, ListKind::Tree);
}

TEST_F(RenamingTest, RebuildsTheFlatListAndFillsTheRecord)
{
    makeFile("a");
    // This stale row must be gone after the rebuild, which lists only the run's items, in order.
    mainList.itemList().appendItem("/old/", "stale", true);
    PreviewArray items{item("", "a", "b"), item("", "gone", "x", false)};
    run(items, RunOrigin::FromMainList);

    const std::vector<ListRow>& rows = mainList.itemList().rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].folder, dir());
    EXPECT_EQ(rows[0].name, "b");
    EXPECT_TRUE(rows[0].checked);
    EXPECT_EQ(rows[1].name, "gone");
    EXPECT_FALSE(rows[1].checked);

    const UndoRecord& undo = RenameState().undo;
    EXPECT_EQ(undo.itemCount, 2);
    EXPECT_EQ(undo.renamedCount, 1);
    EXPECT_EQ(undo.origin, RunOrigin::FromMainList);
    EXPECT_EQ(undo.listKind, ListKind::FlatList);
    EXPECT_FALSE(undo.folderMode);
    EXPECT_TRUE(undo.items[0].renameDone);
    // The journal holds only the rename that happened, as folder, old name, new name.
    EXPECT_EQ(undo.journal, (std::vector<RecoveryEntry>{{dir(), "a", "b"}}));
    EXPECT_FALSE(view.stopEnabled);
    EXPECT_EQ(view.actions.back(), "Done!");
    // The view ends on "Done!", 100% and a disabled Stop button.
    EXPECT_EQ(view.lastPercent(), "100%");
    EXPECT_EQ(view.lastTimeLeft(), "Done!");
    EXPECT_EQ(view.finished, 1);
}

TEST_F(RenamingTest, WizardRunLeavesTheMainListAlone)
{
    makeFile("a");
    mainList.itemList().appendItem("/kept/", "row", true);
    view.wizard = true;
    PreviewArray items{item("", "a", "b")};
    // A run from the wizard must not rebuild the main list, so the row added before it survives.
    run(items, RunOrigin::FromWizard);
    ASSERT_EQ(mainList.itemList().rows().size(), 1u);
    EXPECT_EQ(mainList.itemList().rows()[0].name, "row");
    EXPECT_TRUE(view.stopEnabled); // the wizard has no Stop button to disable
}

TEST_F(RenamingTest, StartClearsTheRecoveryFileOfferAndASecondStartIsIgnored)
{
    RenameState().UndoFromRecoveryFile = true;
    makeFile("a");
    PreviewArray items{item("", "a", "b")};
    // At the first yield a second RunRename is started for b→c. It must be ignored while the first
    // run is going, so "b" stays and finish is reported once.
    view.onYield = [&] {
        if (view.yields == 1) {
            PreviewArray other{item("", "b", "c")};
            RenameRunContext context;
            context.prompt = &prompt;
            RunRename(other, 1, RunOrigin::FromMainList, view, view, context);
        }
    };
    run(items);
    // Starting a run clears the offer to undo from the recovery file.
    EXPECT_FALSE(RenameState().UndoFromRecoveryFile);
    EXPECT_EQ(names(), QStringList{"b"});
    EXPECT_EQ(view.finished, 1);
}

TEST_F(RenamingTest, FastRunYieldsOnlyAtItsFixedPoints)
{
    PreviewArray items;
    // 200 quick renames must not cause a yield per item.
    for (int i = 0; i < 200; ++i) {
        makeFile(QString::number(i));
        items.push_back(item("", QString::number(i), "n" + QString::number(i)));
    }
    QElapsedTimer clock;
    clock.start();
    run(items);
    // Start, end of the renaming phase, start of the rebuild, and at most one more
    // per DoEventsTimeout that went by (never one per item).
    EXPECT_GE(view.yields, 3);
    // The upper bound allows one extra yield for each full DoEventsTimeout of elapsed time.
    EXPECT_LE(view.yields, 3 + clock.elapsed() / AppSettings().DoEventsTimeout);
}

// ---- Progress texts ----

TEST(RunProgress, TimeLeftAndPercent)
{
    struct Row { qint64 count, handled; double elapsed; const char* timeLeft; };
    // The results match elapsed time per handled item times the items left. 10,5,10.0 gives 2 s ×
    // 5 = 10 s, and 100,1,2.0 gives 2 s × 99 = 198 s = 00:03:18. With none handled the result is
    // zero. 99999 s is 27:46:39, which the time-of-day style shows past midnight as 03:46:39.
    for (const Row r : {Row{10, 5, 10.0, "00:00:10"}, Row{100, 1, 2.0, "00:03:18"}, Row{4, 4, 9.0, "00:00:00"},
                        Row{7200, 1, 1.0, "01:59:59"}, Row{10, 0, 0.0, "00:00:00"},
                        Row{100000, 1, 1.0, "03:46:39"}}) // 27:46:39 as a time of day
        EXPECT_EQ(FormatTimeLeft(SecondsLeft(r.count, r.handled, r.elapsed), TimeLeftStyle::TimeOfDay), r.timeLeft)
            << r.count << " " << r.handled;
    EXPECT_EQ(PercentText(1, 3), "33%");
    EXPECT_EQ(PercentText(3, 3), "100%");
    // A zero total gives "0%", not a division by zero.
    EXPECT_EQ(PercentText(0, 0), "0%");
}

} // namespace
} // namespace quelt
