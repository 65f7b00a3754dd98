// Runs the program on the console with input a user or a hostile world gives it:
// relative folders, pipes and folders where files belong, unknown parameters, a
// scan that reaches the program folder, and the order in which a scan numbers.
#include "RowName.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

using quelt::test::TempDir;

namespace {

// Result of one console run of the program. finished is false when the run outlived RunLimitMs and
// was killed; the exit code is then that of the killed process, which is why ExpectRefused checks
// finished before anything else.
struct RunResult {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Long enough for a loaded machine; a run that waits for input never ends.
constexpr int RunLimitMs = 30000;

// One rule in the text form a rules file holds: a rule-type line, then its parameters as
// <Key=Value>. rulesFile adds the header and the trailing lines. Applied to a.txt it gives
// x-a.txt, as the tests expect.
const char* const PrefixRule =
    "Title & Extension\r\nAttach text to edge of name: <Insert This=x-> <Insert Where=Start> <Apply To=Title>";
// Numbering from 1 in steps of 1 at a width of 2, put at the start of the title, so the first file
// becomes 01apple.txt and the seventh 07grape.txt.
const char* const NumberRule = "Auto Numbering\r\nInsert auto-number at edge of title: <Numbering Type=Decimal> "
                               "<Start With=1> <Increment By=1> <Minimum Width=2> <Reset on Path Change=True> "
                               "<Insert Where=Start>";

class QuickRenameInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // files.path() ends in a slash, so this is <files>/data. folder keeps the trailing slash
        // so that file names can simply be appended to it.
        ASSERT_TRUE(QDir().mkpath(files.path() + QStringLiteral("data")));
        folder = files.path() + QStringLiteral("data/");
    }

    // Creates the parent folders first, then an empty file. Opening with WriteOnly empties a file
    // that already exists.
    static void touch(const QString& path)
    {
        // A failed ASSERT inside a helper returns from the helper only; the calling test carries
        // on.
        ASSERT_TRUE(QDir().mkpath(path.left(path.lastIndexOf(u'/'))));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(path.left(path.lastIndexOf(u'/'))));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Always writes <files>/rules.rls, so a second call replaces the first. The layout is the
    // header line, the rule, a "True" line and a blank line. The relative-folder test passes the
    // bare name rules.rls and relies on this fixed name.
    QString rulesFile(const char* rule)
    {
        const QString path = files.path() + QStringLiteral("rules.rls");
        writeFile(path, QByteArray("#QUELT_RULES_FILE_V2.1\r\n") + rule + "\r\nTrue\r\n\r\n");
        return path;
    }

