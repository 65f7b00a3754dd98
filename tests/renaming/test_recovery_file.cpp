/*
 * Checks how the recovery file is parsed, written and journalled. ParseRecoveryFile turns bytes
 * into a RecoveryFileContent that holds a status, the declared item count, the date and time, the
 * parsed triples and flags for a torn tail and a finished run. ReadRecoveryFile does the same for
 * a path, while WriteRecoveryFile, RecoveryFileStart and RecoveryFileTriple produce the bytes. A
 * RecoveryJournal is used in order: begin, then submit and waitWritten for each block, then
 * finish. Identities are stored beside the file at RecoveryIdentitiesPath and are read back only
 * for triples that match their own lines. Names that are not UTF-8 survive byte for byte through
 * DecodeName and EncodeName.
 */
#include "renaming/RecoveryFile.h"

#include "platform/NameCodec.h"

#include "TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sys/stat.h>

namespace quelt {
namespace {

using Status = RecoveryFileContent::Status;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Turns a path into the bytes the system calls take, using the same codec the program uses for
// names.
std::string Native(const QString& path) { return platform::EncodeName(path).toStdString(); }

// A v1.0 start: the signature, date and time lines, each ended by CR LF. The count line and then
// the triples follow it.
const QByteArray Start = "#Quelt Disaster Recovery File v1.0\r\n12/11/26\r\n11:47:32\r\n";

struct ParseCase {
    const char* name;
    QByteArray bytes;
    Status status;
    // The expected count, compared only when the status is Ok, TooManyTriples or BadTriple.
    int itemCount;
    // The expected number of triples kept in items.
    int triples;
    // Set where the last triple is cut short and dropped.
    bool torn = false;
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

class ParseRecoveryFileTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseRecoveryFileTest, Parses)
{
    const ParseCase& c = GetParam();
    const RecoveryFileContent content = ParseRecoveryFile(c.bytes);
    EXPECT_EQ(content.status, c.status);
    // The other statuses, such as a bad header or a missing count, give no count to compare.
    if (c.status == Status::Ok || c.status == Status::TooManyTriples || c.status == Status::BadTriple) {
        EXPECT_EQ(content.itemCount, c.itemCount);
    }
    EXPECT_EQ(int(content.items.size()), c.triples);
    EXPECT_EQ(content.tornTail, c.torn);
    // Each parsed triple comes back marked as renamed, selected and included but not yet restored,
    // ready to be undone.
    for (const PreviewItem& item : content.items) {
        EXPECT_TRUE(item.renameDone && item.selected && item.included);
        EXPECT_FALSE(item.restoreDone);
    }
}

// Each of T1 and T2 is one triple: a folder ending in "/", an old name and a new name.
const QByteArray T1 = "/a/\r\nold1\r\nnew1\r\n";
const QByteArray T2 = "/a/b/\r\nold2\r\nnew2\r\n";

// The count is taken from its leading number: "  7  " gives 7, "3 items" gives 3, "many" gives 0,
// "-4" keeps -4, and a number too big for an int becomes 2147483647. A count below the number of
// triples gives TooManyTriples and keeps none. A lone CR also ends a line, so chopping only the
// final LF still leaves two whole triples. A folder must start and end with "/" and hold no ".",
// ".." or empty part. A 1+8190+1 = 8192-byte folder line is accepted, while a 20000-byte line
// makes the file Unreadable.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseRecoveryFileTest,
    ::testing::Values(
        ParseCase{"Empty", "", Status::Unreadable, 0, 0},
        ParseCase{"WrongVersion", "#Quelt Disaster Recovery File v1.1\r\nd\r\nt\r\n1\r\n" + T1, Status::BadHeader, 0, 0},
        ParseCase{"HeaderWithTrailingSpace", "#Quelt Disaster Recovery File v1.0 \r\nd\r\nt\r\n1\r\n", Status::BadHeader,
                  0, 0},
        ParseCase{"TornHeader", "#Quelt Disaster Rec", Status::BadHeader, 0, 0},
        ParseCase{"NoTime", "#Quelt Disaster Recovery File v1.0\r\n12/11/26\r\n", Status::Unreadable, 0, 0},
        ParseCase{"NoCount", Start, Status::NoItemCount, 0, 0},
        ParseCase{"NoTriples", Start + "5\r\n", Status::Ok, 5, 0},
        ParseCase{"TwoTriples", Start + "2\r\n" + T1 + T2, Status::Ok, 2, 2},
        ParseCase{"CountWithSpaces", Start + "  7  \r\n" + T1, Status::Ok, 7, 1},
        ParseCase{"CountWithTrailingText", Start + "3 items\r\n" + T1, Status::Ok, 3, 1},
        ParseCase{"CountNotANumber", Start + "many\r\n" + T1, Status::Ok, 0, 0},
        ParseCase{"CountNegative", Start + "-4\r\n" + T1, Status::Ok, -4, 0},
        ParseCase{"CountHuge", Start + "99999999999999999999\r\n" + T1, Status::Ok, 2147483647, 1},
        ParseCase{"MoreTriplesThanCount", Start + "1\r\n" + T1 + T2, Status::TooManyTriples, 1, 0},
        ParseCase{"TornAfterOneLine", Start + "9\r\n" + T1 + "/a/b/\r\n", Status::Ok, 9, 1, true},
        ParseCase{"TornInTheLastLine", Start + "9\r\n" + T1 + T2.chopped(3), Status::Ok, 9, 1, true},
        ParseCase{"TornBetweenCrAndLf", Start + "9\r\n" + T1 + T2.chopped(1), Status::Ok, 9, 2},
        ParseCase{"TornTripleBeyondTheCount", Start + "1\r\n" + T1 + "/a/\r\nx", Status::Ok, 1, 1, true},
        ParseCase{"LfLineEnds", QByteArray(Start).replace("\r\n", "\n") + "1\n/a/\nx\ny\n", Status::Ok, 1, 1},
        ParseCase{"CrLineEnds", QByteArray(Start).replace("\r\n", "\r") + "1\r/a/\rx\ry\r", Status::Ok, 1, 1},
        ParseCase{"Bom", "\xEF\xBB\xBF" + Start + "1\r\n" + T1, Status::Ok, 1, 1},
        ParseCase{"RelativeFolder", Start + "1\r\na/\r\nx\r\ny\r\n", Status::BadTriple, 1, 0},
        ParseCase{"FolderWithoutSlash", Start + "1\r\n/a\r\nx\r\ny\r\n", Status::BadTriple, 1, 0},
        ParseCase{"WindowsFolder", Start + "1\r\nC:\\a\\\r\nx\r\ny\r\n", Status::BadTriple, 1, 0},
        ParseCase{"EmptyName", Start + "1\r\n/a/\r\n\r\ny\r\n", Status::BadTriple, 1, 0},
        ParseCase{"NameWithSlash", Start + "1\r\n/a/\r\nx\r\n../y\r\n", Status::BadTriple, 1, 0},
        ParseCase{"DotDotName", Start + "1\r\n/a/\r\n..\r\ny\r\n", Status::BadTriple, 1, 0},
        ParseCase{"NulInName", Start + "1\r\n/a/\r\n" + QByteArray("x\0y", 3) + "\r\ny\r\n", Status::BadTriple, 1, 0},
        // Folders the program never records: not normalised.
        ParseCase{"DotDotInFolder", Start + "1\r\n/a/../etc/\r\nx\r\ny\r\n", Status::BadTriple, 1, 0},
        ParseCase{"DotDotFolderEnd", Start + "1\r\n/a/../\r\nx\r\ny\r\n", Status::BadTriple, 1, 0},
        ParseCase{"DotInFolder", Start + "1\r\n/a/./b/\r\nx\r\ny\r\n", Status::BadTriple, 1, 0},
        ParseCase{"EmptyComponent", Start + "1\r\n/a//b/\r\nx\r\ny\r\n", Status::BadTriple, 1, 0},
        ParseCase{"DoubleSlashRoot", Start + "1\r\n//\r\nx\r\ny\r\n", Status::BadTriple, 1, 0},
        ParseCase{"RootFolder", Start + "1\r\n/\r\nx\r\ny\r\n", Status::Ok, 1, 1},
        ParseCase{"DotsInAName", Start + "1\r\n/a/..b/.c/\r\nx\r\ny\r\n", Status::Ok, 1, 1},
        // A line longer than any the program writes.
        ParseCase{"OverlongName", Start + "2\r\n" + T1 + "/a/\r\n" + QByteArray(20000, 'x') + "\r\ny\r\n",
                  Status::Unreadable, 2, 0},
        ParseCase{"OverlongDate", "#Quelt Disaster Recovery File v1.0\r\n" + QByteArray(20000, '1') + "\r\nt\r\n1\r\n",
                  Status::Unreadable, 0, 0},
        ParseCase{"LongestFolder", Start + "1\r\n/" + QByteArray(8190, 'a') + "/\r\nx\r\ny\r\n", Status::Ok, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseRecoveryFile, KeepsFieldsAndBytesThatAreNotUtf8)
{
    // The folder and old name hold bytes that are not UTF-8. They come back unchanged through
    // EncodeName, and the date and time come back as written.
    const RecoveryFileContent content =
        ParseRecoveryFile(Start + "2\r\n/m\xFC/\r\nold \xE9\r\nnew.txt\r\n" + T2);
    ASSERT_EQ(content.status, Status::Ok);
    EXPECT_EQ(content.date, "12/11/26");
    EXPECT_EQ(content.time, "11:47:32");
    ASSERT_EQ(content.items.size(), 2u);
    EXPECT_EQ(platform::EncodeName(content.items[0].folder), "/m\xFC/");
    EXPECT_EQ(platform::EncodeName(content.items[0].oldName), "old \xE9");
    EXPECT_EQ(content.items[0].newName, "new.txt");
    EXPECT_EQ(content.items[1].folder, "/a/b/");
}

// Found by the fuzzer: a name that is only the bytes of U+FEFF decoded to an
// empty name (the decoder dropped it as a byte-order mark).
TEST(ParseRecoveryFile, NameThatLooksLikeAByteOrderMarkIsKept)
{
    // The old name is only the three bytes, and the new name holds them between x and y. Both must
    // decode to U+FEFF characters and not be dropped.
    const RecoveryFileContent content = ParseRecoveryFile(Start + "1\r\n/a/\r\n\xEF\xBB\xBF\r\nx\xEF\xBB\xBFy\r\n");
    ASSERT_EQ(content.items.size(), 1u);
    EXPECT_EQ(content.items[0].oldName, QString(QChar(0xFEFF)));
    EXPECT_EQ(content.items[0].newName, "x" + QString(QChar(0xFEFF)) + "y");
    EXPECT_EQ(platform::EncodeName(content.items[0].oldName), "\xEF\xBB\xBF");
}

TEST(ParseRecoveryFile, ReadsOnlyTheBytesItIsGiven)
{
    const QByteArray whole = Start + "1\r\n" + T1;
    // Cuts the file at every length from 0 to its full size. No prefix may give more than one
    // triple, and only the whole file gives exactly one.
    for (qsizetype n = 0; n <= whole.size(); ++n) {
        // An allocation of exactly n bytes, without the NUL a QByteArray keeps after
        // its data: reading even one byte past it is a fault ASan finds.
        const std::unique_ptr<char[]> cut(new char[std::size_t(n)]);
        std::copy(whole.cbegin(), whole.cbegin() + n, cut.get());
        // The view passes the buffer without a copy, so the parser sees exactly n bytes.
        const RecoveryFileContent content = ParseRecoveryFile(QByteArrayView(cut.get(), n));
        EXPECT_LE(content.items.size(), 1u) << n;
        if (n == whole.size()) {
            EXPECT_EQ(content.items.size(), 1u);
        }
    }
}

TEST(RecoveryFile, WriteAndReadRoundTripWithNamesThatAreNotUtf8)
{
    TempDir dir;
    // Covers a name that is not UTF-8, names with leading and trailing spaces, and a folder
    // containing a space.
    const std::vector<RecoveryEntry> entries{{"/x/", platform::DecodeName("\xFF"), "b"},
                                             {"/y z/", " lead", "trail "},
                                             {"/w/", "\xC3\xA9t\xC3\xA9", "summer"}};
    // The count written is 7 although only three triples follow, and it reads back as 7.
    ASSERT_TRUE(WriteRecoveryFile(dir.file("drinfo.dat"), 7, entries));
    const QByteArray bytes = ReadBytes(Native(dir.file("drinfo.dat")));
    EXPECT_TRUE(bytes.startsWith("#Quelt Disaster Recovery File v1.0\r\n"));
    // The name byte is written raw, without re-encoding.
    EXPECT_TRUE(bytes.contains("\r\n7\r\n/x/\r\n\xFF\r\nb\r\n"));

    const RecoveryFileContent content = ReadRecoveryFile(dir.file("drinfo.dat"));
    ASSERT_EQ(content.status, Status::Ok);
    EXPECT_EQ(content.itemCount, 7);
    ASSERT_EQ(content.items.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(content.items[i].folder, entries[i].folder) << i;
        EXPECT_EQ(content.items[i].oldName, entries[i].oldName) << i;
        EXPECT_EQ(content.items[i].newName, entries[i].newName) << i;
    }
}

TEST(RecoveryFile, ReadOfAMissingOrUnreadablePath)
{
    TempDir dir;
    // A missing path gives Missing, while a folder at the path gives Unreadable.
    EXPECT_EQ(ReadRecoveryFile(dir.file("none.dat")).status, Status::Missing);
    ::mkdir(Native(dir.file("folder.dat")).c_str(), 0755);
    EXPECT_EQ(ReadRecoveryFile(dir.file("folder.dat")).status, Status::Unreadable);
}

TEST(RecoveryJournal, EachBlockIsInTheFileOnceWrittenAndTheEndKeepsWhatWasDone)
{
    TempDir dir;
    const QString path = dir.file("drinfo.dat");
    // An earlier file with other content is replaced: begin writes a fresh start with count 3 and
    // no triples.
    WriteBytes(Native(path), "an older file that is replaced whole\r\n");
    RecoveryJournal journal;
    ASSERT_TRUE(journal.begin(path, 3));
    RecoveryFileContent content = ReadRecoveryFile(path);
    EXPECT_EQ(content.status, Status::Ok);
    EXPECT_EQ(content.itemCount, 3);
    EXPECT_TRUE(content.items.empty());

    // Both triples go in one block, and waitWritten returns only once that block is in the file,
    // so it can be read at once.
    ASSERT_TRUE(journal.submit(RecoveryFileTriple("/a/", "1", "2") + RecoveryFileTriple("/a/", "\x80", "3")));
    ASSERT_TRUE(journal.waitWritten());
    content = ReadRecoveryFile(path);
    ASSERT_EQ(content.items.size(), 2u);
    EXPECT_EQ(content.items[1].oldName, platform::DecodeName("\x80"));

    // Only the first intent was carried out: the end leaves exactly it.
    ASSERT_TRUE(journal.finish(false, 3, {{"/a/", "1", "2"}}));
    EXPECT_FALSE(journal.isOpen());
    content = ReadRecoveryFile(path);
    ASSERT_EQ(content.items.size(), 1u);
    EXPECT_EQ(content.items[0].newName, "2");
}

TEST(RecoveryJournal, ACompleteJournalIsKeptAsWritten)
{
    TempDir dir;
    const QString path = dir.file("drinfo.dat");
    RecoveryJournal journal;
    ASSERT_TRUE(journal.begin(path, 1));
    ASSERT_TRUE(journal.submit(RecoveryFileTriple("/a/", "1", "2")));
    ASSERT_TRUE(journal.finish(true, 1, {{"/a/", "1", "2"}}));
    // With true, the file ends with the count and the single submitted triple, byte for byte.
    EXPECT_TRUE(ReadBytes(Native(path)).endsWith("\r\n1\r\n/a/\r\n1\r\n2\r\n"));
}

TEST(RecoveryJournal, BeginRefusesWhatIsNoRegularFileOrCannotBeWritten)
{
    TempDir dir;
    RecoveryJournal journal;
    // A path inside a missing folder fails begin and leaves the journal closed, and submit on a
    // closed journal returns false.
    EXPECT_FALSE(journal.begin(dir.file("missing/drinfo.dat"), 1));
    EXPECT_FALSE(journal.isOpen());
    EXPECT_FALSE(journal.submit("x"));

    ::mkdir(Native(dir.file("folder.dat")).c_str(), 0755);
    EXPECT_FALSE(journal.begin(dir.file("folder.dat"), 1));

    // A symbolic link in its place is neither followed nor replaced.
    WriteBytes(Native(dir.file("elsewhere")), "keep");
    ASSERT_EQ(::symlink("elsewhere", Native(dir.file("link.dat")).c_str()), 0);
    EXPECT_FALSE(journal.begin(dir.file("link.dat"), 1));
    EXPECT_FALSE(WriteRecoveryFile(dir.file("link.dat"), 1, {}));
    // Both begin and WriteRecoveryFile refuse the link, the file it points to keeps "keep", and
    // lstat shows the link is still a link.
    EXPECT_EQ(ReadBytes(Native(dir.file("elsewhere"))), "keep");
    struct stat st {};
    ASSERT_EQ(::lstat(Native(dir.file("link.dat")).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// Names may hold line breaks and backslashes: the folder and name lines escape
// them and read back byte for byte.
struct EscapeCase {
    const char* name;
    QByteArray folder;
    QByteArray oldName;
    QByteArray newName;
};

class RecoveryEscapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(RecoveryEscapes, RoundTrip)
{
    const EscapeCase& c = GetParam();
    const QByteArray bytes = RecoveryFileStart(1) + RecoveryFileTriple(c.folder, c.oldName, c.newName);
    // The start gives four lines (signature, date, time and count) and the triple gives three, so
    // 7 line feeds means no field was split by a line break inside a name.
    EXPECT_EQ(bytes.count('\n'), 7) << "one line per field";
    const RecoveryFileContent content = ParseRecoveryFile(bytes);
    ASSERT_EQ(content.status, Status::Ok);
    ASSERT_EQ(content.items.size(), 1u);
    EXPECT_EQ(platform::EncodeName(content.items[0].folder), c.folder);
    EXPECT_EQ(platform::EncodeName(content.items[0].oldName), c.oldName);
    EXPECT_EQ(platform::EncodeName(content.items[0].newName), c.newName);
}

INSTANTIATE_TEST_SUITE_P(
    Names, RecoveryEscapes,
    ::testing::Values(EscapeCase{"LineFeed", "/a\nb/", "x\ny", "z\n"}, EscapeCase{"CarriageReturn", "/a/", "\rx", "y\r\n"},
                      EscapeCase{"Backslashes", "/a\\b/", "\\n", "\\\\r\\"},
                      EscapeCase{"NotUtf8", "/\xff/", "\x80\n", "\\\xfe"}),
    [](const auto& info) { return std::string(info.param.name); });

// A long line is refused where it starts, without copies of it: a file of one
// 200 MB line reads no more than the file itself.
TEST(ParseRecoveryFile, HugeLineIsRefusedWithoutCopies)
{
    // The old name is a single 200,000,000-byte line, and the parse must end Unreadable with no
    // triples.
    const QByteArray bytes = Start + "1\r\n/a/\r\n" + QByteArray(200 * 1000 * 1000, 'x') + "\r\ny\r\n";
    const RecoveryFileContent content = ParseRecoveryFile(bytes);
    EXPECT_EQ(content.status, Status::Unreadable);
    EXPECT_TRUE(content.items.empty());
}

// The identities beside the file belong to it: written with its triples, read
// back per triple; a file beside another journal, or a line that is not its
// triple's, gives no identity.
TEST(RecoveryFile, IdentitiesAreReadOnlyBesideTheirOwnTriples)
{
    TempDir dir;
    const QString path = dir.file("drinfo.dat");
    const platform::ItemIdentity one{7, 11}, two{7, 12};
    // Each entry carries an index, 0 and 1, and an identity. A complete WriteRecoveryFile also
    // marks the file finished.
    ASSERT_TRUE(WriteRecoveryFile(path, 2, {{"/a/", "1", "2", 0, one}, {"/a/", "3", "4", 1, two}}));
    RecoveryFileContent content = ReadRecoveryFile(path);
    ASSERT_EQ(content.identities.size(), 2u);
    EXPECT_EQ(content.identities[0], one);
    EXPECT_EQ(content.identities[1], two);
    EXPECT_TRUE(content.finished);

    // drinfo.dat written by another program (without identities) beside them.
    const QByteArray foreign = ReadBytes(Native(path)).replace("\r\n2\r\n", "\r\n 2\r\n");
    WriteBytes(Native(path), foreign);
    content = ReadRecoveryFile(path);
    ASSERT_EQ(content.items.size(), 2u);
    EXPECT_FALSE(content.identities[0].known());
    EXPECT_FALSE(content.finished);

    // The same start lines, other triples: no line matches its triple.
    ASSERT_TRUE(WriteRecoveryFile(path, 2, {{"/a/", "1", "2", 0, one}, {"/a/", "3", "4", 1, two}}));
    // Changing only the second triple's names leaves the first identity readable and makes the
    // second unknown.
    const QByteArray other = ReadBytes(Native(path)).replace("\r\n3\r\n4\r\n", "\r\n5\r\n6\r\n");
    WriteBytes(Native(path), other);
    content = ReadRecoveryFile(path);
    EXPECT_EQ(content.identities[0], one);
    EXPECT_FALSE(content.identities[1].known());
}

// A journal cut short is not finished; one that ends complete is.
TEST(RecoveryJournal, IdentitiesGoWithTheirBlockAndTheEndMarksTheRunFinished)
{
    TempDir dir;
    const QString path = dir.file("drinfo.dat");
    RecoveryJournal journal;
    ASSERT_TRUE(journal.begin(path, 2));
    JournalBlock block;
    block.triples = RecoveryFileTriple("/a/", "1", "2");
    // The identity line is built from the same folder, old name and new name as the block's
    // triple, so it matches when read back.
    AppendIdentityLine(block.identities, {3, 4}, "/a/", "1", "2");
    ASSERT_TRUE(journal.submit(block));
    ASSERT_TRUE(journal.waitWritten());
    RecoveryFileContent content = ReadRecoveryFile(path);
    ASSERT_EQ(content.identities.size(), 1u);
    EXPECT_EQ(content.identities[0], (platform::ItemIdentity{3, 4}));
    EXPECT_FALSE(content.finished);
    // Before finish the file reads as not finished, and finish(true, ...) marks it finished.
    ASSERT_TRUE(journal.finish(true, 2, {}));
    EXPECT_TRUE(ReadRecoveryFile(path).finished);
    // Deleting the recovery file also removes its identities file.
    DeleteRecoveryFile(path);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(RecoveryIdentitiesPath(path)));
}

TEST(RecoveryFile, AFileWithoutEscapesReadsAsBefore)
{
    // A backslash before any character but "\", "r" and "n" stays as it is.
    const QByteArray bytes = RecoveryFileStart(1) + "/old\\x/\r\na\\b\r\nc\\\r\n";
    const RecoveryFileContent content = ParseRecoveryFile(bytes);
    ASSERT_EQ(content.items.size(), 1u);
    // Because "x", "b" and a line end are not escape letters, "\x" and "\b" keep their backslash,
    // and a trailing lone backslash stays as it is.
    EXPECT_EQ(content.items[0].folder, "/old\\x/");
    EXPECT_EQ(content.items[0].oldName, "a\\b");
    EXPECT_EQ(content.items[0].newName, "c\\");
}

} // namespace
} // namespace quelt
