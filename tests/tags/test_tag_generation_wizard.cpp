// The tag generating wizard's work without its window: editing the actions
// list, the presets, ".tgl" import and export with their questions and
// messages, the preview's first check marks and the question before writing.

#include "TagsTestSupport.h"
#include "base/Settings.h"
#include "tags/TagGenerationWizard.h"

namespace quelt {
namespace {

// Builds an action from a field name and its "before" text (default "-"), with an empty third text
// and the flag "True". Tests compare whole actions with ==, so all four parts must match.
TagAction Action(const char* field, const char* before = "-")
{
    return {QString::fromUtf8(field), QString::fromUtf8(before), QString(), QStringLiteral("True")};
}

// Collects the field names in list order, so a test can check the order of the actions with one
// QStringList comparison.
QStringList Fields(const TagGenerationWizard& wizard)
{
    QStringList fields;
    for (const TagAction& action : wizard.actions())
        fields << action.field;
    return fields;
}

class TagWizardTest : public test::TagsTest {
protected:
    /// A file asker that answers `path` and remembers what it was asked.
    TagListFileAsker answer(const QString& path)
    {
        // Each call records the request and answers `path`. An empty `path` stands for a cancelled
        // file dialog. The lambda captures `this`, so it must not outlive the fixture that owns
        // `requests`.
        return [this, path](const TagListFileRequest& request) {
            requests.push_back(request);
            return path;
        };
    }
    // Requests pile up over a whole test, so `requests.back()` is the latest and
    // `requests.clear()` starts the count again.
    std::vector<TagListFileRequest> requests;
    TagGenerationWizard wizard;
};

TEST_F(TagWizardTest, ActionsAreAddedAfterTheSelectionDuplicatedMovedAndRemoved)
{
    // addAction returns the row it inserted at: with no rows and nothing selected (-1), that row
    // is 0.
    EXPECT_EQ(wizard.addAction(Action("ID3v1 Title"), -1), 0) << "an empty list takes it at the top";
    EXPECT_EQ(wizard.addAction(Action("ID3v1 Artist"), 0), 1);
    // With row 0 selected, the new action goes to row 1 and Artist moves down to row 2.
    EXPECT_EQ(wizard.addAction(Action("ID3v1 Album"), 0), 1) << "inserted after the selected action";
    EXPECT_EQ(Fields(wizard), (QStringList{"ID3v1 Title", "ID3v1 Album", "ID3v1 Artist"}));
    // With three rows and nothing selected, the action is appended at row 3.
    EXPECT_EQ(wizard.addAction(Action("ID3v1 Year"), -1), 3) << "nothing selected: at the end";

    // The copy of row 1 goes right below it, and its row (2) is returned.
    EXPECT_EQ(wizard.duplicateAction(1), 2);
    EXPECT_EQ(Fields(wizard), (QStringList{"ID3v1 Title", "ID3v1 Album", "ID3v1 Album", "ID3v1 Artist", "ID3v1 Year"}));
    // A row past the end returns -1. The five rows the move table starts from show the list was
    // left alone.
    EXPECT_EQ(wizard.duplicateAction(9), -1);

    // Each move acts on the list the previous one left, so the order of the rows matters. For
    // example, the first move sends Artist from row 3 to the top and returns 0.
    const struct {
        int row;
        MoveDirection direction;
        int expectedRow;
        QStringList expected;
    } moves[] = {
        {3, MoveDirection::Top, 0, {"ID3v1 Artist", "ID3v1 Title", "ID3v1 Album", "ID3v1 Album", "ID3v1 Year"}},
        {0, MoveDirection::Up, 0, {"ID3v1 Artist", "ID3v1 Title", "ID3v1 Album", "ID3v1 Album", "ID3v1 Year"}},
        {0, MoveDirection::Down, 1, {"ID3v1 Title", "ID3v1 Artist", "ID3v1 Album", "ID3v1 Album", "ID3v1 Year"}},
        {1, MoveDirection::Bottom, 4, {"ID3v1 Title", "ID3v1 Album", "ID3v1 Album", "ID3v1 Year", "ID3v1 Artist"}},
        {4, MoveDirection::Down, 4, {"ID3v1 Title", "ID3v1 Album", "ID3v1 Album", "ID3v1 Year", "ID3v1 Artist"}},
        {3, MoveDirection::Up, 2, {"ID3v1 Title", "ID3v1 Album", "ID3v1 Year", "ID3v1 Album", "ID3v1 Artist"}},
    };
    // Up from row 0 and Down from the last row return the same row and leave the list as it was.
    for (const auto& move : moves) {
        EXPECT_EQ(wizard.moveAction(move.row, move.direction), move.expectedRow) << move.row;
        EXPECT_EQ(Fields(wizard), move.expected) << move.row;
    }

    // replaceAction swaps the whole action, including its "before" text.
    wizard.replaceAction(0, Action("ID3v2 URL", "x"));
    EXPECT_EQ(wizard.actions()[0], Action("ID3v2 URL", "x"));
    // removeAction returns the row to select next. Removing row 4 of five selects the new last
    // row, 3, while removing row 0 keeps 0 selected.
    EXPECT_EQ(wizard.removeAction(4), 3) << "the last one removed: the new last is selected";
    EXPECT_EQ(wizard.removeAction(0), 0);
    EXPECT_EQ(wizard.removeAction(7), -1);
    EXPECT_EQ(Fields(wizard), (QStringList{"ID3v1 Album", "ID3v1 Year", "ID3v1 Album"}));
    // Two removals leave one action. Removing that one empties the list, so there is nothing to
    // select and -1 comes back.
    wizard.removeAction(0);
    wizard.removeAction(0);
    EXPECT_EQ(wizard.removeAction(0), -1);
    EXPECT_TRUE(wizard.actions().empty());
}

TEST_F(TagWizardTest, ExportedListImportsAgainAppendedOrInPlace)
{
    // The export's start path is RulesFolder plus "list.tgl". With SaveState on, the folder of the
    // chosen file is written back to RulesFolder.
    AppSettings().SaveState = true;
    AppSettings().RulesFolder = QStringLiteral("/start/here/");
    // Preset 2 with both tags gives the six actions that the round trip is checked with.
    wizard.usePreset(2, PresetTags::Both);
    const TagActionList preset = wizard.actions();
    ASSERT_EQ(preset.size(), 6u);
    const QString path = file(QStringLiteral("mine.tgl"));
    // A prompt with no scripted answers: a successful export asks nothing.
    ScriptedPrompt prompt;
    ASSERT_TRUE(wizard.exportList(prompt, answer(path)));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].caption, QStringLiteral("Tag Generation List"));
    EXPECT_EQ(requests[0].startPath, QStringLiteral("/start/here/list.tgl"));
    EXPECT_EQ(AppSettings().RulesFolder, folder()) << "the chosen file's folder is remembered";
    EXPECT_EQ(requests[0].filter, QStringLiteral("Tag generation file|*.tgl|All files (*.*)|*.*"));
    // A header line comes first, then four CRLF lines for each action. The malformed-file test
    // relies on this four-line rule.
    EXPECT_TRUE(test::FileContents(path).startsWith("#QUELT_TAG_GENERATION_FILE\r\nID3v1 Track\r\n)\r\n(\r\nFalse\r\n"));

