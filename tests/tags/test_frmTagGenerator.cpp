// The tag generating wizard offscreen: every page with its buttons, a preset
// run that writes three MP3 files (checked with mutagen), the actions page
// (add, edit with update and discard, duplicate, move, remove, the keys), the
// preview's check marks and sorting, import of a malformed list, and stopping.

#include "TagsTestSupport.h"
#include "engine/PreviewEngine.h"
#include "support/QtTestSupport.h"
#include "tags/ui/TagGenerator.h"
#include "tags/ui/frmTagGenerator.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace quelt {
namespace {

using test::QtWarningCollector;

// Converts a UTF-8 literal to QString, so expected texts with non-ASCII letters such as "Álbum Ñ"
// compare correctly against what the widgets and mutagen return.
QString Q(const char* text)
{
    return QString::fromUtf8(text);
}

/// The warnings of a test, without the offscreen platform's note about the size grip.
QStringList Unexpected(const QtWarningCollector& warnings)
{
    // removeAll drops every copy of that one exact message. Any other warning stays in the list
    // and fails the test, including the ones the model testers report in Warning mode.
    QStringList left = warnings.warnings();
    left.removeAll(Q("This plugin does not support propagateSizeHints()"));
    return left;
}

// Fixture shared by all tests here. It owns the settings, scan state and scripted prompt handed to
// each wizard, and the model testers that watch the wizard's views.
class TagGeneratorWindow : public test::TagsTest {
protected:
    void SetUp() override
    {
        TagsTest::SetUp();
        // With files auto-selected, page 1 opens with every file checked, so Next is enabled
        // without touching the tree; the preset run depends on this.
        settings.AutoSelectFiles = true;
    }

