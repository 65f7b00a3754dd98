// The main window's "Refresh", "&Properties", the folder drop of the " Add
// Folder(s)" dialog and the folder tree following the scanned folder.

#include "app/ui/frmMain.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "rules/ui/RulesPanel.h"
#include "support/QtTestSupport.h"
#include "TestSupport.h"
#include "MainWindowTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <functional>
#include <memory>

using namespace quelt;

namespace {

// Builds a QString from UTF-8 text; used for object names and for every expected string below.
QString Q(const char* text) { return QString::fromUtf8(text); }

// The whole error text shown when Properties is used on an item whose file no longer exists; tests
// compare it exactly, so the CR LF pairs are part of it.
const QString CannotAccess = Q("Cannot access item!\r\n\r\nIt may be renamed or moved to another location...");

class MainWindowMoreTest : public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Instant preview starts off so that adding files runs no preview; the Refresh test turns
        // it back on before calling open().
        settings.InstantPreview = 0;
    }
    // The one "actProperties" action, which the tests expect to be attached to both the list and
    // the tree.
    QAction* properties() const { return child<QAction>("actProperties"); }

    /// Triggers "&Properties" and closes the " Collection Attributes" window it
    /// opens; returns the number of items the window was given ("" when none opened).
    QString collectionWindowItems() { return closeWindowOf(Q("frmCollectionAttributes"), Q("lblTotal")); }
    /// The same for "Single Item Properties": the name it shows.
    QString propertiesWindowName(const std::function<void()>& command = {})
    {
        // Runs the given command instead of triggering Properties, so a key or mouse action can be
        // the thing that opens the window.
        return closeWindowOf(Q("frmProperties"), Q("txtName"), command);
    }
    QString closeWindowOf(const QString& window, const QString& control, const std::function<void()>& command = {})
    {
        QString text;
        // The timer is queued before the command runs: the properties windows are modal, so the
        // command blocks in the window's event loop, and the zero-delay timer fires there. It
        // reads the text from a QLabel or QLineEdit with the given name and rejects the window,
        // which lets the command return. When no modal dialog with that object name is active,
        // text stays empty.
        QTimer::singleShot(0, [&] {
            if (auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                shown && shown->objectName() == window) {
                if (auto* label = shown->findChild<QLabel*>(control))
                    text = label->text();
                else if (auto* line = shown->findChild<QLineEdit*>(control))
                    text = line->text();
                shown->reject();
            }
        });
        if (command)
            command();
        else
            properties()->trigger();
        return text;
    }

    // Creates an empty file in the test folder and returns its full path; the QFile closes when it
    // leaves scope.
    QString makeFile(const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    /// Files in the test folder added as a drop adds them.
    void addFiles(const QStringList& names)
    {
        QStringList paths;
        for (const QString& name : names)
            paths << makeFile(name);
        // The files reach the list through the same entry point as a drop.
        window->addDroppedPaths(paths);
    }
    void selectRows(std::initializer_list<int> rows)
    {
        // Clearing first makes the selection exactly the given rows; an empty list leaves nothing
        // selected. Rows widens each selection from column 0 to the whole row.
        list()->selectionModel()->clearSelection();
        for (const int row : rows)
            list()->selectionModel()->select(list()->model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    /// What was asked since the last call, as text and caption.
    QStringList takeAsked()
    {
        // Besides collecting the texts, checks that every prompt used the main window's title as
        // its caption, then empties the record so the next call sees only new prompts.
        QStringList texts;
        for (const PromptRequest& request : prompt.asked) {
            texts << request.text;
            EXPECT_EQ(request.caption, window->windowTitle()) << request.text.toStdString();
        }
        prompt.asked.clear();
        return texts;
    }
};

TEST_F(MainWindowMoreTest, RefreshPreviewsAtOnceAndOnlyWithInstantPreview)
{
    // A 2000 ms delay keeps the drop's preview waiting, so the Refresh trigger below is what runs
    // it.
    settings.InstantPreview = 1;
    settings.DelayPreview = 2000;
    frmMain& w = open();
    QAction* refresh = child<QAction>("actRefresh");
    EXPECT_TRUE(refresh->isVisible());
    // With no items the action is shown but disabled.
    EXPECT_FALSE(refresh->isEnabled()) << "nothing to preview";

    // The rule replaces "_" with " " in titles, so the preview of a_2.txt in column 2 reads "a
    // 2.txt".
    w.rules().append(RuleLine{Q("Title & Extension"),
                              Q("Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>"), QString(),
                              true});
    addFiles({Q("a_1.txt"), Q("a_2.txt")});
    auto* delay = w.findChild<QTimer*>(Q("tmrDelayPreview"));
    ASSERT_NE(delay, nullptr);
    EXPECT_TRUE(delay->isActive()) << "the drop asked for a preview after the delay";
    EXPECT_TRUE(refresh->isEnabled());

    // Triggering runs the preview at once and stops the pending delay timer, which leaves the run
    // count at one.
    refresh->trigger();
    EXPECT_EQ(w.instantPreview().runs(), 1);
    EXPECT_FALSE(delay->isActive()) << "the waiting preview is the one that ran";
    EXPECT_EQ(list()->model()->index(1, 2).data().toString(), Q("a 2.txt"));

    // Unchecking instant preview hides Refresh; the test expects a trigger of the hidden action to
    // run nothing and ask nothing.
    child<QCheckBox>("chkInstantPreview")->click();
    EXPECT_FALSE(refresh->isVisible());
    refresh->trigger();
    EXPECT_EQ(w.instantPreview().runs(), 1) << "no preview without instant preview";
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(MainWindowMoreTest, PropertiesFollowsTheItemCountInBothModes)
{
    // Made before open(), so it is only on disk, not in the list; the later scan finds it and
    // b.txt, giving two items.
    makeFile(Q("a.txt"));
    frmMain& w = open();
    EXPECT_TRUE(list()->actions().contains(properties()));
    EXPECT_TRUE(tree()->actions().contains(properties()));
    EXPECT_FALSE(properties()->isEnabled());
    addFiles({Q("b.txt")});
    EXPECT_TRUE(properties()->isEnabled());

    // Switching with items in the list asks first; Yes clears the list and switches to scan mode.
    prompt = ScriptedPrompt({PromptAnswer::Yes}); // clear the list and switch
    w.switchMode();
    EXPECT_EQ(w.mode(), ModeScan);
    EXPECT_FALSE(properties()->isEnabled()) << "empty tree";
    w.scanFolder(dir.path());
    EXPECT_EQ(w.fileTree().itemCount(), 2);
    EXPECT_TRUE(properties()->isEnabled());
}

// Back and next of the properties window move the main list's selection with the item shown.
TEST_F(MainWindowMoreTest, PropertiesStepsMoveTheListSelection)
{
    frmMain& w = open();
    addFiles({Q("one.txt"), Q("two.txt"), Q("three.txt")});
    ASSERT_EQ(w.fileList().itemCount(), 3);
    // Starts on row 0: two Next steps reach row 2 (three.txt), and one Back returns to row 1
    // (two.txt).
    selectRows({0});
    QStringList selectedAfterSteps;
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(shown && shown->objectName() == Q("frmProperties"));
        auto* next = shown->findChild<QAbstractButton*>(Q("cmdNext"));
        auto* back = shown->findChild<QAbstractButton*>(Q("cmdBack"));
        ASSERT_TRUE(next && back);
        const auto selected = [&] {
            const QModelIndexList rows = list()->selectionModel()->selectedRows();
            // Column 1 holds the name; "?" marks any state other than exactly one selected row.
            return rows.size() == 1 ? list()->model()->index(rows[0].row(), 1).data().toString() : Q("?");
        };
        next->click();
        next->click();
        selectedAfterSteps << selected();
        back->click();
        selectedAfterSteps << selected();
        // Rejecting ends the modal loop so the trigger below returns and the collected names can
        // be checked.
        shown->reject();
    });
    properties()->trigger();
    EXPECT_EQ(selectedAfterSteps, (QStringList{Q("three.txt"), Q("two.txt")}));
}

TEST_F(MainWindowMoreTest, PropertiesInListModeChecksTheItemFirst)
{
    frmMain& w = open();
    addFiles({Q("one.txt"), Q("gone.txt"), Q("three.txt")});
    ASSERT_EQ(w.fileList().itemCount(), 3);
    // Removed from disk after being added, so the list still holds an item that can no longer be
    // reached.
    ASSERT_TRUE(QFile::remove(dir.filePath(Q("gone.txt"))));

    selectRows({});
    properties()->trigger();
    EXPECT_EQ(takeAsked(), QStringList()) << "no item chosen: nothing happens";

    selectRows({0});
    EXPECT_EQ(propertiesWindowName(), Q("one.txt"));
    EXPECT_EQ(takeAsked(), QStringList());
    // Focus goes back to the main window so the next actions and keys reach it.
    w.activateWindow(); // the properties window had the focus
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    selectRows({1});
    properties()->trigger();
    // A missing file gives exactly one error prompt and no window.
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Error);
    EXPECT_EQ(takeAsked(), QStringList{CannotAccess});

    selectRows({0, 2});
    // Two selected rows open the collection window, whose total reads 2.
    EXPECT_EQ(collectionWindowItems(), Q("2"));
    EXPECT_EQ(takeAsked(), QStringList());

    // Alt+Enter on the list and a double click on a row's name do the same.
    w.activateWindow(); // the collection window had the focus
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    selectRows({1});
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(takeAsked(), QStringList{CannotAccess});
    // The centre of row 2's name cell, used for both the click and the double click.
    const QRect name = list()->visualRect(list()->model()->index(2, 1));
    // A double click begins with a click (QTest's double click alone sends no press first).
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, name.center());
    // The double click is passed as the command so the timer is armed before the window opens.
    EXPECT_EQ(propertiesWindowName([&] {
                  QTest::mouseDClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, name.center());
              }),
              Q("three.txt"));
    EXPECT_EQ(takeAsked(), QStringList());
    EXPECT_EQ(w.fileList().itemCount(), 3) << "nothing was removed or renamed";
}

