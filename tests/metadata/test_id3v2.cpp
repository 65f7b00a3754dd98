/*
 * Exercises the ID3v2 reader, editor and writer, together with the byte helpers and the
 * InsertBytes they share. Small builders (Frame, TextFrame, Header, Tag) assemble tags in memory,
 * so parameter rows can feed ParseID3v2Buffer exact bytes, damaged ones included. The rows then
 * check the status, the frames kept and the texts GetFrameText returns. Fixture files written by
 * other tools are read and compared with mutagen's JSON dump of the same file. Writing tests run
 * ReadID3v2, SetFrameText and WriteID3v2 on copies in a temporary folder. They then check the
 * tag's room, in-place writing, untouched audio and the refusal of tags read only in part.
 */
#include "metadata/General.h"
#include "metadata/ID3v1.h"
#include "metadata/ID3v2.h"

#include "Id3TestSupport.h"
#include "RowName.h"
#include "TestSupport.h"

#include <QJsonObject>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace quelt {
namespace {

using test::FileContents;
using test::SetFileContents;

// The ten text frames compared with mutagen. Together with COMM and WXXX they make up the twelve
// frames GetFrameText answers for.
const char* const TextIds[] = {"TIT2", "TPE1", "TALB", "TYER", "TCON", "TRCK",
                               "TCOM", "TOPE", "TCOP", "TENC"};

// Inline tag building ------------------------------------------------------------

QByteArray Synchsafe(std::uint32_t n)
{
    return WriteSynchsafe(n);
}

// Builds a frame as a 4-byte id, a 4-byte size of the data alone, 2 flag bytes, then the data.
// Version 4 sizes are synchsafe; all others are plain big-endian. Version 2.2 frames, with 3-byte
// ids and sizes, are written out by hand in the rows instead. For example, TextFrame(3, "TIT2",
// "Title") is 10 + 1 + 5 = 16 bytes.
QByteArray Frame(int major, const char* id, const QByteArray& data, QByteArray flags = QByteArray(2, '\0'))
{
    const std::uint32_t size = std::uint32_t(data.size());
    return QByteArray(id) + (major == 4 ? Synchsafe(size) : WriteBigEndian32(size)) + flags + data;
}

QByteArray TextFrame(int major, const char* id, const char* latin1)
{
    // Prefixes encoding byte 0 (Latin-1). The text is a C string, so it is taken only up to its
    // first NUL.
    return Frame(major, id, QByteArray(1, '\0') + latin1);
}

QByteArray Header(int major, std::uint32_t size, int flags = 0)
{
    // The header is "ID3", the major version, revision 0, the flags, then the synchsafe size of
    // everything after the header, not counting any footer.
    return QByteArray("ID3") + char(major) + '\0' + char(flags) + Synchsafe(size);
}

QByteArray Tag(int major, const QByteArray& frames, int padding = 0, int flags = 0)
{
    // The size in the header counts frames plus zero padding, so Tag(3, GoodFrame, 100) announces
    // 116.
    const QByteArray body = frames + QByteArray(padding, '\0');
    QByteArray out = Header(major, std::uint32_t(body.size()), flags) + body;
    // Flag 0x10 adds a footer: "3DI" followed by header bytes 3 to 9 (version, flags, size). The
    // search uses it to find an appended tag from the file's end.
    if (flags & 0x10)
        out += "3DI" + out.mid(3, 7);
    return out;
}

ID3v2Tag Parse(const QByteArray& file)
{
    return ParseID3v2Buffer(file);
}

QString Str(const QJsonObject& o, const char* key)
{
    // Missing or non-string keys give an empty string, which the fixture comparisons treat as an
    // absent frame.
    return o.value(QLatin1String(key)).toString();
}

// Byte operations ------------------------------------------------------------

struct NumberRow {
    const char* label;
    QByteArray bytes;
    // Synchsafe takes 7 bits from each byte and big-endian takes 8, and both read any number of
    // bytes. So 0x01 0x02 is 1*128+2 = 0x82 synchsafe and 0x0102 plain. Five bytes 0x05 0x7F 0x7F
    // 0x7F 0x7F give 5 shifted by 28 plus 0x0FFFFFFF, which is 0x5FFFFFFF.
    std::uint64_t synchsafe;
    std::uint64_t bigEndian;
};

// The third-byte rows show where the two readings part: 0x01 there is 128 synchsafe but 256 plain,
// and 0x08 is 1024 against 2048. No bytes at all read as zero.
const NumberRow NumberRows[] = {
    {"zero", QByteArray("\x00\x00\x00\x00", 4), 0, 0},
    {"127", QByteArray("\x00\x00\x00\x7F", 4), 127, 127},
    {"one in the third byte", QByteArray("\x00\x00\x01\x00", 4), 128, 256},
    {"eight in the third byte", QByteArray("\x00\x00\x08\x00", 4), 1024, 2048},
    {"largest synchsafe", QByteArray("\x7F\x7F\x7F\x7F", 4), 0x0FFFFFFF, 0x7F7F7F7F},
    {"two bytes", QByteArray("\x01\x02", 2), 0x82, 0x0102},
    {"five bytes", QByteArray("\x05\x7F\x7F\x7F\x7F", 5), 0x5FFFFFFFull, 0x057F7F7F7Full},
    {"no bytes", QByteArray(), 0, 0},
};

class ByteNumber : public ::testing::TestWithParam<NumberRow> {};

TEST_P(ByteNumber, ReadsSynchsafeAndBigEndian)
{
    const NumberRow& r = GetParam();
    EXPECT_EQ(ReadSynchsafe(r.bytes), r.synchsafe) << r.bytes.toHex().constData();
    EXPECT_EQ(ReadBigEndian(r.bytes), r.bigEndian) << r.bytes.toHex().constData();
}

INSTANTIATE_TEST_SUITE_P(ByteOps, ByteNumber, ::testing::ValuesIn(NumberRows), test::ByLabel());

TEST(ByteOps, NumbersRoundTrip)
{
    // MaxSynchsafe32 is the top of the range. Each value must come back unchanged through both
    // encodings, and its synchsafe form must pass IsSynchsafe.
    for (const std::uint32_t n : {0u, 1u, 127u, 128u, 1024u, 200'000u, MaxSynchsafe32}) {
        const QByteArray s = WriteSynchsafe(n);
        EXPECT_TRUE(IsSynchsafe(s)) << n;
        EXPECT_EQ(ReadSynchsafe(s), n);
        EXPECT_EQ(ReadBigEndian(WriteBigEndian32(n)), n);
    }
    EXPECT_EQ(WriteBigEndian32(0x01020304u), QByteArray("\x01\x02\x03\x04", 4));
    // IsSynchsafe fails as soon as any byte has its top bit set, as 0x80 does here.
    EXPECT_FALSE(IsSynchsafe(QByteArray("\x00\x80", 2)));
}

TEST(ByteOps, TextsAndSlices)
{
    // fromUtf8 with an explicit length keeps the embedded NUL, which CutAtNul must cut at.
    EXPECT_EQ(CutAtNul(QString::fromUtf8("ab\0cd", 5)), QStringLiteral("ab"));
    EXPECT_EQ(CutAtNul(QStringLiteral("abc")), QStringLiteral("abc"));
    // BytesToText cuts at the first NUL, trims the spaces and reads the bytes as Latin-1. The
    // length 13 is needed because the literal holds a NUL.
    EXPECT_EQ(BytesToText(QByteArray("  Caf\xE9  \0junk", 13)), QStringLiteral(u"Café"));
    const QByteArray bytes("0123456789");
    // ByteSlice clamps to the buffer: 5 bytes from offset 8 of 10 give the last two. A start at
    // the end, or below zero, gives nothing.
    EXPECT_EQ(ByteSlice(bytes, 8, 5), QByteArrayView("89"));
    EXPECT_TRUE(ByteSlice(bytes, 10, 1).isEmpty());
    EXPECT_TRUE(ByteSlice(bytes, -1, 3).isEmpty());
}

// Header search -----------------------------------------------------------------

const QByteArray SearchAudio(400, 'a');
// A 2.3 tag with one 11-byte frame and 20 bytes of padding, 41 bytes in all.
const QByteArray PlainTag = Tag(3, TextFrame(3, "TIT2", "x"), 20);
// A 2.4 tag with a footer, so it can be found from the end of a file.
const QByteArray FootedTag = Tag(4, TextFrame(4, "TIT2", "x"), 0, 0x10);
// A 128-byte ID3v1 block of spaces. Placed after a footer, it shows that the footer is looked for
// in front of such a block.
const QByteArray V1Block = "TAG" + QByteArray(125, ' ');

// An appended tag whose header, the one its footer points to, is gone.
QByteArray FooterWithoutItsHeader()
{
    // Replacing the 'I' of the appended tag's "ID3" leaves the footer pointing at bytes that are
    // no longer a header, so no tag is reported.
    QByteArray file = SearchAudio + FootedTag;
    file[SearchAudio.size()] = 'X';
    return file;
}

struct HeaderSearchRow {
    const char* label;
    QByteArray file;
    // The file offset of the header, or -1 when none is found.
    std::int64_t offset;
};

// From the start, a header is found only within the first few bytes: 5 junk bytes still work, but
// 10 do not. Ten header bytes with nothing after them count as no tag. Appended tags are found
// through their footer, also when an ID3v1 block follows.
const HeaderSearchRow HeaderSearchRows[] = {
    {"at the start", PlainTag + SearchAudio, 0},
    {"behind 5 junk bytes", "JUNK!" + PlainTag + SearchAudio, 5},
    {"not beyond the first 10 bytes", QByteArray(10, 'j') + PlainTag + SearchAudio, -1},
    {"only 10 bytes follow", QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10), -1},
    {"appended with footer", SearchAudio + FootedTag, SearchAudio.size()},
    {"appended with footer and ID3v1", SearchAudio + FootedTag + V1Block, SearchAudio.size()},
    {"footer without its header", FooterWithoutItsHeader(), -1},
    {"no tag", SearchAudio, -1},
    {"empty", QByteArray(), -1},
};

class HeaderSearch : public ::testing::TestWithParam<HeaderSearchRow> {};

TEST_P(HeaderSearch, FindsTheStartOrTheFooter)
{
    const HeaderSearchRow& r = GetParam();
    const ID3v2HeaderLocation found = FindID3v2HeaderInBuffer(r.file);
    EXPECT_EQ(found.offset, r.offset) << r.label;
    if (r.offset >= 0) {
        // The returned header must be the 10 bytes at that offset, so for an appended tag it
        // starts with "ID3", not with the footer's "3DI".
        EXPECT_EQ(found.header, r.file.mid(qsizetype(r.offset), 10)) << r.label;
    }
}

INSTANTIATE_TEST_SUITE_P(FindID3v2Header, HeaderSearch, ::testing::ValuesIn(HeaderSearchRows), test::ByLabel());

// Reading ----------------------------------------------------------------------

TEST(ParseID3v2, HeaderFieldsAndFrames)
{
    // A 16-byte TIT2 frame and a 17-byte TPE1 frame, 100 padding bytes, then 50 bytes of audio
    // after the tag.
    const QByteArray file = Tag(3, TextFrame(3, "TIT2", "Title") + TextFrame(3, "TPE1", "Artist"), 100)
        + QByteArray(50, 'a');
    const ID3v2Tag tag = Parse(file);
    ASSERT_TRUE(tag.present);
    EXPECT_EQ(tag.status, ID3v2Status::Complete);
    EXPECT_EQ(tag.version, QStringLiteral("ID3v2.3.0"));
    EXPECT_EQ(tag.headerOffset, 0);
    // size counts frames and padding but not the 10-byte header.
    EXPECT_EQ(tag.size, 16 + 17 + 100);
    EXPECT_FALSE(tag.footer);
    ASSERT_EQ(tag.frameCount(), 2);
    EXPECT_EQ(tag.frames[0].id, QStringLiteral("TIT2"));
    // Frame offsets count from the header's first byte. The first frame is at 10, and the second
    // follows the 16-byte first one.
    EXPECT_EQ(tag.frames[0].offset, 10);
    // dataLength and data leave out the encoding byte, which gives 5 for "Title".
    EXPECT_EQ(tag.frames[0].dataLength, 5);
    EXPECT_EQ(tag.frames[0].data, "Title");
    EXPECT_EQ(tag.frames[1].offset, 10 + 16);
    // GetFramesSize adds up whole frames, their headers included, but not the padding.
    EXPECT_EQ(GetFramesSize(tag), 16 + 17);
    // Frame ids are matched without regard to case.
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("tpe1")), QStringLiteral("Artist"));
}

