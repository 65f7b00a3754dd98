// Feeds arbitrary files through the MIDI reader: header, track chunks, events
// with running status, variable-length quantities and meta events.
#include "FuzzChecks.h"
#include "metadata/MIDIInfo.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using quelt::fuzz::Check;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const quelt::MIDIInfo info = quelt::ParseMIDIInfo(bytes);
    if (info.Valid) {
        Check(info.TrackCount > 0);
        Check(qsizetype(info.Tracks.size()) == info.TrackCount);
        for (const quelt::MIDITrackInfo& track : info.Tracks)
            Check(track.Tempo >= 0);
    }
    qsizetype pos = 0;
    const auto value = quelt::ReadVarLength(bytes, &pos);
    Check(value ? (pos >= 1 && pos <= quelt::MaxVarLengthBytes && *value < (1u << 28)) : pos == 0);
    return 0;
}
