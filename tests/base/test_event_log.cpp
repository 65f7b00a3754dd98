/*
 * Tests for the event log, each of which points the log folder at a fresh temporary directory,
 * drives OpenLog, LogEvent and CloseLog, and then checks the exact bytes and files left on disk.
 * The log's state and AppSettings are global, so the fixture resets both around every test to keep
 * one test's folder, limits or open file from leaking into the next. The tests cover the header,
 * the line form for each level, the time stamp, batching, rotation by size into numbered backups
 * or by overwriting, folders that cannot be written to, and POSIX file modes and links.
 */
#include "base/EventLog.h"

#include "base/Settings.h"
#include "platform/NameCodec.h"
#include "platform/ProgramFiles.h"

#include "RowName.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QThread>
#include <QTime>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace quelt {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// The size arithmetic in the rotation tests counts this header as 50 bytes, its CRLF included.
const QByteArray Header = "# You can safely delete this file when needed...\r\n";

// Gives the byte form the platform uses for a file name, so the byte-level helpers open the same
// file that the log writes.
std::string Std(const QString& path) { return platform::EncodeName(path).toStdString(); }

class EventLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppSettings() = Settings{};
        SetLogFolder(dir_.path());
    }
    void TearDown() override
    {
        // The log is closed before the folder is cleared, so a log left open by a failing test
        // does not outlive its folder.
        CloseLog();
        SetLogFolder({});
        AppSettings() = Settings{};
    }
    QByteArray file(const char* name) const { return ReadBytes(Std(dir_.file(name))); }
    QStringList logFiles() const
    {
        // Hidden files are listed too, and the list is sorted by name, which is why every expected
        // list below is in name order.
        return QDir(dir_.path()).entryList({"*"}, QDir::Files | QDir::Hidden, QDir::Name);
    }
    // A "STRING" line of `n` bytes, numbered so that lines can be told apart.
    static QString Line(int number, int n = 100)
    {
        // Line(3) is "3:" followed by 98 x characters, 100 in all; with its CRLF it takes the 102
        // bytes that every size check below counts on.
        const QString head = QString::number(number) + u':';
        return head + QString(n - head.size(), u'x');
    }

    TempDir dir_;
};

TEST_F(EventLogTest, FirstOpenWritesTheHeaderAndLaterOpensAppend)
{
    EXPECT_EQ(LogFilePath(), dir_.file("events.log"));
    OpenLog();
    // Opening alone creates the file, and it holds only the header.
    EXPECT_EQ(file("events.log"), Header);
    LogEvent("STRING", "one");
    CloseLog();
    OpenLog();
    LogEvent("STRING", "two");
    CloseLog();
    // A reopen appends to the existing file without writing a second header, and STRING text goes
    // out bare with CRLF.
    EXPECT_EQ(file("events.log"), Header + "one\r\ntwo\r\n");
}

TEST_F(EventLogTest, ClearingDeletesEveryLogFileAndStartsANewOne)
{
    OpenLog();
    LogEvent("STRING", "old");
    // These two files stand for older backups, and options.ini for an unrelated file that clearing
    // must leave alone.
    WriteBytes(Std(dir_.file("events1.log")), "backup\r\n");
    WriteBytes(Std(dir_.file("events-old.log")), "backup\r\n");
    WriteBytes(Std(dir_.file("options.ini")), "[General]\r\n");
    EXPECT_TRUE(ClearLogFiles());
    EXPECT_EQ(logFiles(), QStringList({"events.log", "options.ini"}));
    // The log stays open after the clear, so the next line lands in the fresh file right after its
    // header.
    EXPECT_EQ(file("events.log"), Header);
    LogEvent("STRING", "new");
    CloseLog();
    EXPECT_EQ(file("events.log"), Header + "new\r\n");
}

TEST_F(EventLogTest, LineFormsByLevel)
{
    OpenLog();
    // The unknown level still takes a line, and that line is empty.
    LogEvent("NOTHING", "ignored text");
    LogEvent("STRING", "  kept exactly as passed  ");
    LogEvent("INFO", "  Renamed a to b  ");
    LogEvent(" ERROR ", "\tfailed\t");
    LogEvent("WARN", "   "); // nothing but spaces
    CloseLog();

    const QStringList lines = platform::SplitLines(platform::DecodeText(file("events.log")));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "  kept exactly as passed  ");
}

