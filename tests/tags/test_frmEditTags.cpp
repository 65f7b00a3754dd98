// " Edit Mp3 Tag" offscreen, in both modes: the fields and their boxes, the
// copies, the clipboard, "&Skip", "&Update" with what mutagen reads back, the
// mixing of "Multiple Files" mode, and the start from a main list (EditTags),
// every question answered by ScriptedPrompt.

#include "TagsTestSupport.h"
#include "tags/TagClipboard.h"
#include "tags/ui/EditTags.h"
#include "tags/ui/frmEditTags.h"
#include "tags/ui/frmMixingTags.h"
#include "ui/KitTestSupport.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace quelt {
namespace {

using test::MutagenDump;
using test::Str;

// The "v1" object of a MutagenDump result; a missing key yields an empty object, so Str then
// returns an empty text.
QJsonObject V1Of(const QJsonObject& dump)
{
    return dump.value(QStringLiteral("v1")).toObject();
}
// The "v2" frames' texts, keyed by frame ID such as "TALB" or "TIT2".
QJsonObject V2TextOf(const QJsonObject& dump)
{
    return dump.value(QStringLiteral("v2")).toObject().value(QStringLiteral("text")).toObject();
}

// Acts on the editor a start opened modally, from the event loop, once it shows
// its first file or mixed tag (the mixing window has closed by then).
void ActOnLoadedEditor(std::function<void(frmEditTags*)> act, bool& found)
{
    // Reset first, so the caller's flag is true only if this start reached a loaded editor.
    found = false;
    // Polls every millisecond from the event loop, because EditTags opens the editor modally and
    // does not return until it closes. The timer is heap-allocated and deletes itself once an
    // editor is found.
    auto* timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act), &found] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* editor = qobject_cast<frmEditTags*>(widget);
            // Waits for loaded() as well as visibility, so the mixing window in "Multiple Files"
            // mode has finished before act runs.
            if (editor && editor->isVisible() && editor->loaded()) {
                found = true;
                timer->stop();
                timer->deleteLater();
                act(editor);
                return;
            }
        }
    });
    timer->start();
    // A give-up after ten seconds. The timer is the context object, so this call is dropped if the
    // timer was already deleted after a find.
    QTimer::singleShot(10'000, timer, [timer] {
        timer->stop();
        timer->deleteLater();
    });
}

class EditTagsWindow : public test::TagsTest {
protected:
    void SetUp() override
    {
        // The base sets up the temporary program folder and opens the event log before anything
        // here runs.
        TagsTest::SetUp();
        // Warnings left over from earlier tests must not fail this one; TearDown fails the test if
        // any were collected.
        test::QtWarningRecorder::warnings().clear();
        // Set both in the global settings and in the Settings the window is given, so either
        // source gives the same value.
        AppSettings().DoEventsTimeout = 50;
        settings.DoEventsTimeout = 50;
        // The tag clipboard is program-wide. Emptying it keeps "Paste" disabled when a test
        // starts, even after a test that copied.
        ProgramTagClipboard() = {};
        EmptyID3(ProgramTagClipboard());
    }
    void TearDown() override
    {
        // Windows are closed before the warnings are checked, so warnings raised while closing
        // still fail the test.
        QApplication::closeAllWindows();
        EXPECT_TRUE(test::QtWarningRecorder::warnings().isEmpty())
            << test::QtWarningRecorder::warnings().join(u'\n').toStdString();
        // Last, so the environment and settings are restored only after every window is gone.
        TagsTest::TearDown();
    }

