// What the properties window shows of one item, and the save of its edits, with
// the readers' answers checked against what mutagen, mido and exiftool found
// (tests/fixtures).

#include "properties/ItemNavigator.h"
#include "properties/PropertiesDetails.h"
#include "renaming/RenamingTestSupport.h"

#include <QProcess>

#include <functional>
#include <fcntl.h>
#include <sys/stat.h>

namespace quelt::test {
namespace {

// Joins the QUELT_FIXTURES folder with a path relative to it.
QString Fixture(const QString& relative) { return QStringLiteral(QUELT_FIXTURES "/") + relative; }

// Returns the first node in the given list, and only that list, whose text matches exactly;
// children are not searched. Returns nullptr if there is none.
const DetailNode* Find(const std::vector<DetailNode>& nodes, const QString& text)
{
    for (const DetailNode& node : nodes) {
        if (node.text == text)
            return &node;
    }
    return nullptr;
}

QStringList Texts(const std::vector<DetailNode>& nodes)
{
    QStringList out;
    for (const DetailNode& node : nodes)
        out << node.text;
    return out;
}

class PropertiesTest : public RenamingTest {
protected:
    void copyFixture(const QString& fixture, const QString& name) const
    {
        makeFile(name, ReadBytes(Native(Fixture(fixture))));
    }
    // foldersOnly is passed on to LoadProperties unchanged.
    ItemPropertiesData load(const QString& name, bool foldersOnly = false) const
    {
        return LoadProperties(dir(), name, foldersOnly);
    }
    // Builds edits that match what was loaded, so a save changes nothing unless a test alters a
    // field. Each attribute flag is read from its bit in CollectionAttributeBits, and the document
    // fields are copied only when the summary was read.
    PropertiesEdits unchanged(const ItemPropertiesData& data) const
    {
        PropertiesEdits edits;
        edits.name = data.name;
        for (int i = 0; i < AttributeCount; ++i)
            edits.attributes[std::size_t(i)] = data.attributes.attributes & CollectionAttributeBits[std::size_t(i)];
        // Stamps from StampModified up to StampCount are copied with whole seconds only, so their
        // sub-second parts are dropped.
        for (int stamp = StampModified; stamp < StampCount; ++stamp) {
            const QDateTime t = *data.times[std::size_t(stamp)];
            edits.times[std::size_t(stamp)] = QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
        }
        if (data.summaryRead)
            edits.document = data.document;
        return edits;
    }
    ScriptedPrompt prompt;
};

TEST_F(PropertiesTest, MP3ShowsTagsAndStream)
{
    // The fixture's tag shows up under an ID3v2.x node whose children are "Field: value" lines,
    // some without the space, as the expected strings show; this file has no ID3v1.x node.
    copyFixture(QStringLiteral("id3/v24_utf8.mp3"), QStringLiteral("song.mp3"));
    const ItemPropertiesData data = load(QStringLiteral("song.mp3"));
    ASSERT_TRUE(data.exists);
    EXPECT_FALSE(data.isFolder);
    EXPECT_TRUE(data.sizeText.endsWith(QStringLiteral(" bytes)")));
    EXPECT_FALSE(data.summaryRead);
    const DetailNode* v2 = Find(data.details, QStringLiteral("ID3v2.x"));
    ASSERT_NE(v2, nullptr);
    const QStringList texts = Texts(v2->children);
    EXPECT_TRUE(texts.contains(QStringLiteral(u"Title: Ψυχή 🎵 Song")));
    EXPECT_TRUE(texts.contains(QStringLiteral(u"Artist:日本語のアーティスト")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Genre: Jazz")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Year:2004")));
    EXPECT_TRUE(texts.contains(QStringLiteral(u"Copyright: ℗ 2004")));
    EXPECT_EQ(Find(data.details, QStringLiteral("ID3v1.x")), nullptr);
}

TEST_F(PropertiesTest, KaraokeShowsGeneralKaraokeAndTracks)
{
    copyFixture(QStringLiteral("midi/karaoke.kar"), QStringLiteral("song.kar"));
    const ItemPropertiesData data = load(QStringLiteral("song.kar"));
    // A karaoke MIDI file gives exactly these three top nodes in this order. General lists format,
    // PPQN and track count, and Tracks has one child per track, each with its own details.
    EXPECT_EQ(Texts(data.details), (QStringList{QStringLiteral("General"), QStringLiteral("Karaoke"),
                                                QStringLiteral("Tracks")}));
    EXPECT_EQ(Texts(data.details[0].children),
              (QStringList{QStringLiteral("Format: Multiple Tracks (Sync)"), QStringLiteral("PPQN: 96"),
                           QStringLiteral("Number Of Tracks: 2")}));
    EXPECT_TRUE(Texts(data.details[1].children).contains(QStringLiteral("Title: Song Title")));
    ASSERT_EQ(data.details[2].children.size(), 2u);
    EXPECT_EQ(data.details[2].children[1].text, QStringLiteral("Track 2"));
    EXPECT_TRUE(Texts(data.details[2].children[1].children).contains(QStringLiteral("Title: Words")));
}

TEST_F(PropertiesTest, JpegShowsImageAndCamera)
{
    copyFixture(QStringLiteral("jpeg/exif_le.jpg"), QStringLiteral("photo.jpg"));
    copyFixture(QStringLiteral("jpeg/jfif_only.jpg"), QStringLiteral("plain.jpeg"));
    const ItemPropertiesData data = load(QStringLiteral("photo.jpg"));
    EXPECT_TRUE(data.isJpeg);
    const DetailNode* image = Find(data.details, QStringLiteral("Image"));
    ASSERT_NE(image, nullptr);
    const QStringList texts = Texts(image->children);
    // Dates appear day first, as 24/12/2025 proves, and times as hh:mm:ss.
    EXPECT_TRUE(texts.contains(QStringLiteral("Date Modified: 02/01/2026")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Time Modified: 03:04:05")));
    const DetailNode* camera = Find(data.details, QStringLiteral("Camera"));
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(Texts(camera->children).contains(QStringLiteral("Date Picture Taken: 24/12/2025")));

    // Without EXIF data: width and height only.
    const ItemPropertiesData plain = load(QStringLiteral("plain.jpeg"));
    EXPECT_TRUE(plain.isJpeg);
    ASSERT_EQ(plain.details.size(), 1u);
    EXPECT_EQ(plain.details[0].text, QStringLiteral("Image"));
    EXPECT_EQ(plain.details[0].children.size(), 2u);
}

TEST_F(PropertiesTest, DocumentShowsSummaryAndStatistics)
{
    copyFixture(QStringLiteral("ole/writer.doc"), QStringLiteral("report.doc"));
    const ItemPropertiesData data = load(QStringLiteral("report.doc"));
    ASSERT_TRUE(data.summaryRead);
    const DetailNode* document = Find(data.details, QStringLiteral("Document"));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Texts(document->children), (QStringList{QStringLiteral("Summary"), QStringLiteral("Statistics")}));
    // Statistics holds 19 entries. The Title line, the second child of Summary, is built from the
    // same document field that edits write to.
    EXPECT_EQ(document->children[1].children.size(), 19u);
    EXPECT_EQ(document->children[0].children[1].text, QStringLiteral("Title: ") + data.document[FieldTitle]);
}

TEST_F(PropertiesTest, FoldersAndUnknownFiles)
{
    makeFolder(QStringLiteral("sub"));
    makeFile(QStringLiteral("notes.txt"));
    // A folder has an empty sizeText and only the SummaryNotForFolders node; a plain text file has
    // no details, and a missing name loads with exists false.
    const ItemPropertiesData folder = load(QStringLiteral("sub"), true);
    EXPECT_TRUE(folder.isFolder);
    EXPECT_TRUE(folder.sizeText.isEmpty());
    EXPECT_EQ(Texts(folder.details), QStringList{SummaryNotForFolders});
    EXPECT_TRUE(load(QStringLiteral("notes.txt")).details.empty());
    EXPECT_FALSE(load(QStringLiteral("gone.txt")).exists);
}

TEST_F(PropertiesTest, SaveWritesStampsSummaryAndAttributes)
{
    copyFixture(QStringLiteral("ole/writer.doc"), QStringLiteral("report.doc"));
    const ItemPropertiesData data = load(QStringLiteral("report.doc"));
    PropertiesEdits edits = unchanged(data);
    edits.attributes[0] = true; // read-only
    edits.times[StampModified] = QDateTime(QDate(2019, 9, 9), QTime(9, 9, 9));
    (*edits.document)[FieldKeywords] = QStringLiteral("alpha, beta");
    // One save sets read-only (every write bit cleared), the modified time and a summary keyword
    // without renaming anything. Reloading shows the keyword was written into the file, and the
    // log records the update.
    const PropertiesSaveResult result = SaveProperties(data, edits, &prompt, false);
    EXPECT_FALSE(result.failed);
    EXPECT_FALSE(result.renamed);
    struct stat st {};
    ASSERT_EQ(::stat(Native(path(QStringLiteral("report.doc"))).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);
    EXPECT_EQ(st.st_mtim.tv_sec, QDateTime(QDate(2019, 9, 9), QTime(9, 9, 9)).toSecsSinceEpoch());
    EXPECT_EQ(load(QStringLiteral("report.doc")).document[FieldKeywords], QStringLiteral("alpha, beta"));
    EXPECT_TRUE(logTexts().contains(QStringLiteral("File summary successfully set for \"%1\"")
                                        .arg(path(QStringLiteral("report.doc")))));
}

TEST_F(PropertiesTest, UntouchedStampsKeepTheirNanoseconds)
{
    makeFile(QStringLiteral("a.txt"));
    // The first timespec is the access time and the second the modification time, both with
    // nanoseconds. The unchanged edits hold whole seconds only, and the save must still leave both
    // stamps untouched.
    const struct timespec ts[2] = {{1'600'000'000, 111}, {1'500'000'000, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Native(path(QStringLiteral("a.txt"))).c_str(), ts, 0), 0);
    const ItemPropertiesData data = load(QStringLiteral("a.txt"));
    EXPECT_FALSE(SaveProperties(data, unchanged(data), &prompt, false).failed);
    struct stat st {};
    ::stat(Native(path(QStringLiteral("a.txt"))).c_str(), &st);
    EXPECT_EQ(st.st_mtim.tv_nsec, 987654321);
    EXPECT_EQ(st.st_atim.tv_nsec, 111);
}

TEST_F(PropertiesTest, RenameGoesThroughTheJournal)
{
    makeFile(QStringLiteral("a.txt"));
    makeFile(QStringLiteral("taken.txt"));
    const ItemPropertiesData data = load(QStringLiteral("a.txt"));
    PropertiesEdits edits = unchanged(data);

    edits.name = QStringLiteral("taken.txt");
    // Renaming onto an existing name fails, keeps a.txt and logs the failure; ".." is refused too.
    PropertiesSaveResult result = SaveProperties(data, edits, &prompt, false);
    EXPECT_TRUE(result.failed);
    EXPECT_TRUE(exists(QStringLiteral("a.txt")));
    EXPECT_TRUE(logTexts().contains(QStringLiteral("Unable to rename the item \"%1\"").arg(path(QStringLiteral("a.txt")))));

    edits.name = QStringLiteral("..");
    EXPECT_TRUE(SaveProperties(data, edits, &prompt, false).failed);

    edits.name = QStringLiteral("b.txt");
    edits.attributes[1] = true; // hidden: a leading "."
    // With the hidden flag set, the leading "." is added to the requested name, the recovery file
    // is created and exactly one journal entry records the new name.
    result = SaveProperties(data, edits, &prompt, false);
    EXPECT_FALSE(result.failed);
    EXPECT_TRUE(result.renamed);
    EXPECT_EQ(result.name, QStringLiteral(".b.txt"));
    EXPECT_TRUE(exists(QStringLiteral(".b.txt")));
    EXPECT_TRUE(recoveryFileExists());
    ASSERT_EQ(RenameState().undo.journal.size(), 1u);
    EXPECT_EQ(RenameState().undo.journal[0].newName, QStringLiteral(".b.txt"));
}

TEST_F(PropertiesTest, NavigatorStepsOverFolderNodes)
{
    ItemList tree(ItemList::Shape::Tree);
    tree.appendItem(QStringLiteral("/a/"), QStringLiteral("one"), true);
    tree.appendItem(QStringLiteral("/b/"), QStringLiteral("two"), true);
    tree.appendItem(QStringLiteral("/b/"), QStringLiteral("three"), true);
    // Nodes: /a/, one, /b/, two, three.
    ItemNavigator navigator(tree, 1);
    EXPECT_FALSE(navigator.canStep(-1));
    EXPECT_TRUE(navigator.step(+1));
    EXPECT_EQ(navigator.current()->path(), QStringLiteral("/b/two"));
    EXPECT_TRUE(navigator.step(+1));
    EXPECT_FALSE(navigator.canStep(+1));
    // renamed() writes the new name into the current node, which is index 4 ("three") in the tree,
    // and into the current row's name in a flat list.
    navigator.renamed(QStringLiteral("drei"));
    EXPECT_EQ(tree.nodes()[4].text, QStringLiteral("drei"));

    ItemList flat;
    flat.appendItem(QStringLiteral("/a/"), QStringLiteral("x"), false);
    flat.appendItem(QStringLiteral("/a/"), QStringLiteral("y"), false);
    ItemNavigator rows(flat, 0);
    EXPECT_TRUE(rows.step(+1));
    rows.renamed(QStringLiteral("z"));
    EXPECT_EQ(flat.rows()[1].name, QStringLiteral("z"));
    EXPECT_FALSE(rows.step(+1));
}

TEST(PropertiesNumbers, OneOrTwoDecimals)
{
    const QLocale saved;
    // The C locale fixes "." as the decimal point. Values keep one or two decimals: 0.0125 becomes
    // 0.01, 5 becomes 5.0, and text that is not a number comes back as it is. The earlier default
    // locale is put back at the end.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(OneOrTwoDecimals(QStringLiteral("2.8")), QStringLiteral("2.8"));
    EXPECT_EQ(OneOrTwoDecimals(QStringLiteral("0.0125")), QStringLiteral("0.01"));
    EXPECT_EQ(OneOrTwoDecimals(QStringLiteral("5")), QStringLiteral("5.0"));
    EXPECT_EQ(OneOrTwoDecimals(QStringLiteral("n/a")), QStringLiteral("n/a"));
    QLocale::setDefault(saved);
}

} // namespace
} // namespace quelt::test
