// The renaming wizard offscreen: its pages and buttons, the item checks of page
// 1, the three lists and the value box, the sortable preview whose marks decide
// what is renamed, the rename question, the summary and what it writes back.
#include "TestSupport.h"

#include "automation/ui/frmWizard.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "renaming/RenameRun.h"
#include "renaming/ui/PreviewRowsModel.h"
#include "support/QtTestSupport.h"
#include "ui/frmSetFilter.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace quelt {
namespace {

using test::QtWarningCollector;
using test::TempDir;

QString Q(const char* text)
{
    return QString::fromUtf8(text);
}

class WizardWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("QUELT_HOME", home.path().toUtf8());
        // The folder path ends in a slash, so file names can be appended straight to it, and
        // chopped(1) gives the same folder without the slash.
        folder = dir.path() + Q("d/");
        QDir().mkpath(folder);
        // Four empty files: three match "*.txt" (the three items counted on page 1 of the first
        // test), and only a_1.txt matches "a*".
        for (const char* name : {"a_1.txt", "b_2.txt", "c_3.txt", "d_4.jpg"}) {
            QFile f(folder + Q(name));
            f.open(QIODevice::WriteOnly);
        }
        // With AutoSelectFiles on, page 1 opens with every scanned item checked, so Next is
        // enabled there without any clicks.
        settings.AutoSelectFiles = true;
    }
    void TearDown() override { qunsetenv("QUELT_HOME"); }

    // Builds the wizard over the fixture's settings, scan state and scripted prompt, so each test
    // can later inspect what the wizard asked and wrote. Every item view except the folder tree
    // gets a model tester in Warning mode, so a broken model contract shows up as a Qt warning
    // rather than an abort.
    std::unique_ptr<frmWizard> open(WizardStart start, std::vector<PromptAnswer> answers = {})
    {
        // The prompt is replaced before the wizard is built, because the wizard is handed this
        // member and each test needs its own scripted answers.
        prompt = ScriptedPrompt(std::move(answers));
        auto w = std::make_unique<frmWizard>(start, settings, scanState, prompt);
        // Stands in for the report window: each report only records its renamed count, for example
        // {2} after the first test renames two of its three rows.
        w->setReportShower([this](const RenameResult& result, bool) { reports.push_back(result.renamedCount); });
        for (QTreeView* view : w->findChildren<QTreeView*>()) {
            if (view->objectName() != Q("tvwFolders"))
                testers.push_back(std::make_unique<QAbstractItemModelTester>(
                    view->model(), QAbstractItemModelTester::FailureReportingMode::Warning));
        }
        w->show();
        return w;
    }
    template <class T>
    static T* child(frmWizard& w, const char* name)
    {
        return w.findChild<T*>(Q(name));
    }
    static QPushButton* next(frmWizard& w) { return child<QPushButton>(w, "cmdNext"); }
    // ASSERT_EQ inside this void helper returns only from pick, so a task text that is missing or
    // ambiguous fails the test without setting a current item.
    static void pick(frmWizard& w, const char* list, const char* text)
    {
        QListWidget* l = child<QListWidget>(w, list);
        const auto found = l->findItems(Q(text), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text;
        l->setCurrentItem(found.front());
    }
    // Lists files only, sorted by name, so folders such as sub_dir never appear in the expected
    // lists.
    QStringList names() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    TempDir home;
    TempDir dir;
    QString folder;
    Settings settings;
    ScanState scanState;
    ScriptedPrompt prompt;
    std::vector<int> reports;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST_F(WizardWindowTest, WalksThePagesRenamesAndWritesTheScanChoicesBack)
{
    // The collector covers the whole inner block, and the braces destroy the wizard before the
    // warnings are read, so model-tester warnings raised during teardown count as well.
    QtWarningCollector warnings;
    {
        // The single Yes answers the rename question asked on page 3, and "*.txt" limits the scan
        // to three of the four files.
        auto w = open({QString(), Q("*.txt"), false, false}, {PromptAnswer::Yes});
        EXPECT_EQ(w->windowTitle(), Q("  Renaming Wizard"));
        EXPECT_TRUE(child<QLabel>(*w, "lblDescription")->text().startsWith(Q("This wizard will help you")));
        EXPECT_FALSE(child<QPushButton>(*w, "cmdBack")->isEnabled());
        EXPECT_FALSE(next(*w)->isEnabled()) << "no folder chosen yet";
        EXPECT_TRUE(next(*w)->isDefault());
        EXPECT_EQ(child<QLineEdit>(*w, "txtFolder")->toolTip(), Q("The root folder for scanning."));
        EXPECT_FALSE(child<QPushButton>(*w, "cmdEditFilter")->isEnabled());
        // Next stays disabled until a folder is set; the path is passed without its trailing
        // slash, which is also the form expected back in the scan state at the end.
        w->setFolder(folder.chopped(1));
        ASSERT_TRUE(next(*w)->isEnabled());

        next(*w)->click();
        EXPECT_EQ(w->page(), 1);
        EXPECT_TRUE(child<QPushButton>(*w, "cmdBack")->isEnabled());
        EXPECT_EQ(w->wizard().tree().itemCount(), 3) << "the filter *.txt";
        EXPECT_TRUE(next(*w)->isEnabled()) << "AutoSelectFiles checked every item";
        // Uncheck all, then invert, ends with every item checked again, so Next goes from disabled
        // back to enabled.
        child<QAction>(*w, "mnuUncheckAll")->trigger();
        EXPECT_FALSE(next(*w)->isEnabled());
        child<QAction>(*w, "mnuInvertCheck")->trigger();
        EXPECT_TRUE(next(*w)->isEnabled());

        next(*w)->click();
        EXPECT_EQ(w->page(), 2);
        EXPECT_EQ(child<QListWidget>(*w, "lstCategories")->count(), 5);
        EXPECT_EQ(child<QListWidget>(*w, "lstTasks")->currentItem()->text(), Q("Set extension to:"));
        EXPECT_FALSE(child<QLineEdit>(*w, "txtValue")->isHidden()) << "the value box of \"Set extension to:\"";
        // Picking a task that takes no value hides the value box that the default extension task
        // shows.
        pick(*w, "lstTasks", "Replace underscores with spaces");
        EXPECT_TRUE(child<QLineEdit>(*w, "txtValue")->isHidden());

        next(*w)->click();
        EXPECT_EQ(w->page(), 3);
        EXPECT_EQ(next(*w)->text(), Q("&Rename >"));
        PreviewRowsModel* rows = w->previewModel();
        ASSERT_EQ(rows->rowCount(), 3);
        // Before any sorting, model row 0 is a_1.txt, with underscores replaced by spaces.
        EXPECT_EQ(rows->data(rows->index(0, PreviewRowsModel::NewNameColumn)).toString(), Q("a 1.txt"));
        // Sorted by "New name" descending, the first row shown is c; unchecking it leaves c alone.
        QTreeView* preview = child<QTreeView>(*w, "lvwPreview");
        // The sort runs through the view, so preview->model() may be a sorted proxy. Descending
        // new names put "c 3.txt" above "b 2.txt" and "a 1.txt", so index(0, 0) is c's row, and
        // unchecking it must leave c_3.txt unchanged on disk.
        preview->sortByColumn(PreviewRowsModel::NewNameColumn, Qt::DescendingOrder);
        const QModelIndex top = preview->model()->index(0, 0);
        EXPECT_EQ(preview->model()->index(0, PreviewRowsModel::NewNameColumn).data().toString(), Q("c 3.txt"));
        preview->model()->setData(top, Qt::Unchecked, Qt::CheckStateRole);

        // Rename asks the scripted prompt exactly once. The Yes answer lets the run go ahead and
        // moves the wizard to the summary page.
        next(*w)->click();
        ASSERT_EQ(prompt.asked.size(), 1u);
        EXPECT_EQ(prompt.asked[0].text, Q("Rename the selected item(s)?"));
        EXPECT_EQ(prompt.asked[0].caption, Q("Renaming Wizard"));
        EXPECT_EQ(w->page(), 4);
        // a and b are renamed, c keeps its name because it was unchecked, and d_4.jpg was never an
        // item because it is outside the "*.txt" filter.
        EXPECT_EQ(names(), (QStringList{Q("a 1.txt"), Q("b 2.txt"), Q("c_3.txt"), Q("d_4.jpg")}));
        EXPECT_EQ(reports, std::vector<int>{2});
        // The unchecked row is not counted, so both the total and the renamed count are 2.
        EXPECT_EQ(child<QPlainTextEdit>(*w, "txtSummary")->toPlainText(),
                  Q("Total items processed: 2\n\nRenamed successfully: 2 files\nFailed to rename: 0 files"));
        EXPECT_EQ(next(*w)->text(), Q("&Finish"));
        EXPECT_TRUE(next(*w)->isEnabled());
        EXPECT_TRUE(child<QPushButton>(*w, "cmdCancel")->isHidden());
        EXPECT_FALSE(child<QPushButton>(*w, "cmdBack")->isEnabled());
        EXPECT_EQ(RenameState().undo.origin, RunOrigin::FromWizard);

        // Finish closes the wizard and writes the folder and filter it used back into the scan
        // state.
        next(*w)->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(scanState.Folder, folder.chopped(1));
        EXPECT_EQ(scanState.Filter, Q("*.txt"));
    }
    QStringList left = warnings.warnings();
    // The offscreen platform emits this one warning, so it is removed before the list is required
    // to be empty.
    left.removeAll(Q("This plugin does not support propagateSizeHints()"));
    EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
}

TEST_F(WizardWindowTest, TheFolderTreeOpensOnTheStartFolder)
{
    // Creates 80 sibling folders f00..f79, so that f70 lies below the first screenful and the tree
    // has to scroll to show it.
    for (int i = 0; i < 80; ++i)
        ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'))));
    const QString start = folder + Q("f70");
    auto w = open({start, Q("*.*"), false, false});
    auto* tree = child<QTreeView>(*w, "tvwFolders");
    auto* model = static_cast<QFileSystemModel*>(tree->model());
    // QTRY_COMPARE polls while events run, because the file system model loads folders
    // asynchronously.
    QTRY_COMPARE(model->filePath(tree->currentIndex()), start);
    QTest::qWait(300); // the model finishes reading and sorting the folders
    // Checked again after the wait, so re-sorting in the model must neither move the current index
    // nor scroll it out of view.
    EXPECT_EQ(model->filePath(tree->currentIndex()), start);
    EXPECT_TRUE(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())));
}

