/*
 * Drives the rule editor dialog through its own widgets, found by object name, and checks what it
 * stores through parameters(), ruleText(), filterOf() and rule(). The fixture copies the global
 * AppSettings() in SetUp and puts it back in TearDown, while each dialog gets the fixture's own
 * `settings`, with advanced rules and help mode turned on. open() builds a fresh dialog whose
 * Context carries the folders-only flag, the scan folder and a help callback that records each
 * requested manual page in helpPages. Tests that send keys or clicks call show() after open() and
 * any loadRule(), because input needs an active window. The helpers pick a rule by its combo
 * captions, type into or choose a parameter, and insert variables through the popup menu.
 */
#include "rules/ui/frmRuleEditor.h"

#include "TestSupport.h"
#include "base/Settings.h"
#include "rules/VariablesMenu.h"
#include "ui/BalloonTip.h"
#include "ui/KitTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <memory>

using namespace quelt;
using quelt::test::ActOnWindowLater;
using quelt::test::TempDir;

namespace {

const QString EdgeNumber = QStringLiteral("Insert auto-number at edge of title");

class RuleEditorTest : public quelt::test::KitTest {
protected:
    // Saving the global settings first lets TearDown undo anything a test or the dialog writes to
    // AppSettings(), so no test leaks settings into the next.
    void SetUp() override
    {
        KitTest::SetUp();
        saved = AppSettings();
        settings.AdvancedRules = true;
        settings.RulesHelpMode = true;
    }
    void TearDown() override
    {
        // The dialog goes first, before the settings it was built with are restored and before the
        // base class tears down.
        dialog.reset();
        AppSettings() = saved;
        KitTest::TearDown();
    }

    frmRuleEditor& open(frmRuleEditor::Mode mode = frmRuleEditor::Mode::Add, bool foldersOnly = false)
    {
        // Each call replaces and destroys any earlier dialog, so one test can open several in
        // turn; the help callback captures `this` to append to helpPages.
        dialog = std::make_unique<frmRuleEditor>(
            mode, settings,
            frmRuleEditor::Context{foldersOnly, scanFolder, [this](const QString& page) { helpPages << page; }});
        return *dialog;
    }
    void show()
    {
        dialog->show();
        dialog->activateWindow();
        // A failed ASSERT here returns only from show(), not from the calling test, which carries
        // on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    template <class T>
    T* child(const char* name) const
    {
        // A missing widget is reported as a failure carrying its object name, and nullptr is
        // returned.
        T* found = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void pick(const QString& category, const QString& rule)
    {
        auto* categories = child<QComboBox>("cboCategory");
        // findText gives -1 for an unknown category, which clears the combo's selection; only the
        // rule lookup is asserted.
        categories->setCurrentIndex(categories->findText(category));
        auto* rules = child<QComboBox>("cboRule");
        ASSERT_GE(rules->findText(rule), 0) << rule.toStdString();
        rules->setCurrentIndex(rules->findText(rule));
    }
    QLineEdit* valueBox() const { return child<QLineEdit>("txtValue"); }
    // Reads the value the dialog stored, which can differ from the box text: typing "0" in the
    // maximum name length box shows "0" but stores "1".
    QString value(int row) const { return dialog->parameters()[std::size_t(row)].value; }
    void type(int row, const QString& keys, bool clear = true)
    {
        dialog->selectParameter(row);
        // With clear false the keys are added at the caret, so a stored "C" plus typed "d1e" gives
        // "CDE" under the upper-letters filter.
        if (clear)
            valueBox()->clear();
        QTest::keyClicks(valueBox(), keys);
    }
    void choose(int row, int option)
    {
        dialog->selectParameter(row);
        // On the indicator: a radio button takes clicks on its indicator and caption only.
        auto* button = child<QRadioButton>(QStringLiteral("optValue%1").arg(option + 1).toLatin1().constData());
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, button->height() / 2));
    }
    /// Pops up the variables menu with Alt+V in the value box and picks the item inserting `text`.
    void pickVariable(const QString& text)
    {
        bool found = false;
        // The watcher is armed before the key press so it is waiting when the menu comes up; the
        // tests read `found` afterwards as whether a menu appeared.
        ActOnWindowLater<QMenu>(
            [text](QMenu* menu) {
                const QList<QAction*> all = menu->findChildren<QAction*>();
                for (QAction* action : all) {
                    // Items are matched on their data, the text they insert, not on their caption.
                    if (action->data().toString() == text) {
                        action->trigger();
                        break;
                    }
                }
                // The menu is closed even when no item matched, so the key press returns and the
                // missing pick shows up as an unchanged value.
                menu->close();
            },
            found);
        QTest::keyClick(valueBox(), Qt::Key_V, Qt::AltModifier);
        EXPECT_TRUE(found);
    }

