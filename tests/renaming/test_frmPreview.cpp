// The preview window: its rows over the preview array, the check menu, the
// questions of "&Rename!" and the abort question during generation.
#include "WindowTestSupport.h"

#include "engine/PreviewEngine.h"
#include "renaming/ui/PreviewRowsModel.h"
#include "renaming/ui/frmPreview.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QTreeView>

using namespace quelt;
using namespace quelt::test;

namespace {

// Runs a frmPreview over the main list's items, with the prompt answers set per test.
class PreviewWindowTest : public RenamingWindowTest {
protected:
    frmPreview& open(const std::vector<RuleLine>& rules, std::vector<PromptAnswer> answers = {})
    {
        rules_ = rules;
        prompt = ScriptedPrompt(std::move(answers));
        window = std::make_unique<frmPreview>(mainList.itemList(), rules_, false,
                                              PreviewWindowServices{settings, prompt, &mainList});
        // In Warning mode the tester's findings become Qt warnings, which RenamingWindowTest's
        // TearDown turns into a failure.
        tester_ = std::make_unique<QAbstractItemModelTester>(window->model(),
                                                             QAbstractItemModelTester::FailureReportingMode::Warning);
        window->show();
        // An enabled "&Rename!" button is taken as the sign that the rows are generated.
        EXPECT_TRUE(WaitFor([this] { return button("cmdRename")->isEnabled(); }));
        return *window;
    }
    QPushButton* button(const char* name) const { return window->findChild<QPushButton*>(QString::fromLatin1(name)); }
    QString cell(int row, int column) const { return window->model()->index(row, column).data().toString(); }
    bool checked(int row) const { return window->model()->isChecked(row); }
    // Goes through the model's setData with CheckStateRole, the same road a click on the row's
    // check box takes.
    void setChecked(int row, bool on)
    {
        window->model()->setData(window->model()->index(row, 0), on ? Qt::Checked : Qt::Unchecked,
                                 Qt::CheckStateRole);
    }
    void rename()
    {
        // Armed before the click, so the report window the run opens is noted and closed.
        closeReportWhenShown();
        QTest::mouseClick(button("cmdRename"), Qt::LeftButton);
    }

    ScriptedPrompt prompt;
    std::vector<RuleLine> rules_;
    std::unique_ptr<frmPreview> window;
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

// a_1.txt is unchecked in the main list and so gets no row; rows 0 and 1 stand for items 1 and 2.
// Unchecking row 1 leaves only b_2.txt to rename, so renamedCount is 1.
TEST_F(PreviewWindowTest, ListsTheCheckedItemsAndRenamesOnlyTheRowsLeftChecked)
{
    addFiles({{"a_1.txt", false}, {"b_2.txt", true}, {"c_3.txt", true}});
    frmPreview& w = open(UnderscoreRules(), {PromptAnswer::Yes});
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Preview & Rename"));
    EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("lblHelp"))->text().startsWith(
        QStringLiteral("The preview window enables you to predict the renaming results.")));
    ASSERT_EQ(w.model()->rowCount(), 2);
    EXPECT_EQ(cell(0, 1), QStringLiteral("b_2.txt"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("b 2.txt"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("OK"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("c_3.txt"));
    EXPECT_EQ(w.model()->itemOf(1), 2); // the row keeps its item's index
    EXPECT_TRUE(checked(0) && checked(1));

    setChecked(1, false);
    rename();
    EXPECT_TRUE(reportShown);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("Rename the selected item(s)?"));
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Rename"));
    EXPECT_TRUE(exists(QStringLiteral("a_1.txt")));
    EXPECT_TRUE(exists(QStringLiteral("b 2.txt")));
    EXPECT_FALSE(exists(QStringLiteral("b_2.txt")));
    EXPECT_TRUE(exists(QStringLiteral("c_3.txt")));
    EXPECT_FALSE(w.isVisible()); // the preview window closes after the run
    EXPECT_EQ(RenameState().result.renamedCount, 1);
    EXPECT_TRUE(RenameState().undoEnabled);
    // The main list was rebuilt through its own operations, with the names on disk.
    std::vector<QString> names;
    // The names come from the rebuilt main list, not from the preview rows.
    mainList.itemList().forEachItem([&](const QString&, const QString& name, bool) { names.push_back(name); });
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("a_1.txt"), QStringLiteral("b 2.txt"),
                                           QStringLiteral("c_3.txt")}));
}

struct InvalidAnswerCase {
    const char* name;
    PromptAnswer answer;
    bool invalidRenamed;
    bool validRenamed;
    // `total` is nullptr only for Cancel, where no run and no report follow.
    const char* total; // "Total Selected Items:" of the report; nullptr: no run
};

