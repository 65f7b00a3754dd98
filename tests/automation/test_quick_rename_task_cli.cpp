// "quelt /quickrename folder=DIR task=NAME" on the console: a saved task runs by
// its name; an unknown name, a corrupt tasks file and rules together with a task
// are refused with exit status 2 and a message that helps.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using quelt::test::TempDir;

namespace {

// Does not create parent folders, so the folder must already exist. Empty bytes give an empty
// file.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class TaskCli : public ::testing::Test {
protected:
    // Three files at the top and d_4.txt in sub. The rules replace "_" with "-" in titles.
    // tasks.dat holds the header, then five lines per task: name, rules file, filter,
    // include-subfolders, rename-folders. The first task takes *.txt with subfolders on. The
    // second names a rules file that does not exist.
    void SetUp() override
    {
        folder = files.path() + QStringLiteral("dir/");
        QDir().mkpath(folder + QStringLiteral("sub"));
        for (const char* name : {"a_1.txt", "b_2.txt", "c_3.jpg", "sub/d_4.txt"})
            Write(folder + QString::fromUtf8(name), {});
        Write(files.path() + QStringLiteral("u.rls"),
              "#QUELT_RULES_FILE_V2.1\r\nTitle & Extension\r\n"
              "Find and replace text: <Find What=_> <Replace With=-> <Apply To=Title>\r\nTrue\r\n\r\n");
        Write(home.path() + QStringLiteral("tasks.dat"),
              "#Quelt Tasks File v1.0\r\nDashes in text files\r\n" + files.path().toUtf8() + "u.rls\r\n*.txt\r\nOn\r\nOff\r\n"
              "Second\r\n/nowhere.rls\r\n*.*\r\nOff\r\nOff\r\n");
    }

    struct Result {
        int exitCode;
        QByteArray err;
    };
    // No working folder is set and stdin is not closed. A timeout fails the EXPECT, but the test
    // goes on to read the exit code and stderr.
    Result run(const QStringList& arguments)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUELT_HOME"), home.path());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUELT_EXECUTABLE), arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), p.readAllStandardError()};
    }
    // The sorted names at the top, followed by those in sub. Folders are not listed, so "sub"
    // itself never appears.
    QStringList names() const
    {
        QStringList all = QDir(folder).entryList(QDir::Files, QDir::Name);
        all << QDir(folder + QStringLiteral("sub")).entryList(QDir::Files, QDir::Name);
        return all;
    }

    TempDir home;
    TempDir files;
    QString folder;
};

// c_3.jpg keeps its name because the task's filter is *.txt. d-4.txt shows that the task's
// subfolder switch is honoured.
TEST_F(TaskCli, SavedTaskRunsByItsNameWithItsFilterAndSubFolders)
{
    const Result r = run({QStringLiteral("/quickrename"), QStringLiteral("folder=") + folder,
                          QStringLiteral("task=Dashes in text files")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("a-1.txt"), QStringLiteral("b-2.txt"), QStringLiteral("c_3.jpg"),
                                    QStringLiteral("d-4.txt")}));
}

TEST_F(TaskCli, DashDashFormAndDryRunWork)
{
    QProcess p;
    const Result r = run({QStringLiteral("--quickrename"), QStringLiteral("--folder=") + folder,
                          QStringLiteral("--task=Dashes in text files"), QStringLiteral("--dry-run")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // a_1.txt sorts first, so it would read a-1.txt had anything been renamed.
    EXPECT_EQ(names().front(), QStringLiteral("a_1.txt")) << "a dry run renames nothing";
}

TEST_F(TaskCli, UnknownNameListsTheSavedTasks)
{
    // Names match exactly. "dashes" differs from the saved name in case and length.
    const Result r = run({QStringLiteral("/quickrename"), QStringLiteral("folder=") + folder, QStringLiteral("task=dashes")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("no task named \"dashes\"")) << r.err.toStdString();
    // The message lists every saved name in quotes, in file order, separated by ", ".
    EXPECT_TRUE(r.err.contains("\"Dashes in text files\", \"Second\"")) << r.err.toStdString();
    EXPECT_EQ(names().front(), QStringLiteral("a_1.txt"));
}

TEST_F(TaskCli, TaskWhoseRulesFileIsGoneIsRefused)
{
    const Result r = run({QStringLiteral("/quickrename"), QStringLiteral("folder=") + folder, QStringLiteral("task=Second")});
    EXPECT_EQ(r.exitCode, 2);
    // The refusal names the missing rules file of the task.
    EXPECT_TRUE(r.err.contains("/nowhere.rls")) << r.err.toStdString();
}

TEST_F(TaskCli, NoTasksFileOrACorruptOneSaysSo)
{
    // A corrupt file and a missing one give two different messages. The file is removed between
    // the runs.
    Write(home.path() + QStringLiteral("tasks.dat"), "not a tasks file\r\n");
    Result r = run({QStringLiteral("/quickrename"), QStringLiteral("folder=") + folder, QStringLiteral("task=Second")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("is not a tasks file")) << r.err.toStdString();
    QFile::remove(home.path() + QStringLiteral("tasks.dat"));
    r = run({QStringLiteral("/quickrename"), QStringLiteral("folder=") + folder, QStringLiteral("task=Second")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("no tasks are saved")) << r.err.toStdString();
}

TEST_F(TaskCli, RulesTogetherWithATaskAreRefused)
{
    const Result r = run({QStringLiteral("/quickrename"), QStringLiteral("folder=") + folder,
                          QStringLiteral("task=Second"), QStringLiteral("rules=") + files.path() + QStringLiteral("u.rls")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("give task or rules, not both")) << r.err.toStdString();
}

TEST_F(TaskCli, ChooseTaskWithoutADisplayIsRefused)
{
    const Result r = run({QStringLiteral("/quickrename"), QStringLiteral("folder=") + folder,
                          QStringLiteral("rules=$choose_task$")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("needs a display")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("task=")) << r.err.toStdString();
}

} // namespace
