/*
 * Reads a Standard MIDI File's header chunk and track chunks into MIDIInfo. Parse checks the
 * 14-byte MThd header, then walks the MTrk chunks in order. It hands each chunk's bytes, capped
 * per track and by a whole-file budget, to a TrackReader, which steps through events by delta time
 * and status byte and keeps only meta events. All readers of one file share the KaraokeInfo and a
 * title-line counter, so karaoke "@T" lines continue from one track to the next. Valid is set only
 * when every declared track chunk was found and fitted in the file.
 */
#include "metadata/MIDIInfo.h"

#include "metadata/ByteSource.h"
#include "metadata/General.h"
#include "platform/ItemFile.h"
#include "platform/ProgramFiles.h"

namespace quelt {
namespace {

constexpr QByteArrayView HeaderId("MThd");
constexpr QByteArrayView TrackId("MTrk");
constexpr int ChunkHeaderSize = 8;
constexpr int HeaderLength = 6;
constexpr int MinimumFileSize = 8;
// Track counts and divisions at or above this value are rejected after they are stored.
constexpr std::uint32_t FirstInvalidCount = 32768; // track counts and divisions are below

constexpr std::uint8_t MetaStatus = 0xFF;
constexpr std::uint8_t SysExStatus = 0xF0;
constexpr std::uint8_t SysExEscapeStatus = 0xF7;
constexpr int KaraokeTitleLines = 3;
constexpr QStringView KaraokeMarker = u"@K";
constexpr QStringView KaraokeTitle = u"@T";
constexpr QStringView KaraokeFileText = u"MIDI KARAOKE FILE";
constexpr std::uint32_t MicrosecondsPerMinute = 60'000'000;

enum MetaType : std::uint8_t {
    SequenceNumber = 0x00, TextEvent = 0x01, Copyright = 0x02, TrackName = 0x03, Instrument = 0x04,
    Lyric = 0x05, Marker = 0x06, CuePoint = 0x07, ChannelPrefix = 0x20, Port = 0x21, EndOfTrack = 0x2F,
    Tempo = 0x51, SMPTEOffset = 0x54, TimeSignature = 0x58, KeySignature = 0x59,
};

// Folds the bytes in most significant first, e.g. 00 00 00 06 gives 6; only up to four bytes fit.
std::uint32_t BigEndian(QByteArrayView bytes)
{
    std::uint32_t value = 0;
    for (const char c : bytes)
        value = (value << 8) | std::uint8_t(c);
    return value;
}

// Data bytes that follow a channel status (0x80-0xEF).
int ChannelDataBytes(std::uint8_t status)
{
    // 0xC0-0xDF take one data byte and the other channel statuses take two, e.g. 0xC3 gives 1 and
    // 0x90 gives 2.
    return (status >= 0xC0 && status <= 0xDF) ? 1 : 2;
}

// n / d rounded to a whole number, a half to the even one.
std::int32_t RoundHalfEven(std::uint32_t n, std::uint32_t d)
{
    // The remainder is doubled in 64 bits so it cannot overflow. For n = 7, d = 2: q = 3 and twice
    // = 2 = d, and q is odd, so the result is 4. For n = 5, d = 2 the result stays 2.
    std::uint32_t q = n / d;
    const std::uint64_t twice = std::uint64_t(n % d) * 2;
    if (twice > d || (twice == d && (q & 1)))
        ++q;
    return std::int32_t(q);
}

// A text event's text, read only as far as a name or a window can use it.
QString MetaText(QByteArrayView data)
{
    // The text is cut at the first NUL and capped in bytes before decoding, then trimmed and
    // capped in characters.
    const qsizetype nul = data.indexOf('\0');
    if (nul >= 0)
        data = data.first(nul);
    return platform::DecodeTextLine(data.first(std::min(data.size(), MaxMetadataTextBytes)))
        .trimmed()
        .left(MaxMetadataTextChars);
}

class TrackReader {
public:
    // Holds references to the track, the karaoke data and the shared title-line counter, which
    // must outlive the reader.
    TrackReader(QByteArrayView data, MIDITrackInfo& track, KaraokeInfo& karaoke, int& titleLines)
        : data_(data), track_(track), karaoke_(karaoke), titleLines_(titleLines)
    {
    }