class InvalidItemsQuestion : public PreviewWindowTest, public ::testing::WithParamInterface<InvalidAnswerCase> {};

TEST_P(InvalidItemsQuestion, AnswersDecideWhatIsRenamed)
{
    const InvalidAnswerCase& c = GetParam();
    addFiles({{"a_1.txt", true}, {"b_2.txt", true}});
    // The rule "a_1" empties the whole title of a_1.txt, leaving ".txt", which is marked "Failed".
    frmPreview& w = open(UnderscoreRules(QStringLiteral("a_1")), {c.answer});
    ASSERT_EQ(w.model()->rowCount(), 2);
    EXPECT_EQ(cell(0, 2), QStringLiteral(".txt"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("Failed"));
    EXPECT_FALSE(checked(0)); // invalid items start unchecked
    setChecked(0, true);      // ... and the user checks it by hand
    // Cancel opens no report, so the report closer is only armed when a run is expected.
    if (c.total)
        rename();
    else
        QTest::mouseClick(button("cmdRename"), Qt::LeftButton);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_TRUE(prompt.asked[0].text.startsWith(
        QStringLiteral("One or more items are marked as invalid, continue renaming anyway?")));
    EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::YesNoCancel);
    // Yes renames both rows (total "2"); No unchecks the invalid row and renames only b_2.txt
    // (total "1"); Cancel renames nothing.
    EXPECT_EQ(exists(QStringLiteral(".txt")), c.invalidRenamed);
    EXPECT_EQ(exists(QStringLiteral("b 2.txt")), c.validRenamed);
    if (c.total) {
        EXPECT_EQ(reportTotal, QString::fromLatin1(c.total));
        EXPECT_EQ(reportFailed, QStringLiteral("0")); // unmarked items are not failures
    } else {
        EXPECT_TRUE(w.isVisible()); // Cancel stays in the window
        EXPECT_TRUE(checked(0));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, InvalidItemsQuestion,
                         ::testing::Values(InvalidAnswerCase{"Yes", PromptAnswer::Yes, true, true, "2"},
                                           InvalidAnswerCase{"No", PromptAnswer::No, false, true, "1"},
                                           InvalidAnswerCase{"Cancel", PromptAnswer::Cancel, false, false, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewWindowTest, HeadersAndHelpAreShownWhole)
{
    // Enough rows for the vertical scroll bar, which narrows the list.
    std::vector<std::pair<QString, bool>> files;
    // Eighty rows are enough for the vertical scroll bar, which narrows the list.
    for (int i = 0; i < 80; ++i)
        files.emplace_back(QStringLiteral("file_%1.txt").arg(i), true);
    addFiles(files);
    frmPreview& w = open(UnderscoreRules());
    // Checked at both the opened size and the window's minimum size; the short wait lets the
    // layout settle after the resize.
    for (const QSize size : {w.size(), frmPreview::MinimumSize}) {
        w.resize(size);
        QTest::qWait(50);
        ASSERT_TRUE(w.view()->verticalScrollBar()->isVisible());
        QHeaderView* header = w.view()->header();
        const int validation = PreviewRowsModel::ValidationColumn;
        // The validation column must be at least as wide as its size hint and must end inside the
        // viewport, so it is never cut off.
        EXPECT_GE(header->sectionSize(validation), header->sectionSizeHint(validation)) << size.width();
        EXPECT_LE(header->sectionViewportPosition(validation) + header->sectionSize(validation),
                  w.view()->viewport()->width());
        // The help text keeps every line it wraps into.
        auto* help = w.findChild<QLabel*>(QStringLiteral("lblHelp"));
        // heightForWidth gives the height the wrapped help text needs at the label's current
        // width.
        const int textHeight = help->heightForWidth(help->width());
        EXPECT_GE(help->height(), textHeight) << size.width() << "x" << size.height();
    }
}

TEST_F(PreviewWindowTest, WithoutWarnBeforeRenameNothingIsAsked)
{
    settings.WarnBeforeRename = false;
    addFiles({{"a_1.txt", true}});
    open(UnderscoreRules());
    rename();
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_TRUE(exists(QStringLiteral("a 1.txt")));
}

TEST_F(PreviewWindowTest, NoCheckedRowExplainsAndStays)
{
    addFiles({{"a_1.txt", true}});
    frmPreview& w = open(UnderscoreRules());
    setChecked(0, false);
    QTest::mouseClick(button("cmdRename"), Qt::LeftButton);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text,
              QStringLiteral("No items selected. Please select at least one item and then try again..."));
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Preview & Rename"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(exists(QStringLiteral("a_1.txt")));
}

TEST_F(PreviewWindowTest, CheckMenu)
{
    addFiles({{"a_1.txt", true}, {"b_2.txt", true}, {"c_3.txt", true}});
    // The rule "b_2" makes b_2.txt invalid, so row 1 starts unchecked while the valid rows start
    // checked.
    frmPreview& w = open(UnderscoreRules(QStringLiteral("b_2")));
    auto trigger = [&](const char* name) { w.findChild<QAction*>(QString::fromLatin1(name))->trigger(); };
    auto marks = [&] { return std::vector<bool>{checked(0), checked(1), checked(2)}; };
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, true}));
    trigger("mnuUncheckAll");
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, false}));
    trigger("mnuInvert");
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, true}));
    // Check Valid checks the valid rows and unchecks the invalid one: all checked becomes {true,
    // false, true}.
    trigger("mnuCheckValid");
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, true}));
    w.view()->selectionModel()->select(w.model()->index(1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    trigger("mnuCheckSelected");
    EXPECT_EQ(marks(), (std::vector<bool>{true, true, true}));
    trigger("mnuUncheckSelected");
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, true}));
    setChecked(0, false);
    // After row 0 is unchecked by hand, Check Valid restores {true, false, true}.
    trigger("mnuCheckValid"); // checks valid rows unchecked by hand again
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, true}));
}