const QByteArray GoodFrame = TextFrame(3, "TIT2", "Title");
const QByteArray PastTheTag(32, '\xFF'); // bytes a frame running past the tag would take in

// Each TXXX frame is 11 bytes; these frames reach and pass the frame count limit.
QByteArray TextFrames(int count)
{
    QByteArray frames;
    for (int i = 0; i < count; ++i)
        frames += TextFrame(3, "TXXX", "x");
    return frames;
}

struct BadTagRow {
    const char* label;
    QByteArray file;
    // Whether a tag is reported at all. It is false only for a header that cannot be understood,
    // as the Damaged and Unsupported rows show.
    bool present;
    ID3v2Status status;
    int frames; // frames held
};

// A damaged tag keeps the frames that can be read and is read in part; only a
// header that cannot be understood makes the whole tag unreadable.
const BadTagRow BadTagRows[] = {
    {"header only", QByteArray("ID3\x03\x00\x00\x00\x00", 8) + QByteArray(5, 'a'), true, ID3v2Status::Partial, 0},
    {"256 MB tag in 1 KB", Header(3, 0x0FFFFFFF) + GoodFrame + QByteArray(1000, '\0'), true, ID3v2Status::Partial, 1},
    {"truncated in a frame", Tag(3, GoodFrame + GoodFrame).left(30), true, ID3v2Status::Partial, 1},
    {"zero-size frame", Tag(3, GoodFrame + Frame(3, "TPE1", {}) + GoodFrame, 10), true, ID3v2Status::Partial, 2},
    {"frame size past the tag", Tag(3, QByteArray("TIT2\x00\x00\x01\x00\x00\x00\x00" "ab", 13), 20), true,
     ID3v2Status::Partial, 0},
    {"frame 1 byte past the tag, audio after it",
     Tag(3, GoodFrame + Frame(3, "TPE1", QByteArray("\0artist", 7)).chopped(1)) + PastTheTag, true,
     ID3v2Status::Partial, 1},
    {"frame 10 bytes past the tag, audio after it",
     Tag(3, GoodFrame + Frame(3, "TPE1", QByteArray("\0artist and more", 16)).chopped(10)) + PastTheTag, true,
     ID3v2Status::Partial, 1},
    {"300 frames", Tag(3, TextFrames(300), 10), true, ID3v2Status::Partial, 256},
    {"256 frames", Tag(3, TextFrames(256), 10), true, ID3v2Status::Complete, 256},
    {"size not synchsafe", QByteArray("ID3\x03\x00\x00\x00\x00\x00\x80", 10) + QByteArray(200, '\0'), false,
     ID3v2Status::Damaged, 0},
    {"version 2.2", Tag(2, QByteArray("TT2\x00\x00\x03\x00" "ab", 9), 20), true, ID3v2Status::Complete, 1},
    {"version 2.2 compressed", Tag(2, QByteArray("TT2\x00\x00\x03\x00" "ab", 9), 20, 0x40), false,
     ID3v2Status::Unsupported, 0},
    {"version 2.5", Tag(5, GoodFrame, 20), false, ID3v2Status::Unsupported, 0},
    {"2.3 with an unknown flag", Tag(3, GoodFrame, 20, 0x10), false, ID3v2Status::Unsupported, 0},
    {"2.4 frame size neither synchsafe nor plain", Tag(4, QByteArray("TIT2\x00\x00\x00\x81\x00\x00", 10)
                                                + QByteArray(0x40, 'a'), 10), true, ID3v2Status::Partial, 0},
    {"junk after the frames", Tag(3, GoodFrame + "\x01junk", 10), true, ID3v2Status::Partial, 1},
    {"lower-case frame id", Tag(3, GoodFrame + Frame(3, "tpe1", "\0a"), 10), true, ID3v2Status::Partial, 1},
    {"2.4 data length indicator too short",
     Tag(4, Frame(4, "TIT2", QByteArray("\0\0\0", 3), QByteArray("\0\x01", 2)), 10), true, ID3v2Status::Partial, 0},
    {"extended header past the tag", Tag(3, QByteArray("\x00\x00\x01\x00", 4) + GoodFrame, 10, 0x40), false,
     ID3v2Status::Damaged, 0},
    {"only padding", Tag(3, {}, 100), true, ID3v2Status::Complete, 0},
};

// A cut-short header takes its last size bytes from the 'a's and claims far more than follows.
// That row, a 0x0FFFFFFF size in about 1 KB, and a cut-off second frame keep what the bytes hold.
// A frame whose size runs past the tag's end is refused even when file bytes follow, so a frame
// never takes in audio. At most 256 frames are held, and exactly 256 is still Complete.
class BadTag : public ::testing::TestWithParam<BadTagRow> {};

TEST_P(BadTag, ReadsWithItsStatus)
{
    // A size byte with its top bit set, a 2.2 tag with flag 0x40, version 2.5 and a 2.3 tag with
    // flag 0x10 all leave no tag. A 2.2 frame has a 3-character id and a 3-byte size, here TT2 of
    // size 3. In 2.4, size bytes 00 00 00 81 are not synchsafe, and read plainly the 129 runs past
    // the tag.
    const BadTagRow& r = GetParam();
    // A byte that is neither padding nor an upper-case id letter ends frame reading as Partial. So
    // does a 2.4 data length indicator (flag 0x01) with fewer than four data bytes. An extended
    // header (flag 0x40) whose stated size of 256 runs past the tag makes it Damaged. A tag of
    // padding alone is Complete with no frames.
    const ID3v2Tag tag = Parse(r.file);
    EXPECT_EQ(tag.present, r.present) << r.label;
    EXPECT_EQ(int(tag.status), int(r.status)) << r.label;
    // Every row starts at offset 0, so headerOffset stays 0 even when no tag is reported.
    EXPECT_EQ(tag.headerOffset, 0) << r.label;
    EXPECT_EQ(tag.frameCount(), r.frames) << r.label;
    // readInPart() must be true for the Partial rows and false for every other status.
    EXPECT_EQ(tag.readInPart(), r.status == ID3v2Status::Partial) << r.label;
}

INSTANTIATE_TEST_SUITE_P(ParseID3v2, BadTag, ::testing::ValuesIn(BadTagRows), test::ByLabel());

TEST(ParseID3v2, PartialTagKeepsTheFramesBeforeTheJunk)
{
    // The frame before the stray 0x01 byte still reads as text.
    const ID3v2Tag partial = Parse(Tag(3, GoodFrame + "\x01junk", 10));
    ASSERT_EQ(partial.frameCount(), 1);
    EXPECT_EQ(GetFrameText(partial, QStringLiteral("TIT2")), QStringLiteral("Title"));
}

TEST(ParseID3v2, FrameOverTheSizeLimitIsPassedOver)
{
    // The APIC data is two bytes over MaxID3v2FrameData.
    const QByteArray big = Frame(3, "APIC", QByteArray(MaxID3v2FrameData + 2, 'p'));
    const ID3v2Tag tag = Parse(Tag(3, TextFrame(3, "TIT2", "Before") + big + TextFrame(3, "TPE1", "After"), 10));
    EXPECT_TRUE(tag.present);
    EXPECT_EQ(tag.status, ID3v2Status::Partial);
    // The oversized frame is left out while the frames on both sides of it are kept, which makes
    // the tag Partial.
    ASSERT_EQ(tag.frameCount(), 2);
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TPE1")), QStringLiteral("After"));
    // FormatID3v2 produces no block for this tag, so the frame that was passed over cannot be lost
    // by a write.
    EXPECT_FALSE(FormatID3v2(tag, 1024).has_value());
}

