// Absolute folders, the listing order of a scan, and the program's own files.
#include "platform/AbsolutePath.h"
#include "platform/FileSystem.h"
#include "platform/ListingOrder.h"
#include "platform/NameCodec.h"
#include "platform/ProgramFiles.h"
#include "platform/ProgramFolderFiles.h"

#include "TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace quelt::platform;
using quelt::test::TempDir;
namespace fs = std::filesystem;

namespace {

// ---- AbsolutePath ----

struct AbsoluteCase {
    // label names the generated test; path is the input and expected is the folded result.
    const char* label;
    const char* path;
    const char* expected; // against the working folder "/work/here"
};

// Feeds each AbsoluteCase to the two-argument AbsolutePath, which is given the working folder, so
// results do not depend on the process's current folder.
class AbsolutePathTable : public ::testing::TestWithParam<AbsoluteCase> {};

TEST_P(AbsolutePathTable, FoldsLexicallyAgainstTheWorkingFolder)
{
    const AbsoluteCase& c = GetParam();
    EXPECT_EQ(AbsolutePath(QString::fromUtf8(c.path), QStringLiteral("/work/here")), QString::fromUtf8(c.expected));
}

// Folding rules shown by the cases: '.' and empty segments drop out; '..' removes the segment
// before it but never climbs above '/'; a trailing slash in the input is kept. So './data/../data'
// gives /work/here/data and '../../../../x' gives /x. An empty path stays empty and does not
// become the working folder. 'my .. files' and '...' are ordinary names, because only whole
// segments are compared with '.' and '..'.
INSTANTIATE_TEST_SUITE_P(
    Cases, AbsolutePathTable,
    ::testing::Values(AbsoluteCase{"Dot", ".", "/work/here"},
                      AbsoluteCase{"DotSlash", "./", "/work/here/"},
                      AbsoluteCase{"Relative", "data", "/work/here/data"},
                      AbsoluteCase{"TrailingSlashKept", "data/", "/work/here/data/"},
                      AbsoluteCase{"UpAndBackDown", "./data/../data", "/work/here/data"},
                      AbsoluteCase{"Parent", "..", "/work"},
                      AbsoluteCase{"NothingAboveRoot", "../../../../x", "/x"},
                      AbsoluteCase{"DoubledSlashes", "a//b///c/", "/work/here/a/b/c/"},
                      AbsoluteCase{"AbsoluteOnlyFolded", "/tmp/./a/../b", "/tmp/b"},
                      AbsoluteCase{"Root", "/", "/"},
                      AbsoluteCase{"RootParent", "/..", "/"},
                      AbsoluteCase{"SpacesAndDotsInNames", "my .. files/...", "/work/here/my .. files/..."},
                      AbsoluteCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<AbsoluteCase>& info) { return std::string(info.param.label); });

TEST(AbsolutePath, UsesTheProcessWorkingFolderWithoutResolvingLinks)
{
    TempDir dir;
    // A real folder and a relative link to it, so that the process can chdir through the link.
    fs::create_directory(dir.path().toStdString() + "real");
    fs::create_directory_symlink("real", dir.path().toStdString() + "link");
    const QString before = QDir::currentPath();
    // The working folder is restored before any EXPECT runs, so that a failed check cannot leave
    // later tests in the temporary folder.
    ASSERT_EQ(::chdir((dir.path().toStdString() + "link").c_str()), 0);
    // getcwd gives the resolved folder; a link given in the path stays a link.
    const QString fromCwd = AbsolutePath(QStringLiteral("sub/"));
    const QString linked = AbsolutePath(dir.path() + QStringLiteral("link/./sub"));
    ASSERT_EQ(::chdir(before.toStdString().c_str()), 0);
    EXPECT_TRUE(fromCwd.startsWith(u'/'));
    EXPECT_TRUE(fromCwd.endsWith(QStringLiteral("/real/sub/"))) << fromCwd.toStdString();
    // 'link/./sub' folds to 'link/sub': folding works on the text and keeps the link name.
    EXPECT_EQ(linked, dir.path() + QStringLiteral("link/sub"));
}

TEST(AbsolutePath, NameBytesThatAreNotUtf8SurviveTheFolding)
{
    // 0xFF and 0xFE decode to escape units. Folding must carry them like any other characters, so
    // that EncodeName gives the same bytes back with only '/.' removed.
    const QString odd = DecodeName("/x/\xff\xfe/./y");
    EXPECT_EQ(EncodeName(AbsolutePath(odd)), QByteArray("/x/\xff\xfe/y"));
}

// ---- Listing order ----

TEST(ListingOrder, UpperCasedThenCodeByCode)
{
    // Upper-casing puts "_" (0x5F) after the letters and "a" together with "A".
    std::vector<DirEntry> entries;
    for (const char* name : {"cherry", "_under", "Banana", "apple", "B", "a", "A", "10", "9", "Ä", "z"})
        entries.push_back({QString::fromUtf8(name), DirEntry::Type::File});
    SortInListingOrder(entries);
    QStringList names;
    for (const DirEntry& e : entries)
        names << e.name;
    // '10' lists before '9' because digits compare code by code here. Ties after upper-casing put
    // 'A' before 'a'. 'Ä' (U+00C4) ends the list, after '_' (0x5F).
    EXPECT_EQ(names, (QStringList{"10", "9", "A", "a", "apple", "B", "Banana", "cherry", "z", "_under", "Ä"}));
}

TEST(ListingOrder, ComparisonIsATotalOrder)
{
    EXPECT_TRUE(ListsBefore(u"A", u"a"));
    EXPECT_FALSE(ListsBefore(u"a", u"A"));
    EXPECT_FALSE(ListsBefore(u"same", u"same"));
    // The comparison is on upper-cased text: with raw codes, 'f' (0x66) would list after 'F'
    // (0x46).
    EXPECT_TRUE(ListsBefore(u"file2", u"FILE3"));
    // Once both are upper-cased, '_' (0x5F) sorts after 'Z' (0x5A).
    EXPECT_TRUE(ListsBefore(u"z", u"_"));
}

TEST(ListingOrder, NaturalNumberOrderKeepsListingOrderForEqualKeys)
{
    std::vector<DirEntry> entries;
    for (const char* name : {"f10", "F2", "f02", "f2", "F1", "g", "_1"})
        entries.push_back({QString::fromUtf8(name), DirEntry::Type::File});
    // With the second argument, runs of digits compare by value.
    SortInListingOrder(entries, true);
    QStringList names;
    for (const DirEntry& e : entries)
        names << e.name;
    // F2, f2 and f02 all have the value 2. F2 lists before f2 as in plain listing order, and f02
    // comes after f2 because fewer leading zeros come first. '_1' stays last, since '_' ranks
    // above letters.
    EXPECT_EQ(names, (QStringList{"F1", "F2", "f2", "f02", "f10", "g", "_1"}));
}

TEST(ListingOrder, TypesTravelWithTheirNames)
{
    std::vector<DirEntry> entries{{QStringLiteral("b"), DirEntry::Type::Directory},
                                  {QStringLiteral("a"), DirEntry::Type::Symlink}};
    // Sorting moves whole entries, so each type stays with its own name.
    SortInListingOrder(entries);
    EXPECT_EQ(entries[0].name, QStringLiteral("a"));
    EXPECT_EQ(entries[0].type, DirEntry::Type::Symlink);
    EXPECT_EQ(entries[1].type, DirEntry::Type::Directory);
}

// ---- The program's own files ----

TEST(ProgramFolderFiles, OwnFileNames)
{
    // Names the program treats as its own; events<digits>.log accepts one or more digits.
    for (const char* name : {"options.ini", "events.log", "events0.log", "events12.log", "drinfo.dat", "tasks.dat",
                             ".quelt-tmp-1f2e"})
        EXPECT_TRUE(IsProgramFileName(QString::fromUtf8(name))) << name;
    // Matching is exact: no other letter case, no added suffix or prefix, and nothing but ASCII
    // digits between 'events' and '.log'. The Arabic-Indic '٣' is refused here, although natural
    // order counts it as a digit.
    for (const char* name : {"Options.ini", "events.log.txt", "events.log2", "eventsx.log", "events-1.log",
                             "my drinfo.dat", "tasks.dat~", "rules", "events٣.log"})
        EXPECT_FALSE(IsProgramFileName(QString::fromUtf8(name))) << name;
}

// Makes home/quelt and a link via-link pointing to it, so that one program folder can be reached
// by several paths.
class ProgramFolderFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(root() + "home/quelt");
        fs::create_directory_symlink("home/quelt", root() + "via-link");
    }
    // dir.path() ends with a slash, as the bare concatenations here rely on.
    std::string root() const { return dir.path().toStdString(); }
    static std::vector<DirEntry> Entries(std::initializer_list<const char*> names)
    {
        std::vector<DirEntry> entries;
        for (const char* n : names)
            entries.push_back({QString::fromUtf8(n), DirEntry::Type::File});
        return entries;
    }
    static QStringList Names(const std::vector<DirEntry>& entries)
    {
        QStringList out;
        for (const DirEntry& e : entries)
            out << e.name;
        return out;
    }
    // Created with the fixture before SetUp runs, so every path built from it lies inside one
    // temporary folder.
    TempDir dir;
};