    Settings saved;
    Settings settings;
    QString scanFolder = QStringLiteral("/tmp/");
    QStringList helpPages; // what F1 asked the manual for
    std::unique_ptr<frmRuleEditor> dialog;
};

// ---- opening ----

TEST_F(RuleEditorTest, F1ShowsTheManualOnVariablesFromTheValueBoxAndOnRulesElsewhere)
{
    open();
    show();
    pick(QStringLiteral("Title & Extension"), QStringLiteral("Create a new name"));
    dialog->selectParameter(0);
    valueBox()->setFocus();
    // F1 in the value box asks for the variables page, and from the comment box for the rules
    // page, in that order.
    QTest::keyClick(valueBox(), Qt::Key_F1);
    child<QLineEdit>("txtComment")->setFocus();
    QTest::keyClick(child<QLineEdit>("txtComment"), Qt::Key_F1);
    EXPECT_EQ(helpPages, (QStringList{QStringLiteral("variables.html"), QStringLiteral("rules.html")}));
}

TEST_F(RuleEditorTest, AddModeOpensOnTheFirstRuleOfTheFirstCategoryWithItsDefaults)
{
    open();
    show();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral(" Add New Rule"));
    EXPECT_EQ(child<QPushButton>("cmdOK")->text(), QStringLiteral("&Add"));
    EXPECT_EQ(child<QPushButton>("cmdOK")->toolTip(), QStringLiteral("Add to list of rules"));
    // The category combo holds six categories, and Add mode starts on the first one and its first
    // rule.
    EXPECT_EQ(child<QComboBox>("cboCategory")->count(), 6);
    EXPECT_EQ(child<QComboBox>("cboCategory")->currentText(), QStringLiteral("Title & Extension"));
    EXPECT_EQ(child<QComboBox>("cboRule")->currentText(), QStringLiteral("Create a new name"));
    // An empty parameter still appears in the rule text as "<New Text=>", and lblRuleLine shows
    // the same string as ruleText().
    EXPECT_EQ(dialog->ruleText(), QStringLiteral("Create a new name: <New Text=> <Apply To=Title>"));
    EXPECT_EQ(child<QLabel>("lblRuleLine")->text(), dialog->ruleText());
    EXPECT_EQ(child<QLabel>("lblParamName")->text(), QStringLiteral("(New Text)"));
    EXPECT_TRUE(child<QComboBox>("cboCategory")->hasFocus());
    EXPECT_TRUE(child<QLabel>("imgStep4")->toolTip().contains(QStringLiteral("Add button")));
    // The checkbox mirrors settings.AdvancedRules, which SetUp turned on.
    EXPECT_TRUE(child<QCheckBox>("chkAdvanced")->isChecked());
}