TEST_F(WizardWindowTest, FoldersOnlyOffersGeneralOnlyAndNoKeepsPageThree)
{
    // The last start flag ticks "folders only". The scripted No declines the rename question later
    // in this test.
    auto w = open({folder, Q("*.*"), false, true}, {PromptAnswer::No});
    EXPECT_TRUE(child<QCheckBox>(*w, "chkFoldersOnly")->isChecked());
    EXPECT_EQ(child<QComboBox>(*w, "cboFilter")->count(), 1) << "folders mode offers *.* only";
    // The sub folder is created after the wizard opens but before Next triggers the scan, so it is
    // the item whose underscore the task would replace.
    QDir().mkpath(folder + Q("sub_dir"));
    next(*w)->click();
    next(*w)->click();
    EXPECT_EQ(child<QListWidget>(*w, "lstCategories")->count(), 1);
    EXPECT_EQ(child<QListWidget>(*w, "lstCategories")->item(0)->text(), Q("General"));
    pick(*w, "lstTasks", "Replace underscores with spaces");
    next(*w)->click();
    next(*w)->click();
    // Answering No leaves the wizard on the preview page and renames nothing, so sub_dir still
    // exists.
    EXPECT_EQ(w->page(), 3) << "No keeps page 3";
    EXPECT_TRUE(QFileInfo::exists(folder + Q("sub_dir")));
    EXPECT_FALSE(child<QPushButton>(*w, "cmdBack")->isEnabled()) << "< &Back works on pages 1 and 2 only";
}

