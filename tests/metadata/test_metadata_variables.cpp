// The metadata variables (ID3v1, ID3v2, MPEG, JPEG, MIDI, document) checked against
// what the real tools read from the fixtures (mutagen, ffprobe, exiftool, mido,
// olefile), on files of another kind and damaged files, and the read-once rule.
#include "metadata/General.h"
#include "metadata/JPEGInfo.h"
#include "metadata/VariableGroups.h"
#include "metadata/Variables.h"

#include "Id3TestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace quelt {
namespace {

// The ELSE branch in Value falls back to this text when a variable does not resolve, so "no value"
// can be told apart from an empty one.
const QString None = QStringLiteral("NONE");

QString Fixture(const QString& relative)
{
    // Paths are relative to the build-time QUELT_FIXTURES directory.
    return QStringLiteral(QUELT_FIXTURES "/") + relative;
}

ExpansionOptions Options()
{
    // Every ConvertText call in this file uses options built here, with logging turned off.
    ExpansionOptions options;
    options.enableLogging = false;
    return options;
}

PreviewItem ItemFor(const QString& path, const QString& text)
{
    const QFileInfo info(path);
    PreviewItem item;
    // The folder is absolute and ends with "/". The template goes in newName, and ConvertText
    // returns it expanded in the same field.
    item.folder = info.absolutePath() + u'/';
    item.oldName = info.fileName();
    item.newName = text;
    return item;
}

// The variable's value for the file, or None when it does not resolve.
QString Value(const QString& path, const QString& variable)
{
    // For "id3v2_title" this expands "%id3v2_title ELSE const=NONE%". If the tag has no title, the
    // result is "NONE".
    return ConvertText(ItemFor(path, u'%' + variable + QStringLiteral(" ELSE const=") + None + u'%'), Options()).newName;
}

// What a value looks like in a name; an empty one does not resolve.
QString AsName(const QString& value)
{
    // A non-empty value goes through FixInvalidChars, as the expanded name does, so both sides of
    // a comparison are cleaned alike.
    return value.isEmpty() ? None : FixInvalidChars(value, Options());
}

QJsonObject JsonFixture(const QString& relative)
{
    return QJsonDocument::fromJson(test::FileContents(Fixture(relative))).object();
}

QString TwoDecimals(double value)
{
    // Uses the system locale so the decimal separator matches what the program writes, with no
    // group separators.
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(value, 'f', 2);
    // Only one trailing zero is dropped: 2.80 gives "2.8", 2.00 gives "2.0" and 0.10 gives "0.1".
    if (text.endsWith(u'0'))
        text.chop(1);
    return text;
}

// What GetExifValue gives for a rational: two decimals, half to even.
double Hundredths(double value)
{
    // nearbyint uses the current rounding mode, round-to-nearest-even by default. 0.125 × 100 =
    // 12.5 becomes 12, so the result is 0.12.
    return std::nearbyint(value * 100) / 100;
}

// The table -------------------------------------------------------------------------

TEST(MetadataVariableTable, EveryNameOfEveryGroupIsListedOnce)
{
    const QStringList expected = {
        "id3v1_title", "id3v1_artist", "id3v1_album", "id3v1_comment", "id3v1_year", "id3v1_genre",
        "id3v1_track", "id3v2_title", "id3v2_artist", "id3v2_album", "id3v2_year", "id3v2_genre",
        "id3v2_track", "id3v2_comment", "id3v2_composer", "id3v2_origartist", "id3v2_copyright",
        "id3v2_url", "id3v2_encodedby", "mp3_bitrate", "mp3_frequency", "mp3_channels", "mp3_playtime",
        "midi_format", "midi_tracks", "midi_timediv", "midi_kar_lyrics", "midi_kar_title",
        "midi_kar_artist", "midi_kar_copyright", "midi_track_title", "midi_track_comment",
        "midi_track_marker", "midi_track_copyright", "midi_track_instrument", "midi_track_cuepoint",
        "midi_track_tempo", "jpeg_width", "jpeg_height", "jpeg_xres", "jpeg_yres", "jpeg_owner",
        "jpeg_manufacturer", "jpeg_model", "jpeg_desc", "jpeg_software", "jpeg_copyright",
        "jpeg_exp-time", "jpeg_fnum", "jpeg_exp-prog", "jpeg_iso-speed", "jpeg_shutter-speed",
        "jpeg_aperture", "jpeg_brightness", "jpeg_exposure-bias", "jpeg_subject-distance",
        "jpeg_metering-mode", "jpeg_light-source", "jpeg_flash", "jpeg_focal-length", "jpeg_date",
        "jpeg_time", "jpeg_date-taken", "jpeg_time-taken", "doc_application", "doc_title",
        "doc_subject", "doc_author", "doc_manager", "doc_company", "doc_category", "doc_keywords",
        "doc_comments", "doc_template", "doc_last_edited_by", "doc_presentation_format",
        "doc_revision_num", "doc_presentation_notes", "doc_byte_count", "doc_char_count",
        "doc_allchars_count", "doc_line_count", "doc_page_count", "doc_paragraph_count",
        "doc_slide_count", "doc_word_count", "doc_multimedia_clips", "doc_hidden_slides",
        "doc_total_edit_time", "doc_version", "doc_date_created", "doc_date_printed", "doc_date_saved",
        "doc_time_created", "doc_time_printed", "doc_time_saved"};
    // Only these metadata groups are checked; general variables with other prefixes are skipped.
    const QStringList prefixes = {"id3v1_", "id3v2_", "mp3_", "midi_", "jpeg_", "doc_"};
    QStringList listed;
    for (const VariableSet::Listed& v : StandardVariables().list()) {
        if (!prefixes.contains(v.prefix.toString()))
            continue;
        EXPECT_TRUE(v.name.startsWith(v.prefix)) << v.name.toStdString();
        // Each entry's group index must point to a group with the same prefix.
        EXPECT_EQ(StandardVariables().groups()[std::size_t(v.group)]->prefix(), v.prefix);
        listed << v.name;
    }
    // Set equality catches missing or extra names, and the size check then catches a name listed
    // twice.
    EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()), QSet<QString>(expected.begin(), expected.end()));
    EXPECT_EQ(listed.size(), expected.size());
    // On failure, the duplicate names are printed.
    EXPECT_TRUE(StandardVariables().duplicateNames().isEmpty()) << StandardVariables().duplicateNames().join(u' ').toStdString();
}