TEST_F(MainWindowMoreTest, PropertiesInScanModeAsksAboutSeveralCheckedItems)
{
    // The exact question asked in scan mode when more than one item is checked.
    const QString asked = Q("Multiple items have been checked. Would you like to edit all checked items?\r\n\r\n"
                            "Press Yes to edit all checked items\r\nPress No to edit the selected item only\r\n"
                            "Else, press Cancel to close");
    makeFile(Q("a.txt"));
    makeFile(Q("b.txt"));
    // With this set the scan leaves the found files checked, which the question below depends on.
    settings.AutoSelectFiles = true;
    frmMain& w = open();
    w.scanFolder(dir.path());
    ASSERT_EQ(w.fileTree().itemCount(), 2);
    QAbstractItemModel* model = tree()->model();
    // The scanned folder is the tree's top node; its children are the files, row 0 being a.txt.
    const QModelIndex folder = model->index(0, 0);
    tree()->setCurrentIndex(model->index(0, 0, folder));

    // Cancel opens nothing, No opens the single window for the selected file, and Yes opens the
    // collection window for both checked files.
    prompt = ScriptedPrompt({PromptAnswer::Cancel});
    properties()->trigger();
    EXPECT_EQ(takeAsked(), QStringList{asked});
    prompt = ScriptedPrompt({PromptAnswer::No});
    EXPECT_EQ(propertiesWindowName(), Q("a.txt"));
    EXPECT_EQ(takeAsked(), (QStringList{asked}));
    prompt = ScriptedPrompt({PromptAnswer::Yes});
    EXPECT_EQ(collectionWindowItems(), Q("2"));
    EXPECT_EQ(takeAsked(), (QStringList{asked}));

    // One checked item: the selected node is the item; a folder node gives nothing.
    model->setData(model->index(1, 0, folder), Qt::Unchecked, Qt::CheckStateRole);
    tree()->setCurrentIndex(folder);
    properties()->trigger();
    EXPECT_EQ(takeAsked(), QStringList());
    // Deleting a.txt makes the same action on its node end in the access error.
    ASSERT_TRUE(QFile::remove(dir.filePath(Q("a.txt"))));
    tree()->setCurrentIndex(model->index(0, 0, folder));
    w.activateWindow(); // the scan window had the focus
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    tree()->setFocus();
    QTest::keyClick(tree(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(takeAsked(), QStringList{CannotAccess});
}

TEST_F(MainWindowMoreTest, AddFoldersDialogTakesTheFirstDroppedItemWhenItIsAFolder)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(Q("sub/deeper")));
    const QString file = makeFile(Q("file.txt"));
    const QString sub = dir.filePath(Q("sub"));
    const QString deeper = dir.filePath(Q("sub/deeper"));
    frmMain& w = open();
    QStringList seen;
    QString treeFolder;
    // A repeating 10 ms timer polls for the dialog, because Ctrl+F opens it modally and the test
    // can act only once it is shown; the handler stops the timer on its first visible tick.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, &w, [&] {
        auto* dialog = w.findChild<QDialog*>(Q("frmAddFolders"));
        if (!dialog || !dialog->isVisible())
            return;
        answer.stop();
        auto* box = dialog->findChild<QLineEdit*>(Q("txtFolder"));
        auto* folders = dialog->findChild<QTreeView*>(Q("fldFolder"));
        drop(box, {sub});
        seen << box->text();
        // The first dropped item is a file, so the box keeps its previous folder.
        drop(box, {file, deeper}); // the first item is not a folder
        seen << box->text();
        // Here the first item is a folder and is taken, and the folder tree moves to it.
        drop(box, {deeper, file});
        seen << box->text();
        treeFolder = static_cast<QFileSystemModel*>(folders->model())->filePath(folders->currentIndex());
        dialog->reject();
    });
    answer.start();
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    // An inactive timer shows the handler ran inside the dialog.
    EXPECT_FALSE(answer.isActive());
    EXPECT_EQ(seen, (QStringList{sub, sub, deeper}));
    EXPECT_EQ(treeFolder, deeper);
    EXPECT_EQ(w.fileList().itemCount(), 0) << "cancelled: nothing added";
}