// One row for each stamped level: the level and text passed in, and the level name and text
// expected after the stamp.
struct StampedLineRow {
    const char* label;
    const char* level;
    const char* text;
    const char* expectedLevel;
    QString expectedText;
};

// The ERROR row shows that spaces are trimmed from the level name, while the tabs around the text
// stay.
const StampedLineRow StampedLineRows[] = {
    {"info trimmed", "INFO", "  Renamed a to b  ", "INFO", "Renamed a to b"},
    {"error: only spaces are trimmed", " ERROR ", "\tfailed\t", "ERROR", "\tfailed\t"},
    {"warn of nothing but spaces", "WARN", "   ", "WARN", ""},
};

class StampedLine : public EventLogTest, public ::testing::WithParamInterface<StampedLineRow> {};

TEST_P(StampedLine, CarriesLevelDateTimeAndText)
{
    const StampedLineRow& row = GetParam();
    OpenLog();
    // The clock is read on both sides of the write so that any second the stamp could have been
    // taken in is accepted.
    const QTime before = QTime::currentTime();
    LogEvent(row.level, row.text);
    CloseLog();
    const QTime after = QTime::currentTime();

    const QStringList lines = platform::SplitLines(platform::DecodeText(file("events.log")));
    ASSERT_EQ(lines.size(), 2);
    // Captures the level, date, time and text from "[LEVEL - date, time] text".
    const QRegularExpression stamped(R"(^\[(\w+) - (.+), (.+)\] (.*)$)");
    const QLocale locale = QLocale::system();
    const QRegularExpressionMatch m = stamped.match(lines[1]);
    ASSERT_TRUE(m.hasMatch()) << lines[1].toStdString();
    EXPECT_EQ(m.captured(1), row.expectedLevel);
    EXPECT_EQ(m.captured(2), locale.toString(QDate::currentDate(), QLocale::ShortFormat).trimmed());
    QStringList times;
    // Lists each whole second from the truncated start to one second past the end, each formatted
    // as the stamp's time part is; the extra second gives slack for the rounding in secsTo.
    QTime t = before.addMSecs(-before.msec());
    for (int second = 0; second <= before.secsTo(after) + 1; ++second, t = t.addSecs(1))
        times << locale.toString(t, QLocale::LongFormat).trimmed();
    EXPECT_TRUE(times.contains(m.captured(3))) << m.captured(3).toStdString();
    EXPECT_EQ(m.captured(4), row.expectedText);
}

INSTANTIATE_TEST_SUITE_P(EventLogTest, StampedLine, ::testing::ValuesIn(StampedLineRows), test::ByLabel());

// The stamp is formatted once a second and reused: a line written after the clock's
// second has moved on must carry the new time, never the one kept from before.
TEST_F(EventLogTest, StampFollowsTheClockFromOneSecondToTheNext)
{
    const QLocale locale = QLocale::system();
    // Builds the "date, time" text that the log should write for a given epoch second in the
    // system locale.
    auto stamp = [&](qint64 second) {
        const QDateTime t = QDateTime::fromSecsSinceEpoch(second);
        return locale.toString(t.date(), QLocale::ShortFormat).trimmed() + QStringLiteral(", ")
            + locale.toString(t.time(), QLocale::LongFormat).trimmed();
    };
    auto stampsBetween = [&](qint64 first, qint64 last) {
        QStringList stamps;
        for (qint64 s = first; s <= last; ++s)
            stamps << stamp(s);
        return stamps;
    };
    OpenLog();
    const qint64 firstFrom = QDateTime::currentSecsSinceEpoch();
    LogEvent("INFO", "first");
    LogEvent("INFO", "again");
    const qint64 firstTo = QDateTime::currentSecsSinceEpoch();
    // Waits in 20 ms steps until the clock has left firstTo's second, so "second" is written in a
    // later second than both earlier lines.
    while (QDateTime::currentSecsSinceEpoch() <= firstTo)
        QThread::msleep(20);
    const qint64 secondFrom = QDateTime::currentSecsSinceEpoch();
    LogEvent("INFO", "second");
    const qint64 secondTo = QDateTime::currentSecsSinceEpoch();
    CloseLog();

    const QStringList lines = platform::SplitLines(platform::DecodeText(file("events.log")));
    ASSERT_EQ(lines.size(), 4);
    const QRegularExpression stamped(R"(^\[INFO - (.+)\] (\w+)$)");
    const struct {
        int line;
        const char* text;
        QStringList stamps;
    } cases[] = {
        {1, "first", stampsBetween(firstFrom, firstTo)},
        {2, "again", stampsBetween(firstFrom, firstTo)},
        {3, "second", stampsBetween(secondFrom, secondTo)},
    };
    for (const auto& c : cases) {
        const QRegularExpressionMatch m = stamped.match(lines[c.line]);
        ASSERT_TRUE(m.hasMatch()) << lines[c.line].toStdString();
        EXPECT_EQ(m.captured(2), c.text);
        EXPECT_TRUE(c.stamps.contains(m.captured(1))) << c.text << ": " << m.captured(1).toStdString();
    }
    // Compares the "[INFO - stamp" prefixes of the first and last lines, which must differ because
    // those lines were written in different seconds.
    EXPECT_NE(lines[3].section(u']', 0, 0), lines[1].section(u']', 0, 0));
}

