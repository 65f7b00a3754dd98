/*
 * Tests for the MPEG audio header decoder and the MP3 stream reader, driven by byte streams built
 * in memory and by fixture files. The helpers in the first anonymous namespace assemble the bytes:
 * Rate and Header build a four-byte frame header, and Frame pads a header to the decoded frame
 * length. XingFrame and ID3v2Tag wrap those frames in encoder and tag structures. Table-driven
 * suites check decoding, frame searches and the stream summary returned by ReadMP3InfoFromBytes.
 * The file tests compare ReadMP3Info with ffprobe output kept in a CSV next to the fixtures, and
 * with a live ffprobe or mutagen run when those tools exist; those tests skip themselves
 * otherwise.
 */
#include "metadata/MP3Info.h"
#include "metadata/MPEGHeader.h"

#include "RowName.h"
#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTextStream>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace quelt;
using quelt::test::ReadBytes;
using quelt::test::TempDir;
using quelt::test::WriteBytes;

namespace {

// Second header byte: sync bits, version and layer, protection bit 1 (no CRC).
constexpr std::uint8_t Mpeg1Layer3 = 0xFB;
constexpr std::uint8_t Mpeg1Layer2 = 0xFD;
constexpr std::uint8_t Mpeg1Layer1 = 0xFF;
constexpr std::uint8_t Mpeg2Layer3 = 0xF3;
constexpr std::uint8_t Mpeg2Layer1 = 0xF7;
constexpr std::uint8_t Mpeg25Layer3 = 0xE3;
constexpr std::uint8_t Mpeg25Layer2 = 0xE5;

// Builds the third header byte: the bitrate index in the top four bits, the sampling rate index in
// the next two, and padding as the 0x02 bit. For example, Rate(9, 0) is 0x90 and Rate(9, 0, true)
// is 0x92.
constexpr std::uint8_t Rate(int bitrateIndex, int rateIndex, bool padding = false)
{
    return std::uint8_t(bitrateIndex << 4 | rateIndex << 2 | (padding ? 2 : 0));
}

// Returns exactly four bytes: 0xFF, then b1, b2 and b3 in that order, so b1 is the header's second
// byte. b3 defaults to 0.
QByteArray Header(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3 = 0)
{
    return QByteArray::fromRawData("\xFF", 1) + QByteArray(1, char(b1)) + QByteArray(1, char(b2)) + QByteArray(1, char(b3));
}

// A whole frame: the header, `body` behind it, zeros to the frame length.
QByteArray Frame(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3 = 0, const QByteArray& body = {})
{
    QByteArray frame = Header(b1, b2, b3);
    // Frame depends on the decoder under test to learn its own length, so a header the decoder
    // rejects fails the running test here instead of producing a stream of the wrong size.
    const auto header = DecodeFrameHeader(frame);
    EXPECT_TRUE(header.has_value());
    frame += body;
    // resize pads the frame with zeros up to frameLength, and cuts a body that runs past it. A
    // rejected header leaves just the four header bytes.
    frame.resize(header ? header->frameLength : 4, '\0');
    return frame;
}

// Concatenates count copies; a count of zero or less gives an empty array.
QByteArray Repeat(const QByteArray& frame, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += frame;
    return out;
}

// A "Xing" frame as encoders write it: the tag behind the side information.
QByteArray XingFrame(std::uint8_t b1, std::uint8_t b2, std::uint32_t frames = 0)
{
    // 32 zero bytes stand for the side information, so the tag begins at byte 36 of the frame. A
    // flags word with only its lowest bit set follows the tag, then `frames` as four big-endian
    // bytes.
    QByteArray body(32, '\0');
    body += "Xing";
    body += QByteArray("\0\0\0\1", 4);
    for (int shift = 24; shift >= 0; shift -= 8)
        body += char((frames >> shift) & 0xFF);
    return Frame(b1, b2, 0, body);
}

// An ID3v2 tag of `bodySize` bytes (synchsafe size), filled with bytes that
// hold stray sync patterns: version 2.3.0, or 2.4.0 with a footer.
QByteArray ID3v2Tag(std::uint32_t bodySize, bool footer = false)
{
    // The header is 10 bytes: "ID3", two version bytes, a flags byte (0x10 when a footer is
    // wanted), and four size bytes. The whole tag is therefore 10 + bodySize bytes, or 20 +
    // bodySize with a footer; ID3v2Tag(2000) is 2010 bytes.
    QByteArray tag = footer ? QByteArray("ID3\x04\x00", 5) : QByteArray("ID3\x03\x00", 5);
    tag += char(footer ? 0x10 : 0x00);
    // Synchsafe: each of the four bytes carries seven bits, most significant first, so no size
    // byte has its top bit set.
    for (int shift = 21; shift >= 0; shift -= 7)
        tag += char((bodySize >> shift) & 0x7F);
    QByteArray body(qsizetype(bodySize), '\0');
    // Every 997 bytes, the body receives the first three bytes of Header(Mpeg1Layer3, Rate(9, 0)).
    // A search that ignored the tag size would stop on them. The i + 3 < size test keeps all three
    // writes inside the body.
    for (qsizetype i = 0; i + 3 < body.size(); i += 997) {
        body[i] = char(0xFF);
        body[i + 1] = char(0xFB);
        body[i + 2] = char(0x90);
    }
    tag += body;
    if (footer)
        tag += QByteArray("3DI\x04\x00\x10", 6) + tag.mid(6, 4);
    return tag;
}

QString FixturePath(const QString& name)
{
    // QUELT_FIXTURES is a string literal macro, pasted in front of the mpeg subfolder.
    return QStringLiteral(QUELT_FIXTURES "/mpeg/") + name;
}

// One line of ffprobe.csv: the expected file name, text fields, numbers, VBR flag, frame count and
// duration, in column order.
struct ProbeRow {
    QString file, version, layer;
    int bitrate = 0, sampleRate = 0, channels = 0;
    QString channelMode;
    bool vbr = false;
    int frames = 0;
    double duration = 0;
};

// A failed open only records a test failure; the function still returns whatever rows it read,
// possibly none, and callers check the count.
std::vector<ProbeRow> ProbeRows()
{
    QFile csv(FixturePath(QStringLiteral("ffprobe.csv")));
    EXPECT_TRUE(csv.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&csv);
    // Drops the CSV's header line.
    in.readLine();
    std::vector<ProbeRow> rows;
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(u',');
        // Lines without exactly ten comma-separated fields, such as a blank last line, are skipped
        // rather than read as zeros.
        if (f.size() != 10)
            continue;
        // The VBR column counts as true only when it is exactly "1".
        rows.push_back({f[0], f[1], f[2], f[3].toInt(), f[4].toInt(), f[5].toInt(), f[6], f[7] == u"1",
                        f[8].toInt(), f[9].toDouble()});
    }
    return rows;
}

// Samples per frame: 384 for Layer I, 576 for Layer III outside MPEG 1, and 1152 for every other
// case. Callers divide it by the sample rate to get one frame's duration, which serves as the
// tolerance for a duration match.
int SamplesOf(const ProbeRow& row)
{
    if (row.layer == u"Layer I")
        return 384;
    return row.layer == u"Layer III" && row.version != u"MPEG 1" ? 576 : 1152;
}

// Drops the four-character "Kbps" suffix, so "128Kbps" gives 128; text without a number gives 0.
int KbpsOf(const QString& text)
{
    return text.chopped(4).toInt();
}

