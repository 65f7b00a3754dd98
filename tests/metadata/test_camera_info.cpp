// EXIF data of TIFF, RAW and HEIF pictures and the creation time of videos,
// checked against what exiftool reads from the fixtures of make_camera_fixtures.sh,
// on damaged boxes, and through the "jpeg_" and "video_" variables.
#include "metadata/CameraInfo.h"
#include "metadata/HeifInfo.h"
#include "metadata/IsoBoxes.h"
#include "metadata/JPEGInfo.h"
#include "metadata/MovieHeader.h"
#include "metadata/VariableGroups.h"
#include "metadata/Variables.h"

#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>
#include <gtest/gtest.h>

#include <ctime>

namespace quelt {
namespace {

// Fallback text placed after "ELSE const=" by Value, so any variable that does not resolve comes
// back as exactly this text and the tables below can expect "NONE".
const QString None = QStringLiteral("NONE");

// Fixture names are relative to the camera fixture folder, e.g. "photo.heic" becomes
// QUELT_FIXTURES "/camera/photo.heic".
QString CameraFixture(const QString& name)
{
    return QStringLiteral(QUELT_FIXTURES "/camera/") + name;
}

// A file that cannot be opened reads as an empty array. ExiftoolReadings then has no rows, and the
// idat test's emptiness check fails.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// exiftool.tsv: file name -> column -> value ("-" where exiftool found none).
QHash<QString, QHash<QString, QString>> ExiftoolReadings()
{
    // The first line is the header of column names. Each later line is keyed by its first cell,
    // and cells are paired with header names by position. For example, header "File\tMake" and
    // line "photo.heic\tCanon" give rows["photo.heic"]["Make"] == "Canon". Cells past the header's
    // width are dropped. A "-" cell becomes a null QString, so it compares equal to an empty read.
    QHash<QString, QHash<QString, QString>> rows;
    const QStringList lines = QString::fromUtf8(FileBytes(CameraFixture(QStringLiteral("exiftool.tsv")))).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return rows;
    const QStringList header = lines.first().split(u'\t');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(u'\t');
        for (qsizetype c = 0; c < header.size() && c < cells.size(); ++c)
            rows[cells[0]][header[c]] = cells[c] == u"-" ? QString() : cells[c];
    }
    return rows;
}

// Expands a single variable for the given file through the same ConvertText path that renames use.
// For example, "video_date" becomes "%video_date ELSE const=NONE%", which yields the date or
// "NONE".
QString Value(const QString& path, const QString& variable)
{
    const QFileInfo info(path);
    PreviewItem item;
    item.folder = info.absolutePath() + u'/';
    item.oldName = info.fileName();
    item.newName = u'%' + variable + QStringLiteral(" ELSE const=") + None + u'%';
    ExpansionOptions options;
    options.enableLogging = false;
    return ConvertText(item, options).newName;
}

// Pictures ---------------------------------------------------------------------------

struct PictureCase {
    const char* name;
    const char* file;
    CameraContainer container;
    // When false, the test expects width and height both unset rather than comparing them with
    // exiftool.
    bool sizeStated; // false: the container states no size of the full picture
};

class PictureAgreement : public ::testing::TestWithParam<PictureCase> {};

// Each EXIF tag read from the file is compared as text with exiftool's column of the matching
// name. The size comes from the plain row even when an "#idat" row replaces the EXIF values.
TEST_P(PictureAgreement, EntriesAndSizeMatchExiftool)
{
    const PictureCase& c = GetParam();
    const auto readings = ExiftoolReadings();
    const QString file = QLatin1String(c.file);
    ASSERT_TRUE(readings.contains(file)) << "run tests/fixtures/make_camera_fixtures.sh";
    const auto& row = readings[file];
    // exiftool does not extract an EXIF item from 'idat'; its row for the bytes put there.
    const auto& exifRow = readings.value(file + QStringLiteral("#idat"), row);

    const CameraInfo info = ReadCameraInfo(CameraFixture(file));
    EXPECT_EQ(info.container, c.container);
    EXPECT_EQ(GetExifValue(info.exif, QStringLiteral("10F")), exifRow[QStringLiteral("Make")]);
    EXPECT_EQ(GetExifValue(info.exif, QStringLiteral("110")), exifRow[QStringLiteral("Model")]);
    EXPECT_EQ(GetExifValue(info.exif, QStringLiteral("9003")), exifRow[QStringLiteral("DateTimeOriginal")]);
    EXPECT_EQ(GetExifValue(info.exif, QStringLiteral("132")), exifRow[QStringLiteral("ModifyDate")]);
    // Width and height must both be present. They are compared in decimal with exiftool's
    // ImageWidth and ImageHeight.
    if (c.sizeStated) {
        ASSERT_TRUE(info.width && info.height);
        EXPECT_EQ(QString::number(*info.width), row[QStringLiteral("ImageWidth")]);
        EXPECT_EQ(QString::number(*info.height), row[QStringLiteral("ImageHeight")]);
    } else {
        // Neither value may be set; one of the two alone also fails.
        EXPECT_FALSE(info.width || info.height);
    }
}

// The lambda turns each case's name field into the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, PictureAgreement,
    ::testing::Values(PictureCase{"TiffLittleEndian", "photo_le.tif", CameraContainer::Tiff, true},
                      PictureCase{"TiffBigEndian", "photo_be.tif", CameraContainer::Tiff, true},
                      PictureCase{"RawWithPreviewFirst", "preview_first.dng", CameraContainer::Tiff, false},
                      PictureCase{"OlympusMagic", "olympus.orf", CameraContainer::Tiff, true},
                      PictureCase{"HeicExifInMdat", "photo.heic", CameraContainer::Heif, true},
                      PictureCase{"Avif", "photo.avif", CameraContainer::Heif, true},
                      PictureCase{"HeicWithoutExif", "no_exif.heic", CameraContainer::Heif, true},
                      PictureCase{"HeicExifInIdat", "exif_in_idat.heic", CameraContainer::Heif, true},
                      PictureCase{"HeicTruncatedIloc", "truncated_iloc.heic", CameraContainer::Heif, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Copies are renamed so the extension contradicts the content; the container must still follow the
// bytes.
TEST(CameraInfo, KindIsDecidedByContentNotByExtension)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A HEIC named .jpg is read as HEIF; a TIFF named .heic as TIFF; a video is no picture.
    const QString heicAsJpg = dir.filePath(QStringLiteral("phone.jpg"));
    const QString tiffAsHeic = dir.filePath(QStringLiteral("scan.heic"));
    ASSERT_TRUE(QFile::copy(CameraFixture(QStringLiteral("photo.heic")), heicAsJpg));
    ASSERT_TRUE(QFile::copy(CameraFixture(QStringLiteral("photo_le.tif")), tiffAsHeic));
    EXPECT_EQ(ReadCameraInfo(heicAsJpg).container, CameraContainer::Heif);
    EXPECT_EQ(ReadCameraInfo(tiffAsHeic).container, CameraContainer::Tiff);
    EXPECT_EQ(ReadCameraInfo(CameraFixture(QStringLiteral("clip.mp4"))).container, CameraContainer::None);
    // Two letters "II" or "MM" alone make no TIFF.
    const QByteArray text("MMMM is not a picture");
    EXPECT_EQ(ParseCameraInfo(MemorySource(text)).container, CameraContainer::None);
}

// For every *.jpg fixture, the camera reader must give the same EXIF entries, in the same order,
// as the older JPEG reader.
TEST(CameraInfo, JpegPicturesReadAsBefore)
{
    const QDir folder(QStringLiteral(QUELT_FIXTURES "/jpeg"));
    for (const QString& name : folder.entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        const JPEGInfo before = ReadJPEGInfo(folder.filePath(name));
        const CameraInfo now = ReadCameraInfo(folder.filePath(name));
        // A JPEG reader status of 0 is the only case that counts as a JPEG container.
        EXPECT_EQ(now.container, before.Status == 0 ? CameraContainer::Jpeg : CameraContainer::None);
        ASSERT_EQ(now.exif.Entries.size(), before.Entries.size());
        for (std::size_t i = 0; i < before.Entries.size(); ++i) {
            EXPECT_EQ(now.exif.Entries[i].Tag, before.Entries[i].Tag);
            EXPECT_EQ(now.exif.Entries[i].Text, before.Entries[i].Text);
            EXPECT_EQ(now.exif.Entries[i].IFDName, before.Entries[i].IFDName);
        }
        // An unset width maps to -1. When the JPEG reader found no frame, the camera reader must
        // hold a width of 0, not leave it unset.
        EXPECT_EQ(now.width.value_or(-1), before.FrameFound ? before.Width : 0);
    }
}

// Each row names a fixture, a variable with an optional bracketed layout, and the expected text.
// "NONE" means the variable did not resolve.
TEST(CameraVariables, PicturesOfEveryContainerResolveTheExifVariables)
{
    const struct {
        const char* file;
        const char* variable;
        const char* value;
    } cases[] = {
        {"photo.heic", "jpeg_date-taken[yyyy-mm-dd]", "2024-05-03"},
        {"photo.heic", "jpeg_time-taken[hh-mm]", "14-05"},
        {"photo.heic", "jpeg_date", "02-01-2023"},
        {"photo.heic", "jpeg_model", "EOS Test"},
        {"photo.heic", "jpeg_width", "16"},
        {"photo.heic", "jpeg_height", "8"},
        {"photo.avif", "jpeg_manufacturer", "Canon"},
        {"photo_be.tif", "jpeg_time[hh-mm-ss]", "03-04-05"},
        {"photo_le.tif", "jpeg_width", "16"},
        {"olympus.orf", "jpeg_date-taken[mm-dd-yyyy]", "05-03-2024"},
        {"preview_first.dng", "jpeg_width", "NONE"},
        {"preview_first.dng", "jpeg_model", "EOS Test"},
        {"exif_in_idat.heic", "jpeg_model", "Idat Test"},
        {"exif_in_idat.heic", "jpeg_width", "40"},
        {"no_exif.heic", "jpeg_model", "NONE"},
        {"no_exif.heic", "jpeg_width", "16"},
        {"truncated_iloc.heic", "jpeg_date-taken", "NONE"},
        {"truncated_iloc.heic", "jpeg_height", "30"},
        {"clip.mp4", "jpeg_width", "NONE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.variable);
        EXPECT_EQ(Value(CameraFixture(QLatin1String(c.file)), QLatin1String(c.variable)), QLatin1String(c.value));
    }
}

// Boxes ------------------------------------------------------------------------------

QByteArray Box(const char* type, const QByteArray& payload)
{
    // The 4-byte big-endian size counts the 8-byte header as well, so Box("free", {}) is 8 bytes
    // with size 8.
    QByteArray box(4, '\0');
    qToBigEndian<quint32>(quint32(8 + payload.size()), box.data());
    return box + QByteArray(type, 4) + payload;
}

QByteArray LargeBox(const char* type, const QByteArray& payload, quint64 declared)
{
    // A size field of 1 means a 64-bit size follows the type. Here `declared` is written
    // unchecked, so a box can claim more bytes than it holds. For example, 16 header bytes plus 8
    // payload bytes with declared 24 is consistent.
    QByteArray header(16, '\0');
    qToBigEndian<quint32>(1, header.data());
    memcpy(header.data() + 4, type, 4);
    qToBigEndian<quint64>(declared, header.data() + 8);
    return header + payload;
}

QByteArray MovieHeaderBox(int version, quint64 created)
{
    // After the version byte and three flag bytes, version 1 stores the creation time in 64 bits
    // (28-byte body) and version 0 in 32 bits (16-byte body). The Version0 case expects Created
    // back, so it relies on Created fitting in 32 bits.
    QByteArray body(version == 1 ? 28 : 16, '\0');
    body[0] = char(version);
    if (version == 1)
        qToBigEndian<quint64>(created, body.data() + 4);
    else
        qToBigEndian<quint32>(quint32(created), body.data() + 4);
    return Box("mvhd", body);
}

// 2024-05-03 12:05:06 UTC in seconds since 1904.
constexpr quint64 Created = 1714737906ULL + MovieEpochOffset;

// `found` and `creationTime` are what ParseMovieHeader must report. The time is 0 whenever nothing
// is found.
struct BoxCase {
    const char* name;
    QByteArray file;
    bool found;
    quint64 creationTime;
};

class MovieHeaderBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MovieHeaderBoxes, AreReadOnlyWhereTheyFit)
{
    const BoxCase& c = GetParam();
    const MovieHeader header = ParseMovieHeader(MemorySource(c.file));
    EXPECT_EQ(header.found, c.found);
    EXPECT_EQ(header.creationTime, c.creationTime);
}

// 8 header bytes plus the 12 brand bytes make a 20-byte box. Mdat below is 48 bytes.
const QByteArray Ftyp = Box("ftyp", QByteArray("isom\0\0\0\0isom", 12));
const QByteArray Mdat = Box("mdat", QByteArray(40, 'x'));

// LargeSizeMediaData declares exactly its 24 bytes, so the walk reaches moov. LargeSizeBeyondFile
// declares 2^62, so nothing after it is read. A size of 0 runs to the end of the file, but a size
// of 4 is smaller than its header. In ChildPastParent the chopped mvhd keeps its full declared
// size, and the 4 padding bytes keep the file long enough, so only the moov bound stops it. The
// truncated and unknown-version boxes must yield nothing.
INSTANTIATE_TEST_SUITE_P(
    Inline, MovieHeaderBoxes,
    ::testing::Values(
        BoxCase{"Version0", Ftyp + Box("moov", MovieHeaderBox(0, Created)), true, Created},
        BoxCase{"Version1", Ftyp + Box("moov", MovieHeaderBox(1, Created)), true, Created},
        BoxCase{"AfterMediaData", Ftyp + Mdat + Box("moov", Box("trak", {}) + MovieHeaderBox(0, Created)), true, Created},
        BoxCase{"LargeSizeMediaData", Ftyp + LargeBox("mdat", QByteArray(8, 'x'), 24) + Box("moov", MovieHeaderBox(0, Created)),
                true, Created},
        BoxCase{"LargeSizeBeyondFile", Ftyp + LargeBox("mdat", QByteArray(8, 'x'), 1ULL << 62) + Box("moov", MovieHeaderBox(0, Created)),
                false, 0},
        BoxCase{"SizeZeroRunsToTheEnd", Ftyp + QByteArray("\0\0\0\0moov", 8) + MovieHeaderBox(1, Created), true, Created},
        BoxCase{"SizeBelowHeader", Ftyp + QByteArray("\0\0\0\4moov", 8) + MovieHeaderBox(0, Created), false, 0},
        // The movie header runs past its parent: the parent bounds it.
        BoxCase{"ChildPastParent", Ftyp + Box("moov", MovieHeaderBox(0, Created).chopped(4)) + QByteArray(4, '\0'), false, 0},
        BoxCase{"TruncatedVersion1", Ftyp + Box("moov", Box("mvhd", QByteArray("\1\0\0\0\0\0\0", 7))), false, 0},
        BoxCase{"UnknownVersion", Ftyp + Box("moov", Box("mvhd", QByteArray(16, '\2'))), false, 0},
        BoxCase{"NoMovieBox", Ftyp + Mdat, false, 0},
        BoxCase{"NotABoxFile", QByteArray("\xFF\xD8\xFF\xE0 a JPEG start"), false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The run holds MaxIsoBoxesPerLevel + 10 empty boxes on one level. next() must return false once
// the limit is reached, even though boxes remain.
TEST(IsoBoxWalk, StopsAfterTheLimitOfBoxesPerLevel)
{
    QByteArray many;
    for (int i = 0; i < MaxIsoBoxesPerLevel + 10; ++i)
        many += Box("free", {});
    const ByteSource source = MemorySource(many);
    IsoBoxWalk walk(source);
    int seen = 0;
    while (walk.next())
        ++seen;
    EXPECT_EQ(seen, MaxIsoBoxesPerLevel);
}

TEST(HeifInfo, ItemCountsBeyondTheBytesReadNothing)
{
    // A fixture whose iloc claims 65535 items in a few bytes, and whose ipma claims
    // 2^32 - 1 entries: the size is lost, the walk ends at once.
    QByteArray file = FileBytes(CameraFixture(QStringLiteral("exif_in_idat.heic")));
    ASSERT_FALSE(file.isEmpty());
    // Each offset is that of the four-letter box type. The size field sits 4 bytes before it, so
    // "+ 4" skips the type.
    const qsizetype iloc = file.indexOf("iloc");
    const qsizetype ipma = file.indexOf("ipma");
    ASSERT_GT(iloc, 0);
    ASSERT_GT(ipma, 0);
    // After the type and 4 bytes of version and flags come the two bytes of field sizes and then
    // the 16-bit item count, which is set to 65535.
    file[iloc + 4 + 4 + 2] = '\xFF';
    file[iloc + 4 + 4 + 3] = '\xFF';
    // After the type, version and flags comes the 32-bit entry count, which is set to its maximum.
    qToBigEndian<quint32>(0xFFFFFFFF, file.data() + ipma + 8);
    const HeifInfo info = ParseHeifInfo(MemorySource(file));
    EXPECT_TRUE(info.isHeif);
    EXPECT_FALSE(info.exif.ExifPresent);
    EXPECT_FALSE(info.width.has_value());
}

// Videos -----------------------------------------------------------------------------

QString LocalFromUtc(const QString& exiftoolDate, const char* format)
{
    // Parses exiftool's date as UTC and formats it in local time with Qt's letters. For example,
    // "2024:05:03 12:05:06" with "dd-MM-yyyy" gives "03-05-2024" when local time is UTC. The
    // variables' own layouts write the month as lowercase "mm".
    QDateTime utc = QDateTime::fromString(exiftoolDate, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    utc.setTimeSpec(Qt::UTC);
    return utc.toLocalTime().toString(QLatin1String(format));
}

// Each video must resolve every date and time layout to exiftool's CreateDate, shifted to local
// time.
TEST(VideoVariables, CreationTimeMatchesExiftoolInLocalTime)
{
    const auto readings = ExiftoolReadings();
    for (const char* file : {"clip.mp4", "clip.3gp", "version1.mov"}) {
        SCOPED_TRACE(file);
        const QString path = CameraFixture(QLatin1String(file));
        const QString created = readings[QLatin1String(file)][QStringLiteral("CreateDate")];
        ASSERT_FALSE(created.isEmpty());
        EXPECT_EQ(ReadMovieHeader(path).found, true);
        EXPECT_EQ(Value(path, QStringLiteral("video_date")), LocalFromUtc(created, "dd-MM-yyyy"));
        EXPECT_EQ(Value(path, QStringLiteral("video_date[dd-mm-yyyy]")), LocalFromUtc(created, "dd-MM-yyyy"));
        EXPECT_EQ(Value(path, QStringLiteral("video_date[mm-dd-yyyy]")), LocalFromUtc(created, "MM-dd-yyyy"));
        EXPECT_EQ(Value(path, QStringLiteral("video_date[yyyy-mm-dd]")), LocalFromUtc(created, "yyyy-MM-dd"));
        EXPECT_EQ(Value(path, QStringLiteral("video_time")), LocalFromUtc(created, "HH-mm-ss"));
        EXPECT_EQ(Value(path, QStringLiteral("video_time[hh-mm]")), LocalFromUtc(created, "HH-mm"));
        EXPECT_EQ(Value(path, QStringLiteral("video_time[hh-mm-ss]")), LocalFromUtc(created, "HH-mm-ss"));
    }
    // This check proves that the version1.mov fixture really takes the 64-bit mvhd path.
    EXPECT_EQ(readings[QStringLiteral("version1.mov")][QStringLiteral("MovieHeaderVersion")], QStringLiteral("1"));
}

// "IST-5:30" is a POSIX zone 5 hours 30 minutes ahead of UTC, so 12:05:06 UTC must show as
// 17:35:06. tzset makes the C library pick up each change of TZ.
TEST(VideoVariables, ShowUtcInLocalTime)
{
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "IST-5:30");
    tzset();
    const QString path = CameraFixture(QStringLiteral("clip.mp4")); // 2024-05-03 12:05:06 UTC
    const QString time = Value(path, QStringLiteral("video_time[hh-mm-ss]"));
    // The old TZ is restored before the check, so a failure leaves the environment as it was. An
    // absent TZ is unset again rather than set to an empty value.
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
    EXPECT_EQ(time, QStringLiteral("17-35-06"));
}

TEST(VideoVariables, NoDateNoOtherFileAndNoLayoutOfTheOtherKindResolve)
{
    // A stored creation time of 0 counts as no date, so both variables fall back to "NONE".
    EXPECT_EQ(ReadMovieHeader(CameraFixture(QStringLiteral("zero_date.mp4"))).creationTime, 0u);
    for (const char* variable : {"video_date", "video_time[hh-mm]"})
        EXPECT_EQ(Value(CameraFixture(QStringLiteral("zero_date.mp4")), QLatin1String(variable)), None) << variable;
    EXPECT_EQ(Value(CameraFixture(QStringLiteral("photo.heic")), QStringLiteral("video_date")), None);
    // A date variable given a time layout, or a time variable given a date layout, does not
    // resolve.
    EXPECT_EQ(Value(CameraFixture(QStringLiteral("clip.mp4")), QStringLiteral("video_date[hh-mm]")), None);
    EXPECT_EQ(Value(CameraFixture(QStringLiteral("clip.mp4")), QStringLiteral("video_time[yyyy-mm-dd]")), None);
    // A time past the years a name can show does not resolve.
    MovieHeader far;
    far.found = true;
    // The largest 64-bit count of seconds lies past any year a name can show, so createdUtc() must
    // be empty.
    far.creationTime = ~0ULL;
    EXPECT_FALSE(far.createdUtc().has_value());
    // Both variables must be registered among the standard variables, or the checks above would
    // prove nothing about lookup.
    EXPECT_TRUE(StandardVariables().find(QStringLiteral("video_date")));
    EXPECT_TRUE(StandardVariables().find(QStringLiteral("video_time")));
}

} // namespace
} // namespace quelt
