// The tag editor's core without a window: field filling and copies, the
// " Apply before update: " choices, the mixing of "Multiple Files" mode, and the
// updates with their questions (answered by ScriptedPrompt), counters and log lines.

#include "TagsTestSupport.h"
#include "metadata/General.h"
#include "tags/TagEditorRun.h"

namespace quelt {
namespace {

// One row of the capitalization table: name becomes the test name suffix, capitalize and type set
// the two ApplyBeforeUpdate choices, and in and out are the UTF-8 texts before and after
// ApplyFilter.
struct FilterRow {
    const char* name;
    bool capitalize;
    CapitalizationType type;
    const char* in;
    const char* out;
};

// CapitalizesAsChosen runs once for each entry of FilterRows.
class ApplyFilterTable : public ::testing::TestWithParam<FilterRow> {};

TEST_P(ApplyFilterTable, CapitalizesAsChosen)
{
    const FilterRow& r = GetParam();
    // Only the two capitalization choices are set, so the other ApplyBeforeUpdate options keep
    // their defaults and cannot change the result.
    ApplyBeforeUpdate apply;
    apply.capitalize = r.capitalize;
    apply.capitalization = r.type;
    // Both sides go through fromUtf8, so the accented and non-ASCII letters in the rows compare as
    // Unicode text rather than bytes.
    EXPECT_EQ(ApplyFilter(QString::fromUtf8(r.in), apply), QString::fromUtf8(r.out));
}

// Unchecked shows the type is ignored while capitalize is false; FirstLetterUp expects a letter
// after a hyphen to rise too and the rest of a word to fall ("SIDE" becomes "Side"); Lowercase
// covers accented capitals; Uppercase expects "ß" to become "SS", so the output can be longer than
// the input.
const FilterRow FilterRows[] = {
    {"Unchecked", false, CapitalizationType::Uppercase, "mixed Case", "mixed Case"},
    {"FirstLetterUp", true, CapitalizationType::FirstLetterUp, "the dark SIDE of-the moon", "The Dark Side Of-The Moon"},
    {"Lowercase", true, CapitalizationType::Lowercase, "ÀBC Déf", "àbc déf"},
    {"Uppercase", true, CapitalizationType::Uppercase, "straße", "STRASSE"},
};
// The generator names each instance after its row, so the names must stay unique and usable as
// test names.
INSTANTIATE_TEST_SUITE_P(TagEditor, ApplyFilterTable, ::testing::ValuesIn(FilterRows),
                         [](const auto& p) { return std::string(p.param.name); });

// FillFields copies both tags into the editor's field table and sets each check box from whether
// the text changed or is empty.
TEST(TagEditorFields, FillChecksWhatChangedAndUnchecksWhatIsEmpty)
{
    ID3v1Tag v1;
    v1.title = QStringLiteral("T1");
    // The v1 genre number 17 and the v2 TCON text "(17)" are both expected to show the genre name
    // "Rock".
    v1.genre = 17;
    // A track of 0 counts as empty, so its field stays unchecked.
    v1.track = 0;
    ID3v2Tag v2;
    SetFrameText(v2, QStringLiteral("TCON"), QStringLiteral("(17)"));
    SetFrameText(v2, QStringLiteral("TRCK"), QStringLiteral("4/9"));
    TagEditorFields fields;
    FillFields(fields, v1, v2);
    EXPECT_EQ(fields[V1Field::Title].text, QStringLiteral("T1"));
    EXPECT_TRUE(fields[V1Field::Title].checked);
    EXPECT_EQ(fields[V1Field::Genre].text, QStringLiteral("Rock"));
    EXPECT_FALSE(fields[V1Field::Track].checked);
    EXPECT_EQ(fields[V2Field::Genre].text, QStringLiteral("Rock"));
    // The v2 track keeps its full "4/9" text.
    EXPECT_EQ(fields[V2Field::Track].text, QStringLiteral("4/9"));

    // The same text again keeps the user's choice; a new text checks the box.
    fields[V1Field::Title].checked = false;
    // Both boxes are cleared by hand, and only the artist differs before the second fill.
    fields[V2Field::Track].checked = false;
    v1.artist = QStringLiteral("New");
    FillFields(fields, v1, v2);
    // Title and v2 track have the same texts as before, so the false set by hand survives; Artist
    // now has the new text "New", so its box is set.
    EXPECT_FALSE(fields[V1Field::Title].checked);
    EXPECT_FALSE(fields[V2Field::Track].checked);
    EXPECT_TRUE(fields[V1Field::Artist].checked);
}

// The copy functions move text between the v1 and v2 halves of the same field table.
TEST(TagEditorFields, CopiesBetweenThePanelsTakeOnlyCheckedFields)
{
    TagEditorFields fields;
    fields[V1Field::Title] = {QStringLiteral("Title one"), true};
    fields[V1Field::Artist] = {QStringLiteral("Unchecked"), false};
    // Only the checked Title crosses over, arriving checked; the unchecked Artist text stays
    // behind, so the v2 Artist remains empty.
    CopyID3v1ToID3v2(fields);
    EXPECT_EQ(fields[V2Field::Title].text, QStringLiteral("Title one"));
    EXPECT_TRUE(fields[V2Field::Title].checked);
    EXPECT_TRUE(fields[V2Field::Artist].text.isEmpty());

    TagEditorFields back;
    // "Chiptune" is expected to have no v1 genre name, so the copy falls back to "Other".
    back[V2Field::Genre] = {QStringLiteral("Chiptune"), true};
    // Forty characters show the v1 widths: the title is cut to 30 and the comment to 28.
    back[V2Field::Title] = {QString(40, u'x'), true};
    back[V2Field::Comment] = {QString(40, u'c'), true};
    // Composer has no v1 field and must be skipped without affecting the other copies.
    back[V2Field::Composer] = {QStringLiteral("not in ID3v1"), true};
    CopyID3v2ToID3v1(back);
    EXPECT_EQ(back[V1Field::Genre].text, QStringLiteral("Other"));
    EXPECT_EQ(back[V1Field::Title].text, QString(30, u'x'));
    EXPECT_EQ(back[V1Field::Comment].text, QString(28, u'c'));
    // Spaces around the name and its case do not stop the match: " rock & roll " becomes the
    // list's "Rock & Roll".
    back[V2Field::Genre].text = QStringLiteral(" rock & roll ");
    CopyID3v2ToID3v1(back);
    EXPECT_EQ(back[V1Field::Genre].text, QStringLiteral("Rock & Roll"));

    // Only the v2 half is emptied and unchecked; the v1 Title checked by the earlier copy keeps
    // its mark.
    ClearID3v2Fields(back);
    EXPECT_FALSE(back[V2Field::Title].checked);
    EXPECT_TRUE(back[V2Field::Title].text.isEmpty());
    EXPECT_TRUE(back[V1Field::Title].checked);
}

TEST(TagEditorFields, PutIntoTagsWritesCheckedFieldsFiltered)
{
    TagEditorFields fields;
    // 31 characters, one over the v1 title width: the expected result is 30 letters, capitalized
    // by the Uppercase filter.
    fields[V1Field::Title] = {QString(31, u't'), true};
    fields[V1Field::Genre] = {QStringLiteral("Rock"), true};
    // Only the number before the slash fits the v1 track byte, so "12/15" stores 12.
    fields[V1Field::Track] = {QStringLiteral("12/15"), true};
    // The unchecked Artist is not written, which is why the tag's own "Kept" survives.
    fields[V1Field::Artist] = {QStringLiteral("Ignored"), false};
    // A v2 genre that matches a known name is expected as the number reference followed by the
    // filtered text: "rock" becomes "(17)ROCK".
    fields[V2Field::Genre] = {QStringLiteral("rock"), true};
    // Spaces are trimmed before the filter, giving "SOME TITLE".
    fields[V2Field::Title] = {QStringLiteral("  some title  "), true};
    ApplyBeforeUpdate apply;
    apply.capitalize = true;
    apply.capitalization = CapitalizationType::Uppercase;
    ID3v1Tag v1;
    v1.artist = QStringLiteral("Kept");
    ID3v2Tag v2;
    ASSERT_TRUE(PutFieldsIntoTags(fields, apply, v1, v2));
    EXPECT_EQ(v1.title, QString(30, u'T'));
    EXPECT_EQ(v1.genre, 17);
    EXPECT_EQ(v1.track, 12);
    EXPECT_EQ(v1.artist, QStringLiteral("Kept"));
    EXPECT_EQ(GetFrameText(v2, QStringLiteral("TCON")), QStringLiteral("(17)ROCK"));
    EXPECT_EQ(GetFrameText(v2, QStringLiteral("TIT2")), QStringLiteral("SOME TITLE"));

    // An unknown v2 genre is written as plain text without a number, and an empty v1 genre stores
    // NoGenre.
    fields[V2Field::Genre].text = QStringLiteral("Chiptune");
    fields[V1Field::Genre].text.clear();
    // With the filter off, "Chiptune" keeps its case.
    apply.capitalize = false;
    ASSERT_TRUE(PutFieldsIntoTags(fields, apply, v1, v2));
    EXPECT_EQ(GetFrameText(v2, QStringLiteral("TCON")), QStringLiteral("Chiptune"));
    EXPECT_EQ(v1.genre, NoGenre);

    // A track above 255 cannot be stored: nothing changes.
    fields[V1Field::Track].text = QStringLiteral("300");
    // The copy taken before the call lets the test compare the track after the refused write.
    const ID3v1Tag before = v1;
    // False reports the field that could not be stored.
    EXPECT_FALSE(PutFieldsIntoTags(fields, apply, v1, v2));
    EXPECT_EQ(v1.track, before.track);
}

// Each test builds songs in the TagsTest folder and shares the same sink, meter and run control
// across its UpdateTagFiles calls.
class TagEditorRun : public test::TagsTest {
protected:
    // Copies the fixture file to s0.mp3, s1.mp3 and so on, with every item chosen.
    std::vector<TagEditorItem> Songs(int count, const char* fixture = "v23_latin1.mp3")
    {
        std::vector<TagEditorItem> items;
        for (int i = 0; i < count; ++i)
            items.push_back({song(QLatin1String(fixture), QStringLiteral("s%1.mp3").arg(i)), true});
        return items;
    }
    // Rewrites the v1 title, the v2 TIT2 and the artist in both tags with one WriteTags call; a
    // failed ASSERT here only returns from this helper, not from the test.
    static void SetTitles(const QString& path, const QString& v1Title, const QString& v2Title, const QString& artist)
    {
        ID3v1Tag v1 = ReadID3v1(path);
        v1.title = v1Title;
        v1.artist = artist;
        ID3v2Tag v2 = ReadID3v2(path);
        SetFrameText(v2, QStringLiteral("TIT2"), v2Title);
        SetFrameText(v2, QStringLiteral("TPE1"), artist);
        ASSERT_TRUE(WriteTags(path, {&v1, &v2, {}}).succeeded());
    }
    NullProgressSink sink;
    // The meter holds the sink, so sink must be declared before it for the member initialization
    // order to work.
    ProgressMeter meter{sink, 0};
    RunControl control;
};

TEST_F(TagEditorRun, VerifyFilesUnchoosesWhatIsNoMP3AndSaysSo)
{
    std::vector<TagEditorItem> items = Songs(2);
    // The name ends in .mp3 but the contents are text, so only the contents make it invalid.
    test::SetFileContents(file(QStringLiteral("text.mp3")), "not audio at all");
    items.push_back({file(QStringLiteral("text.mp3")), true});
    // An unchosen item is neither checked nor counted, even though its file does not exist.
    items.push_back({file(QStringLiteral("unchosen.mp3")), false});
    ScriptedPrompt prompt;
    // The 3 matches the number of chosen items; the result 2 is how many of them are valid MP3
    // files.
    EXPECT_EQ(VerifyFiles(items, 3, QStringLiteral("Main"), prompt, sink), 2);
    // The invalid file is unchosen in place, in the caller's vector.
    EXPECT_FALSE(items[2].chosen);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Main"));
    // Only the start of the message is compared, so the list of files that follows it is not
    // pinned down.
    EXPECT_TRUE(prompt.asked[0].text.startsWith(QStringLiteral("Some of the files you've selected are not valid MP3 files! \n")));

    // All valid, or none: no message.
    std::vector<TagEditorItem> none{{file(QStringLiteral("text.mp3")), true}};
    ScriptedPrompt quiet;
    EXPECT_EQ(VerifyFiles(none, 1, QStringLiteral("Main"), quiet, sink), 0);
    EXPECT_TRUE(quiet.asked.empty());
}

TEST_F(TagEditorRun, MixingKeepsOnlyFieldsTheSameInEveryFile)
{
    std::vector<TagEditorItem> items = Songs(3);
    // The v1 titles differ, so they mix to empty; the v2 titles "Same", "Same" and "same " and the
    // artists "abba", "ABBA" and "Abba" differ only in case and trailing spaces, and are expected
    // to mix into the last file's text, trimmed.
    SetTitles(items[0].path, QStringLiteral("One"), QStringLiteral("Same"), QStringLiteral("abba"));
    SetTitles(items[1].path, QStringLiteral("Two"), QStringLiteral("Same"), QStringLiteral("ABBA"));
    SetTitles(items[2].path, QStringLiteral("Two"), QStringLiteral("same "), QStringLiteral("Abba"));
    // A missing file is left out of the mix, so files stays 3.
    items.push_back({file(QStringLiteral("missing.mp3")), true});
    const MixedTags mixed = MixTags(items);
    EXPECT_EQ(mixed.files, 3);
    EXPECT_TRUE(mixed.id3v1.title.isEmpty());
    EXPECT_EQ(mixed.id3v1.artist, QStringLiteral("Abba")); // as written in the last file
    EXPECT_EQ(GetFrameText(mixed.id3v2, QStringLiteral("TIT2")), QStringLiteral("same"));
    // TRCK and TALB were not touched in any copy, so the fixture values are the same in all three
    // files and survive the mix.
    EXPECT_EQ(GetFrameText(mixed.id3v2, QStringLiteral("TRCK")), QStringLiteral("3/12"));
    EXPECT_EQ(GetFrameText(mixed.id3v2, QStringLiteral("TALB")), QStringLiteral("Álbum Ñ"));
}

TEST_F(TagEditorRun, CancelInTheConfirmationChangesNothing)
{
    const std::vector<TagEditorItem> items = Songs(2);
    const QByteArray before = test::FileContents(items[0].path);
    TagEditorFields fields;
    fields[V2Field::Album] = {QStringLiteral("New album"), true};
    // The confirmation is the first question, and Cancel ends the update before any file is
    // opened.
    ScriptedPrompt prompt({PromptAnswer::Cancel});
    const TagUpdateSummary summary = UpdateTagFiles(items, fields, {}, prompt, meter, control);
    EXPECT_FALSE(summary.confirmed);
    ASSERT_EQ(prompt.asked.size(), 1u);
    // The 2 in the text is the number of items passed in.
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("The changes will affect 2 file/s. Are you sure?"));
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Edit Mp3 Tag"));
    EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::OkCancel);
    // Byte-for-byte comparison proves nothing was written.
    EXPECT_EQ(test::FileContents(items[0].path), before);
}