// Every parameter of every rule shows the editor of its kind, filled with its value.
TEST_F(RuleEditorTest, EveryParameterOfTheCatalogueShowsTheEditorOfItsKind)
{
    open();
    show();
    // One counter per EditorKind, indexed by its integer value; the final loop requires each of
    // the five kinds to occur somewhere in the catalogue.
    int kindsSeen[5] = {};
    for (const RuleSpec& rule : Catalogue()) {
        pick(rule.category.toString(), rule.name.toString());
        ASSERT_EQ(int(dialog->parameters().size()), int(rule.params.size())) << rule.name.toString().toStdString();
        for (int row = 0; row < int(rule.params.size()); ++row) {
            const ParamSpec& param = rule.params[std::size_t(row)];
            SCOPED_TRACE((rule.name.toString() + QStringLiteral(" / ") + param.name.toString()).toStdString());
            dialog->selectParameter(row);
            const EditorKind kind = param.editor;
            ++kindsSeen[int(kind)];
            // The three text kinds share the one value box; only VariableText adds the variables
            // button and only FilePath adds the browse button.
            const bool text = kind == EditorKind::VariableText || kind == EditorKind::PlainText
                || kind == EditorKind::FilePath;
            EXPECT_EQ(valueBox()->isVisible(), text);
            EXPECT_EQ(child<QToolButton>("cmdVariables")->isVisible(), kind == EditorKind::VariableText);
            EXPECT_EQ(child<QPushButton>("cmdBrowse")->isVisible(), kind == EditorKind::FilePath);
            EXPECT_EQ(child<QComboBox>("cboValue")->isVisible(), kind == EditorKind::DropDownList);
            const QStringList values = SplitAllowedValues(param.allowedValues);
            if (text) {
                EXPECT_EQ(valueBox()->text(), param.defaultValue.toString());
            }
            if (kind == EditorKind::DropDownList) {
                EXPECT_EQ(child<QComboBox>("cboValue")->count(), values.size());
                EXPECT_EQ(child<QComboBox>("cboValue")->currentText(), param.defaultValue.toString());
            }
            // There are always three radio buttons; those past the number of allowed values stay
            // hidden, and a shown one is checked exactly when its value equals the default.
            for (int option = 0; option < 3; ++option) {
                auto* button = dialog->findChild<QRadioButton*>(QStringLiteral("optValue%1").arg(option + 1));
                const bool shown = kind == EditorKind::OptionButtons && option < values.size();
                EXPECT_EQ(button->isVisible(), shown);
                if (shown) {
                    EXPECT_EQ(button->isChecked(), values[option] == param.defaultValue);
                }
            }
        }
    }
    for (int kind = 0; kind < 5; ++kind)
        EXPECT_GT(kindsSeen[kind], 0) << kind;
}

TEST_F(RuleEditorTest, OptionWithAnAmpersandShowsItLiterallyAndStoresItAsWritten)
{
    open();
    show();
    pick(QStringLiteral("Spaces"), QStringLiteral("Remove spaces"));
    choose(0, 2);
    // The caption doubles the ampersand because Qt reads a single & in button text as a mnemonic
    // marker; the stored value and the rule text keep one &.
    EXPECT_EQ(child<QRadioButton>("optValue3")->text(), QStringLiteral("Leading && Trailing"));
    EXPECT_EQ(value(0), QStringLiteral("Leading & Trailing"));
    EXPECT_EQ(dialog->ruleText(), QStringLiteral("Remove spaces: <Type=Leading & Trailing> <Apply To=Title>"));
}

TEST_F(RuleEditorTest, DropDownPickStoresTheValue)
{
    open();
    show();
    pick(QStringLiteral("Sorting"), QStringLiteral("Sort the list"));
    auto* list = child<QComboBox>("cboValue");
    const int size = list->findText(QStringLiteral("Size (Descending)"));
    ASSERT_GE(size, 0);
    list->setCurrentIndex(size);
    // setCurrentIndex does not emit activated, which Qt emits only for user picks, so the test
    // emits it to act like a user choosing the item.
    Q_EMIT list->activated(size);
    EXPECT_EQ(value(0), QStringLiteral("Size (Descending)"));
    EXPECT_TRUE(dialog->ruleText().startsWith(QStringLiteral("Sort the list: <Sorting Type=Size (Descending)>")));
}

TEST_F(RuleEditorTest, FoldersOnlySortingOffersNoSizes)
{
    open(frmRuleEditor::Mode::Add, true);
    show();
    pick(QStringLiteral("Sorting"), QStringLiteral("Sort the list"));
    // In folders-only mode the size orders are dropped from the sort list while the modified-date
    // orders remain.
    EXPECT_EQ(child<QComboBox>("cboValue")->findText(QStringLiteral("Size (Ascending)")), -1);
    EXPECT_GE(child<QComboBox>("cboValue")->findText(QStringLiteral("Modified (Ascending)")), 0);
}

// ---- typing and the key filters ----

