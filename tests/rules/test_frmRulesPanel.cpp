/*
 * Tests for RulesPanel, the widget that shows a RulesList through a RulesListModel and changes it
 * through buttons, menus, keys, a rule editor dialog, rule files and drag and drop. The fixture
 * builds one panel over its own `rules` list and scripted `prompt`, and swaps the file dialog for
 * a lambda that records each request and answers with `fileAnswer`. A QSignalSpy counts
 * `rulesChanged`, which is how the tests check that the panel tells its window about each change.
 * Tests find controls by objectName, drive them with real clicks, key presses, triggered actions
 * or hand-made drag events, then check rule order, selection, check marks, prompts asked and the
 * change count.
 */
#include "rules/ui/RulesPanel.h"

#include "TestSupport.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "rules/RuleListFile.h"
#include "rules/RulesList.h"
#include "rules/ui/RulesListModel.h"
#include "rules/ui/frmRuleEditor.h"
#include "ui/BalloonTip.h"
#include "ui/KitTestSupport.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <map>
#include <memory>

using namespace quelt;
using quelt::test::ActOnWindowLater;
using quelt::test::TempDir;

namespace {

// Rule text in the form the editor composes for "Find and replace text" with "_" typed as the
// first value and a space as the second; the add test expects exactly this string back.
const QString FindReplace =
    QStringLiteral("Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>");
// Starting text for the edit test, which expects both of its options to be replaced by other radio
// choices.
const QString RemoveSpaces = QStringLiteral("Remove spaces: <Type=Leading> <Apply To=Title>");

// Builds a rule in category "Letters" whose text is `name` followed by ": <A=1>", so RuleName
// gives back `name`; with fill's single letters, order() reads like "ABC".
RuleLine Rule(const QString& name, bool enabled = true, const QString& comment = {})
{
    // Brace order is category, text, comment, enabled, the same order the tests' literal RuleLines
    // use.
    return {QStringLiteral("Letters"), name + QStringLiteral(": <A=1>"), comment, enabled};
}

// The panel over a rules list, shown and active, with the settings restored afterwards.
class RulesPanelTest : public quelt::test::KitTest {
protected:
    // Runs before each test; settings are copied first so that whatever a test sets is undone in
    // TearDown.
    void SetUp() override
    {
        KitTest::SetUp();
        savedSettings = AppSettings();
        // Off by default so removals ask nothing and use up no scripted answers; the tests that
        // check the question turn it back on.
        AppSettings().ConfirmRuleDeletion = false;
        // Tests later assign a new ScriptedPrompt to `prompt` and expect the panel to use its
        // answers, so they rely on the panel seeing this member rather than a snapshot of it.
        panel = std::make_unique<RulesPanel>(rules, prompt);
        // Checks the model's signals and index rules on every change for the whole test; Warning
        // mode reports a broken contract as a warning instead of aborting.
        tester = std::make_unique<QAbstractItemModelTester>(panel->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
        // Each request is kept for inspection, and the answer is whatever the test put in
        // `fileAnswer`; an empty answer is how the tests play a cancelled dialog.
        panel->setFileNameAsker([this](const RulesPanel::FileRequest& request) {
            fileRequests.push_back(request);
            return fileAnswer;
        });
        // Created after the panel, so only changes made from here on are counted; fill() clears it
        // again.
        changes = std::make_unique<QSignalSpy>(panel.get(), &RulesPanel::rulesChanged);
        panel->resize(700, 320);
        panel->show();
        panel->activateWindow();
        // Key clicks and hover tooltips need an active window; ASSERT stops the test here instead
        // of letting later steps fail for an unrelated reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    }
    void TearDown() override
    {
        // The tester goes first because it watches the model returned by the panel, and must not
        // be left observing it while the panel is torn down.
        tester.reset();
        panel.reset();
        // Settings are restored only after the panel is gone, so the panel never sees them change
        // under it.
        AppSettings() = savedSettings;
        KitTest::TearDown();
    }

    // Looks up a control by objectName anywhere below the panel and reports the missing name as a
    // test failure.
    template <class T>
    T* child(const char* name) const
    {
        T* found = panel->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    QTreeView* view() const { return panel->view(); }

    /// Rules named "A", "B", ... (the text before the colon).
    void fill(int count)
    {
        // Letters start at 'A', so fill(3) appends rules named A, B and C in that order.
        for (int i = 0; i < count; ++i)
            rules.append(Rule(QString(QChar(u'A' + i))));
        // Appends made by the fixture are not what the tests measure, so the spy starts from zero
        // afterwards.
        changes->clear();
    }
    // Concatenates the rule names in list order, e.g. "BADCE" after moving B and D up one row in a
    // list of five.
    QString order() const
    {
        QString names;
        for (const RuleLine& rule : rules.rules())
            names += RuleName(rule.text);
        return names;
    }
    // Replaces the view's selection with whole rows; the current index goes to the first given row
    // with NoUpdate, so setting it adds no row of its own to the selection.
    void select(const std::vector<int>& rows)
    {
        view()->clearSelection();
        for (int row : rows)
            view()->selectionModel()->select(panel->model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (!rows.empty())
            view()->selectionModel()->setCurrentIndex(panel->model()->index(rows.front(), 0),
                                                      QItemSelectionModel::NoUpdate);
    }
    // Sorted because selectedRows() lists rows in the order they were selected, not in row order.
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : view()->selectionModel()->selectedRows())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    QString totalText() const { return child<QLabel>("lblTotalRules")->text(); }
    // A real mouse click, so a disabled button ignores it just as it would for a user.
    void click(const char* button) { QTest::mouseClick(child<QAbstractButton>(button), Qt::LeftButton); }
    // Triggers the action without opening its menu; QAction does nothing on trigger() while it is
    // disabled.
    void trigger(const char* action) { child<QAction>(action)->trigger(); }

    // Writes through WriteRulesFile so the file has the exact format the panel's import reads;
    // returns the full path inside the test's temporary folder.
    QString writeRulesFile(const std::vector<RuleLine>& content, const QString& name = QStringLiteral("set.rls"))
    {
        const QString path = dir.file(name);
        EXPECT_TRUE(WriteRulesFile(path, content));
        return path;
    }
    // Plays a drag and drop of one local file onto the middle of the view: the drag enter decides
    // `dragAccepted`, and the drop is sent either way so tests can also check that a refused drop
    // changes nothing.
    void dropFile(const QString& path)
    {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = view()->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view()->viewport(), &enter);
        dragAccepted = enter.isAccepted();
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view()->viewport(), &drop);
    }

    // Copy of the whole settings object taken in SetUp and written back in TearDown.
    Settings savedSettings;
    // The list the panel shows and changes; tests append to it directly and read it back to check
    // results.
    RulesList rules;
    // Gives the scripted answers, one per question, and records each question asked in `asked`.
    ScriptedPrompt prompt;
    std::unique_ptr<RulesPanel> panel;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<QSignalSpy> changes;
    // Every call the panel made to the file name asker, in order.
    std::vector<RulesPanel::FileRequest> fileRequests;
    // Answer returned to each file name request; empty plays a cancelled dialog.
    QString fileAnswer;
    // Whether the last dropFile() drag enter was accepted.
    bool dragAccepted = false;
    // Temporary folder for the rule files tests write and export.
    TempDir dir;
};

} // namespace

// ---- the model ----

TEST_F(RulesPanelTest, ModelShowsTheRulesWithTheirCheckMarksAndFollowsEveryChange)
{
    RulesListModel* model = panel->model();
    // Columns are Category, Rule and Comment, as the header checks below expect.
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Category"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Rule"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Comment"));

    // The unchecked rule appended first ends up on row 1 once "A" is inserted before it.
    rules.append({QStringLiteral("Title & Extension"), FindReplace, QStringLiteral("note"), false});
    rules.insert(0, Rule(QStringLiteral("A")));
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("Title & Extension"));
    EXPECT_EQ(model->index(1, 1).data().toString(), FindReplace);
    EXPECT_EQ(model->index(1, 2).data().toString(), QStringLiteral("note"));
    // Only column 0 carries a check state; the Rule column returns no value for CheckStateRole and
    // is not user-checkable.
    EXPECT_EQ(model->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_FALSE(model->index(0, 1).data(Qt::CheckStateRole).isValid());
    EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsUserCheckable);

