/*
 * Checks the ID3v1 reader and writer against hand-built 128-byte blocks, tool-written fixture
 * files and mutagen. Block turns a BlockSpec into a block with each field at its fixed offset. The
 * parameterised suites feed such blocks, or byte arrays that hold them, to ParseID3v1, GenreList
 * and GenreIndexOf. Before each test the ID3v1File fixture copies the tagless audio fixture into a
 * fresh temporary folder. ReadID3v1, WriteID3v1 and ClearID3v1 then act on that copy, and their
 * results are compared with the untouched audio bytes.
 */
#include "metadata/ID3v1.h"

#include "Id3TestSupport.h"
#include "RowName.h"
#include "TestSupport.h"

#include <QJsonObject>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quelt {
namespace {

using test::FileContents;
using test::SetFileContents;

// A 128-byte tag block with fields placed at their offsets; the rest is `fill`.
struct BlockSpec {
    // Field bytes are copied as given, with no padding or cutting, so each value must fit its
    // slot: 30 bytes for title, artist, album and comment, and 4 for the year.
    QByteArray title, artist, album, year, comment;
    int byte125 = -1; // -1: leave the comment's bytes there
    int byte126 = -1;
    // The default 255 lies outside the genre list, so a block built without a genre carries a
    // number that has no name.
    std::uint8_t genre = 255;
    // The fill also pads bytes 125 and 126 when they are left at -1. A space fill therefore puts a
    // space at byte 125, and the block reads as plain ID3v1.
    char fill = '\0';
};

QByteArray Block(const BlockSpec& s)
{
    // Starting from a block of fill bytes means every byte a spec leaves out, including the rest
    // of a short field, is padding.
    QByteArray b(ID3v1Size, s.fill);
    b.replace(0, 3, "TAG");
    // put overwrites only v.size() bytes at the offset, so an empty value leaves the fill
    // untouched.
    auto put = [&](int at, const QByteArray& v) { b.replace(at, v.size(), v); };
    // The offsets follow the fixed layout: title 3 to 32, artist 33 to 62, album 63 to 92, year 93
    // to 96 and comment 97 to 126.
    put(3, s.title);
    put(33, s.artist);
    put(63, s.album);
    put(93, s.year);
    put(97, s.comment);
    // Bytes 125 and 126 are written after the comment, so they win over its last two bytes. A zero
    // at 125 with a track at 126 makes the block ID3v1.1.
    if (s.byte125 >= 0)
        b[125] = char(s.byte125);
    if (s.byte126 >= 0)
        b[126] = char(s.byte126);
    // The char conversion keeps genres 128 to 255 as their byte value.
    b[127] = char(s.genre);
    return b;
}

// The expected GenreList entry for a number; an empty name marks a number the list leaves unnamed.
struct GenreNameRow {
    const char* label;
    int number;
    const char* name;
};

// The rows cover both ends of the named range (0 and 147), names with spaces and an ampersand, and
// the list's own spellings. They also cover the numbers 148, 200 and 255 beyond that range.
const GenreNameRow GenreNameRows[] = {
    {"blues first", 0, "Blues"},
    {"other", 12, "Other"},
    {"rock", 17, "Rock"},
    {"psychadelic as the list spells it", 67, "Psychadelic"},
    {"rock and roll", 78, "Rock & Roll"},
    {"hard rock", 79, "Hard Rock"},
    {"folk", 80, "Folk"},
    {"psychedelic rock", 93, "Psychedelic Rock"},
    {"rhytmic soul as the list spells it", 118, "Rhytmic Soul"},
    {"christian gangsta", 136, "Christian Gangsta"},
    {"contemporary c", 140, "Contemporary C"},
    {"synthpop last", 147, "SynthPop"},
    {"148 has no name", 148, ""},
    {"200 has no name", 200, ""},
    {"255 has no name", 255, ""},
};

class GenreName : public ::testing::TestWithParam<GenreNameRow> {};

TEST_P(GenreName, ByNumber)
{
    const GenreNameRow& r = GetParam();
    // GenreList must be indexable up to 255, since the rows read entry 255 directly.
    EXPECT_EQ(GenreList()[std::size_t(r.number)], QLatin1String(r.name)) << "genre " << r.number;
}

INSTANTIATE_TEST_SUITE_P(GenreList, GenreName, ::testing::ValuesIn(GenreNameRows), test::ByLabel());

TEST(GenreList, NamesEveryNumberUpToTheLast)
{
    // Only the count of named entries is checked here; which numbers carry those names is left to
    // the ByNumber rows.
    int named = 0;
    for (const QString& name : GenreList())
        named += name.isEmpty() ? 0 : 1;
    EXPECT_EQ(named, LastGenre + 1);
}

TEST(GenreList, FillRestoresTheNames)
{
    // Calling FillGenreList again, after the list is already in use, must leave the same names,
    // with entry 148 still empty.
    FillGenreList();
    EXPECT_EQ(GenreList()[17], QStringLiteral("Rock"));
    EXPECT_TRUE(GenreList()[148].isEmpty());
}

struct GenreIndexRow {
    const char* label;
    const char* text;
    int expected;
};

// GenreIndexOf trims the text, ignores case and matches the list's own spellings. Anything not
// found gives 255, including the empty string and a number written in parentheses.
const GenreIndexRow GenreIndexRows[] = {
    {"spaces around", "  rock  ", 17},
    {"rock and roll", "Rock & Roll", 78},
    {"lower case", "synthpop", 147},
    {"upper case", "SYNTHPOP", 147},
    {"first genre", "Blues", 0},
    {"spelt as listed", "Psychadelic", 67},
    {"unknown name", "Polka music", 255},
    {"empty", "", 255},
    {"number in parentheses", "(17)", 255},
};

class GenreIndex : public ::testing::TestWithParam<GenreIndexRow> {};

TEST_P(GenreIndex, FindsNamesTrimmedAndWithoutCase)
{
    const GenreIndexRow& r = GetParam();
    // fromUtf8 passes exactly the row's bytes; the quotes around the text in the failure message
    // show any leading or trailing spaces.
    EXPECT_EQ(GenreIndexOf(QString::fromUtf8(r.text)), r.expected) << '"' << r.text << '"';
}

INSTANTIATE_TEST_SUITE_P(GenreIndexOf, GenreIndex, ::testing::ValuesIn(GenreIndexRows), test::ByLabel());

struct LayoutRow {
    const char* label;
    BlockSpec block;
    const char* version;
    int track;
    const char* comment;
};

// Byte 125 decides the layout. Zero makes the block ID3v1.1, with the track at 126 and a 28-byte
// comment. Any other value keeps all 30 comment bytes and track 0, so the third row's 'x' and 'y'
// become the last two comment characters. The space-padded row has a space at 125.
const LayoutRow LayoutRows[] = {
    {"v1.1 with track", {"Song", "", "", "", "Hello", 0, 7, 17}, "ID3v1.1", 7, "Hello"},
    {"v1.1 comment is 28 bytes", {"", "", "", "", "abcdefghijklmnopqrstuvwxyz12", 0, 9, 1}, "ID3v1.1", 9,
     "abcdefghijklmnopqrstuvwxyz12"},
    {"v1 when byte 125 is not 0", {"", "", "", "", "abcdefghijklmnopqrstuvwxyz12", 'x', 'y', 1}, "ID3v1", 0,
     "abcdefghijklmnopqrstuvwxyz12xy"},
    {"space padded v1", {"Song", "", "", "", "", -1, -1, 255, ' '}, "ID3v1", 0, ""},
};

class ID3v1Layout : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(ID3v1Layout, Parses)
{
    const LayoutRow& r = GetParam();
    // ParseID3v1 is given the bare 128 bytes, which count as a tag at offset 0.
    const ID3v1Tag tag = ParseID3v1(Block(r.block));
    ASSERT_TRUE(tag.present) << r.label;
    EXPECT_EQ(tag.version, QLatin1String(r.version)) << r.label;
    EXPECT_EQ(tag.track, r.track) << r.label;
    EXPECT_EQ(tag.comment, QLatin1String(r.comment)) << r.label;
}

INSTANTIATE_TEST_SUITE_P(ParseID3v1, ID3v1Layout, ::testing::ValuesIn(LayoutRows), test::ByLabel());

TEST(ParseID3v1, NulAndSpacePaddingReadAlike)
{
    // The aggregate order is title, artist, album, year, comment, byte125, byte126, genre, so this
    // block is ID3v1.1 with track 3 and genre 17.
    BlockSpec block{"Title", "Artist", "Album", "2001", "Note", 0, 3, 17};
    const ID3v1Tag nul = ParseID3v1(Block(block));
    // Only the fill changes, so any difference between the two parses would come from how padding
    // is stripped.
    block.fill = ' ';
    const ID3v1Tag spaces = ParseID3v1(Block(block));
    for (const ID3v1Tag* tag : {&nul, &spaces}) {
        EXPECT_EQ(tag->title, QStringLiteral("Title"));
        EXPECT_EQ(tag->artist, QStringLiteral("Artist"));
        EXPECT_EQ(tag->album, QStringLiteral("Album"));
        EXPECT_EQ(tag->year, QStringLiteral("2001"));
        EXPECT_EQ(tag->comment, QStringLiteral("Note"));
        EXPECT_EQ(tag->genre, 17);
        EXPECT_EQ(tag->genreName, QStringLiteral("Rock"));
    }
}

TEST(ParseID3v1, TextsAreLatin1AndGenresOutsideTheListHaveNoName)
{
    // 0xE9 and 0xFF lie outside 0x80 to 0x9F and read as their Latin-1 characters. Genre 200 keeps
    // its number even though GenreList names nothing there.
    const ID3v1Tag tag = ParseID3v1(Block({"Caf\xE9 \xFF", "", "", "", "", 0, 0, 200}));
    EXPECT_EQ(tag.title, QStringLiteral(u"Café ÿ"));
    EXPECT_EQ(tag.genre, 200);
    EXPECT_TRUE(tag.genreName.isEmpty());
}

// Taggers on Windows wrote Windows-1252: bytes 0x80 to 0x9F are its punctuation,
// and what is read is written back to the same bytes.
TEST(ParseID3v1, ControlBytesReadAsWindows1252)
{
    // The title literal is split so that the hex escape \x93 does not take in the following 'B',
    // which is itself a hex digit.
    const ID3v1Tag tag = ParseID3v1(Block({"It\x92s \x93" "Best\x94", "Art\x96ist", "", "", "\x80 5", 0, 0, 17}));
    EXPECT_EQ(tag.title, QStringLiteral(u"It’s “Best”"));
    EXPECT_EQ(tag.artist, QStringLiteral(u"Art–ist"));
    EXPECT_EQ(tag.comment, QStringLiteral(u"€ 5"));
    // Formatting maps the read characters back to their Windows-1252 bytes. The 11 bytes from
    // offset 3 are the title exactly as it was stored.
    const QByteArray written = FormatID3v1(tag);
    EXPECT_EQ(written.mid(3, 11), QByteArray("It\x92s \x93" "Best\x94"));
    EXPECT_EQ(ParseID3v1(written).title, tag.title);
}

// A title-only block with track 1 and genre 1, padded with NUL.
const QByteArray SongBlock = Block({"Song", "", "", "", "", 0, 1, 1});
// A comment in capitals holding "TAG" near the end would meet a backward search
// before the real header.
const QByteArray TagInComment = Block({"Real", "", "", "", "SEE TAG HERE TAGS", 0, 1, 1});

struct PlacementRow {
    const char* label;
    QByteArray bytes;
    bool present;
};

// A block counts only when "TAG" starts exactly 128 bytes before the end. One extra byte after the
// block, a 127-byte file, or a lone "TAG" 63 bytes from the end all give no tag. The "TAG"s inside
// the comment, at block offsets 101 and 110, must not move the header.
const PlacementRow PlacementRows[] = {
    {"block alone", SongBlock, true},
    {"after audio", QByteArray(500, 'a') + SongBlock, true},
    {"one byte behind it", SongBlock + 'x', false},
    {"127 bytes", SongBlock.left(127), false},
    {"TAG in a comment", QByteArray(300, 'a') + TagInComment, true},
    {"TAG near the end only", QByteArray(300, 'a') + "TAG" + QByteArray(60, 'b'), false},
    {"empty", QByteArray(), false},
};

class ID3v1Placement : public ::testing::TestWithParam<PlacementRow> {};

TEST_P(ID3v1Placement, TagOnlyExactly128BytesBeforeTheEnd)
{
    const PlacementRow& r = GetParam();
    const ID3v1Tag tag = ParseID3v1(r.bytes);
    EXPECT_EQ(tag.present, r.present) << r.label;
    if (r.present) {
        // headerOffset is the file offset of "TAG"; for the row with 500 bytes of audio it is 500.
        EXPECT_EQ(tag.headerOffset, r.bytes.size() - ID3v1Size) << r.label;
    }
}

INSTANTIATE_TEST_SUITE_P(ParseID3v1, ID3v1Placement, ::testing::ValuesIn(PlacementRows), test::ByLabel());

TEST(ParseID3v1, TagInACommentIsNoHeader)
{
    // The title "Real" comes out only if the header at the block's start is used, not a "TAG"
    // inside its comment.
    EXPECT_EQ(ParseID3v1(QByteArray(300, 'a') + TagInComment).title, QStringLiteral("Real"));
}

TEST(FormatID3v1, CutsPadsAndWritesTheV11Layout)
{
    ID3v1Tag tag;
    // Each input passes a limit: a 31-character title, a character outside Latin-1, a
    // six-character year, a 30-character comment with a track set, and a genre outside the list.
    tag.title = QString(31, u'T');
    tag.artist = QStringLiteral(u"Ωmega");
    tag.year = QStringLiteral("199999");
    tag.comment = QString(30, u'c');
    tag.track = 12;
    tag.genre = 200;
    const QByteArray b = FormatID3v1(tag);
    ASSERT_EQ(b.size(), ID3v1Size);
    EXPECT_EQ(b.left(3), "TAG");
    EXPECT_EQ(b.mid(3, 30), QByteArray(30, 'T'));
    // Ω has no Latin-1 byte and is written as '?'. The rest of the 30-byte field is spaces, as is
    // the whole empty album.
    EXPECT_EQ(b.mid(33, 30), QByteArray("?mega") + QByteArray(25, ' '));
    EXPECT_EQ(b.mid(63, 30), QByteArray(30, ' '));
    EXPECT_EQ(b.mid(93, 4), "1999");
    // With a track, the comment shrinks to 28 bytes. Two of the 30 'c's are dropped, and bytes 125
    // and 126 take the zero and track 12.
    EXPECT_EQ(b.mid(97, 28), QByteArray(28, 'c'));
    EXPECT_EQ(b[125], '\0');
    EXPECT_EQ(b[126], char(12));
    // Genre 200 is kept by the reader but is written as 255.
    EXPECT_EQ(std::uint8_t(b[127]), 255);
}

class ID3v1File : public ::testing::Test {
protected:
    test::TempDir dir;
    // Each test gets its own song path inside a fresh temporary folder.
    QString song = dir.file(QStringLiteral("song.mp3"));
    QByteArray audio = FileContents(test::Id3Fixture(QStringLiteral("audio.mp3")));
    void SetUp() override
    {
        // An empty fixture would leave the size and prefix checks comparing nothing, so the test
        // stops before copying.
        ASSERT_FALSE(audio.isEmpty());
        SetFileContents(song, audio);
    }
};

TEST_F(ID3v1File, MissingFile)
{
    const QString missing = dir.file(QStringLiteral("none.mp3"));
    // Reading a missing file still records the path and reports no header, with offset -1.
    const ID3v1Tag tag = ReadID3v1(missing);
    EXPECT_FALSE(tag.present);
    EXPECT_EQ(tag.path, missing);
    EXPECT_EQ(tag.headerOffset, -1);
    // Writing to the missing path returns 53, the code this suite expects for it.
    EXPECT_EQ(WriteID3v1(missing, tag), 53);
}

TEST_F(ID3v1File, WriteAppendsThenOverwritesAndMutagenReadsIt)
{
    ID3v1Tag tag;
    tag.title = QStringLiteral(u"Ça été");
    tag.artist = QStringLiteral("Artist");
    tag.album = QStringLiteral("Album");
    tag.year = QStringLiteral("2020");
    tag.comment = QStringLiteral("Comment");
    tag.track = 5;
    tag.genre = 17;
    // The first write appends one block after the audio and leaves the audio byte for byte as it
    // was.
    ASSERT_EQ(WriteID3v1(song, tag), 0);
    QByteArray bytes = FileContents(song);
    ASSERT_EQ(bytes.size(), audio.size() + ID3v1Size);
    EXPECT_EQ(bytes.left(audio.size()), audio);

    tag.title = QStringLiteral("Second");
    tag.genre = 200;
    // The second write replaces the existing block instead of adding one, so the size stays the
    // audio plus 128.
    ASSERT_EQ(WriteID3v1(song, tag), 0);
    bytes = FileContents(song);
    EXPECT_EQ(bytes.size(), audio.size() + ID3v1Size);
    EXPECT_EQ(bytes.left(audio.size()), audio);

    const ID3v1Tag back = ReadID3v1(song);
    EXPECT_TRUE(back.present);
    EXPECT_EQ(back.headerOffset, audio.size());
    EXPECT_EQ(back.version, QStringLiteral("ID3v1.1"));
    EXPECT_EQ(back.title, QStringLiteral("Second"));
    // Genre 200 was written as 255, so 255 is what reads back.
    EXPECT_EQ(back.genre, 255);

    tag.title = QStringLiteral(u"Ça été");
    // The title goes back to a Latin-1 text with accents, so that mutagen's reading of those
    // characters can be checked.
    ASSERT_EQ(WriteID3v1(song, tag), 0);
    const QJsonObject v1 = test::MutagenDump(song).value(QStringLiteral("v1")).toObject();
    EXPECT_EQ(v1.value(QStringLiteral("title")).toString(), QStringLiteral(u"Ça été"));
    EXPECT_EQ(v1.value(QStringLiteral("artist")).toString(), QStringLiteral("Artist"));
    EXPECT_EQ(v1.value(QStringLiteral("album")).toString(), QStringLiteral("Album"));
    EXPECT_EQ(v1.value(QStringLiteral("year")).toString(), QStringLiteral("2020"));
    EXPECT_EQ(v1.value(QStringLiteral("comment")).toString(), QStringLiteral("Comment"));
    EXPECT_EQ(v1.value(QStringLiteral("track")).toInt(), 5);
    // mutagen sees the same 255 genre byte.
    EXPECT_EQ(v1.value(QStringLiteral("genre")).toInt(), 255);
}

TEST_F(ID3v1File, ClearedTagIsWrittenBlank)
{
    ID3v1Tag tag = ReadID3v1(test::Id3Fixture(QStringLiteral("v11_eyed3.mp3")));
    ASSERT_TRUE(tag.present);
    // Copies the fixture's bytes over the song, so the write edits a file that already has a
    // block. tag.path still names the fixture, but WriteID3v1 writes to the path it is given.
    SetFileContents(song, FileContents(tag.path));
    ClearID3v1(tag);
    ASSERT_EQ(WriteID3v1(song, tag), 0);
    const ID3v1Tag back = ReadID3v1(song);
    EXPECT_TRUE(back.present);
    // The concatenation is empty only if every text field is empty.
    EXPECT_EQ(back.title + back.artist + back.album + back.year + back.comment, QString());
    EXPECT_EQ(back.track, 0);
    EXPECT_EQ(back.genre, 255);
    // A size of the audio plus exactly one block means the cleared block replaced the old one
    // instead of following it.
    EXPECT_EQ(FileContents(song).size(), audio.size() + ID3v1Size);
}

TEST_F(ID3v1File, ReadOnlyFileIsRefused)
{
    // Root ignores the missing write bit, so the refusal could not be seen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write read-only files";
    ::chmod(song.toLocal8Bit().constData(), 0444);
    // Expects 70, and the file's bytes unchanged.
    EXPECT_EQ(WriteID3v1(song, ID3v1Tag{}), 70);
    EXPECT_EQ(FileContents(song), audio);
}

struct ToolFileRow {
    const char* label;
    const char* file;
    const char* version;
    const char* title;
    const char* artist;
    const char* year;
    const char* comment;
    int track;
    int genre;
};

// The rows are a v1.1 tag with track 11 and genre 17, and a v1.0 tag whose comment fills all 30
// bytes. The third is a v1.1 tag that follows an appended ID3v2.4 tag at the file's end.
const ToolFileRow ToolFileRows[] = {
    {"eyeD3 v1.1", "v11_eyed3.mp3", "ID3v1.1", "Eyed3 Title", "Eyed3 Artist", "2001", "Short comment", 11, 17},
    {"v1.0", "v10.mp3", "ID3v1", "V1.0 Song", "", "", "A comment of thirty chars. xyz", 0, 8},
    {"v1.1 after v2.4", "v24_appended.mp3", "ID3v1.1", "V1 title", "", "", "", 4, 255},
};

class ID3v1ToolFile : public ::testing::TestWithParam<ToolFileRow> {};

TEST_P(ID3v1ToolFile, ReadsWhatTheToolWrote)
{
    const ToolFileRow& r = GetParam();
    const QString path = test::Id3Fixture(QLatin1String(r.file));
    const ID3v1Tag tag = ReadID3v1(path);
    ASSERT_TRUE(tag.present) << r.file;
    // Each fixture's tag is expected in its last 128 bytes.
    EXPECT_EQ(tag.headerOffset, FileContents(path).size() - ID3v1Size) << r.file;
    EXPECT_EQ(tag.version, QLatin1String(r.version)) << r.file;
    EXPECT_EQ(tag.title, QLatin1String(r.title)) << r.file;
    EXPECT_EQ(tag.artist, QLatin1String(r.artist)) << r.file;
    EXPECT_EQ(tag.year, QLatin1String(r.year)) << r.file;
    EXPECT_EQ(tag.comment, QLatin1String(r.comment)) << r.file;
    EXPECT_EQ(tag.track, r.track) << r.file;
    EXPECT_EQ(tag.genre, r.genre) << r.file;
}

INSTANTIATE_TEST_SUITE_P(ID3v1Fixtures, ID3v1ToolFile, ::testing::ValuesIn(ToolFileRows), test::ByLabel());

TEST(ID3v1Fixtures, GenreNameAndAFileWithoutATag)
{
    EXPECT_EQ(ReadID3v1(test::Id3Fixture(QStringLiteral("v11_eyed3.mp3"))).genreName, QStringLiteral("Rock"));
    // The audio fixture carries no ID3v1 block, which the ID3v1File tests rely on for their size
    // checks.
    EXPECT_FALSE(ReadID3v1(test::Id3Fixture(QStringLiteral("audio.mp3"))).present);
}

} // namespace
} // namespace quelt
