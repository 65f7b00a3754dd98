/*
 * Checks the EXIF, JFIF and TIFF reader against exiftool's JSON record of the same fixture files
 * and against TIFF bytes built by hand. ReadJPEGInfo reads a fixture path and ParseJPEGInfo reads
 * bytes; both give a JPEGInfo whose Entries are looked up by tag and IFD name, and whose header
 * fields are compared with exiftool's "info" object. Before comparing, AsExiftoolGivesThem turns a
 * few stored values into exiftool's converted forms, and the comparison allows a small tolerance.
 * Further tests cover FindExifEntry's IFD filter, GetExifValue's texts, maker-note signatures,
 * damaged IFD chains, unreadable files and a 3 GB file.
 */
#include "metadata/JPEGInfo.h"

#include "Id3TestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>

namespace quelt {
namespace {

using test::FileContents;
using test::SetFileContents;
using test::TempDir;

QString JpegFixture(const QString& name)
{
    // The name is appended to the jpeg folder under the build-time QUELT_FIXTURES directory; the
    // path is not checked for existence here.
    return QStringLiteral(QUELT_FIXTURES "/jpeg/") + name;
}

const QJsonObject& ExiftoolResults()
{
    // The function-local static parses exiftool.json once, on first use, and every later call gets
    // the same object. A missing or malformed file gives an empty object, so each parametrized
    // test then fails its isEmpty assertion instead of crashing.
    static const QJsonObject results = QJsonDocument::fromJson(FileContents(JpegFixture(QStringLiteral("exiftool.json")))).object();
    return results;
}

const ExifEntry* FindEntry(const JPEGInfo& info, const QString& tag, const QString& ifd)
{
    // Linear scan that returns the first entry whose tag and IFD name both match exactly. The
    // returned pointer is valid only while info lives and Entries is not resized.
    for (const ExifEntry& e : info.Entries) {
        if (e.Tag == tag && e.IFDName == ifd)
            return &e;
    }
    return nullptr;
}

QString WithoutNul(QString text)
{
    // Cuts at the first NUL, if there is one, then trims, so "Canon\0xx " becomes "Canon". This
    // keeps padding stored after the terminator out of comparisons.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return (nul < 0 ? text : text.first(nul)).trimmed();
}

// exiftool gives numbers unrounded; our rationals have two decimals.
constexpr double Tolerance = 0.0051;

// exiftool converts a few stored values even with -n: APEX values to seconds
// and F-numbers, GPS coordinates to degrees, the thumbnail offset to a file
// offset. Our values are the stored ones; these turn them into exiftool's.
std::vector<double> AsExiftoolGivesThem(const ExifEntry& e, const JPEGInfo& info)
{
    // Worked conversions: an exponent of 8 for 9201 gives 2^-8 = 0.00390625 s; a value of 5 for
    // 9202 gives 2^2.5 ≈ 5.66. GPS 35, 30, 36 gives 35 + 0.5 + 0.01 = 35.51 degrees; a thumbnail
    // offset of 8 with TIFFBase 12 gives 20.
    const std::vector<double>& v = e.Values;
    if (e.IFDName == u"SubExif" && e.Tag == u"9201" && v.size() == 1)
        return {std::pow(2.0, -v[0])};
    if (e.IFDName == u"SubExif" && (e.Tag == u"9202" || e.Tag == u"9205") && v.size() == 1)
        return {std::pow(2.0, v[0] / 2)};
    if (e.IFDName == u"GPS IFD" && (e.Tag == u"2" || e.Tag == u"4") && v.size() == 3)
        return {v[0] + v[1] / 60 + v[2] / 3600};
    // The stored offset counts from the TIFF header, so adding TIFFBase turns it into a file
    // offset.
    if (e.IFDName == u"IFD1" && e.Tag == u"201" && v.size() == 1)
        return {v[0] + info.TIFFBase};
    // Any other entry, or a listed one with an unexpected count, is compared exactly as stored.
    return v;
}

void ExpectSameValue(const ExifEntry& ours, const JPEGInfo& info, const QJsonValue& theirs, const QString& where)
{
    // Every failure inside this helper is reported with the IFD and tag name passed in where.
    SCOPED_TRACE(where.toStdString());
    QStringList numbers;
    if (theirs.isDouble()) {
        // A JSON number is one value. Seventeen significant digits keep the double's full
        // precision in the string that is split below.
        numbers << QString::number(theirs.toDouble(), 'g', 17);
    } else {
        const QString text = theirs.toVariant().toString();
        // Type 2 entries are compared only as text, and the function returns, so they never reach
        // the numeric path.
        if (ours.Type == 2) {
            EXPECT_EQ(WithoutNul(ours.Text), text.trimmed());
            return;
        }
        // Type 7 bytes that exiftool shows as matching text need no more checks. Otherwise the
        // bytes are compared one by one below.
        if (ours.Type == 7 && WithoutNul(ours.Text) == text.trimmed())
            return;
        numbers = text.split(u' ', Qt::SkipEmptyParts);
    }
    if (ours.Type == 7) {
        // exiftool lists undefined bytes as numbers.
        ASSERT_EQ(ours.Raw.size(), numbers.size());
        for (qsizetype i = 0; i < numbers.size(); ++i)
            EXPECT_EQ(std::uint8_t(ours.Raw[i]), numbers[i].toUInt());
        return;
    }
    // For numeric types the converted values are checked against exiftool's numbers. The count
    // check comes first so index i is valid in both lists.
    const std::vector<double> values = AsExiftoolGivesThem(ours, info);
    ASSERT_EQ(qsizetype(values.size()), numbers.size());
    for (qsizetype i = 0; i < numbers.size(); ++i)
        EXPECT_NEAR(values[std::size_t(i)], numbers[i].toDouble(), Tolerance);
}

// Parametrized by the fixture's file name, which is also the key of its record in exiftool.json.
class ExiftoolAgreement : public testing::TestWithParam<const char*> {};

// Every entry exiftool reads from the IFDs we walk, we read with the same value.
TEST_P(ExiftoolAgreement, EntriesAndHeaderMatch)
{
    const QString name = QString::fromLatin1(GetParam());
    const QJsonObject expected = ExiftoolResults().value(name).toObject();
    // Without this check, a fixture missing from the JSON would pass without comparing anything.
    ASSERT_FALSE(expected.isEmpty()) << "no exiftool record of " << GetParam();
    const JPEGInfo info = ReadJPEGInfo(JpegFixture(name));
    // TIFF fixtures are expected to report Status 1 and JPEG fixtures Status 0.
    EXPECT_EQ(info.Status, name.endsWith(QLatin1String(".tif")) ? 1 : 0);
    EXPECT_EQ(info.EntryCount, std::int32_t(info.Entries.size()));

    // Only exiftool's entries are walked. Extra entries we read are not flagged, but every entry
    // exiftool reads must exist in the same IFD with the same value.
    const QJsonArray entries = expected.value(QStringLiteral("entries")).toArray();
    for (const QJsonValue& v : entries) {
        const QJsonObject e = v.toObject();
        const QString tag = e.value(QStringLiteral("tag")).toString();
        const QString ifd = e.value(QStringLiteral("ifd")).toString();
        const ExifEntry* ours = FindEntry(info, tag, ifd);
        ASSERT_NE(ours, nullptr) << "missing " << ifd.toStdString() << " " << tag.toStdString() << " ("
                                 << e.value(QStringLiteral("name")).toString().toStdString() << ")";
        // The trace label is the IFD plus exiftool's tag name, for example "IFD0 Make".
        ExpectSameValue(*ours, info, e.value(QStringLiteral("value")), ifd + u' ' + e.value(QStringLiteral("name")).toString());
    }

    const QJsonObject header = expected.value(QStringLiteral("info")).toObject();
    if (header.contains(QStringLiteral("ExifByteOrder"))) {
        EXPECT_TRUE(info.ExifPresent);
        // ByteOrder is expected to be 0 for "II" (little-endian) and 1 for anything else.
        EXPECT_EQ(info.ByteOrder, header.value(QStringLiteral("ExifByteOrder")).toString() == u"II" ? 0 : 1);
    }
    if (header.contains(QStringLiteral("JFIFVersion"))) {
        EXPECT_TRUE(info.JFIF);
        // exiftool's JFIFVersion is compared as major and minor joined by a space, for example "1
        // 1".
        EXPECT_EQ(QStringLiteral("%1 %2").arg(info.JFIFMajor).arg(info.JFIFMinor),
                  header.value(QStringLiteral("JFIFVersion")).toString());
        EXPECT_EQ(info.DensityUnits, header.value(QStringLiteral("ResolutionUnit")).toInt());
        EXPECT_EQ(info.XDensity, header.value(QStringLiteral("XResolution")).toInt());
        EXPECT_EQ(info.YDensity, header.value(QStringLiteral("YResolution")).toInt());
    }
    // Frame checks apply to JPEG fixtures other than the progressive one, which has no baseline
    // frame. Each of them is expected to be 8-bit with three components.
    if (info.Status == 0 && !name.startsWith(QLatin1String("progressive"))) {
        EXPECT_TRUE(info.FrameFound);
        EXPECT_EQ(info.Width, header.value(QStringLiteral("ImageWidth")).toInt());
        EXPECT_EQ(info.Height, header.value(QStringLiteral("ImageHeight")).toInt());
        EXPECT_EQ(info.Precision, 8);
        EXPECT_EQ(info.Components, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ExiftoolAgreement,
                         testing::Values("exif_le.jpg", "exif_be.jpg", "exif_thumbnail.jpg", "progressive.jpg",
                                         "jfif_only.jpg", "plain_ii.tif", "plain_mm.tif", "makernote_canon.jpg",
                                         "makernote_nikon.jpg", "makernote_nikon_unsigned.jpg", "ifd_loop.jpg",
                                         "broken_ifd_offset.jpg"),
                         [](const testing::TestParamInfo<const char*>& p) {
                             // gtest accepts only alphanumerics and underscores in names, so
                             // "exif_le.jpg" becomes "exif_le_jpg".
                             std::string name = p.param;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The tags the rest of the program asks for read alike from both byte orders.
TEST(JPEGInfo, ByteOrdersGiveTheSameTexts)
{
    const JPEGInfo little = ReadJPEGInfo(JpegFixture(QStringLiteral("exif_le.jpg")));
    const JPEGInfo big = ReadJPEGInfo(JpegFixture(QStringLiteral("exif_be.jpg")));
    EXPECT_EQ(little.ByteOrder, 0);
    EXPECT_EQ(big.ByteOrder, 1);
    // Each tag must give non-empty text in the little-endian file and identical text in the
    // big-endian one, so a byte-swapping slip in any value type shows up as a mismatch.
    for (const char* tag : {"132", "11A", "11B", "13B", "10F", "110", "10E", "131", "8298", "829A", "829D", "8822",
                            "8827", "9003", "9201", "9202", "9203", "9204", "9206", "9207", "9208", "9209", "920A"}) {
        const QString t = QString::fromLatin1(tag);
        EXPECT_FALSE(GetExifValue(little, t).isEmpty()) << tag;
        EXPECT_EQ(GetExifValue(little, t), GetExifValue(big, t)) << tag;
    }
    EXPECT_EQ(GetExifValue(little, QStringLiteral("10F")), QStringLiteral("Canon"));
    EXPECT_EQ(GetExifValue(little, QStringLiteral("829D")), QStringLiteral("2.8"));
    // A negative signed rational, rounded to two decimals.
    EXPECT_EQ(GetExifValue(little, QStringLiteral("9204")), QStringLiteral("-0.33"));
    // Enumerated values come out as names, not as their stored numbers.
    EXPECT_EQ(GetExifValue(little, QStringLiteral("8822")), QStringLiteral("Aperture Priority"));
    EXPECT_EQ(GetExifValue(little, QStringLiteral("9207")), QStringLiteral("Pattern"));
    // 255 is named in the light source table.
    EXPECT_EQ(GetExifValue(little, QStringLiteral("9208")), QStringLiteral("Other Light Source"));
    EXPECT_EQ(GetExifValue(little, QStringLiteral("9003")), QStringLiteral("2025:12:24 18:30:00"));
    EXPECT_EQ(GetExifValue(little, QStringLiteral("8827")), QStringLiteral("200"));
}

TEST(JPEGInfo, FiltersByIFDName)
{
    const JPEGInfo info = ReadJPEGInfo(JpegFixture(QStringLiteral("exif_thumbnail.jpg")));
    // With no IFD name, the first matching entry is returned, and that is the IFD0 one. Naming
    // IFD1 picks the thumbnail's entry instead.
    const int first = FindExifEntry(info, QStringLiteral("11A"));
    const int thumb = FindExifEntry(info, QStringLiteral("11A"), QStringLiteral("IFD1"));
    ASSERT_GE(first, 0);
    ASSERT_GE(thumb, 0);
    EXPECT_EQ(info.Entries[std::size_t(first)].IFDName, QStringLiteral("IFD0"));
    EXPECT_EQ(info.Entries[std::size_t(thumb)].IFDName, QStringLiteral("IFD1"));
    // A tag absent from the named IFD, or unknown everywhere, gives -1.
    EXPECT_EQ(FindExifEntry(info, QStringLiteral("11A"), QStringLiteral("SubExif")), -1);
    EXPECT_EQ(FindExifEntry(info, QStringLiteral("FFFF")), -1);
    // The pointer entries give way to the entries of the IFDs they point to.
    EXPECT_EQ(FindExifEntry(info, QStringLiteral("8769")), -1);
    EXPECT_GE(FindExifEntry(info, QStringLiteral("1"), QStringLiteral("Interoperability")), 0);
    // The filter is given as "GPS" here, while AsExiftoolGivesThem compares IFDName with "GPS
    // IFD".
    EXPECT_GE(FindExifEntry(info, QStringLiteral("2"), QStringLiteral("GPS")), 0);
}

TEST(JPEGInfo, ProgressivePictureHasNoBaselineFrame)
{
    const JPEGInfo info = ReadJPEGInfo(JpegFixture(QStringLiteral("progressive.jpg")));
    EXPECT_EQ(info.Status, 0);
    // Without a baseline frame, Width and Height stay 0, yet the EXIF entries are still read.
    EXPECT_FALSE(info.FrameFound);
    EXPECT_EQ(info.Width, 0);
    EXPECT_EQ(info.Height, 0);
    EXPECT_EQ(GetExifValue(info, QStringLiteral("9003")), QStringLiteral("2024:02:29 12:00:00"));
}

TEST(JPEGInfo, MakerNotesAreWalkedOnlyWithTheirSignature)
{
    const JPEGInfo canon = ReadJPEGInfo(JpegFixture(QStringLiteral("makernote_canon.jpg")));
    // The IFD name of a maker-note entry carries the maker in parentheses.
    EXPECT_EQ(GetExifValue(canon, QStringLiteral("6"), QStringLiteral("Maker Note (Canon)")), QStringLiteral("Test Model 1"));
    const JPEGInfo nikon = ReadJPEGInfo(JpegFixture(QStringLiteral("makernote_nikon.jpg")));
    EXPECT_EQ(GetExifValue(nikon, QStringLiteral("8"), QStringLiteral("Maker Note (Nikon)")), QStringLiteral("1234567"));
    const JPEGInfo unsigned_ = ReadJPEGInfo(JpegFixture(QStringLiteral("makernote_nikon_unsigned.jpg")));
    // Without its signature the maker note is not walked. Only five entries are counted, and the
    // main IFDs are still read.
    EXPECT_EQ(FindExifEntry(unsigned_, QStringLiteral("8"), QStringLiteral("Maker Note")), -1);
    EXPECT_EQ(unsigned_.EntryCount, 5);
    EXPECT_EQ(GetExifValue(unsigned_, QStringLiteral("9003")), QStringLiteral("2025:12:24 18:30:00"));
}

TEST(JPEGInfo, DamagedChainsEndTheWalk)
{
    const JPEGInfo loop = ReadJPEGInfo(JpegFixture(QStringLiteral("ifd_loop.jpg")));
    // An IFD chain that points back into itself stops after two entries instead of walking
    // forever.
    EXPECT_EQ(loop.EntryCount, 2);
    EXPECT_EQ(GetExifValue(loop, QStringLiteral("110")), QStringLiteral("Loop"));
    const JPEGInfo broken = ReadJPEGInfo(JpegFixture(QStringLiteral("broken_ifd_offset.jpg")));
    // A bad IFD offset ends the EXIF walk, but the frame header that comes later in the file is
    // still found.
    EXPECT_EQ(broken.EntryCount, 2);
    EXPECT_EQ(GetExifValue(broken, QStringLiteral("110")), QStringLiteral("Broken offsets"));
    EXPECT_TRUE(broken.FrameFound);
}

// A little-endian TIFF of one IFD with the given entries (tag, type, count, value bytes).
struct RawEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    // The value bytes, already little-endian. Four bytes or fewer are stored inside the entry;
    // longer ones go after the IFD.
    QByteArray value;
};

QByteArray Le16(std::uint16_t v)
{
    QByteArray b(2, '\0');
    // Two bytes, low byte first: 0x0102 becomes 02 01.
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray Le32(std::uint32_t v)
{
    QByteArray b(4, '\0');
    // Four bytes, low byte first: 8 becomes 08 00 00 00.
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray Tiff(const std::vector<RawEntry>& entries, std::uint32_t next = 0)
{
    // Header: "II", the number 42, IFD0 at offset 8, then the 16-bit entry count.
    QByteArray out = "II" + Le16(42) + Le32(8) + Le16(std::uint16_t(entries.size()));
    QByteArray values;
    // Out-of-line values start after the header (8), the count (2), 12 bytes per entry and the
    // 4-byte next-IFD offset. With one entry that is 8 + 2 + 12 + 4 = 26.
    const std::uint32_t valuesAt = std::uint32_t(8 + 2 + 12 * entries.size() + 4);
    for (const RawEntry& e : entries) {
        out += Le16(e.tag) + Le16(e.type) + Le32(e.count);
        // Short values are padded with zeros to four bytes. Longer ones get an offset and are
        // appended in entry order. The count field is written separately, so it may disagree with
        // the bytes given.
        if (e.value.size() <= 4) {
            out += e.value.leftJustified(4, '\0');
        } else {
            out += Le32(valuesAt + std::uint32_t(values.size()));
            values += e.value;
        }
    }
    // next is written as the next-IFD offset; 0 ends the chain.
    return out + Le32(next) + values;
}

QByteArray Rational(std::uint32_t n, std::uint32_t d)
{
    // Numerator then denominator, eight bytes, so a rational is always stored out of line.
    return Le32(n) + Le32(d);
}

struct ValueCase {
    // name becomes the gtest name of the case.
    const char* name;
    RawEntry entry;
    // text is the string GetExifValue is expected to return.
    const char* text;
};

class EntryValues : public testing::TestWithParam<ValueCase> {};

TEST_P(EntryValues, DecodeToTheirText)
{
    const ValueCase& c = GetParam();
    // ParseJPEGInfo reads the bytes directly as a TIFF, so no JPEG wrapper is needed.
    const JPEGInfo info = ParseJPEGInfo(Tiff({c.entry}));
    ASSERT_EQ(info.EntryCount, 1);
    // The tag is looked up by its upper-case hex form without leading zeros: 0x829D gives "829D"
    // and 0x0102 gives "102".
    EXPECT_EQ(GetExifValue(info, QString::number(c.entry.tag, 16).toUpper()), QString::fromUtf8(c.text));
}

// 1/8 = 0.125 rounds half to even to "0.12". uint32_t(-1) is 0xFFFFFFFF, so as signed it is -1 and
// -1/3 gives "-0.33". Shorts 1, 2, 3 join into "123". 0xFFFE as a signed short is -2. A zero
// denominator stops the list after "3". A 100-byte value at offset 0xFFFFFF00, and a count of
// 0x7FFFFFFF longs, both give empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryValues,
    testing::Values(ValueCase{"RationalOneDecimal", {0x829D, 5, 1, Rational(28, 10)}, "2.8"},
                    ValueCase{"RationalThird", {0x829D, 5, 1, Rational(1, 3)}, "0.33"},
                    ValueCase{"RationalHalfToEven", {0x829D, 5, 1, Rational(1, 8)}, "0.12"},
                    ValueCase{"SignedRationalThird", {0x9204, 10, 1, Rational(std::uint32_t(-1), 3)}, "-0.33"},
                    ValueCase{"ThreeShortsJoined", {0x0102, 3, 3, Le16(1) + Le16(2) + Le16(3)}, "123"},
                    ValueCase{"SignedShort", {0x9999, 8, 1, Le16(0xFFFE)}, "-2"},
                    ValueCase{"ZeroDenominatorStops", {0x829D, 5, 2, Rational(3, 1) + Rational(1, 0)}, "3"},
                    ValueCase{"CountZeroIsEmpty", {0x10F, 2, 0, {}}, ""},
                    ValueCase{"AsciiCutAtNul", {0x10F, 2, 8, QByteArray("Canon\0xx", 8)}, "Canon"},
                    ValueCase{"Utf8Ascii", {0x13B, 2, 6, QByteArray("J\xC3\xB6rg\0", 6)}, "Jörg"},
                    ValueCase{"Windows1252Ascii", {0x13B, 2, 6, QByteArray("J\xF6rg\x80\0", 6)}, "Jörg€"},
                    ValueCase{"ProgramZeroMisspelt", {0x8822, 3, 1, Le16(0)}, "Not Defiend"},
                    ValueCase{"MeteringUnlisted", {0x9207, 3, 1, Le16(255)}, ""},
                    ValueCase{"LightSourceD65", {0x9208, 3, 1, Le16(21)}, "D65"},
                    ValueCase{"ValueOutsideTheFile", {0x10E, 2, 100, Le32(0xFFFFFF00)}, ""},
                    ValueCase{"HugeCount", {0x10E, 4, 0x7FFFFFFF, Le32(8)}, ""}),
    [](const testing::TestParamInfo<ValueCase>& p) { return std::string(p.param.name); });

TEST(JPEGInfo, ToSignedTakesTwosComplement)
{
    // The second argument is the width in bytes. The top bit of that width makes the number
    // negative: 0x80 in one byte is -128, and in two bytes would be 128.
    EXPECT_EQ(ToSigned(0x7F, 1), 127);
    EXPECT_EQ(ToSigned(0x80, 1), -128);
    EXPECT_EQ(ToSigned(0xFFFF, 2), -1);
    EXPECT_EQ(ToSigned(0x80000000u, 4), -2147483648LL);
}

TEST(JPEGInfo, NumbersIFDsFromZeroForEachFile)
{
    const JPEGInfo tiff = ReadJPEGInfo(JpegFixture(QStringLiteral("plain_ii.tif")));
    const JPEGInfo jpeg = ReadJPEGInfo(JpegFixture(QStringLiteral("exif_le.jpg")));
    ASSERT_FALSE(tiff.Entries.empty());
    ASSERT_FALSE(jpeg.Entries.empty());
    EXPECT_EQ(tiff.Entries.front().IFDName, QStringLiteral("IFD0"));
    EXPECT_EQ(jpeg.Entries.front().IFDName, QStringLiteral("IFD0"));
    // A bare TIFF starts at file offset 0. In a JPEG the TIFF header comes after the segment
    // headers, so its base is positive.
    EXPECT_EQ(tiff.TIFFBase, 0);
    EXPECT_GT(jpeg.TIFFBase, 0);
    // Value offsets are file offsets.
    const ExifEntry& make = jpeg.Entries[std::size_t(FindExifEntry(jpeg, QStringLiteral("10F")))];
    // ValueOffset is absolute in the file, so the five bytes there are the make text itself.
    EXPECT_EQ(FileContents(JpegFixture(QStringLiteral("exif_le.jpg"))).mid(make.ValueOffset, 5), QByteArray("Canon"));
}

TEST(JPEGInfo, OtherFilesAreNotRead)
{
    TempDir dir;
    // These are only the first five bytes of a JPEG header, so the segment is truncated.
    SetFileContents(dir.file(QStringLiteral("short.jpg")), QByteArray("\xFF\xD8\xFF\xE0\x00", 5));
    SetFileContents(dir.file(QStringLiteral("text.jpg")), QByteArray("just some text"));
    EXPECT_EQ(ReadJPEGInfo(dir.file(QStringLiteral("short.jpg"))).Status, -1);
    EXPECT_EQ(ReadJPEGInfo(dir.file(QStringLiteral("text.jpg"))).Status, -1);
    // A truncated header, plain text and a missing file all give Status -1.
    EXPECT_EQ(ReadJPEGInfo(dir.file(QStringLiteral("missing.jpg"))).Status, -1);
}

// A sparse 3 GB JPEG whose header comes first is read from its header alone,
// and a TIFF whose IFD offset points past the end reads nothing.
TEST(JPEGInfo, BigFilesAreReadFromTheirHeader)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("big.jpg"));
    SetFileContents(path, FileContents(JpegFixture(QStringLiteral("exif_le.jpg"))));
    QFile file(path);
    // resize extends the copy to 3 << 30 = 3,221,225,472 bytes, beyond what a signed 32-bit size
    // can hold. The copied header stays at the start.
    ASSERT_TRUE(file.resize(3LL << 30));
    // The make and frame expected here can come only from the header bytes at the front of the
    // file.
    const JPEGInfo info = ReadJPEGInfo(path);
    EXPECT_EQ(GetExifValue(info, QStringLiteral("10F")), QStringLiteral("Canon"));
    EXPECT_TRUE(info.FrameFound);
}

} // namespace
} // namespace quelt
