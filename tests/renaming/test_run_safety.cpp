// What a rename run must hold to whatever happens around it: the journal on disk
// before each rename, a failed cycle taken back in reverse, the signal handlers of
// the caller put back, and no rename outside the folder it opened.
#include "RenamingTestSupport.h"

#include "renaming/RecoveryFile.h"
#include "renaming/Undo.h"

#include <QFile>

#include <csignal>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quelt {
namespace {

using test::Native;
using test::RenamingTest;

// The journal's syncs, watched through its sync seam: at each sync of drinfo.dat,
// no more items may be renamed on disk than the triples synced before it.
struct SyncWatch {
    static inline QString folder;
    static inline QString journal;
    static inline int journalSyncs = 0;
    static inline int syncedTriples = 0;
    static inline int worstExcess = 0;

    static int RenamedOnDisk()
    {
        int renamed = 0;
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            renamed += name.startsWith(QStringLiteral("renamed-"));
        return renamed;
    }

    static int Sync(int fd)
    {
        const QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
        const bool isJournal = target == journal;
        if (isJournal) {
            // Time for a rename that went ahead of its record to show.
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
            worstExcess = std::max(worstExcess, RenamedOnDisk() - syncedTriples);
        }
        const int result = ::fdatasync(fd);
        if (isJournal) {
            ++journalSyncs;
            syncedTriples = int(test::ReadBytes(Native(journal)).count('\n') - 4) / 3;
        }
        return result;
    }
};

TEST_F(RenamingTest, EveryJournalBlockIsSyncedBeforeItsFirstRename)
{
    constexpr int Files = 7000; // blocks of 1,000, 2,000 and 4,000 items
    PreviewArray items;
    for (int i = 0; i < Files; ++i) {
        const QString name = QStringLiteral("f%1").arg(i, 5, 10, QChar(u'0'));
        makeFile(name);
        items.push_back(item("", name, "renamed-" + name));
    }
    SyncWatch::folder = dir();
    SyncWatch::journal = recoveryFile();
    SetRecoveryFileSync(&SyncWatch::Sync);
    run(items);
    SetRecoveryFileSync(nullptr);
    EXPECT_EQ(RenameState().result.renamedCount, Files);
    EXPECT_GE(SyncWatch::journalSyncs, 3) << "a block was not synced";
    EXPECT_EQ(SyncWatch::worstExcess, 0) << "items were renamed before their block was synced";
}

// A three-cycle a -> b -> c -> a goes a -> temporary, c -> a, b -> c, temporary
// -> b. With b read-only its step fails after two were made: they are taken back
// newest first, so every file is under its own name again.
TEST_F(RenamingTest, CycleFailingInTheMiddleIsTakenBackInReverse)
{
    makeFile("a", "A");
    makeFile("b", "B");
    makeFile("c", "C");
    ASSERT_EQ(::chmod(Native(path("b")).c_str(), 0444), 0);
    PreviewArray items{item("", "a", "b"), item("", "b", "c"), item("", "c", "a")};
    run(items);
    ::chmod(Native(path("b")).c_str(), 0644);
    EXPECT_EQ(RenameState().result.failedCount, 3);
    EXPECT_EQ(RenameState().result.renamedCount, 0);
    EXPECT_EQ(names(), (QStringList{"a", "b", "c"})); // no temporary name is left
    EXPECT_EQ(content("a"), "A");
    EXPECT_EQ(content("b"), "B");
    EXPECT_EQ(content("c"), "C");
}

void CountSignal(int) {}

// A run catches the stop signals only while it runs: the handlers of the caller,
// a handler or SIG_IGN, are in place again after the run and after the undo.
TEST_F(RenamingTest, SignalHandlersArePutBackAfterARunAndAnUndo)
{
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction before[3] {};
    for (int k = 0; k < 3; ++k) {
        struct sigaction mine {};
        mine.sa_handler = k == 1 ? SIG_IGN : &CountSignal;
        ::sigemptyset(&mine.sa_mask);
        ASSERT_EQ(::sigaction(signals[k], &mine, &before[k]), 0);
    }
    const auto expectMine = [&](const char* when) {
        for (int k = 0; k < 3; ++k) {
            struct sigaction now {};
            ASSERT_EQ(::sigaction(signals[k], nullptr, &now), 0);
            EXPECT_EQ(now.sa_handler, k == 1 ? SIG_IGN : &CountSignal) << when << " signal " << signals[k];
        }
    };
    makeFile("a");
    PreviewArray items{item("", "a", "b")};
    run(items);
    expectMine("after the run");
    ScriptedPrompt undoPrompt({PromptAnswer::Ok});
    test::RecordingView undoView;
    RunUndo(RenameState().undo, undoView, undoView, undoPrompt, nullptr);
    expectMine("after the undo");
    EXPECT_EQ(names(), QStringList{"a"});
    for (int k = 0; k < 3; ++k)
        ::sigaction(signals[k], &before[k], nullptr);
}

// The folder of the items is swapped for a symbolic link to another folder: no
// file of that other folder is renamed, and the items fail.
TEST_F(RenamingTest, FolderSwappedForALinkRenamesNothingElsewhere)
{
    makeFolder("items");
    makeFolder("other");
    for (const char* name : {"1", "2", "3"})
        makeFile(QStringLiteral("other/") + name);
    // The items' folder is a link to "other" from the start of the run on.
    ASSERT_EQ(::symlink(Native(path("other")).c_str(), Native(path("link")).c_str()), 0);
    PreviewArray items{item("link/", "1", "x1"), item("link/", "2", "x2"), item("link/", "3", "x3")};
    run(items);
    EXPECT_EQ(RenameState().result.renamedCount, 0);
    EXPECT_EQ(RenameState().result.failedCount, 3);
    EXPECT_EQ(names("other"), (QStringList{"1", "2", "3"}));
}

} // namespace
} // namespace quelt
