// The renaming report window and the renaming window's stop question.
#include "WindowTestSupport.h"

#include "engine/PreviewEngine.h"
#include "renaming/ui/frmRenaming.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>

using namespace quelt;
using namespace quelt::test;

namespace {

// Builds a result whose failures all lie in "/data/", one per code, named item0, item1 and so on,
// with times 10:00:00, 10:01:00 and so on by index. failedCount is the number of codes and
// renamedCount is the given count, so ResultWith({58, 76, 71}, 2) shows a total of 5.
RenameResult ResultWith(std::vector<int> codes, int renamed)
{
    RenameResult result;
    result.renamedCount = renamed;
    for (std::size_t i = 0; i < codes.size(); ++i)
        result.failures.push_back({QStringLiteral("/data/"), QStringLiteral("item%1").arg(i), codes[i],
                                   QStringLiteral("10:0%1:00").arg(i), QStringLiteral("01/02/2026"), QString()});
    result.failedCount = int(codes.size());
    return result;
}

class ReportWindowTest : public KitTest {
protected:
    // The name must be that of a QLabel child of the window, because the result of findChild is
    // used without a check.
    QString text(const frmReport& w, const char* name) const
    {
        return w.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    // The "cmdDetails" button switches the report between its collapsed and expanded forms, and
    // its caption changes with it.
    QPushButton* details(const frmReport& w) const { return w.findChild<QPushButton*>(QStringLiteral("cmdDetails")); }
    // Default settings handed to each report window that the fixture's tests build.
    Settings settings;
};

TEST_F(ReportWindowTest, WithoutFailuresTheWindowCannotExpand)
{
    // Three items renamed and none failed. The false argument gives "Files" as the type label, and
    // true gives "Folders" in the later test.
    frmReport w(ResultWith({}, 3), false, settings);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral(" Renaming Report"));
    EXPECT_EQ(text(w, "lblResult"), QStringLiteral("The renaming process has been successfully completed!"));
    EXPECT_EQ(text(w, "lblType"), QStringLiteral("Files"));
    EXPECT_EQ(text(w, "lblTotal"), QStringLiteral("3"));
    EXPECT_EQ(text(w, "lblRenamed"), QStringLiteral("3"));
    EXPECT_EQ(text(w, "lblFailed"), QStringLiteral("0"));
    // With no failures, both the details button and the error frame stay hidden even after show(),
    // so the window has nothing to expand into.
    EXPECT_FALSE(details(w)->isVisible());
    EXPECT_FALSE(w.findChild<QGroupBox*>(QStringLiteral("fraErrors"))->isVisible());
}

TEST_F(ReportWindowTest, TheTimeOfAFailureIsShownWhole)
{
    // Two failures are enough here. Their times are replaced by a longer text so that the column
    // width can be measured against it.
    RenameResult result = ResultWith({58, 76}, 0);
    for (RenameFailure& failure : result.failures)
        failure.time = QStringLiteral("23:59:59 UTC");
    frmReport w(result, false, settings);
    w.show();
    // Expands the window so that the failure view is laid out and its columns get real sizes.
    QTest::mouseClick(details(w), Qt::LeftButton);
    // The check is made at the current width and again at the smallest width the layout suggests,
    // so the time must fit at both.
    for (const int width : {w.width(), w.minimumSizeHint().width()}) {
        w.resize(width, w.height());
        // Lets the resize and the header's section sizing settle before the sizes are read.
        QTest::qWait(50);
        const QTreeView* view = w.failureView();
        // Position of the time column in the failure view's model; column 2 holds the error code.
        constexpr int TimeColumn = 4;
        const int needed = view->fontMetrics().horizontalAdvance(QStringLiteral("23:59:59 UTC"));
        // The column must be wider than the text's own advance, and its right edge must lie inside
        // the viewport. Together these mean the time is neither elided nor scrolled out of view.
        EXPECT_GT(view->header()->sectionSize(TimeColumn), needed) << width;
        EXPECT_LE(view->header()->sectionViewportPosition(TimeColumn) + view->header()->sectionSize(TimeColumn),
                  view->viewport()->width());
    }
}

TEST_F(ReportWindowTest, FailuresAreListedAndExplained)
{
    frmReport w(ResultWith({58, 76, 71}, 2), true, settings);
    // Checks the failure model's consistency for the rest of the test, reporting any breach as a
    // warning instead of aborting.
    QAbstractItemModelTester tester(w.failureView()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    w.show();
    EXPECT_EQ(text(w, "lblResult"), QStringLiteral("The renaming process has been completed with errors!"));
    EXPECT_EQ(text(w, "lblType"), QStringLiteral("Folders"));
    EXPECT_EQ(text(w, "lblTotal"), QStringLiteral("5"));
    // The failed count is shown in bold when there are failures.
    EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("lblFailed"))->font().bold());
    EXPECT_FALSE(w.expanded());
    // The first failure is chosen: code 58 in folder mode.
    EXPECT_EQ(text(w, "lblError"), QStringLiteral("File name already exists (error #58)"));
    EXPECT_EQ(text(w, "lblSolution"), QStringLiteral("Modify the rule set to generate a different name or move the "
                                                     "conflicting folder to other location and try again."));

