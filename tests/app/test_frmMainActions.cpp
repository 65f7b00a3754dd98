// The main window's actions: a command whose window is not connected yet stays
// off and out of the menus, and follows the rules once a handler is set; the
// tag editor's three commands follow the list, the tree and folders-only mode.

#include "app/ui/frmMain.h"
#include "app/ui/MainActions.h"
#include "MainWindowTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QWidget>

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

TEST(MainActions, ACommandWaitsForItsWindowThenFollowsItsRules)
{
    QWidget window;
    MainActions actions(&window);
    QPushButton button;
    actions.bindButton(&button, "actEditID3");
    MainState files;
    files.shownAny = true;
    actions.match(MatchStep::FoldersOnly, files);
    actions.match(MatchStep::List, files);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_FALSE(actions.action("actListEditID3")->isVisible());

    int opened = 0;
    actions.setEditID3Handler([&opened] { ++opened; });
    // Connecting applies the rules to the state matched last.
    EXPECT_TRUE(button.isEnabled());
    EXPECT_TRUE(actions.action("actListEditID3")->isVisible());
    EXPECT_TRUE(actions.action("actListEditID3")->isEnabled());
    QTest::mouseClick(&button, Qt::LeftButton);
    actions.action("actListEditID3")->trigger();
    EXPECT_EQ(opened, 2);

    MainState folders = files;
    folders.foldersOnly = true;
    actions.match(MatchStep::FoldersOnly, folders);
    actions.match(MatchStep::List, folders);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_FALSE(actions.action("actListEditID3")->isVisible());
}

TEST_F(MainActionsTest, TagEditorFollowsTheListAndFoldersOnly)
{
    open({PromptAnswer::Yes});
    EXPECT_FALSE(child<QPushButton>("cmdEditID3")->isEnabled()) << "nothing to edit yet";
    EXPECT_TRUE(window->actions().action("actListEditID3")->isVisible());

    dropTwoFiles();
    EXPECT_TRUE(child<QPushButton>("cmdEditID3")->isEnabled());
    EXPECT_TRUE(usable("actListEditID3"));

    // Folders-only mode (Yes clears the list): the editor is off and the list's item hidden.
    QTest::mouseClick(child<QCheckBox>("chkListSearchDirs"), Qt::LeftButton);
    ASSERT_TRUE(window->foldersOnlyShown());
    EXPECT_FALSE(child<QPushButton>("cmdEditID3")->isEnabled());
    EXPECT_FALSE(window->actions().action("actListEditID3")->isVisible());
}

TEST_F(MainActionsTest, TagEditorFollowsTheScannedTree)
{
    open();
    QFile file(dir.filePath(QStringLiteral("song.mp3")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    window->scanFolder(dir.path());
    ASSERT_EQ(window->mode(), ModeScan);
    ASSERT_EQ(window->fileTree().itemCount(), 1);
    EXPECT_TRUE(child<QPushButton>("cmdEditID3")->isEnabled());
    EXPECT_TRUE(usable("actTreeEditID3"));
}

} // namespace