TEST_F(TagEditorRun, UpdateWritesTheCheckedFieldsIntoEveryFileAndCountsTheMissingOne)
{
    std::vector<TagEditorItem> items = Songs(3);
    SetTitles(items[1].path, QStringLiteral("Own v1"), QStringLiteral("Own v2"), QStringLiteral("Own artist"));
    // The missing file is inserted at index 1, which moves the song with its own titles to index
    // 2.
    items.insert(items.begin() + 1, {file(QStringLiteral("gone.mp3")), true});
    TagEditorFields fields;
    fields[V2Field::Album] = {QStringLiteral("Shared album"), true};
    fields[V1Field::Album] = {QStringLiteral("Shared v1"), true};
    // The unchecked v2 title is not written, so items[2] keeps "Own v2" while the checked albums
    // replace every file's own.
    fields[V2Field::Title] = {QStringLiteral("Not checked"), false};
    ScriptedPrompt prompt({PromptAnswer::Ok});
    const TagUpdateSummary summary = UpdateTagFiles(items, fields, {}, prompt, meter, control);
    EXPECT_TRUE(summary.confirmed);
    EXPECT_EQ(summary.counters.updated, 3);
    // The three existing files count as updated; gone.mp3 counts as failed.
    EXPECT_EQ(summary.counters.failed, 1);
    for (const TagEditorItem& item : items) {
        if (item.path.endsWith(u"gone.mp3"))
            continue;
        EXPECT_EQ(GetFrameText(ReadID3v2(item.path), QStringLiteral("TALB")), QStringLiteral("Shared album"));
        EXPECT_EQ(ReadID3v1(item.path).album, QStringLiteral("Shared v1"));
    }
    EXPECT_EQ(GetFrameText(ReadID3v2(items[2].path), QStringLiteral("TIT2")), QStringLiteral("Own v2"));
    EXPECT_EQ(ReadID3v1(items[2].path).title, QStringLiteral("Own v1"));
    // The second question is the failure message shown after the loop.
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[1].text, QStringLiteral("1 file/s could not be updated!\n\n(the file/s may have the read "
                                                   "only attribute set or are opened by another application)"));
    EXPECT_EQ(prompt.asked[1].icon, PromptIcon::Error);
    const QStringList log = logTexts();
    // The log line is compared as an exact string, including its spelling.
    EXPECT_TRUE(log.contains(QStringLiteral("INFO ID3 tag of \"") + items[0].path + QStringLiteral("\" successfuly updated.")));
    // After the insert, items[1] is gone.mp3.
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR File not found: Unable to update ID3 tag of \"") + items[1].path + u'"'));
}

