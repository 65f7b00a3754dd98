// Tag generation from file names: the presets on sample names, the field cutter,
// the generated records and their preview rows, and tag generation lists.

#include "TestSupport.h"
#include "engine/TagGeneration.h"
#include "metadata/ID3v1.h"

#include <QFile>
#include <gtest/gtest.h>

namespace quelt {
namespace {

// preset selects the PresetActions list, file is the name cut up, and v2Track is not used; v1Track
// is the expected numeric ID3v1 track.
struct PresetRow {
    const char* name;
    int preset;
    const char* file;
    std::vector<std::pair<int, const char*>> v2; // index into the twelve ID3v2 texts, text
    int v1Track;
};

class PresetTable : public ::testing::TestWithParam<PresetRow> {};

// The first node gives the folder, which the expected path puts in front of the file name; the
// second is the file itself.
TEST_P(PresetTable, CutsTheFieldsOutOfTheName)
{
    FillGenreList();
    const PresetRow& r = GetParam();
    NullProgressSink sink;
    ProgressMeter meter(sink, 0);
    RunControl control;
    const std::vector<TagGenerationNode> nodes{{true, QStringLiteral("/music/"), false},
                                               {false, QString::fromUtf8(r.file), true}};
    const auto records = GenerateTags(nodes, PresetActions(r.preset, PresetTags::Both), meter, control);
    ASSERT_EQ(records.size(), 1u);
    const GeneratedTags& tags = records[0];
    EXPECT_EQ(tags.path, QStringLiteral("/music/") + QString::fromUtf8(r.file));
    // v2 fields that the row does not list are expected to stay empty.
    std::array<QString, GeneratedV2FieldCount> expected;
    for (const auto& [index, text] : r.v2)
        expected[std::size_t(index)] = QString::fromUtf8(text);
    EXPECT_EQ(tags.v2Texts, expected);
    EXPECT_EQ(tags.v1Track, r.v1Track);
    // The ID3v1 title must equal the v2 title cut to 30 characters.
    EXPECT_EQ(tags.v1Texts[0], expected[0].left(30)); // the ID3v1 title alike
    EXPECT_FALSE(tags.isMP3);
    EXPECT_FALSE(tags.checkedInPreview());
}

// Positions within the v2 texts used by the rows: title 0, artist 1, year 3, track 5.
constexpr int Title = 0, Artist = 1, Year = 3, Track = 5;
// The ".MP3" extension is removed despite its case, and a name without a dash becomes the whole
// title. Track text "300" is kept in v2 while the v1 track becomes 255.
const PresetRow PresetRows[] = {
    {"ArtistTitle", 0, "Abba - Waterloo.mp3", {{Artist, "Abba"}, {Title, "Waterloo"}}, 0},
    {"NoDash", 0, "NoDash.mp3", {{Title, "NoDash"}}, 0},
    {"TrackArtistTitle", 1, "03 - Queen - Innuendo.mp3", {{Track, "03"}, {Artist, "Queen"}, {Title, "Innuendo"}}, 3},
    {"ParenTrack", 2, "(07) Queen - Bohemian Rhapsody.mp3",
     {{Track, "07"}, {Artist, "Queen"}, {Title, "Bohemian Rhapsody"}}, 7},
    {"TitleOnlyUpperExtension", 3, "Song Name.MP3", {{Title, "Song Name"}}, 0},
    {"TrackWord", 4, "Track 12.mp3", {{Track, "12"}}, 12},
    {"TrackTitle", 5, "300 - Big.mp3", {{Track, "300"}, {Title, "Big"}}, 255},
    {"ArtistTitleYear", 6, "Muse - Uprising (2009).mp3", {{Artist, "Muse"}, {Title, "Uprising"}, {Year, "2009"}}, 0},
    {"TitleArtist", 7, "Yesterday - Beatles.mp3", {{Title, "Yesterday"}, {Artist, "Beatles"}}, 0},
};
INSTANTIATE_TEST_SUITE_P(TagGeneration, PresetTable, ::testing::ValuesIn(PresetRows),
                         [](const auto& p) { return std::string(p.param.name); });

// position is 1-based. After "a" is cut from "a-b-c", it points just past the first dash, at 3,
// and then past the second, at 5.
TEST(TagGeneration, ExtractFieldFollowsThePosition)
{
    int position = 1;
    // "x" holds no dash, so the result is empty, and the next call still starts at position 1.
    EXPECT_EQ(ExtractField(QStringLiteral("x"), QStringLiteral("-"), {}, true, &position), QString());
    EXPECT_EQ(ExtractField(QStringLiteral("a-b-c"), QStringLiteral("-"), {}, true, &position), QStringLiteral("a"));
    EXPECT_EQ(position, 3);
    EXPECT_EQ(ExtractField(QStringLiteral("a-b-c"), QStringLiteral("-"), {}, true, &position), QStringLiteral("b"));
    EXPECT_EQ(position, 5);
    // Not found: empty, and the position stays.
    EXPECT_EQ(ExtractField(QStringLiteral("a-b-c"), QStringLiteral("#"), {}, true, &position), QString());
    EXPECT_EQ(position, 5);
    // An empty delimiter takes the rest from the position, "c".
    EXPECT_EQ(ExtractField(QStringLiteral("a-b-c"), {}, {}, true, &position), QStringLiteral("c"));
    // Not from the last position: from the start; "after" not found starts at the position.
    EXPECT_EQ(ExtractField(QStringLiteral("a-b-c"), QStringLiteral("-"), QStringLiteral("zz"), false, &position),
              QStringLiteral("a"));
    // The delimiter ".mp3" matches ".MP3", so the search ignores letter case.
    EXPECT_EQ(ExtractField(QStringLiteral("Song.MP3"), QStringLiteral(".mp3"), {}, false, &position),
              QStringLiteral("Song"));
}

// The genre field " rock " is trimmed and matched to genre 17, shown as "Rock". The 40-character
// comment is cut to 30 for ID3v1. The URL action has no delimiter, so it takes the rest of the
// name. The node marked false produces no record.
TEST(TagGeneration, RecordsGenreTrackWidthsAndPreviewRow)
{
    FillGenreList();
    const TagActionList actions = {
        {QStringLiteral("id3v1 genre"), QStringLiteral("|"), {}, QStringLiteral("False")},
        {QStringLiteral("ID3v1 Comment"), QStringLiteral("|"), {}, QStringLiteral("true")},
        {QStringLiteral("ID3v2 URL"), {}, {}, QStringLiteral("TRUE")},
    };
    const QString name = QStringLiteral(" rock |") + QString(40, u'c') + QStringLiteral("|http://x");
    NullProgressSink sink;
    ProgressMeter meter(sink, 0);
    RunControl control;
    const auto records = GenerateTags({{true, QStringLiteral("/m/"), false}, {false, name, true},
                                       {false, QStringLiteral("unchecked.mp3"), false}},
                                      actions, meter, control);
    ASSERT_EQ(records.size(), 1u);
    const GeneratedTags& t = records[0];
    EXPECT_EQ(t.v1Genre, 17);
    EXPECT_EQ(t.v1Texts[4], QString(30, u'c'));
    EXPECT_EQ(t.v2Texts[10], QStringLiteral("http://x"));
    EXPECT_TRUE(t.v1Generated);
    EXPECT_TRUE(t.v2Generated);
    const QStringList row = t.previewRow();
    ASSERT_EQ(row.size(), TagPreviewColumns().size());
    EXPECT_EQ(row[5], QStringLiteral("Rock"));
    EXPECT_EQ(row[6], QString());
    EXPECT_EQ(row[18], QStringLiteral("http://x"));
    EXPECT_EQ(TagPreviewColumns()[18], QStringLiteral("ID3v2 URL"));
}

// The host asks for a stop at its first yield. Generation must return the records made so far,
// call DoAction exactly once, and leave control no longer running.
TEST(TagGeneration, StopEndsTheGenerationAndTellsTheHost)
{
    class Host : public ProgressSink {
    public:
        explicit Host(RunControl& c) : control(c) {}
        void yield() override { control.requestStop(); }
        void DoAction() override { ++closed; }
        RunControl& control;
        int closed = 0;
    };
    RunControl control;
    Host host(control);
    ProgressMeter meter(host, 0);
    std::vector<TagGenerationNode> nodes{{true, QStringLiteral("/m/"), false}};
    for (int i = 0; i < 20; ++i)
        nodes.push_back({false, QStringLiteral("A - B%1.mp3").arg(i), true});
    const auto records = GenerateTags(nodes, PresetActions(0, PresetTags::ID3v2), meter, control);
    EXPECT_EQ(records.size(), 4u); // stopped at the fifth node
    EXPECT_EQ(host.closed, 1);
    EXPECT_FALSE(control.running);
}

// The writer puts the header on its own line, then four CRLF-ended lines per action. Each
// malformed file must give nullopt, with a message naming the line or problem and the file path.
TEST(TagGenerationFile, RoundTripAndMalformedFilesChangeNothing)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("list.tgl"));
    const TagActionList actions = PresetActions(6, PresetTags::Both);
    ASSERT_TRUE(WriteTagGenerationFile(path, actions));
    const QByteArray bytes = test::ReadBytes(path.toStdString());
    EXPECT_TRUE(bytes.startsWith("#QUELT_TAG_GENERATION_FILE\r\nID3v1 Artist\r\n-\r\n\r\nFalse\r\n"));
    QString error;
    const auto back = ReadTagGenerationFile(path, &error);
    ASSERT_TRUE(back.has_value()) << error.toStdString();
    EXPECT_EQ(*back, actions);

