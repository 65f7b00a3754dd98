// The tasks file: round trip, the header and the five-line tasks, every outcome
// of the load with its log line, the atomic save, and the request a task fills.
#include "TestSupport.h"

#include "automation/QuickRenameTasks.h"
#include "base/EventLog.h"
#include "base/Settings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace quelt {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// ReadBytes and WriteBytes take std::string paths, so the path is converted to the local file-name
// encoding.
std::string Std(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

class TasksFileTest : public ::testing::Test {
protected:
    // The log goes into the same temporary folder as tasks.dat. That is why the failed-save test
    // expects exactly events.log and tasks.dat there.
    void SetUp() override
    {
        AppSettings().EnableLogging = true;
        SetLogFolder(dir.path());
        OpenLog();
    }
    void TearDown() override
    {
        CloseLog();
        SetLogFolder({});
    }
    // Closes the log so that everything written reaches the file, reads it, and reopens it so that
    // later steps still log.
    QByteArray log()
    {
        CloseLog();
        const QByteArray text = ReadBytes(Std(dir.file(QStringLiteral("events.log"))));
        OpenLog();
        return text;
    }
    QString path() const { return dir.file(QStringLiteral("tasks.dat")); }

    TempDir dir;
};

// Each task is name, rules file, filter, and two switches. The second task has non-ASCII
// characters to test the encoding round trip. The third has an empty name and rules file, which
// must survive as empty lines.
const std::vector<QuickRenameTask> Sample = {
    {QStringLiteral("Music"), QStringLiteral("/home/me/rules/mp3.rls"), QStringLiteral("*.mp3"), QStringLiteral("On"),
     QStringLiteral("Off")},
    {QStringLiteral("Fotos – Ürlaub"), QStringLiteral("%ProgramFiles%/quelt/rules/jpg.rls"), QStringLiteral("*.*"),
     QStringLiteral("Off"), QStringLiteral("On")},
    {QString(), QString(), QStringLiteral("*.*"), QStringLiteral("Off"), QStringLiteral("Off")},
};

TEST_F(TasksFileTest, SavedTasksReadBackWithTheHeaderAndFiveLinesEach)
{
    ASSERT_TRUE(SaveTasks(path(), Sample));
    const QByteArray bytes = ReadBytes(Std(path()));
    EXPECT_TRUE(bytes.startsWith("#Quelt Tasks File v1.0\r\nMusic\r\n/home/me/rules/mp3.rls\r\n*.mp3\r\nOn\r\nOff\r\n"));
    // The third task is written as two empty lines after the previous task's line end, hence three
    // CRLFs in a row.
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n\r\n*.*\r\nOff\r\nOff\r\n")) << "an empty name and rules file stay empty lines";

    std::vector<QuickRenameTask> read;
    EXPECT_EQ(LoadTasks(path(), read), TasksFileStatus::Loaded);
    EXPECT_EQ(read, Sample);
    const QByteArray text = log();
    EXPECT_TRUE(text.contains("Quick rename: Tasks list saved..."));
    EXPECT_TRUE(text.contains("Quick rename: Tasks list loaded..."));
}

TEST_F(TasksFileTest, EmptyListIsTheHeaderAlone)
{
    ASSERT_TRUE(SaveTasks(path(), {}));
    EXPECT_EQ(ReadBytes(Std(path())), QByteArray("#Quelt Tasks File v1.0\r\n"));
    // read starts non-empty, so a Loaded result must replace the list, not append to it.
    std::vector<QuickRenameTask> read = Sample;
    EXPECT_EQ(LoadTasks(path(), read), TasksFileStatus::Loaded);
    EXPECT_TRUE(read.empty());
}

struct LoadCase {
    const char* label;
    const char* bytes; // nullptr: no file
    TasksFileStatus status;
    // With Failed the list ends up empty (0); with Corrupted the single task it held stays (1).
    std::size_t tasksAfter; // the list held one task before
    const char* logLine;
};

// Lets gtest print a case by its label instead of its bytes.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.label;
}