// ID3 against mutagen -----------------------------------------------------------------

struct FrameVariable {
    // The variable name and the ID3v2 frame id whose text it should show.
    const char* variable;
    const char* frame;
};
constexpr FrameVariable ID3v2Variables[] = {
    {"id3v2_title", "TIT2"},    {"id3v2_artist", "TPE1"},     {"id3v2_album", "TALB"},
    {"id3v2_genre", "TCON"},    {"id3v2_track", "TRCK"},      {"id3v2_composer", "TCOM"},
    {"id3v2_origartist", "TOPE"}, {"id3v2_copyright", "TCOP"}, {"id3v2_encodedby", "TENC"},
};

TEST(MetadataVariablesID3, ID3v2LikeMutagen)
{
    const char* files[] = {"v23_latin1.mp3", "v23_utf16.mp3", "v24_latin1.mp3", "v24_utf16.mp3",
                           "v24_utf8.mp3", "v23_unsync.mp3", "v24_footer.mp3", "v24_utf8_eyed3.mp3"};
    for (const char* file : files) {
        const QString path = test::Id3Fixture(QLatin1String(file));
        // Each fixture's dump must hold a "v2" object; its "text" object maps frame ids to texts.
        const QJsonObject v2 = test::MutagenDump(path).value(QStringLiteral("v2")).toObject();
        ASSERT_FALSE(v2.isEmpty()) << file;
        const QJsonObject text = v2.value(QStringLiteral("text")).toObject();
        for (const FrameVariable& fv : ID3v2Variables) {
            QString theirs = text.value(QLatin1String(fv.frame)).toString();
            if (QLatin1String(fv.frame) == u"TRCK")
                theirs = theirs.section(u'/', 0, 0); // "3/12": the track, not the count
            // Both sides pass through AsName, so a frame absent from the dump expects "NONE".
            EXPECT_EQ(Value(path, QLatin1String(fv.variable)), AsName(theirs.trimmed())) << file << ' ' << fv.variable;
        }
        // The year comes from TYER, or from the first four characters of TDRC when there is no
        // TYER, so "2004-05-06" gives "2004".
        QString year = text.value(QStringLiteral("TYER")).toString();
        if (!text.contains(QStringLiteral("TYER")))
            year = text.value(QStringLiteral("TDRC")).toString().left(4);
        EXPECT_EQ(Value(path, QStringLiteral("id3v2_year")), AsName(year.trimmed())) << file;
        EXPECT_EQ(Value(path, QStringLiteral("id3v2_comment")),
                  AsName(v2.value(QStringLiteral("comment")).toObject().value(QStringLiteral("text")).toString().trimmed()))
            << file;
        // The URL is compared without trimming.
        EXPECT_EQ(Value(path, QStringLiteral("id3v2_url")), AsName(v2.value(QStringLiteral("url")).toString()))
            << file;
    }
}

// A file of a version 2.3.0 tag holding the given text frames (ISO-8859-1).
QByteArray ID3v23File(std::initializer_list<std::pair<const char*, const char*>> frames)
{
    QByteArray body;
    for (const auto& [id, text] : frames) {
        // Each frame's data is the encoding byte 0 followed by the text.
        const QByteArray data = QByteArray(1, '\0') + text;
        // Frame layout: 4-byte id, big-endian 32-bit size, two zero flag bytes, then the data.
        body += QByteArray(id) + WriteBigEndian32(std::uint32_t(data.size())) + QByteArray(2, '\0') + data;
    }
    // Header: "ID3", version 3.0, no flags, then the body size in synchsafe form.
    return QByteArray("ID3\x03\x00\x00", 6) + WriteSynchsafe(std::uint32_t(body.size())) + body;
}

// "N/M" gives track N and a date gives its year, so the usual forms make a name
// ("1/10" would otherwise become "110" once the "/" is cleaned out).
TEST(MetadataVariablesID3, TrackAndYearGiveTheirNumber)
{
    // The track is the part before "/", trimmed, and an empty part gives NONE. "05" keeps its
    // zero. The year keeps a leading run of four digits: "2004-05-06" and "1999/2000" give their
    // first year, while "c. 1999" is kept whole.
    const struct {
        const char* track;
        const char* year;
        const char* trackValue;
        const char* yearValue;
    } rows[] = {
        {"1/10", "2004", "1", "2004"},       {"05/12", "2004-05-06", "05", "2004"},
        {"7", " 1999 ", "7", "1999"},        {" 3 / 9", "1999/2000", "3", "1999"},
        {"/10", "c. 1999", "NONE", "c. 1999"}, {"A1", "", "A1", "NONE"},
    };
    QTemporaryDir dir;
    for (const auto& row : rows) {
        // Each file is named by the hex of its track text, so every row gets its own file and no
        // "/" enters the path.
        const QString path = dir.filePath(QStringLiteral("%1.mp3").arg(QString::fromLatin1(QByteArray(row.track).toHex())));
        test::SetFileContents(path, ID3v23File({{"TIT2", "Song"}, {"TRCK", row.track}, {"TYER", row.year}}));
        EXPECT_EQ(Value(path, QStringLiteral("id3v2_track")), QLatin1String(row.trackValue)) << row.track;
        EXPECT_EQ(Value(path, QStringLiteral("id3v2_year")), QLatin1String(row.yearValue)) << row.year;
    }
    // The ID3v1 year field, which taggers also fill with dates.
    QByteArray v1("TAG");
    // 128 bytes in all: "TAG", 90 spaces for title, artist and album, the year field "99/1", a
    // 30-byte comment and genre byte 0xFF.
    v1 += QByteArray(90, ' ') + "99/1" + QByteArray(30, ' ') + char(0xFF);
    const QString path = dir.filePath(QStringLiteral("v1.mp3"));
    test::SetFileContents(path, v1);
    // The year field "99/1" gives "99".
    EXPECT_EQ(Value(path, QStringLiteral("id3v1_year")), QStringLiteral("99"));
}