TEST_F(EventLogTest, NameBytesAreWrittenAsTheyAre)
{
    OpenLog();
    // DecodeName turns the raw name bytes into a QString; the check below expects the log to write
    // the same bytes back out.
    LogEvent("INFO", platform::DecodeName("Renamed \xFF.mp3"));
    CloseLog();
    EXPECT_TRUE(file("events.log").endsWith("] Renamed \xFF.mp3\r\n"));
}

// Header (50 bytes with its line end) + 9 lines of 102 bytes = 968; a 10th line of
// 100 bytes would pass 1000, so it starts the new file.
TEST_F(EventLogTest, BackupModeMovesTheFullLogToTheFirstFreeNumber)
{
    // Under the arithmetic given above, a SizeLimit of 1 is a limit of 1000 bytes; WhenReachMax 2
    // keeps a backup, while 1 overwrites.
    AppSettings().SizeLimit = 1;
    AppSettings().WhenReachMax = 2;
    // Because events0.log is already taken, the first backup has to go to events1.log.
    WriteBytes(Std(dir_.file("events0.log")), "older backup");
    OpenLog();
    for (int i = 1; i <= 10; ++i)
        LogEvent("STRING", Line(i));
    QByteArray full = Header;
    for (int i = 1; i <= 9; ++i)
        full += platform::EncodeName(Line(i)) + "\r\n";
    EXPECT_EQ(file("events1.log"), full);
    EXPECT_EQ(file("events0.log"), "older backup");
    EXPECT_EQ(file("events.log"), Header + platform::EncodeName(Line(10)) + "\r\n");

    for (int i = 11; i <= 20; ++i)
        LogEvent("STRING", Line(i));
    CloseLog();
    EXPECT_EQ(logFiles(), QStringList({"events.log", "events0.log", "events1.log", "events2.log"}));
    EXPECT_TRUE(file("events2.log").startsWith(Header + platform::EncodeName(Line(10)) + "\r\n"));
    EXPECT_EQ(file("events.log"), Header + platform::EncodeName(Line(19)) + "\r\n"
                                      + platform::EncodeName(Line(20)) + "\r\n");
}

TEST_F(EventLogTest, BatchedLinesWaitForAFlushAndRotateAsSingleLinesDo)
{
    AppSettings().SizeLimit = 1;
    AppSettings().WhenReachMax = 2;
    OpenLog();
    {
        // The batch holds lines in memory while it lives, and FlushLog writes out what it holds.
        const LogBatch batch;
        LogEvent("STRING", Line(1));
        // The line has not reached the file yet, because it is still waiting in the batch.
        EXPECT_EQ(file("events.log"), Header);
        FlushLog();
        EXPECT_EQ(file("events.log"), Header + platform::EncodeName(Line(1)) + "\r\n");
        for (int i = 2; i <= 20; ++i)
            LogEvent("STRING", Line(i));
    }
    // The same files as BackupModeMovesTheFullLogToTheFirstFreeNumber writes line by line.
    QByteArray first = Header;
    for (int i = 1; i <= 9; ++i)
        first += platform::EncodeName(Line(i)) + "\r\n";
    // With no older backup present, the first rotation takes events0.log.
    EXPECT_EQ(logFiles(), QStringList({"events.log", "events0.log", "events1.log"}));
    EXPECT_EQ(file("events0.log"), first);
    EXPECT_TRUE(file("events1.log").startsWith(Header + platform::EncodeName(Line(10)) + "\r\n"));
    EXPECT_EQ(file("events.log"), Header + platform::EncodeName(Line(19)) + "\r\n"
                                      + platform::EncodeName(Line(20)) + "\r\n");
}