    // Yes appends.
    ScriptedPrompt yes({PromptAnswer::Yes});
    // Yes keeps the six actions and appends the six from the file, giving 12. The return value
    // counts only the imported actions.
    EXPECT_EQ(wizard.importList(yes, answer(path)), 6);
    ASSERT_EQ(yes.asked.size(), 1u);
    EXPECT_EQ(yes.asked[0].text, QStringLiteral("Your list is not empty, append file to current list?"));
    EXPECT_EQ(yes.asked[0].caption, QStringLiteral("Import Tag Generation List"));
    EXPECT_EQ(yes.asked[0].icon, PromptIcon::Question);
    EXPECT_EQ(requests.back().caption, QStringLiteral("Import Tag Generation List"));
    EXPECT_EQ(requests.back().filter, QStringLiteral("Tag Generation File (*.tgl)|*.tgl|All files (*.*)|*.*"));
    EXPECT_FALSE(requests.back().save);
    EXPECT_EQ(wizard.actions().size(), 12u);

    // No empties the list first.
    ScriptedPrompt no({PromptAnswer::No});
    // No empties the list before importing, so the result equals the preset exactly. This shows
    // every part of each action survives export and import.
    EXPECT_EQ(wizard.importList(no, answer(path)), 6);
    EXPECT_EQ(wizard.actions(), preset);