    // One dataChanged is expected per call: one for the new check mark and one for the replaced
    // rule, two in all.
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    rules.setChecked(1, true);
    rules.setRule(0, Rule(QStringLiteral("Z")));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("Z: <A=1>"));

    // A reordering keeps the selection with its rules.
    rules.append(Rule(QStringLiteral("C")));
    // The list is now Z, the find-and-replace rule, C; row 2 (C) is selected in the view, and the
    // same rule is marked in the RuleSelection passed to moveSelected.
    select({2});
    RuleSelection selected{false, false, true};
    rules.moveSelected(selected, MoveDirection::Top);
    EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("C: <A=1>"));
    // After C moves to the top, the view's selection has followed it from row 2 to row 0.
    EXPECT_EQ(selectedRows(), QList<int>{0});

    // Removes row 0, then assign replaces everything with X and Y, then clear empties the list;
    // the model tester checks each step's signals.
    rules.removeSelected({true, false, false});
    rules.assign({Rule(QStringLiteral("X")), Rule(QStringLiteral("Y"))});
    EXPECT_EQ(model->rowCount(), 2);
    rules.clear();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(RulesPanelTest, TickingACheckBoxReachesTheRulesListAndTellsTheWindow)
{
    fill(3);
    RulesListModel* model = panel->model();
    // A click on the check box of the second row.
    QStyleOptionViewItem option;
    option.initFrom(view()->viewport());
    option.rect = view()->visualRect(model->index(1, 0));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box = view()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view());
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    // Rule B starts checked (fill uses the default `enabled`), so one click unchecks it and emits
    // one rulesChanged.
    EXPECT_FALSE(rules.isChecked(1));
    EXPECT_EQ(changes->count(), 1);

    // Space on the current row, whichever column is current.
    view()->setCurrentIndex(model->index(2, 2));
    QTest::keyClick(view(), Qt::Key_Space);
    EXPECT_FALSE(rules.isChecked(2));
    EXPECT_TRUE(rules.isChecked(0));
    EXPECT_EQ(changes->count(), 2);
}

// ---- enabling rules ----

struct EnablingCase {
    // Test name suffix.
    const char* name;
    // Number of rules fill() adds.
    int rules;
    // Whether the four move buttons and menu entries are expected enabled.
    bool move;
    // Whether edit, remove, select, check and export controls are expected enabled.
    bool others;
};

class RulesPanelEnabling : public RulesPanelTest, public ::testing::WithParamInterface<EnablingCase> {};

