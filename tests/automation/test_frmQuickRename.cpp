// The tasks window and the task dialog offscreen: every control and key, the
// menu's enabled items, each question (ScriptedPrompt), the tasks file written
// only through saving, and "&Rename" filling the quick rename of the task.
#include "TestSupport.h"

#include "automation/ui/TasksItemModel.h"
#include "automation/ui/frmQuickRename.h"
#include "automation/ui/frmTask.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "support/QtTestSupport.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace quelt {
namespace {

using test::QtWarningCollector;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Shorthand that decodes a literal as UTF-8.
QString Q(const char* text)
{
    return QString::fromUtf8(text);
}

// Each test gets a temporary folder holding a "music/" subfolder, a valid rules file and a path
// for the tasks file, plus a request whose folder is that subfolder; the tasks file exists only
// once a test writes it.
class QuickRenameWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = dir.path() + Q("music/");
        QDir().mkpath(folder);
        rules = dir.path() + Q("a.rls");
        // The rules file is written in CRLF lines with its header line, so the window accepts it
        // as a rules file when browsing.
        WriteBytes(std(rules), "#QUELT_RULES_FILE_V2.1\r\nTitle & Extension\r\n"
                               "Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>\r\nTrue\r\n\r\n");
        tasksPath = dir.path() + Q("tasks.dat");
        request.folder = folder;
        // The runs recorded later take their rules file from the task, not from this value.
        request.rulesFile = ChooseTaskRules;
    }

    // Turns a path into its encoded file-name bytes, the form WriteBytes and ReadBytes take.
    static std::string std(const QString& path) { return QFile::encodeName(path).toStdString(); }

    // After the header, each task is five CRLF lines: name, rules file, filter, sub-folders and
    // folders mode.
    void writeTasks(const QByteArray& taskLines)
    {
        WriteBytes(std(tasksPath), "#Quelt Tasks File v1.0\r\n" + taskLines);
    }

    // The answers go to the prompt's questions in the order they are asked. The model tester
    // reports model faults as Qt warnings, which the first test collects. The runner is replaced
    // so a rename only records its request and returns 0. processEvents lets the window's first
    // activation happen before the test goes on.
    std::unique_ptr<frmQuickRename> open(std::vector<PromptAnswer> answers = {})
    {
        prompt = ScriptedPrompt(std::move(answers));
        auto window = std::make_unique<frmQuickRename>(request, settings, prompt, tasksPath);
        tester = std::make_unique<QAbstractItemModelTester>(list(*window)->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
        window->setRunner([this](QuickRenameRequest& r) {
            ran.push_back(r);
            return 0;
        });
        window->show();
        QApplication::processEvents();
        return window;
    }

    static QTreeView* list(frmQuickRename& window) { return window.findChild<QTreeView*>(Q("lvwTasks")); }
    static QAction* action(frmQuickRename& window, const char* name) { return window.findChild<QAction*>(Q(name)); }
    // The list gets focus first so that its key shortcuts reach it.
    static void key(frmQuickRename& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        list(window)->setFocus();
        QTest::keyClick(list(window), Qt::Key(key), modifiers);
    }

    /// The next task dialog gets these values and OK (or Cancel); what it showed is kept.
    void answerDialog(frmQuickRename& window, const TaskDialogValues& values, bool ok = true)
    {
        window.setDialogHook([this, values, ok](frmTask& dialog) {
            dialogTitle = dialog.windowTitle();
            shownValues = dialog.values();
            dialog.findChild<QLineEdit*>(Q("txtName"))->setText(values.name);
            dialog.findChild<QLineEdit*>(Q("txtFilter"))->setText(values.filter);
            if (!values.rulesFile.isNull())
                dialog.findChild<QLineEdit*>(Q("txtRulesFile"))->setText(values.rulesFile);
            dialog.findChild<QRadioButton*>(values.subFolders ? Q("optSubFoldersOn") : Q("optSubFoldersOff"))->setChecked(true);
            dialog.findChild<QRadioButton*>(values.foldersMode ? Q("optFoldersModeOn") : Q("optFoldersModeOff"))->setChecked(true);
            dialog.findChild<QPushButton*>(ok ? Q("cmdOK") : Q("cmdCancel"))->click();
        });
    }

    TempDir dir;
    QString folder;
    QString rules;
    QString tasksPath;
    QuickRenameRequest request;
    Settings settings;
    ScriptedPrompt prompt;
    std::unique_ptr<QAbstractItemModelTester> tester;
    // Requests handed to the runner, in order.
    std::vector<QuickRenameRequest> ran;
    QString dialogTitle;
    TaskDialogValues shownValues;
};