    void read()
    {
        // Stops at the end of the data or once an End of Track meta event has been read.
        while (pos_ < data_.size() && !track_.Ended) {
            // ReadVarLength fails when the data ends mid-number or when the number runs past
            // MaxVarLengthBytes. A delta time with no status byte after it also ends the track.
            if (!ReadVarLength(data_, &pos_) || pos_ >= data_.size())
                return; // a delta time cut short or overlong ends the track
            const auto status = std::uint8_t(data_[pos_++]);
            if (!readEvent(status))
                return;
        }
    }

private:
    bool skip(std::int64_t count)
    {
        // A count that runs past the data fails and leaves pos_ where it was.
        if (count > data_.size() - pos_)
            return false;
        pos_ += qsizetype(count);
        return true;
    }

    bool readEvent(std::uint8_t status)
    {
        if (status < 0x80) {
            // Running status: the byte is the first data byte of an event like the last one.
            if (runningStatus_ == 0)
                return true;
            return skip(ChannelDataBytes(runningStatus_) - 1);
        }
        if (status < 0xF0) {
            // Only channel statuses set the running status; meta and SysEx events leave it as it
            // was.
            runningStatus_ = status;
            return skip(ChannelDataBytes(status));
        }
        if (status == MetaStatus)
            return readMeta();
        if (status == SysExStatus || status == SysExEscapeStatus) {
            const auto length = ReadVarLength(data_, &pos_);
            return length && skip(*length);
        }
        // The data bytes of these statuses are not skipped, so any that follow are read as
        // running-status data or as the next delta time.
        return true; // system common and real-time bytes carry nothing here
    }

    bool readMeta()
    {
        if (pos_ >= data_.size())
            return false;
        const auto type = std::uint8_t(data_[pos_++]);
        const auto length = ReadVarLength(data_, &pos_);
        // A meta event whose length runs past the data ends the track without applying it.
        if (!length || *length > std::uint64_t(data_.size() - pos_))
            return false;
        const QByteArrayView body = data_.sliced(pos_, qsizetype(*length));
        pos_ += body.size();
        apply(type, body);
        return true;
    }

    void apply(std::uint8_t type, QByteArrayView body)
    {
        switch (type) {
        case SequenceNumber:
            if (body.size() == 2)
                track_.SequenceNumber = {std::uint8_t(body[0]), std::uint8_t(body[1])};
            break;
        case TextEvent:
            applyText(MetaText(body));
            break;
        case Copyright: track_.Copyright = MetaText(body); break;
        case TrackName: track_.Name = MetaText(body); break;
        case Instrument: track_.Instrument = MetaText(body); break;
        case Lyric: track_.Lyric = MetaText(body); break;
        case Marker: track_.Marker = MetaText(body); break;
        case CuePoint: track_.CuePoint = MetaText(body); break;
        case ChannelPrefix:
            if (!body.isEmpty())
                track_.ChannelPrefix = std::uint8_t(body[0]);
            break;
        case Port:
            if (!body.isEmpty())
                track_.Port = std::uint8_t(body[0]);
            break;
        case EndOfTrack:
            track_.Ended = true;
            break;
        case Tempo: {
            // Three bytes give microseconds per quarter note, e.g. 07 A1 20 = 500000 gives
            // 60000000 / 500000 = 120. A wrong length or a zero value gives 0.
            const std::uint32_t perQuarter = body.size() == 3 ? BigEndian(body) : 0;
            track_.Tempo = perQuarter == 0 ? 0 : RoundHalfEven(MicrosecondsPerMinute, perQuarter);
            break;
        }
        case SMPTEOffset:
            // The value is cleared first, so a later event of the wrong length erases an earlier
            // offset. Five bytes join as decimal numbers, e.g. "96:0:0:0:0".
            track_.SMPTEOffset.clear();
            if (body.size() == 5) {
                QStringList parts;
                for (const char c : body)
                    parts << QString::number(std::uint8_t(c));
                track_.SMPTEOffset = parts.join(u':');
            }
            break;
        case TimeSignature:
            // The four raw bytes are copied only when the length matches exactly; key signatures
            // follow the same rule with two bytes.
            if (body.size() == 4)
                std::copy(body.begin(), body.end(), track_.TimeSignature.begin());
            break;
        case KeySignature:
            if (body.size() == 2)
                std::copy(body.begin(), body.end(), track_.KeySignature.begin());
            break;
        default:
            break;
        }
    }