TEST_P(RulesPanelEnabling, FollowTheNumberOfRules)
{
    const EnablingCase& c = GetParam();
    // Add and Import are expected enabled in every case, even with an empty list.
    fill(c.rules);
    EXPECT_TRUE(child<QPushButton>("cmdAdd")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("cmdImport")->isEnabled());
    for (const char* name : {"cmdMoveTop", "cmdMoveUp", "cmdMoveDown", "cmdMoveBottom"})
        EXPECT_EQ(child<QToolButton>(name)->isEnabled(), c.move) << name;
    for (const char* name : {"mnuMoveTop", "mnuMoveUp", "mnuMoveDown", "mnuMoveBottom"})
        EXPECT_EQ(child<QAction>(name)->isEnabled(), c.move) << name;
    for (const char* name : {"cmdEdit", "cmdRemove", "cmdSelect", "cmdCheck", "cmdExport"})
        EXPECT_EQ(child<QPushButton>(name)->isEnabled(), c.others) << name;
    for (const char* name : {"mnuDuplicate", "mnuRulesRemove", "mnuRulesRemoveAll"})
        EXPECT_EQ(child<QAction>(name)->isEnabled(), c.others) << name;
    for (const char* name : {"mnuSelect", "mnuCheck"})
        EXPECT_EQ(child<QMenu>(name)->menuAction()->isEnabled(), c.others) << name;
    EXPECT_EQ(totalText(), QStringLiteral("Total Rules: %1").arg(c.rules));
}