// Looks only at this fixed path; an ffprobe installed elsewhere is not seen, and the tests that
// need it skip.
bool HaveFfprobe()
{
    return QFile::exists(QStringLiteral("/usr/bin/ffprobe"));
}

// ffprobe's stream duration and frame (packet) count of a file.
std::pair<double, int> LiveProbe(const QString& path)
{
    // -count_packets makes ffprobe read the whole stream, so nb_read_packets is a true packet
    // count rather than an estimate from the header.
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("/usr/bin/ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
                   QStringLiteral("-select_streams"), QStringLiteral("a:0"), QStringLiteral("-show_entries"),
                   QStringLiteral("stream=duration,nb_read_packets"), QStringLiteral("-of"),
                   QStringLiteral("default=noprint_wrappers=1"), path});
    // A run that fails to finish in 30 seconds records a failure, but parsing still goes on with
    // whatever output exists.
    EXPECT_TRUE(ffprobe.waitForFinished(30000));
    std::map<QString, QString> values;
    // Each output line is key=value; section(u'=', 1) keeps everything after the first '='.
    for (const QString& line : QString::fromUtf8(ffprobe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        values[line.section(u'=', 0, 0)] = line.section(u'=', 1);
    // A key that ffprobe did not print becomes an empty string in the map, so it reads as 0.
    return {values[QStringLiteral("duration")].toDouble(), values[QStringLiteral("nb_read_packets")].toInt()};
}

} // namespace

// --- Frame headers --------------------------------------------------------

namespace {

// One decoding case: the header's second and third bytes, and the expected version, layer, bitrate
// in kbit/s, sample rate in Hz, frame length in bytes and samples per frame.
struct HeaderRow {
    const char* label;
    std::uint8_t b1, b2;
    MPEGVersion version;
    MPEGLayer layer;
    int kbps, rate, length, samples;
};

const HeaderRow HeaderRows[] = {
    {"MPEG 1 L3 128k 44.1", Mpeg1Layer3, Rate(9, 0), MPEGVersion::MPEG1, MPEGLayer::LayerIII, 128, 44100, 417, 1152},
    {"MPEG 1 L3 128k 44.1 padded", Mpeg1Layer3, Rate(9, 0, true), MPEGVersion::MPEG1, MPEGLayer::LayerIII, 128, 44100, 418, 1152},
    {"MPEG 1 L3 320k 32", Mpeg1Layer3, Rate(14, 2), MPEGVersion::MPEG1, MPEGLayer::LayerIII, 320, 32000, 1440, 1152},
    {"MPEG 1 L3 32k 48", Mpeg1Layer3, Rate(1, 1), MPEGVersion::MPEG1, MPEGLayer::LayerIII, 32, 48000, 96, 1152},
    {"MPEG 1 L2 384k 32", Mpeg1Layer2, Rate(14, 2), MPEGVersion::MPEG1, MPEGLayer::LayerII, 384, 32000, 1728, 1152},
    {"MPEG 1 L2 56k 48", Mpeg1Layer2, Rate(3, 1), MPEGVersion::MPEG1, MPEGLayer::LayerII, 56, 48000, 168, 1152},
    {"MPEG 1 L1 448k 32", Mpeg1Layer1, Rate(14, 2), MPEGVersion::MPEG1, MPEGLayer::LayerI, 448, 32000, 672, 384},
    {"MPEG 1 L1 32k 44.1 padded", Mpeg1Layer1, Rate(1, 0, true), MPEGVersion::MPEG1, MPEGLayer::LayerI, 32, 44100, 36, 384},
    {"MPEG 2 L3 8k 24", Mpeg2Layer3, Rate(1, 1), MPEGVersion::MPEG2, MPEGLayer::LayerIII, 8, 24000, 24, 576},
    {"MPEG 2 L3 160k 22.05", Mpeg2Layer3, Rate(14, 0), MPEGVersion::MPEG2, MPEGLayer::LayerIII, 160, 22050, 522, 576},
    {"MPEG 2 L1 256k 16", Mpeg2Layer1, Rate(14, 2), MPEGVersion::MPEG2, MPEGLayer::LayerI, 256, 16000, 768, 384},
    {"MPEG 2.5 L3 8k 8", Mpeg25Layer3, Rate(1, 2), MPEGVersion::MPEG25, MPEGLayer::LayerIII, 8, 8000, 72, 576},
    {"MPEG 2.5 L3 64k 11.025", Mpeg25Layer3, Rate(8, 0), MPEGVersion::MPEG25, MPEGLayer::LayerIII, 64, 11025, 417, 576},
    {"MPEG 2.5 L2 160k 8 padded (longest)", Mpeg25Layer2, Rate(14, 2, true), MPEGVersion::MPEG25, MPEGLayer::LayerII, 160, 8000, MaxFrameLength, 1152},
};

class HeaderDecoding : public ::testing::TestWithParam<HeaderRow> {};

} // namespace

TEST_P(HeaderDecoding, DecodesVersionLayerAndLength)
{
    const HeaderRow& c = GetParam();
    // The fourth header byte is left at 0; it does not enter any of the checked values.
    const auto h = DecodeFrameHeader(Header(c.b1, c.b2));
    ASSERT_TRUE(h.has_value()) << c.label;
    EXPECT_EQ(h->version, c.version) << c.label;
    EXPECT_EQ(h->layer, c.layer) << c.label;
    EXPECT_EQ(h->bitrate, c.kbps) << c.label;
    EXPECT_EQ(h->sampleRate, c.rate) << c.label;
    EXPECT_EQ(h->frameLength, c.length) << c.label;
    EXPECT_EQ(h->samplesPerFrame, c.samples) << c.label;
}

INSTANTIATE_TEST_SUITE_P(MPEGFrameHeader, HeaderDecoding, ::testing::ValuesIn(HeaderRows), quelt::test::ByLabel());

