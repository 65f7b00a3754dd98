/*
 * Tests the platform layer: how the program's data folder and resource folder are chosen, how raw
 * bytes are decoded into text and split into lines, how text files are read, written, written
 * atomically and appended to, and how INI files are parsed, updated and saved. Small helpers pass
 * each QString path through EncodeName, so POSIX calls such as stat, chmod and symlink act on the
 * same bytes the tested code uses. Table tests use gtest value parameters, with PrintTo and
 * label-based names so a failing row is named. Each test gets its own TempDir. Process-wide state
 * changed by a test (QUELT_HOME, umask, RLIMIT_FSIZE, the SIGXFSZ handler) is put back by the test
 * or its fixture.
 */
#include "platform/NameCodec.h"
#include "platform/ProgramFiles.h"

#include "RowName.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quelt::platform {
namespace {

using namespace Qt::StringLiterals;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Gives POSIX calls the file name bytes that EncodeName produces, so names that do not round-trip
// through plain UTF-8 still reach the same file the tested code opens.
std::string Std(const QString& path) { return EncodeName(path).toStdString(); }

// Keeps only the permission, setuid/setgid and sticky bits (mask 07777) and drops the file-type
// bits, so a regular file chmod-ed to 0640 compares equal to 0640; a failed stat is reported as a
// test failure and the zeroed mode is returned.
mode_t ModeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(Std(path).c_str(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// Lists hidden entries too, without . and .., so comparing it against the expected names proves
// that no temporary or dot file was left behind.
QStringList FolderEntries(const TempDir& dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// ---- Program folder ----

// The folder the program runs from, as the rows of the table below need it.
enum class ExeFolder { Plain, WithPortableFile, WithFolderNamedPortable };

// One row of the folder-choice table: the value handed to ChooseProgramFolder as queltHome, how
// the executable folder is prepared, the xdg and home arguments, and the expected result.
struct ChoiceCase {
    const char* label;
    QString queltHome;
    ExeFolder exe;
    QString xdg, home, expected; // "<exe>" in expected stands for the program's folder
};

// Makes gtest print only the label for a failing row instead of dumping the struct's bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.label;
}

class ProgramFolderChoice : public ::testing::TestWithParam<ChoiceCase> {};

// Each row gets a fresh executable folder, so the portable file or folder of one row cannot leak
// into another.
TEST_P(ProgramFolderChoice, ChoosesInOrderOfPrecedence)
{
    const ChoiceCase& c = GetParam();
    TempDir exe;
    // Only a regular file named portable is meant to switch to the program folder; the folder
    // variant checks that an entry of the wrong type is not enough.
    if (c.exe == ExeFolder::WithPortableFile)
        WriteBytes(Std(exe.file("portable")), "");
    if (c.exe == ExeFolder::WithFolderNamedPortable)
        QDir(exe.path()).mkdir("portable");
    // The executable folder is a new temporary path on every run, so the table can only refer to
    // it through the <exe> placeholder, which is filled in here.
    const QString expected = QString(c.expected).replace(QStringLiteral("<exe>"), exe.path());
    EXPECT_EQ(ChooseProgramFolder(c.queltHome, exe.path(), c.xdg, c.home), expected);
}

// Precedence as the rows prove it: a non-empty queltHome wins even over a portable file and an xdg
// value, and gains a trailing slash if it lacks one; next, a portable file gives the executable
// folder; next, an absolute xdg plus quelt/; a relative xdg is ignored; last, home plus
// .local/share/quelt/. For example, for the data home row (empty queltHome, no portable file, xdg
// "/data/") the result is "/data/quelt/", with no doubled slash.
INSTANTIATE_TEST_SUITE_P(
    ProgramFolderTest, ProgramFolderChoice,
    ::testing::Values(
        ChoiceCase{"home variable wins", "/srv/q", ExeFolder::WithPortableFile, "/x", "/h", "/srv/q/"},
        ChoiceCase{"home variable keeps its slash", "/srv/q/", ExeFolder::Plain, "", "/h", "/srv/q/"},
        ChoiceCase{"portable file beside the program", "", ExeFolder::WithPortableFile, "/x", "/h", "<exe>"},
        ChoiceCase{"a folder named portable does not count", "", ExeFolder::WithFolderNamedPortable, "/x", "/h",
                   "/x/quelt/"},
        ChoiceCase{"data home", "", ExeFolder::Plain, "/data/", "/h", "/data/quelt/"},
        ChoiceCase{"relative data home is ignored", "", ExeFolder::Plain, "rel", "/h", "/h/.local/share/quelt/"},
        ChoiceCase{"default under home", "", ExeFolder::Plain, "", "/home/u", "/home/u/.local/share/quelt/"}),
    quelt::test::ByLabel());

// A relative queltHome is made absolute but keeps its relative tail and gains a trailing slash;
// only the leading slash and the tail are checked, so the base it is resolved against is left
// open.
TEST(ProgramFolderTest, RelativeHomeVariableIsMadeAbsolute)
{
    const QString chosen = ChooseProgramFolder("rel/home", {}, {}, "/h");
    EXPECT_TRUE(chosen.startsWith(u'/'));
    EXPECT_TRUE(chosen.endsWith(u"/rel/home/"));
}

// QUELT_HOME is saved before each test and written back after it, so a test can point the real
// ProgramFolder() at a temporary folder without changing what later tests see.
class ProgramFolderEnvTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = qgetenv("QUELT_HOME"); }
    void TearDown() override { qputenv("QUELT_HOME", saved_); }
    QByteArray saved_;
    TempDir dir_;
};

TEST_F(ProgramFolderEnvTest, CreatesTheFolderOnFirstUse)
{
    // TempDir::path() is joined here without a separator, so it is relied on to end in a slash;
    // none of a, b or quelt exists yet.
    const QString home = dir_.path() + "a/b/quelt";
    qputenv("QUELT_HOME", EncodeName(home));
    // ProgramFolder() reads QUELT_HOME itself, creates every missing level of the path on the
    // first call and returns it with a trailing slash.
    EXPECT_EQ(ProgramFolder(), home + "/");
    struct stat st {};
    ASSERT_EQ(::stat(Std(home).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(ProgramFolderTest, ExecutableFolderIsTheTestBinarysFolder)
{
    // The executable folder must be exactly the test binary's folder from QCoreApplication plus
    // one slash.
    const QString folder = ExecutableFolder();
    ASSERT_TRUE(folder.endsWith(u'/'));
    EXPECT_EQ(folder, QCoreApplication::applicationDirPath() + "/");
    EXPECT_TRUE(ResourceFolder().endsWith(u'/'));
    // The test runs from the build folder: the source tree's resources, samples included.
    EXPECT_TRUE(QFileInfo(ResourceFolder() + "samples").isDir()) << ResourceFolder().toStdString();
}

// With the resources not yet installed, ChooseResourceFolder still returns <bin>/../share/quelt/
// unnormalised. Once that folder exists with samples in it, the result is compared after
// canonicalPath, because the returned form may keep or drop the "..". Both "bin" and "bin/" are
// passed, so a trailing slash on the argument is optional.
TEST(ProgramFolderTest, InstalledResourcesAreFoundFromTheBinFolderUnderAnyPrefix)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The space in the prefix makes sure the path is handled whole and not split.
    const QString prefix = dir.path() + "/opt/my quelt";
    ASSERT_TRUE(QDir().mkpath(prefix + "/bin"));
    // Nothing installed yet: the place where it belongs.
    EXPECT_EQ(ChooseResourceFolder(prefix + "/bin"), prefix + "/bin/../share/quelt/");
    ASSERT_TRUE(QDir().mkpath(prefix + "/share/quelt/samples"));
    const QString found = ChooseResourceFolder(prefix + "/bin/");
    // The result is compared through canonicalPath so the check holds whether or not the returned
    // path still contains "..".
    EXPECT_EQ(QDir(found).canonicalPath(), QDir(prefix + "/share/quelt").canonicalPath());
    // A source tree's data/ above the executable does not win over the installed files.
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/opt/data/samples"));
    EXPECT_EQ(ChooseResourceFolder(prefix + "/bin"), found);
}

// ---- Decoding ----

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    QString expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class DecodeTextTable : public ::testing::TestWithParam<DecodeCase> {};

// Each row decodes its whole byte string in a single call to DecodeText.
TEST_P(DecodeTextTable, Decodes)
{
    EXPECT_EQ(DecodeText(GetParam().bytes), GetParam().expected);
}

// The rows prove the rule: a leading UTF-8 BOM is always dropped; if all remaining bytes are valid
// UTF-8 (no overlong forms, no encoded surrogates, no cut-off sequence) the text is UTF-8;
// otherwise the whole text is read as Windows-1252, and its five undefined bytes become the C1
// code points with the same numbers. For example, "C3 A9 20 E9" has one bad byte, so C3 and A9
// also come out as U+00C3 and U+00A9; and in the surrogate row the byte 80 becomes U+20AC.
INSTANTIATE_TEST_SUITE_P(
    DecodeTextTest, DecodeTextTable,
    ::testing::Values(
        DecodeCase{"ascii", "plain text", "plain text"},
        DecodeCase{"empty", "", ""},
        DecodeCase{"BOM only", "\xEF\xBB\xBF", ""},
        DecodeCase{"BOM skipped", "\xEF\xBB\xBFname", "name"},
        DecodeCase{"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC", u"caf\u00E9 \u20AC"_s},
        DecodeCase{"UTF-8 outside the BMP", "\xF0\x9F\x8E\xB5", u"\U0001F3B5"_s},
        DecodeCase{"1252 euro and quotes", "\x80 \x93q\x94", u"\u20AC \u201Cq\u201D"_s},
        DecodeCase{"1252 upper half is Latin-1", "caf\xE9 \xFF", u"caf\u00E9 \u00FF"_s},
        DecodeCase{"1252 undefined bytes stay C1 codes", "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"_s},
        DecodeCase{"1252 last row", "\x9E\x9F", u"\u017E\u0178"_s},
        DecodeCase{"one bad byte makes the whole text 1252", "\xC3\xA9 \xE9", u"\u00C3\u00A9 \u00E9"_s},
        DecodeCase{"truncated sequence at the end", "ab\xC3", u"ab\u00C3"_s},
        DecodeCase{"overlong form", "\xC0\xAF", u"\u00C0\u00AF"_s},
        DecodeCase{"encoded surrogate", "\xED\xA0\x80", u"\u00ED\u00A0\u20AC"_s},
        DecodeCase{"BOM before 1252 text", "\xEF\xBB\xBF\xE9", u"\u00E9"_s},
        DecodeCase{"NUL kept", QByteArray("a\0b", 3), QString(u"a\0b"_s)}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return quelt::test::RowName(info.param.name); });

// Unlike DecodeText, one invalid byte does not turn the text into 1252: valid sequences decode as
// UTF-8 and the stray byte is kept in a form that EncodeName turns back into the same byte.
// Re-encoding therefore gives the input minus its three BOM bytes.
TEST(DecodeTextTest, NameBytesVariantKeepsInvalidBytes)
{
    const QByteArray bytes = "\xEF\xBB\xBF" "caf\xC3\xA9 \xE9";
    const QString text = DecodeTextWithNameBytes(bytes);
    EXPECT_TRUE(text.startsWith(u"caf\u00E9 "_s));
    EXPECT_EQ(EncodeName(text), bytes.mid(3));
}

struct SplitCase {
    const char* label;
    QString text;
    QStringList expected;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.label;
}

class SplitLinesTable : public ::testing::TestWithParam<SplitCase> {};

// Each row passes a whole text to SplitLines and compares the resulting list of lines, with the
// line ends removed.
TEST_P(SplitLinesTable, Splits)
{
    EXPECT_EQ(SplitLines(GetParam().text), GetParam().expected);
}

// CR LF, LF and a lone CR each end a line, but CR LF counts once while LF CR counts twice; a final
// line end does not start an extra empty line, an empty text gives no lines and a lone line end
// gives one empty line. For example, "a\r\r\nb": CR ends "a", CR LF ends an empty line, then "b".
INSTANTIATE_TEST_SUITE_P(SplitLinesTest, SplitLinesTable,
                         ::testing::Values(SplitCase{"empty", "", {}},
                                           SplitCase{"one line, no end", "a", {"a"}},
                                           SplitCase{"CR LF", "a\r\nb", {"a", "b"}},
                                           SplitCase{"LF", "a\nb", {"a", "b"}},
                                           SplitCase{"CR", "a\rb", {"a", "b"}},
                                           SplitCase{"final end starts no line", "a\r\n", {"a"}},
                                           SplitCase{"empty lines kept", "a\n\nb\n", {"a", "", "b"}},
                                           SplitCase{"a lone line end", "\r\n", {""}},
                                           SplitCase{"CR then CR LF", "a\r\r\nb", {"a", "", "b"}},
                                           SplitCase{"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
                                           SplitCase{"mixed", "1\r\n2\n3\r4", {"1", "2", "3", "4"}}),
                         quelt::test::ByLabel());

// ---- Reading and writing files ----

TEST(TextFileTest, ReadsAnyLineEndAndRefusesWhatIsNotAFile)
{
    TempDir dir;
    // The file has a BOM, all three kinds of line end and a trailing byte that is not valid UTF-8,
    // so one read exercises decoding and splitting together; the E9 comes back as U+00E9.
    WriteBytes(Std(dir.file("t.txt")), "\xEF\xBB\xBFone\r\ntwo\nthree\rfour\xE9");
    // The list starts out non-empty, which proves that a read replaces its contents instead of
    // appending to them.
    QStringList lines{"stale"};
    ASSERT_TRUE(ReadTextFile(dir.file("t.txt"), lines));
    EXPECT_EQ(lines, QStringList({"one", "two", "three", u"four\u00E9"_s}));

    // A failed read also empties the list; a folder path is refused like a missing file.
    EXPECT_FALSE(ReadTextFile(dir.file("missing.txt"), lines));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_FALSE(ReadTextFile(dir.path(), lines));
}

TEST(TextFileTest, ReadWholeFileStopsAtTheLimit)
{
    TempDir dir;
    WriteBytes(Std(dir.file("big")), QByteArray(200000, 'x'));
    QByteArray bytes;
    // The third argument caps the bytes read; without it, at least this whole 200000-byte file is
    // returned.
    ASSERT_TRUE(ReadWholeFile(dir.file("big"), bytes, 70000));
    EXPECT_EQ(bytes.size(), 70000);
    ASSERT_TRUE(ReadWholeFile(dir.file("big"), bytes));
    EXPECT_EQ(bytes.size(), 200000);
}

TEST(TextFileTest, WritesUtf8WithCrLfAndNoBom)
{
    TempDir dir;
    // Output is UTF-8 with no BOM, and every line ends in CR LF, the last one included; an empty
    // list gives a zero-byte file, not a lone line end.
    ASSERT_TRUE(WriteTextFile(dir.file("out.txt"), {u"caf\u00E9"_s, "", "end"}));
    EXPECT_EQ(ReadBytes(Std(dir.file("out.txt"))), QByteArray("caf\xC3\xA9\r\n\r\nend\r\n"));
    ASSERT_TRUE(WriteTextFile(dir.file("empty.txt"), {}));
    EXPECT_EQ(ReadBytes(Std(dir.file("empty.txt"))), QByteArray());
}

TEST(TextFileTest, NameBytesSurviveAWriteAndRead)
{
    TempDir dir;
    // The FF and FE bytes are not valid UTF-8; the decoded name has to carry them back out
    // unchanged as raw bytes when the file is written.
    const QString name = DecodeName("song\xFF\xFE.mp3");
    ASSERT_TRUE(WriteTextFile(dir.file("journal"), {"header", name}));
    EXPECT_EQ(ReadBytes(Std(dir.file("journal"))), QByteArray("header\r\nsong\xFF\xFE.mp3\r\n"));
    QStringList lines;
    // ReadTextFileWithNameBytes turns the raw bytes back into the very QString that DecodeName
    // produced.
    ASSERT_TRUE(ReadTextFileWithNameBytes(dir.file("journal"), lines));
    EXPECT_EQ(lines, QStringList({"header", name}));
}

// Every test writes options.ini in its own folder; expectOldAndNoLeftovers checks both that the
// old contents survive and that the folder holds nothing but the target, so no temporary file was
// left.
class AtomicWriteTest : public ::testing::Test {
protected:
    QString target() const { return dir_.file("options.ini"); }
    void writeOld() { WriteBytes(Std(target()), "old contents"); }
    void expectOldAndNoLeftovers()
    {
        EXPECT_EQ(ReadBytes(Std(target())), QByteArray("old contents"));
        EXPECT_EQ(FolderEntries(dir_), QStringList({"options.ini"}));
    }
    TempDir dir_;
};

TEST_F(AtomicWriteTest, ReplacesAndLeavesNoTemporaryFile)
{
    writeOld();
    ASSERT_TRUE(WriteFileAtomically(target(), "new"));
    EXPECT_EQ(ReadBytes(Std(target())), QByteArray("new"));
    // After a successful write, only the target may remain in the folder.
    EXPECT_EQ(FolderEntries(dir_), QStringList({"options.ini"}));
}

TEST_F(AtomicWriteTest, KeepsThePermissionsOfTheOldFile)
{
    writeOld();
    ASSERT_EQ(::chmod(Std(target()).c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(target(), "new"));
    // The new file takes over the old file's mode 0640 instead of getting the mode that a freshly
    // created file would have.
    EXPECT_EQ(ModeOf(target()), mode_t(0640));
}

TEST_F(AtomicWriteTest, NewFileGetsTheUsualPermissions)
{
    // The umask is fixed at 022 so the expected 0644 does not depend on the caller's umask, and it
    // is put back before the assertion.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(WriteFileAtomically(target(), "new"));
    ::umask(mask);
    EXPECT_EQ(ModeOf(target()), mode_t(0644));
}

TEST_F(AtomicWriteTest, WritesThroughASymbolicLink)
{
    WriteBytes(Std(dir_.file("real.ini")), "old");
    // The target is a relative link to real.ini. After the write it is still a link and real.ini
    // holds the new bytes, so the write goes through the link instead of replacing it with a
    // regular file.
    ASSERT_EQ(::symlink("real.ini", Std(target()).c_str()), 0);
    ASSERT_TRUE(WriteFileAtomically(target(), "new"));
    struct stat st {};
    ASSERT_EQ(::lstat(Std(target()).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadBytes(Std(dir_.file("real.ini"))), QByteArray("new"));
}

TEST_F(AtomicWriteTest, FailsWhenTheFolderIsMissingOrAFile)
{
    // Each bad target must fail: missing parent folders, a parent that is a regular file, an empty
    // path, and a path that is a folder. The existing file named plain must keep its contents.
    EXPECT_FALSE(WriteFileAtomically(dir_.file("no/such/folder/options.ini"), "x"));
    WriteBytes(Std(dir_.file("plain")), "file");
    EXPECT_FALSE(WriteFileAtomically(dir_.file("plain/options.ini"), "x"));
    EXPECT_FALSE(WriteFileAtomically(QString(), "x"));
    EXPECT_FALSE(WriteFileAtomically(dir_.path(), "x"));
    EXPECT_EQ(ReadBytes(Std(dir_.file("plain"))), QByteArray("file"));
}

TEST_F(AtomicWriteTest, FolderInTheWayIsLeftAlone)
{
    // A folder sits at the target path; the write must fail without removing it or what it holds,
    // and without leaving a temporary file next to it.
    ASSERT_EQ(::mkdir(Std(target()).c_str(), 0755), 0);
    WriteBytes(Std(dir_.file("options.ini/inside")), "kept");
    EXPECT_FALSE(WriteFileAtomically(target(), "x"));
    EXPECT_EQ(ReadBytes(Std(dir_.file("options.ini/inside"))), QByteArray("kept"));
    EXPECT_EQ(FolderEntries(dir_), QStringList({"options.ini"}));
}

// A write that fails half-way (here: the file size limit, as a full disk would)
// leaves the old file as it was and removes the temporary file.
TEST_F(AtomicWriteTest, FailedWriteLeavesTheOldFile)
{
    writeOld();
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, going past the file size limit makes the write return an error instead
    // of ending the test process.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // A 4096-byte soft limit is far below the 100000-byte write, so the write fails part-way
    // through.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteFileAtomically(target(), QByteArray(100000, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    expectOldAndNoLeftovers();
}

// ---- Appending ----

TEST(TextAppenderTest, AppendsLinesUnbuffered)
{
    TempDir dir;
    const QString path = dir.file("log");
    WriteBytes(Std(path), "first\r\n");
    // A fresh appender is closed: appendLine fails and size() reports -1.
    TextAppender out;
    EXPECT_FALSE(out.isOpen());
    EXPECT_FALSE(out.appendLine("nowhere"));
    EXPECT_EQ(out.size(), -1);
    ASSERT_TRUE(out.open(path));
    // appendLine encodes UTF-8 and adds CR LF; the data is readable at once, with no flush or
    // close.
    ASSERT_TRUE(out.appendLine(u"second \u00E9"_s));
    // Visible to a reader at once: nothing waits in a buffer.
    EXPECT_EQ(ReadBytes(Std(path)), QByteArray("first\r\nsecond \xC3\xA9\r\n"));
    // append writes the text with no line end, so size() equals the byte length of everything in
    // the file: the first line plus both appends.
    ASSERT_TRUE(out.append("raw"));
    EXPECT_TRUE(out.sync());
    EXPECT_EQ(out.size(), qint64(QByteArray("first\r\nsecond \xC3\xA9\r\nraw").size()));
    out.close();
    EXPECT_FALSE(out.isOpen());

    // The second argument truncates the file on open, which is why size() starts again at 0.
    ASSERT_TRUE(out.open(path, true));
    EXPECT_EQ(out.size(), 0);
    // A name decoded from an invalid byte is written back as that raw byte.
    ASSERT_TRUE(out.appendLine(DecodeName("n\xFF")));
    out.close();
    EXPECT_EQ(ReadBytes(Std(path)), QByteArray("n\xFF\r\n"));

    // Opening a path in a missing folder fails and leaves the appender closed.
    EXPECT_FALSE(out.open(dir.file("missing/log")));
    EXPECT_FALSE(out.isOpen());
}

// ---- INI files ----

IniFile Parsed(const QByteArray& bytes)
{
    IniFile ini;
    ini.parse(bytes);
    return ini;
}

// Mixes CR LF, LF and lone CR line ends, and holds one trap for each rule the table checks: a key
// before any section, keys that differ only in case, padding, quotes, a comment, a line without
// "=", an empty key, "=" inside a value, a padded section name, a repeated section in other case
// and an unclosed header.
const QByteArray ReadingTableIni = "ignored=before any section\r\n"
                                   "[General]\r\n"
                                   "Key=first\r\n"
                                   "KEY=second\r\n"
                                   "  Spaced  =  padded value  \r\n"
                                   "Quoted=\"  kept  \"\r\n"
                                   "Single='x'\r\n"
                                   "Lone=\"\r\n"
                                   "Empty=\r\n"
                                   "; comment=no\r\n"
                                   "no equals sign\r\n"
                                   "=no key\r\n"
                                   "Eq=a=b\r\n"
                                   "[ Second ]\n"
                                   "k=v\r"
                                   "[general]\n"
                                   "Later=merged\n"
                                   "Key=third\n"
                                   "[broken\n"
                                   "lost=yes\n";

struct IniReadCase {
    const char* label;
    const char* section;
    const char* key;
    // nullptr means the key must be absent, and value() must then return the fallback.
    const char* expected; // nullptr: not there
};

void PrintTo(const IniReadCase& c, std::ostream* os)
{
    *os << c.section << '/' << c.key;
}

class IniReadingTable : public ::testing::TestWithParam<IniReadCase> {};

TEST_P(IniReadingTable, FindsTheValue)
{
    const IniFile ini = Parsed(ReadingTableIni);
    const IniReadCase& c = GetParam();
    // contains() and value() are checked together, so a key that is present with an empty value
    // (Empty) is told apart from a missing one.
    EXPECT_EQ(ini.contains(c.section, c.key), c.expected != nullptr);
    EXPECT_EQ(ini.value(c.section, c.key, "fallback"), c.expected ? c.expected : "fallback");
}

// Lookups ignore the case of both section and key. The first of several matching keys wins. Keys
// and values are trimmed unless the value is wrapped in matching quotes, which are then removed; a
// lone quote stays as it is. Lines after an unclosed "[broken" header are dropped instead of being
// added to the section before it.
INSTANTIATE_TEST_SUITE_P(
    IniFileTest, IniReadingTable,
    ::testing::Values(IniReadCase{"first of two keys wins", "General", "Key", "first"},
                      IniReadCase{"names in any case", "GENERAL", "key", "first"},
                      IniReadCase{"spaces around key and value", "general", "spaced", "padded value"},
                      IniReadCase{"double quotes keep spaces", "General", "Quoted", "  kept  "},
                      IniReadCase{"single quotes", "General", "Single", "x"},
                      IniReadCase{"lone quote", "General", "Lone", "\""},
                      IniReadCase{"empty value", "General", "Empty", ""},
                      IniReadCase{"equals sign in value", "General", "Eq", "a=b"},
                      IniReadCase{"repeated section merges", "General", "Later", "merged"},
                      IniReadCase{"section name trimmed", "second", "K", "v"},
                      IniReadCase{"line before any section", "General", "ignored", nullptr},
                      IniReadCase{"comment", "General", "; comment", nullptr},
                      IniReadCase{"line without equals", "General", "no equals sign", nullptr},
                      IniReadCase{"line after a broken header", "General", "lost", nullptr},
                      IniReadCase{"broken header is no section", "broken", "lost", nullptr},
                      IniReadCase{"missing section", "Missing", "Key", nullptr}),
    quelt::test::ByLabel());

TEST(IniFileTest, SectionsInOrderOfFirstAppearance)
{
    const IniFile ini = Parsed(ReadingTableIni);
    // Only General and Second count: the later [general] merges into the first section and [broken
    // is no section, which gives exactly two, with Second second and trimmed.
    ASSERT_EQ(ini.sections().size(), 2u);
    EXPECT_EQ(ini.sections()[1].name, "Second");
}

// value() returns at most 255 characters and counts a character outside the BMP as one without
// cutting it in half. For example, 254 "a" plus two such characters (258 UTF-16 units) gives 254
// "a" plus one of them. The fallback is cut as well (300 to 255), while the stored entry keeps all
// 300 characters.
TEST(IniFileTest, ValuesAreCutAt255Characters)
{
    const QString longValue(300, u'v');
    const IniFile ini = Parsed("[S]\nk=" + longValue.toUtf8() + "\nexact="
                               + QByteArray(255, 'e') + "\n");
    EXPECT_EQ(ini.value("S", "k"), QString(255, u'v'));
    EXPECT_EQ(ini.value("S", "exact"), QString(255, u'e'));
    EXPECT_EQ(ini.value("S", "missing", longValue).size(), 255);
    // A character outside the BMP counts once and is never split.
    const QString notes = QString(254, u'a') + u"\U0001F3B5\U0001F3B5"_s;
    const IniFile pairs = Parsed("[S]\nk=" + notes.toUtf8() + "\n");
    EXPECT_EQ(pairs.value("S", "k"), QString(254, u'a') + u"\U0001F3B5"_s);
    // The value itself is kept whole and written back whole.
    EXPECT_EQ(ini.sections()[0].entries[0].value, longValue);
}

TEST(IniFileTest, EachLineIsUtf8Or1252)
{
    // The encoding is decided per line: the 1252 line does not turn the UTF-8 line before it into
    // 1252.
    const IniFile ini = Parsed("[S]\nutf=caf\xC3\xA9\nansi=caf\xE9\n");
    EXPECT_EQ(ini.value("S", "utf"), u"caf\u00E9"_s);
    EXPECT_EQ(ini.value("S", "ansi"), u"caf\u00E9"_s);
}

TEST(IniFileTest, WritesInOrderOfFirstUse)
{
    IniFile ini;
    ini.setValue("B", "two", "2");
    ini.setValue("A", "one", "1");
    // setValue matches section and key ignoring case and keeps the spelling and place of their
    // first use: "b"/"ONE" joins [B], and "B"/"Two" overwrites "two". toLines puts one empty line
    // between sections and none at the end, and save ends every line, the last included, with CR
    // LF.
    ini.setValue("b", "ONE", "1b");
    ini.setValue("B", "Two", "2b");
    EXPECT_EQ(ini.toLines(), QStringList({"[B]", "two=2b", "ONE=1b", "", "[A]", "one=1"}));
    TempDir dir;
    ASSERT_TRUE(ini.save(dir.file("x.ini")));
    EXPECT_EQ(ReadBytes(Std(dir.file("x.ini"))),
              QByteArray("[B]\r\ntwo=2b\r\nONE=1b\r\n\r\n[A]\r\none=1\r\n"));
}

TEST(IniFileTest, UpdatingALoadedFileKeepsItsOrderAndOtherKeys)
{
    IniFile ini = Parsed("[Z]\r\nkeep=me\r\nk=old\r\nK=shadowed\r\n[Y]\r\ny=1\r\n");
    // The first matching key, k, is changed, while the later K (which value() never returns) and
    // the other keys stay; the unknown section X is appended at the end.
    ini.setValue("z", "K", "new");
    ini.setValue("X", "x", "3");
    EXPECT_EQ(ini.toLines(),
              QStringList({"[Z]", "keep=me", "k=new", "K=shadowed", "", "[Y]", "y=1", "", "[X]", "x=3"}));
}

TEST(IniFileTest, EveryValueSurvivesARoundTrip)
{
    // Each value has a leading or trailing space, a tab, quotes of either kind, "=", ";", a
    // character outside the BMP or bracket text, all of which the reader would trim, strip or
    // misread. Whatever save writes must bring every value back unchanged after load.
    const QString values[] = {
        "plain", " (%number%)", "trailing ", "\tTab", "\"quoted\"", "'single'", "\"", "'",
        "", "a=b;c", u"caf\u00E9 \U0001F3B5"_s, "[not a section]",
    };
    IniFile ini;
    int n = 0;
    for (const QString& v : values)
        ini.setValue("S", QString("k%1").arg(n++), v);
    TempDir dir;
    ASSERT_TRUE(ini.save(dir.file("r.ini")));
    IniFile back;
    ASSERT_TRUE(back.load(dir.file("r.ini")));
    n = 0;
    for (const QString& v : values)
        EXPECT_EQ(back.value("S", QString("k%1").arg(n++)), v) << v.toStdString();
}

TEST(IniFileTest, LineBreakInAValueCannotAddKeys)
{
    IniFile ini;
    // The value holds LF and CR LF followed by a section header and a key. After reload, Folder
    // reads as empty (not missing), no General/AskOnExit key has appeared, and the key written
    // after it is intact.
    ini.setValue("State", "Folder", "/tmp/x\n[General]\r\nAskOnExit=0");
    ini.setValue("State", "Filter", "*.*");
    TempDir dir;
    ASSERT_TRUE(ini.save(dir.file("i.ini")));
    IniFile back;
    ASSERT_TRUE(back.load(dir.file("i.ini")));
    EXPECT_EQ(back.value("State", "Folder", "missing"), "");
    EXPECT_FALSE(back.contains("General", "AskOnExit"));
    EXPECT_EQ(back.value("State", "Filter"), "*.*");
}

TEST(IniFileTest, MissingFileOrFolderGivesAnEmptyIni)
{
    TempDir dir;
    IniFile ini = Parsed("[S]\nk=v\n");
    // A failed load discards what was parsed before, as sections() shows; loading a folder and
    // saving into a missing folder both fail too.
    EXPECT_FALSE(ini.load(dir.file("none.ini")));
    EXPECT_TRUE(ini.sections().empty());
    EXPECT_FALSE(ini.load(dir.path()));
    EXPECT_FALSE(ini.save(dir.file("none/x.ini")));
}

TEST(IniFileTest, BinaryJunkParsesWithoutHarm)
{
    QByteArray junk;
    // Builds 4096 bytes from a fixed formula, so the junk is the same on every run.
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 7919 + 13) & 0xFF));
    // The length 11 is passed so the NUL inside the value is appended too; the section and key
    // after the junk must still parse, with the NUL kept.
    junk.append("\n[S]\nk=v\0w\n", 11);
    const IniFile ini = Parsed(junk);
    EXPECT_EQ(ini.value("S", "k"), QString(u"v\0w"_s));
}

} // namespace
} // namespace quelt::platform