    /// A song with the given ID3v1 and ID3v2 title and artist, and album "Album".
    QString tagged(const QString& name, const QString& title, const QString& artist)
    {
        // Each call copies the fixture afresh, so both tags start from the same bytes before the
        // fields below are set.
        const QString path = song(QStringLiteral("v23_latin1.mp3"), name);
        ID3v1Tag v1 = ReadID3v1(path);
        v1.title = title;
        v1.artist = artist;
        v1.album = QStringLiteral("Album");
        // Genre 17 is shown as "Rock" in the genre boxes, as the tests below expect.
        v1.genre = 17;
        v1.track = 5;
        ID3v2Tag v2 = ReadID3v2(path);
        SetFrameText(v2, QStringLiteral("TIT2"), title);
        SetFrameText(v2, QStringLiteral("TPE1"), artist);
        SetFrameText(v2, QStringLiteral("TALB"), QStringLiteral("Album"));
        SetFrameText(v2, QStringLiteral("TRCK"), QStringLiteral("5"));
        // An empty composer makes chkV2Composer start unchecked, which the first test relies on.
        SetFrameText(v2, QStringLiteral("TCOM"), QString());
        EXPECT_TRUE(WriteTags(path, {&v1, &v2, {}}).succeeded());
        return path;
    }
    // Every item starts checked, and the editor begins at the first path.
    TagEditorState state(const QStringList& paths, bool separately)
    {
        TagEditorState s;
        s.EditSeparately = separately;
        s.SelectedCount = int(paths.size());
        s.CurrentIndex = 0;
        for (const QString& p : paths)
            s.items.push_back({p, true});
        return s;
    }
    std::unique_ptr<frmEditTags> open(TagEditorState s)
    {
        // Tests change prompt after open, for example to Cancel, and then expect the window to use
        // the new answers.
        auto window = std::make_unique<frmEditTags>(std::move(s), prompt, settings);
        // Counts how often the window asks for the names to be previewed, which the tests expect
        // once after each update that runs.
        window->setPreviewNames([this] { ++previews; });
        // Records each index the editor steps to, so tests can check the file order.
        window->setStepped([this](qsizetype i) { stepped.push_back(i); });
        window->show();
        // Also stops waiting when the window closed itself instead of loading.
        EXPECT_TRUE(test::WaitFor([&] { return window->loaded() || !window->isVisible(); }));
        return window;
    }
    template <class T>
    static T* child(QWidget* window, const char* name)
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        // A missing widget is reported by name but does not stop the test here.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void click(QWidget* window, const char* name) { child<QAbstractButton>(window, name)->click(); }
    static void type(QWidget* window, const char* name, const QString& text)
    {
        auto* line = child<QLineEdit>(window, name);
        // Selecting everything first makes the typed text replace the field. Key events are used
        // instead of setText so the editor's typing handlers run; typing into a field checks its
        // box.
        line->selectAll();
        QTest::keyClicks(line, text);
    }
    static bool checked(QWidget* window, const char* name) { return child<QCheckBox>(window, name)->isChecked(); }
    static QString text(QWidget* window, const char* name) { return child<QLineEdit>(window, name)->text(); }

    Settings settings;
    ScriptedPrompt prompt;
    int previews = 0;
    std::vector<qsizetype> stepped;

private:
    test::QtWarningRecorder recorder_;
};