// Moving needs at least two rules, while the other controls need just one: with 0 rules everything
// but Add and Import is off, with 1 only moving is off, with 2 all are on.
INSTANTIATE_TEST_SUITE_P(Counts, RulesPanelEnabling,
                         ::testing::Values(EnablingCase{"NoRule", 0, false, false},
                                           EnablingCase{"OneRule", 1, false, true},
                                           EnablingCase{"TwoRules", 2, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RulesPanelTest, ControlsHaveTheirCaptionsTooltipsAndMenus)
{
    // An empty QString means the control has no caption or no tooltip.
    const std::map<const char*, std::pair<QString, QString>> buttons = {
        {"cmdAdd", {QStringLiteral("&Add"), QString()}},
        {"cmdEdit", {QStringLiteral("Edi&t"), QStringLiteral("Edit the selected rule")}},
        {"cmdRemove", {QStringLiteral("Remove"), QStringLiteral("Remove rules from list")}},
        {"cmdSelect", {QStringLiteral("Select"), QString()}},
        {"cmdCheck", {QStringLiteral("Check"), QString()}},
        {"cmdImport", {QStringLiteral("&Import"), QStringLiteral("Import set of rules from file [CTRL+I]")}},
        {"cmdExport", {QStringLiteral("&Export"), QStringLiteral("Export rules to file [CTRL+E]")}},
        {"cmdMoveTop", {QString(), QStringLiteral("Move rule to top [ALT+Home]")}},
        {"cmdMoveUp", {QString(), QStringLiteral("Move rule up [ALT+Arrow Up]")}},
        {"cmdMoveDown", {QString(), QStringLiteral("Move rule down [ALT+Arrow Down]")}},
        {"cmdMoveBottom", {QString(), QStringLiteral("Move rule to bottom [ALT+End]")}},
    };
    for (const auto& [name, texts] : buttons) {
        auto* button = child<QAbstractButton>(name);
        EXPECT_EQ(button->text(), texts.first) << name;
        EXPECT_EQ(button->toolTip(), texts.second) << name;
    }
    EXPECT_EQ(child<QGroupBox>("fraRules")->title(), QStringLiteral(" Added Rules "));
    EXPECT_EQ(view()->objectName(), QStringLiteral("lstRules"));
    EXPECT_EQ(view()->selectionMode(), QAbstractItemView::ExtendedSelection);

    // Lists a menu's captions in order, writing "-" for each separator so the separator positions
    // are checked too.
    const auto captions = [](QMenu* menu) {
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    };
    EXPECT_EQ(captions(child<QPushButton>("cmdRemove")->menu()),
              (QStringList{"Remove Selected", "Remove All"}));
    EXPECT_EQ(captions(child<QPushButton>("cmdSelect")->menu()),
              (QStringList{"Select All", "Invert Selection", "Select None"}));
    EXPECT_EQ(captions(child<QPushButton>("cmdCheck")->menu()),
              (QStringList{"Check All", "Invert Checked", "Uncheck All"}));
    // The context menu of the list, with its separators between the duplicate, move and remaining
    // groups.
    EXPECT_EQ(captions(child<QMenu>("mnuRules")),
              (QStringList{"&Duplicate", "-", "Move &Top", "Move &Bottom", "-", "Move &Up", "Move &Down", "-",
                           "Select", "Check", "&Remove", "&Remove All"}));
}

// ---- add and edit through the rule editor ----

namespace {

// Chooses a category, then a rule, by their displayed text; findText returns -1 for a missing
// text, which leaves the combo box with no current item.
void PickRule(frmRuleEditor* dialog, const QString& category, const QString& rule)
{
    auto* categories = dialog->findChild<QComboBox*>(QStringLiteral("cboCategory"));
    categories->setCurrentIndex(categories->findText(category));
    auto* rules = dialog->findChild<QComboBox*>(QStringLiteral("cboRule"));
    rules->setCurrentIndex(rules->findText(rule));
}

// Selects the parameter row, then types into the value box key by key so the dialog reacts as to
// real typing; the box is cleared first so the typed text replaces any earlier value.
void TypeValue(frmRuleEditor* dialog, int row, const QString& text)
{
    dialog->selectParameter(row);
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtValue"));
    box->clear();
    QTest::keyClicks(box, text);
}

} // namespace

TEST_F(RulesPanelTest, AddPutsTheComposedRuleAfterTheSelectedOne)
{
    fill(3);
    // Row 0 is selected, so the new rule is expected right below it on row 1.
    select({0});
    bool found = false;
    // The editor opens while click() is still inside the panel, so the actions on it are queued
    // beforehand; the helper sets `found` to tell whether an editor turned up.
    ActOnWindowLater<frmRuleEditor>(
        [](frmRuleEditor* dialog) {
            PickRule(dialog, QStringLiteral("Title & Extension"), QStringLiteral("Find and replace text"));
            TypeValue(dialog, 0, QStringLiteral("_"));
            TypeValue(dialog, 1, QStringLiteral(" "));
            // Leading and trailing spaces here are expected to be trimmed in the stored comment.
            dialog->findChild<QLineEdit*>(QStringLiteral("txtComment"))->setText(QStringLiteral(" underscores "));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        },
        found);
    click("cmdAdd");
    ASSERT_TRUE(found);
    ASSERT_EQ(rules.size(), 4);
    const RuleLine& added = rules.at(1);
    EXPECT_EQ(added.category, QStringLiteral("Title & Extension"));
    EXPECT_EQ(added.text, FindReplace);
    EXPECT_EQ(added.comment, QStringLiteral("underscores"));
    EXPECT_TRUE(added.enabled);
    EXPECT_EQ(selectedRows(), QList<int>{1});
    EXPECT_EQ(totalText(), QStringLiteral("Total Rules: 4"));
    EXPECT_EQ(changes->count(), 1);
    // Adding a rule asks no question.
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(RulesPanelTest, CancelledEditorLeavesTheRulesAlone)
{
    fill(2);
    bool found = false;
    ActOnWindowLater<frmRuleEditor>(
        [](frmRuleEditor* dialog) {
            PickRule(dialog, QStringLiteral("Spaces"), QStringLiteral("Remove spaces"));
            // Escape rejects the dialog, so nothing is added and no change is signalled.
            QTest::keyClick(dialog, Qt::Key_Escape);
        },
        found);
    click("cmdAdd");
    ASSERT_TRUE(found);
    EXPECT_EQ(order(), QStringLiteral("AB"));
    EXPECT_EQ(changes->count(), 0);
}

TEST_F(RulesPanelTest, EditChangesTheSelectedRuleAndKeepsItsCheckMark)
{
    rules.append(Rule(QStringLiteral("A")));
    // The second rule starts unchecked with comment "old", so the test can see that editing keeps
    // the check mark but replaces the comment.
    rules.append({QStringLiteral("Spaces"), RemoveSpaces, QStringLiteral("old"), false});
    changes->clear();
    select({1});
    bool found = false;
    QString shown;
    QString caption;
    ActOnWindowLater<frmRuleEditor>(
        [&shown, &caption](frmRuleEditor* dialog) {
            // Captured inside the callback because the dialog is gone by the time
            // editSelectedRule() returns.
            shown = dialog->ruleText();
            caption = dialog->windowTitle();
            // Picks new options for the first two parameters by radio button; the expected rule
            // text below shows the values they stand for.
            dialog->selectParameter(0);
            QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("optValue3")), Qt::LeftButton);
            dialog->selectParameter(1);
            QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("optValue2")), Qt::LeftButton);
            dialog->findChild<QLineEdit*>(QStringLiteral("txtComment"))->setText(QStringLiteral("new"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        },
        found);
    panel->editSelectedRule(); // Ctrl+Delete of the main window
    ASSERT_TRUE(found);
    EXPECT_EQ(shown, RemoveSpaces);
    EXPECT_EQ(caption, QStringLiteral(" Edit Selected Rule"));
    EXPECT_EQ(rules.at(1).text, QStringLiteral("Remove spaces: <Type=Leading & Trailing> <Apply To=Extension>"));
    EXPECT_EQ(rules.at(1).comment, QStringLiteral("new"));
    // The edited rule stays unchecked, as it was before editing.
    EXPECT_FALSE(rules.at(1).enabled);
    EXPECT_EQ(rules.size(), 2);
    EXPECT_EQ(changes->count(), 1);
}

TEST_F(RulesPanelTest, DoubleClickOnARowOpensTheEditor)
{
    rules.append({QStringLiteral("Spaces"), RemoveSpaces, QString(), true});
    bool found = false;
    ActOnWindowLater<frmRuleEditor>([](frmRuleEditor* dialog) { dialog->reject(); }, found);
    // Cell of row 0 in the Rule column, the one place clicked below.
    const QRect row = view()->visualRect(panel->model()->index(0, 1));
    QSignalSpy dbl(view(), &QAbstractItemView::doubleClicked);
    // The press selects the row; the double click is sent as the window system gives it.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, row.center(), view()->viewport()->mapToGlobal(row.center()),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view()->viewport(), &doubleClick);
    EXPECT_EQ(dbl.count(), 1);
    EXPECT_TRUE(found);
    // The editor was rejected, so no change is reported.
    EXPECT_EQ(changes->count(), 0);
}

TEST_F(RulesPanelTest, EditOpensNothingForARuleTheEditorDoesNotOffer)
{
    // Its text, "Unknown rule: <A=1>", names no rule the editor offers.
    rules.append(Rule(QStringLiteral("Unknown rule")));
    rules.append({QStringLiteral("Letters"), QStringLiteral("Set word separators: <Characters= _>"), {}, true});
    // With advanced rules off, the test expects the editor not to offer "Set word separators"
    // either.
    AppSettings().AdvancedRules = false;
    for (int row : {0, 1}) {
        select({row});
        // Starts true so the test can see the helper reset it when no editor shows up.
        bool found = true;
        ActOnWindowLater<frmRuleEditor>([](frmRuleEditor* dialog) { dialog->reject(); }, found, 300);
        panel->editSelectedRule();
        // Waits past the 300 given to the helper so its wait is over before `found` is read.
        QTest::qWait(350);
        EXPECT_FALSE(found) << row;
    }
    // No rule editor and no message either: the panel stays silent.
    EXPECT_TRUE(prompt.asked.empty());
}

// ---- remove, duplicate, move, check, select ----

TEST_F(RulesPanelTest, RemoveSelectedAsksFirstWhenConfirmationIsOn)
{
    fill(4);
    AppSettings().ConfirmRuleDeletion = true;
    // The first removal is answered No and must change nothing; the second is answered Yes.
    prompt = ScriptedPrompt({PromptAnswer::No, PromptAnswer::Yes});
    // Rows 1 and 3 are B and D, so a confirmed removal leaves "AC".
    select({1, 3});
    trigger("mnuRemoveSelected");
    EXPECT_EQ(order(), QStringLiteral("ABCD"));
    EXPECT_EQ(changes->count(), 0);
    trigger("mnuRemoveSelected");
    EXPECT_EQ(order(), QStringLiteral("AC"));
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("Remove selected rules?"));
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Rules List"));
    EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(totalText(), QStringLiteral("Total Rules: 2"));
    EXPECT_EQ(changes->count(), 1);
}