TEST_F(WizardWindowTest, BackFromTheTaskPageRescansNothingAndKeepsTheChecks)
{
    auto w = open({folder, Q("*.*"), false, false});
    next(*w)->click();
    next(*w)->click();
    EXPECT_EQ(w->page(), 2);
    child<QPushButton>(*w, "cmdBack")->click();
    EXPECT_EQ(w->page(), 1);
    // Going back from the task page keeps the page 1 checks, so Next is still enabled there.
    EXPECT_TRUE(next(*w)->isEnabled());
    child<QPushButton>(*w, "cmdBack")->click();
    EXPECT_EQ(w->page(), 0);
    EXPECT_FALSE(child<QPushButton>(*w, "cmdBack")->isEnabled());
    EXPECT_TRUE(next(*w)->isEnabled());
}

TEST_F(WizardWindowTest, TheValueBoxRefusesSeparatorsAndSetsTheExtension)
{
    // Filter "a*" leaves only a_1.txt. The default task, "Set extension to:", shows the value box
    // on page 2.
    auto w = open({folder, Q("a*"), false, false}, {PromptAnswer::Yes});
    next(*w)->click();
    next(*w)->click();
    QLineEdit* value = child<QLineEdit>(*w, "txtValue");
    value->setFocus();
    // Types three characters, but the box accepts only two, so the new extension is "md" and the
    // file becomes a_1.md.
    QTest::keyClicks(value, Q("m/d"));
    EXPECT_EQ(value->text(), Q("md")) << "a \"/\" is refused";
    next(*w)->click();
    next(*w)->click();
    EXPECT_TRUE(QFileInfo::exists(folder + Q("a_1.md")));
}