TEST_F(EventLogTest, BatchWritesABlockOnceItIsFull)
{
    OpenLog();
    const LogBatch batch;
    // One more line of 102 bytes than fits in LogBatchBytes, so that the lines pass the batch size
    // during the loop.
    const int lines = int(LogBatchBytes / 102) + 1;
    for (int i = 1; i <= lines; ++i)
        LogEvent("STRING", Line(i));
    // Every line is on disk, including the one that passed the batch size, so the batch wrote its
    // whole block at that point.
    EXPECT_EQ(file("events.log").size(), Header.size() + qsizetype(lines) * 102);
    LogEvent("STRING", Line(lines + 1));
    // The next line stays in memory, because the batch started over empty.
    EXPECT_EQ(file("events.log").size(), Header.size() + qsizetype(lines) * 102);
}

TEST_F(EventLogTest, OverwriteModeKeepsNoBackup)
{
    AppSettings().SizeLimit = 1;
    AppSettings().WhenReachMax = 1;
    OpenLog();
    for (int i = 1; i <= 10; ++i)
        LogEvent("STRING", Line(i));
    CloseLog();
    EXPECT_EQ(logFiles(), QStringList({"events.log"}));
    EXPECT_EQ(file("events.log"), Header + platform::EncodeName(Line(10)) + "\r\n");
}

TEST_F(EventLogTest, LineThatReachesTheLimitExactlyStaysInTheFile)
{
    AppSettings().SizeLimit = 1;
    OpenLog();
    for (int i = 1; i <= 9; ++i)
        LogEvent("STRING", Line(i));
    // The check adds only the text's length, without its CRLF, to the current size and rotates
    // only when the sum passes the limit; under the default settings the file restarts with no
    // backup.
    LogEvent("STRING", Line(10, 1000 - 968)); // 968 + 32 is not past 1000
    LogEvent("STRING", "");                   // 1002 + 0 is past it
    CloseLog();
    EXPECT_EQ(logFiles(), QStringList({"events.log"}));
    EXPECT_EQ(file("events.log"), Header + "\r\n");
}

TEST_F(EventLogTest, ExistingFileCountsTowardsTheLimit)
{
    AppSettings().SizeLimit = 1;
    AppSettings().WhenReachMax = 2;
    WriteBytes(Std(dir_.file("events.log")), QByteArray(991, 'o'));
    OpenLog();
    // The file was written without a header, yet its 991 bytes count all the same, and it moves to
    // events0.log untouched.
    LogEvent("STRING", "short line"); // 991 + 10 is past 1000
    CloseLog();
    EXPECT_EQ(file("events0.log"), QByteArray(991, 'o'));
    EXPECT_EQ(file("events.log"), Header + "short line\r\n");
}

TEST_F(EventLogTest, NoLimitNeverRotates)
{
    AppSettings().SizeLimit = 0;
    AppSettings().WhenReachMax = 2;
    OpenLog();
    for (int i = 0; i < 2000; ++i)
        LogEvent("STRING", Line(i));
    CloseLog();
    EXPECT_EQ(logFiles(), QStringList({"events.log"}));
    // A SizeLimit of 0 turns rotation off, so 2000 lines of 102 bytes stay in one file.
    EXPECT_EQ(file("events.log").size(), Header.size() + 2000 * 102);
}

TEST_F(EventLogTest, NothingIsWrittenOutsideOpenAndClose)
{
    LogEvent("INFO", "before open");
    // A write before OpenLog creates no file at all.
    EXPECT_TRUE(logFiles().isEmpty());
    OpenLog();
    CloseLog();
    LogEvent("INFO", "after close");
    EXPECT_EQ(file("events.log"), Header);
}