// Every row of ISO/IEC 11172-3 and 13818-3, indexes 1..14.
namespace {

// One bitrate table row: kbps[i - 1] is the rate for bitrate index i, from 1 through 14.
struct BitrateRow {
    const char* label;
    MPEGVersion version;
    MPEGLayer layer;
    std::array<int, 14> kbps;
};

const BitrateRow BitrateRows[] = {
    {"MPEG 1 layer I", MPEGVersion::MPEG1, MPEGLayer::LayerI,
     {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}},
    {"MPEG 1 layer II", MPEGVersion::MPEG1, MPEGLayer::LayerII,
     {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384}},
    {"MPEG 1 layer III", MPEGVersion::MPEG1, MPEGLayer::LayerIII,
     {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {"MPEG 2 layer I", MPEGVersion::MPEG2, MPEGLayer::LayerI,
     {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}},
    {"MPEG 2 layer II", MPEGVersion::MPEG2, MPEGLayer::LayerII,
     {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
    {"MPEG 2.5 layer III", MPEGVersion::MPEG25, MPEGLayer::LayerIII,
     {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};

class BitrateTable : public ::testing::TestWithParam<BitrateRow> {};

struct SampleRateRow {
    const char* label;
    MPEGVersion version;
    std::array<int, 3> hz;
};

const SampleRateRow SampleRateRows[] = {
    {"MPEG 1", MPEGVersion::MPEG1, {44100, 48000, 32000}},
    {"MPEG 2", MPEGVersion::MPEG2, {22050, 24000, 16000}},
    {"MPEG 2.5", MPEGVersion::MPEG25, {11025, 12000, 8000}},
};

class SampleRateTable : public ::testing::TestWithParam<SampleRateRow> {};

} // namespace

TEST_P(BitrateTable, MatchesTheStandard)
{
    const BitrateRow& row = GetParam();
    // Index 0 (free format) and index 15 both map to 0, the same value the function gives for a
    // rate it cannot name.
    EXPECT_EQ(BitrateKbps(row.version, row.layer, 0), 0);
    EXPECT_EQ(BitrateKbps(row.version, row.layer, 15), 0);
    for (int i = 1; i <= 14; ++i)
        EXPECT_EQ(BitrateKbps(row.version, row.layer, i), row.kbps[std::size_t(i - 1)])
            << int(row.version) << "/" << int(row.layer) << " index " << i;
}

INSTANTIATE_TEST_SUITE_P(MPEGFrameHeader, BitrateTable, ::testing::ValuesIn(BitrateRows), quelt::test::ByLabel());

TEST_P(SampleRateTable, MatchesTheStandard)
{
    const SampleRateRow& row = GetParam();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SampleRateHz(row.version, i), row.hz[std::size_t(i)]);
    // Index 3 is the one rate index outside the table, and it gives 0.
    EXPECT_EQ(SampleRateHz(row.version, 3), 0);
}

INSTANTIATE_TEST_SUITE_P(MPEGFrameHeader, SampleRateTable, ::testing::ValuesIn(SampleRateRows),
                         quelt::test::ByLabel());

namespace {

struct InvalidHeaderRow {
    const char* label;
    QByteArray bytes;
};

// Each row breaks one part of an otherwise valid header, as its label says. The last two rows show
// that fewer than four bytes are rejected outright, without reading past the end.
const InvalidHeaderRow InvalidHeaderRows[] = {
    {"no sync byte", QByteArray("\xFE\xFB\x90\x00", 4)},
    {"second byte below 0xE0", QByteArray("\xFF\xDB\x90\x00", 4)},
    {"reserved version", Header(0xEB, Rate(9, 0))},
    {"reserved layer", Header(0xF9, Rate(9, 0))},
    {"free format bitrate", Header(Mpeg1Layer3, Rate(0, 0))},
    {"bitrate index 15", Header(Mpeg1Layer3, Rate(15, 0))},
    {"reserved sampling rate", Header(Mpeg1Layer3, Rate(9, 3))},
    {"three bytes", QByteArray("\xFF\xFB\x90", 3)},
    {"empty", QByteArray()},
};

class InvalidHeader : public ::testing::TestWithParam<InvalidHeaderRow> {};

} // namespace

TEST_P(InvalidHeader, IsRejected)
{
    const InvalidHeaderRow& row = GetParam();
    EXPECT_FALSE(DecodeFrameHeader(row.bytes).has_value()) << row.label;
}

INSTANTIATE_TEST_SUITE_P(MPEGFrameHeader, InvalidHeader, ::testing::ValuesIn(InvalidHeaderRows),
                         quelt::test::ByLabel());

TEST(MPEGFrameHeader, FullParseSetsFlagsQuickParseDoesNot)
{
    // Dual channel, copyright, original, emphasis 50/15; private bit; CRC present.
    const std::uint8_t b1 = Mpeg1Layer3 & 0xFE;
    // The added lowest bit sets the private bit; the cleared lowest bit of b1 is the protection
    // bit, and Protection is then expected false.
    const std::uint8_t b2 = Rate(9, 0) | 1;
    const std::uint8_t b3 = 2 << 6 | 8 | 4 | 1;
    const QByteArray stream = Repeat(Frame(b1, b2, b3), 3);
    // The second member is the file offset of the first byte held, 0 here;
    // FindsFramesInAWindowOfTheFile uses a nonzero one.
    const FileBytes data{stream, 0};

    MP3Info full;
    ASSERT_TRUE(ParseFrameHeader(data, 0, FrameParse::Full, full));
    EXPECT_EQ(full.FirstFrame, 0);
    EXPECT_EQ(full.Version, QStringLiteral("MPEG 1"));
    EXPECT_EQ(full.Layer, QStringLiteral("Layer III"));
    EXPECT_FALSE(full.Protection);
    EXPECT_EQ(full.Bitrate, QStringLiteral("128Kbps"));
    EXPECT_EQ(full.SampleRate, QStringLiteral("44100Hz"));
    EXPECT_EQ(full.FrameLength, 417);
    EXPECT_TRUE(full.Private);
    EXPECT_EQ(full.ChannelMode, QStringLiteral("Dual Channel"));
    EXPECT_TRUE(full.Copyright);
    EXPECT_TRUE(full.Original);
    EXPECT_EQ(full.Emphasis, QStringLiteral("50/15 ms"));

    MP3Info quick;
    // A quick parse fills the frame's basic fields, such as the bitrate, but leaves the flags
    // false and the channel mode and emphasis empty.
    ASSERT_TRUE(ParseFrameHeader(data, 0, FrameParse::Quick, quick));
    EXPECT_EQ(quick.Bitrate, full.Bitrate);
    EXPECT_FALSE(quick.Private);
    EXPECT_TRUE(quick.ChannelMode.isEmpty());
    EXPECT_FALSE(quick.Copyright);
    EXPECT_TRUE(quick.Emphasis.isEmpty());
}

// The channel mode and the emphasis share their number in these rows.
namespace {

struct ModeRow {
    const char* label;
    int mode;
    const char* channelMode;
    const char* emphasis;
};

// Mode and emphasis take the same number in each row, so one header byte tests both name tables:
// mode 3 gives the byte 3 << 6 | 3.
const ModeRow ModeRows[] = {
    {"stereo", 0, "Stereo", "None"},
    {"joint stereo", 1, "Joint Stereo", "50/15 ms"},
    {"dual channel", 2, "Dual Channel", "N/A"},
    {"single channel", 3, "Single Channel", "CCIT J.17"},
};

class ChannelModeAndEmphasis : public ::testing::TestWithParam<ModeRow> {};

} // namespace

TEST_P(ChannelModeAndEmphasis, AreNamed)
{
    const ModeRow& row = GetParam();
    const QByteArray s = Repeat(Frame(Mpeg1Layer3, Rate(9, 0), std::uint8_t(row.mode << 6 | row.mode)), 2);
    MP3Info info;
    ASSERT_TRUE(ParseFrameHeader({s, 0}, 0, FrameParse::Full, info));
    EXPECT_EQ(info.ChannelMode, QString::fromLatin1(row.channelMode));
    EXPECT_EQ(info.Emphasis, QString::fromLatin1(row.emphasis));
}

INSTANTIATE_TEST_SUITE_P(MPEGFrameHeader, ChannelModeAndEmphasis, ::testing::ValuesIn(ModeRows),
                         quelt::test::ByLabel());

// --- Frame searches ---------------------------------------------------------

TEST(MPEGFrameSearch, LoneSyncIsNotAFrame)
{
    const QByteArray frame = Frame(Mpeg1Layer3, Rate(9, 0));
    // A valid-looking header with no second header one frame length on.
    const QByteArray stream = Header(Mpeg1Layer3, Rate(9, 0)) + QByteArray(500, '\x11') + Repeat(frame, 2);
    // The lone header at offset 0 announces 417 bytes, but offset 417 falls inside the 0x11
    // filler, so no second header confirms it. The first confirmed frame is the one at 4 + 500 =
    // 504.
    const auto found = FindFrame({stream, 0}, 0);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->offset, 504);
}

namespace {

// gap is the count of zero bytes placed before two frames; start is the offset the search starts
// from; found says whether a frame should turn up.
struct ForwardSearchRow {
    const char* label;
    std::int64_t gap;
    std::int64_t start;
    bool found;
};

// A frame exactly FrameSearchSpan bytes past the start is found and one byte more is not, so the
// span is measured from `start`, both ends counted. With start at 900, the search is already past
// both frames, which end at 834.
const ForwardSearchRow ForwardSearchRows[] = {
    {"at the start", 0, 0, true},
    {"65,536 bytes past the start", FrameSearchSpan, 0, true},
    {"65,537 bytes past the start", FrameSearchSpan + 1, 0, false},
    {"limit counts from the start offset", FrameSearchSpan + 100, 100, true},
    {"start behind the frames", 0, 900, false},
};

class ForwardSearch : public ::testing::TestWithParam<ForwardSearchRow> {};

} // namespace

TEST_P(ForwardSearch, Limits)
{
    const ForwardSearchRow& c = GetParam();
    const QByteArray frames = Repeat(Frame(Mpeg1Layer3, Rate(9, 0)), 2);
    const QByteArray stream = QByteArray(qsizetype(c.gap), '\0') + frames;
    const auto found = FindFrame({stream, 0}, c.start);
    EXPECT_EQ(found.has_value(), c.found) << c.label;
    // The offset is checked only when the search succeeds and was expected to, so a wrong result
    // fails once instead of twice.
    if (found && c.found) {
        EXPECT_EQ(found->offset, c.gap) << c.label;
    }
}

INSTANTIATE_TEST_SUITE_P(MPEGFrameSearch, ForwardSearch, ::testing::ValuesIn(ForwardSearchRows),
                         quelt::test::ByLabel());

// The confirming header must lie inside the data: a frame whose successor is
// cut short is not confirmed.
TEST(MPEGFrameSearch, FrameWithItsSuccessorCutShortIsNotConfirmed)
{
    const QByteArray frames = Repeat(Frame(Mpeg1Layer3, Rate(9, 0)), 2);
    // Two 417-byte frames cut to 420 bytes: the second header keeps only three of its four bytes,
    // so it cannot confirm the first frame.
    const QByteArray cut = frames.left(frames.size() / 2 + 3);
    EXPECT_FALSE(FindFrame({cut, 0}, 0).has_value());
}

TEST(MPEGFrameSearch, FindsFramesInAWindowOfTheFile)
{
    const QByteArray stream = QByteArray(1000, '\0') + Repeat(Frame(Mpeg1Layer3, Rate(9, 0)), 3);
    // The view starts at file offset 900 and says so. The start offset passed to FindFrame and the
    // offsets it returns are file offsets, not indexes into the view.
    const FileBytes window{QByteArrayView(stream).sliced(900), 900};
    const auto found = FindFrame(window, 950);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->offset, 1000);
    const auto last = FindLastFrame(window);
    ASSERT_TRUE(last.has_value());
    // Of the three frames at 1000, 1417 and 1834, the second one is reported: the frame before the
    // last, as the LastFrame suite expects.
    EXPECT_EQ(last->offset, 1000 + 417);
}

namespace {

// Rows build their bytes when they run: frames are made under the test's checks.
using MakeBytes = QByteArray (*)();

// A plain 128 kbit/s, 44.1 kHz MPEG 1 Layer III frame, 417 bytes long. The captureless lambdas in
// the rows below convert to MakeBytes and call it.
QByteArray Plain128k()
{
    return Frame(Mpeg1Layer3, Rate(9, 0));
}

struct LastFrameRow {
    const char* label;
    MakeBytes stream;
    std::int64_t expected;
};

// With four frames at 0, 417, 834 and 1251, the expected answer is 834, the frame before the last.
// A 128-byte trailing tag does not change it. With two frames, the frame before the last sits at
// offset 0, which is never reported; moved one byte on, it is. Frames lying more than
// LastFrameSearchSpan bytes before the end are not found.
const LastFrameRow LastFrameRows[] = {
    {"four frames", [] { return Repeat(Plain128k(), 4); }, 3 * 417 - 417},
    {"four frames and an ID3v1 tag", [] { return Repeat(Plain128k(), 4) + "TAG" + QByteArray(125, ' '); }, 2 * 417},
    {"two frames: never the first byte", [] { return Repeat(Plain128k(), 2); }, -1},
    {"two frames behind one byte", [] { return QByteArray(1, '\0') + Repeat(Plain128k(), 2); }, 1},
    {"frames more than 262,144 bytes back",
     [] { return Repeat(Plain128k(), 3) + QByteArray(LastFrameSearchSpan + 10, '\0'); }, -1},
    {"nothing", [] { return QByteArray(300, '\0'); }, -1},
};

class LastFrame : public ::testing::TestWithParam<LastFrameRow> {};

} // namespace

TEST_P(LastFrame, IsTheOneBeforeTheVeryLast)
{
    const LastFrameRow& c = GetParam();
    const QByteArray stream = c.stream();
    const auto last = FindLastFrame({stream, 0});
    // -1 stands for "no frame", so found and missing results compare in one expression.
    EXPECT_EQ(last ? last->offset : -1, c.expected) << c.label;
}

INSTANTIATE_TEST_SUITE_P(MPEGFrameSearch, LastFrame, ::testing::ValuesIn(LastFrameRows), quelt::test::ByLabel());

TEST(MPEGFrameSearch, XingHeaderInsideTheFirstFrameOnly)
{
    const QByteArray xing = XingFrame(Mpeg1Layer3, Rate(9, 0));
    const QByteArray frame = Frame(Mpeg1Layer3, Rate(9, 0));
    const QByteArray late = frame + XingFrame(Mpeg1Layer3, Rate(9, 0));
    // The tag is looked for only within frameLength bytes from the given offset. In `late` it lies
    // past the first 417 bytes, in the second frame.
    EXPECT_TRUE(HasXingHeader({xing + frame, 0}, 0, 417));
    EXPECT_FALSE(HasXingHeader({late, 0}, 0, 417)) << "Xing in the second frame";
    // A 10-byte file: header and "Xing" with one byte behind it is too close to
    // the end; the frame length reaches far past the data.
    const QByteArray tiny = Header(Mpeg1Layer3, Rate(9, 0)) + "Xing" + QByteArray(2, '\0');
    // Here "Xing" sits at byte 4, not byte 36, and is still found: the position inside the frame
    // is not fixed. Cutting to 8 bytes leaves nothing behind the tag; 3 bytes holds no header; an
    // offset of 20 lies past the data.
    EXPECT_TRUE(HasXingHeader({tiny, 0}, 0, 417));
    EXPECT_FALSE(HasXingHeader({tiny.left(8), 0}, 0, 417));
    EXPECT_FALSE(HasXingHeader({tiny.left(3), 0}, 0, 417));
    EXPECT_FALSE(HasXingHeader({tiny, 0}, 20, 417));
    // HasInfoHeader finds the "Info" tag at byte 40 of a 48-byte buffer, again within the given
    // frame length.
    EXPECT_TRUE(HasInfoHeader({QByteArray(40, '\0') + "Info" + QByteArray(4, '\0'), 0}, 0, 417));
}

// --- Stream description over memory --------------------------------------

namespace {

class ConstantBitrate : public ::testing::TestWithParam<int> {};

// Gives each case a name like "40Frames", since a plain int has no label.
std::string FrameCountName(const ::testing::TestParamInfo<int>& info)
{
    return std::to_string(info.param) + "Frames";
}

} // namespace

TEST_P(ConstantBitrate, CountsEveryFrame)
{
    // Padded and unpadded frames alternate as an encoder keeps 128 kbit/s at
    // 44.1 kHz; the first one is padded (418 bytes), the mean is 417.96.
    const QByteArray padded = Frame(Mpeg1Layer3, Rate(9, 0, true));
    const QByteArray plain = Frame(Mpeg1Layer3, Rate(9, 0));
    const int count = GetParam();
    QByteArray stream;
    for (int i = 0; i < count; ++i)
        stream += (i * 1000 / 1045) != ((i + 1) * 1000 / 1045) || i == 0 ? padded : plain;
    const MP3Info info = ReadMP3InfoFromBytes(stream);
    ASSERT_TRUE(info.Found) << count;
    EXPECT_FALSE(info.VBR);
    // The reported frame length is that of the first frame, 418, not the mean.
    EXPECT_EQ(info.FrameLength, 418);
    EXPECT_EQ(info.Bitrate, QStringLiteral("128Kbps"));
    EXPECT_EQ(info.MinBitrate, info.Bitrate);
    EXPECT_EQ(info.MaxBitrate, info.Bitrate);
    EXPECT_EQ(info.Frames, count) << count;
    // Every frame holds 1152 samples at 44.1 kHz, so the duration is exact up to floating-point
    // error.
    EXPECT_NEAR(info.Duration, count * 1152.0 / 44100, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(MP3StreamInfo, ConstantBitrate, ::testing::Values(2, 3, 39, 40, 2000, 11484), FrameCountName);

TEST(MP3StreamInfo, InfoFrameDoesNotDescribeTheStream)
{
    // Encoders give the "Info" frame of a constant-bitrate stream the bitrate
    // and mode that fit the tag: here 64 kbit/s stereo before 32 kbit/s joint stereo.
    QByteArray body(32, '\0');
    body += "Info";
    // The Info frame is 144 × 64000 / 48000 = 192 bytes. The fifty audio frames are 96 bytes each,
    // with a third byte of 1 << 6, which gives joint stereo.
    const QByteArray stream = Frame(Mpeg1Layer3, Rate(5, 1), 0, body) + Repeat(Frame(Mpeg1Layer3, Rate(1, 1), 1 << 6), 50);
    const MP3Info info = ReadMP3InfoFromBytes(stream);
    ASSERT_TRUE(info.Found);
    EXPECT_FALSE(info.VBR);
    EXPECT_EQ(info.FirstFrame, 0);
    EXPECT_EQ(info.Bitrate, QStringLiteral("32Kbps"));
    EXPECT_EQ(info.ChannelMode, QStringLiteral("Joint Stereo"));
    EXPECT_EQ(info.FrameLength, 96);
    EXPECT_EQ(info.Frames, 50);
    // 192 + 50 bytes holds the Info frame and only part of one audio frame, so no audio frame is
    // counted.
    EXPECT_EQ(ReadMP3InfoFromBytes(stream.left(192 + 50)).Frames, 0) << "an Info frame and no audio";
}

namespace {

// A stream of `frames` identical frames, and the whole seconds and mm:ss text expected for it.
struct PlayTimeRow {
    const char* label;
    std::uint8_t b1, b2;
    int frames;
    std::int64_t seconds;
    const char* playTime;
};

// Durations are frames × samples / rate: 126 × 1152 / 32000 = 4.536 rounds to 5; 77 × 576 / 8000 =
// 5.544 rounds to 6. The exact 4.5 from 125 frames goes down to the even 4.
const PlayTimeRow PlayTimeRows[] = {
    // 1152 samples at 32 kHz: 125 frames are 4.5 s exactly.
    {"4.5 s goes to 4", Mpeg1Layer3, Rate(1, 2), 125, 4, "00:04"},
    {"4.536 s", Mpeg1Layer3, Rate(1, 2), 126, 5, "00:05"},
    // 576 samples at 8 kHz: a frame is 72 ms; 38.5 frames a second would say 2 s.
    {"MPEG 2.5 at 8 kHz, 77 frames", Mpeg25Layer3, Rate(1, 2), 77, 6, "00:06"},
    // 1152 samples at 48 kHz: 24 ms a frame, 2500 frames are 60 s.
    {"one minute", Mpeg1Layer3, Rate(1, 1), 2500, 60, "01:00"},
};

class PlayTimeOfAStream : public ::testing::TestWithParam<PlayTimeRow> {};

} // namespace

TEST_P(PlayTimeOfAStream, FromTheRealDurationRoundedHalfToEven)
{
    const PlayTimeRow& c = GetParam();
    const MP3Info info = ReadMP3InfoFromBytes(Repeat(Frame(c.b1, c.b2), c.frames));
    EXPECT_EQ(info.Frames, c.frames) << c.label;
    EXPECT_EQ(info.Seconds, c.seconds) << c.label;
    EXPECT_EQ(info.PlayTime, QString::fromLatin1(c.playTime)) << c.label;
}

INSTANTIATE_TEST_SUITE_P(MP3StreamInfo, PlayTimeOfAStream, ::testing::ValuesIn(PlayTimeRows), quelt::test::ByLabel());

namespace {

struct PlayTimeTextRow {
    const char* label;
    std::int64_t seconds;
    const char* text;
};

// Minutes are not wrapped into hours, and they widen past two digits when needed: 3725 s is 62:05.
// A negative count shows as 00:00.
const PlayTimeTextRow PlayTimeTextRows[] = {
    {"zero", 0, "00:00"},
    {"59 seconds", 59, "00:59"},
    {"one minute", 60, "01:00"},
    {"minutes beyond an hour", 3725, "62:05"},
    {"three-digit minutes", 6000, "100:00"},
    {"negative", -3, "00:00"},
};

class PlayTimeTextOf : public ::testing::TestWithParam<PlayTimeTextRow> {};

} // namespace

TEST_P(PlayTimeTextOf, Seconds)
{
    const PlayTimeTextRow& row = GetParam();
    EXPECT_EQ(PlayTime(row.seconds), QString::fromLatin1(row.text)) << row.seconds;
}

INSTANTIATE_TEST_SUITE_P(MP3StreamInfo, PlayTimeTextOf, ::testing::ValuesIn(PlayTimeTextRows), quelt::test::ByLabel());

namespace {

// The bitrate indexes of the frames placed behind a Xing frame, with the expected average, lowest
// and highest bitrate text, and the expected mean frame length.
struct WalkRow {
    const char* label;
    std::vector<int> bitrateIndexes; // MPEG 1 Layer III at 44.1 kHz
    const char* average; const char* lowest; const char* highest;
    int frameLength;
};

// Lengths at 44.1 kHz are 144 × kbps × 1000 / 44100, rounded down: 32k is 104 and 40k is 130. The
// expected frame length is their integer mean: (104 + 208 + 417 + 208) / 4 = 234, and (15 × 104 +
// 130) / 16 = 105.
const WalkRow WalkRows[] = {
    // 32, 64, 128, 64 kbit/s: mean 72; lengths 104 + 208 + 417 + 208.
    {"four frames", {1, 5, 9, 5}, "72Kbps", "32Kbps", "128Kbps", (104 + 208 + 417 + 208) / 4},
    // Fifteen at 32 and one at 40: 32.5 goes to the even 32.
    {"half to even, down", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}, "32Kbps", "32Kbps", "40Kbps", (15 * 104 + 130) / 16},
    // Thirteen at 32 and three at 40: 33.5 goes to 34.
    {"half to even, up", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2}, "34Kbps", "32Kbps", "40Kbps", (13 * 104 + 3 * 130) / 16},
    {"one frame", {14}, "320Kbps", "320Kbps", "320Kbps", 1044},
};

class VariableBitrateWalk : public ::testing::TestWithParam<WalkRow> {};

} // namespace

TEST_P(VariableBitrateWalk, AveragesTheFrames)
{
    const WalkRow& c = GetParam();
    // The Xing frame's own bitrate (here 192 kbit/s) is not the stream's.
    QByteArray stream = XingFrame(Mpeg1Layer3, Rate(11, 0), 0xFFFFFFFF);
    // The tag announces 0xFFFFFFFF frames, yet the expected count is the number of frames
    // appended, so the count comes from walking the frames, not from the tag.
    for (const int index : c.bitrateIndexes)
        stream += Frame(Mpeg1Layer3, Rate(index, 0));
    const MP3Info info = ReadMP3InfoFromBytes(stream);
    ASSERT_TRUE(info.Found) << c.label;
    EXPECT_TRUE(info.VBR) << c.label;
    EXPECT_EQ(info.Bitrate, QString::fromLatin1(c.average)) << c.label;
    EXPECT_EQ(info.MinBitrate, QString::fromLatin1(c.lowest)) << c.label;
    EXPECT_EQ(info.MaxBitrate, QString::fromLatin1(c.highest)) << c.label;
    EXPECT_EQ(info.FrameLength, c.frameLength) << c.label;
    // The Xing frame itself is not counted.
    EXPECT_EQ(info.Frames, qsizetype(c.bitrateIndexes.size())) << c.label;
}

INSTANTIATE_TEST_SUITE_P(MP3StreamInfo, VariableBitrateWalk, ::testing::ValuesIn(WalkRows), quelt::test::ByLabel());

TEST(MP3StreamInfo, VariableBitrateWalkResynchronisesAndEnds)
{
    const QByteArray xing = XingFrame(Mpeg1Layer3, Rate(9, 0));
    const QByteArray frame = Frame(Mpeg1Layer3, Rate(5, 0));
    // Garbage between frames is searched through, the frame before it counts
    // (the frame before that announced it); a truncated last frame does not.
    const QByteArray stream = xing + Repeat(frame, 3) + QByteArray(700, '\x22') + Repeat(frame, 4) + frame.left(100);
    // Frames are 64 kbit/s, 208 bytes each. Three come before the 700 filler bytes and four after,
    // plus a 100-byte stub that is not counted; the Xing frame is not counted either, which leaves
    // 3 + 4 = 7.
    const MP3Info info = ReadMP3InfoFromBytes(stream);
    ASSERT_TRUE(info.VBR);
    EXPECT_EQ(info.Frames, 7);
    EXPECT_EQ(info.Bitrate, QStringLiteral("64Kbps"));
}

namespace {

// Bytes placed in front of forty 417-byte frames, and the offset where the first frame is
// expected.
struct LeadingTagRow {
    const char* label;
    QByteArray head;
    std::int64_t firstFrame;
};

// Each offset is the total size of what comes before the frames: 2000 + 10, 100000 + 20 with a
// footer, 2 × 70010 for two tags, and 3 + 70010 for a tag that does not start the file. The
// 300000-byte tag holds stray sync bytes past the search span, so it has to be skipped by its
// size.
const LeadingTagRow LeadingTagRows[] = {
    {"small tag", ID3v2Tag(2000), 2010},
    {"tag larger than the search span", ID3v2Tag(300000), 300010},
    {"tag with footer", ID3v2Tag(100000, true), 100020},
    // Only version 2.4.0 has footers; the flag means nothing in 2.3.0.
    {"2.3.0 tag with the footer flag", ID3v2Tag(2000).replace(5, 1, "\x10"), 2010},
    {"two tags", ID3v2Tag(70000) + ID3v2Tag(70000), 140020},
    {"tag behind three bytes", QByteArray("abc") + ID3v2Tag(70000), 70013},
    {"no tag", QByteArray(), 0},
};

class LeadingID3v2Tag : public ::testing::TestWithParam<LeadingTagRow> {};

} // namespace

TEST_P(LeadingID3v2Tag, IsSkipped)
{
    const LeadingTagRow& c = GetParam();
    const QByteArray frames = Repeat(Frame(Mpeg1Layer3, Rate(9, 0)), 40);
    const MP3Info info = ReadMP3InfoFromBytes(c.head + frames);
    ASSERT_TRUE(info.Found) << c.label;
    EXPECT_EQ(info.FirstFrame, c.firstFrame) << c.label;
    EXPECT_EQ(info.Frames, 40) << c.label;
}

INSTANTIATE_TEST_SUITE_P(MP3StreamInfo, LeadingID3v2Tag, ::testing::ValuesIn(LeadingTagRows), quelt::test::ByLabel());

TEST(MP3StreamInfo, WrongTagSizeFallsBackBehindTheTagsFrames)
{
    // The header claims more bytes than the file holds; the search goes on from
    // where the tag's frames end (here at once: its body holds no frame).
    QByteArray tag = ID3v2Tag(50);
    // Setting the first size byte to 0x7F makes the tag claim far more bytes than exist. The sync
    // bytes that ID3v2Tag writes at offset 10 are not a confirmed frame, so the first frame is
    // found at 10 + 50 = 60.
    tag[6] = 0x7F;
    const MP3Info info = ReadMP3InfoFromBytes(tag + Repeat(Frame(Mpeg1Layer3, Rate(9, 0)), 5));
    ASSERT_TRUE(info.Found);
    EXPECT_EQ(info.FirstFrame, 60);
}

namespace {

QByteArray VariableBitrateStream()
{
    // A 417-byte Xing frame followed by twenty 208-byte frames at 64 kbit/s, 4577 bytes in all.
    return XingFrame(Mpeg1Layer3, Rate(9, 0), 0) + Repeat(Frame(Mpeg1Layer3, Rate(5, 0)), 20);
}

struct BadStreamRow {
    const char* label;
    MakeBytes bytes;
    bool found;
};

// A single frame, or a lone header, is not enough: a frame is found only with a header behind it.
// Cutting the variable-bitrate stream at 300 bytes leaves even the Xing frame incomplete.
const BadStreamRow BadStreamRows[] = {
    {"empty", [] { return QByteArray(); }, false},
    {"three bytes", [] { return QByteArray("\xFF\xFB\x90", 3); }, false},
    {"one header", [] { return Header(Mpeg1Layer3, Rate(9, 0)); }, false},
    {"one whole frame", [] { return Plain128k(); }, false},
    {"Xing header in a 10-byte file",
     [] { return Header(Mpeg1Layer3, Rate(9, 0)) + "Xing" + QByteArray(2, '\0'); }, false},
    {"frame and a header", [] { return Plain128k() + Header(Mpeg1Layer3, Rate(9, 0)); }, true},
    {"variable bitrate cut in half",
     [] {
         const QByteArray vbr = VariableBitrateStream();
         return vbr.left(vbr.size() / 2);
     },
     true},
    {"variable bitrate cut inside the Xing frame", [] { return VariableBitrateStream().left(300); }, false},
    {"tag size past the end", [] { return QByteArray("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10); }, false},
    {"tag header only", [] { return QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10); }, false},
    {"all 0xFF", [] { return QByteArray(5000, '\xFF'); }, false},
};

class BadStream : public ::testing::TestWithParam<BadStreamRow> {};

} // namespace

TEST_P(BadStream, GivesNoFrameOrABoundedResult)
{
    const BadStreamRow& c = GetParam();
    const QByteArray bytes = c.bytes();
    const MP3Info info = ReadMP3InfoFromBytes(bytes);
    EXPECT_EQ(info.Found, c.found) << c.label;
    EXPECT_EQ(info.ErrorCode, 0) << c.label;
    // Reading from memory sets no error code and reports the buffer size as the file length.
    EXPECT_EQ(info.FileLength, bytes.size()) << c.label;
    if (!info.Found) {
        EXPECT_EQ(info.FirstFrame, -1) << c.label;
        EXPECT_EQ(info.FrameLength, -1) << c.label;
    } else {
        EXPECT_GE(info.Frames, 0) << c.label;
        // 24 bytes is the shortest frame length among the header rows, so a count above size / 24
        // would mean frames were counted that cannot fit in the bytes.
        EXPECT_LE(info.Frames, bytes.size() / 24) << c.label;
    }
}

INSTANTIATE_TEST_SUITE_P(MP3StreamInfo, BadStream, ::testing::ValuesIn(BadStreamRows), quelt::test::ByLabel());

// --- Files ------------------------------------------------------------------

TEST(MP3InfoFiles, MissingFileGivesCode53AndIsNotCreated)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("missing.mp3"));
    const MP3Info info = ReadMP3Info(path);
    // Code 53 is expected for a path that does not exist. The test also checks that reading does
    // not create the file, and that IsValidMP3 rejects the same path.
    EXPECT_EQ(info.ErrorCode, 53);
    EXPECT_FALSE(info.Found);
    EXPECT_EQ(info.FirstFrame, -1);
    EXPECT_EQ(info.FrameLength, -1);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(IsValidMP3(path));

    const MP3Info folder = ReadMP3Info(dir.path());
    // A directory opens as a path but is not a readable file, so only a nonzero code is required.
    EXPECT_NE(folder.ErrorCode, 0);
    EXPECT_FALSE(folder.Found);
}

TEST(MP3InfoFiles, FixturesAgreeWithFfprobe)
{
    const std::vector<ProbeRow> rows = ProbeRows();
    // At least 14 rows must load, so a missing or truncated CSV fails here instead of passing with
    // few rows.
    ASSERT_GE(rows.size(), 14u);
    for (const ProbeRow& row : rows) {
        const std::string name = row.file.toStdString();
        const MP3Info info = ReadMP3Info(FixturePath(row.file));
        ASSERT_TRUE(info.Found) << name;
        EXPECT_EQ(info.ErrorCode, 0) << name;
        EXPECT_EQ(info.Version, row.version) << name;
        EXPECT_EQ(info.Layer, row.layer) << name;
        EXPECT_EQ(info.SampleRate, QString::number(row.sampleRate) + QStringLiteral("Hz")) << name;
        EXPECT_EQ(info.ChannelMode, row.channelMode) << name;
        EXPECT_EQ(info.VBR, row.vbr) << name;
        EXPECT_EQ(info.Frames, row.frames) << name;
        // One frame's duration for this file serves as the tolerance for the duration match.
        const double frame = double(SamplesOf(row)) / row.sampleRate;
        EXPECT_NEAR(info.Duration, row.duration, frame) << name;
        // Seconds must be Duration rounded with std::lround.
        EXPECT_EQ(info.Seconds, std::int64_t(std::lround(info.Duration))) << name;
        if (row.vbr) {
            // For VBR fixtures, the lowest bitrate must be strictly below the highest, and the
            // average within 10% of ffprobe's figure; for constant-bitrate fixtures, it must match
            // exactly.
            EXPECT_LT(KbpsOf(info.MinBitrate), KbpsOf(info.MaxBitrate)) << name;
            EXPECT_NEAR(KbpsOf(info.Bitrate), row.bitrate, row.bitrate * 0.1) << name;
        } else {
            EXPECT_EQ(KbpsOf(info.Bitrate), row.bitrate) << name;
            EXPECT_EQ(info.MinBitrate, info.Bitrate) << name;
        }
    }
}

TEST(MP3InfoFiles, ConstantBitrateFileIsReadInTwoShortSearches)
{
    // 3 GiB, sparse: two frames at the start, three at the end, zeros between.
    // Reading it whole would take minutes; sizes and counts need 64 bits.
    TempDir dir;
    const std::string path = dir.file(QStringLiteral("big.mp3")).toStdString();
    const QByteArray frame = Frame(Mpeg1Layer3, Rate(9, 1)); // 128 kbit/s, 48 kHz: 384 bytes
    ASSERT_EQ(frame.size(), 384);
    // 384 × 8388608 = 3221225472 bytes, 3 GiB. Seeking there in the ofstream leaves a hole of
    // zeros that the file system does not have to store.
    const std::int64_t tail = std::int64_t(384) * 8388608;
    {
        std::ofstream out(path, std::ios::binary);
        out.write(Repeat(frame, 2).constData(), 768);
        out.seekp(std::streamoff(tail));
        out.write(Repeat(frame, 3).constData(), 3 * 384);
        ASSERT_TRUE(out.good());
    }
    const MP3Info info = ReadMP3Info(dir.file(QStringLiteral("big.mp3")));
    ASSERT_TRUE(info.Found);
    EXPECT_EQ(info.FileLength, tail + 3 * 384);
    // The count assumes frames of 384 bytes from the start to the end of the file: (3221225472 +
    // 1152) / 384 = 8388611, so the zeros in between are counted as frames.
    EXPECT_EQ(info.Frames, 8388608 + 3);
    EXPECT_EQ(info.Seconds, 201327);
    // 8388611 × 1152 / 48000 = 201326.66 s rounds to 201327; that is 3355 minutes and 27 seconds.
    EXPECT_EQ(info.PlayTime, QStringLiteral("3355:27"));
}

TEST(MP3InfoFiles, LargeCoverArtTagAgreesWithFfprobe)
{
    TempDir dir;
    const QString source = FixturePath(QStringLiteral("mpeg1_l3_vbr_44100_joint.mp3"));
    const QString path = dir.file(QStringLiteral("tagged.mp3"));
    const QByteArray audio = ReadBytes(source.toStdString());
    // The tag is 400010 bytes, well past FrameSearchSpan, with stray sync bytes every 997 bytes in
    // its body.
    const QByteArray tag = ID3v2Tag(400000);
    WriteBytes(path.toStdString(), tag + audio);

    const MP3Info plain = ReadMP3Info(source);
    const MP3Info info = ReadMP3Info(path);
    ASSERT_TRUE(info.Found);
    // Besides FirstFrame, the frame count and the bitrate must equal those of the untagged
    // fixture, so the tag changes only where the audio starts.
    EXPECT_EQ(info.FirstFrame, tag.size());
    EXPECT_EQ(info.Frames, plain.Frames);
    EXPECT_EQ(info.Bitrate, plain.Bitrate);
    EXPECT_TRUE(IsValidMP3(path));
    if (!HaveFfprobe())
        GTEST_SKIP() << "ffprobe is not installed";
    const auto [duration, frames] = LiveProbe(path);
    EXPECT_EQ(info.Frames, frames);
    // The tolerance is one frame of MPEG 1 Layer III at 44.1 kHz, the format of this fixture.
    EXPECT_NEAR(info.Duration, duration, 1152.0 / 44100);
}

TEST(MP3InfoFiles, CoverArtWrittenByMutagenIsSkipped)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        GTEST_SKIP() << "python3 is not installed";
    TempDir dir;
    const QString source = FixturePath(QStringLiteral("mpeg1_l3_cbr_44100_joint.mp3"));
    const QString path = dir.file(QStringLiteral("cover.mp3"));
    WriteBytes(path.toStdString(), ReadBytes(source.toStdString()));
    // A 300 KB picture in an ID3v2.4 tag; the script prints the tag's whole size.
    const QString script = QStringLiteral(
        "import sys, random\n"
        "try:\n"
        "    from mutagen.id3 import ID3, APIC, TIT2\n"
        "except ImportError:\n"
        "    sys.exit(3)\n"
        "random.seed(7)\n"
        "tag = ID3()\n"
        "tag.add(TIT2(encoding=3, text='cover'))\n"
        "tag.add(APIC(encoding=0, mime='image/jpeg', type=3, desc='', data=bytes(random.getrandbits(8) for _ in range(300000))))\n"
        "tag.save(sys.argv[1], v2_version=4)\n"
        "print(ID3(sys.argv[1]).size)\n");
    QProcess run;
    run.start(python, {QStringLiteral("-c"), script, path});
    ASSERT_TRUE(run.waitForFinished(60000));
    // The script exits with 3 when mutagen cannot be imported; that case skips the test, while any
    // other nonzero exit fails it with the script's stderr.
    if (run.exitCode() == 3)
        GTEST_SKIP() << "mutagen is not installed";
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    // The script's output is the tag size mutagen reports, which must be where the first frame
    // starts.
    const std::int64_t tagSize = QString::fromUtf8(run.readAllStandardOutput()).trimmed().toLongLong();
    ASSERT_GT(tagSize, 300000);

    const MP3Info plain = ReadMP3Info(source);
    const MP3Info info = ReadMP3Info(path);
    ASSERT_TRUE(info.Found);
    EXPECT_EQ(info.FirstFrame, tagSize);
    EXPECT_EQ(info.Frames, plain.Frames);
    EXPECT_EQ(info.PlayTime, plain.PlayTime);
    EXPECT_TRUE(IsValidMP3(path));
}

TEST(MP3InfoFiles, LiveFfprobeAgreesOnEveryFixture)
{
    if (!HaveFfprobe())
        GTEST_SKIP() << "ffprobe is not installed";
    // The expected rows come from the CSV, but each is compared here with a fresh ffprobe run
    // instead of the stored numbers.
    for (const ProbeRow& row : ProbeRows()) {
        const auto [duration, frames] = LiveProbe(FixturePath(row.file));
        const MP3Info info = ReadMP3Info(FixturePath(row.file));
        EXPECT_EQ(info.Frames, frames) << row.file.toStdString();
        EXPECT_NEAR(info.Duration, duration, double(SamplesOf(row)) / row.sampleRate) << row.file.toStdString();
    }
}

namespace {

// A file name, a function that builds the file's bytes from the fixture audio, and whether
// IsValidMP3 should accept the result.
struct ValidFileRow {
    const char* label;
    const char* name;
    QByteArray (*bytes)(const QByteArray& audio);
    bool valid;
};

QByteArray AudioOnly(const QByteArray& audio)
{
    return audio;
}

// The extension must be exactly .mp3, in any letter case, and at the end of the name; valid audio
// named .mp2 or .mp3.txt is rejected. Text or an empty file named .mp3 is rejected too, so the
// frames must check out as well as the name.
const ValidFileRow ValidFileRows[] = {
    {"lower-case extension", "song.mp3", AudioOnly, true},
    {"upper-case name and extension", "SONG.MP3", AudioOnly, true},
    {"mixed-case extension", "song.Mp3", AudioOnly, true},
    {"mp2 extension", "song.mp2", AudioOnly, false},
    {"mp3 before another extension", "song.mp3.txt", AudioOnly, false},
    {"no extension", "song", AudioOnly, false},
    {"leading ID3v2 tag", "tagged.mp3", [](const QByteArray& audio) { return ID3v2Tag(100000) + audio; }, true},
    {"text", "text.mp3", [](const QByteArray&) { return QByteArray(4000, 'a'); }, false},
    {"empty", "empty.mp3", [](const QByteArray&) { return QByteArray(); }, false},
};

class ValidMP3 : public ::testing::TestWithParam<ValidFileRow> {};

} // namespace

TEST_P(ValidMP3, ByExtensionAndFrames)
{
    const ValidFileRow& c = GetParam();
    TempDir dir;
    // Every row starts from the same fixture; the row's function decides what is finally written.
    const QByteArray audio = ReadBytes(FixturePath(QStringLiteral("mpeg2_l3_cbr_22050_mono.mp3")).toStdString());
    const QString path = dir.file(QString::fromLatin1(c.name));
    WriteBytes(path.toStdString(), c.bytes(audio));
    EXPECT_EQ(IsValidMP3(path), c.valid) << c.name;
}

INSTANTIATE_TEST_SUITE_P(MP3InfoFiles, ValidMP3, ::testing::ValuesIn(ValidFileRows), quelt::test::ByLabel());

namespace {

// A Fraunhofer "VBRI" frame opening a stream: no audio, like a "Xing" frame.
TEST(MP3InfoFixes, VbriFrameIsNotAudioAndTheStreamIsWalked)
{
    // The "VBRI" tag begins at byte 36 of a 128 kbit/s frame, at the same place XingFrame puts
    // "Xing".
    QByteArray body(32, '\0');
    body += "VBRI";
    body += QByteArray(22, '\0');
    const QByteArray vbri = Frame(Mpeg1Layer3, Rate(9, 0), 0, body);
    const QByteArray audio = Repeat(Frame(Mpeg1Layer3, Rate(5, 0)), 10) + Repeat(Frame(Mpeg1Layer3, Rate(10, 0)), 10);
    const MP3Info info = ReadMP3InfoFromBytes(vbri + audio);
    ASSERT_TRUE(info.Found);
    EXPECT_TRUE(info.VBR);
    EXPECT_EQ(info.Frames, 20);
    EXPECT_EQ(info.MinBitrate, QStringLiteral("64Kbps"));
    EXPECT_EQ(info.MaxBitrate, QStringLiteral("160Kbps"));
    // Ten frames at 64 kbit/s and ten at 160 kbit/s average (640 + 1600) / 20 = 112. The VBRI
    // frame itself is not counted among the 20.
    EXPECT_EQ(info.Bitrate, QStringLiteral("112Kbps"));
}

// Without an information frame, frames of different bitrates are counted one
// by one instead of by the first frame's bitrate.
TEST(MP3InfoFixes, UnmarkedVariableBitrateIsWalked)
{
    const QByteArray low = Frame(Mpeg1Layer3, Rate(1, 0));   // 32 kbit/s
    const QByteArray high = Frame(Mpeg1Layer3, Rate(14, 0)); // 320 kbit/s
    // Low frames at both ends make the first and last frames agree; only the 320 kbit/s frames in
    // the middle show the bitrate varies.
    QByteArray stream = Repeat(low, 5) + Repeat(high, 30) + Repeat(low, 5);
    const MP3Info info = ReadMP3InfoFromBytes(stream);
    ASSERT_TRUE(info.Found);
    EXPECT_TRUE(info.VBR);
    EXPECT_EQ(info.Frames, 40);
    EXPECT_EQ(info.MinBitrate, QStringLiteral("32Kbps"));
    EXPECT_EQ(info.MaxBitrate, QStringLiteral("320Kbps"));
    // A constant stream stays counted from its ends.
    const MP3Info constant = ReadMP3InfoFromBytes(Repeat(high, 40));
    EXPECT_FALSE(constant.VBR);
    EXPECT_EQ(constant.Frames, 40);
}

} // namespace