QString SalvageFixture(const char* name)
{
    return Fixture(QStringLiteral("id3/salvage/") + QLatin1String(name));
}

// A version 2.2.0 tag reads through the variables like the 2.3.0 frames it
// corresponds to.
TEST(MetadataVariablesID3, Version22Tags)
{
    const QString path = SalvageFixture("v22_full.mp3");
    const struct {
        const char* variable;
        const char* value;
    } rows[] = {
        {"id3v2_title", "Old title"},       {"id3v2_artist", "Old artist"},    {"id3v2_album", "Old album"},
        {"id3v2_year", "1998"},             {"id3v2_genre", "(17)"},           {"id3v2_track", "2"},
        {"id3v2_comment", "Old comment"},   {"id3v2_composer", "Old composer"}, {"id3v2_origartist", "Old original"},
        {"id3v2_copyright", "1998 Old label"}, {"id3v2_url", "http://example.com/old"},
        {"id3v2_encodedby", "Old encoder"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Value(path, QLatin1String(row.variable)), AsName(QLatin1String(row.value))) << row.variable;
}

// One bad frame loses that frame, not the tag.
TEST(MetadataVariablesID3, DamagedTagsKeepTheirOtherFrames)
{
    // The frame that runs past the tag is lost, so album gives NONE, while the artist read before
    // it is kept.
    EXPECT_EQ(Value(SalvageFixture("v23_frame_past_tag.mp3"), QStringLiteral("id3v2_artist")), QStringLiteral("Kept artist"));
    EXPECT_EQ(Value(SalvageFixture("v23_frame_past_tag.mp3"), QStringLiteral("id3v2_album")), None);
    // The album is still read from this damaged frame.
    EXPECT_EQ(Value(SalvageFixture("v24_empty_data_length.mp3"), QStringLiteral("id3v2_album")),
              QStringLiteral("After the indicator"));
    EXPECT_EQ(Value(SalvageFixture("v24_short_frame_size.mp3"), QStringLiteral("id3v2_artist")),
              QStringLiteral("Artist read by its data length"));
    // The track is still read when this tag has a frame of size zero.
    EXPECT_EQ(Value(SalvageFixture("v23_zero_size_frame.mp3"), QStringLiteral("id3v2_track")), QStringLiteral("4"));
}

// A tag that runs past the end of the file, with no audio after it: the byte-order
// marks of its texts are not taken for MPEG frames.
TEST(MetadataVariablesMPEG, NothingInsideATagThatRunsPastTheFile)
{
    const QString path = SalvageFixture("v23_tag_past_file.mp3");
    // No MPEG value may resolve, since the file holds no audio after the tag.
    for (const char* variable : {"mp3_bitrate", "mp3_frequency", "mp3_channels", "mp3_playtime"})
        EXPECT_EQ(Value(path, QLatin1String(variable)), None) << variable;
    // The artist text is "A" followed by 80 "y", still read from a tag longer than the file.
    EXPECT_EQ(Value(path, QStringLiteral("id3v2_artist")), QStringLiteral("A") + QString(80, u'y'));
}

TEST(MetadataVariablesID3, ID3v1LikeMutagen)
{
    for (const char* file : {"v11_eyed3.mp3", "v24_appended.mp3"}) {
        const QString path = test::Id3Fixture(QLatin1String(file));
        // Each fixture's dump must hold a "v1" object.
        const QJsonObject v1 = test::MutagenDump(path).value(QStringLiteral("v1")).toObject();
        ASSERT_FALSE(v1.isEmpty()) << file;
        for (const char* field : {"title", "artist", "album", "year", "comment"})
            EXPECT_EQ(Value(path, QStringLiteral("id3v1_") + QLatin1String(field)),
                      AsName(v1.value(QLatin1String(field)).toString().trimmed()))
                << file << ' ' << field;
        const int track = v1.value(QStringLiteral("track")).toInt();
        // Track 0 in the dump means no track. Other tracks are padded to two digits: 3 gives "03".
        EXPECT_EQ(Value(path, QStringLiteral("id3v1_track")),
                  track == 0 ? None : QString::number(track).rightJustified(2, u'0'))
            << file;
        const QString genre = v1.value(QStringLiteral("genre")).toString();
        // The genre is compared only when the dump gives a name; a genre starting with a digit is
        // skipped.
        if (!genre.isEmpty() && !genre.front().isDigit()) {
            EXPECT_EQ(Value(path, QStringLiteral("id3v1_genre")), AsName(genre)) << file;
        }
    }
}

TEST(MetadataVariablesID3, ID3v1WithoutTrackNumber)
{
    // Byte 125 is not 0: a 30-character comment and no track number (mutagen reads
    // the last two bytes as a track, this reader as the tag's version says).
    const QString path = test::Id3Fixture(QStringLiteral("v10.mp3"));
    // The last two bytes stay part of the comment text.
    EXPECT_EQ(Value(path, QStringLiteral("id3v1_comment")), QStringLiteral("A comment of thirty chars. xyz"));
    EXPECT_EQ(Value(path, QStringLiteral("id3v1_track")), None);
    EXPECT_EQ(Value(path, QStringLiteral("id3v1_title")), QStringLiteral("V1.0 Song"));
}

TEST(MetadataVariablesID3, ElseChainsOverAFileWithoutTags)
{
    const QString path = test::Id3Fixture(QStringLiteral("audio.mp3"));
    // Every branch but the const one fails, yet the name counts as valid.
    const PreviewItem chain =
        ConvertText(ItemFor(path, QStringLiteral("%id3v1_title ELSE id3v2_title ELSE const=No Title%")), Options());
    EXPECT_EQ(chain.newName, QStringLiteral("No Title"));
    EXPECT_TRUE(chain.valid);
    // A lone unresolved variable gives an empty, invalid name rather than "NONE".
    const PreviewItem alone = ConvertText(ItemFor(path, QStringLiteral("%id3v1_title%")), Options());
    EXPECT_EQ(alone.newName, QString());
    EXPECT_FALSE(alone.valid);
}

// MPEG against ffprobe ----------------------------------------------------------------

TEST(MetadataVariablesMPEG, LikeFfprobe)
{
    // The first line is the header. Cells are found by column name, so column order does not
    // matter. Lines are split on plain commas, so no cell may contain one.
    const QStringList lines = QString::fromUtf8(test::FileContents(Fixture(QStringLiteral("mpeg/ffprobe.csv")))).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 1);
    const QStringList header = lines.front().split(u',');
    for (const QString& line : lines.sliced(1)) {
        const QStringList cells = line.split(u',');
        const auto cell = [&](const char* name) { return cells.value(header.indexOf(QLatin1String(name))); };
        const QString path = Fixture(QStringLiteral("mpeg/") + cell("file"));
        if (!cell("file").endsWith(u".mp3")) {
            // IsValidMP3 asks for the extension: an MPEG stream named otherwise has no values.
            for (const char* v : {"mp3_bitrate", "mp3_frequency", "mp3_channels", "mp3_playtime"})
                EXPECT_EQ(Value(path, QLatin1String(v)), None) << line.toStdString();
            continue;
        }
        // Units are appended, for example "44100Hz".
        EXPECT_EQ(Value(path, QStringLiteral("mp3_frequency")), cell("sample_rate") + QStringLiteral("Hz")) << line.toStdString();
        EXPECT_EQ(Value(path, QStringLiteral("mp3_channels")), cell("channel_mode")) << line.toStdString();
        // Bitrate is compared only on constant-bitrate rows, where vbr is "0".
        if (cell("vbr") == u"0") {
            EXPECT_EQ(Value(path, QStringLiteral("mp3_bitrate")), cell("bitrate_kbps") + QStringLiteral("Kbps")) << line.toStdString();
        }
        // Duration is rounded to whole seconds and shown as two-digit minutes and seconds: 125.4 s
        // gives "02-05".
        const auto seconds = std::llround(cell("duration").toDouble());
        EXPECT_EQ(Value(path, QStringLiteral("mp3_playtime")),
                  QStringLiteral("%1-%2").arg(seconds / 60, 2, 10, QChar(u'0')).arg(seconds % 60, 2, 10, QChar(u'0')))
            << line.toStdString();
    }
}