TEST_F(EditTagsWindow, OneFileAtATimeShowsEachFileAndUpdatesTheCheckedFields)
{
    const QString first = tagged(QStringLiteral("a.mp3"), QStringLiteral("First"), QStringLiteral("Band"));
    const QString second = tagged(QStringLiteral("b.mp3"), QStringLiteral("Second"), QStringLiteral("Band"));
    // Taken before any action so the skip at the end can be shown to leave the second file byte
    // for byte unchanged.
    const QByteArray secondBefore = test::FileContents(second);
    auto window = open(state({first, second}, true));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Edit Mp3 Tag [Single file]"));
    EXPECT_TRUE(child<QPushButton>(window.get(), "cmdSkip")->isVisible());
    // With more than one file left, the close button skips every remaining file; with a single
    // file it reads "Close".
    EXPECT_EQ(child<QPushButton>(window.get(), "cmdClose")->text(), QStringLiteral("Skip &All"));
    EXPECT_EQ(text(window.get(), "txtFileName"), first);
    EXPECT_EQ(text(window.get(), "txtV1Title"), QStringLiteral("First"));
    EXPECT_EQ(text(window.get(), "txtV2Track"), QStringLiteral("5"));
    EXPECT_EQ(child<QComboBox>(window.get(), "cboV1Genre")->currentText(), QStringLiteral("Rock"));
    EXPECT_TRUE(checked(window.get(), "chkV1Title"));
    EXPECT_FALSE(checked(window.get(), "chkV2Composer")); // empty
    // ID3v1 field sizes: 30 for the title and 4 for the year. The comment allows 28 because the
    // ID3v1.1 layout keeps the last bytes of that field for the track number.
    EXPECT_EQ(child<QLineEdit>(window.get(), "txtV1Title")->maxLength(), 30);
    EXPECT_EQ(child<QLineEdit>(window.get(), "txtV1Comment")->maxLength(), 28);
    EXPECT_EQ(child<QLineEdit>(window.get(), "txtV1Year")->maxLength(), 4);
    EXPECT_TRUE(child<QLabel>(window.get(), "lblInformation")->text().startsWith(QStringLiteral("Size: ")));
    // The fixture's stream as mutagen describes it: MPEG 2.5 layer 3, 8000 Hz, one channel.
    const QString information = child<QLabel>(window.get(), "lblInformation")->text();
    EXPECT_TRUE(information.contains(QStringLiteral("\nType: MPEG 2.5, Layer III\n"))) << information.toStdString();
    EXPECT_TRUE(information.contains(QStringLiteral("\nFrequency: 8000Hz\nChannels: Single Channel\n")));
    // Disabled because SetUp emptied the program clipboard.
    EXPECT_FALSE(child<QPushButton>(window.get(), "cmdPasteID3")->isEnabled());
    EXPECT_EQ(stepped, std::vector<qsizetype>{0});

    // Only what is checked is written: uncheck everything, then type the album.
    click(window.get(), "cmdClearV1");
    click(window.get(), "cmdClearV2");
    type(window.get(), "txtV2Album", QStringLiteral("New album"));
    EXPECT_TRUE(checked(window.get(), "chkV2Album"));
    click(window.get(), "cmdUpdate");
    const QJsonObject dump = MutagenDump(first);
    EXPECT_EQ(Str(V2TextOf(dump), "TALB"), QStringLiteral("New album"));
    EXPECT_EQ(Str(V2TextOf(dump), "TIT2"), QStringLiteral("First"));
    // The ID3v1 album stays "Album" because its box was unchecked, even though the ID3v2 album
    // changed.
    EXPECT_EQ(Str(V1Of(dump), "album"), QStringLiteral("Album"));
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(window->counters().updated, 1);
    // The log text, spelling included, is matched exactly as the program writes it.
    EXPECT_TRUE(logTexts().contains(QStringLiteral("INFO ID3 tag of \"") + first + QStringLiteral("\" successfuly updated.")));

    // The editor went on to the second file; the genre lists still hold 149 entries.
    EXPECT_EQ(text(window.get(), "txtFileName"), second);
    EXPECT_EQ(text(window.get(), "txtV1Title"), QStringLiteral("Second"));
    // 149 entries each, both before and after the update moved on to the next file.
    EXPECT_EQ(child<QComboBox>(window.get(), "cboV1Genre")->count(), 149);
    EXPECT_EQ(child<QComboBox>(window.get(), "cboV2Genre")->count(), 149);
    EXPECT_EQ(stepped, (std::vector<qsizetype>{0, 1}));
    // "&Skip" on the last file leaves it unchanged and closes the editor.
    click(window.get(), "cmdSkip");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(test::FileContents(second), secondBefore);
    // Single-file mode writes without asking for confirmation.
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(EditTagsWindow, BoxesOfFieldsThatStayTheSameKeepTheUsersChoiceFromFileToFile)
{
    const QString first = tagged(QStringLiteral("a.mp3"), QStringLiteral("First"), QStringLiteral("Band"));
    const QString second = tagged(QStringLiteral("b.mp3"), QStringLiteral("Second"), QStringLiteral("Band"));
    auto window = open(state({first, second}, true));
    // Both files share genre and artist, and their titles differ, so these boxes test both cases.
    for (const char* box : {"chkV1Genre", "chkV2Genre", "chkV1Artist", "chkV1Title"})
        child<QCheckBox>(window.get(), box)->setChecked(false);
    click(window.get(), "cmdSkip");
    EXPECT_EQ(text(window.get(), "txtFileName"), second);
    // The genre box stays unchecked because both files hold Rock; a box is set afresh only where
    // the new file's value differs.
    EXPECT_FALSE(checked(window.get(), "chkV1Genre")); // both files: Rock
    EXPECT_FALSE(checked(window.get(), "chkV2Genre"));
    EXPECT_FALSE(checked(window.get(), "chkV1Artist"));
    EXPECT_TRUE(checked(window.get(), "chkV1Title")); // a new text
}

TEST_F(EditTagsWindow, GenreCapitalizationAndCopyChoicesGoIntoTheFile)
{
    const QString path = tagged(QStringLiteral("a.mp3"), QStringLiteral("the title"), QStringLiteral("Band"));
    auto window = open(state({path}, true));
    EXPECT_EQ(child<QPushButton>(window.get(), "cmdClose")->text(), QStringLiteral("Close"));
    EXPECT_FALSE(child<QPushButton>(window.get(), "cmdSkip")->isVisible());
    auto* genre = child<QComboBox>(window.get(), "cboV2Genre");
    genre->lineEdit()->selectAll();
    // Typed in lower case through the combo's line edit; the update below writes "(17)ROCK", so
    // the text is matched to genre 17 and then capitalized.
    QTest::keyClicks(genre->lineEdit(), QStringLiteral("rock"));
    EXPECT_TRUE(checked(window.get(), "chkV2Genre"));
    // The capitalization style buttons stay disabled until "Capitalize" is checked.
    EXPECT_FALSE(child<QRadioButton>(window.get(), "optUppercase")->isEnabled());
    click(window.get(), "chkCapitalize");
    EXPECT_TRUE(child<QRadioButton>(window.get(), "optUppercase")->isEnabled());
    click(window.get(), "optUppercase");
    click(window.get(), "chkCopyV2ToV1");
    // Checking one copy direction unchecks the other, so only ID3v2 to ID3v1 is active at the
    // update.
    click(window.get(), "chkCopyV1ToV2"); // the two copy choices exclude each other
    EXPECT_FALSE(checked(window.get(), "chkCopyV2ToV1"));
    click(window.get(), "chkCopyV2ToV1");
    EXPECT_FALSE(checked(window.get(), "chkCopyV1ToV2"));
    click(window.get(), "cmdUpdate");
    EXPECT_FALSE(window->isVisible());

    const ID3v2Tag v2 = ReadID3v2(path);
    EXPECT_EQ(GetFrameText(v2, QStringLiteral("TCON")), QStringLiteral("(17)ROCK"));
    EXPECT_EQ(GetFrameText(v2, QStringLiteral("TIT2")), QStringLiteral("THE TITLE"));
    const QJsonObject dump = MutagenDump(path);
    // The ID3v1 title is the upper-cased ID3v2 title, so the capitalization runs before the copy
    // into ID3v1.
    EXPECT_EQ(Str(V1Of(dump), "title"), QStringLiteral("THE TITLE")); // copied from ID3v2 first
    EXPECT_EQ(V1Of(dump).value(QStringLiteral("genre")).toInt(), 17);
    EXPECT_EQ(Str(V2TextOf(dump), "TCON"), QStringLiteral("(17)ROCK"));
}

TEST_F(EditTagsWindow, CopyButtonsAndClearFieldsWorkOnTheShownFields)
{
    const QString path = tagged(QStringLiteral("a.mp3"), QStringLiteral("Title"), QStringLiteral("Band"));
    const QByteArray before = test::FileContents(path);
    auto window = open(state({path}, true));
    auto* genre = child<QComboBox>(window.get(), "cboV2Genre");
    genre->lineEdit()->selectAll();
    // A genre that is not in the list.
    QTest::keyClicks(genre->lineEdit(), QStringLiteral("Chiptune"));
    click(window.get(), "cmdV2ToV1");
    // Copying an unknown ID3v2 genre into ID3v1 selects "Other".
    EXPECT_EQ(child<QComboBox>(window.get(), "cboV1Genre")->currentText(), QStringLiteral("Other"));
    type(window.get(), "txtV1Artist", QStringLiteral("From v1"));
    click(window.get(), "cmdV1ToV2");
    EXPECT_EQ(text(window.get(), "txtV2Artist"), QStringLiteral("From v1"));
    EXPECT_TRUE(checked(window.get(), "chkV2Artist"));

    // Clearing both panels and updating changes nothing in the file.
    click(window.get(), "cmdClearV1");
    click(window.get(), "cmdClearV2");
    EXPECT_TRUE(text(window.get(), "txtV2Artist").isEmpty());
    EXPECT_FALSE(checked(window.get(), "chkV1Title"));
    // Clearing the ID3v1 panel selects index 148, the last of the 149 genres.
    EXPECT_EQ(child<QComboBox>(window.get(), "cboV1Genre")->currentIndex(), 148);
    click(window.get(), "cmdUpdate");
    // With every box unchecked, "&Update" leaves the file's bytes unchanged.
    EXPECT_EQ(test::FileContents(path), before);
}

TEST_F(EditTagsWindow, ClipboardCarriesTheCheckedFieldsToTheNextEditor)
{
    const QString from = tagged(QStringLiteral("a.mp3"), QStringLiteral("Source"), QStringLiteral("Band"));
    const QString to = tagged(QStringLiteral("b.mp3"), QStringLiteral("Target"), QStringLiteral("Other band"));
    {
        auto window = open(state({from}, true));
        // Only the typed ID3v2 title ends up checked, so only that field goes onto the clipboard.
        click(window.get(), "cmdClearV1");
        click(window.get(), "cmdClearV2");
        type(window.get(), "txtV2Title", QStringLiteral("Copied title"));
        click(window.get(), "cmdCopyID3");
        EXPECT_TRUE(child<QPushButton>(window.get(), "cmdPasteID3")->isEnabled());
        click(window.get(), "cmdClose");
        EXPECT_FALSE(window->isVisible());
    }
    auto window = open(state({to}, true));
    // Paste is enabled in a fresh editor because the clipboard is program-wide and outlives the
    // first window.
    EXPECT_TRUE(child<QPushButton>(window.get(), "cmdPasteID3")->isEnabled());
    for (const char* box : {"chkV1Title", "chkV1Artist", "chkV2Title", "chkV2Artist", "chkV2Album"})
        child<QCheckBox>(window.get(), box)->setChecked(false);
    // Pasting brings in only the copied title and checks its box. The unchecked ID3v2 artist and
    // the ID3v1 title keep this file's state.
    click(window.get(), "cmdPasteID3");
    EXPECT_EQ(text(window.get(), "txtV2Title"), QStringLiteral("Copied title"));
    EXPECT_TRUE(checked(window.get(), "chkV2Title"));
    EXPECT_FALSE(checked(window.get(), "chkV2Artist"));
    EXPECT_EQ(text(window.get(), "txtV1Title"), QStringLiteral("Target"));
}

TEST_F(EditTagsWindow, TagOfVersion22IsLeftAloneOnNo)
{
    const QString path = song(QStringLiteral("v22.mp3"));
    const QByteArray before = test::FileContents(path);
    prompt = ScriptedPrompt({PromptAnswer::No});
    auto window = open(state({path}, true));
    // Leaves ID3v1 out, so the only write is to the version 2.2 tag, which asks first.
    click(window.get(), "chkBypassID3v1");
    type(window.get(), "txtV2Title", QStringLiteral("Changed"));
    click(window.get(), "cmdUpdate");
    // Two questions: the version 2.2 one, answered No, and the failure summary, which takes the
    // next answer.
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_TRUE(prompt.asked[0].text.contains(QStringLiteral("version 2.2")));
    // The first 33 characters: the summary line, the blank line and the opening parenthesis of the
    // detail that follows.
    EXPECT_EQ(prompt.asked[1].text.left(33), QStringLiteral("1 file/s could not be updated!\n\n("));
    EXPECT_EQ(test::FileContents(path), before);
    EXPECT_EQ(window->counters().failed, 1);
    // The names are previewed once even though the only file failed.
    EXPECT_EQ(previews, 1);
}

TEST_F(EditTagsWindow, MultipleFilesShowsTheMixedTagAndWritesItIntoEveryFile)
{
    // The artists differ only in case and mix to "Abba", checked. The titles really differ, so the
    // mixed title is empty and unchecked.
    const QStringList paths = {tagged(QStringLiteral("a.mp3"), QStringLiteral("One"), QStringLiteral("abba")),
                               tagged(QStringLiteral("b.mp3"), QStringLiteral("Two"), QStringLiteral("ABBA")),
                               tagged(QStringLiteral("c.mp3"), QStringLiteral("Three"), QStringLiteral("Abba"))};
    bool mixingShown = false;
    // Registered before open so the check runs while the mixing window is up; the flag proves it
    // did.
    test::ActOnWindowLater<frmMixingTags>(
        [](frmMixingTags* mixing) { EXPECT_EQ(mixing->windowTitle(), QStringLiteral("Mixing tags, please wait...")); },
        mixingShown);
    auto window = open(state(paths, false));
    EXPECT_TRUE(mixingShown);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Edit Mp3 Tag [Multiple files]"));
    EXPECT_EQ(text(window.get(), "txtFileName"), QStringLiteral("3 files selected."));
    EXPECT_EQ(child<QLabel>(window.get(), "lblInformation")->text(), MultipleFilesInformation());
    EXPECT_FALSE(child<QCheckBox>(window.get(), "chkCopyV1ToV2")->isVisible());
    EXPECT_FALSE(child<QCheckBox>(window.get(), "chkCopyV2ToV1")->isVisible());
    EXPECT_EQ(text(window.get(), "txtV1Artist"), QStringLiteral("Abba"));
    EXPECT_TRUE(checked(window.get(), "chkV1Artist"));
    EXPECT_TRUE(text(window.get(), "txtV1Title").isEmpty());
    EXPECT_FALSE(checked(window.get(), "chkV1Title"));
    EXPECT_EQ(text(window.get(), "txtV1Track"), QStringLiteral("5"));
    EXPECT_EQ(text(window.get(), "txtV2Track"), QStringLiteral("5"));
    // Fatal mode aborts at the first inconsistency in the genre combo's model.
    QAbstractItemModelTester tester(child<QComboBox>(window.get(), "cboV2Genre")->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);

    // Cancel in the confirmation changes nothing and keeps the editor open.
    const QByteArray before = test::FileContents(paths[0]);
    // Replacing prompt changes the answers the open window gets.
    prompt = ScriptedPrompt({PromptAnswer::Cancel});
    type(window.get(), "txtV2Album", QStringLiteral("Shared"));
    click(window.get(), "cmdUpdate");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(test::FileContents(paths[0]), before);
    // On Cancel, the progress bar stays hidden, the file name field is shown again and no preview
    // is asked for.
    EXPECT_FALSE(child<QProgressBar>(window.get(), "pbrProgress")->isVisible());
    EXPECT_TRUE(child<QLineEdit>(window.get(), "txtFileName")->isVisible());
    EXPECT_EQ(previews, 0);

    // Only the checked fields go in; a file that vanished is counted and logged.
    click(window.get(), "cmdClearV1");
    click(window.get(), "cmdClearV2");
    type(window.get(), "txtV2Album", QStringLiteral("Shared album"));
    type(window.get(), "txtV1Album", QStringLiteral("Shared v1"));
    // Removed behind the editor's back after mixing, so its update fails with "File not found"
    // while the others go on.
    ASSERT_EQ(::unlink(platform::EncodeName(paths[1]).constData()), 0);
    prompt = ScriptedPrompt({PromptAnswer::Ok});
    click(window.get(), "cmdUpdate");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->counters().updated, 2);
    EXPECT_EQ(window->counters().failed, 1);
    EXPECT_EQ(previews, 1);
    // The bar counts every file handled, failed ones included: 3 of 3 gives 100%.
    EXPECT_EQ(child<QProgressBar>(window.get(), "pbrProgress")->value(), 3);
    EXPECT_EQ(child<QLabel>(window.get(), "lblPercent")->text(), QStringLiteral("100%"));
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("The changes will affect 3 file/s. Are you sure?"));
    EXPECT_TRUE(prompt.asked[1].text.startsWith(QStringLiteral("1 file/s could not be updated!")));
    EXPECT_TRUE(logTexts().contains(QStringLiteral("ERROR File not found: Unable to update ID3 tag of \"") + paths[1] + u'"'));
    for (const QString& path : {paths[0], paths[2]}) {
        const QJsonObject dump = MutagenDump(path);
        EXPECT_EQ(Str(V2TextOf(dump), "TALB"), QStringLiteral("Shared album"));
        EXPECT_EQ(Str(V1Of(dump), "album"), QStringLiteral("Shared v1"));
    }
    // The titles stay as they were because the mixed, empty title was left unchecked.
    EXPECT_EQ(Str(V2TextOf(MutagenDump(paths[0])), "TIT2"), QStringLiteral("One"));
    EXPECT_EQ(Str(V1Of(MutagenDump(paths[2])), "title"), QStringLiteral("Three"));
}