TEST_F(ProgramFolderFilesTest, LeavesOutOwnFilesOnlyInTheProgramFolderWhateverThePath)
{
    const ProgramFolderFiles files(dir.path() + QStringLiteral("home/quelt/"));
    // The program folder is named without a trailing slash, through the link, and through '..'.
    // Each must be recognised, which text comparison alone could not do for the link.
    for (const QString& path : {dir.path() + QStringLiteral("home/quelt/"), dir.path() + QStringLiteral("via-link"),
                                dir.path() + QStringLiteral("home/../home/quelt")}) {
        EXPECT_TRUE(files.isProgramFolder(path)) << path.toStdString();
        // events3.log matches the events<digits>.log form and is dropped with the others. The kept
        // entries stay in their order.
        std::vector<DirEntry> entries = Entries({"events.log", "photo.jpg", "drinfo.dat", "rules", "events3.log"});
        files.leaveOut(path, entries);
        EXPECT_EQ(Names(entries), (QStringList{"photo.jpg", "rules"})) << path.toStdString();
    }
    std::vector<DirEntry> elsewhere = Entries({"events.log", "options.ini"});
    // Own-looking names in any other folder, here the parent, are kept.
    files.leaveOut(dir.path() + QStringLiteral("home/"), elsewhere);
    EXPECT_EQ(Names(elsewhere), (QStringList{"events.log", "options.ini"}));
}