    // An empty list is not asked about.
    wizard.clearActions();
    ScriptedPrompt none;
    // An empty list takes the file without asking, so a prompt with no answers is enough.
    EXPECT_EQ(wizard.importList(none, answer(path)), 6);
    EXPECT_TRUE(none.asked.empty());
}

TEST_F(TagWizardTest, MalformedOrCancelledImportChangesNothingAndSaysWhy)
{
    // Each file breaks one rule, and `reason` is a piece of text the error message must contain.
    const struct {
        const char* name;
        QByteArray contents;
        const char* reason;
    } files[] = {
        {"header", "#SOMETHING_ELSE\r\nID3v1 Title\r\n-\r\n\r\nTrue\r\n", "first line"},
        {"short", "#QUELT_TAG_GENERATION_FILE\r\nID3v1 Title\r\n-\r\n", "four lines"},
        {"field", "#QUELT_TAG_GENERATION_FILE\r\nID3v9 Title\r\n-\r\n\r\nTrue\r\n", "unknown field"},
        {"flag", "#QUELT_TAG_GENERATION_FILE\r\nID3v1 Title\r\n-\r\n\r\nmaybe\r\n", "neither True nor False"},
    };
    // A non-empty list makes each import ask the append question first. That is why the error is
    // `asked[1]`.
    wizard.usePreset(0, PresetTags::ID3v1);
    const TagActionList before = wizard.actions();
    for (const auto& bad : files) {
        const QString path = file(QString::fromLatin1(bad.name) + QStringLiteral(".tgl"));
        test::SetFileContents(path, bad.contents);
        // "No" would empty the list, but the file brings nothing to replace it.
        ScriptedPrompt prompt({PromptAnswer::No});
        // Even after No, the list stays as it was: it is only emptied once the file has been read
        // without error.
        EXPECT_EQ(wizard.importList(prompt, answer(path)), 0) << bad.name;
        EXPECT_EQ(wizard.actions(), before) << bad.name;
        ASSERT_EQ(prompt.asked.size(), 2u) << bad.name;
        EXPECT_TRUE(prompt.asked[1].text.startsWith(QStringLiteral("File could not be loaded!"))) << bad.name;
        EXPECT_TRUE(prompt.asked[1].text.contains(QString::fromLatin1(bad.reason))) << prompt.asked[1].text.toStdString();
        EXPECT_EQ(prompt.asked[1].icon, PromptIcon::Error);
    }
    ScriptedPrompt cancelled({PromptAnswer::No});
    // An empty path is a cancelled dialog. Only the append question is asked, and no error
    // follows.
    EXPECT_EQ(wizard.importList(cancelled, answer(QString())), 0);
    EXPECT_EQ(wizard.actions(), before);
    EXPECT_EQ(cancelled.asked.size(), 1u) << "no message for a cancelled dialog";
}

TEST_F(TagWizardTest, ExportIntoAnUnwritableFolderSaysSoAndCancelWritesNothing)
{
    wizard.usePreset(0, PresetTags::ID3v1);
    ScriptedPrompt prompt;
    // A folder that does not exist makes the write fail. exportList returns false after one error
    // box.
    EXPECT_FALSE(wizard.exportList(prompt, answer(folder() + QStringLiteral("/missing/list.tgl"))));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("File could not be saved!"));
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Error);
    ScriptedPrompt quiet;
    // A cancelled save dialog returns false without any message.
    EXPECT_FALSE(wizard.exportList(quiet, answer(QString())));
    EXPECT_TRUE(quiet.asked.empty());
    TagGenerationWizard empty;
    requests.clear();
    // A wizard with no actions returns false before it asks for a file, so `requests` stays empty.
    EXPECT_FALSE(empty.exportList(quiet, answer(file(QStringLiteral("x.tgl")))));
    EXPECT_TRUE(requests.empty()) << "an empty list is not exported";
}