TEST(ParseID3v2, Version24SizesAreSynchsafe)
{
    // 300 bytes: synchsafe 0x00 0x00 0x02 0x2C, which read plainly would be 556.
    const QByteArray comment = QByteArray("\0eng\0", 5) + QByteArray(295, 'c');
    // The COMM data is 300 bytes: encoding, "eng", an empty description ended by NUL, then 295
    // 'c's.
    const ID3v2Tag tag = Parse(Tag(4, Frame(4, "COMM", comment) + TextFrame(4, "TIT2", "After"), 30));
    ASSERT_TRUE(tag.present);
    ASSERT_EQ(tag.frameCount(), 2);
    // 299 is the 300 data bytes less the encoding byte.
    EXPECT_EQ(tag.frames[0].dataLength, 299);
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TIT2")), QStringLiteral("After"));
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("COMM")), QString(295, u'c'));
}

TEST(ParseID3v2, Version24FrameFlags)
{
    // Per-frame unsynchronisation with a data length indicator; a grouped frame
    // that is kept as it is.
    const QByteArray unsynced = QByteArray("\0\0\0\x06", 4) + QByteArray("\0\xFF\x00" "ab\xFF\x00", 7);
    // Flag 0x40 in the second flag byte marks grouping, and the first data byte, 0x05, is the
    // group id. The data is kept but not read as text.
    const QByteArray grouped = QByteArray("\x05\0Grouped", 9);
    // Flags 0x03 mark unsynchronisation together with a 4-byte data length indicator.
    const ID3v2Tag tag = Parse(Tag(4, Frame(4, "TIT2", unsynced, QByteArray("\0\x03", 2))
                                          + Frame(4, "TPE1", grouped, QByteArray("\0\x40", 2)), 10));
    ASSERT_EQ(tag.frameCount(), 2);
    // The reader drops the indicator and the 0x00 after each 0xFF, which leaves FF a b FF after
    // the encoding byte.
    EXPECT_EQ(tag.frames[0].data, QByteArray("\xFF" "ab\xFF", 4));
    // After decoding, the second flag byte no longer marks unsynchronisation or an indicator.
    EXPECT_EQ(tag.frames[0].flags[1], 0);
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TIT2")), QStringLiteral(u"ÿabÿ"));
    EXPECT_EQ(tag.frames[1].flags[1], 0x40);
    // The grouped frame yields no text.
    EXPECT_TRUE(GetFrameText(tag, QStringLiteral("TPE1")).isEmpty());
    const std::optional<QByteArray> written = FormatID3v2(tag, 0);
    ASSERT_TRUE(written.has_value());
    // The grouped frame is written back byte for byte, with its flags and group id.
    EXPECT_TRUE(written->contains(Frame(4, "TPE1", grouped, QByteArray("\0\x40", 2))));
}

// Frame texts --------------------------------------------------------------------

struct EncodingRow {
    const char* label;
    QByteArray data; // encoding byte and text
    QString expected;
};

// Encoding byte 0 is Latin-1, 1 is UTF-16 with an optional byte order mark, 2 is UTF-16BE and 3 is
// UTF-8. UTF-16 without a mark reads little-endian, so A8 03 gives Ψ. A mark after a Latin-1 byte
// still switches to UTF-16. Text stops at the first terminator: one zero byte, or two in UTF-16.
// An odd last byte is dropped, the text is trimmed, and an unknown encoding yields nothing.
const EncodingRow EncodingRows[] = {
    {"latin-1", QByteArray("\0Caf\xE9", 5), QStringLiteral(u"Café")},
    {"utf-16 LE BOM", QByteArray("\x01\xFF\xFE\xA8\x03\x00\x00", 7), QStringLiteral(u"Ψ")},
    {"utf-16 BE BOM", QByteArray("\x01\xFE\xFF\x03\xA8", 5), QStringLiteral(u"Ψ")},
    {"utf-16 no BOM", QByteArray("\x01\xA8\x03\x41\x00", 5), QStringLiteral(u"ΨA")},
    {"utf-16BE", QByteArray("\x02\x03\xA8\x00\x41", 5), QStringLiteral(u"ΨA")},
    {"utf-16 surrogate pair", QByteArray("\x01\xFF\xFE\x3C\xD8\xB5\xDF", 7), QStringLiteral(u"🎵")},
    {"utf-8", QByteArray("\x03\xCE\xA8 ok", 6), QStringLiteral(u"Ψ ok")},
    {"latin-1 label on UTF-16", QByteArray("\0\xFF\xFE\x41\x00\x42\x00", 7), QStringLiteral("AB")},
    {"terminated, two strings", QByteArray("\0One\0Two", 8), QStringLiteral("One")},
    {"utf-16 terminated", QByteArray("\x01\xFF\xFE" "A\0\0\0B\0", 9), QStringLiteral("A")},
    {"odd utf-16 byte dropped", QByteArray("\x01\xFF\xFE" "A\0B", 6), QStringLiteral("A")},
    {"trimmed", QByteArray("\0  x  ", 6), QStringLiteral("x")},
    {"unknown encoding", QByteArray("\x09text", 5), QString()},
};

class FrameTextEncoding : public ::testing::TestWithParam<EncodingRow> {};

TEST_P(FrameTextEncoding, Reads)
{
    const EncodingRow& r = GetParam();
    // The frame size is synchsafe for version 4; every row is short enough that the synchsafe and
    // plain readings agree.
    const ID3v2Tag tag = Parse(Tag(4, Frame(4, "TIT2", r.data), 10));
    ASSERT_TRUE(tag.present) << r.label;
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TIT2")), r.expected) << r.label;
}

INSTANTIATE_TEST_SUITE_P(GetFrameText, FrameTextEncoding, ::testing::ValuesIn(EncodingRows), test::ByLabel());

struct GenreRow {
    const char* label;
    const char* stored;
    const char* number;
    const char* name;
};

// Plain mode returns the stored text unchanged. Number mode gives the number in the leading
// parentheses, or 0 without one. GenreName prefers text after the number over the list's name. A
// number outside the list, a negative one or a second parenthesised number gives an empty name;
// "(RX)" reads as Remix with number 0.
const GenreRow GenreRows[] = {
    {"number", "(17)", "17", "Rock"},
    {"number and refinement", "(17)Rock & Roll", "17", "Rock & Roll"},
    {"name only", "Jazz", "0", "Jazz"},
    {"number outside the list", "(200)", "200", ""},
    {"negative number", "(-1)", "-1", ""},
    {"remix", "(RX)Remix", "0", "Remix"},
    {"last genre", "(147)", "147", "SynthPop"},
    {"two numbers", "(17)(18)", "17", ""},
    {"number too large", "(99999999999999999999)", "1000000000000", ""},
};

class FrameTextGenre : public ::testing::TestWithParam<GenreRow> {};

TEST_P(FrameTextGenre, PlainNumberAndName)
{
    const GenreRow& r = GetParam();
    // Each stored genre goes into a 2.3 TCON frame with Latin-1 encoding.
    const ID3v2Tag tag = Parse(Tag(3, TextFrame(3, "TCON", r.stored), 10));
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TCON"), FrameTextMode::Plain), QLatin1String(r.stored)) << r.stored;
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TCON"), FrameTextMode::Number), QLatin1String(r.number)) << r.stored;
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TCON"), FrameTextMode::GenreName), QLatin1String(r.name)) << r.stored;
}

INSTANTIATE_TEST_SUITE_P(GetFrameText, FrameTextGenre, ::testing::ValuesIn(GenreRows), test::ByLabel());

struct CommentUrlRow {
    const char* label;
    const char* id;
    QByteArray data;
    QString plain;
    QString number;
};

// A COMM frame is the encoding, a 3-byte language, a description with a terminator, then the text;
// Number mode returns the language. With no terminator after the language no text is found, and a
// frame too short for a language gives what it has. A WXXX frame is the encoding, a description
// and terminator, then a Latin-1 URL. Without any terminator the rest is the URL, and a trailing
// NUL is dropped.
const CommentUrlRow CommentUrlRows[] = {
    {"comment", "COMM", QByteArray("\0eng\0Hello", 10), QStringLiteral("Hello"), QStringLiteral("eng")},
    {"comment with description", "COMM", QByteArray("\0deuDesc\0Text", 13), QStringLiteral("Text"),
     QStringLiteral("deu")},
    {"comment ending in NUL", "COMM", QByteArray("\0engd\0Text\0", 11), QStringLiteral("Text"), QStringLiteral("eng")},
    {"comment without terminator", "COMM", QByteArray("\0engText", 8), QString(), QStringLiteral("eng")},
    {"utf-16 comment", "COMM", QByteArray("\x01" "eng\xFF\xFE\0\0\xFF\xFE\xA8\x03", 12), QStringLiteral(u"Ψ"),
     QStringLiteral("eng")},
    {"short comment", "COMM", QByteArray("\0e", 2), QString(), QStringLiteral("e")},
    {"url", "WXXX", QByteArray("\0desc\0http://x.org/", 19), QStringLiteral("http://x.org/"), QString()},
    {"url, utf-16 description", "WXXX", QByteArray("\x01\xFF\xFE" "d\0\0\0http://y/", 16),
     QStringLiteral("http://y/"), QString()},
    {"url without description", "WXXX", QByteArray("\0http://z/", 10), QStringLiteral("http://z/"), QString()},
    {"url ending in NUL", "WXXX", QByteArray("\0\0http://z/\0", 12), QStringLiteral("http://z/"), QString()},
};

class FrameTextCommentAndUrl : public ::testing::TestWithParam<CommentUrlRow> {};

TEST_P(FrameTextCommentAndUrl, Reads)
{
    const CommentUrlRow& r = GetParam();
    const ID3v2Tag tag = Parse(Tag(3, Frame(3, r.id, r.data), 10));
    const QString id = QLatin1String(r.id);
    EXPECT_EQ(GetFrameText(tag, id), r.plain) << r.label;
    // Only the COMM rows carry a language to check.
    if (id == u"COMM") {
        EXPECT_EQ(GetFrameText(tag, id, FrameTextMode::Number), r.number) << r.label;
    }
}