TEST_F(EditTagsWindow, CloseDuringTheUpdateStopsIt)
{
    const QStringList paths = {tagged(QStringLiteral("a.mp3"), QStringLiteral("One"), QStringLiteral("Band")),
                               tagged(QStringLiteral("b.mp3"), QStringLiteral("Two"), QStringLiteral("Band"))};
    // The second file is the one the stop must keep from being written.
    const QByteArray before = test::FileContents(paths[1]);
    auto window = open(state(paths, false));
    type(window.get(), "txtV2Album", QStringLiteral("Never written"));
    prompt = ScriptedPrompt({PromptAnswer::Ok});
    // "Close" stays usable while the update runs; the click lands at its first yield.
    QTimer::singleShot(0, window.get(), [&] {
        EXPECT_TRUE(window->working());
        EXPECT_FALSE(child<QPushButton>(window.get(), "cmdUpdate")->isEnabled());
        click(window.get(), "cmdClose");
    });
    // Returns only after the update has stopped and the window has closed.
    click(window.get(), "cmdUpdate");
    EXPECT_FALSE(window->isVisible());
    // No file was updated, since the stop came before the first write finished.
    EXPECT_EQ(window->counters().updated, 0);
    EXPECT_EQ(test::FileContents(paths[1]), before);
}