    // QUELT_HOME points at home unless queltHome is given. DISPLAY and WAYLAND_DISPLAY are removed
    // so the program finds no display and has to work on the console.
    RunResult run(const QStringList& arguments, const QString& workingFolder = {}, const QString& queltHome = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUELT_HOME"), queltHome.isEmpty() ? home.path() : queltHome);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        if (!workingFolder.isEmpty())
            p.setWorkingDirectory(workingFolder);
        p.start(QStringLiteral(QUELT_EXECUTABLE), arguments);
        // With stdin closed, a program that reads input sees end of file at once instead of
        // waiting for the limit.
        p.closeWriteChannel();
        RunResult r;
        r.finished = p.waitForFinished(RunLimitMs);
        if (!r.finished) {
            // The process is killed and reaped so that no child outlives the test. Its exit code
            // is then not meaningful.
            p.kill();
            p.waitForFinished();
        }
        r.exitCode = p.exitCode();
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

    // Lists plain files only, hidden ones included, sorted by name. Subfolders such as data/app
    // are not listed.
    static QStringList Names(const QString& in)
    {
        return QDir(in).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // home is the program's home for QUELT_HOME. files holds the data folder and the rules files,
    // and folder is <files>/data/.
    TempDir home;
    TempDir files;
    QString folder;
};

// A refusal: finished, status 2, one line on stderr that mentions `what`.
void ExpectRefused(const RunResult& r, const char* what)
{
    // ASSERT stops here, because the status and output of a killed run say nothing.
    ASSERT_TRUE(r.finished) << "the program waited instead of refusing";
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    // Exactly one newline on stderr, which means a single-line message.
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(what)) << what << " in: " << r.err.toStdString();
}

// The run starts in <files> with a relative folder that contains "..". The journal drinfo.dat must
// record the canonical absolute folder, ending in a slash and CRLF. Recovery then runs from the
// home folder, where the relative path would no longer resolve.
TEST_F(QuickRenameInput, RelativeFolderIsRecordedAbsoluteAndUndoesFromAnywhere)
{
    touch(folder + QStringLiteral("a.txt"));
    touch(folder + QStringLiteral("b.txt"));
    rulesFile(PrefixRule);
    const RunResult renamed =
        run({QStringLiteral("/quickrename"), QStringLiteral("folder=./data/../data"), QStringLiteral("rules=rules.rls")},
            files.path());
    ASSERT_EQ(renamed.exitCode, 0) << renamed.err.toStdString();
    EXPECT_EQ(Names(folder), (QStringList{"x-a.txt", "x-b.txt"}));

    QFile journal(home.file(QStringLiteral("drinfo.dat")));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    EXPECT_TRUE(journal.readAll().contains(QDir(folder).canonicalPath().toUtf8() + "/\r\n"))
        << "the folder line is absolute";

    // The working folder differs on purpose. Only an absolute folder line can be found from here.
    const RunResult restored = run({QStringLiteral("/disasterrecovery"), QStringLiteral("--yes")}, home.path());
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_EQ(Names(folder), (QStringList{"a.txt", "b.txt"}));
}

// Arguments name the files of the fixture by placeholders: <folder> the scanned
// folder, <rules> a good rules file, <pipe> a named pipe, <files> a folder,
// <utf16> a UTF-16 rules file, <notes> a text file with no rules header and
// <a-file> a file where the folder belongs.
struct BadInputRow {
    // label names the generated test through ByLabel, and mentions is a substring the single
    // stderr line must contain.
    const char* label;
    std::vector<const char*> args;
    const char* mentions;
};

const BadInputRow BadInputRows[] = {
    {"rules from a pipe", {"/quickrename", "folder=<folder>", "rules=<pipe>"}, "is not a regular file"},
    {"rules from a folder", {"/quickrename", "folder=<folder>", "rules=<files>"}, "is not a regular file"},
    {"unknown parameter", {"/quickrename", "folder=<folder>", "rules=<rules>", "renamefolder=on"},
     "unknown quick-rename parameter \"renamefolder\""},
    {"switch neither on nor off", {"/quickrename", "folder=<folder>", "rules=<rules>", "includesubfolders=yes"},
     "must be \"on\" or \"off\""},
    {"folder that is a file", {"/quickrename", "folder=<a-file>", "rules=<rules>"}, "is not a folder"},
    {"UTF-16 rules", {"/quickrename", "folder=<folder>", "rules=<utf16>"}, "UTF-16"},
    {"rules without their header", {"/quickrename", "folder=<folder>", "rules=<notes>"},
     "first line is \"shopping list\""},
    {"nothing matches the filter", {"/quickrename", "folder=<folder>", "rules=<rules>", "filter=*.mp3"},
     "matches the filter \"*.mp3\""},
    {"nothing matches the filter in a dry run",
     {"/quickrename", "folder=<folder>", "rules=<rules>", "filter=*.mp3", "--dry-run"}, "matches the filter \"*.mp3\""},
    {"recovery with a quick rename", {"/quickrename", "folder=<folder>", "rules=<rules>", "/disasterrecovery"},
     "cannot be combined"},
};

class BadInput : public QuickRenameInput, public ::testing::WithParamInterface<BadInputRow> {};

// Every fixture file is made for each row, whichever row runs. The pipe is created with mode 0600,
// and the UTF-16 file holds only a byte-order mark and two wide characters.
TEST_P(BadInput, IsRefusedWithOneLineAndNothingRenamed)
{
    touch(folder + QStringLiteral("a.txt"));
    const QString rules = rulesFile(PrefixRule);
    const QString pipe = files.path() + QStringLiteral("pipe.rls");
    ASSERT_EQ(::mkfifo(pipe.toUtf8().constData(), 0600), 0);
    const QString utf16 = files.path() + QStringLiteral("utf16.rls");
    writeFile(utf16, QByteArray("\xFF\xFE#\0Q\0", 6));
    const QString wrongHeader = files.path() + QStringLiteral("notes.rls");
    writeFile(wrongHeader, "shopping list\r\nmilk\r\n");
    // Each placeholder is replaced in each argument, so "folder=<folder>" becomes "folder=" plus
    // the absolute data folder ending in "/".
    const std::pair<const char*, QString> places[] = {
        {"<folder>", folder}, {"<rules>", rules},  {"<pipe>", pipe},
        {"<files>", files.path()}, {"<utf16>", utf16}, {"<notes>", wrongHeader},
        {"<a-file>", folder + QStringLiteral("a.txt")},
    };
    QStringList args;
    for (const char* arg : GetParam().args) {
        QString text = QString::fromUtf8(arg);
        for (const auto& [placeholder, path] : places)
            text.replace(QString::fromUtf8(placeholder), path);
        args << text;
    }
    SCOPED_TRACE(args.join(u' ').toStdString());
    ExpectRefused(run(args), GetParam().mentions);
    EXPECT_EQ(Names(folder), (QStringList{"a.txt"}));
    // A refusal writes no journal.
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("drinfo.dat"))));
}