INSTANTIATE_TEST_SUITE_P(GetFrameText, FrameTextCommentAndUrl, ::testing::ValuesIn(CommentUrlRows),
                         test::ByLabel());

TEST(GetFrameText, OnlyTheTwelveFramesAndValidIds)
{
    // TIT3 is present but is not one of the twelve, so GetFrameText gives nothing for it, while
    // FindFrameIndex still finds it at index 1.
    const ID3v2Tag tag = Parse(Tag(3, TextFrame(3, "TIT2", "T") + TextFrame(3, "TIT3", "Sub"), 10));
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TIT2")), QStringLiteral("T"));
    EXPECT_TRUE(GetFrameText(tag, QStringLiteral("TIT3")).isEmpty());
    // A three-character id is not a 2.3 id and matches nothing.
    EXPECT_TRUE(GetFrameText(tag, QStringLiteral("TIT")).isEmpty());
    EXPECT_TRUE(GetFrameText(tag, QStringLiteral("TPE1")).isEmpty());
    EXPECT_EQ(FindFrameIndex(tag, QStringLiteral("tit3")), 1);
    EXPECT_EQ(FindFrameIndex(tag, QStringLiteral("TALB")), -1);
}

struct SetTextRow {
    const char* label;
    const char* id;
    QString text;
    // 0 when the text fits Latin-1; otherwise 1, with a little-endian byte order mark.
    std::uint8_t encoding;
    // The frame data as stored, without the encoding byte.
    QByteArray data;
    QString readBack;
};

// Comments get the language "eng" and an empty description, ended by one zero byte in Latin-1, or
// by a mark and two zero bytes in UTF-16. A URL gets the description "desc". Characters outside
// Latin-1 are percent-encoded from their UTF-8 bytes, so Ψ becomes %CE%A8. Ids are stored
// upper-cased.
const SetTextRow SetTextRows[] = {
    {"latin-1 title", "TIT2", QStringLiteral(u"Café"), 0, QByteArray("Caf\xE9"), QStringLiteral(u"Café")},
    {"utf-16 title", "TIT2", QStringLiteral(u"Ψ"), 1, QByteArray("\xFF\xFE\xA8\x03", 4), QStringLiteral(u"Ψ")},
    {"latin-1 comment", "COMM", QStringLiteral("Hello"), 0, QByteArray("eng\0Hello", 9), QStringLiteral("Hello")},
    {"utf-16 comment", "COMM", QStringLiteral(u"Ψ"), 1, QByteArray("eng\xFF\xFE\0\0\xFF\xFE\xA8\x03", 11),
     QStringLiteral(u"Ψ")},
    {"url", "WXXX", QStringLiteral("http://a/"), 0, QByteArray("desc\0http://a/", 14), QStringLiteral("http://a/")},
    {"url beyond latin-1 is percent-encoded", "WXXX", QStringLiteral(u"http://a/Ψ"), 0,
     QByteArray("desc\0http://a/%CE%A8", 20), QStringLiteral("http://a/%CE%A8")},
    {"lower-case id", "tpe1", QStringLiteral("lower id"), 0, QByteArray("lower id"), QStringLiteral("lower id")},
};

class SetText : public ::testing::TestWithParam<SetTextRow> {};

TEST_P(SetText, EncodingsAndPrefixes)
{
    const SetTextRow& r = GetParam();
    ID3v2Tag tag;
    SetFrameText(tag, QLatin1String(r.id), r.text);
    ASSERT_EQ(tag.frameCount(), 1) << r.id;
    EXPECT_EQ(tag.frames[0].id, QString::fromLatin1(r.id).toUpper());
    EXPECT_EQ(tag.frames[0].encoding, r.encoding) << r.id;
    EXPECT_EQ(tag.frames[0].data, r.data) << r.id;
    // The first frame of a new tag sits right after the 10-byte header.
    EXPECT_EQ(tag.frames[0].offset, 10);
    EXPECT_EQ(GetFrameText(tag, QLatin1String(r.id)), r.readBack) << r.id;
}

INSTANTIATE_TEST_SUITE_P(SetFrameText, SetText, ::testing::ValuesIn(SetTextRows), test::ByLabel());

TEST(SetFrameText, CommentReadsBackWithItsLanguageAndBadIdsAreRefused)
{
    ID3v2Tag tag;
    SetFrameText(tag, QStringLiteral("COMM"), QStringLiteral("Hello"));
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("COMM")), QStringLiteral("Hello"));
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("COMM"), FrameTextMode::Number), QStringLiteral("eng"));
    // An id with a space, or one of five characters, adds no frame.
    SetFrameText(tag, QStringLiteral("TI 2"), QStringLiteral("bad id"));
    SetFrameText(tag, QStringLiteral("TIT22"), QStringLiteral("bad id"));
    EXPECT_EQ(tag.frameCount(), 1);
}

TEST(SetFrameText, CutsToTheByteLimitWithoutSplittingCharacters)
{
    ID3v2Tag tag;
    // 40,000 Latin-1 'a's are cut to exactly the byte limit.
    SetFrameText(tag, QStringLiteral("TIT2"), QString(40'000, u'a'));
    EXPECT_EQ(tag.frames[0].dataLength, MaxID3v2SetTextBytes);
    // The Ω force UTF-16 at two bytes each, and each note is a four-byte surrogate pair. The
    // read-back keeps every Ω and no part of either note, so the cut does not split a pair.
    QString wide = QString(16'382, u'Ω') + QStringLiteral(u"🎵🎵");
    SetFrameText(tag, QStringLiteral("TPE1"), wide);
    const QString back = GetFrameText(tag, QStringLiteral("TPE1"));
    EXPECT_LE(tag.frames[1].dataLength, MaxID3v2SetTextBytes);
    EXPECT_EQ(back, QString(16'382, u'Ω'));
}

TEST(SetFrameText, ChangesMoveLaterFramesAndEmptyTextsKeepFrames)
{
    // 16 + 17 bytes of frames plus 1024 - 33 bytes of padding make a tag of 1024.
    ID3v2Tag tag = Parse(Tag(3, TextFrame(3, "TIT2", "Short") + TextFrame(3, "TPE1", "Artist"), 1024 - 33));
    ASSERT_EQ(tag.frameCount(), 2);
    const std::int64_t artistAt = tag.frames[1].offset;
    SetFrameText(tag, QStringLiteral("TIT2"), QStringLiteral("Longer!!"));
    // "Short" to "Longer!!" adds 3 bytes, which moves the next frame's offset and the frame total
    // by 3.
    EXPECT_EQ(tag.frames[1].offset, artistAt + 3);
    EXPECT_EQ(GetFramesSize(tag), 33 + 3);

    // Clearing a text keeps its frame, with no data.
    SetFrameText(tag, QStringLiteral("TIT2"), QString());
    EXPECT_EQ(tag.frameCount(), 2);
    EXPECT_EQ(tag.frames[0].dataLength, 0);
    // The empty title is 5 bytes shorter than the original "Short", so TPE1 now sits 5 bytes
    // before its first offset.
    EXPECT_EQ(tag.frames[1].offset, artistAt - 5);
    // An empty text for an absent frame adds nothing.
    SetFrameText(tag, QStringLiteral("TALB"), QString());
    EXPECT_EQ(tag.frameCount(), 2);
    SetFrameText(tag, QStringLiteral("TALB"), QStringLiteral("Album"));
    ASSERT_EQ(tag.frameCount(), 3);
    // The new frame goes after TPE1, whose frame is 10 header bytes plus the encoding byte and
    // "Artist".
    EXPECT_EQ(tag.frames[2].offset, tag.frames[1].offset + 10 + 7);
}

// Fixtures written by mutagen and by hand, compared with what mutagen reads ----------

void ExpectSameAsMutagen(const ID3v2Tag& tag, const QJsonObject& v2, const QString& name)
{
    // mutagen's dump holds texts under "text", the comment under "comment" and the URL under
    // "url".
    const QJsonObject text = v2.value(QStringLiteral("text")).toObject();
    for (const char* id : TextIds) {
        // mutagen's value is trimmed because GetFrameText returns trimmed text.
        QString expected = text.value(QLatin1String(id)).toString().trimmed();
        // A 2.4.0 tag's year is the start of its recording time.
        if (QLatin1String(id) == u"TYER" && !text.contains(QLatin1String(id)) && Str(v2, "version") == u"2.4.0")
            expected = text.value(QStringLiteral("TDRC")).toString().left(4);
        EXPECT_EQ(GetFrameText(tag, QLatin1String(id)), expected) << name.toStdString() << ' ' << id;
    }
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("COMM")),
              Str(v2.value(QStringLiteral("comment")).toObject(), "text").trimmed())
        << name.toStdString();
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("WXXX")), Str(v2, "url")) << name.toStdString();
    // The reader's version string is "ID3v" followed by mutagen's version, such as ID3v2.3.0.
    EXPECT_EQ(tag.version, QStringLiteral("ID3v") + Str(v2, "version")) << name.toStdString();
}

// The fixture files of the ID3v2 versions and encodings, named by their file.
const char* const TagFixtures[] = {"v23_latin1.mp3", "v23_utf16.mp3", "v24_latin1.mp3", "v24_utf16.mp3",
                                   "v24_utf16be.mp3", "v24_utf8.mp3", "v23_utf16_bom_be.mp3", "v23_unsync.mp3",
                                   "v24_unsync.mp3", "v23_extheader.mp3", "v24_extheader.mp3", "v24_footer.mp3",
                                   "v23_utf16_eyed3.mp3", "v24_utf16_eyed3.mp3", "v24_utf8_eyed3.mp3"};

std::string FixtureName(const ::testing::TestParamInfo<const char*>& info)
{
    // Each test name is made by RowName from the fixture's file name.
    return test::RowName(info.param);
}

class TagFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(TagFixture, ReadsLikeMutagen)
{
    const char* file = GetParam();
    const QString path = test::Id3Fixture(QLatin1String(file));
    // ReadID3v2 keeps the path it was given, which the test below checks.
    const ID3v2Tag tag = ReadID3v2(path);
    ASSERT_TRUE(tag.present) << file;
    // Each fixture must read Complete, with no frame left out.
    EXPECT_EQ(tag.status, ID3v2Status::Complete) << file;
    EXPECT_EQ(tag.path, path);
    ExpectSameAsMutagen(tag, test::MutagenDump(path).value(QStringLiteral("v2")).toObject(), path);
}

INSTANTIATE_TEST_SUITE_P(ID3v2Fixtures, TagFixture, ::testing::ValuesIn(TagFixtures), FixtureName);

TEST(ID3v2Fixtures, TextsAsTheScriptWroteThem)
{
    const ID3v2Tag wide = ReadID3v2(test::Id3Fixture(QStringLiteral("v23_utf16.mp3")));
    EXPECT_EQ(GetFrameText(wide, QStringLiteral("TIT2")), QStringLiteral(u"Ψυχή 🎵 Song"));
    EXPECT_EQ(GetFrameText(wide, QStringLiteral("TPE1")), QStringLiteral(u"日本語のアーティスト"));
    EXPECT_EQ(GetFrameText(wide, QStringLiteral("COMM")), QStringLiteral(u"Ünïcödé comment — ✓"));
    const ID3v2Tag latin = ReadID3v2(test::Id3Fixture(QStringLiteral("v23_latin1.mp3")));
    EXPECT_EQ(GetFrameText(latin, QStringLiteral("TCON"), FrameTextMode::Number), QStringLiteral("17"));
    EXPECT_EQ(GetFrameText(latin, QStringLiteral("TCON"), FrameTextMode::GenreName), QStringLiteral("Rock"));
    EXPECT_EQ(GetFrameText(latin, QStringLiteral("TRCK")), QStringLiteral("3/12"));
    // A 2.3 UTF-16 text with a big-endian byte order mark.
    const ID3v2Tag be = ReadID3v2(test::Id3Fixture(QStringLiteral("v23_utf16_bom_be.mp3")));
    EXPECT_EQ(GetFrameText(be, QStringLiteral("TIT2")), QStringLiteral(u"Big-endian Ψ"));
    const ID3v2Tag footer = ReadID3v2(test::Id3Fixture(QStringLiteral("v24_footer.mp3")));
    // The footer flag is reported for a tag that has one.
    EXPECT_TRUE(footer.footer);
}

struct EyeD3Row {
    const char* label;
    const char* file;
    const char* version;
    // The encoding byte of the TIT2 frame.
    std::uint8_t textEncoding;
    const char* year; // eyeD3 writes TYER in 2.3.0 and TDRC in 2.4.0
};

const EyeD3Row EyeD3Rows[] = {
    {"v2.3 utf-16", "v23_utf16_eyed3.mp3", "ID3v2.3.0", 1, "2004"},
    {"v2.4 utf-16", "v24_utf16_eyed3.mp3", "ID3v2.4.0", 1, "2004"},
    {"v2.4 utf-8", "v24_utf8_eyed3.mp3", "ID3v2.4.0", 3, "2004"},
};

class EyeD3File : public ::testing::TestWithParam<EyeD3Row> {};

TEST_P(EyeD3File, ReadsWhatEyeD3Wrote)
{
    const EyeD3Row& r = GetParam();
    // The 512 bytes cycle twice through 0 to 255; the APIC data must end with them.
    QByteArray picture;
    for (int i = 0; i < 512; ++i)
        picture += char(i % 256);
    SCOPED_TRACE(r.file);
    const ID3v2Tag tag = ReadID3v2(test::Id3Fixture(QLatin1String(r.file)));
    ASSERT_TRUE(tag.present);
    EXPECT_EQ(tag.status, ID3v2Status::Complete);
    EXPECT_EQ(tag.version, QLatin1String(r.version));
    const int title = FindFrameIndex(tag, QStringLiteral("TIT2"));
    ASSERT_GE(title, 0);
    EXPECT_EQ(tag.frames[std::size_t(title)].encoding, r.textEncoding);
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TIT2")), QStringLiteral(u"Ψυχή 🎵 eyeD3"));
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TPE1")), QStringLiteral(u"日本語"));
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TALB")), QStringLiteral(u"Альбом"));
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TRCK")), QStringLiteral("05/12"));
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TYER")), QLatin1String(r.year));
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TCON"), FrameTextMode::GenreName), QStringLiteral("Rock"));
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TOPE")), QStringLiteral(u"Ορίτζιναλ"));
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TCOP")), QStringLiteral(u"℗ 2004"));
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("COMM")), QStringLiteral(u"Comment ✓ Ω"));
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("COMM"), FrameTextMode::Number), QStringLiteral("eng"));
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("WXXX")), QStringLiteral("http://example.com/eyed3"));
    // The picture frame (more than 127 bytes) is held whole and the frames behind it are read.
    const int apic = FindFrameIndex(tag, QStringLiteral("APIC"));
    ASSERT_GE(apic, 0);
    // Picture data comes after the frame's MIME type and description, so only its end is compared.
    EXPECT_TRUE(tag.frames[std::size_t(apic)].data.endsWith(picture));
    // Every file is expected to hold exactly 13 frames.
    EXPECT_EQ(tag.frameCount(), 13);
}