    // Builds the wizard on folder(), or on start if given, with the *.mp3 filter. Every view
    // except the folder tree gets a QAbstractItemModelTester, and a proxy's source model gets one
    // too. Model-contract breaches then become Qt warnings that the tests require to be empty.
    std::unique_ptr<frmTagGenerator> open(std::vector<PromptAnswer> answers = {}, QString start = {})
    {
        // Replacing the prompt gives each window a fresh script and an empty record of asked
        // questions.
        prompt = ScriptedPrompt(std::move(answers));
        // The last field is includeSubFolders, as the entry-point test reads it back from
        // TagWizardScan.
        auto w = std::make_unique<frmTagGenerator>(TagWizardScan{start.isEmpty() ? folder() : start, Q("*.mp3"), false},
                                                   settings, scanState, prompt);
        for (QTreeView* view : w->findChildren<QTreeView*>()) {
            if (view->objectName() == Q("tvwFolders"))
                continue;
            QList<QAbstractItemModel*> models{view->model()};
            if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model()))
                models << proxy->sourceModel();
            for (QAbstractItemModel* model : models)
                testers.push_back(std::make_unique<QAbstractItemModelTester>(
                    model, QAbstractItemModelTester::FailureReportingMode::Warning));
        }
        w->show();
        return w;
    }
    // A missing object is reported with its name through a non-fatal expectation, and nullptr is
    // still returned, so the caller's next dereference stops the test.
    template <class T>
    static T* child(QWidget& w, const char* name)
    {
        T* found = w.findChild<T*>(Q(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QPushButton* next(QWidget& w) { return child<QPushButton>(w, "cmdNext"); }
    static QPushButton* back(QWidget& w) { return child<QPushButton>(w, "cmdBack"); }
    static QString description(QWidget& w) { return child<QLabel>(w, "lblDescription")->text(); }

    /// Adds an action through the line of page 3.
    static void addLine(QWidget& w, const char* field, const char* before, const char* after, bool fromLast = true)
    {
        child<QComboBox>(w, "cboField")->setCurrentText(Q(field));
        child<QLineEdit>(w, "txtBefore")->setText(Q(before));
        child<QLineEdit>(w, "txtAfter")->setText(Q(after));
        child<QCheckBox>(w, "chkFromLast")->setChecked(fromLast);
        child<QPushButton>(w, "cmdAdd")->click();
    }
    // The field names of the wizard's actions in list order, so moves, duplicates and removals can
    // be checked as one list comparison.
    static QStringList fields(frmTagGenerator& w)
    {
        QStringList out;
        for (const TagAction& action : w.wizard().actions())
            out << action.field;
        return out;
    }
    // Reads display text through the view's own model, which may be a proxy, so the result follows
    // the view's sorted order rather than the source order.
    static QString cell(QTreeView* view, int row, int column)
    {
        return view->model()->index(row, column).data().toString();
    }

    Settings settings;
    ScanState scanState;
    ScriptedPrompt prompt;
    // Held by the fixture so each tester lives at least as long as the test body that drives the
    // window.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST_F(TagGeneratorWindow, PresetRunWritesThreeFilesThroughEveryPage)
{
    const QString abba = song(Q("v23_latin1.mp3"), Q("01 - Abba - Waterloo.mp3"));
    const QString queen = song(Q("audio.mp3"), Q("02 - Queen - Bohemian Rhapsody.mp3"));
    const QString europe = song(Q("audio.mp3"), Q("03 - Europe - The Final Countdown.mp3"));
    // The audio hash is taken before the run and compared at the end, to show that writing tags
    // leaves the audio data untouched.
    const QString audioBefore = test::MutagenDump(queen).value(Q("audio_sha1")).toString();
    QtWarningCollector warnings;
    {
        // One scripted Yes, for the single question asked before writing.
        auto w = open({PromptAnswer::Yes});
        EXPECT_EQ(w->windowTitle(), Q(" Tag Generating Wizard"));
        EXPECT_EQ(w->page(), 0);
        EXPECT_TRUE(description(*w).startsWith(Q("This wizard will help you to generate ID3 tags")));
        EXPECT_FALSE(back(*w)->isEnabled());
        EXPECT_FALSE(child<QPushButton>(*w, "cmdEditFilter")->isEnabled());
        // Asserted because every later step clicks Next, and a disabled Next would leave the
        // wizard on page 0.
        ASSERT_TRUE(next(*w)->isEnabled()) << "the start folder exists";

        next(*w)->click();
        EXPECT_EQ(w->page(), 1);
        EXPECT_EQ(w->wizard().tree().itemCount(), 3);
        EXPECT_TRUE(child<QPushButton>(*w, "cmdCheck")->isEnabled());
        EXPECT_TRUE(next(*w)->isEnabled()) << "AutoSelectFiles checked every file";
        // Next on the file page follows whether any file is checked: unchecking all disables it,
        // and checking all enables it again.
        child<QAction>(*w, "mnuUncheckAll")->trigger();
        EXPECT_FALSE(next(*w)->isEnabled());
        child<QAction>(*w, "mnuCheckAll")->trigger();
        EXPECT_TRUE(next(*w)->isEnabled());

        next(*w)->click();
        EXPECT_EQ(w->page(), 2);
        EXPECT_TRUE(description(*w).startsWith(Q("Select whether you would like to use one of the generating presets")));
        auto* presets = child<QListWidget>(*w, "lstPresets");
        ASSERT_EQ(presets->count(), 8);
        EXPECT_EQ(presets->currentRow(), 0) << "the first preset is selected";
        EXPECT_TRUE(child<QRadioButton>(*w, "optBoth")->isChecked());
        // Row 1 is the track, artist and title preset checked below against the three file names.
        presets->setCurrentRow(1);
        EXPECT_EQ(presets->currentItem()->text(), Q("%TRACK% - %ARTIST% - %TITLE%.mp3"));

        next(*w)->click();
        // Choosing a preset skips page 3, the hand-made action list, and goes from page 2 straight
        // to page 4.
        EXPECT_EQ(w->page(), 4) << "a preset goes straight to the preview";
        EXPECT_EQ(next(*w)->text(), Q("&Generate >"));
        EXPECT_TRUE(next(*w)->isEnabled());
        // Three fields from the preset, written to both tag versions because optBoth is checked,
        // give 3 × 2 = 6 actions.
        EXPECT_EQ(w->wizard().actions().size(), 6u);
        auto* preview = child<QTreeView>(*w, "lvwPreview");
        ASSERT_EQ(preview->model()->rowCount(), 3);
        // One Filename column plus one column per generatable field; the field picker on page 3
        // also lists 19 fields, and 1 + 19 = 20.
        ASSERT_EQ(preview->model()->columnCount(), 20);
        EXPECT_EQ(preview->model()->headerData(0, Qt::Horizontal).toString(), Q("Filename"));
        EXPECT_EQ(cell(preview, 0, 0), abba);
        EXPECT_EQ(cell(preview, 0, 2), Q("Abba"));
        // The preview shows "1" for the file named "01 - Abba - …", while the ID3v2 frame below
        // keeps "01".
        EXPECT_EQ(cell(preview, 0, 6), Q("1"));
        EXPECT_EQ(cell(preview, 1, 8), Q("Bohemian Rhapsody"));
        // Rows start checked because AutoSelectFiles is on, so all three files are written.
        EXPECT_EQ(preview->model()->index(2, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        EXPECT_EQ(child<QLabel>(*w, "lblProgress")->text(), Q("Generating preview... 100%"));

        // Generate asks the scripted question, gets Yes, and on return the write has already
        // finished and the summary page is showing.
        next(*w)->click();
        EXPECT_EQ(w->page(), 5);
        ASSERT_EQ(prompt.asked.size(), 1u);
        EXPECT_EQ(prompt.asked[0].text,
                  Q("Generate tags for the selected files?\n\n(WARNING: Changes cannot be restored!)"));
        EXPECT_EQ(next(*w)->text(), Q("&Finish"));
        EXPECT_TRUE(next(*w)->isEnabled());
        // On the summary page Cancel is hidden and Back stays enabled, and Next now reads Finish.
        EXPECT_TRUE(child<QPushButton>(*w, "cmdCancel")->isHidden());
        EXPECT_TRUE(back(*w)->isEnabled());
        EXPECT_EQ(child<QLabel>(*w, "lblSummaryTitle")->text(), Q("Summary"));
        EXPECT_EQ(child<QLabel>(*w, "lblAction")->text(), Q("Done... 100%"));
        EXPECT_EQ(child<QPlainTextEdit>(*w, "txtSummary")->toPlainText(),
                  Q("Total tags updated: 3\n\nTags updated successfully: 3 files\nFailed to update: 0 files"));
        EXPECT_EQ(prompt.asked.size(), 1u) << "no closing message without failures";
        // Finish hides the window; the inner scope then destroys it before the warnings are
        // checked.
        next(*w)->click();
        EXPECT_FALSE(w->isVisible());
    }
    // Checked after the window is destroyed, so warnings raised while tearing down the models also
    // count.
    EXPECT_TRUE(Unexpected(warnings).isEmpty()) << Unexpected(warnings).join(u'\n').toStdString();
    // Closing the wizard wrote its folder and filter back into the shared scan state.
    EXPECT_EQ(scanState.Folder, folder()) << "the folder goes back into the scan state";
    EXPECT_EQ(scanState.Filter, Q("*.mp3"));

    // Each file's expected track, artist and title, taken from its "NN - Artist - Title.mp3" name.
    const struct {
        QString path;
        const char* track;
        const char* artist;
        const char* title;
    } expected[] = {{abba, "1", "Abba", "Waterloo"},
                    {queen, "2", "Queen", "Bohemian Rhapsody"},
                    {europe, "3", "Europe", "The Final Countdown"}};
    for (const auto& e : expected) {
        const QJsonObject dump = test::MutagenDump(e.path);
        const QJsonObject v2 = dump.value(Q("v2")).toObject().value(Q("text")).toObject();
        const QJsonObject v1 = dump.value(Q("v1")).toObject();
        EXPECT_EQ(v2.value(Q("TPE1")).toString(), Q(e.artist)) << e.path.toStdString();
        EXPECT_EQ(v2.value(Q("TIT2")).toString(), Q(e.title));
        // The ID3v2 track frame keeps the text as cut from the name ("01"), while ID3v1 stores a
        // number, so its track reads 1.
        EXPECT_EQ(v2.value(Q("TRCK")).toString(), u'0' + Q(e.track)) << "ID3v2 texts are stored whole";
        EXPECT_EQ(v1.value(Q("artist")).toString(), Q(e.artist));
        EXPECT_EQ(v1.value(Q("title")).toString(), Q(e.title));
        EXPECT_EQ(v1.value(Q("track")).toInt(), QString::fromLatin1(e.track).toInt());
    }
    // Only the abba file is made from v23_latin1.mp3. Its album frame is not among the generated
    // fields, so it must survive the rewrite with its non-ASCII text intact.
    const QJsonObject kept = test::MutagenDump(abba).value(Q("v2")).toObject().value(Q("text")).toObject();
    EXPECT_EQ(kept.value(Q("TALB")).toString(), Q("Álbum Ñ")) << "a field not generated keeps its value";
    EXPECT_EQ(test::MutagenDump(queen).value(Q("audio_sha1")).toString(), audioBefore);
    // Every updated file leaves an INFO line in the log; the last file is checked here.
    EXPECT_TRUE(logTexts().contains(Q("INFO ID3 tag of \"") + europe + Q("\" successfully updated.")));
}

TEST_F(TagGeneratorWindow, ActionsPageEditsTheListWithButtonsMenusAndKeys)
{
    song(Q("audio.mp3"), Q("Abba - Waterloo.mp3"));
    QtWarningCollector warnings;
    {
        // No scripted answers: the only question in this test is the information notice about an
        // empty list.
        auto w = open();
        next(*w)->click();
        next(*w)->click();
        // Manual mode disables the preset list and makes Next go to page 3 instead of the preview.
        child<QRadioButton>(*w, "optManual")->setChecked(true);
        EXPECT_FALSE(child<QListWidget>(*w, "lstPresets")->isEnabled());
        next(*w)->click();
        ASSERT_EQ(w->page(), 3);
        // Page 3 opens with "-" as the before-text and from-last checked.
        EXPECT_EQ(child<QLineEdit>(*w, "txtBefore")->text(), Q("-"));
        EXPECT_TRUE(child<QCheckBox>(*w, "chkFromLast")->isChecked());
        auto* field = child<QComboBox>(*w, "cboField");
        ASSERT_EQ(field->count(), 19);
        EXPECT_EQ(field->itemText(0), Q("ID3v1 Album")) << "the field picker is sorted";
        // With nothing selected, the buttons that act on a selected action are disabled, and
        // Export too, because the list is empty.
        for (const char* name : {"cmdEdit", "cmdDuplicate", "cmdRemove", "cmdExport"})
            EXPECT_FALSE(child<QPushButton>(*w, name)->isEnabled()) << name;
        EXPECT_FALSE(child<QWidget>(*w, "cmdMoveUp")->isEnabled());

        // Next refuses an empty action list with an information message and stays on page 3.
        next(*w)->click();
        EXPECT_EQ(w->page(), 3) << "an empty list stays";
        ASSERT_EQ(prompt.asked.size(), 1u);
        EXPECT_EQ(prompt.asked[0].text, Q("You must select at least one rule!"));
        EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Information);

        // The artist action searches from the start, so the list's column 3 shows False; the title
        // action searches from the end.
        addLine(*w, "ID3v2 Artist", "-", "", false);
        addLine(*w, "ID3v2 Title", ".mp3", "");
        EXPECT_EQ(fields(*w), (QStringList{"ID3v2 Artist", "ID3v2 Title"}));
        auto* list = child<QTreeView>(*w, "lvwActions");
        // A new action becomes the current row, so the move buttons have something to act on.
        EXPECT_EQ(list->currentIndex().row(), 1) << "the new action is selected";
        EXPECT_EQ(cell(list, 0, 3), Q("False"));
        EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), Q("...from text before..."));
        EXPECT_TRUE(child<QWidget>(*w, "cmdMoveUp")->isEnabled());

        // Edit: the line takes the action, the list is locked until Update or Discard.
        list->setCurrentIndex(list->model()->index(0, 0));
        child<QPushButton>(*w, "cmdEdit")->click();
        EXPECT_EQ(field->currentText(), Q("ID3v2 Artist"));
        EXPECT_FALSE(child<QCheckBox>(*w, "chkFromLast")->isChecked());
        EXPECT_FALSE(list->isEnabled());
        EXPECT_TRUE(child<QPushButton>(*w, "cmdAdd")->isHidden());
        EXPECT_FALSE(child<QPushButton>(*w, "cmdUpdate")->isHidden());
        EXPECT_FALSE(next(*w)->isEnabled());
        child<QLineEdit>(*w, "txtBefore")->setText(Q(" - "));
        // Discard throws away the change typed in the line, so the stored before-text stays "-".
        child<QPushButton>(*w, "cmdDiscard")->click();
        EXPECT_EQ(w->wizard().actions()[0].before, Q("-")) << "discarded";
        EXPECT_TRUE(list->isEnabled());
        child<QPushButton>(*w, "cmdEdit")->click();
        child<QLineEdit>(*w, "txtBefore")->setText(Q(" - "));
        child<QPushButton>(*w, "cmdUpdate")->click();
        EXPECT_EQ(w->wizard().actions()[0].before, Q(" - "));
        EXPECT_FALSE(child<QPushButton>(*w, "cmdAdd")->isHidden());

        // Duplicate, the move keys and Delete.
        child<QPushButton>(*w, "cmdDuplicate")->click();
        EXPECT_EQ(fields(*w), (QStringList{"ID3v2 Artist", "ID3v2 Artist", "ID3v2 Title"}));
        EXPECT_EQ(list->currentIndex().row(), 1);
        // Key clicks reach the list only if the window is active, hence the assert before sending
        // them.
        list->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        // Alt+End moves the current action to the bottom: [A, A, T] becomes [A, T, A], and the
        // selection follows to row 2.
        QTest::keyClick(list, Qt::Key_End, Qt::AltModifier);
        EXPECT_EQ(fields(*w), (QStringList{"ID3v2 Artist", "ID3v2 Title", "ID3v2 Artist"}));
        EXPECT_EQ(list->currentIndex().row(), 2);
        // Alt+Up moves the action up again, giving [A, A, T] at row 1. Delete then removes row 1
        // and leaves [A, T]; had only the selection moved, Delete would have left [A, A].
        QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
        EXPECT_EQ(list->currentIndex().row(), 1);
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(fields(*w), (QStringList{"ID3v2 Artist", "ID3v2 Title"}));
        // The current row is still 1, the title, so move-to-top gives [T, A], and Move Down from
        // the menu restores [A, T].
        qobject_cast<QToolButton*>(child<QWidget>(*w, "cmdMoveTop"))->click();
        EXPECT_EQ(fields(*w), (QStringList{"ID3v2 Title", "ID3v2 Artist"}));
        child<QAction>(*w, "mnuMoveDown")->trigger();
        EXPECT_EQ(fields(*w), (QStringList{"ID3v2 Artist", "ID3v2 Title"}));

        // Applied to "Abba - Waterloo.mp3", the two actions fill column 9 with the artist and
        // column 8 with the title.
        next(*w)->click();
        ASSERT_EQ(w->page(), 4);
        auto* preview = child<QTreeView>(*w, "lvwPreview");
        EXPECT_EQ(cell(preview, 0, 9), Q("Abba"));
        EXPECT_EQ(cell(preview, 0, 8), Q("Waterloo"));
        // Unticking a row; the header sorts (no crash, marks follow their rows).
        preview->model()->setData(preview->model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
        EXPECT_FALSE(w->wizard().checks()[0]);
        // Sorting through the header triggers the model testers; a broken proxy mapping would show
        // up as a warning, or as a crash.
        preview->header()->setSortIndicator(2, Qt::DescendingOrder);

        // Back from the preview returns to page 3 and keeps a hand-made list, unlike a preset,
        // whose actions are dropped.
        back(*w)->click();
        EXPECT_EQ(w->page(), 3) << "back from the preview keeps a hand-made list";
        EXPECT_EQ(w->wizard().actions().size(), 2u);
        // Remove All empties the list, and Edit disables again because no action is selected.
        child<QAction>(*w, "mnuRemoveAll")->trigger();
        EXPECT_TRUE(w->wizard().actions().empty());
        EXPECT_FALSE(child<QPushButton>(*w, "cmdEdit")->isEnabled());
        w->close();
    }
    EXPECT_TRUE(Unexpected(warnings).isEmpty()) << Unexpected(warnings).join(u'\n').toStdString();
}

TEST_F(TagGeneratorWindow, BackFromAPresetPreviewClearsTheListAndClearAllSetsBothBoxes)
{
    song(Q("audio.mp3"), Q("Abba - Waterloo.mp3"));
    auto w = open();
    next(*w)->click();
    next(*w)->click();
    // Checking clear-all also checks both per-version clear boxes.
    child<QCheckBox>(*w, "chkClearAll")->setChecked(true);
    EXPECT_TRUE(child<QCheckBox>(*w, "chkClearID3v1")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(*w, "chkClearID3v2")->isChecked());
    // With only ID3v2 chosen, preset row 0 expands to just the two ID3v2 actions shown below.
    child<QRadioButton>(*w, "optID3v2")->setChecked(true);
    next(*w)->click();
    ASSERT_EQ(w->page(), 4);
    EXPECT_EQ(fields(*w), (QStringList{"ID3v2 Artist", "ID3v2 Title"}));
    // Back from a preset's preview returns to the preset page and empties the generated list, and
    // the Next button loses its Generate caption.
    back(*w)->click();
    EXPECT_EQ(w->page(), 2);
    EXPECT_TRUE(w->wizard().actions().empty());
    EXPECT_EQ(next(*w)->text(), Q("&Next >"));

    // With the clear box the question warns that all tags go; No stays on the preview.
    next(*w)->click();
    // The script is replaced just before Generate, so the only question recorded is the one about
    // overwriting.
    prompt = ScriptedPrompt({PromptAnswer::No});
    // Answering No leaves the wizard on the preview without writing anything.
    next(*w)->click();
    EXPECT_EQ(w->page(), 4);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_TRUE(prompt.asked[0].text.endsWith(
        Q("(WARNING: all existing tags will be overwritten and changes cannot be restored!)")));
}

TEST_F(TagGeneratorWindow, MalformedImportShowsWhyAndKeepsTheList)
{
    const QString bad = file(Q("bad.tgl"));
    // An action takes four lines (field, before-text, after-text, from-last flag), as the export
    // below shows. This file stops after the field line, so it cannot be loaded.
    test::SetFileContents(bad, "#QUELT_TAG_GENERATION_FILE\r\nID3v1 Title\r\n");
    const QString good = file(Q("good.tgl"));
    test::SetFileContents(good, "#QUELT_TAG_GENERATION_FILE\r\nID3v1 Year\r\n)\r\n(\r\nTrue\r\n");
    song(Q("audio.mp3"));
    auto w = open();
    next(*w)->click();
    next(*w)->click();
    child<QRadioButton>(*w, "optManual")->setChecked(true);
    next(*w)->click();
    addLine(*w, "ID3v1 Title", ".mp3", "");
    QString answer = bad;
    std::vector<TagListFileRequest> asked;
    // Replaces the file dialog: each request is recorded, and whichever path answer holds at call
    // time is returned.
    w->setFileAsker([&](const TagListFileRequest& request) {
        asked.push_back(request);
        return answer;
    });
    // No to the append question means the list would be replaced, yet the failed load must leave
    // the existing action in place.
    prompt = ScriptedPrompt({PromptAnswer::No});
    child<QPushButton>(*w, "cmdImport")->click();
    EXPECT_EQ(fields(*w), QStringList{Q("ID3v1 Title")});
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[0].text, Q("Your list is not empty, append file to current list?"));
    EXPECT_TRUE(prompt.asked[1].text.startsWith(Q("File could not be loaded!")));
    EXPECT_TRUE(prompt.asked[1].text.contains(bad));

    answer = good;
    // Yes appends the good file's single action after the existing one and selects it.
    prompt = ScriptedPrompt({PromptAnswer::Yes});
    child<QPushButton>(*w, "cmdImport")->click();
    EXPECT_EQ(fields(*w), (QStringList{Q("ID3v1 Title"), Q("ID3v1 Year")}));
    EXPECT_EQ(child<QTreeView>(*w, "lvwActions")->currentIndex().row(), 1) << "the imported action is selected";

    answer = file(Q("out.tgl"));
    child<QPushButton>(*w, "cmdExport")->click();
    // Two import requests plus this export request; only the export asks for a save path.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_TRUE(asked.back().save);
    // The export writes the header line, then four CRLF lines per action; the title action's empty
    // after-text becomes an empty line.
    EXPECT_EQ(test::FileContents(answer),
              QByteArray("#QUELT_TAG_GENERATION_FILE\r\nID3v1 Title\r\n.mp3\r\n\r\nTrue\r\nID3v1 Year\r\n)\r\n(\r\nTrue\r\n"));
}

// Answers from a script; the answer to the question before writing also presses
// a button of the wizard, so its stop request reaches the write at its first file.
class PressOnStart : public ScriptedPrompt {
public:
    using ScriptedPrompt::ScriptedPrompt;
    // The click is queued with a zero timer, so it runs only when the write lets the event loop
    // run, which is after the confirming Yes has been returned.
    PromptAnswer ask(const PromptRequest& request) override
    {
        // Only the question before writing triggers the press; with no button set, this behaves
        // like a plain ScriptedPrompt.
        if (request.text.startsWith(QStringLiteral("Generate tags")) && button)
            QTimer::singleShot(0, button, &QPushButton::click);
        return ScriptedPrompt::ask(request);
    }
    QPushButton* button = nullptr;
};

TEST_F(TagGeneratorWindow, CancelOrBackDuringTheWriteAsksAndOkClosesTheWizard)
{
    // Forty files, named "00 - Song.mp3" to "39 - Song.mp3", so the write is still running when
    // the queued click arrives.
    for (int i = 0; i < 40; ++i)
        song(Q("audio.mp3"), QStringLiteral("%1 - Song.mp3").arg(i, 2, 10, QLatin1Char('0')));
    AppSettings().DoEventsTimeout = -1; // every file is a step that yields
    for (const char* pressed : {"cmdCancel", "cmdBack"}) {
        // The first answer confirms the write, and the second answers the stop question the
        // pressed button raises.
        PressOnStart pressing({PromptAnswer::Yes, PromptAnswer::Ok});
        // Built directly rather than through open(), so the window asks this prompt and no model
        // testers are attached.
        frmTagGenerator w(TagWizardScan{folder(), Q("*.mp3"), false}, settings, scanState, pressing);
        pressing.button = w.findChild<QPushButton*>(Q(pressed));
        w.show();
        next(w)->click();
        next(w)->click();
        child<QListWidget>(w, "lstPresets")->setCurrentRow(5); // %TRACK% - %TITLE%.mp3
        next(w)->click();
        ASSERT_EQ(w.page(), 4);
        next(w)->click();
        // Three questions in order: the confirmation, the stop question, and the abort report with
        // the number of files updated.
        ASSERT_EQ(pressing.asked.size(), 3u) << pressed;
        EXPECT_EQ(pressing.asked[1].text, Q("Stop updating tags?"));
        EXPECT_TRUE(pressing.asked[2].text.startsWith(Q("Update process aborted! "))) << pressing.asked[2].text.toStdString();
        EXPECT_TRUE(pressing.asked[2].text.endsWith(Q(" of 40 file/s updated.")));
        // The same outcome holds for both buttons; Back during the write behaves like Cancel.
        EXPECT_FALSE(w.isVisible()) << "an aborted update closes the wizard";
    }
}

TEST_F(TagGeneratorWindow, CancelDuringTheGenerationStopsItAndClosesTheWizard)
{
    for (int i = 0; i < 40; ++i)
        song(Q("audio.mp3"), QStringLiteral("%1 - Song.mp3").arg(i, 2, 10, QLatin1Char('0')));
    // With AutoSelectFiles on and the default preset, the third Next starts generating the
    // preview.
    auto w = open();
    next(*w)->click();
    next(*w)->click();
    // Pressed at the generation's first yield (every fifth file).
    QTimer::singleShot(0, child<QPushButton>(*w, "cmdCancel"), &QPushButton::click);
    next(*w)->click();
    EXPECT_FALSE(w->isVisible());
    // A stop during generation rejects the dialog and asks nothing, unlike a stop during the
    // write.
    EXPECT_EQ(w->result(), QDialog::Rejected);
    // Fewer than forty records shows the generation ended before reaching every file.
    EXPECT_LT(w->wizard().records().size(), 40u) << "the generation stopped early";
    // The engine flag must be cleared once generation stops, so the next run is not blocked.
    EXPECT_FALSE(EngineRunning);
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(TagGeneratorWindow, CancelDuringTheScanStopsItAndClosesTheWizard)
{
    // Thirty one-byte files are enough for the scan to yield before it finishes.
    for (int i = 0; i < 30; ++i)
        test::SetFileContents(file(QStringLiteral("%1.mp3").arg(i)), "x");
    AppSettings().DoEventsTimeout = -1; // every entry is a step that yields
    auto w = open();
    // The click is queued before Next on page 0 starts the scan, so it lands at the scan's first
    // yield.
    QTimer::singleShot(0, child<QPushButton>(*w, "cmdCancel"), &QPushButton::click);
    next(*w)->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_LT(w->wizard().tree().itemCount(), 30);
    // The stop flag stays set after the window closes.
    EXPECT_TRUE(StopRequested);
}

TEST_F(TagGeneratorWindow, PlacesAndTheTreePutTheirFolderIntoTheBox)
{
    auto w = open();
    child<QToolButton>(*w, "cmdHome")->click();
    EXPECT_EQ(child<QLineEdit>(*w, "txtFolder")->text(), QDir::homePath());
    child<QToolButton>(*w, "cmdDesktop")->click();
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    EXPECT_EQ(child<QLineEdit>(*w, "txtFolder")->text(), desktop);
    // The desktop folder may not exist on the test machine, so the expectation follows whether it
    // is a directory.
    EXPECT_EQ(next(*w)->isEnabled(), QFileInfo(desktop).isDir()) << "a folder that does not exist disables Next";
    // A folder that does not exist disables Next, and an existing one enables it again.
    w->setFolder(folder() + Q("gone"));
    EXPECT_FALSE(next(*w)->isEnabled());
    w->setFolder(folder());
    EXPECT_TRUE(next(*w)->isEnabled());
}

TEST_F(TagGeneratorWindow, EntryPointStartsFromTheScanStateInListModeAndCallsBack)
{
    scanState.Folder = folder();
    scanState.Filter = Q("*.mp3");
    int closed = 0;
    // No scan-mode choices at first, so the start folder and filter must come from the scan state;
    // the lambda counts calls to the close callback.
    TagGeneratorRequest request{nullptr, prompt, settings, scanState, std::nullopt, [&] { ++closed; }, {}};
    TagWizardScan start = TagGeneratorStart(request);
    EXPECT_EQ(start.folder, folder());
    EXPECT_EQ(start.filter, Q("*.mp3"));
    // When scan-mode choices are given, they override the scan state, including the
    // include-subfolders flag.
    request.scanModeChoices = TagWizardScan{Q("/tmp"), Q("*.*"), true};
    start = TagGeneratorStart(request);
    EXPECT_EQ(start.folder, Q("/tmp"));
    EXPECT_TRUE(start.includeSubFolders);

    // The wizard blocks as a modal window inside ShowTagGenerator, so a queued callback finds it
    // as the active modal widget and presses Cancel.
    QTimer::singleShot(0, [] {
        if (auto* w = qobject_cast<frmTagGenerator*>(QApplication::activeModalWidget()))
            w->findChild<QPushButton*>(Q("cmdCancel"))->click();
    });
    ShowTagGenerator(request);
    // Cancel still calls the close callback exactly once.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(scanState.Folder, Q("/tmp")) << "closing writes the wizard's folder back";
    // The chosen includeSubFolders = true is written back as RecursiveScan 1.
    EXPECT_EQ(scanState.RecursiveScan, 1);
}

} // namespace
} // namespace quelt