TEST_F(TagWizardTest, ScanGenerateAndTheFirstCheckMarks)
{
    // song() copies the fixture under the given name, so both files hold real audio.
    song(QStringLiteral("audio.mp3"), QStringLiteral("Abba - Waterloo.mp3"));
    song(QStringLiteral("audio.mp3"), QStringLiteral("NoDash.mp3"));
    test::SetFileContents(file(QStringLiteral("Text - Only.mp3")), "no audio");
    test::SetFileContents(file(QStringLiteral("notes.txt")), "x");
    ScanState state;
    // The "*.mp3" filter matches the three .mp3 names, including the text-only one. With the last
    // argument false, no file is checked.
    EXPECT_EQ(wizard.scan({folder(), QStringLiteral("*.mp3"), false}, state, false), 3);
    EXPECT_FALSE(wizard.anyFileChecked());
    // With an empty filter, notes.txt is counted as well, giving four. With true, the scanned
    // files come back checked.
    EXPECT_EQ(wizard.scan({folder(), QString(), false}, state, true), 4) << "an empty filter is *.*";
    EXPECT_TRUE(wizard.anyFileChecked());
    // A rescan with "*.mp3" leaves the three .mp3 files for the generation below.
    wizard.scan({folder(), QStringLiteral("*.mp3"), false}, state, true);

    wizard.usePreset(0, PresetTags::Both);
    NullProgressSink sink;
    ProgressMeter meter(sink, 0);
    RunControl control;
    // The records and checks() share their order, so index i of one belongs to index i of the
    // other.
    const std::vector<GeneratedTags>& records = wizard.generate(meter, control);
    ASSERT_EQ(records.size(), 3u);
    ASSERT_EQ(wizard.checks().size(), 3u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const QString name = records[i].path.section(u'/', -1);
        if (name == QStringLiteral("Abba - Waterloo.mp3")) {
            // "Abba - Waterloo" is split at the dash: "Abba" fills ID3v1 slot 1 and "Waterloo"
            // fills ID3v2 slot 0.
            EXPECT_EQ(records[i].v1Texts[1], QStringLiteral("Abba"));
            EXPECT_EQ(records[i].v2Texts[0], QStringLiteral("Waterloo"));
            EXPECT_TRUE(wizard.checks()[i]);
        } else if (name == QStringLiteral("NoDash.mp3")) {
            // With no dash, slot 1 stays empty and slot 0 gets the name without ".mp3".
            EXPECT_TRUE(records[i].v1Texts[1].isEmpty());
            EXPECT_EQ(records[i].v1Texts[0], QStringLiteral("NoDash"));
            EXPECT_TRUE(wizard.checks()[i]);
        } else {
            // The text-only file is generated for, but its first check mark is off.
            EXPECT_FALSE(wizard.checks()[i]) << "not an MP3 file: " << name.toStdString();
        }
    }
}

TEST_F(TagWizardTest, TheQuestionBeforeWritingWarnsAsTheClearOptionSays)
{
    // Both values of the clear option are asked with Yes; only the warning line differs.
    for (const bool clear : {false, true}) {
        ScriptedPrompt prompt({PromptAnswer::Yes});
        EXPECT_TRUE(TagGenerationWizard::askToGenerate(prompt, clear));
        ASSERT_EQ(prompt.asked.size(), 1u);
        EXPECT_EQ(prompt.asked[0].text,
                  QStringLiteral("Generate tags for the selected files?\n\n")
                      + (clear ? QStringLiteral("(WARNING: all existing tags will be overwritten and changes cannot be "
                                                "restored!)")
                               : QStringLiteral("(WARNING: Changes cannot be restored!)")));
        EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Tag Generating Wizard"));
        EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Warning);
        EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::YesNo);
    }
    ScriptedPrompt no({PromptAnswer::No});
    // No makes askToGenerate return false.
    EXPECT_FALSE(TagGenerationWizard::askToGenerate(no, false));
}

} // namespace
} // namespace quelt