INSTANTIATE_TEST_SUITE_P(ID3v2Fixtures, EyeD3File, ::testing::ValuesIn(EyeD3Rows), test::ByLabel());

// Damaged and old tags (tests/fixtures/make_id3_salvage_fixtures.py) against mutagen:
// every frame mutagen reads, this reader reads alike, except where a row says
// what this reader keeps instead.
struct SalvageRow {
    const char* file;
    // Expected readInPart().
    bool readInPart;
    // Whether the tag is expected to come from version 2.2.
    bool fromVersion22;
    std::vector<std::pair<const char*, const char*>> ours; // frame and text where we differ ("" = absent)
};

const SalvageRow SalvageRows[] = {
    // mutagen also keeps the start of the frame that runs past the tag.
    {"v23_frame_past_tag.mp3", true, false, {{"TALB", ""}}},
    {"v24_empty_data_length.mp3", true, false, {}},
    // mutagen reads by the stated size, which loses the last 4 bytes and the next frame.
    {"v24_short_frame_size.mp3", false, false,
     {{"TPE1", "Artist read by its data length"}, {"TALB", "Album after it"}}},
    {"v23_zero_size_frame.mp3", true, false, {}},
    {"v22_full.mp3", false, true, {}},
};

class SalvagedTag : public ::testing::TestWithParam<SalvageRow> {};

TEST_P(SalvagedTag, KeepsWhatMutagenReads)
{
    const SalvageRow& r = GetParam();
    // QUELT_FIXTURES is the fixture folder; the damaged files sit under id3/salvage.
    const QString path = QStringLiteral(QUELT_FIXTURES "/id3/salvage/") + QLatin1String(r.file);
    const ID3v2Tag tag = ReadID3v2(path);
    ASSERT_TRUE(tag.present) << r.file;
    EXPECT_EQ(tag.readInPart(), r.readInPart) << r.file;
    EXPECT_EQ(tag.fromVersion22, r.fromVersion22) << r.file;
    // A tag read in part or from 2.2 must ask before being written; other tags may do either.
    EXPECT_TRUE(tag.asksBeforeWriting() || !(r.readInPart || r.fromVersion22)) << r.file;
    const QJsonObject theirs = test::MutagenDump(path).value(QStringLiteral("v2")).toObject();
    ASSERT_FALSE(theirs.isEmpty()) << r.file;
    const QJsonObject text = theirs.value(QStringLiteral("text")).toObject();
    for (const char* id : TextIds) {
        QString expected = Str(text, id);
        // Listed frames replace mutagen's text; "" marks a frame this reader does not report.
        for (const auto& [frame, ours] : r.ours) {
            if (QLatin1String(frame) == QLatin1String(id))
                expected = QLatin1String(ours);
        }
        EXPECT_EQ(GetFrameText(tag, QLatin1String(id)), expected) << r.file << ' ' << id;
    }
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("COMM")), Str(theirs.value(QStringLiteral("comment")).toObject(), "text"))
        << r.file;
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("WXXX")), Str(theirs, "url")) << r.file;
    // Never rewritten as it is: the file's tag could lose what was not read.
    if (tag.asksBeforeWriting()) {
        test::TempDir dir;
        const QString copy = dir.file(QStringLiteral("copy.mp3"));
        SetFileContents(copy, FileContents(path));
        // The refusal returns InvalidFileFormatCode and leaves the copy identical to the fixture.
        EXPECT_EQ(WriteID3v2(copy, tag), InvalidFileFormatCode) << r.file;
        EXPECT_EQ(FileContents(copy), FileContents(path)) << r.file;
    }
}

INSTANTIATE_TEST_SUITE_P(ID3v2Fixtures, SalvagedTag, ::testing::ValuesIn(SalvageRows),
                         [](const ::testing::TestParamInfo<SalvageRow>& p) {
                             // Test names are the file names up to the first dot.
                             const std::string file = p.param.file;
                             return file.substr(0, file.find('.'));
                         });

// A tag that announces more bytes than the file holds keeps the frames the
// file holds (mutagen reads nothing of it).
TEST(ID3v2Fixtures, TagPastTheFileEndKeepsItsFrames)
{
    const ID3v2Tag tag = ReadID3v2(QStringLiteral(QUELT_FIXTURES "/id3/salvage/v23_tag_past_file.mp3"));
    ASSERT_TRUE(tag.present);
    EXPECT_TRUE(tag.readInPart());
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TIT2")), QStringLiteral("A") + QString(60, u'x'));
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TPE1")), QStringLiteral("A") + QString(80, u'y'));
}

TEST(ID3v2Fixtures, AppendedTagFoundThroughItsFooter)
{
    const QString path = test::Id3Fixture(QStringLiteral("v24_appended.mp3"));
    const QByteArray bytes = FileContents(path);
    const ID3v2Tag tag = ReadID3v2(path);
    ASSERT_TRUE(tag.present);
    EXPECT_TRUE(tag.footer);
    // The appended tag starts where the audio fixture's bytes end.
    EXPECT_EQ(tag.headerOffset, FileContents(test::Id3Fixture(QStringLiteral("audio.mp3"))).size());
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TIT2")), QStringLiteral("Appended title"));
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TRCK")), QStringLiteral("9"));
    // The path-based header search finds the same offset as the full read.
    EXPECT_EQ(FindID3v2Header(path).offset, tag.headerOffset);
}

