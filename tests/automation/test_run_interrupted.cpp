// Interrupts the real program in the middle of its work, as a crash, a kill or a
// full disk would, and checks that /disasterrecovery brings back every name.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using quelt::test::TempDir;

namespace {

using Clock = std::chrono::steady_clock;

struct Finished {
    int exitCode = -1;
    bool crashed = false;
    QByteArray err;
};

// The folder names of the program as bytes, for the system calls of the test.
std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

qint64 FileSize(const QString& path)
{
    struct stat st {};
    return ::stat(Bytes(path).c_str(), &st) == 0 ? qint64(st.st_size) : -1;
}

class RunInterrupted : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = files.path() + QStringLiteral("data/");
        ASSERT_TRUE(QDir().mkpath(folder));
        rules = files.path() + QStringLiteral("rules.rls");
    }

    void writeRules(std::initializer_list<std::pair<const char*, const char*>> replaces)
    {
        QByteArray bytes = "#QUELT_RULES_FILE_V2.1\r\n";
        for (const auto& [find, replace] : replaces)
            bytes += QByteArray("Title & Extension\r\nFind and replace text: <Find What=") + find + "> <Replace With="
                + replace + "> <Apply To=Title>\r\nTrue\r\n\r\n";
        quelt::test::WriteBytes(Bytes(rules), bytes);
    }

    // Files f00000.txt ... each holding its own name.
    void makeFiles(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QByteArray name = QByteArray("f") + QByteArray::number(i).rightJustified(5, '0') + ".txt";
            const std::string path = Bytes(folder) + name.toStdString();
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, name.constData(), std::size_t(name.size())), name.size());
            ::close(fd);
            original << QString::fromLatin1(name);
        }
    }

    QStringList names() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name); }

    // Every file has its old name and its own content again (`every`: the content
    // of every file is read, else of one in 97).
    void expectAllRestored(int every = 1) const
    {
        const QStringList now = names();
        ASSERT_EQ(now.size(), original.size());
        EXPECT_EQ(now, original);
        for (qsizetype i = 0; i < now.size(); i += every) {
            const QString& name = now[i];
            if (quelt::test::ReadBytes(Bytes(folder + name)) != name.toLatin1()) {
                ADD_FAILURE() << "content of " << name.toStdString();
                return;
            }
        }
    }

    int renamedNow() const
    {
        int renamed = 0;
        for (const QString& name : names())
            renamed += name.startsWith(u'g');
        return renamed;
    }

    void start(QProcess& p, const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUELT_HOME"), home);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(QStringLiteral(QUELT_EXECUTABLE), arguments);
        ASSERT_TRUE(p.waitForStarted());
    }

    static Finished finish(QProcess& p)
    {
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), p.exitStatus() == QProcess::CrashExit, p.readAllStandardError()};
    }

    Finished run(const QStringList& arguments)
    {
        QProcess p;
        start(p, arguments);
        return finish(p);
    }

    QStringList quick() const
    {
        return {QStringLiteral("/quickrename"), QStringLiteral("folder=") + folder, QStringLiteral("rules=") + rules};
    }

    Finished recover() { return run({QStringLiteral("/disasterrecovery"), QStringLiteral("--yes")}); }

    // Waits until `path` grows past `size` bytes, or the process ends.
    static bool waitForGrowth(QProcess& p, const QString& path, qint64 size)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < deadline) {
            if (FileSize(path) > size)
                return true;
            if (p.state() == QProcess::NotRunning || p.waitForFinished(0))
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

    QString recoveryFile() const { return home + QStringLiteral("drinfo.dat"); }

    TempDir files;
    QString home = files.path() + QStringLiteral("home/");
    QString folder;
    QString rules;
    QStringList original;
};

constexpr int ManyFiles = 20000;
// Longer than the header lines of drinfo.dat: the first block of triples is there.
constexpr qint64 JournalStarted = 200;