TEST_F(TagEditorRun, BypassLeavesThatTagAlone)
{
    const std::vector<TagEditorItem> items = Songs(1);
    // The ID3v1 tag sits in the last ID3v1Size bytes, so comparing those raw bytes proves it was
    // not rewritten.
    const QByteArray v1Before = test::FileContents(items[0].path).right(ID3v1Size);
    TagEditorFields fields;
    fields[V1Field::Title] = {QStringLiteral("v1 title"), true};
    fields[V2Field::Title] = {QStringLiteral("v2 title"), true};
    ApplyBeforeUpdate apply;
    // With bypass set, the checked v1 Title is ignored while the v2 Title is still written.
    apply.bypassID3v1 = true;
    ScriptedPrompt prompt({PromptAnswer::Ok});
    EXPECT_EQ(UpdateTagFiles(items, fields, apply, prompt, meter, control).counters.updated, 1);
    EXPECT_EQ(test::FileContents(items[0].path).right(ID3v1Size), v1Before);
    EXPECT_EQ(GetFrameText(ReadID3v2(items[0].path), QStringLiteral("TIT2")), QStringLiteral("v2 title"));
}

// A stop request read by the loop ends the update after the file being written.
class StoppingSink : public ProgressSink {
public:
    // Only a reference is kept, so the run control must outlive the sink.
    explicit StoppingSink(RunControl& control) : control_(control) {}
    // Asks for a stop as soon as the item progress reaches 1; the total is ignored.
    void setItemProgress(qint64 value, qint64) override
    {
        if (value >= 1)
            control_.requestStop();
    }

private:
    RunControl& control_;
};

