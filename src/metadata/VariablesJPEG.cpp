// The picture variables ("jpeg_width", "jpeg_date-taken[yyyy-mm-dd]", ...): the EXIF
// data of JPEG, TIFF, RAW and HEIF pictures.
#include "metadata/CameraInfo.h"
#include "metadata/VariableGroups.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace quelt {
namespace {

// The EXIF tags the variables show, in the order of the record's texts.
enum ExifSlot : std::uint8_t {
    XRes, YRes, Owner, Manufacturer, Model, Desc, Software, Copyright, ExposureTime, FNumber,
    ExposureProgram, IsoSpeed, ShutterSpeed, Aperture, Brightness, ExposureBias, SubjectDistance,
    MeteringMode, LightSource, Flash, FocalLength, DateTime, DateTaken, ExifSlotCount
};
constexpr QStringView ExifTags[ExifSlotCount] = {
    u"11A", u"11B", u"13B", u"10F", u"110", u"10E", u"131", u"8298", u"829A", u"829D",
    u"8822", u"8827", u"9201", u"9202", u"9203", u"9204", u"9206",
    u"9207", u"9208", u"9209", u"920A", u"132", u"9003",
};

// Only the texts the variables show are kept, not the entries.
struct JPEGFacts {
    bool isJpeg = false; // a picture whose container was read: JPEG, TIFF or HEIF
    std::optional<std::int32_t> width;
    std::optional<std::int32_t> height;
    std::array<QString, ExifSlotCount> values;
};

JPEGFacts ReadJPEGFacts(const QString& path)
{
    const CameraInfo info = ReadCameraInfo(path);
    JPEGFacts out;
    out.isJpeg = info.container != CameraContainer::None;
    if (!out.isJpeg)
        return out;
    out.width = info.width;
    out.height = info.height;
    for (int i = 0; i < ExifSlotCount; ++i)
        out.values[std::size_t(i)] = GetExifValue(info.exif, ExifTags[i].toString()).trimmed();
    return out;
}

const QLocale& NumberLocale()
{
    static const QLocale locale = [] {
        QLocale l = QLocale::system();
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return locale;
}

// A number as GetExifValue writes it: in the locale, or with a "." from a text field.
std::optional<double> NumberOf(const QString& text)
{
    bool ok = false;
    double value = NumberLocale().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "0.0#": one or two decimals in the locale's separator.
QString OneOrTwoDecimals(double value)
{
    QString text = NumberLocale().toString(value, 'f', 2);
    if (text.endsWith(u'0'))
        text.chop(1);
    return text;
}

QString OneOrTwoDecimals(const QString& text)
{
    const std::optional<double> value = NumberOf(text);
    return value ? OneOrTwoDecimals(*value) : text;
}

VariableValue IfJpeg(const JPEGFacts& facts, QString value)
{
    if (!facts.isJpeg)
        return std::nullopt;
    return value;
}

template <ExifSlot Slot>
VariableValue Plain(const JPEGFacts& facts, const VariableRequest&)
{
    return IfJpeg(facts, facts.values[Slot]);
}

template <ExifSlot Slot>
VariableValue Decimals(const JPEGFacts& facts, const VariableRequest&)
{
    return IfJpeg(facts, OneOrTwoDecimals(facts.values[Slot]));
}

// A size the container does not state does not resolve.
VariableValue Width(const JPEGFacts& facts, const VariableRequest&)
{
    if (!facts.width)
        return std::nullopt;
    return IfJpeg(facts, QString::number(*facts.width));
}

VariableValue Height(const JPEGFacts& facts, const VariableRequest&)
{
    if (!facts.height)
        return std::nullopt;
    return IfJpeg(facts, QString::number(*facts.height));
}

// The shutter speed is stored as an APEX value; the variable shows milliseconds.
VariableValue ShutterSpeedMs(const JPEGFacts& facts, const VariableRequest&)
{
    const std::optional<double> apex = NumberOf(facts.values[ShutterSpeed]);
    if (!facts.isJpeg || !apex || *apex <= 0)
        return std::nullopt;
    return OneOrTwoDecimals(1000.0 / std::pow(2.0, *apex));
}

VariableValue FlashUsed(const JPEGFacts& facts, const VariableRequest&)
{
    const std::optional<double> number = NumberOf(facts.values[Flash]);
    if (!facts.isJpeg || !number) // no flash entry: unknown, not "No"
        return std::nullopt;
    return *number != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
}

// "yyyy:mm:dd hh:mm:ss" -> the date part in the request's layout.
template <ExifSlot Slot>
VariableValue ExifDate(const JPEGFacts& facts, const VariableRequest& request)
{
    const QString& value = facts.values[Slot];
    constexpr qsizetype MinDateLength = 10;
    if (!facts.isJpeg || value.size() < MinDateLength)
        return std::nullopt;
    const qsizetype space = value.indexOf(u' ');
    const QStringView date = space < 0 ? QStringView(value) : QStringView(value).first(space);
    // mid() rather than sliced(): a date part cut short by an early space gives
    // shorter fields, never a read past its end.
    const QStringView year = date.mid(0, 4);
    const QStringView month = date.mid(5, 2);
    const QStringView day = date.mid(8, 2);
    QStringView fields[3] = {day, month, year};
    if (request.layout == VariableLayout::MonthDayYear)
        fields[0] = month, fields[1] = day;
    else if (request.layout == VariableLayout::YearMonthDay)
        fields[0] = year, fields[2] = day;
    QString out = fields[0].toString();
    out.append(u'-').append(fields[1]).append(u'-').append(fields[2]);
    return out.replace(u':', u'-');
}

// "yyyy:mm:dd hh:mm:ss" -> the time part, "hh-mm-ss" or "hh-mm".
template <ExifSlot Slot>
VariableValue ExifTime(const JPEGFacts& facts, const VariableRequest& request)
{
    const QString& value = facts.values[Slot];
    if (!facts.isJpeg || value.size() < 2)
        return std::nullopt;
    QString time = value.sliced(value.lastIndexOf(u' ') + 1);
    if (request.layout == VariableLayout::HourMinute)
        time.chop(3);
    return time.replace(u':', u'-');
}

constexpr unsigned DateNames = PlainName | DateLayouts;
constexpr unsigned TimeNames = PlainName | TimeLayouts;

const TableVariableGroup<JPEGFacts>::Row JPEGRows[] = {
    {u"width", &Width},
    {u"height", &Height},
    {u"xres", &Plain<XRes>},
    {u"yres", &Plain<YRes>},
    {u"owner", &Plain<Owner>},
    {u"manufacturer", &Plain<Manufacturer>},
    {u"model", &Plain<Model>},
    {u"desc", &Plain<Desc>},
    {u"software", &Plain<Software>},
    {u"copyright", &Plain<Copyright>},
    {u"exp-time", &Decimals<ExposureTime>},
    {u"fnum", &Decimals<FNumber>},
    {u"exp-prog", &Plain<ExposureProgram>},
    {u"iso-speed", &Plain<IsoSpeed>},
    {u"shutter-speed", &ShutterSpeedMs},
    {u"aperture", &Decimals<Aperture>},
    {u"brightness", &Decimals<Brightness>},
    {u"exposure-bias", &Decimals<ExposureBias>},
    {u"subject-distance", &Decimals<SubjectDistance>},
    {u"metering-mode", &Plain<MeteringMode>},
    {u"light-source", &Plain<LightSource>},
    {u"flash", &FlashUsed},
    {u"focal-length", &Decimals<FocalLength>},
    {u"date", &ExifDate<DateTime>, DateNames},
    {u"time", &ExifTime<DateTime>, TimeNames},
    {u"date-taken", &ExifDate<DateTaken>, DateNames},
    {u"time-taken", &ExifTime<DateTaken>, TimeNames},
};

} // namespace

const VariableGroup& JPEGVariableGroup()
{
    static const TableVariableGroup<JPEGFacts> group(u"jpeg_", &ReadJPEGFacts, JPEGRows, RecordLifetime::KeptWithFile);
    return group;
}

} // namespace quelt