class TasksLoad : public TasksFileTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(TasksLoad, GivesItsStatusListAndLogLine)
{
    const LoadCase& c = GetParam();
    if (c.bytes)
        WriteBytes(Std(path()), QByteArray(c.bytes));
    std::vector<QuickRenameTask> tasks = {Sample[0]};
    EXPECT_EQ(LoadTasks(path(), tasks), c.status);
    EXPECT_EQ(tasks.size(), c.tasksAfter);
    // "LEVEL\ttext": the line "[LEVEL - time] text" of the log.
    const QByteArray expected(c.logLine);
    // With a tab, logLine is the level and the text. For example "ERROR\tQuick rename: ..."
    // becomes the regex \[ERROR - [^]]*\] Quick rename: ...\r\n, with the text escaped. Without a
    // tab it is a plain substring.
    const qsizetype tab = expected.indexOf('\t');
    const QByteArray text = log();
    if (tab < 0) {
        EXPECT_TRUE(text.contains(expected)) << c.logLine;
        return;
    }
    const QRegularExpression line(QStringLiteral("\\[%1 - [^]]*\\] %2\r\n")
                                      .arg(QString::fromUtf8(expected.left(tab)),
                                           QRegularExpression::escape(QString::fromUtf8(expected.mid(tab + 1)))));
    EXPECT_TRUE(line.match(QString::fromUtf8(text)).hasMatch()) << c.logLine << "\n" << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TasksLoad,
    ::testing::Values(
        LoadCase{"no_file", nullptr, TasksFileStatus::Failed, 0, "ERROR\tQuick rename: Unable to load tasks list!"},
        LoadCase{"last_task_four_lines", "#Quelt Tasks File v1.0\r\nA\r\n/r.rls\r\n*.*\r\nOn\r\nOff\r\nB\r\n/r.rls\r\n*.*\r\nOn\r\n",
                 TasksFileStatus::Failed, 0, "Quick rename: Unable to load tasks list!"},
        LoadCase{"other_header", "#Quelt Tasks File v2.0\r\nA\r\n/r.rls\r\n*.*\r\nOn\r\nOff\r\n",
                 TasksFileStatus::Corrupted, 1, "ERROR\tQuick rename: Tasks file corrupted! Unable to load."},
        LoadCase{"header_in_other_case", "#quelt tasks file v1.0\r\n", TasksFileStatus::Corrupted, 1,
                 "Quick rename: Tasks file corrupted! Unable to load."},
        LoadCase{"empty_file", "", TasksFileStatus::Failed, 0, "Quick rename: Unable to load tasks list!"},
        LoadCase{"lf_line_ends", "#Quelt Tasks File v1.0\nA\n/r.rls\n*.*\nOn\nOff\n", TasksFileStatus::Loaded, 1,
                 "INFO\tQuick rename: Tasks list loaded..."},
        LoadCase{"bom_and_no_final_line_end", "\xEF\xBB\xBF#Quelt Tasks File v1.0\r\nA\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\nH\r\nI\r\nJ",
                 TasksFileStatus::Loaded, 2, "Quick rename: Tasks list loaded..."}));

TEST_F(TasksFileTest, WindowsMadeFileReadsAsWindows1252)
{
    // The byte 0xFC is not valid UTF-8 here, so the file is read as Windows-1252 and the name
    // becomes Müsik. Backslashes in the path are kept as they are.
    WriteBytes(Std(path()), QByteArray("#Quelt Tasks File v1.0\r\nM\xFCsik\r\nC:\\rules\\a.rls\r\n*.*\r\nOn\r\nOff\r\n"));
    std::vector<QuickRenameTask> tasks;
    ASSERT_EQ(LoadTasks(path(), tasks), TasksFileStatus::Loaded);
    EXPECT_EQ(tasks[0].name, QStringLiteral("Müsik"));
    EXPECT_EQ(tasks[0].rulesFile, QStringLiteral("C:\\rules\\a.rls"));
}

TEST_F(TasksFileTest, OverlongLineOrFileIsALoadErrorNotAHang)
{
    // One line longer than MaxTasksLineLength, and one buffer longer than MaxTasksFileBytes, both
    // end in Failed. The file-size check happens before any line is parsed.
    QByteArray bytes = "#Quelt Tasks File v1.0\r\n" + QByteArray(MaxTasksLineLength + 1, 'x') + "\r\nr\r\nf\r\nOn\r\nOff\r\n";
    WriteBytes(Std(path()), bytes);
    std::vector<QuickRenameTask> tasks;
    EXPECT_EQ(LoadTasks(path(), tasks), TasksFileStatus::Failed);
    EXPECT_EQ(ParseTasksFile(QByteArray(MaxTasksFileBytes + 1, '\n'), tasks), TasksFileStatus::Failed);
}