TEST_F(WizardWindowTest, UncheckingTheFolderNodeUnchecksItsItems)
{
    auto w = open({folder, Q("*.*"), false, false});
    next(*w)->click();
    QTreeView* tree = child<QTreeView>(*w, "tvwFiles");
    // Row 0 at the root is the folder node, and the scanned items are its children.
    const QModelIndex folderNode = tree->model()->index(0, 0);
    tree->model()->setData(folderNode, Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_FALSE(w->wizard().anyItemChecked());
    EXPECT_FALSE(next(*w)->isEnabled());
    // Checking a single child (row 1) re-enables Next and checks its folder node again.
    tree->model()->setData(tree->model()->index(1, 0, folderNode), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(next(*w)->isEnabled());
    EXPECT_TRUE(w->wizard().tree().nodes()[0].checked) << "checking an item checks its folder";
}

TEST_F(WizardWindowTest, EditFilterOpensTheSetFilterDialogWhoseCancelChangesNothing)
{
    auto w = open({folder, Q("*.*"), false, false});
    // Next to the "Edit filter" button, this box is what makes the button usable.
    child<QCheckBox>(*w, "chkFilterByAttributes")->setChecked(true);
    QPushButton* edit = child<QPushButton>(*w, "cmdEditFilter");
    ASSERT_TRUE(edit->isEnabled());
    // Ticks `box` in " Set Filter" and leaves it with the button captioned `button`.
    const auto tickAndLeave = [&](const char* box, const char* button) {
        QString title;
        QTimer::singleShot(0, [&title, box, button] {
            auto* dialog = qobject_cast<frmSetFilter*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            title = dialog->windowTitle();
            dialog->findChild<QCheckBox*>(Q(box))->setChecked(true);
            for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                if (b->text() == Q(button))
                    b->click();
            }
        });
        edit->click();
        return title;
    };
    EXPECT_EQ(tickAndLeave("chkHidden", "&OK"), Q(" Set Filter"));
    // OK stores the ticked hidden box in the scan state as 1.
    EXPECT_EQ(scanState.ShowHidden, 1);
    EXPECT_EQ(tickAndLeave("chkSystem", "&Cancel"), Q(" Set Filter"));
    // Cancel discards the system tick, and leaves the value that OK stored earlier unchanged.
    EXPECT_EQ(scanState.ShowSystem, 0);
    EXPECT_EQ(scanState.ShowHidden, 1);
}

} // namespace
} // namespace quelt
