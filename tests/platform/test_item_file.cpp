/*
 * Exercises ItemFile, the handle used here to open, read, write, truncate and sync a file and to
 * build a temporary beside a file that then replaces it. Files are set up through raw encoded
 * paths with WriteBytes, mkdir, mkfifo and symlink, and checked through ReadBytes, stat and folder
 * listings, so the results do not rest on ItemFile alone. Open failures and read clamping are
 * table-driven. The replace tests check that the target keeps its permissions, that a link keeps
 * being a link while its target is rewritten, and that no temporary outlives a discard, a move or
 * the handle's destruction.
 */
#include "platform/FileSystem.h"
#include "platform/ItemFile.h"
#include "platform/NameCodec.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace quelt::platform;
using quelt::test::ReadBytes;
using quelt::test::TempDir;
using quelt::test::WriteBytes;

namespace {

class ItemFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.file(name); }
    QString path(const char* name) const { return path(QString::fromUtf8(name)); }
    // The same path as encoded bytes, for POSIX calls and the test helpers.
    std::string raw(const char* name) const { return EncodeName(path(name)).toStdString(); }
    // Counts the entries ListFolder returns, to show that no temporary name is left in the folder.
    // A failed listing is reported and counts as zero.
    std::size_t entryCount() const
    {
        std::vector<DirEntry> entries;
        EXPECT_TRUE(ListFolder(dir_.path(), entries));
        return entries.size();
    }

    TempDir dir_;
};

} // namespace

struct OpenFailureCase {
    const char* label;
    const char* name;
    // error is the value f.error() must report after the failed open.
    int error;
};