TEST_F(TasksFileTest, LineBreakInAFieldIsSavedAsASpace)
{
    std::vector<QuickRenameTask> tasks = {Sample[0]};
    // CR and LF each become a space, so the name reads back with two spaces. The fields that
    // follow stay in their places.
    tasks[0].name = QStringLiteral("two\r\nlines");
    ASSERT_TRUE(SaveTasks(path(), tasks));
    std::vector<QuickRenameTask> read;
    ASSERT_EQ(LoadTasks(path(), read), TasksFileStatus::Loaded);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, QStringLiteral("two  lines"));
    EXPECT_EQ(read[0].rulesFile, Sample[0].rulesFile);
}

TEST_F(TasksFileTest, FailedSaveLeavesTheOldFileWholeAndIsLogged)
{
    ASSERT_TRUE(SaveTasks(path(), Sample));
    const QByteArray before = ReadBytes(Std(path()));
    // A full disk: files may grow to 1 KiB only, and the new list is larger.
    std::vector<QuickRenameTask> large = Sample;
    large[0].name = QString(4096, u'x');
    // RLIMIT_FSIZE is capped at 1 KiB while the 4096-character name is saved. SIGXFSZ is ignored
    // so that the oversized write fails with an error instead of killing the test process.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = SaveTasks(path(), large);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(Std(path())), before);
    // Hidden files are listed too, so a leftover temporary file would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("events.log"), QStringLiteral("tasks.dat")}))
        << "no temporary file is left behind";
    EXPECT_TRUE(log().contains("Quick rename: Unable to save tasks list!"));
}

TEST_F(TasksFileTest, NothingIsLoggedWithLoggingOff)
{
    // The load (which fails, since no file exists) and the save both run with logging off, and
    // neither may write a line.
    AppSettings().EnableLogging = false;
    std::vector<QuickRenameTask> tasks;
    LoadTasks(path(), tasks);
    SaveTasks(path(), Sample);
    AppSettings().EnableLogging = true;
    EXPECT_FALSE(log().contains("Quick rename"));
}

TEST(QuickRenameTaskRequest, SwitchesAreOnForOnInAnyCaseAndProgramFilesIsExpanded)
{
    // The variable is set in lower case, yet both %ProgramFiles% and %PROGRAMFILES% expand to its
    // value. A colon-separated second path is expanded as well.
    qputenv("programfiles", "/opt/progs");
    QuickRenameRequest request;
    FillRequestFromTask({QStringLiteral("T"), QStringLiteral("%ProgramFiles%/q/a.rls:%PROGRAMFILES%"),
                         QStringLiteral("*.txt"), QStringLiteral("ON"), QStringLiteral("Off")},
                        request);
    EXPECT_EQ(request.rulesFile, QStringLiteral("/opt/progs/q/a.rls:/opt/progs"));
    EXPECT_EQ(request.filter, QStringLiteral("*.txt"));
    EXPECT_TRUE(request.includeSubFolders);
    EXPECT_FALSE(request.renameFolders);
    FillRequestFromTask({QStringLiteral("T"), QStringLiteral("/a.rls"), QStringLiteral("*.*"), QStringLiteral("yes"),
                         QStringLiteral("on")},
                        request);
    // "yes" leaves the switch off, while "ON" and "on" turn it on.
    EXPECT_FALSE(request.includeSubFolders) << "only \"on\" in any case turns a switch on";
    EXPECT_TRUE(request.renameFolders);
    qunsetenv("programfiles");
}

TEST(QuickRenameTaskRequest, FindTaskTakesTheExactName)
{
    // The result points into the given vector. The match is case-sensitive and a prefix does not
    // count.
    EXPECT_EQ(FindTask(Sample, QStringLiteral("Music")), &Sample[0]);
    EXPECT_EQ(FindTask(Sample, QStringLiteral("music")), nullptr);
    EXPECT_EQ(FindTask(Sample, QStringLiteral("Mus")), nullptr);
}

} // namespace
} // namespace quelt