TEST_F(RuleEditorTest, DigitsOnlyRefusesOtherKeysAndKeepsTheValueWithinItsRange)
{
    open();
    show();
    pick(QStringLiteral("Miscellaneous"), QStringLiteral("Set maximum name length"));
    // Letters and the dash are refused, so "1x2-3" becomes "123".
    type(0, QStringLiteral("1x2-3"));
    EXPECT_EQ(valueBox()->text(), QStringLiteral("123"));
    EXPECT_EQ(value(0), QStringLiteral("123"));
    // The box keeps what was typed but the stored value is clamped: "0" is stored as "1" and
    // "99999" as "10000".
    type(0, QStringLiteral("0"));
    EXPECT_EQ(valueBox()->text(), QStringLiteral("0"));
    EXPECT_EQ(value(0), QStringLiteral("1"));
    type(0, QStringLiteral("99999"));
    EXPECT_EQ(value(0), QStringLiteral("10000"));
    // Pasted text passes the same filter.
    valueBox()->clear();
    valueBox()->insert(QStringLiteral("4a5"));
    // insert() does not emit textEdited, so the test emits it to run the same edit handling a
    // paste would.
    Q_EMIT valueBox()->textEdited(valueBox()->text());
    EXPECT_EQ(valueBox()->text(), QStringLiteral("45"));
    EXPECT_EQ(value(0), QStringLiteral("45"));
}

TEST_F(RuleEditorTest, NameCharsRefuseCharactersNamesCannotHold)
{
    open();
    show();
    type(0, QStringLiteral("a/b:c*d?e\"f<g>h|i\\j"));
    EXPECT_EQ(value(0), QStringLiteral("abcdefghij"));
    EXPECT_EQ(dialog->ruleText(), QStringLiteral("Create a new name: <New Text=abcdefghij> <Apply To=Title>"));
}

// ---- numbering types ----

TEST_F(RuleEditorTest, EditingAnAlphabeticalRuleKeepsItsValuesUntilTheTypeChanges)
{
    open(frmRuleEditor::Mode::Edit);
    // In Edit mode the rule is loaded before the dialog is shown; the third option, Alphabetical,
    // ends up checked.
    ASSERT_TRUE(dialog->loadRule({QStringLiteral("Auto Numbering"),
                                  EdgeNumber + QStringLiteral(": <Numbering Type=Alphabetical> <Start With=C> "
                                                              "<Increment By=3> <Minimum Width=4> "
                                                              "<Reset on Path Change=False> <Insert Where=End>"),
                                  QStringLiteral("letters"), false}));
    show();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral(" Edit Selected Rule"));
    EXPECT_EQ(child<QPushButton>("cmdOK")->text(), QStringLiteral("&Update"));
    EXPECT_EQ(child<QLineEdit>("txtComment")->text(), QStringLiteral("letters"));
    EXPECT_TRUE(child<QRadioButton>("optValue3")->isChecked());
    EXPECT_EQ(value(1), QStringLiteral("C"));
    EXPECT_EQ(value(2), QStringLiteral("3"));
    EXPECT_EQ(value(3), QStringLiteral("4"));
    EXPECT_EQ(dialog->filterOf(1), KeyFilter::UpperLetters);

    // Under UpperLetters, typed letters are uppercased and the digit is refused: "C" + "d1e" gives
    // "CDE".
    type(1, QStringLiteral("d1e"), false);
    EXPECT_EQ(value(1), QStringLiteral("CDE"));
    type(2, QStringLiteral("x7"));
    EXPECT_EQ(value(2), QStringLiteral("7"));

    // Changing the numbering type resets Start With, Increment By and Minimum Width to 1, 1 and 2,
    // while Reset on Path Change and Insert Where keep False and End.
    choose(0, 0); // Decimal
    EXPECT_EQ(value(1), QStringLiteral("1"));
    EXPECT_EQ(value(2), QStringLiteral("1"));
    EXPECT_EQ(value(3), QStringLiteral("2"));
    EXPECT_EQ(dialog->filterOf(1), KeyFilter::DigitsOnly);
    EXPECT_EQ(dialog->ruleText(),
              EdgeNumber + QStringLiteral(": <Numbering Type=Decimal> <Start With=1> <Increment By=1> "
                                          "<Minimum Width=2> <Reset on Path Change=False> <Insert Where=End>"));
}