TEST_F(RulesPanelTest, DeleteKeyRemovesTheSelectedRulesWithoutAQuestionWhenConfirmationIsOff)
{
    fill(3);
    select({0});
    view()->setFocus();
    // Delete on the view removes the selected rule A with no question, because confirmation is
    // off.
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_EQ(order(), QStringLiteral("BC"));
    EXPECT_TRUE(prompt.asked.empty());

    // None selected: nothing goes, but the window still hears of it (count and preview refresh).
    view()->clearSelection();
    changes->clear();
    // This entry point asks for no confirmation either, and is expected to report a change even
    // though no rule is removed.
    trigger("mnuRulesRemove");
    EXPECT_EQ(order(), QStringLiteral("BC"));
    EXPECT_EQ(changes->count(), 1);
}

TEST_F(RulesPanelTest, RemoveAllAsksRemoveAllRules)
{
    fill(3);
    AppSettings().ConfirmRuleDeletion = true;
    prompt = ScriptedPrompt({PromptAnswer::Yes});
    trigger("mnuRulesRemoveAll");
    EXPECT_TRUE(rules.empty());
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("Remove all rules?"));
    EXPECT_EQ(totalText(), QStringLiteral("Total Rules: 0"));
    // With the list empty, Remove follows the enabling rule of the count tests and turns off.
    EXPECT_FALSE(child<QPushButton>("cmdRemove")->isEnabled());
}

TEST_F(RulesPanelTest, DuplicatePutsACopyWithoutCommentBelowTheSource)
{
    rules.append(Rule(QStringLiteral("A")));
    // Source rule is unchecked and has a comment; the copy is expected to keep the check mark but
    // not the comment.
    rules.append(Rule(QStringLiteral("B"), false, QStringLiteral("note")));
    rules.append(Rule(QStringLiteral("C")));
    changes->clear();
    select({1});
    trigger("mnuDuplicate");
    EXPECT_EQ(order(), QStringLiteral("ABBC"));
    EXPECT_FALSE(rules.at(2).enabled);
    EXPECT_TRUE(rules.at(2).comment.isEmpty());
    // The copy, on row 2, becomes the only selected row.
    EXPECT_EQ(selectedRows(), QList<int>{2});
    EXPECT_EQ(totalText(), QStringLiteral("Total Rules: 4"));
    EXPECT_EQ(changes->count(), 1);
}

struct MoveCase {
    const char* name;
    // Rows selected before the move.
    std::vector<int> selected;
    // When null, `key` is pressed on the view with Alt held.
    const char* control; ///< button objectName, or a key with Alt
    // Key used when `control` is null; Qt::Key_unknown otherwise.
    Qt::Key key;
    // Expected rule names after the move.
    const char* order;
    // Rows expected to be selected after the move.
    std::vector<int> selectedAfter;
};

class RulesPanelMoves : public RulesPanelTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(RulesPanelMoves, MoveTheSelectedRulesAsABlockAndKeepThemSelected)
{
    const MoveCase& c = GetParam();
    fill(5);
    select(c.selected);
    // Buttons get a real click; keys go to the focused view with Alt.
    if (c.control) {
        click(c.control);
    } else {
        view()->setFocus();
        QTest::keyClick(view(), c.key, Qt::AltModifier);
    }
    EXPECT_EQ(order(), QString::fromLatin1(c.order));
    EXPECT_EQ(selectedRows(), QList<int>(c.selectedAfter.begin(), c.selectedAfter.end()));
    // Only the case where nothing moves expects no rulesChanged; every other case expects exactly
    // one.
    EXPECT_EQ(changes->count(), order() == QLatin1String("ABCDE") ? 0 : 1);
}