// kill -9 at many points of a run; each time the recovery restores every name.
TEST_F(RunInterrupted, KilledRunIsRestoredWhereverTheKillLands)
{
    makeFiles(ManyFiles);
    writeRules({{"f", "g"}});
    const int delaysMs[] = {0, 1, 3, 6, 10, 20, 40, 80, 150, 300};
    int midRun = 0;
    for (int delay : delaysMs) {
        SCOPED_TRACE(delay);
        QProcess p;
        start(p, quick());
        const bool started = waitForGrowth(p, recoveryFile(), JournalStarted);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        ::kill(pid_t(p.processId()), SIGKILL);
        finish(p);
        ASSERT_TRUE(started) << "the run never wrote its journal";
        const int renamed = renamedNow();
        midRun += renamed > 0 && renamed < ManyFiles;

        const Finished restored = recover();
        EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
        expectAllRestored(97);
        EXPECT_FALSE(QFile::exists(recoveryFile()));
        if (HasFailure())
            return;
    }
    expectAllRestored();
    EXPECT_GT(midRun, 0) << "no kill landed while the run was renaming";
}

// A run made only of swaps and three-cycles writes, ahead of its renames, steps
// into and out of temporary names. kill -9 anywhere in it, then recovery: each
// file is under its first name again, and no pair the run never reached is
// swapped by the recovery.
TEST_F(RunInterrupted, KilledRunOfSwapsAndCyclesIsRestoredExactly)
{
    constexpr int Swaps = 4000;
    constexpr int Cycles = 4000;
    const auto makeFile = [this](const QByteArray& name) {
        quelt::test::WriteBytes(Bytes(folder) + name.toStdString(), name);
        original << QString::fromLatin1(name);
    };
    for (int i = 0; i < Swaps; ++i) {
        const QByteArray number = QByteArray::number(i).rightJustified(5, '0');
        makeFile("s" + number + "a.txt");
        makeFile("s" + number + "b.txt");
    }
    for (int i = 0; i < Cycles; ++i) {
        const QByteArray number = QByteArray::number(i).rightJustified(5, '0');
        for (const char* end : {"c.txt", "d.txt", "e.txt"})
            makeFile("t" + number + end);
    }
    original.sort();
    // a <-> b; c -> d -> e -> c.
    writeRules({{"a", "X"}, {"b", "a"}, {"X", "b"}, {"c", "Y"}, {"e", "c"}, {"d", "e"}, {"Y", "d"}});
    const int delaysMs[] = {0, 1, 2, 4, 8, 15, 30, 60, 120, 250};
    int midRun = 0;
    for (int delay : delaysMs) {
        SCOPED_TRACE(delay);
        QProcess p;
        start(p, quick());
        const bool started = waitForGrowth(p, recoveryFile(), JournalStarted);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        ::kill(pid_t(p.processId()), SIGKILL);
        finish(p);
        ASSERT_TRUE(started) << "the run never wrote its journal";
        int moved = 0;
        for (const QString& name : names())
            moved += quelt::test::ReadBytes(Bytes(folder + name)) != name.toLatin1();
        midRun += moved > 0 && moved < Swaps * 2 + Cycles * 3;

        const Finished restored = recover();
        EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
        expectAllRestored();
        EXPECT_FALSE(QFile::exists(recoveryFile()));
        if (HasFailure())
            return;
    }
    EXPECT_GT(midRun, 0) << "no kill landed while the run was renaming";
}

// The program folder inside the renamed tree, folder mode: neither it nor the
// folders that hold it are renamed, with a clear reason; the journal stays.
TEST_F(RunInterrupted, ProgramFolderAndItsParentsAreNeverRenamed)
{
    home = folder + QStringLiteral("fhome/fprogram/");
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("fother")));
    writeRules({{"f", "g"}});
    const QStringList arguments = quick() << QStringLiteral("includesubfolders=on") << QStringLiteral("renamefolders=on");
    const Finished r = run(arguments);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(QDir(home).exists());
    EXPECT_TRUE(QDir(folder + QStringLiteral("gother")).exists());
    const QByteArray log = quelt::test::ReadBytes(Bytes(home + QStringLiteral("events.log")));
    EXPECT_TRUE(log.contains("is never renamed")) << log.toStdString();
    ASSERT_TRUE(QFile::exists(recoveryFile()));
    const Finished restored = recover();
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_TRUE(QDir(folder + QStringLiteral("fother")).exists());
    EXPECT_TRUE(QDir(home).exists());
}

