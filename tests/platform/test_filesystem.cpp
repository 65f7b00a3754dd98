/*
 * Tests the platform file-system layer: how errno values map to failure codes, how codes group
 * into kinds, existence checks, folder listing, wildcard name filtering, deletion and file size.
 * Each test builds its fixtures in a TempDir with raw POSIX calls (mkdir, symlink, mkfifo,
 * ftruncate) on byte paths from EncodeName, so only the call being checked goes through the code
 * under test. Parameterised suites keep their cases in tables. Each table has a PrintTo for
 * readable failure output and a name generator that yields a valid gtest name. Names that are not
 * valid text travel as QStrings with escaped bytes and must come back to the same bytes.
 */
#include "platform/FileSystem.h"
#include "platform/NameCodec.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quelt::platform;
using quelt::test::TempDir;

namespace {

// Turns a QString path into the on-disk bytes that system calls take, so setup and checks use the
// same encoding the library uses.
std::string Bytes(const QString& path) { return EncodeName(path).toStdString(); }

// Writes the content at the encoded path. The one-byte default keeps the file non-empty unless a
// test passes empty content.
void MakeFile(const QString& path, const QByteArray& content = "x")
{
    quelt::test::WriteBytes(Bytes(path), content);
}

// Linear search on exact name. The returned pointer points into the vector and stays valid only
// while the vector is unchanged; it is nullptr when the name is absent.
const DirEntry* FindEntry(const std::vector<DirEntry>& entries, const QString& name)
{
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const DirEntry& e) { return e.name == name; });
    return it == entries.end() ? nullptr : &*it;
}

} // namespace

// Pairs an errno value with the failure code it should produce.
struct ErrnoCase {
    int err;
    int code;
};

void PrintTo(const ErrnoCase& c, std::ostream* os)
{
    *os << "errno " << c.err;
}

class FailureCodeOfErrno : public ::testing::TestWithParam<ErrnoCase> {};

// Checks both entry points. ResultFromErrno must give the same code, and its description must
// equal the strerror text read in the local 8-bit encoding.
TEST_P(FailureCodeOfErrno, CodeAndDescription)
{
    const ErrnoCase& c = GetParam();
    EXPECT_EQ(FailureCodeFromErrno(c.err), c.code);
    const OpResult r = ResultFromErrno(c.err);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.description, QString::fromLocal8Bit(std::strerror(c.err)));
}

// Several errnos share one code: ENOENT and ENOTDIR both give 53. ENOSPC, ELOOP, EXDEV and 0 fall
// to FailureUnknown.
INSTANTIATE_TEST_SUITE_P(
    FailureCodes, FailureCodeOfErrno,
    ::testing::Values(ErrnoCase{ENOENT, 53}, ErrnoCase{ENOTDIR, 53}, ErrnoCase{EEXIST, 58}, ErrnoCase{ENOTEMPTY, 58},
                      ErrnoCase{EACCES, 70}, ErrnoCase{EPERM, 70}, ErrnoCase{EROFS, 75}, ErrnoCase{EBUSY, 75},
                      ErrnoCase{ETXTBSY, 75}, ErrnoCase{EINVAL, 75}, ErrnoCase{ENAMETOOLONG, 75}, ErrnoCase{EIO, 57},
                      ErrnoCase{ENODEV, 68}, ErrnoCase{ENXIO, 68}, ErrnoCase{ENOMEM, 31001},
                      ErrnoCase{ENOSPC, FailureUnknown}, ErrnoCase{ELOOP, FailureUnknown},
                      ErrnoCase{EXDEV, FailureUnknown}, ErrnoCase{0, FailureUnknown}),
    [](const ::testing::TestParamInfo<ErrnoCase>& info) {
        // strerrorname_np, a glibc extension, gives the symbolic name such as "ENOENT". It is
        // skipped for 0, and a null result falls back to "NoError".
        const char* name = info.param.err == 0 ? nullptr : ::strerrorname_np(info.param.err);
        return std::string(name ? name : "NoError");
    });

// name serves only as the gtest case name, because the kind enum cannot be printed directly.
struct KindCase {
    const char* name;
    int code;
    FailureKind kind;
};

void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.code;
}

class FailureKindOfCode : public ::testing::TestWithParam<KindCase> {};

