// The main window's actions: the tag editor's three commands wait for their
// window (off, and out of the menus), and once a handler is connected they
// follow the window's rules.

#include "app/ui/frmMain.h"
#include "app/ui/MainActions.h"
#include "MainWindowTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace quelt;

namespace {

class MainActionsTest : public test::MainWindowFixture {
protected:
    /// Two files in the test folder, dropped on the list.
    void dropTwoFiles()
    {
        QStringList paths;
        for (const char* name : {"one.mp3", "two.mp3"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            paths << file.fileName();
        }
        window->addDroppedPaths(paths);
    }
    bool usable(const char* action) const
    {
        QAction* act = window->actions().action(action);
        return act->isEnabled() && act->isVisible();
    }
};

TEST_F(MainActionsTest, TagEditorStaysOffAndOutOfTheMenusUntilConnected)
{
    open();
    dropTwoFiles();
    ASSERT_EQ(window->fileList().itemCount(), 2);
    EXPECT_FALSE(child<QPushButton>("cmdEditID3")->isEnabled());
    EXPECT_FALSE(window->actions().action("actListEditID3")->isVisible());
    EXPECT_FALSE(window->actions().action("actTreeEditID3")->isVisible());
    EXPECT_FALSE(window->findChild<QAction*>(QStringLiteral("sepListEditID3"))->isVisible());
    // The buttons whose windows are connected work.
    EXPECT_TRUE(child<QPushButton>("cmdTagGenerator")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("cmdWizard")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("cmdOptions")->isEnabled());
}

TEST_F(MainActionsTest, ConnectedTagEditorFollowsTheListAndFoldersOnly)
{
    open({PromptAnswer::Yes});
    int opened = 0;
    window->actions().setEditID3Handler([&opened] { ++opened; });
    // Connected before the list has rows: nothing to edit yet.
    EXPECT_FALSE(child<QPushButton>("cmdEditID3")->isEnabled());
    EXPECT_TRUE(window->actions().action("actListEditID3")->isVisible());

    dropTwoFiles();
    EXPECT_TRUE(child<QPushButton>("cmdEditID3")->isEnabled());
    EXPECT_TRUE(usable("actListEditID3"));
    QTest::mouseClick(child<QPushButton>("cmdEditID3"), Qt::LeftButton);
    window->actions().action("actListEditID3")->trigger();
    EXPECT_EQ(opened, 2);

    // Folders-only mode (Yes clears the list): the editor is off and the list's item hidden.
    QTest::mouseClick(child<QCheckBox>("chkListSearchDirs"), Qt::LeftButton);
    ASSERT_TRUE(window->foldersOnlyShown());
    EXPECT_FALSE(child<QPushButton>("cmdEditID3")->isEnabled());
    EXPECT_FALSE(window->actions().action("actListEditID3")->isVisible());
}

TEST_F(MainActionsTest, ConnectedTagEditorFollowsTheScannedTree)
{
    open();
    window->actions().setEditID3Handler([] {});
    QFile file(dir.filePath(QStringLiteral("song.mp3")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    window->scanFolder(dir.path());
    ASSERT_EQ(window->mode(), ModeScan);
    ASSERT_EQ(window->fileTree().itemCount(), 1);
    EXPECT_TRUE(child<QPushButton>("cmdEditID3")->isEnabled());
    EXPECT_TRUE(usable("actTreeEditID3"));
    EXPECT_TRUE(window->findChild<QAction*>(QStringLiteral("sepTreeEditID3"))->isVisible());
}

} // namespace