// gtest prints the parameter as its name instead of its raw bytes.
void PrintTo(const OpenFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class OpenFailures : public ItemFileTest, public ::testing::WithParamInterface<OpenFailureCase> {};

TEST_P(OpenFailures, ForReadingAndWriting)
{
    WriteBytes(raw("file"), "x");
    ASSERT_EQ(::mkdir(raw("folder").c_str(), 0755), 0);
    // A pipe with a media-like name must be refused by its type; a plain open for reading would
    // wait for a writer.
    ASSERT_EQ(::mkfifo(raw("pipe.mp3").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("nowhere", raw("dangling").c_str()), 0);
    const OpenFailureCase& c = GetParam();
    // Both modes must fail with the same error and leave the handle closed.
    for (ItemFile::Mode mode : {ItemFile::Mode::Read, ItemFile::Mode::ReadWrite}) {
        ItemFile f;
        EXPECT_FALSE(f.open(path(c.name), mode));
        EXPECT_EQ(f.error(), c.error);
        EXPECT_FALSE(f.isOpen());
    }
}

// A missing path, a path below a regular file and a link to nowhere share one error number; a
// folder and a pipe share the other.
INSTANTIATE_TEST_SUITE_P(ItemFileTest, OpenFailures,
                         ::testing::Values(OpenFailureCase{"Missing", "missing", 53},
                                           OpenFailureCase{"BelowAFile", "file/below", 53},
                                           OpenFailureCase{"Folder", "folder", 75},
                                           OpenFailureCase{"Pipe", "pipe.mp3", 75},
                                           OpenFailureCase{"DanglingLink", "dangling", 53}),
                         [](const auto& info) { return std::string(info.param.label); });

struct ReadRangeCase {
    const char* label;
    std::int64_t offset;
    std::int64_t length;
    const char* expected;
};

void PrintTo(const ReadRangeCase& c, std::ostream* os)
{
    *os << c.offset << '+' << c.length;
}

class ReadClamps : public ItemFileTest, public ::testing::WithParamInterface<ReadRangeCase> {};

TEST_P(ReadClamps, ToTheFile)
{
    WriteBytes(raw("data"), "0123456789");
    ItemFile f;
    ASSERT_TRUE(f.open(path("data")));
    EXPECT_EQ(f.size(), 10);
    const ReadRangeCase& c = GetParam();
    // read(offset, length) returns only the part of [offset, offset+length) that lies inside the
    // 10-byte file. For example, 6+100 gives '6789'. A negative offset or length, or an offset at
    // 10 or beyond, gives nothing.
    EXPECT_EQ(f.read(c.offset, c.length), QByteArray(c.expected));
}

// HugeLength, 2^62, is cut down to the 8 bytes left after offset 2.
INSTANTIATE_TEST_SUITE_P(ItemFileTest, ReadClamps,
                         ::testing::Values(ReadRangeCase{"Start", 0, 4, "0123"}, ReadRangeCase{"PastTheEnd", 6, 100, "6789"},
                                           ReadRangeCase{"LastByte", 9, 1, "9"}, ReadRangeCase{"AtTheEnd", 10, 1, ""},
                                           ReadRangeCase{"BeyondTheEnd", 11, 5, ""},
                                           ReadRangeCase{"NegativeOffset", -1, 5, ""},
                                           ReadRangeCase{"ZeroLength", 0, 0, ""},
                                           ReadRangeCase{"NegativeLength", 0, -3, ""},
                                           ReadRangeCase{"HugeLength", 2, std::int64_t(1) << 62, "23456789"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ItemFileTest, WriteTruncateAndNonUtf8Path)
{
    // DecodeName makes a name holding the byte 0xFF. The file is created through its encoded
    // bytes, so the open only works if ItemFile encodes the path the same way.
    const QString odd = dir_.path() + DecodeName("tag \xFF.mp3");
    WriteBytes(EncodeName(odd).toStdString(), "abcdef");
    ItemFile f;
    ASSERT_TRUE(f.open(odd, ItemFile::Mode::ReadWrite));
    EXPECT_TRUE(f.write(2, "XY"));
    // Writing at 8 in a 6-byte file leaves a gap at 6 and 7, which reads back as zero bytes.
    EXPECT_TRUE(f.write(8, "!"));
    EXPECT_EQ(f.read(0, 100), QByteArray("abXYef\0\0!", 9));
    // truncate(3) cuts 'abXYef\0\0!' to 'abX'. The content is checked after close, through the raw
    // path.
    EXPECT_TRUE(f.truncate(3));
    EXPECT_TRUE(f.sync());
    f.close();
    EXPECT_EQ(ReadBytes(EncodeName(odd).toStdString()), "abX");
}

TEST_F(ItemFileTest, WritesFailOnAReadOnlyHandle)
{
    WriteBytes(raw("data"), "abc");
    ItemFile f;
    ASSERT_TRUE(f.open(path("data")));
    // open without a mode gives a read-only handle: writing fails, sets error, and leaves the file
    // as it was.
    EXPECT_FALSE(f.write(0, "z"));
    EXPECT_NE(f.error(), 0);
    EXPECT_EQ(ReadBytes(raw("data")), "abc");
}

TEST_F(ItemFileTest, ReplaceKeepsPermissionsAndLeavesNoTemporary)
{
    WriteBytes(raw("song.mp3"), "old contents");
    // A mode of 0640, so that the check below shows replace carries the target's mode over to the
    // new content.
    ASSERT_EQ(::chmod(raw("song.mp3").c_str(), 0640), 0);
    ItemFile tmp;
    ASSERT_TRUE(tmp.createTemporaryBeside(path("song.mp3")));
    EXPECT_TRUE(PathExists(tmp.tempPath()));
    EXPECT_EQ(entryCount(), 1u) << "the temporary takes no name before it replaces the file: a kill leaves nothing";
    ASSERT_TRUE(tmp.write(0, "new contents"));
    ASSERT_TRUE(tmp.replace(path("song.mp3")));
    EXPECT_EQ(ReadBytes(raw("song.mp3")), "new contents");
    EXPECT_EQ(entryCount(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(raw("song.mp3").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ItemFileTest, DiscardAndDestructorRemoveTheTemporary)
{
    WriteBytes(raw("doc"), "original");
    {
        ItemFile tmp;
        ASSERT_TRUE(tmp.createTemporaryBeside(path("doc")));
        tmp.write(0, "partial");
        tmp.discardTemporary();
        EXPECT_EQ(entryCount(), 1u);
    }
    {
        ItemFile tmp;
        ASSERT_TRUE(tmp.createTemporaryBeside(path("doc")));
        tmp.write(0, "partial");
        // After the move only moved holds the temporary; its destructor removes it at the end of
        // the block, as the count after the block shows.
        ItemFile moved(std::move(tmp));
        EXPECT_TRUE(PathExists(moved.tempPath()));
        EXPECT_EQ(entryCount(), 1u);
    }
    EXPECT_EQ(entryCount(), 1u);
    {
        // A second temporary, or one moved in, takes the place of the first one.
        ItemFile tmp;
        ASSERT_TRUE(tmp.createTemporaryBeside(path("doc")));
        // A second create on the same handle takes the place of the first temporary. The move
        // assignment then drops tmp's temporary in favour of other's.
        ASSERT_TRUE(tmp.createTemporaryBeside(path("doc")));
        ItemFile other;
        ASSERT_TRUE(other.createTemporaryBeside(path("doc")));
        tmp = std::move(other);
        ASSERT_TRUE(tmp.write(0, "second"));
        ASSERT_TRUE(tmp.replace(path("doc")));
        EXPECT_EQ(ReadBytes(raw("doc")), "second");
        // A new, unfinished temporary after a replace must be removed on destruction without
        // touching the replaced file.
        ASSERT_TRUE(tmp.createTemporaryBeside(path("doc")));
        tmp.write(0, "partial");
    }
    EXPECT_EQ(entryCount(), 1u);
    EXPECT_EQ(ReadBytes(raw("doc")), "second");
}

TEST_F(ItemFileTest, ReplaceThroughASymlinkRewritesItsTarget)
{
    ASSERT_EQ(::mkdir(raw("music").c_str(), 0755), 0);
    WriteBytes(raw("music/real.mp3"), "old");
    ASSERT_EQ(::symlink("music/real.mp3", raw("link.mp3").c_str()), 0);
    ItemFile tmp;
    ASSERT_TRUE(tmp.createTemporaryBeside(path("link.mp3")));
    ASSERT_TRUE(tmp.write(0, "new"));
    // Replacing goes through the link: the link stays a link and its target gets the new bytes.
    // The count of 2 is the music folder and the link.
    ASSERT_TRUE(tmp.replace(path("link.mp3")));
    struct stat st {};
    ASSERT_EQ(::lstat(raw("link.mp3").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadBytes(raw("music/real.mp3")), "new");
    EXPECT_EQ(entryCount(), 2u);
}

TEST_F(ItemFileTest, ReplaceWorksForAName255BytesLong)
{
    // 251 'n' plus '.mp3' is 255 bytes, the usual name limit on Linux file systems. This checks
    // that a temporary can be made and used beside a name already at that limit.
    const QString name = QString(251, u'n') + QStringLiteral(".mp3");
    ASSERT_EQ(EncodeName(name).size(), 255);
    WriteBytes(EncodeName(path(name)).toStdString(), "old");
    ItemFile tmp;
    ASSERT_TRUE(tmp.createTemporaryBeside(path(name))) << tmp.error();
    ASSERT_TRUE(tmp.write(0, "new"));
    ASSERT_TRUE(tmp.replace(path(name))) << tmp.error();
    EXPECT_EQ(ReadBytes(EncodeName(path(name)).toStdString()), "new");
}

TEST_F(ItemFileTest, ReadFileStart)
{
    WriteBytes(raw("data"), "0123456789");
    EXPECT_EQ(ReadFileStart(path("data"), 3), "012");
    EXPECT_EQ(ReadFileStart(path("data"), 1000), "0123456789");
    // At most n bytes from the start are returned, and an empty array for a missing file.
    EXPECT_EQ(ReadFileStart(path("missing"), 10), QByteArray());
}