TEST_F(RuleEditorTest, PickingTheSameNumberingTypeAgainKeepsTheValues)
{
    open();
    show();
    pick(QStringLiteral("Auto Numbering"), EdgeNumber);
    choose(0, 1); // Hexadecimal
    EXPECT_EQ(dialog->filterOf(1), KeyFilter::HexDigits);
    EXPECT_EQ(dialog->filterOf(3), KeyFilter::DigitsOnly);
    // Under HexDigits the default "1" plus "fg0" becomes "1F0": f is uppercased and g, not a hex
    // digit, is refused.
    type(1, QStringLiteral("fg0"), false);
    EXPECT_EQ(value(1), QStringLiteral("1F0"));
    // Choosing the type already checked leaves the start value alone; only switching to another
    // type resets it, here to "A" for Alphabetical.
    choose(0, 1);
    EXPECT_EQ(value(1), QStringLiteral("1F0"));
    choose(0, 2); // Alphabetical
    EXPECT_EQ(value(1), QStringLiteral("A"));
    EXPECT_EQ(dialog->filterOf(1), KeyFilter::UpperLetters);
    EXPECT_EQ(dialog->filterOf(2), KeyFilter::DigitsOnly);
}

TEST_F(RuleEditorTest, KeepsItsSizeWhateverRuleAndParameterIsShown)
{
    // Sized once for the largest page: picking rules and parameters neither
    // widens the window nor leaves it wider than it was.
    open();
    show();
    const QSize first = dialog->size();
    auto* categories = child<QComboBox>("cboCategory");
    auto* rules = child<QComboBox>("cboRule");
    // Walks every category, each of its rules and each parameter row; processEvents lets layout
    // changes land before the size is compared.
    for (int c = 0; c < categories->count(); ++c) {
        categories->setCurrentIndex(c);
        for (int r = 0; r < rules->count(); ++r) {
            rules->setCurrentIndex(r);
            for (int row = 0; row < int(dialog->parameters().size()); ++row) {
                dialog->selectParameter(row);
                QApplication::processEvents();
                // ASSERT stops the test at the first rule and row that changes the size, naming
                // both.
                ASSERT_EQ(dialog->size(), first) << rules->currentText().toStdString() << " " << row;
                ASSERT_LE(dialog->minimumSizeHint().width(), first.width()) << rules->currentText().toStdString();
            }
        }
    }
}

// ---- the variables menu ----

TEST_F(RuleEditorTest, VariableIsInsertedAtTheCaretOrOverTheSelection)
{
    open();
    show();
    type(0, QStringLiteral("abcd"));
    valueBox()->setCursorPosition(2);
    // The caret sits at 2, so the variable goes between "ab" and "cd" and the caret ends after it:
    // 2 + 10 characters = 12.
    pickVariable(QStringLiteral("%file_ext%"));
    EXPECT_EQ(valueBox()->text(), QStringLiteral("ab%file_ext%cd"));
    EXPECT_EQ(valueBox()->cursorPosition(), 12);
    EXPECT_EQ(value(0), QStringLiteral("ab%file_ext%cd"));

    type(0, QStringLiteral("abcd"));
    // Selecting from 1 for 2 characters covers "bc", which the inserted variable replaces.
    valueBox()->setSelection(1, 2);
    pickVariable(QStringLiteral("%file_ext%"));
    EXPECT_EQ(valueBox()->text(), QStringLiteral("a%file_ext%d"));

    // Passing an empty string just clears the box, so the variable becomes the whole value.
    type(0, QString());
    pickVariable(QStringLiteral("%curr_date[yyyy-mm-dd]%"));
    EXPECT_EQ(valueBox()->text(), QStringLiteral("%curr_date[yyyy-mm-dd]%"));
    EXPECT_EQ(dialog->ruleText(),
              QStringLiteral("Create a new name: <New Text=%curr_date[yyyy-mm-dd]%> <Apply To=Title>"));
}