TEST(ID3v2Fixtures, NoTagAndVersion22)
{
    const ID3v2Tag none = ReadID3v2(test::Id3Fixture(QStringLiteral("audio.mp3")));
    EXPECT_FALSE(none.present);
    // With no tag the offset is -1 and the status NoTag, and unlike the 2.2 tag this one needs no
    // asking.
    EXPECT_EQ(none.headerOffset, -1);
    EXPECT_EQ(none.status, ID3v2Status::NoTag);
    EXPECT_FALSE(none.asksBeforeWriting());
    const ID3v2Tag v22 = ReadID3v2(test::Id3Fixture(QStringLiteral("v22.mp3")));
    EXPECT_TRUE(v22.present);
    EXPECT_EQ(v22.status, ID3v2Status::Complete);
    EXPECT_TRUE(v22.fromVersion22);
    EXPECT_TRUE(v22.asksBeforeWriting());
    EXPECT_EQ(v22.version, QStringLiteral("ID3v2.2.0"));
    EXPECT_EQ(GetFrameText(v22, QStringLiteral("TIT2")), QStringLiteral("Old22"));
    // A path in a folder that does not exist reads as no tag, with offset -1.
    const ID3v2Tag missing = ReadID3v2(QStringLiteral("/nonexistent/x.mp3"));
    EXPECT_FALSE(missing.present);
    EXPECT_EQ(FindID3v2Header(QStringLiteral("/nonexistent/x.mp3")).offset, -1);
}

// Writing --------------------------------------------------------------------------

class ID3v2Write : public ::testing::Test {
protected:
    // Each test writes into a fresh temporary folder; audio is the tagless fixture.
    test::TempDir dir;
    QByteArray audio = FileContents(test::Id3Fixture(QStringLiteral("audio.mp3")));

    QString Song(const QByteArray& bytes, const char* name = "song.mp3")
    {
        // Writes the bytes to the named file in the folder and returns its path.
        const QString path = dir.file(QLatin1String(name));
        SetFileContents(path, bytes);
        return path;
    }

    // Sets the texts, writes, and checks with mutagen that they are there, that
    // every other frame is unchanged and that the audio is the same.
    void WriteAndCompare(const QString& path, const std::vector<std::pair<const char*, QString>>& texts)
    {
        // The dump is taken first so the audio hash and the unset frames can be compared
        // afterwards.
        const QJsonObject before = test::MutagenDump(path);
        ID3v2Tag tag = ReadID3v2(path);
        for (const auto& [id, text] : texts)
            SetFrameText(tag, QLatin1String(id), text);
        ASSERT_EQ(WriteID3v2(path, tag), 0) << path.toStdString();
        const QJsonObject after = test::MutagenDump(path);
        const QJsonObject v2 = after.value(QStringLiteral("v2")).toObject();
        ASSERT_FALSE(v2.isEmpty()) << path.toStdString();
        // The dump's audio hash must be the same before and after the write.
        EXPECT_EQ(Str(after, "audio_sha1"), Str(before, "audio_sha1")) << path.toStdString();
        const QJsonObject text = v2.value(QStringLiteral("text")).toObject();
        for (const auto& [id, value] : texts) {
            const QString key = QLatin1String(id);
            // COMM and WXXX sit apart from the "text" map in the dump, so they are looked up in
            // their own places.
            QString got = text.value(key).toString();
            if (key == u"COMM")
                got = Str(v2.value(QStringLiteral("comment")).toObject(), "text");
            else if (key == u"WXXX")
                got = Str(v2, "url");
            EXPECT_EQ(got, value) << id;
        }
        // Frames not set are byte for byte what they were.
        const QJsonObject oldFrames = before.value(QStringLiteral("v2")).toObject().value(QStringLiteral("frames")).toObject();
        const QJsonObject newFrames = v2.value(QStringLiteral("frames")).toObject();
        for (auto it = oldFrames.begin(); it != oldFrames.end(); ++it) {
            // Any dump key that begins with a set id counts as set, including keys with more after
            // the id.
            const bool set = std::any_of(texts.begin(), texts.end(),
                                         [&](const auto& t) { return it.key().startsWith(QLatin1String(t.first)); });
            if (!set) {
                EXPECT_EQ(newFrames.value(it.key()).toString(), it.value().toString())
                    << path.toStdString() << ' ' << it.key().toStdString();
            }
        }
        // And our own reader agrees.
        const ID3v2Tag back = ReadID3v2(path);
        // The reader must also see a Complete tag after the write.
        ASSERT_EQ(back.status, ID3v2Status::Complete);
        for (const auto& [id, value] : texts)
            EXPECT_EQ(GetFrameText(back, QLatin1String(id)), value.trimmed()) << id;
    }
};

TEST_F(ID3v2Write, NewTagIs1024BytesOfVersion230AtTheStart)
{
    const QString path = Song(audio);
    ID3v2Tag tag = ReadID3v2(path);
    ASSERT_FALSE(tag.present);
    SetFrameText(tag, QStringLiteral("TIT2"), QStringLiteral("Title"));
    ASSERT_EQ(WriteID3v2(path, tag), 0);
    const QByteArray bytes = FileContents(path);
    // A 10-byte header, 1024 bytes of room, then the audio.
    ASSERT_EQ(bytes.size(), audio.size() + 1024 + 10);
    // Version 3.0, no flags, and synchsafe size 00 00 08 00, which is 8 × 128 = 1024.
    EXPECT_EQ(bytes.left(10), QByteArray("ID3\x03\x00\x00\x00\x00\x08\x00", 10));
    EXPECT_EQ(bytes.mid(1034), audio);
    // After the 16-byte TIT2 frame the rest of the room is zero padding.
    EXPECT_EQ(bytes.mid(10 + 16, 1024 - 16), QByteArray(1024 - 16, '\0'));
}

TEST_F(ID3v2Write, EveryFrameAndEncodingReadBackByMutagen)
{
    const QString path = Song(audio);
    WriteAndCompare(path, {{"TIT2", QStringLiteral(u"Ψυχή 🎵")}, {"TPE1", QStringLiteral(u"Señor")},
                           {"TALB", QStringLiteral(u"日本")}, {"TYER", QStringLiteral("1999")},
                           {"TCON", QStringLiteral("(17)Rock")}, {"TRCK", QStringLiteral("4/9")},
                           {"COMM", QStringLiteral(u"Comment ✓")}, {"TCOM", QStringLiteral("Composer")},
                           {"TOPE", QStringLiteral(u"Ørig")}, {"TCOP", QStringLiteral(u"℗ 2020")},
                           {"WXXX", QStringLiteral("http://example.org/")},
                           {"TENC", QStringLiteral("Encoder")}});
}

TEST_F(ID3v2Write, ChangeThatFitsIsInPlace)
{
    // The frames and padding fill exactly 1024 bytes.
    const QByteArray original = Tag(3, TextFrame(3, "TIT2", "Short") + TextFrame(3, "TPE1", "Artist"), 1024 - 33) + audio;
    const QString path = Song(original);
    ID3v2Tag tag = ReadID3v2(path);
    SetFrameText(tag, QStringLiteral("TIT2"), QStringLiteral("Longer!!"));
    ASSERT_EQ(WriteID3v2(path, tag), 0);
    const QByteArray bytes = FileContents(path);
    EXPECT_EQ(bytes.size(), original.size());
    // The TIT2 frame is now 10 + 1 + 8 = 19 bytes, so the 17-byte TPE1 frame follows at 10 + 19,
    // moved 3 bytes into the padding.
    EXPECT_EQ(bytes.mid(10 + 19, 10 + 7), TextFrame(3, "TPE1", "Artist"));
    EXPECT_EQ(bytes.right(audio.size()), audio);
    const ID3v2Tag back = ReadID3v2(path);
    // The offsets SetFrameText worked out before the write match those read back from the file.
    EXPECT_EQ(back.frames[1].offset, tag.frames[1].offset);
    // The room stays 1024.
    EXPECT_EQ(back.size, 1024);
}

struct RoomRow {
    const char* label;
    int oldRoom; // the tag's size before the write, 0 without a tag
    int titleLength;
    // The tag size expected after the write.
    std::int64_t newRoom;
    // Whether the file keeps its inode through the write.
    bool inPlace;
};

// The room is the largest of the frames' size, 1024 and the old size. A 1013-character title makes
// a frame of 10 + 1 + 1013 = 1024 bytes, exactly the room, so the file is edited in place. A
// 2000-character title needs 2011 bytes, and the file is rewritten. Growing a 100-byte tag to 1024
// also rewrites it, while a 3000-byte room is kept although far less is used.
const RoomRow RoomRows[] = {
    {"no tag", 0, 5, 1024, false},
    {"small tag grows to the minimum", 100, 5, 1024, false},
    {"minimum kept", 1024, 5, 1024, true},
    {"large room never shrinks", 3000, 5, 3000, true},
    {"frames exactly fill the room", 1024, 1024 - 11, 1024, true},
    {"frames larger than the room", 1024, 2000, 2000 + 11, false},
};

class WriteRoom : public ID3v2Write, public ::testing::WithParamInterface<RoomRow> {};

TEST_P(WriteRoom, IsTheLargestOfFramesMinimumAndOldSize)
{
    const RoomRow& r = GetParam();
    const QByteArray title = TextFrame(3, "TIT2", "Title");
    // The 16-byte TIT2 frame plus padding make the old tag exactly oldRoom bytes.
    const QByteArray original = (r.oldRoom > 0 ? Tag(3, title, r.oldRoom - int(title.size())) : QByteArray()) + audio;
    const QString path = Song(original);
    ID3v2Tag tag = ReadID3v2(path);
    SetFrameText(tag, QStringLiteral("TIT2"), QString(r.titleLength, u't'));
    struct stat before {};
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &before), 0);
    ASSERT_EQ(WriteID3v2(path, tag), 0) << r.label;
    struct stat after {};
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &after), 0);
    // The in-place rows must keep the inode, and the other rows must end with a different one.
    EXPECT_EQ(after.st_ino == before.st_ino, r.inPlace) << r.label;
    const QByteArray bytes = FileContents(path);
    // The file is the header, the room, then the audio.
    EXPECT_EQ(bytes.size(), ID3v2HeaderSize + r.newRoom + audio.size()) << r.label;
    EXPECT_EQ(bytes.right(audio.size()), audio) << r.label;
    const ID3v2Tag back = ReadID3v2(path);
    EXPECT_EQ(back.size, r.newRoom) << r.label;
    EXPECT_EQ(GetFrameText(back, QStringLiteral("TIT2")), QString(r.titleLength, u't')) << r.label;
}