// SIGTERM, SIGINT and SIGHUP stop the run between two steps: it ends normally,
// says so, and its record restores every name.
TEST_F(RunInterrupted, StopSignalEndsTheRunCleanlyAndItIsRestored)
{
    makeFiles(ManyFiles);
    writeRules({{"f", "g"}});
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess p;
        start(p, quick());
        ASSERT_TRUE(waitForGrowth(p, recoveryFile(), JournalStarted));
        ::kill(pid_t(p.processId()), signal);
        const Finished stopped = finish(p);
        EXPECT_FALSE(stopped.crashed) << "died of the signal";
        const int renamed = renamedNow();
        if (renamed < ManyFiles) {
            EXPECT_EQ(stopped.exitCode, 1);
            EXPECT_TRUE(stopped.err.contains("the renaming was stopped: " + QByteArray::number(renamed) + " renamed"))
                << stopped.err.toStdString();
        }
        const QByteArray log = quelt::test::ReadBytes(Bytes(home + QStringLiteral("events.log")));
        EXPECT_TRUE(renamed == ManyFiles || log.contains("Renaming aborted by user in the renaming stage."));

        const Finished restored = recover();
        EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
        expectAllRestored(97);
        if (HasFailure())
            return;
    }
    expectAllRestored();
}

// A recovery killed part-way leaves the names it did not reach recorded; the next
// one restores them and finds the others already back.
TEST_F(RunInterrupted, KilledRecoveryIsFinishedByTheNextOne)
{
    makeFiles(ManyFiles);
    writeRules({{"f", "g"}});
    const Finished renamed = run(quick());
    ASSERT_EQ(renamed.exitCode, 0) << renamed.err.toStdString();
    ASSERT_EQ(renamedNow(), ManyFiles);

    int killedMidway = 0;
    for (int delay : {0, 20}) {
        SCOPED_TRACE(delay);
        const qint64 logSize = FileSize(home + QStringLiteral("events.log"));
        QProcess p;
        start(p, {QStringLiteral("/disasterrecovery"), QStringLiteral("--yes")});
        waitForGrowth(p, home + QStringLiteral("events.log"), logSize + 2000);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        ::kill(pid_t(p.processId()), SIGKILL);
        finish(p);
        if (renamedNow() == 0)
            break; // this recovery finished before the kill
        killedMidway += renamedNow() < ManyFiles;
        ASSERT_TRUE(QFile::exists(recoveryFile()));
    }
    EXPECT_GT(killedMidway, 0) << "no kill landed while the recovery was restoring";
    const Finished again = recover();
    if (QFile::exists(home + QStringLiteral("drinfo.dat")) || renamedNow() > 0)
        ADD_FAILURE() << again.err.toStdString();
    EXPECT_TRUE(again.exitCode == 0 || again.err.contains("could not be found")) << again.err.toStdString();
    expectAllRestored();
}

