/*
 * Drives the main window through its fixture: each test sets Settings before open() and hands in
 * the answers the scripted prompt gives, in order. Prompts are recorded in prompt.asked, so tests
 * check both the questions put and how many there were. The tests cover switching modes, scans,
 * instant preview timing, the overload sensor, list keys, drops, rules files, in-place rename and
 * the stored window state, reading named child controls and the window's own item lists.
 */
#include "app/ui/frmMain.h"
#include "ui/FileListItemModel.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "engine/PreviewEngine.h"
#include "rules/ui/RulesPanel.h"
#include "support/QtTestSupport.h"
#include "TestSupport.h"
#include "MainWindowTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <memory>

using namespace quelt;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

/// A rule that turns "_" into " " in the title; "a_b.txt" becomes "a b.txt".
RuleLine UnderscoreRule()
{
    // The rule text has the same form as the rule line written in the rules file test further
    // down.
    return RuleLine{Q("Title & Extension"), Q("Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>"),
                    QString(), true};
}

class MainWindowTest : public test::MainWindowFixture {
protected:
    QString cell(int row, int column) const { return list()->model()->index(row, column).data().toString(); }

    /// Files "a_1.txt" ... in the test folder, added as list rows.
    void addFiles(int count)
    {
        // The files are created on disk, so each row points to a real file.
        ItemList::AppendBatch batch(window->fileList());
        for (int i = 1; i <= count; ++i) {
            const QString name = QStringLiteral("a_%1.txt").arg(i);
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // QTemporaryDir's path has no trailing "/", so one is added before the name.
            window->fileList().appendItem(dir.path() + u'/', name, true);
        }
    }
    QStringList askedTexts() const
    {
        QStringList texts;
        for (const PromptRequest& request : prompt.asked)
            texts << request.text;
        return texts;
    }
};

TEST_F(MainWindowTest, StartsInListModeAndClosesWithoutWarnings)
{
    frmMain& w = open();
    EXPECT_EQ(w.mode(), ModeList);
    EXPECT_EQ(child<QPushButton>("cmdSwitchMode")->text(), Q("Switch to Scan &Mode"));
    // The window is at least 735 by 530.
    EXPECT_GE(w.minimumWidth(), 735);
    EXPECT_GE(w.minimumHeight(), 530);
    EXPECT_TRUE(list()->isVisible());
    EXPECT_FALSE(tree()->isVisible());
    EXPECT_NE(window->findChild<QTreeView*>(Q("lstRules")), nullptr);
    w.close();
    // Closing a window with an empty list asks nothing.
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(MainWindowTest, ListButtonsFollowTheRowCount)
{
    settings.InstantPreview = 0;
    frmMain& w = open();
    for (const char* name : {"cmdPreview", "cmdSelect", "cmdCheck", "cmdSort", "cmdRemove", "cmdMoveUp"})
        EXPECT_FALSE(child<QPushButton>(name)->isEnabled()) << name;
    addFiles(2);
    child<QCheckBox>("chkListSearchDirs"); // exists
    w.addDroppedPaths({}); // an empty drop changes nothing
    QTest::keyClick(list(), Qt::Key_Down); // any list event; buttons follow on the next change
    w.fileList().checkAll(true);
    w.instantPreview().request();
    child<QAction>("actRemoveDeadLinks")->trigger();
    // After two rows are added and the window has reacted to the changes above, every list button
    // is enabled.
    for (const char* name : {"cmdPreview", "cmdSelect", "cmdCheck", "cmdSort", "cmdRemove", "cmdMoveUp"})
        EXPECT_TRUE(child<QPushButton>(name)->isEnabled()) << name;
}

TEST_F(MainWindowTest, SwitchingFromAFilledListAsksAndNoKeepsEverything)
{
    // Answers are used in order: No for the first click, Yes for the second.
    frmMain& w = open({PromptAnswer::No, PromptAnswer::Yes});
    addFiles(3);
    child<QPushButton>("cmdSwitchMode")->click();
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, Q("The list is not empty, switch mode and clear list?"));
    EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(w.mode(), ModeList);
    EXPECT_EQ(w.fileList().itemCount(), 3);

    // The second click takes the Yes answer; the list is cleared and the button offers the way
    // back.
    child<QPushButton>("cmdSwitchMode")->click();
    EXPECT_EQ(w.mode(), ModeScan);
    EXPECT_TRUE(w.fileList().empty());
    EXPECT_EQ(child<QPushButton>("cmdSwitchMode")->text(), Q("Switch to List &Mode"));
}

