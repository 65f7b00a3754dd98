#pragma once
// Standard MIDI Files: the header chunk, and per track chunk the texts of its
// meta events, its tempo and a few other meta values; karaoke files (text events
// "@K..." and "@T...") give the song's title, artist and copyright. Note and
// controller events are passed over.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <optional>
#include <cstdint>
#include <vector>

namespace quelt {

struct MIDITrackInfo {
    QString ChunkId;                            // "MTrk"
    std::int32_t Length = 0;                    // chunk length in bytes
    std::array<std::uint8_t, 2> SequenceNumber{};
    QString Text;                               // meta 0x01
    QString Copyright;                          // meta 0x02
    QString Name;                               // meta 0x03
    QString Instrument;                         // meta 0x04
    QString Lyric;                              // meta 0x05
    QString Marker;                             // meta 0x06
    QString CuePoint;                           // meta 0x07
    std::int32_t Tempo = 0;                     // beats per minute; 0 when none or malformed
    std::uint8_t ChannelPrefix = 0;             // meta 0x20
    std::uint8_t Port = 0;                      // meta 0x21
    bool Ended = false;                         // meta 0x2F met
    QString SMPTEOffset;                        // "h:m:s:f:ff"
    std::array<std::uint8_t, 4> TimeSignature{};
    std::array<std::uint8_t, 2> KeySignature{};
};

struct KaraokeInfo {
    QString Title;
    QString Artist;
    QString Copyright;
    bool IsKaraoke = false;
};

struct MIDIInfo {
    bool Valid = false;
    std::uint8_t Format = 0;
    std::int16_t TrackCount = 0;
    std::int16_t Division = 0;
    std::vector<MIDITrackInfo> Tracks;
    KaraokeInfo Karaoke;
};

/// Bytes of one track chunk that are read; events beyond are not looked at.
inline constexpr std::int64_t MaxMIDITrackBytes = 4 << 20;
/// Bytes of track data read per file; the events of later tracks are not read.
inline constexpr std::int64_t MaxMIDIFileBytes = 16 << 20;
/// A variable-length quantity has at most this many bytes (28 bits).
inline constexpr int MaxVarLengthBytes = 4;

/// Reads the file's MIDI data. Never fails: any problem gives Valid false.
MIDIInfo ReadMIDIInfo(const QString& path);
/// The same over a whole file held in memory.
MIDIInfo ParseMIDIInfo(QByteArrayView file);

/// A variable-length quantity at `*pos` of `bytes`; the position moves past it.
/// Empty (and the position unchanged) when it runs past the end or over
/// MaxVarLengthBytes bytes.
std::optional<std::uint32_t> ReadVarLength(QByteArrayView bytes, qsizetype* pos);

} // namespace quelt