TEST_F(ProgramFolderFilesTest, MissingProgramFolderMatchesNothing)
{
    // A program folder that does not exist matches no path, not even its own, so leaveOut removes
    // nothing.
    const ProgramFolderFiles files(dir.path() + QStringLiteral("no/such/"));
    EXPECT_FALSE(files.isProgramFolder(dir.path() + QStringLiteral("no/such/")));
    EXPECT_FALSE(files.isProgramFolder(dir.path()));
    std::vector<DirEntry> entries = Entries({"events.log"});
    files.leaveOut(dir.path(), entries);
    EXPECT_EQ(entries.size(), 1u);
}

TEST(RegularFileExists, OnlyRegularFilesAndLinksToThem)
{
    TempDir dir;
    const std::string root = dir.path().toStdString();
    quelt::test::WriteBytes(root + "file", "x");
    // 'link' points to 'file' by a relative target; 'pipe' is a FIFO, which is not a regular file.
    fs::create_symlink("file", root + "link");
    ASSERT_EQ(::mkfifo((root + "pipe").c_str(), 0600), 0);
    EXPECT_TRUE(RegularFileExists(dir.path() + QStringLiteral("file")));
    EXPECT_TRUE(RegularFileExists(dir.path() + QStringLiteral("link")));
    EXPECT_FALSE(RegularFileExists(dir.path() + QStringLiteral("pipe")));
    // A folder is not a regular file either.
    EXPECT_FALSE(RegularFileExists(dir.path()));
    EXPECT_FALSE(RegularFileExists(dir.path() + QStringLiteral("missing")));
}

TEST(ReadWholeFile, NamedPipeIsRefusedWithoutWaitingForAWriter)
{
    TempDir dir;
    // The .rls name shows that the refusal goes by file type, not by name.
    const QString pipe = dir.path() + QStringLiteral("rules.rls");
    ASSERT_EQ(::mkfifo(EncodeName(pipe).constData(), 0600), 0);
    QByteArray bytes;
    EXPECT_FALSE(ReadWholeFile(pipe, bytes)); // would block for ever if it waited
    EXPECT_FALSE(ReadWholeFile(QStringLiteral("/dev/null"), bytes)) << "a device is no text file";
}

TEST(ProgramFolder, CreatedForTheUserAlone)
{
    TempDir dir;
    const QByteArray saved = qgetenv("QUELT_HOME");
    // A umask of 0, so that the mode checked below is the one ProgramFolder asks for and not one
    // narrowed by the process mask.
    const mode_t oldMask = ::umask(0);
    // The test points QUELT_HOME two levels into folders that do not exist yet, and expects
    // ProgramFolder to create them.
    qputenv("QUELT_HOME", EncodeName(dir.path() + QStringLiteral("new/quelt")));
    const QString folder = ProgramFolder();
    ::umask(oldMask);
    qputenv("QUELT_HOME", saved);
    struct stat st {};
    ASSERT_EQ(::stat(EncodeName(folder).constData(), &st), 0);
    // Only the owner's read, write and search bits, with no set-id or sticky bit.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

} // namespace