// JPEG against exiftool ---------------------------------------------------------------

struct ExifVariable {
    // The variable, the EXIF tag it reads, and how exiftool's value becomes the expected text.
    const char* variable;
    const char* tag;
    // Text compares exiftool's value as given. Decimals rounds it to hundredths and formats it
    // like TwoDecimals.
    enum Form { Text, Decimals } form;
};
constexpr ExifVariable ExifVariables[] = {
    {"jpeg_xres", "11A", ExifVariable::Text},          {"jpeg_yres", "11B", ExifVariable::Text},
    {"jpeg_owner", "13B", ExifVariable::Text},         {"jpeg_manufacturer", "10F", ExifVariable::Text},
    {"jpeg_model", "110", ExifVariable::Text},         {"jpeg_desc", "10E", ExifVariable::Text},
    {"jpeg_software", "131", ExifVariable::Text},      {"jpeg_copyright", "8298", ExifVariable::Text},
    {"jpeg_iso-speed", "8827", ExifVariable::Text},    {"jpeg_exp-time", "829A", ExifVariable::Decimals},
    {"jpeg_fnum", "829D", ExifVariable::Decimals},     {"jpeg_brightness", "9203", ExifVariable::Decimals},
    {"jpeg_exposure-bias", "9204", ExifVariable::Decimals},
    {"jpeg_subject-distance", "9206", ExifVariable::Decimals},
    {"jpeg_focal-length", "920A", ExifVariable::Decimals},
};

QString ExiftoolText(const QJsonValue& v)
{
    // Numbers use QString::number's default format, six significant digits, so 72.0 gives "72".
    return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
}