// In a list of five A..E the selected rows move as one block that keeps its gaps: rows {1,3} up
// gives B,A,D,C,E and to the top gives the same, since the block can climb only one row; rows
// {2,4} to the top shift by two into C,A,E,B,D; rows {1,3} down give A,C,B,E,D; rows {1,2} to the
// bottom give A,D,E,B,C; with row 0 selected nothing can go up, so the list and the selection stay
// as they are.
INSTANTIATE_TEST_SUITE_P(
    Moves, RulesPanelMoves,
    ::testing::Values(MoveCase{"UpButton", {1, 3}, "cmdMoveUp", Qt::Key_unknown, "BADCE", {0, 2}},
                      MoveCase{"TopButton", {1, 3}, "cmdMoveTop", Qt::Key_unknown, "BADCE", {0, 2}},
                      MoveCase{"DownButton", {1, 3}, "cmdMoveDown", Qt::Key_unknown, "ACBED", {2, 4}},
                      MoveCase{"BottomButton", {1, 2}, "cmdMoveBottom", Qt::Key_unknown, "ADEBC", {3, 4}},
                      MoveCase{"TopKeepsTheGap", {2, 4}, nullptr, Qt::Key_Home, "CAEBD", {0, 2}},
                      MoveCase{"AltUp", {1, 3}, nullptr, Qt::Key_Up, "BADCE", {0, 2}},
                      MoveCase{"AltDown", {1, 3}, nullptr, Qt::Key_Down, "ACBED", {2, 4}},
                      MoveCase{"AltEnd", {1, 2}, nullptr, Qt::Key_End, "ADEBC", {3, 4}},
                      MoveCase{"UpWithTheFirstRowSelected", {0, 2}, nullptr, Qt::Key_Up, "ABCDE", {0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RulesPanelTest, CheckMenuChangesEveryRuleAndSelectMenuOnlyTheSelection)
{
    rules.append(Rule(QStringLiteral("A"), true));
    rules.append(Rule(QStringLiteral("B"), false));
    rules.append(Rule(QStringLiteral("C"), true));
    changes->clear();
    // One character per rule in list order: 'x' for checked, '-' for unchecked.
    const auto checks = [this] {
        QString marks;
        for (const RuleLine& rule : rules.rules())
            marks += rule.enabled ? u'x' : u'-';
        return marks;
    };
    // Inverting "x-x" gives "-x-".
    trigger("mnuInvertChecked");
    EXPECT_EQ(checks(), QStringLiteral("-x-"));
    trigger("mnuCheckAll");
    EXPECT_EQ(checks(), QStringLiteral("xxx"));
    trigger("mnuUncheckAll");
    EXPECT_EQ(checks(), QStringLiteral("---"));
    EXPECT_EQ(panel->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // One change per check menu action: three in all.
    EXPECT_EQ(changes->count(), 3);

    select({1});
    trigger("mnuInvertSelection");
    // Select menu actions change only the view's selection: inverting row 1 of three selects rows
    // 0 and 2.
    EXPECT_EQ(selectedRows(), (QList<int>{0, 2}));
    trigger("mnuSelectAll");
    EXPECT_EQ(selectedRows(), (QList<int>{0, 1, 2}));
    trigger("mnuSelectNone");
    EXPECT_TRUE(selectedRows().isEmpty());
    // Still three: changing the selection reports no rule change.
    EXPECT_EQ(changes->count(), 3);
}

// ---- rule files ----

TEST_F(RulesPanelTest, ExportAndImportGiveBackTheSameRules)
{
    rules.append({QStringLiteral("Title & Extension"), FindReplace, QString(), true});
    rules.append({QStringLiteral("Spaces"), RemoveSpaces, QStringLiteral("a comment"), false});
    rules.append(Rule(QStringLiteral("C")));
    const std::vector<RuleLine> original = rules.rules();
    // With SaveState on, the export dialog starts in RulesFolder.
    AppSettings().SaveState = true;
    AppSettings().RulesFolder = dir.path();

    fileAnswer = dir.file(QStringLiteral("exported.rls"));
    panel->exportRules();
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_TRUE(fileRequests[0].save);
    EXPECT_EQ(fileRequests[0].caption, QStringLiteral("Export Rules List"));
    // The start path is the folder string followed directly by "rules.rls", with no separator
    // added in between.
    EXPECT_EQ(fileRequests[0].startPath, dir.path() + QStringLiteral("rules.rls"));
    EXPECT_EQ(fileRequests[0].filter, QStringLiteral("Rules list file (*.rls);;All files (*)"));
    // The export wrote a file that IsRulesFile accepts.
    EXPECT_TRUE(IsRulesFile(fileAnswer));

    rules.clear();
    changes->clear();
    // A folder different from the file's, to show the import dialog starts in RulesFolder and that
    // the import then moves RulesFolder to the folder of the imported file.
    AppSettings().RulesFolder = QStringLiteral("/elsewhere/");
    panel->importRules();
    ASSERT_EQ(fileRequests.size(), 2u);
    EXPECT_FALSE(fileRequests[1].save);
    EXPECT_EQ(fileRequests[1].caption, QStringLiteral("Import Rules List"));
    EXPECT_EQ(fileRequests[1].startPath, QStringLiteral("/elsewhere/"));
    EXPECT_EQ(AppSettings().RulesFolder, dir.path());
    ASSERT_EQ(rules.size(), 3);
    // Each rule's text, comment and check mark must come back as they were exported, in the same
    // order.
    for (std::size_t i = 0; i < original.size(); ++i) {
        EXPECT_EQ(rules.rules()[i].text, original[i].text);
        EXPECT_EQ(rules.rules()[i].comment, original[i].comment);
        EXPECT_EQ(rules.rules()[i].enabled, original[i].enabled);
    }
    EXPECT_EQ(totalText(), QStringLiteral("Total Rules: 3"));
    EXPECT_EQ(changes->count(), 1); // one change for the whole file
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(RulesPanelTest, CancelledFileDialogsChangeNothing)
{
    fill(2);
    AppSettings().RulesFolder = QStringLiteral("/kept/");
    // An empty answer plays the user cancelling both dialogs: no import, no export, RulesFolder
    // left alone.
    fileAnswer.clear();
    panel->importRules();
    panel->exportRules();
    EXPECT_EQ(fileRequests.size(), 2u);
    EXPECT_EQ(order(), QStringLiteral("AB"));
    EXPECT_EQ(AppSettings().RulesFolder, QStringLiteral("/kept/"));
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_EQ(changes->count(), 0);

    // An empty list exports nothing and asks for no file.
    rules.clear();
    panel->exportRules();
    EXPECT_EQ(fileRequests.size(), 2u);
}

TEST_F(RulesPanelTest, ExportThatCannotWriteSaysSo)
{
    fill(1);
    // The folder named in this path does not exist in the temporary folder, so the export cannot
    // write and is expected to show an error message.
    fileAnswer = dir.file(QStringLiteral("missing-folder/rules.rls"));
    panel->exportRules();
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("File could not be saved!"));
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Error);
}

struct DropCase {
    const char* name;
    // Answer given to the append question.
    PromptAnswer answer;
    // Expected rule names after the drop.
    const char* order;
    // Whether the drop is expected to report a change.
    bool loaded;
};

class RulesPanelDrops : public RulesPanelTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(RulesPanelDrops, ADroppedRulesFileAsksWhetherToAppend)
{
    const DropCase& c = GetParam();
    const QString path = writeRulesFile({Rule(QStringLiteral("X")), Rule(QStringLiteral("Y"))});
    fill(2);
    // One scripted answer: the append question is the only prompt expected.
    prompt = ScriptedPrompt({c.answer});
    dropFile(path);
    EXPECT_TRUE(dragAccepted);
    EXPECT_EQ(order(), QString::fromLatin1(c.order));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("Your list is not empty, append file to current list?"));
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Import Rules List"));
    EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::YesNoCancel);
    // The total label follows whatever the list holds after the drop.
    EXPECT_EQ(totalText(), QStringLiteral("Total Rules: %1").arg(order().size()));
    EXPECT_EQ(changes->count(), c.loaded ? 1 : 0);
}

// On a list of A and B, dropping X and Y: Yes appends to give ABXY, No replaces to give XY, and
// Cancel leaves AB with no change reported.
INSTANTIATE_TEST_SUITE_P(Answers, RulesPanelDrops,
                         ::testing::Values(DropCase{"YesAppends", PromptAnswer::Yes, "ABXY", true},
                                           DropCase{"NoReplaces", PromptAnswer::No, "XY", true},
                                           DropCase{"CancelKeepsTheList", PromptAnswer::Cancel, "AB", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RulesPanelTest, DropsOtherThanALocalFileAreRefused)
{
    QMimeData mime;
    // A URL that is not a local file; its drag enter must be refused.
    mime.setUrls({QUrl(QStringLiteral("https://example.invalid/rules.rls"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view()->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());

    // A local path to a file that does not exist and then a folder: both drag enters are refused,
    // nothing loads and nothing is asked.
    dropFile(dir.file(QStringLiteral("no-such-file.rls")));
    EXPECT_FALSE(dragAccepted);
    dropFile(dir.path()); // a folder
    EXPECT_FALSE(dragAccepted);
    EXPECT_TRUE(rules.empty());
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(RulesPanelTest, ADroppedFileThatCannotBeReadEmptiesTheListAndSaysSo)
{
    fill(2);
    const QString path = dir.file(QStringLiteral("broken.rls"));
    // Bytes written by hand rather than through WriteRulesFile; the test expects the panel to fail
    // to load them.
    quelt::test::WriteBytes(path.toStdString(), QByteArray("#QUELT_RULES_FILE_V2.1\r\nLetters\r\nA: <A=1>\r\n"));
    // Yes answers the append question, so the list is emptied before the load fails; the second
    // prompt is the load error.
    prompt = ScriptedPrompt({PromptAnswer::Yes});
    dropFile(path);
    EXPECT_TRUE(rules.empty());
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[1].text, QStringLiteral("Rules file could not be loaded!"));
    EXPECT_EQ(totalText(), QStringLiteral("Total Rules: 0"));
    // One change, for the list that was emptied.
    EXPECT_EQ(changes->count(), 1);
}

// Sound behaviour: a file that loads nothing is not worth the append question,
// whose "No" would empty the list for nothing.
TEST_F(RulesPanelTest, AFileThatLoadsNothingLeavesTheListWithoutAQuestion)
{
    fill(2);
    const QString other = dir.file(QStringLiteral("notes.rls"));
    // Not a rules file at all: a drop of it asks nothing and loads nothing.
    quelt::test::WriteBytes(other.toStdString(), QByteArray("shopping list\r\nmilk\r\n"));
    const QString old = dir.file(QStringLiteral("old.rls"));
    // An older rules file header; importing it is refused with a version warning.
    quelt::test::WriteBytes(old.toStdString(), QByteArray("#QUELT_RULES_FILE\r\nLetters\r\n"));
    // Two No answers are scripted although only one prompt is expected: were the append question
    // asked anyway, its No would replace the list and the order check below would catch it.
    prompt = ScriptedPrompt({PromptAnswer::No, PromptAnswer::No});

    dropFile(other);
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_FALSE(panel->importRulesFile(old, true));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_TRUE(prompt.asked[0].text.startsWith(QStringLiteral("Sorry, this version of Quelt")));
    EXPECT_EQ(order(), QStringLiteral("AB"));
    EXPECT_EQ(changes->count(), 0);
}

TEST_F(RulesPanelTest, ImportWithoutTheQuestionAppends)
{
    fill(1);
    const QString path = writeRulesFile({Rule(QStringLiteral("X"))});
    // false means no append question: the file's rules go after the current ones.
    EXPECT_TRUE(panel->importRulesFile(path, false));
    EXPECT_EQ(order(), QStringLiteral("AX"));
    EXPECT_TRUE(prompt.asked.empty());

    // An older rule file is refused with its warning, under the window's caption.
    panel->setWindowTitle(QStringLiteral("Main caption"));
    const QString old = dir.file(QStringLiteral("old.rls"));
    quelt::test::WriteBytes(old.toStdString(), QByteArray("#QUELT_RULES_FILE\r\n"));
    EXPECT_FALSE(panel->importRulesFile(old, false));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Main caption"));
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Warning);
    EXPECT_EQ(order(), QStringLiteral("AX"));
}

// ---- editing switched off, tooltip, smoke ----

TEST_F(RulesPanelTest, NothingChangesTheRulesWhileEditingIsOff)
{
    fill(3);
    const QString path = writeRulesFile({Rule(QStringLiteral("X"))});
    select({1});
    // Turns the whole rules group off; every entry point below is then expected to do nothing: no
    // import, export, editing, removal, check change or drop, no file request and no reported
    // change.
    panel->setEditingEnabled(false);
    EXPECT_FALSE(child<QGroupBox>("fraRules")->isEnabled());
    EXPECT_FALSE(panel->importRulesFile(path, false));
    panel->importRules();
    panel->exportRules();
    panel->editSelectedRule();
    trigger("mnuRulesRemove");
    trigger("mnuCheckAll");
    dropFile(path);
    EXPECT_FALSE(dragAccepted);
    EXPECT_EQ(order(), QStringLiteral("ABC"));
    EXPECT_TRUE(fileRequests.empty());
    EXPECT_EQ(changes->count(), 0);

    // Turning editing back on restores the controls that three rules allow.
    panel->setEditingEnabled(true);
    EXPECT_TRUE(child<QPushButton>("cmdEdit")->isEnabled());
    EXPECT_TRUE(child<QToolButton>("cmdMoveUp")->isEnabled());
}

TEST_F(RulesPanelTest, TheBalloonDescribesTheRuleUnderThePointer)
{
    rules.append({QStringLiteral("Title & Extension"), FindReplace, QStringLiteral("note"), true});
    rules.append({QStringLiteral("Spaces"), RemoveSpaces, QString(), true});
    // The balloon is a child of the panel; its title and both timings are checked first.
    auto* tip = panel->findChild<BalloonTip*>();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->title(), QStringLiteral("Rule Details:"));
    EXPECT_EQ(tip->showDelay(), 350);
    EXPECT_EQ(tip->keepTime(), 15000);

    QWidget* viewport = view()->viewport();
    QTest::mouseMove(viewport, view()->visualRect(panel->model()->index(0, 1)).center());
    // WaitFor keeps polling until the balloon shows, which it does only after its delay.
    ASSERT_TRUE(quelt::test::WaitFor([&] { return tip->isVisible(); }));
    // The text is the same as RuleDetailsText for the rule, and ends with the rule's comment.
    EXPECT_EQ(tip->tipText(), RuleDetailsText(rules.at(0)));
    EXPECT_TRUE(tip->tipText().endsWith(QStringLiteral("Comment: note")));

    // Moving to another row, even in the Comment column, switches the balloon to that row's rule.
    QTest::mouseMove(viewport, view()->visualRect(panel->model()->index(1, 2)).center());
    EXPECT_EQ(tip->tipText(), RuleDetailsText(rules.at(1)));

    // Below the last row: no rule, no balloon.
    QTest::mouseMove(viewport, QPoint(10, viewport->height() - 5));
    EXPECT_FALSE(tip->isVisible());
    // Neither shown nor pending a delayed show once the pointer is over no row.
    EXPECT_FALSE(tip->isPending());
}

TEST_F(RulesPanelTest, SmokeShowsAndClosesWithoutWarnings)
{
    fill(3);
    // Lets queued paint and timer events run before the panel is closed.
    QTest::qWait(20);
    panel->close();
    EXPECT_FALSE(panel->isVisible());
}