TEST_F(EditTagsWindow, StartFromTheListDeselectsWhatIsNoMP3AndOpensOneTagForAll)
{
    ItemList list(ItemList::Shape::Flat);
    tagged(QStringLiteral("a.mp3"), QStringLiteral("One"), QStringLiteral("Band"));
    tagged(QStringLiteral("b.mp3"), QStringLiteral("Two"), QStringLiteral("Band"));
    // An .mp3 name with no audio inside, placed between the two songs so its row is the middle
    // one.
    test::SetFileContents(file(QStringLiteral("c.mp3")), "no audio");
    for (const char* name : {"a.mp3", "c.mp3", "b.mp3"})
        list.appendItem(folder() + u'/', QString::fromLatin1(name), false);
    std::vector<bool> deselected;
    QStringList statuses;
    // Three answers in order for the questions the start asks; the test checks only that the
    // second reports invalid files.
    prompt = ScriptedPrompt({PromptAnswer::No, PromptAnswer::Ok, PromptAnswer::Ok});
    bool editorShown = false;
    QString shownFiles;
    QString shownArtist;
    ActOnLoadedEditor(
        [&](frmEditTags* editor) {
            shownFiles = editor->findChild<QLineEdit*>(QStringLiteral("txtFileName"))->text();
            shownArtist = editor->findChild<QLineEdit*>(QStringLiteral("txtV2Artist"))->text();
            editor->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        },
        editorShown);
    // Blocks until the editor closes. The window itself is reached through ActOnLoadedEditor
    // above.
    EditTags({nullptr, prompt, settings, list, {true, true, true}, -1, [this] { ++previews; }, {},
              [&](const std::vector<bool>& rows) { deselected = rows; },
              [&](const QString& status) { statuses.append(status); }});
    EXPECT_TRUE(editorShown);
    // Rows in list order a, c, b: only the invalid c.mp3 is deselected.
    EXPECT_EQ(deselected, (std::vector<bool>{false, true, false}));
    // The two valid songs open as one mixed tag, in "Multiple Files" mode.
    EXPECT_EQ(shownFiles, QStringLiteral("2 files selected."));
    EXPECT_EQ(shownArtist, QStringLiteral("Band"));
    // The first status names file 1 of all 3 rows, and the last one is "Ready...".
    EXPECT_EQ(statuses.value(0), QStringLiteral("Verifying file 1 of 3... Please wait..."));
    EXPECT_EQ(statuses.last(), QStringLiteral("Ready..."));
    ASSERT_GE(prompt.asked.size(), 2u);
    EXPECT_TRUE(prompt.asked[1].text.startsWith(QStringLiteral("Some of the files you've selected are not valid")));
    // Zero, since the editor was closed without an update.
    EXPECT_EQ(previews, 0); // closed without an update
}