INSTANTIATE_TEST_SUITE_P(ID3v2Write, WriteRoom, ::testing::ValuesIn(RoomRows), test::ByLabel());

class FixtureRoundTrip : public ID3v2Write, public ::testing::WithParamInterface<const char*> {};

TEST_P(FixtureRoundTrip, WritesAndReadsBack)
{
    const char* file = GetParam();
    SCOPED_TRACE(file);
    const QString path = test::CopyId3Fixture(QLatin1String(file), dir.path());
    // The second write, a 3000-character comment plus an album, runs on a file already written
    // once by the first.
    WriteAndCompare(path, {{"TIT2", QStringLiteral(u"Round trip Ω")}});
    WriteAndCompare(path, {{"COMM", QString(3000, u'c')}, {"TALB", QStringLiteral(u"Grown album")}});
}

INSTANTIATE_TEST_SUITE_P(ID3v2Write, FixtureRoundTrip, ::testing::ValuesIn(TagFixtures), FixtureName);

TEST_F(ID3v2Write, BigPictureStaysAndAudioIsUnchanged)
{
    // Creates the two files with large pictures in the folder.
    ASSERT_TRUE(test::MakeBigPictureFixtures(dir.path()));
    for (const char* file : {"picture_v23.mp3", "picture_v24.mp3"}) {
        SCOPED_TRACE(file);
        const QString path = dir.file(QLatin1String(file));
        const std::int64_t before = FileContents(path).size();
        WriteAndCompare(path, {{"TIT2", QStringLiteral("New title")}});
        EXPECT_EQ(FileContents(path).size(), before) << "fits the padding: rewritten in place";
        // 15,000 'Ж' need UTF-16, about 30,000 bytes, and the file must grow.
        WriteAndCompare(path, {{"COMM", QString(15'000, u'Ж')}});
        EXPECT_GT(FileContents(path).size(), before);
    }
}

TEST_F(ID3v2Write, FooterIsKeptInPlaceAndWhenGrowing)
{
    const QByteArray original = FileContents(test::Id3Fixture(QStringLiteral("v24_appended.mp3")));
    const QString path = Song(original);
    // The trailing ID3v1 block, which must survive each write.
    const QByteArray v1 = original.right(128);
    // 5, then 5000 to grow the tag, then 7, which fits the grown room.
    for (const int length : {5, 5000, 7}) {
        ID3v2Tag tag = ReadID3v2(path);
        ASSERT_TRUE(tag.present);
        SetFrameText(tag, QStringLiteral("TIT2"), QString(length, u't'));
        ASSERT_EQ(WriteID3v2(path, tag), 0);
        const QByteArray bytes = FileContents(path);
        EXPECT_EQ(bytes.left(audio.size()), audio);
        EXPECT_EQ(bytes.right(128), v1);
        const ID3v2Tag back = ReadID3v2(path);
        ASSERT_TRUE(back.present) << length;
        EXPECT_EQ(back.headerOffset, audio.size());
        EXPECT_TRUE(back.footer);
        EXPECT_EQ(GetFrameText(back, QStringLiteral("TIT2")), QString(length, u't'));
        EXPECT_EQ(GetFrameText(back, QStringLiteral("TRCK")), QStringLiteral("9"));
        // The footer "3DI" must sit right after the header and the room.
        EXPECT_EQ(bytes.mid(qsizetype(back.headerOffset) + 10 + back.size, 3), "3DI");
        // The ID3v1 block behind the footer still reads.
        EXPECT_EQ(ReadID3v1(path).title, QStringLiteral("V1 title"));
    }
}

struct UnreadableRow {
    const char* label;
    QByteArray tag; // written in front of the audio
    const char* fixture = nullptr; // or, instead, a whole fixture file
};

// Each row is a tag that reads only in part or comes from 2.2. The 2.2 row uses a whole fixture
// file; the others put the tag in front of the audio.
const UnreadableRow UnreadableRows[] = {
    {"zero-size frame", Tag(3, GoodFrame + Frame(3, "TPE1", {}), 10)},
    {"300 frames", Tag(3, TextFrames(300), 10)},
    {"version 2.2", {}, "v22.mp3"},
    {"256 MB tag in a small file", Header(3, 0x0FFFFFFF) + GoodFrame},
    {"junk after the frames", Tag(3, GoodFrame + "\x01junk", 10)},
    {"frame over the limit", Tag(3, GoodFrame + Frame(3, "APIC", QByteArray(MaxID3v2FrameData + 2, 'p')), 10)},
    {"frame past the tag", Tag(3, GoodFrame + Frame(3, "TPE1", QByteArray("\0artist", 7)).chopped(3))},
    {"2.4 data length indicator without data",
     Tag(4, GoodFrame + Frame(4, "TPE1", QByteArray(4, '\0'), QByteArray("\0\x01", 2)), 10)},
};

class UnreadableTag : public ID3v2Write, public ::testing::WithParamInterface<UnreadableRow> {};

TEST_P(UnreadableTag, IsNeverRewritten)
{
    const UnreadableRow& r = GetParam();
    const QByteArray file = r.fixture ? FileContents(test::Id3Fixture(QLatin1String(r.fixture))) : r.tag + audio;
    const QString path = Song(file, "bad.mp3");
    ID3v2Tag tag = ReadID3v2(path);
    SetFrameText(tag, QStringLiteral("TIT2"), QStringLiteral("Changed"));
    // The write is refused with InvalidFileFormatCode, and the file bytes must not change.
    EXPECT_EQ(WriteID3v2(path, tag), InvalidFileFormatCode) << r.label;
    EXPECT_TRUE(FileContents(path) == file) << r.label << ": file changed";
}

INSTANTIATE_TEST_SUITE_P(ID3v2Write, UnreadableTag, ::testing::ValuesIn(UnreadableRows), test::ByLabel());

TEST_F(ID3v2Write, TooManyFramesFailInsteadOfBeingUnreadable)
{
    QByteArray frames;
    // MaxID3v2Frames frames still read Complete.
    for (int i = 0; i < MaxID3v2Frames; ++i)
        frames += TextFrame(3, "TXXX", "x");
    const QByteArray original = Tag(3, frames, 10) + audio;
    const QString path = Song(original);
    ID3v2Tag tag = ReadID3v2(path);
    ASSERT_EQ(tag.status, ID3v2Status::Complete);
    // The new TIT2 frame takes the tag one past the frame limit.
    SetFrameText(tag, QStringLiteral("TIT2"), QStringLiteral("One too many"));
    // The write fails instead of producing a tag that would read only in part.
    EXPECT_EQ(WriteID3v2(path, tag), InvalidFileFormatCode);
    EXPECT_EQ(FileContents(path), original);
}

TEST_F(ID3v2Write, MissingFileAndFolders)
{
    // A missing path gives 53, as for ID3v1.
    EXPECT_EQ(WriteID3v2(dir.file(QStringLiteral("none.mp3")), ID3v2Tag{}), 53);
    const QString folder = dir.file(QStringLiteral("folder.mp3"));
    ASSERT_TRUE(std::filesystem::create_directory(folder.toStdString()));
    // Writes to a folder and inserts into it must fail with some nonzero code; reads report no
    // tag.
    EXPECT_NE(WriteID3v2(folder, ID3v2Tag{}), 0);
    EXPECT_NE(WriteID3v1(folder, ID3v1Tag{}), 0);
    EXPECT_NE(InsertBytes(folder, 0, 1), 0);
    EXPECT_FALSE(ReadID3v2(folder).present);
    EXPECT_FALSE(ReadID3v1(folder).present);
}

// InsertBytes -----------------------------------------------------------------

const QByteArray InsertBase("0123456789");

struct InsertRow {
    const char* label;
    std::int64_t offset;
    std::int64_t count;
    QByteArray expected;
};

// Inserted bytes are zeros at the offset. A count of -2 inserts two, an offset past the end
// appends, and a count of 0 leaves the file unchanged.
const InsertRow InsertRows[] = {
    {"middle", 4, 3, QByteArray("0123\0\0\0" "456789", 13)},
    {"negative count", 0, -2, QByteArray("\0\0" "0123456789", 12)},
    {"beyond the end", 100, 1, QByteArray("0123456789\0", 11)},
    {"nothing", 5, 0, InsertBase},
};

class Insert : public ID3v2Write, public ::testing::WithParamInterface<InsertRow> {};

TEST_P(Insert, Bytes)
{
    const InsertRow& r = GetParam();
    const QString path = Song(InsertBase, "insert.bin");
    EXPECT_EQ(InsertBytes(path, r.offset, r.count), 0) << r.label;
    EXPECT_EQ(FileContents(path), r.expected) << r.label;
}

INSTANTIATE_TEST_SUITE_P(ID3v2Write, Insert, ::testing::ValuesIn(InsertRows), test::ByLabel());

TEST_F(ID3v2Write, InsertBytesIntoAMissingFileGives53)
{
    // InsertBytes also gives 53 for a missing file.
    EXPECT_EQ(InsertBytes(dir.file(QStringLiteral("none.bin")), 0, 4), 53);
}

TEST_F(ID3v2Write, CopyKeepsPermissionsLinksAndLeavesNoTemporary)
{
    const QString target = Song(QByteArray(300'000, 'x'), "real.mp3");
    const QString link = dir.file(QStringLiteral("link.mp3"));
    ASSERT_EQ(::symlink(target.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
    ASSERT_EQ(::chmod(target.toLocal8Bit().constData(), 0640), 0);
    // Inserting through the link must edit its target.
    ASSERT_EQ(InsertBytes(link, 100'000, 5), 0);
    struct stat st {};
    ASSERT_EQ(::lstat(link.toLocal8Bit().constData(), &st), 0);
    // The link is still a link and has not been replaced by a regular file.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(target.toLocal8Bit().constData(), &st), 0);
    // The target keeps mode 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    const QByteArray bytes = FileContents(target);
    // Five zero bytes at 100,000, with the rest shifted behind them.
    EXPECT_EQ(bytes.size(), 300'005);
    EXPECT_EQ(bytes.mid(100'000, 5), QByteArray(5, '\0'));
    EXPECT_EQ(bytes.mid(100'005), QByteArray(200'000, 'x'));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path().toStdString()))
        ++entries;
    // Only real.mp3 and link.mp3 remain, so no temporary file is left in the folder.
    EXPECT_EQ(entries, 2);
}

TEST_F(ID3v2Write, ReadOnlyFileIsLeftAlone)
{
    // Root ignores the missing write bit, so the refusal could not be seen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write read-only files";
    const QString path = Song(audio);
    ::chmod(path.toLocal8Bit().constData(), 0444);
    ID3v2Tag tag;
    SetFrameText(tag, QStringLiteral("TIT2"), QStringLiteral("x"));
    // Both the tag write and the raw insert return 70, and the file stays as it was.
    EXPECT_EQ(WriteID3v2(path, tag), 70);
    EXPECT_EQ(InsertBytes(path, 0, 10), 70);
    EXPECT_EQ(FileContents(path), audio);
}

} // namespace
} // namespace quelt

namespace quelt {
namespace {

// Fixes found by reading real files as mutagen and eyeD3 read them ----------------

// A 2.4.0 tag whose frame sizes a player wrote as plain big-endian numbers.
TEST(ID3v2Fixes, PlainFrameSizesInVersion24AreRead)
{
    const QByteArray title(200, 'T');
    const QByteArray frames = Frame(3, "TIT2", QByteArray(1, '\0') + title) // plain size 201 = 0x00 0x00 0x00 0xC9
        + Frame(3, "TPE1", QByteArray(1, '\0') + QByteArray(130, 'A'))     // 0x83: 131 plain, 3 synchsafe
        + TextFrame(3, "TALB", "Album");
    // The frames were built with plain version 3 sizes inside a 2.4 tag. 201 ends in 0xC9 and 131
    // in 0x83, both with the top bit set, so neither is synchsafe. Read as synchsafe, 0x83 would
    // give 3, and TALB behind them would be lost.
    const ID3v2Tag tag = Parse(Tag(4, frames, 64));
    ASSERT_TRUE(tag.present);
    EXPECT_EQ(tag.status, ID3v2Status::Complete);
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TIT2")), QString::fromLatin1(title));
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TALB")), QStringLiteral("Album"));
    // Written back, the sizes are synchsafe as the version demands.
    const auto block = FormatID3v2(tag, MinID3v2TagSize);
    ASSERT_TRUE(block.has_value());
    // Written back, 201 is synchsafe: 1 × 128 + 73, the bytes 0x01 0x49.
    EXPECT_TRUE(block->contains(QByteArray("TIT2") + WriteSynchsafe(201)));
    EXPECT_EQ(GetFrameText(Parse(*block), QStringLiteral("TPE1")), QString(130, u'A'));

    // Sizes below 128 read the same either way; a synchsafe tag stays read as one.
    const ID3v2Tag proper = Parse(Tag(4, Frame(4, "TIT2", QByteArray(1, '\0') + title), 16));
    // A proper synchsafe 201-byte frame stays Complete.
    EXPECT_EQ(proper.status, ID3v2Status::Complete);
    EXPECT_EQ(GetFrameText(proper, QStringLiteral("TIT2")), QString::fromLatin1(title));
}

TEST(ID3v2Fixes, Version24YearIsTheRecordingTime)
{
    ID3v2Tag v4 = Parse(Tag(4, TextFrame(4, "TDRC", "2019-05-04T10:00") + TextFrame(4, "TIT2", "T"), 100));
    // Asking a 2.4 tag for TYER gives the first four characters of TDRC.
    EXPECT_EQ(GetFrameText(v4, QStringLiteral("TYER")), QStringLiteral("2019"));
    SetFrameText(v4, QStringLiteral("TYER"), QStringLiteral("2021"));
    // Setting TYER in 2.4 writes TDRC and adds no TYER frame.
    EXPECT_EQ(FindFrameIndex(v4, QStringLiteral("TYER")), -1);
    EXPECT_EQ(GetFrameText(v4, QStringLiteral("TDRC")), QStringLiteral("2021"));
    // The year survives formatting and parsing again.
    const ID3v2Tag back = Parse(*FormatID3v2(v4, MinID3v2TagSize));
    EXPECT_EQ(GetFrameText(back, QStringLiteral("TYER")), QStringLiteral("2021"));

    // A new year in a 2.4.0 tag without one goes to TDRC; a 2.3.0 tag keeps TYER.
    ID3v2Tag empty4 = Parse(Tag(4, TextFrame(4, "TIT2", "T"), 100));
    // A year set in a 2.4 tag that has none creates a TDRC frame.
    SetFrameText(empty4, QStringLiteral("TYER"), QStringLiteral("1999"));
    EXPECT_GE(FindFrameIndex(empty4, QStringLiteral("TDRC")), 0);
    ID3v2Tag v3 = Parse(Tag(3, TextFrame(3, "TYER", "1980"), 100));
    SetFrameText(v3, QStringLiteral("TYER"), QStringLiteral("1981"));
    EXPECT_EQ(GetFrameText(v3, QStringLiteral("TYER")), QStringLiteral("1981"));
    EXPECT_EQ(FindFrameIndex(v3, QStringLiteral("TDRC")), -1);
    // In a 2.3 tag, TYER is never taken from TDRC.
    EXPECT_EQ(GetFrameText(Parse(Tag(3, TextFrame(3, "TDRC", "2000"), 10)), QStringLiteral("TYER")), QString());
}

QByteArray CommentFrame(int major, const char* lang, const QByteArray& description, const QByteArray& text)
{
    // Encoding 0, the 3-byte language, the description, a NUL, then the text.
    return Frame(major, "COMM", QByteArray(1, '\0') + lang + description + '\0' + text);
}

TEST(ID3v2Fixes, CommentIsTheFrameWithoutDescription)
{
    // A described comment whose text starts with a space.
    const QByteArray normalisation = CommentFrame(3, "eng", "iTunNORM", " 00000A2B 00000B3C");
    ID3v2Tag tag = Parse(Tag(3, normalisation + CommentFrame(3, "deu", "", "Hallo"), 100));
    // The frame without a description is chosen although it comes second.
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("COMM")), QStringLiteral("Hallo"));
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("COMM"), FrameTextMode::Number), QStringLiteral("deu"));

    SetFrameText(tag, QStringLiteral("COMM"), QStringLiteral("New"));
    SetFrameText(tag, QStringLiteral("COMM"), QString()); // clearing touches the same frame
    SetFrameText(tag, QStringLiteral("COMM"), QStringLiteral("Newer"));
    const ID3v2Tag back = Parse(*FormatID3v2(tag, MinID3v2TagSize));
    // Setting, clearing and setting again touch the same frame, so there are still 2 frames.
    ASSERT_EQ(back.frameCount(), 2);
    // The described frame is unchanged byte for byte.
    EXPECT_EQ(back.frames[0].data, QByteArray("eng") + "iTunNORM" + '\0' + " 00000A2B 00000B3C");
    EXPECT_EQ(GetFrameText(back, QStringLiteral("COMM")), QStringLiteral("Newer"));

    // Only a described comment: it is read, but a write adds a comment of its own.
    ID3v2Tag described = Parse(Tag(3, normalisation, 100));
    // The only comment is described, and it is read trimmed.
    EXPECT_EQ(GetFrameText(described, QStringLiteral("COMM")), QStringLiteral("00000A2B 00000B3C"));
    SetFrameText(described, QStringLiteral("COMM"), QStringLiteral("Mine"));
    // Setting adds a plain comment next to the described one.
    ASSERT_EQ(described.frameCount(), 2);
    EXPECT_EQ(described.frames[0].data, QByteArray("eng") + "iTunNORM" + '\0' + " 00000A2B 00000B3C");
    EXPECT_EQ(GetFrameText(described, QStringLiteral("COMM")), QStringLiteral("Mine"));
    // Clearing when there is no plain comment leaves the described one alone.
    ID3v2Tag untouched = Parse(Tag(3, normalisation, 100));
    SetFrameText(untouched, QStringLiteral("COMM"), QString());
    // The described frame keeps its data.
    EXPECT_EQ(untouched.frameCount(), 1);
    EXPECT_FALSE(untouched.frames[0].data.isEmpty());
}

// Bytes 0x80 to 0x9F of ISO-8859-1 texts are what taggers on Windows meant.
TEST(ID3v2Fixes, Latin1TextsReadWindows1252Punctuation)
{
    const ID3v2Tag tag = Parse(Tag(3, TextFrame(3, "TIT2", "Don\x92t \x93stop\x94 \x80 5 \x85"), 10));
    EXPECT_EQ(GetFrameText(tag, QStringLiteral("TIT2")), QStringLiteral(u"Don’t “stop” € 5 …"));
    // 0x81 has no Windows-1252 character and stays U+0081.
    EXPECT_EQ(BytesToText(QByteArray("Caf\xE9 \x96 \x81", 8)), QStringLiteral(u"Café – \u0081"));
    // A control character 0x80-0x9F set by a caller is stored as UTF-16, so it reads back.
    ID3v2Tag set;
    SetFrameText(set, QStringLiteral("TIT2"), QStringLiteral(u"a\u0092b"));
    EXPECT_EQ(GetFrameText(Parse(*FormatID3v2(set, MinID3v2TagSize)), QStringLiteral("TIT2")), QStringLiteral(u"a\u0092b"));
}

} // namespace
} // namespace quelt
