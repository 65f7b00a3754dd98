// The ID3v1 and ID3v2 tag variables ("id3v1_title", "id3v2_composer", ...).
#include "metadata/General.h"
#include "metadata/ID3v1.h"
#include "metadata/ID3v2.h"
#include "metadata/VariableGroups.h"

#include <array>

namespace quelt {
namespace {

VariableValue Present(const ID3v1Tag& tag, const QString& field)
{
    if (!tag.present)
        return std::nullopt;
    return field;
}

template <QString ID3v1Tag::*Field>
VariableValue V1Text(const ID3v1Tag& tag, const VariableRequest&)
{
    return Present(tag, tag.*Field);
}

// A track is often written "N/M" (track N of M) and a year as the start of a date
// ("2004-05-06"): a name wants N and the year, not the digits run together once
// the "/" is cleaned out.
QString TrackNumber(const QString& text)
{
    return text.section(u'/', 0, 0).trimmed();
}

QString YearOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype digits = 0;
    while (digits < trimmed.size() && trimmed[digits].isDigit())
        ++digits;
    return digits > 0 ? trimmed.left(digits) : trimmed;
}

VariableValue V1Year(const ID3v1Tag& tag, const VariableRequest&)
{
    return Present(tag, YearOf(tag.year));
}

VariableValue V1Genre(const ID3v1Tag& tag, const VariableRequest&)
{
    if (tag.genre > LastGenre)
        return std::nullopt;
    return Present(tag, tag.genreName);
}

VariableValue V1Track(const ID3v1Tag& tag, const VariableRequest&)
{
    if (tag.track == 0)
        return std::nullopt;
    return Present(tag, QString::number(tag.track).rightJustified(2, u'0'));
}

const TableVariableGroup<ID3v1Tag>::Row ID3v1Rows[] = {
    {u"title", &V1Text<&ID3v1Tag::title>},
    {u"artist", &V1Text<&ID3v1Tag::artist>},
    {u"album", &V1Text<&ID3v1Tag::album>},
    {u"year", &V1Year},
    {u"comment", &V1Text<&ID3v1Tag::comment>},
    {u"genre", &V1Genre},
    {u"track", &V1Track},
};

// The frames the ID3v2 variables show, in the order of the record's texts.
constexpr QStringView ID3v2Frames[] = {
    u"TIT2", u"TPE1", u"TALB", u"TYER", u"TCON", u"TRCK",
    u"COMM", u"TCOM", u"TOPE", u"TCOP", u"WXXX", u"TENC",
};
constexpr std::size_t ID3v2FrameCount = std::size(ID3v2Frames);

// Only the texts the variables show are kept, not the frames (pictures can be large).
struct ID3v2Texts {
    bool present = false;
    std::array<QString, ID3v2FrameCount> texts;
};

// Reads only as much of each frame as a name can use.
ID3v2Texts ReadID3v2Texts(const QString& path)
{
    const ID3v2Tag tag = ReadID3v2(path, ID3v2ReadLimits{MaxMetadataTextBytes});
    ID3v2Texts out;
    out.present = tag.present;
    if (!tag.present)
        return out;
    for (std::size_t i = 0; i < ID3v2FrameCount; ++i)
        out.texts[i] = GetFrameText(tag, ID3v2Frames[i].toString(), FrameTextMode::Plain).left(MaxMetadataTextChars);
    return out;
}

template <std::size_t Slot>
VariableValue V2Text(const ID3v2Texts& tag, const VariableRequest&)
{
    static_assert(Slot < ID3v2FrameCount);
    if (!tag.present)
        return std::nullopt;
    return tag.texts[Slot];
}

template <std::size_t Slot, QString (*Part)(const QString&)>
VariableValue V2Part(const ID3v2Texts& tag, const VariableRequest& request)
{
    const VariableValue text = V2Text<Slot>(tag, request);
    return text ? VariableValue(Part(*text)) : std::nullopt;
}

const TableVariableGroup<ID3v2Texts>::Row ID3v2Rows[] = {
    {u"title", &V2Text<0>},     {u"artist", &V2Text<1>},     {u"album", &V2Text<2>},
    {u"year", &V2Part<3, &YearOf>}, {u"genre", &V2Text<4>}, {u"track", &V2Part<5, &TrackNumber>},
    {u"comment", &V2Text<6>},   {u"composer", &V2Text<7>},   {u"origartist", &V2Text<8>},
    {u"copyright", &V2Text<9>}, {u"url", &V2Text<10>},       {u"encodedby", &V2Text<11>},
};

} // namespace

const VariableGroup& ID3v1VariableGroup()
{
    static const TableVariableGroup<ID3v1Tag> group(u"id3v1_", &ReadID3v1, ID3v1Rows, RecordLifetime::KeptWithFile);
    return group;
}

const VariableGroup& ID3v2VariableGroup()
{
    static const TableVariableGroup<ID3v2Texts> group(u"id3v2_", &ReadID3v2Texts, ID3v2Rows,
                                                       RecordLifetime::KeptWithFile);
    return group;
}

} // namespace quelt
