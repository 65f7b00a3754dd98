// The MIDI and karaoke variables ("midi_format", "midi_track_title=N", ...).
#include "metadata/MIDIInfo.h"
#include "metadata/VariableGroups.h"

namespace quelt {
namespace {

// Every variable of a file that did not read as MIDI does not resolve. For a valid file the value
// is returned even when it is empty.
VariableValue IfValid(const MIDIInfo& info, QString value)
{
    if (!info.Valid)
        return std::nullopt;
    return value;
}

VariableValue Format(const MIDIInfo& info, const VariableRequest&)
{
    // A format number of 0 to 2 picks a name; format 1 gives "Multiple Tracks (Sync)". Any other
    // number gives an empty text, which the row marks EmptyResolves.
    static const QString Names[] = {QStringLiteral("Single Track"), QStringLiteral("Multiple Tracks (Sync)"),
                                    QStringLiteral("Multiple Tracks (Async)")};
    return IfValid(info, info.Format < std::size(Names) ? Names[info.Format] : QString());
}

VariableValue Tracks(const MIDIInfo& info, const VariableRequest&)
{
    // The track count is padded to two digits: 3 gives "03", while 12 stays "12".
    return IfValid(info, QString::number(info.TrackCount).rightJustified(2, u'0'));
}

VariableValue TimeDivision(const MIDIInfo& info, const VariableRequest&)
{
    return IfValid(info, QString::number(info.Division));
}

VariableValue KaraokeLyrics(const MIDIInfo& info, const VariableRequest&)
{
    // Reports only whether the file was found to be karaoke, as "True" or "False".
    return IfValid(info, info.Karaoke.IsKaraoke ? QStringLiteral("True") : QStringLiteral("False"));
}

template <QString KaraokeInfo::*Field>
VariableValue KaraokeText(const MIDIInfo& info, const VariableRequest&)
{
    return IfValid(info, info.Karaoke.*Field);
}

// The track "=N" names, counted from 0; nullptr without one.
const MIDITrackInfo* RequestedTrack(const MIDIInfo& info, const VariableRequest& request)
{
    // The index must be below both TrackCount and the number of parsed tracks. For example, with
    // TrackCount 4 and two parsed tracks, "=3" gives nullptr.
    if (!info.Valid || request.trackIndex < 0 || request.trackIndex >= info.TrackCount
        || std::size_t(request.trackIndex) >= info.Tracks.size())
        return nullptr;
    return &info.Tracks[std::size_t(request.trackIndex)];
}

template <QString MIDITrackInfo::*Field>
VariableValue TrackText(const MIDIInfo& info, const VariableRequest& request)
{
    const MIDITrackInfo* track = RequestedTrack(info, request);
    if (!track)
        return std::nullopt;
    return track->*Field;
}

VariableValue TrackTempo(const MIDIInfo& info, const VariableRequest& request)
{
    const MIDITrackInfo* track = RequestedTrack(info, request);
    // A tempo of 0 does not resolve. Any other tempo gets "bpm" appended, so 120 gives "120bpm".
    if (!track || track->Tempo == 0)
        return std::nullopt;
    return QString::number(track->Tempo) + QStringLiteral("bpm");
}

// Under the "midi_" prefix these become "midi_format", "midi_track_title" and so on. The track
// rows take their "=N" index from the request.
const TableVariableGroup<MIDIInfo>::Row MIDIRows[] = {
    {u"format", &Format, PlainName, EmptyResolves},
    {u"tracks", &Tracks},
    {u"timediv", &TimeDivision},
    {u"kar_lyrics", &KaraokeLyrics},
    {u"kar_title", &KaraokeText<&KaraokeInfo::Title>},
    {u"kar_artist", &KaraokeText<&KaraokeInfo::Artist>},
    {u"kar_copyright", &KaraokeText<&KaraokeInfo::Copyright>},
    {u"track_title", &TrackText<&MIDITrackInfo::Name>},
    {u"track_comment", &TrackText<&MIDITrackInfo::Text>},
    {u"track_marker", &TrackText<&MIDITrackInfo::Marker>},
    {u"track_copyright", &TrackText<&MIDITrackInfo::Copyright>},
    {u"track_instrument", &TrackText<&MIDITrackInfo::Instrument>},
    {u"track_cuepoint", &TrackText<&MIDITrackInfo::CuePoint>},
    {u"track_tempo", &TrackTempo},
};

} // namespace

const VariableGroup& MIDIVariableGroup()
{
    // ReadMIDIInfo supplies each file's MIDIInfo record to the rows.
    static const TableVariableGroup<MIDIInfo> group(u"midi_", &ReadMIDIInfo, MIDIRows, RecordLifetime::KeptWithFile);
    return group;
}

} // namespace quelt