    struct Bad {
        const char* content;
        const char* says;
    };
    const Bad bad[] = {
        {"not a header\nID3v1 Title\n-\n\nTrue\n", "line 1"},
        {"#QUELT_TAG_GENERATION_FILE\nID3v1 Title\n-\n", "line 2: an action needs four lines"},
        {"#QUELT_TAG_GENERATION_FILE\nID3v3 Title\n-\n\nTrue\n", "unknown field"},
        {"#QUELT_TAG_GENERATION_FILE\nID3v1 Title\n-\n\nmaybe\n", "line 5"},
    };
    for (const Bad& b : bad) {
        test::WriteBytes(path.toStdString(), b.content);
        QString message;
        EXPECT_FALSE(ReadTagGenerationFile(path, &message).has_value()) << b.content;
        EXPECT_TRUE(message.contains(QLatin1String(b.says))) << message.toStdString();
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
    }
    // Lines of a list made elsewhere: LF ends, letter case of fields and flags.
    test::WriteBytes(path.toStdString(), "#QUELT_TAG_GENERATION_FILE  \nid3v2 title\n.mp3\n\ntrue\n");
    const auto other = ReadTagGenerationFile(path, &error);
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->front(), (TagAction{QStringLiteral("ID3v2 Title"), QStringLiteral(".mp3"), {}, QStringLiteral("True")}));
}

} // namespace
} // namespace quelt
