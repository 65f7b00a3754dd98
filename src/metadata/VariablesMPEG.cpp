// The MPEG stream variables ("mp3_bitrate", "mp3_playtime", ...).
#include "metadata/MP3Info.h"
#include "metadata/VariableGroups.h"

#include <QFileInfo>

namespace quelt {
namespace {

// What the variables show; valid holds what IsValidMP3 asks (an "mp3" extension
// and a confirmed frame after the leading tag), judged from the same read.
struct MPEGFacts {
    bool valid = false;
    QString bitrate;
    QString frequency;
    QString channels;
    QString playTime;
};

MPEGFacts ReadMPEGFacts(const QString& path)
{
    MPEGFacts out;
    if (QFileInfo(path).suffix().compare(u"mp3", Qt::CaseInsensitive) != 0)
        return out;
    const MP3Info info = ReadMP3Info(path);
    out.valid = info.ErrorCode == 0 && info.Found;
    if (!out.valid)
        return out;
    out.bitrate = info.Bitrate;
    out.frequency = info.SampleRate;
    out.channels = info.ChannelMode;
    out.playTime = QString(info.PlayTime).replace(u':', u'-');
    return out;
}

template <QString MPEGFacts::*Field>
VariableValue Fact(const MPEGFacts& facts, const VariableRequest&)
{
    if (!facts.valid)
        return std::nullopt;
    return facts.*Field;
}

const TableVariableGroup<MPEGFacts>::Row MPEGRows[] = {
    {u"bitrate", &Fact<&MPEGFacts::bitrate>},
    {u"frequency", &Fact<&MPEGFacts::frequency>},
    {u"channels", &Fact<&MPEGFacts::channels>},
    {u"playtime", &Fact<&MPEGFacts::playTime>},
};

} // namespace

const VariableGroup& MPEGVariableGroup()
{
    static const TableVariableGroup<MPEGFacts> group(u"mp3_", &ReadMPEGFacts, MPEGRows, RecordLifetime::KeptWithFile);
    return group;
}

} // namespace quelt