TEST_F(EditTagsWindow, StartFromTheTreeUnchecksNothingWhenOnlyTheSelectedItemIsEdited)
{
    ItemList tree(ItemList::Shape::Tree);
    tagged(QStringLiteral("a.mp3"), QStringLiteral("One"), QStringLiteral("Band"));
    tagged(QStringLiteral("b.mp3"), QStringLiteral("Two"), QStringLiteral("Band"));
    for (const char* name : {"a.mp3", "b.mp3"})
        tree.appendItem(folder() + u'/', QString::fromLatin1(name), true);
    prompt = ScriptedPrompt({PromptAnswer::No});
    bool editorShown = false;
    QString shownFile;
    ActOnLoadedEditor(
        [&](frmEditTags* editor) {
            shownFile = editor->findChild<QLineEdit*>(QStringLiteral("txtFileName"))->text();
            editor->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        },
        editorShown);
    std::vector<qsizetype> selected;
    // With node 2 given, the editor opens on that node alone, and the selected callback is handed
    // that node back.
    EditTags({nullptr, prompt, settings, tree, {}, 2, {}, [&](qsizetype node) { selected.push_back(node); }, {}, {}});
    EXPECT_TRUE(editorShown);
    EXPECT_EQ(shownFile, folder() + QStringLiteral("/b.mp3"));
    EXPECT_EQ(selected, std::vector<qsizetype>{2});
    // Editing only the selected item leaves the other tree nodes checked.
    EXPECT_TRUE(tree.nodes()[1].checked);
    // One question, answered No, is all this start asks.
    ASSERT_EQ(prompt.asked.size(), 1u);
}

} // namespace
} // namespace quelt
