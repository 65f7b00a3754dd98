// Runs the program on the console as a user would: quick rename, dry run and
// disaster recovery, with their output and exit statuses.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <map>

using quelt::test::TempDir;

namespace {

// Holds the exit code and the raw bytes of both output streams. The exit code starts at -1 until a
// finished process sets it.
struct RunResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The photo folder and the rules file both have a space in their paths. The single rule turns
// "holiday" into "Trip" in titles, so the two jpgs become "Trip 1.jpg" and "Trip 2.jpg", while
// notes.txt keeps its name.
class QuickRenameCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(files.path() + QStringLiteral("My Photos"));
        folder = files.path() + QStringLiteral("My Photos/");
        for (const char* name : {"holiday 1.jpg", "holiday 2.jpg", "notes.txt"})
            touch(folder + QString::fromUtf8(name));
        rules = files.path() + QStringLiteral("rule set.rls");
        writeRules(rules, {"Find and replace text: <Find What=holiday> <Replace With=Trip> <Apply To=Title>"});
    }

    // Creates an empty file; ASSERT only ends this helper, not the calling test.
    static void touch(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // Writes the rules-file header line, then four CRLF lines per rule: the scope line, the rule
    // text, "True" and a blank line.
    static void writeRules(const QString& path, std::initializer_list<const char*> ruleTexts)
    {
        QByteArray bytes = "#QUELT_RULES_FILE_V2.1\r\n";
        for (const char* text : ruleTexts)
            bytes += QByteArray("Title & Extension\r\n") + text + "\r\nTrue\r\n\r\n";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Starts the program with its home set to the temporary folder, so options.ini, events.log and
    // drinfo.dat all go there. WAYLAND_DISPLAY is always removed, and DISPLAY too unless a display
    // is requested. The given input is written to stdin and the channel is closed, so any question
    // the program asks reads end of input. On timeout the process is killed and waited for before
    // its results are read.
    RunResult run(const QStringList& arguments, const QByteArray& input = {}, bool display = false)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUELT_HOME"), home.path());
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (display) {
            // A display is said to be there; the offscreen platform draws the windows.
            env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":quelt-offscreen"));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            env.remove(QStringLiteral("DISPLAY"));
        }
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUELT_EXECUTABLE), arguments);
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(display ? 20000 : 60000)) {
            ADD_FAILURE() << "quelt did not end";
            p.kill();
            p.waitForFinished(5000);
        }
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }

    QStringList names() const
    {
        QStringList list = QDir(folder).entryList(QDir::Files, QDir::Name);
        return list;
    }

    // The rules path is wrapped in literal quote marks inside one argument, so the program must
    // strip them. The folder is passed bare, and extra switches come after both.
    QStringList quick(std::initializer_list<const char*> extra = {}) const
    {
        QStringList args = {QStringLiteral("/quickrename"), QStringLiteral("folder=") + folder,
                            QStringLiteral("rules=\"") + rules + u'"'};
        for (const char* e : extra)
            args << QString::fromUtf8(e);
        return args;
    }

    TempDir home;
    TempDir files;
    QString folder;
    QString rules;
};

} // namespace

TEST_F(QuickRenameCli, DryRunPrintsEveryItemAndRenamesNothing)
{
    // The text dry run prints one tab-separated line per item: status, folder, old name and new
    // name. So three files give three lines.
    const RunResult text = run(quick({"--dry-run"}));
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    const QList<QByteArray> lines = text.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("OK\t" + folder.toUtf8() + "\tholiday 1.jpg\tTrip 1.jpg\n")) << text.out.toStdString();

    // With "*.jpg" only the two photos remain, and each JSON line is one object.
    const RunResult json = run(quick({"filter=*.jpg", "--dry-run", "--json"}));
    EXPECT_EQ(json.exitCode, 0);
    const QList<QByteArray> rows = json.out.trimmed().split('\n');
    ASSERT_EQ(rows.size(), 2);
    for (const QByteArray& row : rows) {
        const QJsonObject o = QJsonDocument::fromJson(row).object();
        EXPECT_TRUE(o.value(QStringLiteral("valid")).toBool());
        EXPECT_EQ(o.value(QStringLiteral("folder")).toString(), folder);
        EXPECT_TRUE(o.value(QStringLiteral("newName")).toString().startsWith(QStringLiteral("Trip ")));
    }
    EXPECT_EQ(names(), (QStringList{"holiday 1.jpg", "holiday 2.jpg", "notes.txt"}));
    // A dry run renames nothing and writes no recovery file.
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("drinfo.dat"))));
}