INSTANTIATE_TEST_SUITE_P(QuickRenameInput, BadInput, ::testing::ValuesIn(BadInputRows), quelt::test::ByLabel());

TEST_F(QuickRenameInput, ScanOfAFolderHoldingTheProgramFolderLeavesItsFilesAlone)
{
    // This folder lies inside the scanned tree and serves as QUELT_HOME. With includesubfolders=on
    // the scan reaches the program's own files.
    const QString programFolder = files.path() + QStringLiteral("data/app/quelt/");
    touch(folder + QStringLiteral("photo.jpg"));
    for (const char* own : {"events.log", "events0.log", "drinfo.dat", "tasks.dat", "options.ini"})
        writeFile(programFolder + QString::fromUtf8(own), "kept\r\n");
    touch(programFolder + QStringLiteral("mine.txt"));
    const QString rules = rulesFile(PrefixRule);

    const RunResult r = run({QStringLiteral("/quickrename"), QStringLiteral("folder=") + folder,
                             QStringLiteral("rules=") + rules, QStringLiteral("includesubfolders=on")},
                            {}, programFolder);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(Names(folder), (QStringList{"x-photo.jpg"}));
    const QStringList own = Names(programFolder);
    for (const char* name : {"events.log", "events0.log", "drinfo.dat", "tasks.dat", "options.ini", "x-mine.txt"})
        EXPECT_TRUE(own.contains(QString::fromUtf8(name))) << name << " in " << own.join(u' ').toStdString();
    // Exactly one x- name, mine.txt, shows that the program's files were skipped while an ordinary
    // file in the same folder was renamed.
    EXPECT_EQ(own.filter(QStringLiteral("x-")).size(), 1) << own.join(u' ').toStdString();
}

TEST_F(QuickRenameInput, AutoNumberingOfAScannedFolderNumbersAlphabetically)
{
    // The files are created out of order and Banana is capitalised. The expected output puts
    // Banana between apple and cherry, so the order ignores case.
    for (const char* name : {"cherry.txt", "apple.txt", "fig.txt", "Banana.txt", "elder.txt", "date.txt", "grape.txt"})
        touch(folder + QString::fromUtf8(name));
    const QString rules = rulesFile(NumberRule);
    const RunResult r = run({QStringLiteral("/quickrename"), QStringLiteral("folder=") + folder,
                             QStringLiteral("rules=") + rules, QStringLiteral("--dry-run")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray f = folder.toUtf8();
    // Each dry-run line holds OK, the folder, the old name and the new name, separated by tabs and
    // ending in a newline, one line per file in numbering order.
    EXPECT_EQ(r.out, "OK\t" + f + "\tapple.txt\t01apple.txt\n" + "OK\t" + f + "\tBanana.txt\t02Banana.txt\n"
                         + "OK\t" + f + "\tcherry.txt\t03cherry.txt\n" + "OK\t" + f + "\tdate.txt\t04date.txt\n"
                         + "OK\t" + f + "\telder.txt\t05elder.txt\n" + "OK\t" + f + "\tfig.txt\t06fig.txt\n"
                         + "OK\t" + f + "\tgrape.txt\t07grape.txt\n");
}

} // namespace