TEST_F(RuleEditorTest, TypingAfterAnInsertedVariableGoesAtTheCaret)
{
    // Back from the menu the box must not select its whole text, or the next
    // key would replace it.
    open();
    show();
    type(0, QStringLiteral("abcd"));
    valueBox()->setFocus(Qt::TabFocusReason);
    // Tab focus selects the box's text; End and then Left twice leave the caret at 2 with nothing
    // selected.
    QTest::qWait(20); // entering the box selected its text
    QTest::keyClick(valueBox(), Qt::Key_End);
    QTest::keyClick(valueBox(), Qt::Key_Left);
    QTest::keyClick(valueBox(), Qt::Key_Left);
    pickVariable(QStringLiteral("%file_ext%"));
    QTest::qWait(20);
    QTest::keyClicks(valueBox(), QStringLiteral("Z"));
    // The typed Z lands right after the inserted variable, not over a selection.
    EXPECT_EQ(valueBox()->text(), QStringLiteral("ab%file_ext%Zcd"));
    EXPECT_EQ(value(0), QStringLiteral("ab%file_ext%Zcd"));

    // The same from the variables button.
    bool found = false;
    ActOnWindowLater<QMenu>(
        [](QMenu* menu) {
            for (QAction* action : menu->findChildren<QAction*>())
                if (action->data().toString() == QLatin1String("%file_ext%")) {
                    action->trigger();
                    break;
                }
            menu->close();
        },
        found);
    QTest::mouseClick(child<QToolButton>("cmdVariables"), Qt::LeftButton);
    ASSERT_TRUE(found);
    QTest::qWait(20);
    QTest::keyClicks(valueBox(), QStringLiteral("Y"));
    // The second insertion goes at the caret after Z, and Y follows it.
    EXPECT_EQ(valueBox()->text(), QStringLiteral("ab%file_ext%Z%file_ext%Ycd"));
}

TEST_F(RuleEditorTest, ClosingTheMenuWithoutAPickChangesNothing)
{
    open();
    show();
    type(0, QStringLiteral("abc"));
    bool found = false;
    // The menu is closed without triggering anything, so the value must stay "abc".
    ActOnWindowLater<QMenu>([](QMenu* menu) { menu->close(); }, found);
    QTest::mouseClick(child<QToolButton>("cmdVariables"), Qt::LeftButton);
    EXPECT_TRUE(found);
    EXPECT_EQ(valueBox()->text(), QStringLiteral("abc"));
}

TEST_F(RuleEditorTest, AltVOutsideAVariableTextBoxOpensNoMenu)
{
    open();
    show();
    pick(QStringLiteral("Title & Extension"), QStringLiteral("Find and replace text"));
    for (const auto& [category, rule] : {std::pair{QStringLiteral("Title & Extension"), QStringLiteral("Find and replace text")},
                                         std::pair{QStringLiteral("Title & Extension"), QStringLiteral("Set as line from text file")}}) {
        pick(category, rule);
        dialog->selectParameter(0);
        // `found` starts true and the watcher gives up after 300 ms; waiting 350 ms lets it
        // finish, so `found` ends true only if a menu appeared.
        bool found = true;
        ActOnWindowLater<QMenu>([](QMenu* menu) { menu->close(); }, found, 300);
        QTest::keyClick(valueBox(), Qt::Key_V, Qt::AltModifier);
        QTest::qWait(350);
        EXPECT_FALSE(found) << rule.toStdString();
        // Alt+V also puts no "v" into the box, so the value stays empty.
        EXPECT_EQ(value(0), QString());
    }
}

TEST_F(RuleEditorTest, FoldersOnlyMenuHasNoFileContentGroupsAndFolderCaptions)
{
    const auto visibleCaptions = [](QMenu* menu) {
        QStringList captions;
        for (QAction* action : menu->actions())
            if (action->isVisible() && !action->isSeparator())
                captions << action->text();
        return captions;
    };
    open(frmRuleEditor::Mode::Add, true);
    // The menu is read without showing the dialog; only visible, non-separator actions count.
    QStringList top = visibleCaptions(dialog->variablesMenu());
    for (const char* gone : {"MP3 Files", "MIDI Files", "HTML Files", "JPEG Files", "Video Files", "File size (bytes)",
                             "File size (fixed)"})
        EXPECT_FALSE(top.contains(QString::fromLatin1(gone))) << gone;
    EXPECT_TRUE(top.contains(QStringLiteral("Current folder extension")));
    EXPECT_TRUE(top.contains(QStringLiteral("Current folder title (without extension)")));
    EXPECT_TRUE(top.contains(QStringLiteral("Documents")));
    QMenu* date = nullptr;
    for (QAction* action : dialog->variablesMenu()->actions())
        if (action->text() == QStringLiteral("Date"))
            date = action->menu();
    ASSERT_NE(date, nullptr);
    // In folders-only mode the Date submenu keeps just the system date and the folder modified
    // date.
    EXPECT_EQ(visibleCaptions(date), (QStringList{"System - Current", "Folder - Modified"}));

    // Reopening without folders-only replaces the dialog, and the full top-level menu must appear
    // in this exact order.
    open(frmRuleEditor::Mode::Add, false);
    top = visibleCaptions(dialog->variablesMenu());
    EXPECT_EQ(top, (QStringList{"Select a variable", "Time", "Date", "File size (bytes)", "File size (fixed)",
                                "Current file extension", "Current file title (without extension)", "Parent folder",
                                "MP3 Files", "HTML Files", "MIDI Files", "JPEG Files", "Video Files", "Documents",
                                "Misc."}));
}

