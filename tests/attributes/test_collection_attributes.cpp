// Attributes, stamps and summaries of many items: what loading finds shared, and
// what applying leaves on disk, checked with stat(1) and olefile.

#include "attributes/CollectionAttributes.h"
#include "metadata/FileSum.h"
#include "renaming/RenamingTestSupport.h"

#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

namespace quelt::test {
namespace {

// Runs LoadDetails and ApplyCollectionAttributes on real files in the fixture's temporary folder.
// Loading merges what all items share into CollectionDetails. Applying a CollectionChoice writes
// attributes, time stamps and document summaries, and returns one UpdateRow per item plus
// counters. Results are checked on disk: stamps to the nanosecond through stat(1), mode bits,
// names after hidden-by-dot renames, and the written summary read back by olefile or LibreOffice
// where they are installed. HiddenName, SetByButtonCaption and SameSecond are checked last, with
// no files. Python is the interpreter for the olefile checks.
const QString Python = QStringLiteral("/usr/bin/python3");

// QUELT_FIXTURES must be a string literal macro, because it is pasted next to "/" at compile time.
// Fixture("ole/writer.doc") therefore yields the fixtures root, a slash and that relative path.
QString Fixture(const QString& relative) { return QStringLiteral(QUELT_FIXTURES "/") + relative; }

// Modified and accessed times as stat(1) prints them: seconds.nanoseconds.
struct StatTimes {
    // The stamps are kept as text, so expectations compare them to the nanosecond with no
    // floating-point rounding. Both fields are empty when stat's output could not be split in two.
    QString modified;
    QString accessed;
};

// Runs stat with the format %.9Y %.9X. It prints the modification time, then the access time, as
// epoch seconds with nine fractional digits, e.g. 1000000000.000000005. Any output other than
// exactly two parts gives empty strings: a missing file, a timeout after 30 s. The later
// comparison then fails instead of indexing past the list.
StatTimes StatOf(const QString& path)
{
    QProcess stat;
    stat.start(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%.9Y %.9X"), path});
    stat.waitForFinished(30'000);
    const QStringList parts = QString::fromUtf8(stat.readAllStandardOutput()).trimmed().split(u' ');
    return parts.size() == 2 ? StatTimes{parts[0], parts[1]} : StatTimes{};
}

void SetTimes(const QString& path, std::int64_t modified, long modifiedNs, std::int64_t accessed, long accessedNs)
{
    // utimensat takes the access time first and the modification time second, the reverse of this
    // function's parameter order. Flags 0 follows a symlink to its target.
    const struct timespec ts[2] = {{time_t(accessed), accessedNs}, {time_t(modified), modifiedNs}};
    // A failing ASSERT here returns only from this helper, so the calling test goes on.
    ASSERT_EQ(::utimensat(AT_FDCWD, Native(path).c_str(), ts, 0), 0);
}

// Gives the epoch seconds of a local wall-clock time, e.g. 2024-05-06 10:00:00 in the machine's
// zone. Expected stamps are built this way because loaded details and choices carry local QDate
// and QTime values.
qint64 LocalSeconds(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime).toSecsSinceEpoch();
}

// QProcess::execute returns the interpreter's exit code, or a negative value when it cannot start.
// A missing python3 therefore also counts as no olefile.
bool HasOlefile()
{
    return QProcess::execute(Python, {QStringLiteral("-c"), QStringLiteral("import olefile")}) == 0;
}

// Each test works in the RenamingTest folder: dir() is joined directly to names, and path() gives
// a full path. apply and load make a fresh RunControl per call, so no stop is pending. Stopping is
// tested by calling the functions directly.
class CollectionAttributesTest : public RenamingTest {
protected:
    CollectionItem itemOf(const QString& name) const { return {dir(), name}; }
    void copyFixture(const QString& fixture, const QString& name) const
    {
        // Copies the fixture's bytes under a new name in the test folder, so runs that rewrite
        // summaries or stamps never touch the shared fixture.
        makeFile(name, ReadBytes(Native(Fixture(fixture))));
    }
    CollectionRunResult apply(std::vector<CollectionItem>& items, const CollectionChoice& choice,
                              bool foldersOnly = false)
    {
        RunControl control;
        // The braces build the run options: the scripted prompt for any question asked, and
        // whether only folders are handled. items is passed by reference because hidden renames
        // update the names in it.
        return ApplyCollectionAttributes(items, choice, {&prompt, foldersOnly}, sink, control);
    }
    CollectionDetails load(const std::vector<CollectionItem>& items, bool foldersOnly = false)
    {
        RunControl control;
        // foldersOnly true makes loading skip document summaries, as LoadingMergesDocumentFields
        // checks.
        return LoadDetails(items, foldersOnly, sink, control);
    }

    // Both are shared by every apply and load call within one test.
    ScriptedPrompt prompt;
    RecordingSink sink;
};

TEST_F(CollectionAttributesTest, LoadingFindsWhatTheItemsShare)
{
    makeFile(QStringLiteral("a.txt"));
    makeFile(QStringLiteral("b.txt"));
    // a is modified at day, 10:00, and b at day + 3600 s, 11:00: the same date at different hours.
    // Both are accessed at day + 60 s, 10:01:00, so only the accessed time is fully shared.
    const qint64 day = LocalSeconds(2024, 5, 6, 10, 0, 0);
    SetTimes(path(QStringLiteral("a.txt")), day, 0, day + 60, 0);
    SetTimes(path(QStringLiteral("b.txt")), day + 3600, 0, day + 60, 0);
    ::chmod(Native(path(QStringLiteral("b.txt"))).c_str(), 0444);
    // gone.txt does not exist, so loading skips it and loaded counts two of the three items.
    const std::vector items{itemOf(QStringLiteral("a.txt")), itemOf(QStringLiteral("b.txt")),
                            itemOf(QStringLiteral("gone.txt"))};

    const CollectionDetails details = load(items);
    EXPECT_EQ(details.loaded, 2);
    // b.txt is 0444 while a.txt keeps its default mode, so read-only differs between them.
    EXPECT_EQ(details.attributes[0], AttributeMixed); // read-only
    // Neither name starts with a dot.
    EXPECT_EQ(details.attributes[1], AttributeOnNone); // hidden
    // Hidden counts as changeable here even without a file-system flag for it.
    EXPECT_TRUE(details.changeable & platform::AttrHidden);
    // Same modified day, different hours; accessed entirely the same.
    EXPECT_EQ(details.dates[StampModified], QDate(2024, 5, 6));
    // The date is shared but the time is not, so times holds no value rather than one item's hour.
    EXPECT_FALSE(details.times[StampModified].has_value());
    EXPECT_EQ(details.times[StampAccessed], QTime(10, 1, 0));
    // Text files are no documents.
    EXPECT_TRUE(details.invalidDocuments);
    EXPECT_EQ(details.documentCount, 0);
}

TEST_F(CollectionAttributesTest, LoadingMergesDocumentFields)
{
    copyFixture(QStringLiteral("ole/writer.doc"), QStringLiteral("one.doc"));
    copyFixture(QStringLiteral("ole/writer.doc"), QStringLiteral("two.doc"));
    clsFileSum sum;
    // two.doc gets a different title through clsFileSum, while its author stays the copied
    // fixture's. LoadSummary and SaveSummary report success as 0.
    sum.setFilename(path(QStringLiteral("two.doc")));
    ASSERT_EQ(sum.LoadSummary(), 0);
    const QString author = sum.Author();
    sum.setTitle(QStringLiteral("Other title"));
    ASSERT_EQ(sum.SaveSummary(), 0);

    const CollectionDetails details = load({itemOf(QStringLiteral("one.doc")), itemOf(QStringLiteral("two.doc"))});
    EXPECT_EQ(details.documentCount, 2);
    EXPECT_FALSE(details.invalidDocuments);
    // A title that differs between items is reported as not shared, with empty text rather than
    // either item's title.
    EXPECT_FALSE(details.documentShared[FieldTitle]);
    EXPECT_TRUE(details.document[FieldTitle].isEmpty());
    EXPECT_TRUE(details.documentShared[FieldAuthor]);
    EXPECT_EQ(details.document[FieldAuthor], author);

    // Folders-only mode reads no summaries.
    const CollectionDetails folders = load({itemOf(QStringLiteral("one.doc"))}, true);
    // With folders only, documents are neither counted nor flagged invalid, even for a .doc item.
    EXPECT_EQ(folders.documentCount, 0);
    EXPECT_FALSE(folders.invalidDocuments);
}

TEST_F(CollectionAttributesTest, ManualDateKeepsTimeOfDayAndNanoseconds)
{
    makeFile(QStringLiteral("a.txt"));
    // Modified is set to 2020-01-02 13:14:15.123456789 and accessed to 2021-03-04
    // 05:06:07.987654321. The fractions are distinct, so a lost fraction shows in stat's text.
    SetTimes(path(QStringLiteral("a.txt")), LocalSeconds(2020, 1, 2, 13, 14, 15), 123456789,
             LocalSeconds(2021, 3, 4, 5, 6, 7), 987654321);
    const StatTimes before = StatOf(path(QStringLiteral("a.txt")));
    std::vector items{itemOf(QStringLiteral("a.txt"))};
    CollectionChoice choice;
    // Only the date box is checked, so the time of day and the fraction come from the item's
    // current stamp. Accessed is left at its defaults and keeps its value.
    choice.stamps[StampModified].dateChecked = true;
    choice.stamps[StampModified].date = QDate(2023, 7, 8);

    const CollectionRunResult result = apply(items, choice);
    ASSERT_EQ(result.rows.size(), 1u);
    const UpdateRow& row = result.rows[0];
    EXPECT_TRUE(row.attributes && row.created && row.modified && row.accessed);
    EXPECT_EQ(result.completeUpdates, 1);
    const StatTimes after = StatOf(path(QStringLiteral("a.txt")));
    // Traced: date 2023-07-08 plus the kept 13:14:15 and .123456789 gives LocalSeconds(2023, 7, 8,
    // 13, 14, 15) followed by .123456789.
    EXPECT_EQ(after.modified, QString::number(LocalSeconds(2023, 7, 8, 13, 14, 15)) + QStringLiteral(".123456789"));
    EXPECT_EQ(after.accessed, before.accessed);
    // The message must match the run's log text letter for letter.
    EXPECT_TRUE(logTexts().contains(QStringLiteral("Modified value succefully set for \"%1\"")
                                        .arg(path(QStringLiteral("a.txt")))));
}

TEST_F(CollectionAttributesTest, StampsFromOtherSources)
{
    copyFixture(QStringLiteral("jpeg/exif_le.jpg"), QStringLiteral("taken.jpg"));
    copyFixture(QStringLiteral("jpeg/jfif_only.jpg"), QStringLiteral("plain.jpg"));
    copyFixture(QStringLiteral("ole/writer.doc"), QStringLiteral("doc.doc"));
    for (const char* name : {"taken.jpg", "plain.jpg", "doc.doc"})
        SetTimes(path(QString::fromLatin1(name)), 1'000'000'000, 5, 1'100'000'000, 424242424);

    // An empty expected means the source offers no time for that file, and the modified stamp must
    // stay at the value set before the run. nanoseconds is the fraction stat should then print.
    struct Case {
        SetByMode mode;
        const char* file;
        std::optional<qint64> expected; // seconds; none: the stamp fails
        const char* nanoseconds;
    };
    // Picture and document sources give whole seconds, so the fraction becomes zero. OwnAccessed
    // copies the item's own accessed stamp, fraction 424242424 included. A JFIF-only JPEG gives no
    // picture-taken time, and a JPEG is no document, so those two cases fail.
    const Case cases[] = {
        {SetByMode::PictureTaken, "taken.jpg", LocalSeconds(2025, 12, 24, 18, 30, 0), "000000000"},
        {SetByMode::PictureModified, "taken.jpg", LocalSeconds(2026, 1, 2, 3, 4, 5), "000000000"},
        {SetByMode::PictureTaken, "plain.jpg", std::nullopt, ""},
        {SetByMode::DocumentSaved, "doc.doc", LocalSeconds(2026, 1, 2, 3, 4, 5), "000000000"},
        {SetByMode::OwnAccessed, "plain.jpg", 1'100'000'000, "424242424"},
        {SetByMode::DocumentCreated, "plain.jpg", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.file);
        SCOPED_TRACE(name.toStdString() + " mode " + std::to_string(int(c.mode)));
        // Reset before every case, since an earlier case may have rewritten the same file's
        // modified stamp.
        SetTimes(path(name), 1'000'000'000, 5, 1'100'000'000, 424242424);
        std::vector items{itemOf(name)};
        CollectionChoice choice;
        choice.stamps[StampModified].mode = c.mode;
        const CollectionRunResult result = apply(items, choice);
        ASSERT_EQ(result.rows.size(), 1u);
        // Only the modified flag follows the source; accessed is left unchosen and succeeds either
        // way.
        EXPECT_EQ(result.rows[0].modified, c.expected.has_value());
        EXPECT_TRUE(result.rows[0].accessed);
        const StatTimes after = StatOf(path(name));
        // On failure the stamp is untouched: 1'000'000'000 s and 5 ns print as
        // 1000000000.000000005.
        if (c.expected)
            EXPECT_EQ(after.modified, QString::number(*c.expected) + u'.' + QLatin1String(c.nanoseconds));
        else
            EXPECT_EQ(after.modified, QStringLiteral("1000000000.000000005"));
    }
}

// The document's dates are stored in UTC; the stamp gets that instant.
TEST_F(CollectionAttributesTest, TimeFromSourceOfDocumentIsTheStoredInstant)
{
    copyFixture(QStringLiteral("ole/writer.doc"), QStringLiteral("doc.doc"));
    const std::optional<QDateTime> created = TimeFromSource(path(QStringLiteral("doc.doc")), SetByMode::DocumentCreated);
    ASSERT_TRUE(created.has_value());
    clsFileSum sum;
    sum.setFilename(path(QStringLiteral("doc.doc")));
    ASSERT_EQ(sum.LoadSummary(), 0);
    // Compared as epoch seconds, so the result does not depend on the time zone either QDateTime
    // carries.
    EXPECT_EQ(created->toSecsSinceEpoch(), sum.DateCreated()->toSecsSinceEpoch());
    // Manually has no source to read, so no time comes back.
    EXPECT_FALSE(TimeFromSource(path(QStringLiteral("doc.doc")), SetByMode::Manually).has_value());
}

TEST_F(CollectionAttributesTest, CreatedCannotBeSetButAnEqualValuePasses)
{
    makeFile(QStringLiteral("a.txt"));
    std::vector items{itemOf(QStringLiteral("a.txt"))};
    CollectionChoice choice;
    // Both boxes unchecked: the value equals the current one.
    CollectionRunResult result = apply(items, choice);
    // created counts as set although nothing is asked of it, because the value equals the current
    // one.
    EXPECT_TRUE(result.rows[0].created);

    // A different created date cannot be applied. Only that stamp fails, modified still succeeds,
    // and the item counts as one partial update.
    choice.stamps[StampCreated].dateChecked = true;
    choice.stamps[StampCreated].date = QDate(1999, 1, 1);
    result = apply(items, choice);
    EXPECT_FALSE(result.rows[0].created);
    EXPECT_TRUE(result.rows[0].modified);
    EXPECT_EQ(result.partialUpdates, 1);
    EXPECT_TRUE(logTexts().contains(QStringLiteral("Unable to set created value for \"%1\"")
                                        .arg(path(QStringLiteral("a.txt")))));
}

TEST_F(CollectionAttributesTest, ReadOnlyIsSetAfterTheOtherSteps)
{
    copyFixture(QStringLiteral("ole/writer.doc"), QStringLiteral("doc.doc"));
    std::vector items{itemOf(QStringLiteral("doc.doc"))};
    CollectionChoice choice;
    // attributes[0] is read-only, the same index the loading test marks.
    choice.attributes[0] = AttributeChoice::Set;
    choice.documents = true;
    choice.documentChecked[FieldTitle] = true;
    choice.documentTexts[FieldTitle] = QStringLiteral(u"Titre réglé");
    choice.stamps[StampModified].dateChecked = true;
    choice.stamps[StampModified].date = QDate(2022, 2, 2);
    choice.stamps[StampModified].timeChecked = true;
    choice.stamps[StampModified].time = QTime(2, 2, 2);

    const CollectionRunResult result = apply(items, choice);
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_TRUE(result.rows[0].complete(true));
    struct stat st {};
    ASSERT_EQ(::stat(Native(path(QStringLiteral("doc.doc"))).c_str(), &st), 0);
    // 0222 masks the write bits of owner, group and others; all must be clear after the run.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    // Date and time are both checked, so the stamp is exactly 2022-02-02 02:02:02 with a zero
    // fraction.
    EXPECT_EQ(StatOf(path(QStringLiteral("doc.doc"))).modified,
              QString::number(LocalSeconds(2022, 2, 2, 2, 2, 2)) + QStringLiteral(".000000000"));

    // The skip comes after the on-disk checks, so those still run where olefile is missing.
    if (!HasOlefile())
        GTEST_SKIP() << "olefile is not installed";
    QProcess olefile;
    // The title is written to stdout as raw bytes and read back as UTF-8, so the accented title
    // must come back byte for byte.
    olefile.start(Python, {QStringLiteral("-c"),
                           QStringLiteral("import sys, olefile\n"
                                          "m = olefile.OleFileIO(sys.argv[1]).get_metadata()\n"
                                          "sys.stdout.buffer.write(m.title)"),
                           path(QStringLiteral("doc.doc"))});
    ASSERT_TRUE(olefile.waitForFinished(60'000));
    EXPECT_EQ(QString::fromUtf8(olefile.readAllStandardOutput()), QStringLiteral(u"Titre réglé"));
}

// LibreOffice opens the document the run wrote and finds the new fields.
TEST_F(CollectionAttributesTest, LibreOfficeReadsTheWrittenSummary)
{
    // findExecutable searches PATH; an empty result skips the test.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    copyFixture(QStringLiteral("ole/writer.doc"), QStringLiteral("doc.doc"));
    std::vector items{itemOf(QStringLiteral("doc.doc"))};
    CollectionChoice choice;
    choice.documents = true;
    choice.documentChecked[FieldTitle] = true;
    choice.documentTexts[FieldTitle] = QStringLiteral("Set for many");
    ASSERT_TRUE(apply(items, choice).rows[0].document);
    QProcess office;
    // A separate user profile under home() keeps the conversion away from any existing LibreOffice
    // profile. Converting to fodt writes flat XML, whose metadata holds the title as dc:title.
    office.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + home() + QStringLiteral("profile"),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("fodt"),
                           QStringLiteral("--outdir"), dir() + QStringLiteral("out"), path(QStringLiteral("doc.doc"))});
    // Headless start-up plus conversion can take long, hence the generous wait.
    ASSERT_TRUE(office.waitForFinished(180'000));
    EXPECT_TRUE(content(QStringLiteral("out/doc.fodt")).contains("<dc:title>Set for many</dc:title>"));
}

TEST_F(CollectionAttributesTest, DocumentThatCannotBeReadIsLeftAsItWas)
{
    // These are 16 bytes that cannot be read as a document. The length also takes in the literal's
    // closing NUL.
    makeFile(QStringLiteral("fake.doc"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 broken", 16));
    const QByteArray before = content(QStringLiteral("fake.doc"));
    std::vector items{itemOf(QStringLiteral("fake.doc"))};
    CollectionChoice choice;
    choice.documents = true;
    choice.documentChecked[FieldTitle] = true;
    choice.documentTexts[FieldTitle] = QStringLiteral("x");
    const CollectionRunResult result = apply(items, choice);
    EXPECT_FALSE(result.rows[0].document);
    // The document step fails, but the other steps still run, so the item is a partial update and
    // its bytes stay unchanged.
    EXPECT_TRUE(result.rows[0].attributes);
    EXPECT_EQ(result.partialUpdates, 1);
    EXPECT_EQ(content(QStringLiteral("fake.doc")), before);
}

TEST_F(CollectionAttributesTest, HiddenIsARenameThatCanBeUndone)
{
    makeFile(QStringLiteral("a.txt"));
    makeFile(QStringLiteral(".b.txt"));
    makeFile(QStringLiteral("c.txt"));
    makeFile(QStringLiteral(".c.txt")); // takes the name c.txt would get
    std::vector items{itemOf(QStringLiteral("a.txt")), itemOf(QStringLiteral(".b.txt")),
                      itemOf(QStringLiteral("c.txt"))};
    CollectionChoice choice;
    // attributes[1] is hidden; setting it adds a leading dot to each name.
    choice.attributes[1] = AttributeChoice::Set;

    const CollectionRunResult result = apply(items, choice);
    // names() lists the folder after the run. a.txt became .a.txt, .b.txt was already hidden, and
    // c.txt stays because .c.txt already existed.
    EXPECT_EQ(names(), (QStringList{QStringLiteral(".a.txt"), QStringLiteral(".b.txt"), QStringLiteral(".c.txt"),
                                    QStringLiteral("c.txt")}));
    // The caller's vector now holds the new name.
    EXPECT_EQ(items[0].name, QStringLiteral(".a.txt"));
    ASSERT_EQ(result.rows.size(), 3u);
    EXPECT_TRUE(result.rows[0].attributes);
    EXPECT_TRUE(result.rows[1].attributes);
    EXPECT_FALSE(result.rows[2].attributes); // the name was taken: nothing replaced
    EXPECT_TRUE(result.rows[2].modified);
    // The run leaves a recovery file, as a rename run does.
    EXPECT_TRUE(recoveryFileExists());

    // The rename run's record undoes it.
    ScriptedPrompt undoPrompt;
    RecordingView view;
    // RunUndo with the current RenameState's undo record reverses the last run's rename. Only
    // .a.txt goes back; .b.txt and .c.txt were not renamed by the run.
    RunUndo(RenameState().undo, view, view, undoPrompt, nullptr);
    EXPECT_EQ(names(), (QStringList{QStringLiteral(".b.txt"), QStringLiteral(".c.txt"), QStringLiteral("a.txt"),
                                    QStringLiteral("c.txt")}));

    std::vector again{itemOf(QStringLiteral(".b.txt"))};
    // Clearing hidden strips the dot, so .b.txt becomes b.txt.
    choice.attributes[1] = AttributeChoice::Clear;
    apply(again, choice);
    EXPECT_TRUE(exists(QStringLiteral("b.txt")));
}

TEST_F(CollectionAttributesTest, MissingItemsAreCriticalErrors)
{
    makeFile(QStringLiteral("a.txt"));
    // gone.txt comes first, so its failure must not keep a.txt from being processed.
    std::vector items{itemOf(QStringLiteral("gone.txt")), itemOf(QStringLiteral("a.txt"))};
    const CollectionRunResult result = apply(items, CollectionChoice{});
    EXPECT_EQ(result.criticalErrors, 1);
    EXPECT_EQ(result.completeUpdates, 1);
    const UpdateRow& row = result.rows[0];
    // A missing item has every flag false and counts as a critical error, not as a partial update.
    EXPECT_FALSE(row.attributes || row.created || row.modified || row.accessed || row.document);
    EXPECT_TRUE(logTexts().contains(QStringLiteral("File not found: \"%1\"").arg(path(QStringLiteral("gone.txt")))));
}

TEST_F(CollectionAttributesTest, StopEndsAfterTheCurrentItem)
{
    makeFile(QStringLiteral("a.txt"));
    makeFile(QStringLiteral("b.txt"));
    std::vector items{itemOf(QStringLiteral("a.txt")), itemOf(QStringLiteral("b.txt"))};
    RunControl control;
    // The stop is requested before the run starts, so no row is produced.
    control.requestStop();
    const CollectionRunResult result = ApplyCollectionAttributes(items, CollectionChoice{}, {&prompt, false}, sink,
                                                                 control);
    EXPECT_TRUE(result.stopped);
    EXPECT_TRUE(result.rows.empty());
    // The same control, still stopped, makes loading report stopped too.
    const CollectionDetails details = LoadDetails(items, false, sink, control);
    EXPECT_TRUE(details.stopped);
}

TEST(HiddenName, AddsOrRemovesTheLeadingDots)
{
    EXPECT_EQ(HiddenName(QStringLiteral("a"), AttributeChoice::Set), QStringLiteral(".a"));
    // A name that already starts with a dot gets no second one.
    EXPECT_EQ(HiddenName(QStringLiteral(".a"), AttributeChoice::Set), QStringLiteral(".a"));
    // Clear strips every leading dot, not just one; a name made only of dots becomes empty.
    EXPECT_EQ(HiddenName(QStringLiteral("..a"), AttributeChoice::Clear), QStringLiteral("a"));
    EXPECT_EQ(HiddenName(QStringLiteral("a"), AttributeChoice::Clear), QStringLiteral("a"));
    EXPECT_EQ(HiddenName(QStringLiteral("."), AttributeChoice::Clear), QString());
    EXPECT_EQ(HiddenName(QStringLiteral(".a"), AttributeChoice::Ignore), QStringLiteral(".a"));
}

TEST(SetByMode, CaptionsOfTheButtons)
{
    // In a Qt caption a single & marks the mnemonic letter, and && shows a literal ampersand.
    EXPECT_EQ(SetByButtonCaption(SetByMode::Manually), QStringLiteral("Set by => Manua&lly"));
    EXPECT_EQ(SetByButtonCaption(SetByMode::PictureTaken), QStringLiteral("Set by => Time && Date Picture &Taken"));
    // SameSecond ignores milliseconds: 01:02:03.400 and 01:02:03.900 match, while 01:02:03 and
    // 01:02:04 do not.
    EXPECT_TRUE(SameSecond(QDateTime(QDate(2020, 1, 1), QTime(1, 2, 3, 400)),
                           QDateTime(QDate(2020, 1, 1), QTime(1, 2, 3, 900))));
    EXPECT_FALSE(SameSecond(QDateTime(QDate(2020, 1, 1), QTime(1, 2, 3)), QDateTime(QDate(2020, 1, 1), QTime(1, 2, 4))));
}

} // namespace
} // namespace quelt::test