// Codes 52 and 71 join 68 in DeviceUnavailable, and 76 joins 53 in NotFound. Unlisted 321 and 0
// give Unknown.
TEST_P(FailureKindOfCode, GroupsAsTheReportDoes)
{
    EXPECT_EQ(KindOfFailure(GetParam().code), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    FailureCodes, FailureKindOfCode,
    ::testing::Values(KindCase{"NotFound", 53, FailureKind::NotFound},
                      KindCase{"PathNotFound", 76, FailureKind::NotFound},
                      KindCase{"CannotAccess", 75, FailureKind::CannotAccess},
                      KindCase{"AccessDenied", 70, FailureKind::AccessDenied},
                      KindCase{"IoError", 57, FailureKind::IoError},
                      KindCase{"AlreadyExists", 58, FailureKind::AlreadyExists},
                      KindCase{"BadFileName", 52, FailureKind::DeviceUnavailable},
                      KindCase{"DeviceUnavailable", 68, FailureKind::DeviceUnavailable},
                      KindCase{"DiskNotReady", 71, FailureKind::DeviceUnavailable},
                      KindCase{"OutOfMemory", 31001, FailureKind::OutOfMemory},
                      KindCase{"UnknownClass", FailureUnknown, FailureKind::Unknown},
                      KindCase{"Zero", 0, FailureKind::Unknown},
                      KindCase{"Unnamed", 321, FailureKind::Unknown}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// Counts how often each code and each errno appears across all rows of FailureCodeTable. Any count
// above one means a code has two rows or an errno sits under two codes.
TEST(FailureCodes, EachCodeAndErrnoOnce)
{
    std::map<int, int> codes, errnos;
    for (const FailureCodeRow& row : FailureCodeTable()) {
        ++codes[row.code];
        for (const int err : row.errnos)
            ++errnos[err];
    }
    for (const auto& [code, count] : codes)
        EXPECT_EQ(count, 1) << code;
    for (const auto& [err, count] : errnos)
        EXPECT_EQ(count, 1) << err;
}

// FailureUnknown must differ from 0 and from every code with a named kind, or an unmapped errno
// would read as a named failure.
TEST(FailureCodes, UnknownClassIsNoneOfTheNamedCodes)
{
    for (int named : {0, 52, 53, 57, 58, 68, 70, 71, 75, 76, 31001})
        EXPECT_NE(FailureUnknown, named);
}

struct ExistenceCase {
    const char* name;
    bool exists;
    bool folder;
};

void PrintTo(const ExistenceCase& c, std::ostream* os)
{
    *os << c.name;
}

class Existence : public ::testing::TestWithParam<ExistenceCase> {};

// Expectations from the table: a dangling link still counts as existing but is no folder; a link
// to a folder is a folder; a trailing slash keeps a folder a folder; a path under a plain file
// does not exist.
TEST_P(Existence, FilesFoldersAndLinks)
{
    TempDir dir;
    MakeFile(dir.file("file"));
    ASSERT_EQ(::mkdir(Bytes(dir.file("folder")).c_str(), 0755), 0);
    // The relative target "nowhere" is never created, so the link dangles.
    ASSERT_EQ(::symlink("nowhere", Bytes(dir.file("dangling")).c_str()), 0);
    ASSERT_EQ(::symlink("folder", Bytes(dir.file("folderlink")).c_str()), 0);

    const ExistenceCase& c = GetParam();
    const QString path = dir.file(QString::fromUtf8(c.name));
    EXPECT_EQ(PathExists(path), c.exists);
    EXPECT_EQ(FolderExists(path), c.folder);
}

INSTANTIATE_TEST_SUITE_P(Table, Existence,
                         ::testing::Values(ExistenceCase{"file", true, false}, ExistenceCase{"folder", true, true},
                                           ExistenceCase{"folder/", true, true}, ExistenceCase{"dangling", true, false},
                                           ExistenceCase{"folderlink", true, true}, ExistenceCase{"missing", false, false},
                                           ExistenceCase{"file/inside", false, false}),
                         [](const ::testing::TestParamInfo<ExistenceCase>& info) {
                             // gtest names cannot hold '/', so "folder/" becomes "folder_" and
                             // "file/inside" becomes "file_inside".
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

TEST(ExistenceOfBlanks, EmptyOrBlankPathIsNothing)
{
    // A blank path names no folder, even where the working folder holds one
    // whose name is made of spaces.
    TempDir dir;
    // Saves the working folder so it can be restored before any expectation runs.
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    // Moves into the temp dir so the relative name made of two spaces resolves to a real folder
    // there.
    ASSERT_EQ(::chdir(Bytes(dir.path()).c_str()), 0);
    ASSERT_EQ(::mkdir("  ", 0755), 0);
    // The result is stored first and the working folder restored, so later tests and TempDir
    // cleanup do not run from inside the temp dir.
    const bool blankIsFolder = FolderExists(QStringLiteral("  "));
    ASSERT_EQ(::chdir(previous), 0);
    EXPECT_FALSE(blankIsFolder);
    EXPECT_FALSE(FolderExists(QString()));
    EXPECT_FALSE(PathExists(QString()));
}

struct EntryTypeCase {
    const char* name;
    DirEntry::Type type;
};

void PrintTo(const EntryTypeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListFolderTypes : public ::testing::TestWithParam<EntryTypeCase> {};

TEST_P(ListFolderTypes, NamesAndTypesWithoutDotEntries)
{
    TempDir dir;
    MakeFile(dir.file("a.txt"));
    MakeFile(dir.file(".hidden"));
    ASSERT_EQ(::mkdir(Bytes(dir.file("sub")).c_str(), 0755), 0);
    ASSERT_EQ(::symlink("sub", Bytes(dir.file("link")).c_str()), 0);
    // A named pipe is neither file, folder nor link, so it must be listed as Other.
    ASSERT_EQ(::mkfifo(Bytes(dir.file("pipe")).c_str(), 0644), 0);

    // The stale entry and error = -1 show that on success ListFolder clears the vector and sets
    // error to 0.
    std::vector<DirEntry> entries{{QStringLiteral("stale"), DirEntry::Type::File}};
    int error = -1;
    ASSERT_TRUE(ListFolder(dir.path(), entries, &error));
    EXPECT_EQ(error, 0);
    // Five means the stale entry is gone, "." and ".." are left out, and the hidden file is kept.
    ASSERT_EQ(entries.size(), 5u);

    const EntryTypeCase& c = GetParam();
    const DirEntry* e = FindEntry(entries, QString::fromUtf8(c.name));
    ASSERT_NE(e, nullptr);
    // ext4 and tmpfs give d_type; a file system that does not may say Unknown.
    EXPECT_TRUE(e->type == c.type || e->type == DirEntry::Type::Unknown);
}

INSTANTIATE_TEST_SUITE_P(
    ListFolder, ListFolderTypes,
    ::testing::Values(EntryTypeCase{"a.txt", DirEntry::Type::File}, EntryTypeCase{".hidden", DirEntry::Type::File},
                      EntryTypeCase{"sub", DirEntry::Type::Directory}, EntryTypeCase{"link", DirEntry::Type::Symlink},
                      EntryTypeCase{"pipe", DirEntry::Type::Other}),
    [](const ::testing::TestParamInfo<EntryTypeCase>& info) {
        std::string name = info.param.name;
        // Dots are stripped so ".hidden" and "a.txt" become valid case names ("hidden", "atxt").
        name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
        return name;
    });

// The same vector is reused: a missing path gives ENOENT, a plain file gives ENOTDIR, and neither
// failure adds entries.
TEST(ListFolder, MissingFolderAndFileGiveErrno)
{
    TempDir dir;
    MakeFile(dir.file("file"));
    std::vector<DirEntry> entries;
    int error = 0;
    EXPECT_FALSE(ListFolder(dir.file("missing/"), entries, &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(ListFolder(dir.file("file"), entries, &error));
    EXPECT_EQ(error, ENOTDIR);
    EXPECT_TRUE(entries.empty());
}

TEST(ListFolder, NonUtf8NameListsAndRenamesBackToItsBytes)
{
    TempDir dir;
    const QByteArray raw = QByteArray("caf\xE9 \xFF\xFE.txt");
    // The raw bytes are joined directly onto the folder bytes, bypassing EncodeName, so the file's
    // name is exactly these bytes.
    const std::string rawPath = Bytes(dir.path()) + raw.toStdString();
    quelt::test::WriteBytes(rawPath, "latin-1 name");

    std::vector<DirEntry> entries;
    ASSERT_TRUE(ListFolder(dir.path(), entries));
    ASSERT_EQ(entries.size(), 1u);
    // The listed QString must carry escapes that EncodeName turns back into exactly the raw bytes;
    // PathExists then finds the file through that QString.
    const QString listed = entries[0].name;
    EXPECT_TRUE(HasEscapedBytes(listed));
    EXPECT_EQ(EncodeName(listed), raw);
    EXPECT_TRUE(PathExists(dir.path() + listed));

    const QString fixed = QStringLiteral("café.txt");
    // Renames to a plain text name and then back, proving that escaped names work as rename
    // sources and targets.
    ASSERT_TRUE(RenameNoReplace(dir.path() + listed, dir.path() + fixed).ok());
    EXPECT_FALSE(PathExists(dir.path() + listed));
    // The data is read under the byte form of the new name, so the rename moved the file rather
    // than copying a name.
    EXPECT_EQ(quelt::test::ReadBytes(Bytes(dir.path()) + "caf\xC3\xA9.txt"), "latin-1 name");

    // Renaming back must recreate the original raw bytes on disk.
    ASSERT_TRUE(RenameNoReplace(dir.path() + fixed, dir.path() + listed).ok());
    EXPECT_EQ(quelt::test::ReadBytes(rawPath), "latin-1 name");
}

struct FilterCase {
    const char* label;
    const char* name;
    const char* pattern;
    bool match;
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << '"' << c.name << "\" against \"" << c.pattern << '"';
}

// The table's rules: "*.*" matches any name, even with no dot or empty; "*" matches empty; case is
// ignored, beyond ASCII too; "photo.*" matches "photo" but not "photograph"; '?' takes exactly one
// character, counting a four-byte UTF-8 character as one; an empty pattern matches only an empty
// name.
const FilterCase FilterCases[] = {
    {"AnyNameMatchesStarDotStar", "song.mp3", "*.*", true},
    {"NoDotMatchesStarDotStar", "README", "*.*", true},
    {"LeadingDotMatchesStarDotStar", ".bashrc", "*.*", true},
    {"EmptyMatchesStarDotStar", "", "*.*", true},
    {"StarMatchesName", "README", "*", true},
    {"StarMatchesEmpty", "", "*", true},
    {"ExtensionAnyCase", "song.MP3", "*.mp3", true},
    {"WholeNameAnyCase", "SONG.mp3", "song.MP3", true},
    {"LongerExtension", "song.mp3x", "*.mp3", false},
    {"ExtensionNotLast", "song.mp3.bak", "*.mp3", false},
    {"LastExtension", "x.tar.gz", "*.gz", true},
    {"DotStarMatchesNoExtension", "photo", "photo.*", true},
    {"DotStarMatchesExtension", "photo.jpg", "photo.*", true},
    {"DotStarNeedsTheDot", "photograph", "photo.*", false},
    {"QuestionMarkOne", "abc", "a?c", true},
    {"QuestionMarkNotNone", "ac", "a?c", false},
    {"TwoQuestionMarksNotOne", "abc", "a??c", false},
    {"QuestionMarkNotThree", "abc", "?", false},
    {"QuestionMarkNotEmpty", "", "?", false},
    {"EmptyPatternNotName", "a", "", false},
    {"EmptyPatternEmptyName", "", "", true},
    {"FourAnyNotThree", "abc", "*?*?*?*?", false},
    {"FourAnyFour", "abcd", "*?*?*?*?", true},
    {"TrailingStar", "abc", "a*", true},
    {"LeadingStar", "abc", "*c", true},
    {"LeadingStarWrongEnd", "abc", "*b", false},
    {"StarsAround", "mississippi", "*sip*", true},
    {"StarsBacktrack", "mississippi", "m*iss*ppi", true},
    {"StarsBacktrackFail", "mississippi", "m*iss*ppx", false},
    {"LatinCase", "\xC3\x84RGER.txt", "\xC3\xA4rger.*", true},
    {"CyrillicCase", "\xD0\x9E\xD0\x94\xD0\x9E\xD0\xA1.TXT", "\xD0\xBE\xD0\xB4\xD0\xBE\xD1\x81.txt", true},
    {"GreekFinalSigma", "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82", true},
    {"QuestionMarkOneCodePoint", "a\xF0\x9F\x98\x80" "b", "a?b", true},
    {"SurrogatePairIsOneCharacter", "a\xF0\x9F\x98\x80" "b", "a??b", false},
    {"EmojiLiteral", "\xF0\x9F\x98\x80.txt", "\xF0\x9F\x98\x80.*", true},
};

class NameFilterTable : public ::testing::TestWithParam<FilterCase> {};

// Each case goes through both the one-shot function and a prepared NameFilter, so the two must
// agree.
TEST_P(NameFilterTable, Matches)
{
    const FilterCase& c = GetParam();
    const QString name = QString::fromUtf8(c.name);
    const QString pattern = QString::fromUtf8(c.pattern);
    EXPECT_EQ(MatchesNameFilter(name, pattern), c.match);
    EXPECT_EQ(NameFilter(pattern).matches(name), c.match);
}

INSTANTIATE_TEST_SUITE_P(NameFilter, NameFilterTable, ::testing::ValuesIn(FilterCases),
                         [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.label); });

TEST(NameFilter, PreparedFilterServesEveryName)
{
    // Each pattern is prepared once and reused for all its names, in table order.
    std::map<QString, NameFilter> prepared;
    for (const FilterCase& c : FilterCases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        // try_emplace builds a NameFilter only the first time a pattern appears; later cases reuse
        // it, so a match must not change the answer for later names.
        const NameFilter& filter = prepared.try_emplace(pattern, pattern).first->second;
        EXPECT_EQ(filter.matches(QString::fromUtf8(c.name)), c.match) << c.label;
    }
}

TEST(NameFilter, EscapedBytesMatchOnlyThemselves)
{
    // Both names end in a byte the decoder turns into an escape, so they differ only in that
    // escape.
    const QString e9 = DecodeName("caf\xE9");
    const QString e8 = DecodeName("caf\xE8");
    EXPECT_TRUE(MatchesNameFilter(e9, e9));
    EXPECT_FALSE(MatchesNameFilter(e9, e8));
    // An escaped byte matches only the same escape, not a different byte or the plain-text
    // look-alike, yet '?' and "*.*" still match it.
    EXPECT_FALSE(MatchesNameFilter(e9, QStringLiteral("café")));
    EXPECT_TRUE(MatchesNameFilter(e9, QStringLiteral("caf?")));
    EXPECT_TRUE(MatchesNameFilter(e9, QStringLiteral("*.*")));
}

TEST(NameFilter, ManyStarsOnALongNameEndQuickly)
{
    // A backtracking matcher without the greedy bound takes exponential time here.
    const QString name = QString(5000, u'a');
    EXPECT_FALSE(MatchesNameFilter(name, QStringLiteral("*a*a*a*a*a*a*a*a*a*a*b")));
    EXPECT_TRUE(MatchesNameFilter(name + u'b', QStringLiteral("*a*a*a*a*a*a*a*a*a*a*b")));
}

TEST(DeletePath, FilesEmptyFoldersAndLinks)
{
    TempDir dir;
    MakeFile(dir.file("file"));
    ASSERT_EQ(::mkdir(Bytes(dir.file("empty")).c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(Bytes(dir.file("full")).c_str(), 0755), 0);
    MakeFile(dir.file("full/inside"));
    ASSERT_EQ(::symlink("full", Bytes(dir.file("link")).c_str()), 0);

    EXPECT_TRUE(DeletePath(dir.file("file")).ok());
    EXPECT_FALSE(PathExists(dir.file("file")));
    EXPECT_TRUE(DeletePath(dir.file("empty")).ok());
    EXPECT_FALSE(PathExists(dir.file("empty")));
    // A non-empty folder gives 58, the code shared with EEXIST and ENOTEMPTY, and its content
    // stays.
    EXPECT_EQ(DeletePath(dir.file("full")).code, 58);
    EXPECT_TRUE(PathExists(dir.file("full/inside")));
    // Deleting a link removes only the link; the target's file is checked again afterwards.
    EXPECT_TRUE(DeletePath(dir.file("link")).ok());
    EXPECT_FALSE(PathExists(dir.file("link")));
    EXPECT_TRUE(PathExists(dir.file("full/inside")));
    // A missing path gives 53, the NotFound code.
    EXPECT_EQ(DeletePath(dir.file("missing")).code, 53);
}

TEST(FileSize, SmallEmptyMissingAndFolder)
{
    TempDir dir;
    MakeFile(dir.file("five"), "12345");
    MakeFile(dir.file("empty"), "");
    EXPECT_EQ(FileSize(dir.file("five")), 5);
    EXPECT_EQ(FileSize(dir.file("empty")), 0);
    // -1 marks only a missing path; an empty file gives 0.
    EXPECT_EQ(FileSize(dir.file("missing")), -1);
    // A folder reports 0, not -1.
    EXPECT_EQ(FileSize(dir.path()), 0);
}

TEST(FileSize, SparseFileOver2GiBGivesItsRealSize)
{
    TempDir dir;
    // 3 << 30 is 3221225472; adding 7 gives 3221225479, which is above 2^31 and would overflow a
    // 32-bit size.
    const std::int64_t size = (std::int64_t(3) << 30) + 7;
    const int fd = ::open(Bytes(dir.file("big.bin")).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // ftruncate sets the length without writing data, so the large file is made quickly.
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    EXPECT_EQ(FileSize(dir.file("big.bin")), size);
}