TEST(MetadataVariablesJPEG, LikeExiftool)
{
    const QJsonObject all = JsonFixture(QStringLiteral("jpeg/exiftool.json"));
    for (const char* file : {"exif_le.jpg", "exif_be.jpg", "exif_thumbnail.jpg"}) {
        const QString path = Fixture(QStringLiteral("jpeg/") + QLatin1String(file));
        const QJsonObject theirs = all.value(QLatin1String(file)).toObject();
        QHash<QString, QJsonValue> byTag;
        for (const QJsonValue& e : theirs.value(QStringLiteral("entries")).toArray()) {
            const QJsonObject entry = e.toObject();
            const QString ifd = entry.value(QStringLiteral("ifd")).toString();
            // Only IFD0 and SubExif entries are kept, first of each tag, so IFD1's thumbnail
            // values for the same tag cannot override them.
            if ((ifd == u"IFD0" || ifd == u"SubExif") && !byTag.contains(entry.value(QStringLiteral("tag")).toString()))
                byTag.insert(entry.value(QStringLiteral("tag")).toString(), entry.value(QStringLiteral("value")));
        }
        for (const ExifVariable& v : ExifVariables) {
            const QJsonValue value = byTag.value(QLatin1String(v.tag));
            // Each variable's tag must be present in exiftool's record, or the comparison would be
            // against nothing.
            ASSERT_FALSE(value.isUndefined()) << file << ' ' << v.tag;
            // With a point as separator, exiftool's 2.8 goes through Hundredths to 2.8 and then
            // TwoDecimals to "2.8".
            const QString expected = v.form == ExifVariable::Decimals ? TwoDecimals(Hundredths(value.toDouble()))
                                                                      : ExiftoolText(value);
            EXPECT_EQ(Value(path, QLatin1String(v.variable)), AsName(expected)) << file << ' ' << v.variable;
        }
        const QJsonObject info = theirs.value(QStringLiteral("info")).toObject();
        EXPECT_EQ(Value(path, QStringLiteral("jpeg_width")), QString::number(info.value(QStringLiteral("ImageWidth")).toInt()));
        EXPECT_EQ(Value(path, QStringLiteral("jpeg_height")), QString::number(info.value(QStringLiteral("ImageHeight")).toInt()));
        // exiftool shows the APEX values of 9201 and 9202 converted: seconds and f-number.
        const double apexShutter = -std::log2(byTag.value(QStringLiteral("9201")).toDouble());
        // The expected text is 1000 / 2^exponent at two decimals. An exponent of 7.97 gives 1000 /
        // 250.7 ≈ 3.99.
        EXPECT_EQ(Value(path, QStringLiteral("jpeg_shutter-speed")), TwoDecimals(1000.0 / std::pow(2.0, Hundredths(apexShutter))));
        // exiftool gives 9202 as an F-number, and 2·log2 recovers the stored value: f/2.8 gives
        // about 2.97.
        const double apexAperture = 2 * std::log2(byTag.value(QStringLiteral("9202")).toDouble());
        EXPECT_EQ(Value(path, QStringLiteral("jpeg_aperture")), TwoDecimals(Hundredths(apexAperture)));
        EXPECT_EQ(Value(path, QStringLiteral("jpeg_flash")),
                  byTag.value(QStringLiteral("9209")).toInt() != 0 ? QStringLiteral("Yes") : QStringLiteral("No"));
        const JPEGInfo ours = ReadJPEGInfo(path);
        // These enumerated names are checked against GetExifValue's own text, not against
        // exiftool.
        for (const auto& [variable, tag] : {std::pair{"jpeg_exp-prog", "8822"}, {"jpeg_metering-mode", "9207"},
                                            {"jpeg_light-source", "9208"}})
            EXPECT_EQ(Value(path, QLatin1String(variable)), AsName(GetExifValue(ours, QLatin1String(tag)).trimmed())) << variable;
        // The exposure program must resolve in each of the three fixtures.
        EXPECT_NE(Value(path, QStringLiteral("jpeg_exp-prog")), None);
    }
}

struct DateCase {
    const char* name;
    const char* variable;
    const char* expected;
};

class JPEGDates : public testing::TestWithParam<DateCase> {};

TEST_P(JPEGDates, LaidOut)
{
    // exif_le.jpg: 132 "2026:01:02 03:04:05", 9003 "2025:12:24 18:30:00" (exiftool).
    const QString path = Fixture(QStringLiteral("jpeg/exif_le.jpg"));
    // The expected texts come from the fixture values in the comment above.
    EXPECT_EQ(Value(path, QLatin1String(GetParam().variable)), QLatin1String(GetParam().expected));
}