// The stop request arrives while the first file is written, and the loop stops before the next
// one.
TEST_F(TagEditorRun, StopEndsTheUpdateAfterTheCurrentFile)
{
    const std::vector<TagEditorItem> items = Songs(4);
    TagEditorFields fields;
    fields[V2Field::Album] = {QStringLiteral("Stopped"), true};
    StoppingSink stopping(control);
    // A separate meter on the stopping sink replaces the fixture's meter for this run only.
    ProgressMeter stoppingMeter(stopping, 0);
    ScriptedPrompt prompt({PromptAnswer::Ok});
    const TagUpdateSummary summary = UpdateTagFiles(items, fields, {}, prompt, stoppingMeter, control);
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(summary.counters.updated, 1);
    // The second file keeps the fixture's own album, proving it was never written.
    EXPECT_EQ(GetFrameText(ReadID3v2(items[1].path), QStringLiteral("TALB")), QStringLiteral("Álbum Ñ"));
    EXPECT_FALSE(control.running);
}

TEST_F(TagEditorRun, TagReadInPartIsWrittenOnlyAfterTheUsersYes)
{
    // Each copy has a frame that runs past the end of its tag, so the tag can be read only in
    // part.
    std::vector<TagEditorItem> items = Songs(3, "salvage/v23_frame_past_tag.mp3");
    // The tag length is read from the header bytes and used to compare the whole v2 region before
    // and after.
    const qsizetype tagEnd = ID3v2TagLength(test::FileContents(items[0].path).left(ID3v2HeaderSize));
    const QByteArray tagBefore = test::FileContents(items[0].path).left(tagEnd);
    TagEditorFields fields;
    fields[V2Field::Title] = {QStringLiteral("Forced"), true};
    fields[V1Field::Title] = {QStringLiteral("V1 anyway"), true};
    // OK to the confirmation; No for the first file, Yes for the second, Cancel for the third.
    ScriptedPrompt prompt({PromptAnswer::Ok, PromptAnswer::No, PromptAnswer::Yes, PromptAnswer::Cancel});
    const TagUpdateSummary summary = UpdateTagFiles(items, fields, {}, prompt, meter, control);
    // Only the file answered Yes is updated; the No and the Cancel files count as failed.
    EXPECT_EQ(summary.counters.updated, 1);
    EXPECT_EQ(summary.counters.failed, 2);
    ASSERT_EQ(prompt.asked.size(), 5u); // confirmation, three questions, failure message
    EXPECT_TRUE(prompt.asked[1].text.contains(QStringLiteral("could be read only in part")));
    EXPECT_EQ(prompt.asked[1].buttons, PromptButtons::YesNoCancel);
    // No keeps the v2 bytes unchanged, yet the v1 title of that file is still written.
    EXPECT_EQ(test::FileContents(items[0].path).left(tagEnd), tagBefore);
    EXPECT_EQ(ReadID3v1(items[0].path).title, QStringLiteral("V1 anyway"));
    EXPECT_EQ(GetFrameText(ReadID3v2(items[1].path), QStringLiteral("TIT2")), QStringLiteral("Forced"));
    // After Yes the rewritten tag reads whole again, while the Cancel file stays partial.
    EXPECT_FALSE(ReadID3v2(items[1].path).readInPart());
    EXPECT_TRUE(ReadID3v2(items[2].path).readInPart());
    EXPECT_TRUE(logTexts().contains(QStringLiteral("ERROR Unable to update ID3v2 tag of \"") + items[0].path + QStringLiteral("\" (Error #321)")));

    // After Cancel, no further question in the same update.
    std::vector<TagEditorItem> more = Songs(2, "salvage/v23_frame_past_tag.mp3");
    // Cancel to the first file's question means the second file gets none: three questions in all,
    // with the confirmation and failure message.
    ScriptedPrompt again({PromptAnswer::Ok, PromptAnswer::Cancel});
    UpdateTagFiles(more, fields, {}, again, meter, control);
    EXPECT_EQ(again.asked.size(), 3u); // confirmation, one question, failure message
}