// A program folder on a full file system: the journal cannot be written, so
// nothing is renamed and the console says why with status 2.
TEST_F(RunInterrupted, FullProgramFolderRefusesToRename)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    ASSERT_TRUE(QDir().mkpath(home));
    if (::mount("tmpfs", Bytes(home).c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
        GTEST_SKIP() << "no tmpfs mount here: " << std::strerror(errno);
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{Bytes(home)};

    makeFiles(50);
    writeRules({{"f", "g"}});
    // The log and the settings exist first; then the rest of the space is taken.
    const Finished dry = run(quick() << QStringLiteral("--dry-run"));
    ASSERT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    const int filler = ::open(Bytes(home + QStringLiteral("filler")).c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(filler, 0);
    const QByteArray block(4096, 'x');
    while (::write(filler, block.constData(), std::size_t(block.size())) > 0) {
    }
    while (::write(filler, block.constData(), 1) > 0) {
    }
    ::close(filler);

    const Finished r = run(quick());
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("No items were renamed")) << r.err.toStdString();
    EXPECT_EQ(names(), original);
}

// What stands at the place of drinfo.dat is not replaced or followed.
TEST_F(RunInterrupted, SomethingElseAtThePlaceOfTheJournalRefusesToRename)
{
    makeFiles(5);
    writeRules({{"f", "g"}});
    ASSERT_TRUE(QDir().mkpath(home));
    const QString elsewhere = files.path() + QStringLiteral("elsewhere");
    quelt::test::WriteBytes(Bytes(elsewhere), "keep");
    ASSERT_EQ(::symlink(Bytes(elsewhere).c_str(), Bytes(recoveryFile()).c_str()), 0);
    const Finished r = run(quick());
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_EQ(names(), original);
    EXPECT_EQ(quelt::test::ReadBytes(Bytes(elsewhere)), "keep");
}

// A swap and a three-cycle, made by rules, succeed through a temporary name and
// come back through the recovery file.
TEST_F(RunInterrupted, SwapAndCycleSucceedAndAreRestored)
{
    for (const char* name : {"s1.txt", "s2.txt"}) {
        quelt::test::WriteBytes(Bytes(folder + QString::fromLatin1(name)), name);
        original << QString::fromLatin1(name);
    }
    writeRules({{"1", "X"}, {"2", "1"}, {"X", "2"}});
    const Finished dry = run(quick() << QStringLiteral("--dry-run"));
    EXPECT_EQ(dry.exitCode, 0);
    const Finished swapped = run(quick());
    EXPECT_EQ(swapped.exitCode, 0) << swapped.err.toStdString();
    EXPECT_EQ(names(), original);
    EXPECT_EQ(quelt::test::ReadBytes(Bytes(folder + QStringLiteral("s1.txt"))), "s2.txt");
    EXPECT_EQ(recover().exitCode, 0);
    expectAllRestored();

    for (const char* name : {"s3.txt"}) {
        quelt::test::WriteBytes(Bytes(folder + QString::fromLatin1(name)), name);
        original << QString::fromLatin1(name);
    }
    writeRules({{"3", "X"}, {"2", "3"}, {"1", "2"}, {"X", "1"}});
    const Finished cycled = run(quick());
    EXPECT_EQ(cycled.exitCode, 0) << cycled.err.toStdString();
    EXPECT_EQ(quelt::test::ReadBytes(Bytes(folder + QStringLiteral("s2.txt"))), "s1.txt");
    EXPECT_EQ(quelt::test::ReadBytes(Bytes(folder + QStringLiteral("s3.txt"))), "s2.txt");
    EXPECT_EQ(quelt::test::ReadBytes(Bytes(folder + QStringLiteral("s1.txt"))), "s3.txt");
    EXPECT_EQ(recover().exitCode, 0);
    expectAllRestored();
}

// A name with a line feed survives the run and the recovery.
TEST_F(RunInterrupted, NameWithLineFeedSurvivesRunAndRecovery)
{
    const QString name = QStringLiteral("f\nline.txt");
    quelt::test::WriteBytes(Bytes(folder + name), name.toLatin1());
    original << name;
    writeRules({{"f", "g"}});
    const Finished renamed = run(quick());
    EXPECT_EQ(renamed.exitCode, 0) << renamed.err.toStdString();
    // The new name loses the control character; the old one keeps it in the journal.
    EXPECT_EQ(names(), QStringList{QStringLiteral("gline.txt")});
    EXPECT_EQ(quelt::test::ReadBytes(Bytes(recoveryFile())).count('\n'), 7);
    const Finished restored = recover();
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    expectAllRestored();
}

} // namespace