TEST_F(QuickRenameWindowTest, OpensWithItsControlsAndTheEmptyListHintOnce)
{
    // Warnings are collected across the inner block so that those raised while the window is
    // destroyed count too.
    QtWarningCollector warnings;
    {
        auto window = open();
        EXPECT_EQ(window->windowTitle(), Q(" QuickRename with Quelt"));
        auto* folderBox = window->findChild<QLineEdit*>(Q("txtFolder"));
        EXPECT_EQ(folderBox->text(), folder);
        EXPECT_TRUE(folderBox->isReadOnly());
        EXPECT_EQ(folderBox->toolTip(), Q("The affected folder."));
        EXPECT_EQ(list(*window)->toolTip(), Q("Right-click to pop up the edit menu."));
        EXPECT_EQ(window->findChild<QLabel*>(Q("lblHelpCaption"))->text(), Q("H E L P"));
        auto* rename = window->findChild<QPushButton*>(Q("cmdRename"));
        EXPECT_TRUE(rename->isDefault());
        EXPECT_EQ(rename->toolTip(), Q("Start the renaming process."));
        EXPECT_EQ(list(*window)->model()->headerData(3, Qt::Horizontal).toString(), Q("Sub-Folders"));
        // The empty-list hint arrives after a short wait, not at once.
        QTest::qWait(20);
        ASSERT_EQ(prompt.asked.size(), 1u);
        EXPECT_EQ(prompt.asked[0].text, Q("Tasks list is empty. To add a task, right-click ==> New Task"));
        EXPECT_EQ(prompt.asked[0].caption, Q("No tasks found"));
        EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Information);
        // MatchMenu: nothing to modify, remove or save.
        EXPECT_TRUE(action(*window, "mnuNewTask")->isEnabled());
        EXPECT_FALSE(action(*window, "mnuModify")->isEnabled());
        EXPECT_FALSE(action(*window, "mnuRemove")->isEnabled());
        EXPECT_FALSE(action(*window, "mnuSaveTasks")->isEnabled());
        EXPECT_EQ(action(*window, "mnuSaveTasks")->shortcut(), QKeySequence(Q("Ctrl+S")));
        // Hiding and showing again activates the window a second time.
        window->hide();
        window->show();
        QTest::qWait(20);
        EXPECT_EQ(prompt.asked.size(), 1u) << "the hint comes on the first activation only";
        // Cancel without changes exits with status 0 and writes no tasks file.
        window->findChild<QPushButton*>(Q("cmdCancel"))->click();
        EXPECT_EQ(window->exitStatus(), 0);
        EXPECT_FALSE(QFile::exists(tasksPath)) << "nothing changed, nothing written";
    }
    QStringList left = warnings.warnings();
    left.removeAll(Q("This plugin does not support propagateSizeHints()")); // the offscreen platform's size grip
    EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
}