    void applyText(const QString& text)
    {
        // Texts shorter than two characters are ignored, even as plain Text.
        if (text.size() < 2)
            return;
        if (text.startsWith(KaraokeMarker) && QStringView(text).sliced(2).trimmed() == KaraokeFileText)
            karaoke_.IsKaraoke = true;
        // An "@T" line seen before the karaoke marker is kept as plain Text, and so is the marker
        // line itself.
        if (!text.startsWith(KaraokeTitle) || !karaoke_.IsKaraoke) {
            track_.Text = text;
            return;
        }
        const QString line = text.sliced(2);
        switch (titleLines_++) {
        case 0: karaoke_.Title = line; break;
        case 1: karaoke_.Artist = line; break;
        case 2: karaoke_.Copyright = line; break;
        default: titleLines_ = KaraokeTitleLines; break;
        }
    }

    QByteArrayView data_;
    qsizetype pos_ = 0;
    std::uint8_t runningStatus_ = 0;
    MIDITrackInfo& track_;
    KaraokeInfo& karaoke_;
    int& titleLines_;
};

MIDIInfo Parse(const ByteSource& source)
{
    MIDIInfo info;
    if (source.size < MinimumFileSize)
        return info;
    const auto header = source.exact(0, ChunkHeaderSize + HeaderLength);
    // The header must start with "MThd" and declare a length of exactly 6.
    if (!header || !header->startsWith(HeaderId) || BigEndian(QByteArrayView(*header).sliced(4, 4)) != HeaderLength)
        return info;
    const QByteArrayView fields = QByteArrayView(*header).sliced(ChunkHeaderSize);
    const std::uint32_t format = BigEndian(fields.sliced(0, 2));
    const std::uint32_t tracks = BigEndian(fields.sliced(2, 2));
    const std::uint32_t division = BigEndian(fields.sliced(4, 2));
    // The fields are stored before any check, so a rejected header still shows its values.
    info.Format = std::uint8_t(format);
    info.TrackCount = std::int16_t(tracks);
    info.Division = std::int16_t(division);
    if (tracks == 0 || tracks >= FirstInvalidCount || division >= FirstInvalidCount)
        return info;

    int titleLines = 0;
    // Caps the bytes read across all tracks. Once it is spent, later tracks are still listed with
    // their Length, but none of their events are read.
    std::int64_t budget = MaxMIDIFileBytes;
    std::int64_t at = ChunkHeaderSize + HeaderLength;
    for (std::uint32_t i = 0; i < tracks; ++i) {
        const auto chunk = source.exact(at, ChunkHeaderSize);
        if (!chunk || !chunk->startsWith(TrackId))
            return info;
        MIDITrackInfo track;
        track.ChunkId = QString::fromLatin1(chunk->first(4));
        const std::int64_t length = BigEndian(QByteArrayView(*chunk).sliced(4, 4));
        track.Length = std::int32_t(std::min<std::int64_t>(length, INT32_MAX));
        const std::int64_t dataStart = at + ChunkHeaderSize;
        // A chunk that runs past the end of the file is a failed read.
        if (length > source.size - dataStart) {
            info.Tracks.push_back(std::move(track));
            return info;
        }
        // A track longer than MaxMIDITrackBytes is read only in part, and its reader stops at the
        // cut.
        const std::int64_t wanted = std::min({length, MaxMIDITrackBytes, budget});
        if (wanted > 0) {
            const QByteArray data = source.read(dataStart, wanted);
            budget -= wanted;
            TrackReader(data, track, info.Karaoke, titleLines).read();
        }
        info.Tracks.push_back(std::move(track));
        // The next chunk is found from the declared length, not from the bytes read.
        at = dataStart + length;
    }
    info.Valid = true;
    return info;
}

} // namespace

std::optional<std::uint32_t> ReadVarLength(QByteArrayView bytes, qsizetype* pos)
{
    std::uint32_t value = 0;
    // Each byte adds seven bits, and a set high bit means more follow. For example, 81 48 gives (1
    // << 7) | 0x48 = 200. On failure *pos is left unchanged.
    for (int i = 0; i < MaxVarLengthBytes; ++i) {
        const qsizetype at = *pos + i;
        if (at >= bytes.size())
            return std::nullopt;
        const auto b = std::uint8_t(bytes[at]);
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80)) {
            *pos = at + 1;
            return value;
        }
    }
    return std::nullopt;
}

MIDIInfo ReadMIDIInfo(const QString& path)
{
    platform::ItemFile file;
    // A file that cannot be opened gives a default-built MIDIInfo.
    if (!file.open(path))
        return {};
    return Parse(FileSource(file));
}

MIDIInfo ParseMIDIInfo(QByteArrayView file)
{
    return Parse(MemorySource(file));
}

} // namespace quelt