TEST_F(MainWindowMoreTest, AddFoldersDialogFolderBoxTakesOnlyFoldersAndEnterMovesOn)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(Q("sub")));
    const QString sub = dir.filePath(Q("sub"));
    frmMain& w = open();
    QStringList seen;
    QString treeFolder;
    bool okHadFocus = false;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, &w, [&] {
        auto* dialog = w.findChild<QDialog*>(Q("frmAddFolders"));
        // Also waits until the dialog is active, so the typed keys reach its box.
        if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow())
            return;
        answer.stop();
        auto* box = dialog->findChild<QLineEdit*>(Q("txtFolder"));
        auto* folders = dialog->findChild<QTreeView*>(Q("fldFolder"));
        auto* filter = dialog->findChild<QWidget*>(Q("cboFilter"));
        const auto type = [&](const QString& text) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
        };
        // A folder that does not exist; after focus leaves the box, the test expects it to show
        // the test folder itself.
        type(dir.filePath(Q("no such folder")));
        filter->setFocus(); // leaving the box
        seen << box->text();
        type(sub);
        // Return on an existing folder moves focus to a push button, leaves the dialog open, and
        // moves the folder tree to that folder.
        QTest::keyClick(box, Qt::Key_Return);
        okHadFocus = QApplication::focusWidget() && QApplication::focusWidget()->inherits("QPushButton");
        seen << box->text();
        treeFolder = static_cast<QFileSystemModel*>(folders->model())->filePath(folders->currentIndex());
        seen << (dialog->isVisible() ? Q("open") : Q("closed"));
        dialog->reject();
    });
    answer.start();
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(answer.isActive());
    EXPECT_EQ(seen, (QStringList{dir.path(), sub, Q("open")}));
    EXPECT_EQ(treeFolder, sub);
    EXPECT_TRUE(okHadFocus);
}