TEST_F(EventLogTest, UnwritableFolderIsIgnoredAndRetried)
{
    // A regular file named blocker stands where the log folder should be, so the path blocker/
    // cannot be opened as a folder.
    WriteBytes(Std(dir_.file("blocker")), "a file where the folder should be");
    SetLogFolder(dir_.file("blocker/"));
    OpenLog();
    LogEvent("INFO", "lost");
    // With a 1000-byte limit, the 2000-byte line also makes the log try to rotate inside the bad
    // folder; that must create nothing as well.
    AppSettings().SizeLimit = 1;
    LogEvent("STRING", Line(1, 2000));
    CloseLog();
    EXPECT_EQ(logFiles(), QStringList({"blocker"}));

    // When the folder turns up, the open log starts writing again.
    const QString later = dir_.file("later/");
    SetLogFolder(later);
    // The folder does not exist yet when the log is opened; it appears only afterwards, so the
    // write below must open the file again.
    OpenLog();
    ASSERT_TRUE(QDir().mkdir(later));
    LogEvent("STRING", "found");
    CloseLog();
    EXPECT_EQ(ReadBytes(Std(later + "events.log")), Header + "found\r\n");
}

TEST_F(EventLogTest, DefaultFolderIsTheProgramFolder)
{
    // An empty folder setting falls back to the program folder.
    SetLogFolder({});
    EXPECT_EQ(LogFolder(), platform::ProgramFolder());
}

mode_t ModeOf(const QString& path)
{
    struct stat st {};
    // lstat is used rather than stat so that a symbolic link reports its own mode, which the link
    // test checks with S_ISLNK; a failed call yields 0.
    return ::lstat(platform::EncodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// Sets the umask while it lives.
struct Umask {
    // umask returns the previous mask, and the destructor puts that mask back.
    explicit Umask(mode_t mask) : old(::umask(mask)) {}
    ~Umask() { ::umask(old); }
    mode_t old;
};

// The log holds file names: it and its backups are the user's alone, whatever the
// umask and whether or not the folder existed.
TEST_F(EventLogTest, TheLogAndItsBackupsArePrivate)
{
    // With a mask of 0 no permission bits are cleared, so a mode of 0600 must come from the log
    // itself.
    const Umask open(0);
    AppSettings().SizeLimit = 1;
    AppSettings().WhenReachMax = 2;
    OpenLog();
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits.
    EXPECT_EQ(ModeOf(dir_.file("events.log")) & 07777, 0600u);
    for (int i = 1; i <= 10; ++i)
        LogEvent("STRING", Line(i));
    CloseLog();
    EXPECT_EQ(logFiles(), QStringList({"events.log", "events0.log"}));
    EXPECT_EQ(ModeOf(dir_.file("events.log")) & 07777, 0600u);
    EXPECT_EQ(ModeOf(dir_.file("events0.log")) & 07777, 0600u);
}

TEST_F(EventLogTest, ALogLeftReadableByOthersBecomesPrivate)
{
    WriteBytes(Std(dir_.file("events.log")), Header);
    // Mode 0644 leaves the file readable by its group and by others.
    ASSERT_EQ(::chmod(Std(dir_.file("events.log")).c_str(), 0644), 0);
    OpenLog();
    LogEvent("STRING", "more");
    CloseLog();
    EXPECT_EQ(ModeOf(dir_.file("events.log")) & 07777, 0600u);
    EXPECT_EQ(file("events.log"), Header + "more\r\n");
}

// A symbolic link planted as events.log is not followed: its target stays as it
// was (the lines are lost, as with any log that cannot be opened).
TEST_F(EventLogTest, ASymbolicLinkInPlaceOfTheLogIsNotFollowed)
{
    TempDir elsewhere;
    const QString target = elsewhere.file("target");
    WriteBytes(Std(target), "not a log");
    // events.log is made a link to a file in a different temporary folder.
    ASSERT_EQ(::symlink(Std(target).c_str(), Std(dir_.file("events.log")).c_str()), 0);
    OpenLog();
    LogEvent("INFO", "written through the link?");
    CloseLog();
    EXPECT_EQ(ReadBytes(Std(target)), "not a log");
    // The link is still there as a link; it has not been replaced by a regular file.
    EXPECT_TRUE(S_ISLNK(ModeOf(dir_.file("events.log"))));
}

} // namespace
} // namespace quelt