// ---- advanced rules, browse, drops, keys ----

TEST_F(RuleEditorTest, UntickingAdvancedRulesRefillsTheRuleListAndStoresTheSetting)
{
    open();
    show();
    pick(QStringLiteral("Title & Extension"), QStringLiteral("Find and replace text (Advanced)"));
    type(1, QStringLiteral("x"));
    // Unticking writes false into the dialog's settings and refills the rule list, so the
    // selection falls back to the first rule with its defaults and the typed "x" is lost.
    QTest::mouseClick(child<QCheckBox>("chkAdvanced"), Qt::LeftButton);
    EXPECT_FALSE(settings.AdvancedRules);
    EXPECT_EQ(child<QComboBox>("cboRule")->currentText(), QStringLiteral("Create a new name"));
    EXPECT_EQ(child<QComboBox>("cboRule")->findText(QStringLiteral("Find and replace text (Advanced)")), -1);
    EXPECT_EQ(dialog->ruleText(), QStringLiteral("Create a new name: <New Text=> <Apply To=Title>"));
}

TEST_F(RuleEditorTest, EditModeDoesNotOpenAnAdvancedRuleWhileTheyAreHiddenNorAnUnknownOne)
{
    settings.AdvancedRules = false;
    open(frmRuleEditor::Mode::Edit);
    // Loading fails for an advanced rule while advanced rules are hidden, for an unknown rule name
    // and for an unknown category; each attempt gets a fresh dialog.
    EXPECT_FALSE(dialog->loadRule({QStringLiteral("Letters"), QStringLiteral("Set word separators: <Characters= _>"),
                                   {}, true}));
    open(frmRuleEditor::Mode::Edit);
    EXPECT_FALSE(dialog->loadRule({QStringLiteral("Letters"), QStringLiteral("No such rule: <A=1>"), {}, true}));
    open(frmRuleEditor::Mode::Edit);
    EXPECT_FALSE(dialog->loadRule({QStringLiteral("Nothing"), QStringLiteral("Remove spaces: <Type=Leading>"), {}, true}));
    open(frmRuleEditor::Mode::Edit);
    // Spaces around the category and before the colon are accepted, and the Apply To parameter
    // absent from the text comes back empty.
    EXPECT_TRUE(dialog->loadRule({QStringLiteral(" Spaces "), QStringLiteral("Remove spaces : <Type=Leading>"), {}, true}));
    EXPECT_EQ(dialog->ruleText(), QStringLiteral("Remove spaces: <Type=Leading> <Apply To=>"));
}

TEST_F(RuleEditorTest, BrowseStartsInTheScanFolderAndCancelKeepsTheValue)
{
    open();
    QStringList starts;
    QString answer = QStringLiteral("/some/list.txt");
    // The file asker receives the start folder and returns the chosen path; an empty answer acts
    // as a cancel.
    dialog->setFileAsker([&](const QString& start) {
        starts << start;
        return answer;
    });
    show();
    pick(QStringLiteral("Title & Extension"), QStringLiteral("Set as line from text file"));
    QTest::mouseClick(child<QPushButton>("cmdBrowse"), Qt::LeftButton);
    EXPECT_EQ(starts, QStringList{scanFolder});
    EXPECT_EQ(value(0), answer);
    EXPECT_EQ(valueBox()->text(), answer);
    answer.clear();
    QTest::mouseClick(child<QPushButton>("cmdBrowse"), Qt::LeftButton);
    // After the empty answer the earlier path is still the value.
    EXPECT_EQ(value(0), QStringLiteral("/some/list.txt"));
}