TEST_F(MainWindowMoreTest, EnterInTheScanFolderBoxMovesToScan)
{
    frmMain& w = open();
    w.switchMode();
    auto* box = child<QLineEdit>("txtFolder");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    // Enter only hands focus to the Scan button; no scan runs.
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>("cmdScan"));
    EXPECT_EQ(w.fileTree().itemCount(), 0) << "Enter only moves the focus";
}

TEST_F(MainWindowMoreTest, FolderTreeShowsTheScannedFolder)
{
    const QString deep = dir.filePath(Q("one/two/three"));
    ASSERT_TRUE(QDir().mkpath(deep));
    // Forty siblings, named 00 to 39, plus "three" give the folder "two" 41 children.
    for (int i = 0; i < 40; ++i) // siblings, so the folder is far from the top
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("one/two/%1").arg(i, 2, 10, QLatin1Char('0')))));
    // As "/folder DIR" does: the scan starts before the window has been laid out.
    window = std::make_unique<frmMain>(MainWindowServices{settings, scanState, prompt});
    // Made and scanned without the fixture's open(), so the scan runs before the window is laid
    // out.
    frmMain& w = *window;
    w.show();
    w.scanFolder(deep);
    auto* folders = child<QTreeView>("fldFolder");
    auto* model = static_cast<QFileSystemModel*>(folders->model());
    // True only when the current index is the scanned folder, every ancestor is expanded and its
    // rectangle lies inside the viewport.
    const auto shown = [&] {
        const QModelIndex current = folders->currentIndex();
        if (model->filePath(current) != deep)
            return false;
        for (QModelIndex parent = current.parent(); parent.isValid(); parent = parent.parent())
            if (!folders->isExpanded(parent))
                return false;
        return folders->viewport()->rect().contains(folders->visualRect(current));
    };
    // The model reads the siblings in the background and puts them before the folder.
    const QModelIndex two = model->index(dir.filePath(Q("one/two")));
    // Waits for all 41 children to be loaded before checking that the view still shows the folder.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(two) == 41; }, 5000));
    QTest::qWait(100);
    EXPECT_TRUE(QTest::qWaitFor(shown, 5000));
    EXPECT_EQ(w.mode(), ModeScan);
}

} // namespace