TEST_F(MainWindowTest, ScanThenSwitchWithYesCopiesEveryItemCheckedByAutoSelect)
{
    for (const char* name : {"x.txt", "y.txt"}) {
        QFile file(dir.filePath(Q(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // With AutoSelectFiles on, the scanned items come in checked.
    settings.AutoSelectFiles = true;
    frmMain& w = open({PromptAnswer::Yes});
    w.scanFolder(dir.path());
    EXPECT_EQ(w.mode(), ModeScan);
    ASSERT_EQ(w.fileTree().itemCount(), 2);
    EXPECT_EQ(child<QLabel>("lblStatus")->text(), Q("2 file(s) found in 1 folder(s)..."));
    // The tree's boxes are cleared here, yet both copied rows come out checked.
    w.fileTree().checkAll(false);

    child<QPushButton>("cmdSwitchMode")->click();
    ASSERT_EQ(prompt.asked.size(), 1u);
    // Leaving scan mode offers Yes/No/Cancel, whereas leaving list mode offers only Yes/No;
    // scanFolder from an empty list asked nothing, so this is the only question.
    EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(w.mode(), ModeList);
    ASSERT_EQ(w.fileList().itemCount(), 2);
    for (const ListRow& row : w.fileList().rows())
        EXPECT_TRUE(row.checked);
    EXPECT_TRUE(w.fileTree().empty());
}

TEST_F(MainWindowTest, ScanRunsOnlyInScanModeWhileNothingElseRuns)
{
    QFile file(dir.filePath(Q("x.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    frmMain& w = open();
    child<QAction>("actScanKey")->trigger(); // list mode: the key scans nothing
    EXPECT_EQ(w.mode(), ModeList);
    EXPECT_TRUE(w.fileTree().empty());

    w.scanFolder(dir.path());
    ASSERT_EQ(w.mode(), ModeScan);
    ASSERT_EQ(w.fileTree().itemCount(), 1);
    // For each of the two flags, a RunningScope holds the flag set for the block; the button and
    // the key scan nothing during it, and the button scans again once the block has ended.
    for (bool* running : {&EngineRunning, &ScanControl.running}) {
        w.fileTree().clear();
        {
            RunningScope busy(*running);
            child<QPushButton>("cmdScan")->click();
            child<QAction>("actScanKey")->trigger();
        }
        EXPECT_TRUE(w.fileTree().empty()) << "no scan while the engine or a scan runs";
        child<QPushButton>("cmdScan")->click();
        EXPECT_EQ(w.fileTree().itemCount(), 1);
    }
}

TEST_F(MainWindowTest, ScanWindowSetsStatusControlsPointerAndFolderTreeBeforeItCloses)
{
    for (const char* name : {"x.txt", "y.txt"}) {
        QFile file(dir.filePath(Q(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    frmMain& w = open();
    w.switchMode();
    // What the main window shows at the moment the scan window closes.
    QString status;
    bool previewEnabled = false;
    bool checkEnabled = false;
    bool busyPointer = true;
    QString treeFolder;
    // The zero-time shot fires inside the modal scan window's event loop, where that window is the
    // active modal widget.
    QTimer::singleShot(0, &w, [&] {
        auto* scanning = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(scanning);
        EXPECT_EQ(scanning->objectName(), Q("frmScanning"));
        // The state is read as the scan window finishes, before control returns from scanFolder.
        QObject::connect(scanning, &QDialog::finished, &w, [&] {
            status = child<QLabel>("lblStatus")->text();
            previewEnabled = child<QPushButton>("cmdPreview")->isEnabled();
            checkEnabled = child<QPushButton>("cmdTreeCheck")->isEnabled();
            // A null override cursor means the busy pointer is already gone.
            busyPointer = QApplication::overrideCursor() != nullptr;
            auto* folders = child<QTreeView>("fldFolder");
            treeFolder = static_cast<QFileSystemModel*>(folders->model())->filePath(folders->currentIndex());
        });
    });
    w.scanFolder(dir.path());
    EXPECT_EQ(status, Q("2 file(s) found in 1 folder(s)..."));
    EXPECT_TRUE(previewEnabled);
    EXPECT_TRUE(checkEnabled);
    EXPECT_FALSE(busyPointer);
    EXPECT_EQ(treeFolder, dir.path());
    // The tree's root row is expanded after the scan.
    EXPECT_TRUE(tree()->isExpanded(tree()->model()->index(0, 0)));
}

TEST_F(MainWindowTest, CancelOnTheScanModeQuestionStaysInScanMode)
{
    QFile file(dir.filePath(Q("x.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    frmMain& w = open({PromptAnswer::Cancel});
    w.scanFolder(dir.path());
    child<QPushButton>("cmdSwitchMode")->click();
    EXPECT_EQ(w.mode(), ModeScan);
    EXPECT_EQ(w.fileTree().itemCount(), 1);
}

TEST_F(MainWindowTest, InstantPreviewWritesNewNamesWithColours)
{
    settings.InstantPreview = 1;
    frmMain& w = open();
    // Instant preview adds two columns to the list, for four in all.
    EXPECT_EQ(list()->model()->columnCount(), 4);
    EXPECT_EQ(child<QPushButton>("cmdPreview")->text(), Q("&Rename"));
    w.rules().append(UnderscoreRule());
    addFiles(2);
    w.fileList().setRowChecked(1, false);
    w.instantPreview().run();
    EXPECT_TRUE(w.instantPreview().completed());
    EXPECT_EQ(cell(0, 2), Q("a 1.txt"));
    EXPECT_EQ(cell(0, 3), Q("OK"));
    // A checked row gets its new name in blue, with "OK" in column 3.
    EXPECT_EQ(list()->model()->index(0, 2).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    // The unchecked row gets no new name and is drawn in grey (C0, C0, C0).
    EXPECT_EQ(cell(1, 2), QString());
    EXPECT_EQ(list()->model()->index(1, 2).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(child<QLabel>("lblStatus")->text(), Q("2 items in list."));
    // The stop button is hidden once the preview has completed.
    EXPECT_FALSE(child<QWidget>("cmdStopPreview")->isVisible());

    // Unticking the box removes the two columns and paints the rows black.
    child<QCheckBox>("chkInstantPreview")->click();
    // Without instant preview the list has two columns and no foreground colour of its own.
    EXPECT_EQ(list()->model()->columnCount(), 2);
    EXPECT_EQ(child<QPushButton>("cmdPreview")->text(), Q("&Preview && Rename"));
    EXPECT_FALSE(list()->model()->index(0, 1).data(Qt::ForegroundRole).isValid());
}

TEST_F(MainWindowTest, FiveQuickChangesGiveOnePreviewAfterTheDelay)
{
    settings.InstantPreview = 1;
    // With an 800 ms delay, five changes 20 ms apart fall inside one waiting period.
    settings.DelayPreview = 800;
    frmMain& w = open();
    w.rules().append(UnderscoreRule());
    addFiles(5);
    const int before = w.instantPreview().runs();
    QAbstractItemModel* model = list()->model();
    for (int row = 0; row < 5; ++row) {
        model->setData(model->index(row, 0), Qt::Unchecked, Qt::CheckStateRole);
        QTest::qWait(20);
    }
    EXPECT_EQ(w.instantPreview().runs(), before);
    // The preview button stays disabled while a preview is pending.
    EXPECT_FALSE(child<QPushButton>("cmdPreview")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(w.instantPreview().runs(), before + 1, 5000);
    // Waiting longer than the delay shows that no second run follows.
    QTest::qWait(900);
    EXPECT_EQ(w.instantPreview().runs(), before + 1);
}

TEST_F(MainWindowTest, WithoutDelayEveryChangePreviewsAtOnce)
{
    settings.InstantPreview = 1;
    frmMain& w = open();
    w.rules().append(UnderscoreRule());
    addFiles(3);
    const int before = w.instantPreview().runs();
    QAbstractItemModel* model = list()->model();
    model->setData(model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    model->setData(model->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    // With the fixture's delay of 0, each change runs its preview at once, before setData returns.
    EXPECT_EQ(w.instantPreview().runs(), before + 2);
}

TEST_F(MainWindowTest, OverloadSensorAsksOnceAndYesTurnsInstantPreviewOff)
{
    settings.InstantPreview = 1;
    // With a timeout of 2, the first tick only counts and the second one asks.
    settings.OverloadTimeout = 2;
    frmMain& w = open({PromptAnswer::Yes});
    addFiles(1);
    auto* sensor = child<QTimer>("tmrOverload");
    // Invoking the signal stands for one second of the sensor; the status counts it.
    QMetaObject::invokeMethod(sensor, "timeout");
    EXPECT_EQ(child<QLabel>("lblStatus")->text(), Q("Generating... (1 seconds)"));
    EXPECT_TRUE(prompt.asked.empty());
    QMetaObject::invokeMethod(sensor, "timeout");
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].caption, Q("Instant Preview Overload Sensor"));
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Warning);
    // The Yes answer unticks instant preview and removes its two columns.
    EXPECT_FALSE(child<QCheckBox>("chkInstantPreview")->isChecked());
    EXPECT_EQ(list()->model()->columnCount(), 2);
    (void)w;
}

TEST_F(MainWindowTest, OverloadTimeoutZeroNeverAsks)
{
    settings.InstantPreview = 1;
    settings.OverloadTimeout = 0;
    open();
    auto* sensor = child<QTimer>("tmrOverload");
    // With a timeout of 0, the count keeps rising to 3 without any question.
    for (int i = 0; i < 3; ++i)
        QMetaObject::invokeMethod(sensor, "timeout");
    EXPECT_EQ(child<QLabel>("lblStatus")->text(), Q("Generating... (3 seconds)"));
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(MainWindowTest, ListKeysRemoveSelectAndMove)
{
    settings.InstantPreview = 0;
    frmMain& w = open();
    addFiles(4);
    list()->setFocus();
    list()->setCurrentIndex(list()->model()->index(0, 0));
    // Alt+Down moves the current row down, so a_1.txt ends up second.
    QTest::keyClick(list(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(w.fileList().rows()[1].name, Q("a_1.txt"));
    // Ctrl+D clears the selection and Ctrl+A selects all four rows.
    QTest::keyClick(list(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(list()->selectionModel()->selectedRows().isEmpty());
    w.fileList().checkAll(false);
    QTest::keyClick(list(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list()->selectionModel()->selectedRows().size(), 4);
    // Ctrl+C checks the selected rows, so all four are checked after checkAll(false).
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
    const std::vector<bool> checked = w.fileList().checkedRows();
    EXPECT_EQ(std::count(checked.begin(), checked.end(), true), 4);
    QTest::keyClick(list(), Qt::Key_D, Qt::ControlModifier);
    // Only row 0 is selected, so Delete removes a single row.
    list()->selectionModel()->select(list()->model()->index(0, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_EQ(w.fileList().itemCount(), 3);
    EXPECT_EQ(child<QLabel>("lblStatus")->text(), Q("3 items in list."));
    // Shift+Delete empties the whole list.
    QTest::keyClick(list(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_TRUE(w.fileList().empty());
    EXPECT_EQ(child<QLabel>("lblStatus")->text(), Q("No items in list."));
}

TEST_F(MainWindowTest, CtrlPWithAnEmptyListExplainsAndRenamesNothing)
{
    settings.InstantPreview = 0; // with instant preview the missing rule is named first
    frmMain& w = open();
    QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(prompt.asked.size(), 1u);
    // The empty list is explained with an information icon, and nothing is renamed.
    EXPECT_TRUE(prompt.asked[0].text.startsWith(Q("Please add and check at least one file/folder...")));
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Information);
}

TEST_F(MainWindowTest, F5RunsThePreviewInListMode)
{
    settings.InstantPreview = 1;
    frmMain& w = open();
    w.rules().append(UnderscoreRule());
    addFiles(1);
    const int before = w.instantPreview().runs();
    QTest::keyClick(&w, Qt::Key_F5);
    // F5 runs the preview once, and the new name appears at once.
    EXPECT_EQ(w.instantPreview().runs(), before + 1);
    EXPECT_EQ(cell(0, 2), Q("a 1.txt"));
}

TEST_F(MainWindowTest, DroppedFilesAndFoldersBecomeRows)
{
    settings.InstantPreview = 0;
    frmMain& w = open();
    ASSERT_TRUE(QDir(dir.path()).mkpath(Q("sub/deeper")));
    for (const char* name : {"one.txt", "sub/two.txt", "sub/deeper/three.txt"}) {
        QFile file(dir.filePath(Q(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The dropped folder adds the files in it and in its subfolder, in that order; the path that
    // does not exist adds nothing.
    drop(list()->viewport(), {dir.filePath(Q("one.txt")), dir.filePath(Q("sub")), dir.filePath(Q("missing"))});
    QStringList names;
    for (const ListRow& row : w.fileList().rows())
        names << row.name;
    EXPECT_EQ(names, (QStringList{Q("one.txt"), Q("two.txt"), Q("three.txt")}));
    EXPECT_EQ(child<QLabel>("lblStatus")->text(), Q("3 items in list."));
}

TEST_F(MainWindowTest, DroppingAFolderOnTheTreeScansIt)
{
    QFile file(dir.filePath(Q("x.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    frmMain& w = open();
    child<QPushButton>("cmdSwitchMode")->click();
    // The drop holds both a file and the folder; the tree ends with a single item, since x.txt is
    // the folder's only file.
    drop(tree()->viewport(), {dir.filePath(Q("x.txt")), dir.path()});
    EXPECT_EQ(w.fileTree().itemCount(), 1);
}

TEST_F(MainWindowTest, FoldersOnlyAsksClearsAndHidesFileCommands)
{
    settings.InstantPreview = 0;
    // The first click is answered No, which leaves the box unticked and the list as it was; the
    // second is answered Yes.
    frmMain& w = open({PromptAnswer::No, PromptAnswer::Yes});
    addFiles(2);
    auto* box = child<QCheckBox>("chkListSearchDirs");
    box->click();
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(w.fileList().itemCount(), 2);
    // The second question is the one about Folders Mode; after it the list is cleared and the
    // file-only actions are hidden.
    box->click();
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_TRUE(prompt.asked[1].text.startsWith(Q("Switch to \"Folders Mode\" and clear the current list?")));
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(w.fileList().empty());
    EXPECT_EQ(child<QGroupBox>("fraList")->title(), Q(" Add Folders "));
    EXPECT_FALSE(child<QAction>("actAddFiles")->isVisible());
    EXPECT_FALSE(child<QAction>("actRemovePhysically")->isVisible());
    EXPECT_EQ(scanState.GetFolders, 1);
}

TEST_F(MainWindowTest, RulesFileLoadsAndStartsAPreview)
{
    settings.InstantPreview = 1;
    frmMain& w = open();
    addFiles(1);
    const QString path = dir.filePath(Q("r.rls"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is a header line, then the group, the rule text and True for one rule, ending with
    // a blank line, all with CRLF line ends.
    file.write("#QUELT_RULES_FILE_V2.1\r\nTitle & Extension\r\n"
               "Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>\r\nTrue\r\n\r\n");
    file.close();
    // Loading the file with instant preview on starts a preview, which fills in the new name.
    EXPECT_TRUE(w.loadRulesFile(path));
    EXPECT_EQ(w.rules().size(), 1);
    EXPECT_EQ(cell(0, 2), Q("a 1.txt"));
}

TEST_F(MainWindowTest, InPlaceRenameAsksCleansTheNameAndNeverReplaces)
{
    for (const char* name : {"a.txt", "b.txt"}) {
        QFile file(dir.filePath(Q(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    settings.WarnBeforeRename = true;
    // WarnBeforeRename makes each edit ask; the answers are Cancel for the first edit and Ok for
    // the next two.
    frmMain& w = open({PromptAnswer::Cancel, PromptAnswer::Ok, PromptAnswer::Ok});
    w.scanFolder(dir.path());
    QAbstractItemModel* model = tree()->model();
    // The first file sits under the folder row at the top of the tree.
    const QModelIndex first = model->index(0, 0, model->index(0, 0));
    ASSERT_EQ(first.data().toString(), Q("a.txt"));
    EXPECT_FALSE(model->setData(first, Q("c.txt"), Qt::EditRole)); // Cancel
    EXPECT_TRUE(QFile::exists(dir.filePath(Q("a.txt"))));
    // An existing name is refused, and the file keeps its own name.
    EXPECT_FALSE(model->setData(first, Q("b.txt"), Qt::EditRole)); // taken: never replaced
    EXPECT_TRUE(QFile::exists(dir.filePath(Q("a.txt"))));
    // Surrounding spaces and the "?" are removed, so " c?.txt " is saved as c.txt.
    EXPECT_TRUE(model->setData(first, Q(" c?.txt "), Qt::EditRole));
    EXPECT_EQ(first.data().toString(), Q("c.txt"));
    EXPECT_TRUE(QFile::exists(dir.filePath(Q("c.txt"))));
    EXPECT_EQ(prompt.asked[0].text, Q("Rename this file?"));
}

TEST_F(MainWindowTest, AddFoldersDialogScansTheChosenFolderIntoTheList)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(Q("sub")));
    for (const char* name : {"one.mp3", "two.txt", "sub/three.mp3"}) {
        QFile file(dir.filePath(Q(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    settings.InstantPreview = 0;
    frmMain& w = open();
    // The dialog is modal: a timer looks for it once it shows.
    QTimer answer;
    answer.setInterval(10);
    // The same polling as in the Add Folder(s) tests: the timer finds the modal dialog once it
    // shows, then stops.
    QObject::connect(&answer, &QTimer::timeout, &w, [&] {
        auto* dialog = w.findChild<QDialog*>(Q("frmAddFolders"));
        if (!dialog || !dialog->isVisible())
            return;
        answer.stop();
        EXPECT_EQ(dialog->windowTitle(), Q(" Add Folder(s)"));
        // The *.mp3 filter with subfolders gives one.mp3 and sub/three.mp3, and both choices are
        // stored in the scan state.
        dialog->findChild<QComboBox*>(Q("cboFilter"))->setCurrentText(Q("*.mp3"));
        dialog->findChild<QCheckBox*>(Q("chkSubfolders"))->setChecked(true);
        dialog->accept();
    });
    answer.start();
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    // A timer that is still active would mean the dialog never showed.
    EXPECT_FALSE(answer.isActive());
    QStringList names;
    for (const ListRow& row : w.fileList().rows())
        names << row.name;
    EXPECT_EQ(names, (QStringList{Q("one.mp3"), Q("three.mp3")}));
    EXPECT_EQ(scanState.Filter, Q("*.mp3"));
    EXPECT_EQ(scanState.RecursiveScan, 1);
    EXPECT_EQ(child<QLabel>("lblStatus")->text(), Q("2 items in list."));
}

TEST_F(MainWindowTest, PhysicallyRemoveAnsweredNoKeepsFileAndRow)
{
    settings.InstantPreview = 0;
    frmMain& w = open({PromptAnswer::No});
    addFiles(1);
    list()->selectAll();
    child<QAction>("actRemovePhysically")->trigger();
    ASSERT_EQ(prompt.asked.size(), 1u);
    // The question mentions the trash; answering No keeps both the file and its row.
    EXPECT_TRUE(prompt.asked[0].text.contains(Q("trash")));
    EXPECT_EQ(w.fileList().itemCount(), 1);
    EXPECT_TRUE(QFile::exists(dir.filePath(Q("a_1.txt"))));
}

TEST_F(MainWindowTest, WindowStateIsStoredInTwips)
{
    frmMain& w = open();
    child<QPushButton>("cmdSwitchMode")->click(); // the folder trees' splitter shows in scan mode
    w.resize(800, 600);
    w.storeWindowState();
    // Twips are 15 per pixel at 96 dpi: 800 pixels store 12000 at a logical DPI of 96 and 9600 at
    // 120.
    EXPECT_EQ(settings.WindowWidth, 800 * 15 * 96 / w.logicalDpiX());
    EXPECT_GT(settings.Resizer2Top, 0);
    EXPECT_GT(settings.Resizer1Left, 0);
    EXPECT_EQ(settings.ScanningMode, 0);
}

} // namespace