TEST_F(QuickRenameCli, NaturalOrderListsTheFolderByTheValuesOfItsNumbers)
{
    touch(folder + QStringLiteral("holiday 10.jpg"));
    // Reads the old name, the third tab-separated field, from each dry-run line.
    const auto order = [](const RunResult& r) {
        QStringList names;
        for (const QByteArray& line : r.out.trimmed().split('\n'))
            names << QString::fromUtf8(line.split('\t').value(2));
        return names;
    };
    // Plain name order puts "holiday 10" before "holiday 2", because '1' sorts before '2'. Natural
    // order compares the numbers 1, 2 and 10.
    const QStringList byName{"holiday 1.jpg", "holiday 10.jpg", "holiday 2.jpg"};
    const QStringList natural{"holiday 1.jpg", "holiday 2.jpg", "holiday 10.jpg"};
    EXPECT_EQ(order(run(quick({"filter=*.jpg", "--dry-run"}))), byName);
    EXPECT_EQ(order(run(quick({"filter=*.jpg", "naturalorder=on", "--dry-run"}))), natural);
    // Without the parameter, the stored option decides.
    QFile ini(home.file(QStringLiteral("options.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\r\nNaturalOrder=1\r\n");
    ini.close();
    // A stored NaturalOrder=1 becomes the default, and "naturalorder=off" still overrides it.
    EXPECT_EQ(order(run(quick({"filter=*.jpg", "--dry-run"}))), natural);
    EXPECT_EQ(order(run(quick({"filter=*.jpg", "naturalorder=off", "--dry-run"}))), byName);
}

TEST_F(QuickRenameCli, RenameThenRestoreFromTheRecoveryFile)
{
    // "showreport=on" prints the completion message on stdout. A real run leaves drinfo.dat in the
    // home folder.
    const RunResult renamed = run(quick({"showreport=on"}));
    EXPECT_EQ(renamed.exitCode, 0) << renamed.err.toStdString();
    EXPECT_TRUE(renamed.out.contains("The renaming process has been successfully completed!"));
    EXPECT_EQ(names(), (QStringList{"Trip 1.jpg", "Trip 2.jpg", "notes.txt"}));
    ASSERT_TRUE(QFile::exists(home.file(QStringLiteral("drinfo.dat"))));

    // The question gets an empty, closed stdin, so it is answered with cancel: status 1, and the
    // names stay as they are.
    const RunResult declined = run({QStringLiteral("/disasterrecovery")});
    EXPECT_EQ(declined.exitCode, 1) << "no terminal: the safe answer cancels";
    EXPECT_EQ(names(), (QStringList{"Trip 1.jpg", "Trip 2.jpg", "notes.txt"}));

    // "--yes" skips the question. The restore brings back the old names and deletes the recovery
    // file.
    const RunResult restored = run({QStringLiteral("--disasterrecovery"), QStringLiteral("--yes")});
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_TRUE(restored.err.contains("Undo process has been completed successfully!"));
    EXPECT_EQ(names(), (QStringList{"holiday 1.jpg", "holiday 2.jpg", "notes.txt"}));
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("drinfo.dat"))));

    // With the recovery file gone, a second recovery finds nothing to restore and ends with status
    // 2.
    const RunResult nothing = run({QStringLiteral("/disasterrecovery")});
    EXPECT_EQ(nothing.exitCode, 2);
    EXPECT_TRUE(nothing.err.contains("Disaster Recovery file could not be found. No names to restore!"));

    QFile log(home.file(QStringLiteral("events.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logText = log.readAll();
    EXPECT_TRUE(logText.contains("Quick rename: Renaming complete. 3 file[s] processed."));
    // notes.txt keeps its name but is still counted, so the log reports 3 renamed, not 2.
    EXPECT_TRUE(logText.contains("Quick rename: Renaming complete. 2 file[s] renamed!") == false)
        << "an unchanged name counts as renamed too";
    EXPECT_TRUE(logText.contains("Quick rename: Renaming complete. 3 file[s] renamed!"));
}

TEST_F(QuickRenameCli, NoRecoveryFileMeansNothingIsRenamedAndStatusTwo)
{
    // A folder in place of drinfo.dat stops the recovery data from being written. The run then
    // refuses to rename anything and ends with status 2.
    ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("drinfo.dat")))); // cannot be replaced by a file
    const RunResult r = run(quick());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("Disaster Recovery data could not be written! No items were renamed."))
        << r.err.toStdString();
    EXPECT_EQ(names(), (QStringList{"holiday 1.jpg", "holiday 2.jpg", "notes.txt"}));
    QFile log(home.file(QStringLiteral("events.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logText = log.readAll();
    EXPECT_TRUE(logText.contains("[ERROR - ")) << logText.toStdString();
    EXPECT_TRUE(logText.contains("] Disaster Recovery: Unable to write \"")) << logText.toStdString();
}

TEST_F(QuickRenameCli, FailedItemGivesStatusOneAndKeepsBothFiles)
{
    // An existing "Trip 2.jpg" takes the new name of holiday 2.jpg, so only holiday 1.jpg is
    // renamed and the status is 1.
    touch(folder + QStringLiteral("Trip 2.jpg"));
    const RunResult r = run(quick({"filter=holiday*", "showreport=on"}));
    EXPECT_EQ(r.exitCode, 1);
    // The preview finds the taken name, so the run skips the item instead of failing it.
    EXPECT_TRUE(r.err.contains("1 file[s] generated invalid new names")) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Successfully Renamed: 1")) << r.out.toStdString();
    // QDir::Name puts uppercase before lowercase, which is why "Trip 2.jpg" is listed before
    // "holiday 2.jpg".
    EXPECT_EQ(names(), (QStringList{"Trip 1.jpg", "Trip 2.jpg", "holiday 2.jpg", "notes.txt"}));
}

// A new name the disk would refuse (256 bytes) fails in the dry run, and the run
// leaves the file as it is.
TEST_F(QuickRenameCli, NameOverTheByteLimitFailsAndIsLeftAlone)
{
    // sizeof counts the terminating NUL, so the subtraction gives 13 and the text is 243 bytes
    // long: 9 + 243 + 4 = 256 bytes for the new name.
    const QByteArray longText(256 - int(sizeof("holiday 1.jpg") - 1), 'x'); // "holiday 1" + text + ".jpg" = 256 bytes
    const QByteArray rule = "Attach text to edge of name: <Insert This=" + longText
        + "> <Insert Where=End> <Apply To=Title>";
    writeRules(rules, {rule.constData()});
    const RunResult dry = run(quick({"filter=holiday 1.jpg", "--dry-run"}));
    EXPECT_TRUE(dry.out.startsWith("Failed\t" + folder.toUtf8() + "\tholiday 1.jpg\tholiday 1" + longText + ".jpg\n"))
        << dry.out.toStdString();

    const RunResult renamed = run(quick({"filter=holiday 1.jpg", "showreport=on"}));
    EXPECT_FALSE(renamed.out.contains("Successfully Renamed: 1")) << renamed.out.toStdString();
    EXPECT_EQ(names(), (QStringList{"holiday 1.jpg", "holiday 2.jpg", "notes.txt"}));
    QFile log(home.file(QStringLiteral("events.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The disk refuses the name, and the log records that refusal.
    EXPECT_TRUE(log.readAll().contains("File name too long"));
}

// In the arguments "<folder>", "<rules>" and "<junk>" stand for the fixture's photo
// folder, its rules file and a file that holds no rules.
struct CannotRunCase {
    // The label names the test instance through PrintTo and the generator at the end of the suite.
    // mentions is a substring that stderr must contain.
    const char* label;
    std::vector<const char*> args;
    const char* mentions;
};

void PrintTo(const CannotRunCase& c, std::ostream* os)
{
    *os << c.label;
}

// Inherits the QuickRenameCli fixture, so each case starts with the same photo folder and rules
// file.
class CommandLinesThatCannotRun : public QuickRenameCli, public ::testing::WithParamInterface<CannotRunCase> {};

TEST_P(CommandLinesThatCannotRun, SayWhyWithStatusTwo)
{
    const CannotRunCase& c = GetParam();
    const QString junk = files.file(QStringLiteral("junk.rls"));
    QFile j(junk);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    // The explicit length keeps the leading zero byte; QByteArray built from a bare const char*
    // would stop at that byte.
    j.write(QByteArray("\x00\x01\x02 not rules", 14));
    j.close();
    QStringList args;
    // Each placeholder inside an argument is replaced with the real path before the run.
    for (const char* arg : c.args)
        args << QString::fromUtf8(arg)
                    .replace(QStringLiteral("<folder>"), folder)
                    .replace(QStringLiteral("<rules>"), rules)
                    .replace(QStringLiteral("<junk>"), junk);
    const RunResult r = run(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(c.mentions)) << r.err.toStdString();
    // None of these command lines may touch the photo folder.
    EXPECT_EQ(names(), (QStringList{"holiday 1.jpg", "holiday 2.jpg", "notes.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    QuickRenameCli, CommandLinesThatCannotRun,
    ::testing::Values(
        CannotRunCase{"MissingFolder", {"/quickrename", "folder=/no/such/folder", "rules=<rules>"}, "/no/such/folder"},
        CannotRunCase{"MissingRules", {"/quickrename", "folder=<folder>", "rules=/no/such.rls"}, "/no/such.rls"},
        CannotRunCase{"NoRulesInTheFile", {"/quickrename", "folder=<folder>", "rules=<junk>"}, "no rules could be loaded"},
        CannotRunCase{"UnknownSwitch", {"/frobnicate"}, "/frobnicate"},
        CannotRunCase{"SwitchWithoutValue", {"/folder"}, "/folder"},
        CannotRunCase{"NoArgumentsWithoutADisplay", {}, "display"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(QuickRenameCli, HelpListsTheSwitches)
{
    const RunResult r = run({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("Available command line arguments:"));
    EXPECT_TRUE(r.out.contains("--verbose"));
}

// In a terminal of a desktop session: "-h", "--help" and "--version" print and end,
// as without a display; no window opens.
TEST_F(QuickRenameCli, HelpAndVersionPrintAndEndAlsoWithADisplay)
{
    // Each help and version switch is tried both without and with a display, and all must print
    // and exit with status 0.
    for (const bool display : {false, true}) {
        for (const char* help : {"--help", "-h"}) {
            const RunResult r = run({QString::fromLatin1(help)}, {}, display);
            EXPECT_EQ(r.exitCode, 0) << help << " display " << display;
            EXPECT_TRUE(r.out.startsWith("Available command line arguments:")) << help << " display " << display;
        }
        const RunResult version = run({QStringLiteral("--version")}, {}, display);
        EXPECT_EQ(version.exitCode, 0) << "display " << display;
        // The expected text is "quelt ", then the version macro from the build, then a single
        // newline.
        EXPECT_EQ(version.out, QByteArray("quelt " QUELT_VERSION "\n")) << "display " << display;
    }
}

// Quiet unless asked, as rename and mmv are; --verbose prints each rename and the
// counts, as rename -v does, and the failures on stderr.
TEST_F(QuickRenameCli, AQuickRenameIsQuietUnlessVerbose)
{
    // A single rename without --verbose prints nothing on either stream.
    const RunResult quiet = run(quick({"filter=holiday 1.jpg"}));
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err.toStdString();
    EXPECT_EQ(quiet.out, QByteArray());
    EXPECT_EQ(quiet.err, QByteArray());
    EXPECT_EQ(names(), (QStringList{"Trip 1.jpg", "holiday 2.jpg", "notes.txt"}));

    // One rename, one item skipped (its new name is taken on disk); unchanged names are no renames.
    touch(folder + QStringLiteral("holiday 3.jpg"));
    touch(folder + QStringLiteral("Trip 2.jpg"));
    // "holiday*" now matches holiday 2 and holiday 3, since holiday 1 is already Trip 1. holiday 3
    // becomes "Trip 3.jpg"; holiday 2 is skipped because "Trip 2.jpg" exists, which gives status
    // 1.
    const RunResult verbose = run(quick({"filter=holiday*", "--verbose"}));
    EXPECT_EQ(verbose.exitCode, 1);
    const QByteArray f = folder.toUtf8();
    EXPECT_EQ(verbose.out, "renamed '" + f + "holiday 3.jpg' -> '" + f + "Trip 3.jpg'\n"
                               + "1 renamed, 0 failed, 1 skipped\n")
        << verbose.out.toStdString();
    EXPECT_TRUE(verbose.err.contains("quelt: skipped '" + f + "holiday 2.jpg': the new name exists on disk"))
        << verbose.err.toStdString();
    EXPECT_EQ(names(), (QStringList{"Trip 1.jpg", "Trip 2.jpg", "Trip 3.jpg", "holiday 2.jpg", "notes.txt"}));
}

// Without the duplicates numbering, a name the run cannot give fails in the dry
// run with its reason, and the run renames the items that said OK and no other.
TEST_F(QuickRenameCli, DryRunFailsNamesTheRunCannotGiveAndSaysWhy)
{
    // "taken.txt" is a folder, so the file-only names() never lists it, but it still blocks the
    // new name of notes.txt.
    QDir().mkpath(folder + QStringLiteral("taken.txt")); // on disk, but not an item of the run
    // Removing "1" and "2" turns both photos into "holiday .jpg", so the second is refused as a
    // duplicate. notes.txt would become taken.txt, which exists.
    writeRules(rules, {"Find and replace text: <Find What=1> <Replace With=> <Apply To=Title>",
                       "Find and replace text: <Find What=2> <Replace With=> <Apply To=Title>",
                       "Find and replace text: <Find What=notes> <Replace With=taken> <Apply To=Title>"});
    const RunResult dry = run(quick({"--dry-run", "--json"}));
    // Invalid items in a dry run give status 1.
    EXPECT_EQ(dry.exitCode, 1) << dry.err.toStdString();
    std::map<QString, QJsonObject> byOldName;
    for (const QByteArray& row : dry.out.trimmed().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(row).object();
        byOldName[o.value(QStringLiteral("oldName")).toString()] = o;
    }
    ASSERT_EQ(byOldName.size(), 3u) << dry.out.toStdString();
    const QJsonObject first = byOldName[QStringLiteral("holiday 1.jpg")];
    const QJsonObject second = byOldName[QStringLiteral("holiday 2.jpg")];
    const QJsonObject notes = byOldName[QStringLiteral("notes.txt")];
    EXPECT_TRUE(first.value(QStringLiteral("valid")).toBool());
    EXPECT_EQ(first.value(QStringLiteral("reason")).toString(), QString());
    // The default of true makes a missing "valid" key fail this check as well.
    EXPECT_FALSE(second.value(QStringLiteral("valid")).toBool(true));
    EXPECT_EQ(second.value(QStringLiteral("reason")).toString(), QStringLiteral("the same new name as another item"));
    EXPECT_FALSE(notes.value(QStringLiteral("valid")).toBool(true));
    EXPECT_EQ(notes.value(QStringLiteral("reason")).toString(), QStringLiteral("the new name exists on disk"));

    const RunResult text = run(quick({"--dry-run"}));
    // The text output shows the refused name, but not the reason.
    EXPECT_TRUE(text.out.contains("Failed\t" + folder.toUtf8() + "\tholiday 2.jpg\tholiday .jpg\n")) << text.out.toStdString();
    EXPECT_FALSE(text.out.contains("same new name")) << "the text output is unchanged";

    const RunResult renamed = run(quick({"showreport=on"}));
    EXPECT_EQ(renamed.exitCode, 1);
    EXPECT_FALSE(renamed.out.contains("error #58")) << renamed.out.toStdString();
    // Only holiday 1.jpg, the one item the dry run marked OK, is renamed.
    EXPECT_EQ(names(), (QStringList{"holiday .jpg", "holiday 2.jpg", "notes.txt"}));
}
