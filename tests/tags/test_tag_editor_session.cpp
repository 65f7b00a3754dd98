// The tag editor's start and walk without a window: the questions and warnings
// of the "Edit ID3" commands (answered by ScriptedPrompt), the first and next
// file, the tag clipboard, and the " Information " text.

#include "TagsTestSupport.h"
#include "tags/TagClipboard.h"
#include "tags/TagEditorSession.h"

namespace quelt {
namespace {

// Records each action text in order, so tests can check the progress lines the start shows.
class ActionRecorder : public ProgressSink {
public:
    void setAction(const QString& text) override { actions.append(text); }
    QStringList actions;
};

class TagEditorStart : public test::TagsTest {
protected:
    // Items named by letters: "m" an MP3 file, "t" a text file named .mp3; upper case chosen.
    TagEditingStart items(const char* pattern, bool scanMode = false, qsizetype current = -1)
    {
        TagEditingStart start;
        start.scanMode = scanMode;
        start.current = current;
        start.mainCaption = QStringLiteral("Main");
        for (int i = 0; pattern[i]; ++i) {
            const char c = pattern[i];
            const QString name = QStringLiteral("f%1.mp3").arg(i);
            // Both 'm' and 'M' make an MP3 file; only the case decides whether the item is chosen.
            if (QChar(c).toLower() == u'm')
                song(QStringLiteral("v23_latin1.mp3"), name);
            else
                test::SetFileContents(file(name), "no audio here");
            start.items.push_back({file(name), QChar(c).isUpper()});
        }
        return start;
    }
    ActionRecorder sink;
};

// One chosen item needs no mode question and opens separately, starting at the given current
// index.
TEST_F(TagEditorStart, OneFileOpensWithoutAQuestion)
{
    TagEditingStart start = items("mMm", false, 1);
    ScriptedPrompt prompt;
    const auto decision = StartTagEditing(start, prompt, sink);
    ASSERT_TRUE(decision);
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_TRUE(decision->state.EditSeparately);
    EXPECT_EQ(decision->state.SelectedCount, 1);
    EXPECT_EQ(decision->state.CurrentIndex, 1);
}

// One start that ends in a warning: the items pattern, the scripted answers, and the expected
// start, icon and caption of the last message.
struct WarningRow {
    const char* name;
    const char* pattern;
    std::vector<PromptAnswer> answers;
    const char* warning; // start of the last message
    PromptIcon icon;
    const char* caption;
};

// Combines the item-building fixture with the parameter interface.
class StartWarnings : public TagEditorStart, public ::testing::WithParamInterface<WarningRow> {};

TEST_P(StartWarnings, EditorDoesNotOpen)
{
    const WarningRow& row = GetParam();
    TagEditingStart start = items(row.pattern);
    ScriptedPrompt prompt(row.answers);
    // A false result means the editor does not open.
    EXPECT_FALSE(StartTagEditing(start, prompt, sink));
    ASSERT_FALSE(prompt.asked.empty());
    // On failure the actual message is printed, since only its start is compared.
    EXPECT_TRUE(prompt.asked.back().text.startsWith(QString::fromUtf8(row.warning))) << prompt.asked.back().text.toStdString();
    EXPECT_EQ(prompt.asked.back().caption, QString::fromUtf8(row.caption));
    EXPECT_EQ(prompt.asked.back().icon, row.icon);
}

// "mmm" has no chosen item; "mTm" chooses only the text file; "TT" ends in a warning after Yes or
// after No; for Cancel the last message is the mode question itself.
const WarningRow WarningRows[] = {
    {"NothingSelected", "mmm", {}, "None of the selected files is a legal MP3 file!\nPlease choose",
     PromptIcon::Warning, "Warning"},
    {"SelectedFileIsNoMP3", "mTm", {}, "The selected file is not a valid MP3 file!\nPlease select",
     PromptIcon::Warning, "Warning"},
    {"SeparatelyButNoneIsMP3", "TT", {PromptAnswer::Yes}, "The selected file is not a valid MP3 file!",
     PromptIcon::Warning, "Warning"},
    {"OneTagButNoneIsMP3", "TT", {PromptAnswer::No}, "None of the selected files is a legal MP3 file!",
     PromptIcon::Warning, "Warning"},
    {"CancelToTheModeQuestion", "MM", {PromptAnswer::Cancel}, "Multiple MP3 files selected, edit each file separately?\n"
                                                             "(If you press No you will edit one tag for all files)",
     PromptIcon::Question, "Edit Mp3 Tag"},
};
INSTANTIATE_TEST_SUITE_P(TagEditor, StartWarnings, ::testing::ValuesIn(WarningRows),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TagEditorStart, SeparatelyStartsAtTheFirstMP3AndStepsOverTheRest)
{
    // Index 0 is chosen text, 1 chosen MP3, 2 unchosen MP3, 3 chosen MP3, 4 chosen text, 5 chosen
    // MP3; SelectedCount 5 counts every chosen item, texts included.
    TagEditingStart start = items("TMmMTM");
    ScriptedPrompt prompt({PromptAnswer::Yes});
    auto decision = StartTagEditing(start, prompt, sink);
    ASSERT_TRUE(decision);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Edit Mp3 Tag"));
    EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::YesNoCancel);
    TagEditorState& state = decision->state;
    EXPECT_TRUE(state.EditSeparately);
    EXPECT_EQ(state.SelectedCount, 5);
    EXPECT_EQ(state.CurrentIndex, 1); // the text file first is passed over
    // Unchosen (2) and invalid (4) items are passed over; the end keeps the last one.
    EXPECT_TRUE(StepToNextMP3(state));
    EXPECT_EQ(state.CurrentIndex, 3);
    EXPECT_TRUE(StepToNextMP3(state));
    EXPECT_EQ(state.CurrentIndex, 5);
    // At the end the step returns false and CurrentIndex stays on the last MP3.
    EXPECT_FALSE(StepToNextMP3(state));
    EXPECT_EQ(state.CurrentIndex, 5);
    EXPECT_TRUE(sink.actions.isEmpty()); // VerifyFiles runs only for one tag of all
}

TEST_F(TagEditorStart, OneTagForAllVerifiesTheFilesAndHandsBackWhatItDropped)
{
    // Three items are chosen, two of them valid, so the count is 2 and editing starts at index 0.
    TagEditingStart start = items("MTMm");
    ScriptedPrompt prompt({PromptAnswer::No});
    const auto decision = StartTagEditing(start, prompt, sink);
    ASSERT_TRUE(decision);
    EXPECT_FALSE(decision->state.EditSeparately);
    EXPECT_EQ(decision->state.SelectedCount, 2);
    EXPECT_EQ(decision->state.CurrentIndex, 0);
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_TRUE(prompt.asked[1].text.startsWith(QStringLiteral("Some of the files you've selected are not valid MP3")));
    EXPECT_EQ(prompt.asked[1].caption, QStringLiteral("Main"));
    EXPECT_FALSE(start.items[1].chosen); // the caller deselects it
    EXPECT_TRUE(start.items[2].chosen);
    // The second action line names the second of the three chosen items.
    EXPECT_EQ(sink.actions.value(1), QStringLiteral("Verifying file 2 of 3... Please wait..."));
    EXPECT_EQ(sink.actions.last(), QStringLiteral("Ready..."));
}

TEST_F(TagEditorStart, ScanModeNoEditsOnlyTheSelectedItem)
{
    TagEditingStart start = items("MMM", true, 1);
    // No to "Multiple items have been checked." narrows the editing to the selected item only.
    ScriptedPrompt prompt({PromptAnswer::No});
    const auto decision = StartTagEditing(start, prompt, sink);
    ASSERT_TRUE(decision);
    ASSERT_EQ(prompt.asked.size(), 1u); // no mode question for the one item left
    EXPECT_TRUE(prompt.asked[0].text.startsWith(QStringLiteral("Multiple items have been checked.")));
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Main"));
    TagEditorState state = decision->state;
    EXPECT_TRUE(state.EditSeparately);
    EXPECT_EQ(state.SelectedCount, 1);
    EXPECT_EQ(state.CurrentIndex, 1);
    EXPECT_FALSE(StepToNextMP3(state)); // the third checked file is not edited
    EXPECT_TRUE(start.items[2].chosen);  // and keeps its check mark

    // No with a selected item that is no MP3 file: the second warning.
    TagEditingStart text = items("MTM", true, 1);
    ScriptedPrompt no({PromptAnswer::No});
    EXPECT_FALSE(StartTagEditing(text, no, sink));
    EXPECT_TRUE(no.asked.back().text.startsWith(QStringLiteral("The selected file is not a valid MP3 file!")));

    // Cancel to the first question stops.
    TagEditingStart cancelled = items("MM", true, 0);
    ScriptedPrompt cancel({PromptAnswer::Cancel});
    EXPECT_FALSE(StartTagEditing(cancelled, cancel, sink));
    EXPECT_EQ(cancel.asked.size(), 1u);
}

// With no selection, the first checked item is chosen, and select tells the caller which row to
// select.
TEST_F(TagEditorStart, ScanModeWithoutSelectionSelectsTheFirstCheckedItem)
{
    TagEditingStart start = items("mMm", true, -1);
    ScriptedPrompt prompt;
    const auto decision = StartTagEditing(start, prompt, sink);
    ASSERT_TRUE(decision);
    EXPECT_EQ(decision->select, 1);
    EXPECT_EQ(decision->state.CurrentIndex, 1);
}

TEST(TagClipboard, CopiesOnlyCheckedFieldsAndPastesOnlyWhatIsSet)
{
    TagEditorFields source;
    source[V2Field::Title] = {QStringLiteral("Copied title"), true};
    source[V2Field::Album] = {QStringLiteral("Not checked"), false};
    // Unchecked fields go into the clipboard as unset markers: "_e_" on the v1 side, "_empty_" on
    // the v2 side.
    source[V1Field::Year] = {QStringLiteral("1999"), false};
    TagClipboard clipboard;
    CopyID3(source, clipboard);
    EXPECT_TRUE(clipboard.ClipboardFilled);
    EXPECT_EQ(clipboard.v1[std::size_t(V1Field::Year)], QStringLiteral("_e_"));
    EXPECT_EQ(clipboard.v2[std::size_t(V2Field::Album)], QStringLiteral("_empty_"));

    TagEditorFields target;
    // Entries the clipboard holds as unset leave the target's own texts and marks alone.
    target[V2Field::Artist] = {QStringLiteral("Own artist"), false};
    target[V1Field::Genre] = {QStringLiteral("Jazz"), false};
    PasteID3(clipboard, target);
    EXPECT_EQ(target[V2Field::Title].text, QStringLiteral("Copied title"));
    EXPECT_TRUE(target[V2Field::Title].checked);
    // After the paste only the v2 Title is checked.
    for (int i = 0; i < V2FieldCount; ++i)
        EXPECT_EQ(target.v2[std::size_t(i)].checked, V2Field(i) == V2Field::Title) << i;
    for (const EditorField& f : target.v1)
        EXPECT_FALSE(f.checked);
    EXPECT_EQ(target[V1Field::Genre].text, QStringLiteral("Jazz"));
}

TEST(TagClipboard, ID3v1GenreAndTrackTravelAsNumbers)
{
    TagEditorFields source;
    // Genre and track are stored as numbers: "rock" as 17, and "7/12" as the 7 before the slash.
    source[V1Field::Genre] = {QStringLiteral("rock"), true};
    source[V1Field::Track] = {QStringLiteral("7/12"), true};
    source[V1Field::Title] = {QStringLiteral("  "), true};
    TagClipboard clipboard;
    CopyID3(source, clipboard);
    EXPECT_EQ(clipboard.v1Genre, 17);
    EXPECT_EQ(clipboard.v1Track, 7);
    TagEditorFields target;
    PasteID3(clipboard, target);
    EXPECT_EQ(target[V1Field::Genre].text, QStringLiteral("Rock"));
    EXPECT_EQ(target[V1Field::Track].text, QStringLiteral("7"));
    EXPECT_EQ(target[V1Field::Title].text, QStringLiteral("  ")); // blank is a text that is set
    EXPECT_TRUE(target[V1Field::Title].checked);

    // A track a byte cannot hold, and the empty genre entry, are not set.
    source[V1Field::Track].text = QStringLiteral("300");
    source[V1Field::Genre].text.clear();
    CopyID3(source, clipboard);
    // The second copy overwrites both numbers, so the earlier 7 and 17 are gone.
    EXPECT_EQ(clipboard.v1Track, 0);
    EXPECT_EQ(clipboard.v1Genre, 148);
}

// Each flag prints True or False, VBR appends " (VBR)" to the bitrate, flags left unset print
// False, and every line, the last one too, ends with a newline.
TEST(TagEditorTexts, InformationHasOneLineEach)
{
    MP3Info info;
    info.FileLength = 12345;
    info.PlayTime = QStringLiteral("03:25");
    info.Version = QStringLiteral("MPEG 1");
    info.Layer = QStringLiteral("Layer III");
    info.Bitrate = QStringLiteral("192Kbps");
    info.VBR = true;
    info.SampleRate = QStringLiteral("44100Hz");
    info.ChannelMode = QStringLiteral("Joint Stereo");
    info.Copyright = true;
    EXPECT_EQ(MP3InformationText(info),
              QStringLiteral("Size: 12345 bytes\nPlay Time: 03:25\nType: MPEG 1, Layer III\nBitrate: 192Kbps (VBR)\n"
                             "Frequency: 44100Hz\nChannels: Joint Stereo\nCopyright: True\nProtection: False\n"
                             "Original: False\n"));
    EXPECT_EQ(FilesSelectedText(3), QStringLiteral("3 files selected."));
    EXPECT_EQ(TagEditorCaption(false), QStringLiteral("Edit Mp3 Tag [Multiple files]"));
}

} // namespace
} // namespace quelt
