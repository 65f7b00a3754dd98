/*
 * Checks the MIDI metadata reader against reference results and against hand-built byte streams.
 * Parameterized tests compare each fixture's header, per-track texts, tempo and karaoke fields
 * with values stored in a JSON file that mido produced. Other tests build files in memory with
 * small big-endian helpers (Header, Track, Meta) and feed them to ParseMIDIInfo or ReadVarLength.
 * They pin down variable-length decoding, rejection of malformed headers and chunks, tempo
 * rounding, event alignment and chunk boundaries. ReadMIDIInfo takes a path and ParseMIDIInfo
 * takes bytes; both return a MIDIInfo whose Valid flag gates every other check.
 */
#include "metadata/MIDIInfo.h"

#include "Id3TestSupport.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace quelt {
namespace {

using test::FileContents;
using test::SetFileContents;
using test::TempDir;

// Joins the build-time fixtures directory with the midi subfolder, so name is a bare file name
// such as "song.mid".
QString MidiFixture(const QString& name)
{
    return QStringLiteral(QUELT_FIXTURES "/midi/") + name;
}

// Parses mido.json once, on the first call, and keeps it in a function-local static; every
// MidoAgreement instance shares that object, keyed by fixture file name.
const QJsonObject& MidoResults()
{
    static const QJsonObject results = QJsonDocument::fromJson(FileContents(MidiFixture(QStringLiteral("mido.json")))).object();
    return results;
}

class MidoAgreement : public testing::TestWithParam<const char*> {};

// What mido reads from each track, we read alike.
TEST_P(MidoAgreement, TracksAndKaraokeMatch)
{
    const QString name = QString::fromLatin1(GetParam());
    const QJsonObject expected = MidoResults().value(name).toObject();
    // A fixture missing from the JSON would give an empty object, and every later comparison would
    // then run against zero and empty defaults, so the test stops here.
    ASSERT_FALSE(expected.isEmpty());
    const MIDIInfo info = ReadMIDIInfo(MidiFixture(name));
    ASSERT_TRUE(info.Valid);
    EXPECT_EQ(info.Format, expected.value(QStringLiteral("format")).toInt());
    EXPECT_EQ(info.Division, expected.value(QStringLiteral("division")).toInt());
    const QJsonArray tracks = expected.value(QStringLiteral("tracks")).toArray();
    // TrackCount is the count from the header and Tracks is what was actually parsed; both must
    // match mido's list before indexing by i.
    ASSERT_EQ(info.TrackCount, tracks.size());
    ASSERT_EQ(qsizetype(info.Tracks.size()), tracks.size());
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        SCOPED_TRACE("track " + std::to_string(i));
        const QJsonObject t = tracks[i].toObject();
        const MIDITrackInfo& ours = info.Tracks[std::size_t(i)];
        EXPECT_EQ(ours.ChunkId, QStringLiteral("MTrk"));
        // Pairs each JSON key with the member it should equal, so one loop checks all seven text
        // kinds and names the failing key.
        const std::pair<const char*, const QString*> texts[] = {
            {"Text", &ours.Text}, {"Copyright", &ours.Copyright}, {"Name", &ours.Name},
            {"Instrument", &ours.Instrument}, {"Lyric", &ours.Lyric}, {"Marker", &ours.Marker},
            {"CuePoint", &ours.CuePoint},
        };
        for (const auto& [key, field] : texts)
            EXPECT_EQ(*field, t.value(QLatin1String(key)).toString()) << key;
        EXPECT_EQ(ours.Tempo, t.value(QStringLiteral("Tempo")).toInt());
        EXPECT_EQ(ours.ChannelPrefix, t.value(QStringLiteral("ChannelPrefix")).toInt());
        EXPECT_EQ(ours.Port, t.value(QStringLiteral("Port")).toInt());
        EXPECT_EQ(ours.Ended, t.value(QStringLiteral("Ended")).toBool());
        // The two sequence-number bytes are joined big-endian, so bytes 1 and 2 give 258, which is
        // compared with mido's single integer.
        EXPECT_EQ(ours.SequenceNumber[0] << 8 | ours.SequenceNumber[1], t.value(QStringLiteral("SequenceNumber")).toInt());
        if (t.contains(QStringLiteral("TimeSignature"))) {
            const QJsonArray sig = t.value(QStringLiteral("TimeSignature")).toArray();
            EXPECT_EQ(ours.TimeSignature[0], sig[0].toInt());
            EXPECT_EQ(1 << ours.TimeSignature[1], sig[1].toInt()); // stored as a power of two
            EXPECT_EQ(ours.TimeSignature[2], sig[2].toInt());
            EXPECT_EQ(ours.TimeSignature[3], sig[3].toInt());
        }
    }
    const QJsonObject k = expected.value(QStringLiteral("karaoke")).toObject();
    EXPECT_EQ(info.Karaoke.IsKaraoke, k.value(QStringLiteral("IsKaraoke")).toBool());
    EXPECT_EQ(info.Karaoke.Title, k.value(QStringLiteral("Title")).toString());
    EXPECT_EQ(info.Karaoke.Artist, k.value(QStringLiteral("Artist")).toString());
    EXPECT_EQ(info.Karaoke.Copyright, k.value(QStringLiteral("Copyright")).toString());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MidoAgreement,
                         testing::Values("song.mid", "karaoke.kar", "titles_without_marker.mid", "single_track.mid"),
                         [](const testing::TestParamInfo<const char*>& p) {
                             // gtest test names allow only letters, digits and underscores, so
                             // every other character becomes '_'; "song.mid" becomes "song_mid".
                             std::string name = p.param;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(MIDIInfo, SongFixtureDetails)
{
    const MIDIInfo info = ReadMIDIInfo(MidiFixture(QStringLiteral("song.mid")));
    // Indexes 0 and 1 below rely on this check passing first.
    ASSERT_EQ(info.Tracks.size(), 2u);
    // 600,000 microseconds per quarter note, the later of two tempo events.
    EXPECT_EQ(info.Tracks[0].Tempo, 100);
    EXPECT_EQ(info.Tracks[0].SMPTEOffset, QStringLiteral("65:2:3:4:5")); // the hours byte carries the frame rate in bits 5-6
    EXPECT_EQ(info.Tracks[0].KeySignature[0], 2);
    // The second of two track names; the lyric after a three-byte delta time.
    EXPECT_EQ(info.Tracks[1].Name, QStringLiteral(u"Melodie été"));
    EXPECT_EQ(info.Tracks[1].Lyric, QStringLiteral("la la"));
}

// value is the expected decode, or nullopt when the reader must refuse; end is where pos must
// stand afterwards.
struct VarLengthCase {
    const char* name;
    QByteArray bytes;
    std::optional<std::uint32_t> value;
    qsizetype end;
};

class VarLength : public testing::TestWithParam<VarLengthCase> {};

TEST_P(VarLength, ReadsBoundedQuantities)
{
    const VarLengthCase& c = GetParam();
    qsizetype pos = 0;
    // pos starts at 0 and is passed by pointer, so the test sees how far the reader advanced.
    EXPECT_EQ(ReadVarLength(c.bytes, &pos), c.value);
    EXPECT_EQ(pos, c.end);
}

// Each byte carries 7 bits, high bit set meaning more follow. 81 80 00 gives (1<<14)+(0<<7)+0 =
// 16384. Four bytes reach at most 0x0FFFFFFF. Both refused cases expect pos to stay at 0, not to
// move partway.
INSTANTIATE_TEST_SUITE_P(
    Cases, VarLength,
    testing::Values(VarLengthCase{"Zero", QByteArray(1, '\0'), 0, 1},
                    VarLengthCase{"OneByte", QByteArray("\x7F"), 127, 1},
                    VarLengthCase{"ThreeBytes", QByteArray("\x81\x80\x00", 3), 16384, 3},
                    VarLengthCase{"FourBytes", QByteArray("\xFF\xFF\xFF\x7F"), 0x0FFFFFFF, 4},
                    VarLengthCase{"FiveBytesRefused", QByteArray("\x81\x81\x81\x81\x01"), std::nullopt, 0},
                    VarLengthCase{"CutShort", QByteArray("\x81\x81"), std::nullopt, 0}),
    [](const testing::TestParamInfo<VarLengthCase>& p) { return std::string(p.param.name); });

// Writes the low 16 bits high byte first; higher bits of v are dropped.
QByteArray Be16(int v)
{
    return QByteArray(1, char(v >> 8)) + QByteArray(1, char(v & 0xFF));
}

// Two Be16 halves, high half first.
QByteArray Be32(std::uint32_t v)
{
    return Be16(int(v >> 16)) + Be16(int(v & 0xFFFF));
}

// A standard MThd chunk whose length field is always 6, followed by format, track count and
// division.
QByteArray Header(int format, int tracks, int division)
{
    return QByteArray("MThd") + Be32(6) + Be16(format) + Be16(tracks) + Be16(division);
}

// The length field is taken from events.size(), so the chunk is always self-consistent unless a
// test splices raw bytes itself.
QByteArray Track(const QByteArray& events)
{
    return QByteArray("MTrk") + Be32(std::uint32_t(events.size())) + events;
}

// Delta time 0, then FF, type and one length byte; the single byte is a valid variable-length
// quantity only while data is under 128 bytes.
QByteArray Meta(int type, const QByteArray& data)
{
    return QByteArray(1, '\0') + QByteArray("\xFF") + char(type) + char(data.size()) + data;
}

// Delta 0 then the end-of-track meta with empty data; the explicit size keeps the zero bytes.
const QByteArray EndOfTrack = QByteArray("\x00\xFF\x2F\x00", 4);

struct InvalidCase {
    const char* name;
    QByteArray file;
};

class InvalidFiles : public testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidFiles, AreNotValid)
{
    EXPECT_FALSE(ParseMIDIInfo(GetParam().file).Valid);
}

// Cases cover a short header, a wrong header length, an SMPTE division (high bit set), zero or
// 0x8000 tracks, a wrong chunk id, a chunk longer than the file, fewer chunks than counted, and
// non-MIDI files.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidFiles,
    testing::Values(InvalidCase{"SevenBytes", QByteArray("MThd\0\0\0", 7)},
                    InvalidCase{"HeaderLengthNotSix", QByteArray("MThd") + Be32(8) + Be16(0) + Be16(1) + Be16(96) + Be16(0)},
                    InvalidCase{"SmpteDivision", Header(0, 1, 0xE728) + Track(EndOfTrack)},
                    InvalidCase{"NoTracks", Header(0, 0, 96)},
                    InvalidCase{"TrackCountTooLarge", Header(1, 0x8000, 96)},
                    InvalidCase{"NotATrackChunk", Header(0, 1, 96) + QByteArray("MTrx") + Be32(4) + EndOfTrack},
                    InvalidCase{"TrackPastTheEnd", Header(0, 1, 96) + QByteArray("MTrk") + Be32(1000) + EndOfTrack},
                    InvalidCase{"FewerTracksThanCounted", Header(1, 3, 96) + Track(EndOfTrack)},
                    InvalidCase{"Jpeg", QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01", 13)},
                    InvalidCase{"Mp3", QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00\xFF\xFB\x90\x00", 14)}),
    [](const testing::TestParamInfo<InvalidCase>& p) { return std::string(p.param.name); });

TEST(MIDIInfo, TempoRoundsHalfToEven)
{
    const auto tempo = [](std::uint32_t perQuarter) {
        // Set-tempo data is three bytes, so sliced(1) drops the high byte of the four from Be32.
        const QByteArray file = Header(0, 1, 96)
            + Track(Meta(0x51, Be32(perQuarter).sliced(1)) + EndOfTrack);
        const MIDIInfo info = ParseMIDIInfo(file);
        return info.Valid ? info.Tracks.at(0).Tempo : -1;
    };
    // Beats per minute is 60,000,000 divided by microseconds per quarter: 500000 gives 120, 600000
    // gives 100. A zero value is expected to give 0.
    EXPECT_EQ(tempo(500000), 120);
    EXPECT_EQ(tempo(600000), 100);
    EXPECT_EQ(tempo(0), 0);
    EXPECT_EQ(tempo(11428571), 5);     // 5.25 rounds down
    EXPECT_EQ(tempo(4800000), 12);     // 12.5 rounds to the even 12
    EXPECT_EQ(tempo(8000000), 8);      // 7.5 rounds to the even 8
}

// Running status, system exclusive data and unknown meta events keep the events
// aligned, so the texts after them are found.
TEST(MIDIInfo, EventsStayAligned)
{
    // The escaped F7 event's length of 2 must swallow FF 03, or they would be read as a track-name
    // meta.
    const QByteArray events = QByteArray("\x00\x90\x3C\x40", 4)    // note on
        + QByteArray("\x10\x3E\x40", 3)                           // running status
        + QByteArray("\x00\xF0\x03\x7E\x7F\xF7", 6)               // system exclusive
        + QByteArray("\x00\xFF\x09\x03" "dev", 7)                 // device name, not kept
        + QByteArray("\x00\xF7\x02\xFF\x03", 5)                   // escaped bytes that look like a meta event
        + Meta(0x03, "Track") + QByteArray("\x00\xC0\x05", 3) + QByteArray("\x00\x05", 2) // program, running
        + Meta(0x01, "X") + Meta(0x01, "Kept") + EndOfTrack + Meta(0x03, "After end");
    // Name stays "Track" although a later name meta follows, which shows events after end of track
    // are not read.
    const MIDIInfo info = ParseMIDIInfo(Header(0, 1, 96) + Track(events));
    ASSERT_TRUE(info.Valid);
    EXPECT_EQ(info.Tracks[0].Name, QStringLiteral("Track"));
    EXPECT_EQ(info.Tracks[0].Text, QStringLiteral("Kept")); // one-character texts are ignored
    EXPECT_TRUE(info.Tracks[0].Ended);
}

// A meta event whose length runs past its chunk ends that track; the next chunk
// still starts where the first one's length says.
TEST(MIDIInfo, ChunkBoundariesHold)
{
    // The text meta declares 0x7F bytes but only three follow inside the chunk.
    const QByteArray first = Meta(0x03, "One") + QByteArray("\x00\xFF\x01\x7F" "cut", 7);
    // The second chunk is still found because chunks are located by their declared lengths, not by
    // the events inside them.
    const QByteArray file = Header(1, 2, 96) + Track(first) + Track(Meta(0x03, "Two") + EndOfTrack);
    const MIDIInfo info = ParseMIDIInfo(file);
    ASSERT_TRUE(info.Valid);
    EXPECT_EQ(info.Tracks[0].Name, QStringLiteral("One"));
    EXPECT_FALSE(info.Tracks[0].Ended);
    EXPECT_EQ(info.Tracks[1].Name, QStringLiteral("Two"));
}

TEST(MIDIInfo, MissingFileIsNotValid)
{
    TempDir dir;
    // The file is never created in the temporary directory, so reading it has to fail.
    EXPECT_FALSE(ReadMIDIInfo(dir.file(QStringLiteral("none.mid"))).Valid);
}

} // namespace
} // namespace quelt