    // Expanding the window changes the button caption and shows the failure view.
    QTest::mouseClick(details(w), Qt::LeftButton);
    EXPECT_TRUE(w.expanded());
    EXPECT_EQ(details(w)->text(), QStringLiteral("<< Less &Details"));
    EXPECT_TRUE(w.failureView()->isVisible());
    QAbstractItemModel* model = w.failureView()->model();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(1, 2).data().toString(), QStringLiteral("76"));
    // Selecting a row makes the error label follow that row's code, so 76 and then 71 give their
    // folder-mode texts.
    w.failureView()->setCurrentIndex(model->index(1, 0));
    EXPECT_EQ(text(w, "lblError"), QStringLiteral("The folder cannot be found (error #76)"));
    w.failureView()->setCurrentIndex(model->index(2, 0));
    EXPECT_EQ(text(w, "lblError"), QStringLiteral("Device unavailable (error #71)"));

    // A header click sorts by that column as text, the next one the other way.
    w.failureView()->header()->sectionClicked(2);
    // Emitting the signal directly drives the same sort as a click. Of the texts 58, 71 and 76,
    // ascending order puts 58 first and the reversed order puts 76 first.
    EXPECT_EQ(model->index(0, 2).data().toString(), QStringLiteral("58"));
    w.failureView()->header()->sectionClicked(2);
    EXPECT_EQ(model->index(0, 2).data().toString(), QStringLiteral("76"));

    // A second click collapses the window and restores the original caption.
    QTest::mouseClick(details(w), Qt::LeftButton);
    EXPECT_FALSE(w.expanded());
    EXPECT_EQ(details(w)->text(), QStringLiteral("More &Details >>"));
}

// The test runs once with Ok and once with Cancel as the answer to the stop question.
class RenamingStopQuestion : public RenamingWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RenamingStopQuestion, StopAsksAndOkStopsBeforeTheItem)
{
    const bool ok = GetParam();
    addFiles({{"a_1.txt", true}, {"b_2.txt", true}});
    const std::vector<RuleLine> rules = UnderscoreRules();
    // The sink made by make_unique is a temporary that lives to the end of the full expression, so
    // it lasts through the whole GeneratePreview call.
    const qsizetype count = GeneratePreview(mainList.itemList(), rules, *std::make_unique<NullProgressSink>());
    // The stop question is answered from this single scripted answer.
    ScriptedPrompt prompt({ok ? PromptAnswer::Ok : PromptAnswer::Cancel});
    RenameRunContext context;
    context.prompt = &prompt;
    context.mainList = &mainList;
    // "S&top!" is pressed as soon as the window shows (the run yields at its start).
    bool stopped = false;
    // The callback sets stopped and clicks "S&top!" in the renaming window. The same flag is also
    // handed to the helper.
    ActOnWindowLater<frmRenaming>(
        [&stopped](frmRenaming* w) {
            stopped = true;
            EXPECT_EQ(w->windowTitle(), QStringLiteral(" Renaming..."));
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdStop")), Qt::LeftButton);
        },
        stopped);
    // The report that ends the run would otherwise wait for the user, so it is closed as soon as
    // it shows, and reportShown is checked afterwards.
    closeReportWhenShown();
    RunRenamingWindow(ThePreviewArray(), int(count), RunOrigin::FromPreviewWindow, context, settings, nullptr);
    EXPECT_TRUE(reportShown);
    ASSERT_GE(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("Stop the renaming process?"));
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Preview & Rename"));
    // With Ok the run stops before either item, so both old names remain and undo stays off. With
    // Cancel the run goes on, renames both items and enables undo.
    EXPECT_EQ(exists(QStringLiteral("a_1.txt")), ok);
    EXPECT_EQ(exists(QStringLiteral("b_2.txt")), ok);
    EXPECT_EQ(RenameState().undoEnabled, !ok);
}

INSTANTIATE_TEST_SUITE_P(Answers, RenamingStopQuestion, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Ok" : "Cancel"); });

} // namespace