TEST_F(TagEditorRun, SingleFileUpdateAppliesTheCopyChoiceAndLogsTheFailedTag)
{
    // The v22 fixture holds a version 2.2 tag, which leads to the first question.
    const QString path = song(QStringLiteral("v22.mp3"));
    TagEditorFields fields;
    fields[V1Field::Title] = {QStringLiteral("From v1"), true};
    ApplyBeforeUpdate apply;
    // The copy happens on the caller's field table before writing, so the V2 Title gets the v1
    // text and its box checked.
    apply.copyID3v1ToID3v2 = true;
    TagUpdateCounters counters;
    // No to the version question refuses the v2 write, counts a failure and brings a second
    // message.
    ScriptedPrompt prompt({PromptAnswer::No});
    const TagWriteResult result = UpdateSingleFile(path, fields, apply, prompt, counters);
    EXPECT_TRUE(fields[V2Field::Title].checked);
    EXPECT_EQ(result.refusal, ID3v2Refusal::Version22);
    EXPECT_EQ(counters.failed, 1);
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_TRUE(prompt.asked[0].text.contains(QStringLiteral("version 2.2")));
    EXPECT_EQ(prompt.asked[1].caption, QStringLiteral("Edit Mp3 Tag"));

    TagUpdateCounters second;
    ScriptedPrompt yes({PromptAnswer::Yes});
    // Yes lets the version 2.2 tag be rewritten, and it reads back as version 2.3.0.
    EXPECT_TRUE(UpdateSingleFile(path, fields, apply, yes, second).succeeded());
    EXPECT_EQ(second.updated, 1);
    const ID3v2Tag back = ReadID3v2(path);
    EXPECT_EQ(back.version, QStringLiteral("ID3v2.3.0"));
    EXPECT_EQ(GetFrameText(back, QStringLiteral("TIT2")), QStringLiteral("From v1"));
}

} // namespace
} // namespace quelt