TEST_F(RuleEditorTest, DroppedFileSetsAFilePathValueOnlyWhenItExists)
{
    TempDir dir;
    quelt::test::WriteBytes(dir.file(QStringLiteral("names.txt")).toStdString(), "a\r\n");
    open();
    show();
    pick(QStringLiteral("Title & Extension"), QStringLiteral("Set as line from text file"));
    const auto drop = [this](const QString& path) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        // The drag-enter event goes first so the box can accept the drag before the drop arrives.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(valueBox(), &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(valueBox(), &event);
        return event.isAccepted();
    };
    // The drop of a path that does not exist is still accepted but leaves the value empty; only an
    // existing file sets it.
    EXPECT_TRUE(drop(dir.file(QStringLiteral("missing.txt"))));
    EXPECT_EQ(value(0), QString());
    EXPECT_TRUE(drop(dir.file(QStringLiteral("names.txt"))));
    EXPECT_EQ(value(0), dir.file(QStringLiteral("names.txt")));
}

TEST_F(RuleEditorTest, EnterInTheCommentBoxAcceptsAndEscapeCancels)
{
    open();
    show();
    // Return in the comment box accepts the dialog, and the stored comment is trimmed from "  note
    // " to "note".
    QTest::keyClicks(child<QLineEdit>("txtComment"), QStringLiteral("  note "));
    QTest::keyClick(child<QLineEdit>("txtComment"), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->rule().comment, QStringLiteral("note"));
    EXPECT_EQ(dialog->rule().category, QStringLiteral("Title & Extension"));

    open();
    show();
    // Escape, even with focus on the category combo, rejects the dialog.
    QTest::keyClick(child<QComboBox>("cboCategory"), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(RuleEditorTest, EnteringTheValueBoxSelectsItsText)
{
    open();
    show();
    pick(QStringLiteral("Miscellaneous"), QStringLiteral("Set maximum name length"));
    child<QComboBox>("cboCategory")->setFocus();
    valueBox()->setFocus(Qt::TabFocusReason);
    // The selection appears only after focus entry is handled, hence the wait of up to 1000 ms;
    // the default value selected is "8".
    ASSERT_TRUE(quelt::test::WaitFor([this] { return valueBox()->hasSelectedText(); }, 1000));
    EXPECT_EQ(valueBox()->selectedText(), QStringLiteral("8"));
}

TEST_F(RuleEditorTest, HoveringAParameterShowsItsDescriptionOnlyInHelpMode)
{
    open();
    show();
    auto* view = child<QTreeView>("lvwParams");
    auto* tip = dialog->findChild<BalloonTip*>();
    ASSERT_NE(tip, nullptr);
    // The balloon waits 400 ms before showing and stays up for 15 s.
    EXPECT_EQ(tip->showDelay(), 400);
    EXPECT_EQ(tip->keepTime(), 15000);
    const QPoint row1 = view->visualRect(view->model()->index(1, 0)).center();
    // A synthetic move over the centre of row 1 stands in for hovering that parameter.
    QMouseEvent move(QEvent::MouseMove, row1, view->viewport()->mapToGlobal(row1), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    EXPECT_EQ(tip->tipText(), QStringLiteral("Determine on which part of the name this rule will be applied."));
    // The text is set at once, but the balloon may still be waiting out its delay, so pending
    // counts as shown.
    EXPECT_TRUE(tip->isPending() || tip->isVisible());
    tip->hideTip();

    settings.RulesHelpMode = false;
    open();
    show();
    view = child<QTreeView>("lvwParams");
    tip = dialog->findChild<BalloonTip*>();
    // The same move event is sent to a fresh dialog with help mode off, and the balloon must
    // neither be pending nor visible.
    QCoreApplication::sendEvent(view->viewport(), &move);
    EXPECT_FALSE(tip->isPending() || tip->isVisible());
}

} // namespace