// Plain jpeg_date reads as day-month-year, and jpeg_time as hours-minutes-seconds. The date-taken
// variables follow 9003 and the plain ones 132. An unknown layout, or a time layout on a date,
// does not resolve.
INSTANTIATE_TEST_SUITE_P(
    MetadataVariablesJPEG, JPEGDates,
    testing::Values(DateCase{"Plain", "jpeg_date", "02-01-2026"},
                    DateCase{"DayMonthYear", "jpeg_date[dd-mm-yyyy]", "02-01-2026"},
                    DateCase{"MonthDayYear", "jpeg_date[mm-dd-yyyy]", "01-02-2026"},
                    DateCase{"YearMonthDay", "jpeg_date[yyyy-mm-dd]", "2026-01-02"},
                    DateCase{"Time", "jpeg_time", "03-04-05"},
                    DateCase{"TimeHourMinute", "jpeg_time[hh-mm]", "03-04"},
                    DateCase{"TimeSeconds", "jpeg_time[hh-mm-ss]", "03-04-05"},
                    DateCase{"Taken", "jpeg_date-taken[yyyy-mm-dd]", "2025-12-24"},
                    DateCase{"TakenTime", "jpeg_time-taken[hh-mm]", "18-30"},
                    DateCase{"UnknownLayout", "jpeg_date[yyyy.mm.dd]", "NONE"},
                    DateCase{"TimeLayoutOnDate", "jpeg_date[hh-mm]", "NONE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MetadataVariablesJPEG, OnlyPicturesReadAsJPEG)
{
    // A TIFF file's EXIF entries are read too; a picture without a baseline frame
    // header has width "0".
    EXPECT_EQ(Value(Fixture(QStringLiteral("jpeg/plain_ii.tif")), QStringLiteral("jpeg_model")), QStringLiteral("Test Camera"));
    // A width of "0" resolves, unlike an empty value.
    EXPECT_EQ(Value(Fixture(QStringLiteral("jpeg/progressive.jpg")), QStringLiteral("jpeg_width")), QStringLiteral("0"));
    // A JFIF-only file has no EXIF entries, so model and flash give NONE.
    EXPECT_EQ(Value(Fixture(QStringLiteral("jpeg/jfif_only.jpg")), QStringLiteral("jpeg_model")), None);
    EXPECT_EQ(Value(Fixture(QStringLiteral("jpeg/jfif_only.jpg")), QStringLiteral("jpeg_flash")), None);
}

// MIDI against mido -------------------------------------------------------------------

struct TrackField {
    // The variable and the field name in mido's per-track record.
    const char* variable;
    const char* field;
};
constexpr TrackField TrackFields[] = {
    {"midi_track_title", "Name"},         {"midi_track_comment", "Text"},
    {"midi_track_marker", "Marker"},      {"midi_track_copyright", "Copyright"},
    {"midi_track_instrument", "Instrument"}, {"midi_track_cuepoint", "CuePoint"},
};

TEST(MetadataVariablesMIDI, LikeMido)
{
    const QJsonObject all = JsonFixture(QStringLiteral("midi/mido.json"));
    // Indexed by the dump's format number, 0 to 2.
    const QString formats[] = {"Single Track", "Multiple Tracks (Sync)", "Multiple Tracks (Async)"};
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QString path = Fixture(QStringLiteral("midi/") + it.key());
        const QJsonObject theirs = it.value().toObject();
        const std::string file = it.key().toStdString();
        EXPECT_EQ(Value(path, QStringLiteral("midi_format")), formats[theirs.value(QStringLiteral("format")).toInt()]) << file;
        const QJsonArray tracks = theirs.value(QStringLiteral("tracks")).toArray();
        // The track count is padded to two digits: 3 gives "03".
        EXPECT_EQ(Value(path, QStringLiteral("midi_tracks")), QString::number(tracks.size()).rightJustified(2, u'0')) << file;
        EXPECT_EQ(Value(path, QStringLiteral("midi_timediv")), QString::number(theirs.value(QStringLiteral("division")).toInt())) << file;
        const QJsonObject karaoke = theirs.value(QStringLiteral("karaoke")).toObject();
        EXPECT_EQ(Value(path, QStringLiteral("midi_kar_lyrics")),
                  karaoke.value(QStringLiteral("IsKaraoke")).toBool() ? QStringLiteral("True") : QStringLiteral("False")) << file;
        EXPECT_EQ(Value(path, QStringLiteral("midi_kar_title")), AsName(karaoke.value(QStringLiteral("Title")).toString())) << file;
        EXPECT_EQ(Value(path, QStringLiteral("midi_kar_artist")), AsName(karaoke.value(QStringLiteral("Artist")).toString())) << file;
        EXPECT_EQ(Value(path, QStringLiteral("midi_kar_copyright")), AsName(karaoke.value(QStringLiteral("Copyright")).toString())) << file;
        for (qsizetype n = 0; n < tracks.size(); ++n) {
            const QJsonObject track = tracks[n].toObject();
            for (const TrackField& f : TrackFields)
                EXPECT_EQ(Value(path, QLatin1String(f.variable) + u'=' + QString::number(n)),
                          AsName(track.value(QLatin1String(f.field)).toString().trimmed()))
                    << file << ' ' << f.variable << '=' << n;
            const int tempo = track.value(QStringLiteral("Tempo")).toInt();
            // A tempo of 0 in the dump means none. Otherwise the number is followed by "bpm", as
            // in "120bpm".
            EXPECT_EQ(Value(path, QStringLiteral("midi_track_tempo=") + QString::number(n)),
                      tempo == 0 ? None : QString::number(tempo) + QStringLiteral("bpm")) << file << " tempo " << n;
        }
        // An index one past the last, a negative index and no index all give NONE.
        EXPECT_EQ(Value(path, QStringLiteral("midi_track_title=") + QString::number(tracks.size())), None) << file;
        EXPECT_EQ(Value(path, QStringLiteral("midi_track_title=-1")), None) << file;
        EXPECT_EQ(Value(path, QStringLiteral("midi_track_title")), None) << file;
    }
}

// Documents against olefile -----------------------------------------------------------

TEST(MetadataVariablesDocument, LikeOlefile)
{
    const QJsonObject all = JsonFixture(QStringLiteral("ole/olefile.json"));
    for (const char* file : {"writer.doc", "calc.xls"}) {
        const QString path = Fixture(QStringLiteral("ole/") + QLatin1String(file));
        const QJsonObject theirs = all.value(QLatin1String(file)).toObject();
        // Each text field is trimmed and passed through AsName, so an empty field expects "NONE".
        const auto text = [&](const char* key) { return AsName(theirs.value(QLatin1String(key)).toString().trimmed()); };
        EXPECT_EQ(Value(path, QStringLiteral("doc_title")), text("title")) << file;
        EXPECT_EQ(Value(path, QStringLiteral("doc_subject")), text("subject")) << file;
        EXPECT_EQ(Value(path, QStringLiteral("doc_author")), text("author")) << file;
        EXPECT_EQ(Value(path, QStringLiteral("doc_keywords")), text("keywords")) << file;
        EXPECT_EQ(Value(path, QStringLiteral("doc_comments")), text("comments")) << file;
        EXPECT_EQ(Value(path, QStringLiteral("doc_last_edited_by")), text("last_saved_by")) << file;
        EXPECT_EQ(Value(path, QStringLiteral("doc_revision_num")), text("revision_number")) << file;
        EXPECT_EQ(Value(path, QStringLiteral("doc_total_edit_time")),
                  QString::number(theirs.value(QStringLiteral("total_edit_time")).toInt())) << file;
        const struct {
            const char* key;
            const char* date;
            const char* time;
        } stamps[] = {{"create_time", "created", "created"}, {"last_printed", "printed", "printed"},
                      {"last_saved_time", "saved", "saved"}};
        for (const auto& s : stamps) {
            // The dump's timestamps are ISO strings, and each must parse.
            const QDateTime when = QDateTime::fromString(theirs.value(QLatin1String(s.key)).toString(), Qt::ISODate);
            ASSERT_TRUE(when.isValid()) << file << ' ' << s.key;
            const QString d = QStringLiteral("doc_date_") + QLatin1String(s.date);
            const QString t = QStringLiteral("doc_time_") + QLatin1String(s.time);
            // In date layouts "mm" means month, so it maps to Qt's "MM". In time layouts it means
            // minutes, so it maps to Qt's "mm".
            EXPECT_EQ(Value(path, d + QStringLiteral("[yyyy-mm-dd]")), when.toString(QStringLiteral("yyyy-MM-dd"))) << file;
            EXPECT_EQ(Value(path, d + QStringLiteral("[dd-mm-yyyy]")), when.toString(QStringLiteral("dd-MM-yyyy"))) << file;
            EXPECT_EQ(Value(path, d + QStringLiteral("[mm-dd-yyyy]")), when.toString(QStringLiteral("MM-dd-yyyy"))) << file;
            EXPECT_EQ(Value(path, t + QStringLiteral("[hh-mm-ss]")), when.toString(QStringLiteral("HH-mm-ss"))) << file;
            EXPECT_EQ(Value(path, t + QStringLiteral("[hh-mm]")), when.toString(QStringLiteral("HH-mm"))) << file;
            // A document date without a layout does not resolve.
            EXPECT_EQ(Value(path, d), None) << "a document date needs a layout";
        }
        // Counts the document lacks are 0, which resolves.
        for (const char* count : {"doc_slide_count", "doc_hidden_slides", "doc_multimedia_clips"}) {
            // These counts must parse as integers even when the document lacks them.
            bool number = false;
            Value(path, QLatin1String(count)).toInt(&number);
            EXPECT_TRUE(number) << file << ' ' << count;
        }
    }
}

// A file that is not a compound document has counts of 0, which resolve; its texts
// and dates do not.
TEST(MetadataVariablesDocument, CountsOfFilesWithoutASummaryAreZero)
{
    QTemporaryDir dir;
    // A BIFF4 worksheet: a bare record stream, not a compound document.
    const QString biff4 = dir.filePath(QStringLiteral("old.xls"));
    // A bare record stream, not a compound file, so there is no summary to read.
    test::SetFileContents(biff4, QByteArray("\x09\x04\x06\x00\x00\x00\x10\x00\x00\x00"
                                            "\x0A\x00\x00\x00", 14));
    const QString text = dir.filePath(QStringLiteral("notes.doc"));
    test::SetFileContents(text, "plain text, not a document");
    // Alongside it: plain text named .doc, an MP3, and a path that does not exist.
    const QString files[] = {biff4, text, Fixture(QStringLiteral("id3/v23_latin1.mp3")),
                             dir.filePath(QStringLiteral("missing.doc"))};
    for (const QString& path : files) {
        for (const char* count : {"doc_byte_count", "doc_char_count", "doc_allchars_count", "doc_line_count",
                                  "doc_page_count", "doc_paragraph_count", "doc_slide_count", "doc_word_count",
                                  "doc_multimedia_clips", "doc_hidden_slides"}) {
            const PreviewItem out = ConvertText(ItemFor(path, u'%' + QLatin1String(count) + u'%'), Options());
            // Every count expands to "0" and the name stays valid, whatever the file.
            EXPECT_EQ(out.newName, QStringLiteral("0")) << path.toStdString() << ' ' << count;
            EXPECT_TRUE(out.valid) << path.toStdString() << ' ' << count;
        }
        // Texts, notes, edit time, version and dates all give NONE for these files.
        for (const char* other : {"doc_title", "doc_presentation_notes", "doc_total_edit_time", "doc_version",
                                  "doc_date_saved[yyyy-mm-dd]", "doc_time_saved[hh-mm]"})
            EXPECT_EQ(Value(path, QLatin1String(other)), None) << path.toStdString() << ' ' << other;
    }
}

// Files of another kind, damaged files -------------------------------------------------

struct Group {
    const char* name;
    const char* fixture;
    // The probe must resolve on its own fixture, which makes the NONE results below meaningful.
    const char* probe; // a variable the fixture resolves
};
constexpr Group Groups[] = {
    {"ID3v1", "id3/v10.mp3", "id3v1_title"},        {"ID3v2", "id3/v23_latin1.mp3", "id3v2_title"},
    {"MPEG", "mpeg/mpeg1_l3_cbr_44100_joint.mp3", "mp3_bitrate"},
    {"JPEG", "jpeg/exif_le.jpg", "jpeg_model"},     {"MIDI", "midi/song.mid", "midi_track_title=0"},
    {"Document", "ole/writer.doc", "doc_author"},
};

TEST(MetadataVariables, FilesOfAnotherKindResolveNothing)
{
    // Each reader's probe must resolve on its own fixture, then give NONE on every fixture of
    // another kind.
    for (const Group& reader : Groups) {
        ASSERT_NE(Value(Fixture(QLatin1String(reader.fixture)), QLatin1String(reader.probe)), None) << reader.name;
        for (const Group& other : Groups) {
            // Pairs of .mp3 fixtures are skipped, and so are fixtures in the same folder (the
            // first three characters of the path).
            const bool bothSongs = QLatin1String(other.fixture).endsWith(u".mp3") && QLatin1String(reader.fixture).endsWith(u".mp3");
            if (bothSongs || QLatin1String(other.fixture).left(3) == QLatin1String(reader.fixture).left(3))
                continue;
            EXPECT_EQ(Value(Fixture(QLatin1String(other.fixture)), QLatin1String(reader.probe)), None)
                << reader.probe << " on " << other.fixture;
        }
    }
    // A nonexistent path also gives NONE rather than an error.
    EXPECT_EQ(Value(QStringLiteral("/nonexistent-quelt/none.jpg"), QStringLiteral("jpeg_model")), None);
}

// Each fixture cut short and with bytes overwritten: every metadata variable still
// gives a name that a file can have, and nothing hangs.
TEST(MetadataVariables, DamagedFilesGiveCleanNames)
{
    QString every;
    for (const VariableSet::Listed& v : StandardVariables().list()) {
        // File, html and unprefixed variables are skipped, so only metadata variables are tried.
        if (v.prefix.isEmpty() || v.prefix == u"file_" || v.prefix == u"html_")
            continue;
        // Each variable gets a form it accepts: midi_track_ variables get an index, plain names
        // stay as they are, date variables a date layout, and others a time layout.
        const QString name = v.name.startsWith(u"midi_track_") ? v.name + QStringLiteral("=0")
            : (v.info.layouts & PlainName) ? v.name
            : (v.info.layouts & DateLayouts) ? v.name + QStringLiteral("[yyyy-mm-dd]") : v.name + QStringLiteral("[hh-mm]");
        // "ELSE const=x" keeps the name valid whatever fails to resolve, so the valid check below
        // tests only the readers.
        every += u'%' + name + QStringLiteral(" ELSE const=x%");
    }
    QTemporaryDir dir;
    for (const Group& g : Groups) {
        const QByteArray bytes = test::FileContents(Fixture(QLatin1String(g.fixture)));
        // Cut lengths: empty, 20 bytes, a third of the file, and all but the last byte.
        for (const qsizetype cut : {qsizetype(0), qsizetype(20), bytes.size() / 3, bytes.size() - 1}) {
            QByteArray damaged = bytes.first(cut);
            // Every 37th byte from offset 12 on is overwritten with 0xFF.
            for (qsizetype i = 12; i < damaged.size(); i += 37)
                damaged[i] = char(0xFF);
            // The fixture's suffix is kept, so readers that look at the extension still run on the
            // damaged file.
            const QString path = dir.filePath(QStringLiteral("cut%1.").arg(cut) + QFileInfo(QLatin1String(g.fixture)).suffix());
            test::SetFileContents(path, damaged);
            const PreviewItem out = ConvertText(ItemFor(path, every), Options());
            // The output must be a fixed point of FixInvalidChars, meaning no character it would
            // replace survives.
            EXPECT_EQ(out.newName, FixInvalidChars(out.newName, Options())) << g.fixture << ' ' << cut;
            EXPECT_TRUE(out.valid) << g.fixture << ' ' << cut;
        }
    }
}

// Read once --------------------------------------------------------------------------

TEST(MetadataVariables, EachReaderRunsOncePerFileUntilTheFileChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.jpg"));
    QFile::copy(Fixture(QStringLiteral("jpeg/exif_le.jpg")), path);
    KeptRecordStore& store = KeptRecords();
    // Loads are counted from this starting value, because KeptRecords() is shared with the other
    // tests.
    const std::uint64_t start = store.loads();

    const PreviewItem item = ItemFor(path, QStringLiteral("%jpeg_model% %jpeg_fnum% %jpeg_date[yyyy-mm-dd]%"));
    const QString first = ConvertText(item, Options()).newName;
    // TwoDecimals is used so the expected f-number matches the system locale's separator.
    EXPECT_EQ(first, QStringLiteral("Test Camera ") + TwoDecimals(2.8) + QStringLiteral(" 2026-01-02"));
    for (int run = 0; run < 5; ++run)
        EXPECT_EQ(ConvertText(item, Options()).newName, first);
    // Three variables of one group over six conversions give a single load.
    EXPECT_EQ(store.loads() - start, 1u);

    // General variables and plain names read no metadata.
    ConvertText(ItemFor(path, QStringLiteral("%file_name% plain")), Options());
    // These use no metadata reader, so the count stays at one.
    EXPECT_EQ(store.loads() - start, 1u);

    // Another group for the same file is its own read; its second use is not.
    ConvertText(ItemFor(path, QStringLiteral("%doc_title ELSE id3v1_title ELSE const=x%")), Options());
    ConvertText(ItemFor(path, QStringLiteral("%doc_title ELSE id3v1_title ELSE const=x%")), Options());
    // Both fall through doc_title to id3v1_title, and each group loads once on the first call: 1 +
    // 2 = 3.
    EXPECT_EQ(store.loads() - start, 3u);

    // The file replaced by another picture: read again.
    QFile::remove(path);
    QFile::copy(Fixture(QStringLiteral("jpeg/jfif_only.jpg")), path);
    // jfif_only.jpg has no model, f-number or date, so only the two spaces remain. The new empty
    // values show the changed file was noticed and read again.
    EXPECT_EQ(ConvertText(item, Options()).newName, QStringLiteral("  "));
    EXPECT_EQ(store.loads() - start, 4u);

    // Once forgotten (a new run may ask so), read again.
    store.clear();
    ConvertText(item, Options());
    EXPECT_EQ(store.loads() - start, 5u);
}

TEST(MetadataVariables, KeptRecordsStayBounded)
{
    KeptRecordStore store;
    // A reader that returns a dummy record and never touches a file, so only the store's
    // bookkeeping is tested.
    const auto read = [](const QString&) { return std::make_shared<const int>(1); };
    // MaxKeptRecords + 1 distinct paths, one more than the cap.
    for (qsizetype i = 0; i <= MaxKeptRecords; ++i)
        store.get(&store, QStringLiteral("/nonexistent-quelt/%1").arg(i), read);
    // The store never exceeds the cap, yet more than a quarter of its records remain after
    // dropping old ones.
    EXPECT_LE(store.size(), MaxKeptRecords);
    EXPECT_GT(store.size(), MaxKeptRecords / 4);
}

} // namespace
} // namespace quelt