TEST_F(QuickRenameWindowTest, NewTaskWithCtrlNGoesAfterTheSelectedOneAndCtrlSSavesIt)
{
    // The first task is selected on opening, so the new one goes second; the single Yes answers
    // the save question.
    writeTasks("First\r\n/r1.rls\r\n*.*\r\nOff\r\nOff\r\nSecond\r\n/r2.rls\r\n*.*\r\nOff\r\nOff\r\n");
    auto window = open({PromptAnswer::Yes});
    ASSERT_EQ(window->tasks().tasks().size(), 2u);
    // The rules path comes padded with spaces and the filter is blank, to check the trimming and
    // the default filter.
    answerDialog(*window, {Q("Third"), Q("  ") + rules + Q(" "), Q("   "), true, false});
    key(*window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(dialogTitle, Q(" New Task"));
    EXPECT_EQ(shownValues.name, Q("New Task"));
    EXPECT_EQ(shownValues.filter, Q("*.*"));
    EXPECT_TRUE(shownValues.rulesFile.isEmpty());
    EXPECT_FALSE(shownValues.subFolders);
    EXPECT_FALSE(shownValues.foldersMode);
    const auto& tasks = window->tasks().tasks();
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_EQ(tasks[1].name, Q("Third")) << "inserted after the selected (first) task";
    EXPECT_EQ(tasks[1].rulesFile, rules) << "trimmed";
    EXPECT_EQ(tasks[1].filter, Q("*.*")) << "a blank filter is stored as *.*";
    EXPECT_EQ(tasks[1].subFolders, Q("On"));
    EXPECT_EQ(tasks[1].foldersMode, Q("Off"));
    EXPECT_TRUE(action(*window, "mnuSaveTasks")->isEnabled());
    EXPECT_FALSE(ReadBytes(std(tasksPath)).contains("Third")) << "only saving writes the file";

    // Ctrl+S asks with Yes and No; the scripted Yes writes the file, and the save item is disabled
    // again afterwards.
    key(*window, Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(prompt.asked.empty());
    EXPECT_EQ(prompt.asked.back().text, Q("Save list changes?"));
    EXPECT_EQ(prompt.asked.back().caption, Q("Save changes"));
    EXPECT_EQ(prompt.asked.back().buttons, PromptButtons::YesNo);
    EXPECT_TRUE(ReadBytes(std(tasksPath)).contains("First\r\n/r1.rls\r\n*.*\r\nOff\r\nOff\r\nThird\r\n"));
    EXPECT_FALSE(action(*window, "mnuSaveTasks")->isEnabled());
}

TEST_F(QuickRenameWindowTest, ModifyShowsTheTaskAndCancelChangesNothing)
{
    // "on" in lower case in the last column reads as Off in the dialog.
    writeTasks("Music\r\n/r.rls\r\n*.mp3\r\nOn\r\non\r\n");
    auto window = open();
    // The dialog is cancelled first, so nothing changes and changed() stays false; the same values
    // with OK then apply.
    answerDialog(*window, {Q("Renamed"), QString(), Q("*.ogg"), false, true}, /*ok=*/false);
    key(*window, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(dialogTitle, Q(" Modify Task"));
    EXPECT_EQ(shownValues.name, Q("Music"));
    EXPECT_EQ(shownValues.rulesFile, Q("/r.rls"));
    EXPECT_EQ(shownValues.filter, Q("*.mp3"));
    EXPECT_TRUE(shownValues.subFolders);
    EXPECT_FALSE(shownValues.foldersMode) << "only a column reading exactly \"On\" chooses On";
    EXPECT_EQ(window->tasks().tasks()[0].name, Q("Music"));
    EXPECT_FALSE(window->tasks().changed());

    answerDialog(*window, {Q("Renamed"), QString(), Q("*.ogg"), false, true});
    key(*window, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(window->tasks().tasks()[0].name, Q("Renamed"));
    // A checked folders mode is stored as "On".
    EXPECT_EQ(window->tasks().tasks()[0].foldersMode, Q("On"));
    EXPECT_TRUE(window->tasks().changed());
}

TEST_F(QuickRenameWindowTest, RemoveAsksAndClosingWithNoLeavesTheFileAsItWas)
{
    writeTasks("One\r\n/r.rls\r\n*.*\r\nOff\r\nOff\r\n");
    const QByteArray before = ReadBytes(std(tasksPath));
    // Answers in order: No and Yes for the two removals, then Cancel and No for the two closes.
    auto window = open({PromptAnswer::No, PromptAnswer::Yes, PromptAnswer::Cancel, PromptAnswer::No});
    key(*window, Qt::Key_Delete);
    EXPECT_EQ(window->tasks().tasks().size(), 1u) << "No keeps the task";
    key(*window, Qt::Key_Delete);
    EXPECT_TRUE(window->tasks().tasks().empty());
    EXPECT_EQ(prompt.asked[0].text, Q("Remove the selected task?"));
    EXPECT_EQ(prompt.asked[0].caption, Q("Remove"));
    EXPECT_FALSE(action(*window, "mnuRemove")->isEnabled());

    window->close(); // Cancel keeps the window open
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(prompt.asked[2].text, Q("Tasks list has been changed. Save changes?"));
    EXPECT_EQ(prompt.asked[2].buttons, PromptButtons::YesNoCancel);
    window->close(); // No closes without saving
    EXPECT_FALSE(window->isVisible());
    // Answering No leaves the file byte for byte as before.
    EXPECT_EQ(ReadBytes(std(tasksPath)), before);
}

TEST_F(QuickRenameWindowTest, CancelWithChangesAsksButEndsWhateverTheAnswer)
{
    writeTasks("One\r\n/r.rls\r\n*.*\r\nOff\r\nOff\r\n");
    // Yes removes the task and Cancel answers the save question, yet the Cancel button still ends
    // the window without a run.
    auto window = open({PromptAnswer::Yes, PromptAnswer::Cancel});
    key(*window, Qt::Key_Delete);
    window->findChild<QPushButton*>(Q("cmdCancel"))->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(prompt.asked.back().text, Q("Tasks list has been changed. Save changes?"));
    EXPECT_TRUE(ran.empty());
}

TEST_F(QuickRenameWindowTest, BrowseTakesOnlyRulesFilesAndRemembersTheFolder)
{
    const QString notRules = dir.path() + Q("notes.txt");
    WriteBytes(std(notRules), "hello\r\n");
    // SaveState lets the folder of the chosen file be kept in AppSettings.
    settings.SaveState = true;
    auto window = open();
    QStringList offered;
    // The first dialog's browse picks a text file and the second a rules file; each dialog is
    // rejected after its values are taken, so no task is added.
    for (const QString& chosen : {notRules, rules}) {
        window->setFileNameAsker([&](const QString& caption, const QString&, const QString& filter) {
            offered << caption << filter;
            return chosen;
        });
        window->setDialogHook([&](frmTask& dialog) {
            dialog.findChild<QPushButton*>(Q("cmdBrowse"))->click();
            shownValues = dialog.values();
            dialog.reject();
        });
        window->newTask();
    }
    // Only the first ask is checked for caption and filter; question 0 is the empty-list hint, so
    // the refusal is question 1.
    EXPECT_EQ(offered.value(0), Q("Select Rules List"));
    EXPECT_TRUE(offered.value(1).contains(Q("*.rls")));
    ASSERT_GE(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[1].text, Q("The selected file is not a valid rules file!"));
    EXPECT_EQ(prompt.asked[1].caption, Q("Error"));
    EXPECT_EQ(shownValues.rulesFile, rules);
    // The folder of the accepted file is remembered.
    EXPECT_EQ(AppSettings().RulesFolder, dir.path());
}

TEST_F(QuickRenameWindowTest, RenameAsksSavesAndRunsTheTaskWithTheReport)
{
    // The temporary folder without its trailing slash becomes the value that the task's
    // %ProgramFiles% expands to in this test.
    qputenv("programfiles", dir.path().chopped(1).toUtf8());
    writeTasks("Spaces\r\n%ProgramFiles%/a.rls\r\n*.txt\r\nOn\r\nOff\r\n");
    // The first two answers agree to saving the changed list and to starting the rename.
    auto window = open({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
    QTest::qWait(20);
    // A second task is added so the list has changes and the rename asks to save first; it goes
    // after the first task, which stays at row 0.
    answerDialog(*window, {Q("Other"), rules, Q("*.*"), false, false});
    key(*window, Qt::Key_N, Qt::ControlModifier);
    // A double click begins with a click (QTest's double click alone sends no press first).
    const QPoint first = list(*window)->visualRect(list(*window)->model()->index(0, 0)).center();
    QTest::mouseClick(list(*window)->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(list(*window)->viewport(), Qt::LeftButton, {}, first);
    // The double click on row 0 runs the task "Spaces" exactly once.
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, Q("Tasks list has been changed. Save changes?"));
    EXPECT_EQ(prompt.asked[1].text, Q("Rename the selected folder using task \"Spaces\"?"));
    EXPECT_EQ(prompt.asked[1].caption, Q("Start renaming"));
    EXPECT_TRUE(ReadBytes(std(tasksPath)).contains("Other")) << "Yes saved the list";
    // The run takes the folder from the request and the rules, filter and switches from the task:
    // sub-folders On gives includeSubFolders, folders mode Off gives no folder renaming, and
    // showReport is set.
    EXPECT_EQ(ran[0].folder, folder);
    EXPECT_EQ(ran[0].rulesFile, dir.path() + Q("a.rls")) << "%ProgramFiles% expanded before the check";
    EXPECT_EQ(ran[0].filter, Q("*.txt"));
    EXPECT_TRUE(ran[0].showReport);
    EXPECT_TRUE(ran[0].includeSubFolders);
    EXPECT_FALSE(ran[0].renameFolders);
    EXPECT_FALSE(window->isVisible()) << "the program ends after the run";
    qunsetenv("programfiles");
}

TEST_F(QuickRenameWindowTest, RenameRefusesAMissingFolderOrRulesFileAndEnds)
{
    struct Case {
        QString folder;
        QByteArray rulesFile;
        const char* message;
    };
    // A folder that is gone, a rules file that does not exist, and an existing file that is not a
    // rules file, namely the tasks file itself.
    const Case cases[] = {
        {dir.path() + Q("gone/"), QFile::encodeName(rules), "Folder name cannot be found! \r\nAborting the renaming task..."},
        {folder, "/no/such.rls", "Rules file is not valid or cannot be found! \r\nAborting the renaming task..."},
        {folder, QFile::encodeName(tasksPath), "Rules file is not valid or cannot be found! \r\nAborting the renaming task..."},
    };
    for (const Case& c : cases) {
        writeTasks("T\r\n" + c.rulesFile + "\r\n*.*\r\nOff\r\nOff\r\n");
        request.folder = c.folder;
        // The single Yes answers the start question, so the refusal is the second question.
        auto window = open({PromptAnswer::Yes});
        // Space on the focused button clicks it.
        QTest::keyClick(window->findChild<QPushButton*>(Q("cmdRename")), Qt::Key_Space);
        ASSERT_EQ(prompt.asked.size(), 2u);
        EXPECT_EQ(prompt.asked[1].text, Q(c.message));
        EXPECT_EQ(prompt.asked[1].icon, PromptIcon::Error);
        EXPECT_TRUE(ran.empty());
        // A refusal ends the window with exit status 2 and no run.
        EXPECT_EQ(window->exitStatus(), 2);
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(QuickRenameWindowTest, RenameWithoutATaskOrWithNoDoesNothing)
{
    writeTasks("T\r\n/r.rls\r\n*.*\r\nOff\r\nOff\r\n");
    // No to the start question leaves the window open.
    auto window = open({PromptAnswer::No});
    window->renameTask();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(prompt.asked.size(), 1u);
    // Without a selected task, renameTask asks nothing.
    list(*window)->selectionModel()->clearSelection();
    window->renameTask();
    EXPECT_EQ(prompt.asked.size(), 1u) << "without a selected task nothing happens";
    EXPECT_TRUE(ran.empty());
}

} // namespace
} // namespace quelt