class AbortDuringGeneration : public PreviewWindowTest, public ::testing::WithParamInterface<bool> {};

// The parameter is true when the abort question is answered Ok.
TEST_P(AbortDuringGeneration, AsksAndClosesOnlyOnOk)
{
    const bool ok = GetParam();
    for (int i = 0; i < 50; ++i)
        makeFile(QStringLiteral("f_%1.txt").arg(i));
    {
        ItemList::AppendBatch batch(mainList.itemList());
        for (int i = 0; i < 50; ++i)
            mainList.itemList().appendItem(dir(), QStringLiteral("f_%1.txt").arg(i), true);
    }
    rules_ = UnderscoreRules();
    prompt = ScriptedPrompt({ok ? PromptAnswer::Ok : PromptAnswer::Cancel});
    window = std::make_unique<frmPreview>(mainList.itemList(), rules_, false,
                                          PreviewWindowServices{settings, prompt, &mainList});
    // The close box is pressed at the engine's first yield.
    int closeRequests = 0;
    // A zero-interval timer fires on each pass of the event loop; `closeRequests` makes sure close
    // is asked only once.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (window->generating() && closeRequests == 0) {
            ++closeRequests;
            window->close();
        }
    });
    poll.start();
    window->show();
    // Either end counts: the window is gone (Ok) or generation finished and "&Rename!" is enabled
    // (Cancel).
    ASSERT_TRUE(WaitFor([&] { return !window->isVisible() || button("cmdRename")->isEnabled(); }));
    poll.stop();
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("Abort operation?"));
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Warning);
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Preview & Rename"));
    EXPECT_EQ(window->isVisible(), !ok);
    if (!ok) {
        // After Cancel, generation goes on and lists all 50 files.
        EXPECT_EQ(window->model()->rowCount(), 50);
    }
    // Neither answer renames anything.
    EXPECT_TRUE(exists(QStringLiteral("f_1.txt")));
}

INSTANTIATE_TEST_SUITE_P(Answers, AbortDuringGeneration, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Ok" : "Cancel"); });

// Of 100000 items the even ones are included, giving 50000 rows; item 0 is invalid (0 % 4 == 0),
// so row 0 starts unchecked, while row 1 stands for item 2, which is valid and starts checked.
TEST(PreviewRowsModelTest, HundredThousandRowsCostNoWidgets)
{
    PreviewArray items(100000);
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].included = i % 2 == 0;
        items[i].valid = i % 4 != 0;
        items[i].oldName = QStringLiteral("n");
    }
    PreviewRowsModel model(items);
    // Fatal mode stops the test at the first fault the tester finds in the model.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.fill(qsizetype(items.size()));
    EXPECT_EQ(model.rowCount(), 50000);
    EXPECT_EQ(model.itemOf(1), 2);
    EXPECT_FALSE(model.isChecked(0)); // item 0 is invalid
    EXPECT_TRUE(model.isChecked(1));
    // The rows may cost at most 16 bytes each, so they cannot be backed by a widget apiece.
    EXPECT_LE(model.rowBytes(), std::size_t(50000) * 16);
}

} // namespace
