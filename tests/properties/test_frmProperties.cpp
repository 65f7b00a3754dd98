// "Single Item Properties" offscreen: the pages an item gets, back and next, the
// name box, saving, the picture preview and the full-screen viewer.

#include "properties/ui/PictureLoader.h"
#include "properties/ui/PicturePreviewWidget.h"
#include "properties/ui/frmPictureViewer.h"
#include "properties/ui/frmProperties.h"
#include "renaming/WindowTestSupport.h"

#include <QAbstractItemModelTester>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeView>

#include <sys/stat.h>

namespace quelt::test {
namespace {

// Builds on RenamingWindowTest's temporary folder, main list and settings; the ScriptedPrompt
// collects each message the window asks, so tests can check that none or exactly one was shown.
class PropertiesWindowTest : public RenamingWindowTest {
protected:
    void copyFixture(const QString& fixture, const QString& name) const
    {
        // Copies a fixture's bytes into the test folder under a new name, so the window reads a
        // real file of that type.
        makeFile(name, ReadBytes(Native(QStringLiteral(QUELT_FIXTURES "/") + fixture)));
    }
    /// The files in the main list (flat), in this order.
    void listFiles(const QStringList& names)
    {
        // The names are appended flat (last argument false) within one AppendBatch, in the given
        // order, which is the order Back and Next follow.
        ItemList::AppendBatch batch(mainList.itemList());
        for (const QString& name : names)
            mainList.itemList().appendItem(dir(), name, false);
    }
    template <class T>
    T* child(QWidget* window, const char* name) const
    {
        // Looks the widget up by object name; a missing one fails the test, with the name in the
        // message.
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QStringList TabTexts(QTabWidget* tabs)
    {
        QStringList out;
        for (int i = 0; i < tabs->count(); ++i)
            out << tabs->tabText(i);
        return out;
    }

    ScriptedPrompt prompt;
};

TEST_F(PropertiesWindowTest, PagesFollowTheItemWhileStepping)
{
    copyFixture(QStringLiteral("ole/writer.doc"), QStringLiteral("a.doc"));
    copyFixture(QStringLiteral("jpeg/exif_le.jpg"), QStringLiteral("b.jpg"));
    makeFile(QStringLiteral("c.txt"));
    listFiles({QStringLiteral("a.doc"), QStringLiteral("b.jpg"), QStringLiteral("c.txt")});
    // Starting at row 0 (a.doc) leaves nothing before it, hence Back disabled and Next enabled.
    ItemNavigator navigator(mainList.itemList(), 0);
    frmProperties window(navigator, prompt, settings, false);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Single Item Properties"));
    // In Fatal mode the tester aborts on any model consistency error while the details model is
    // rebuilt at each step.
    QAbstractItemModelTester tester(window.detailsView()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto* tabs = child<QTabWidget>(&window, "tabPages");
    EXPECT_EQ(TabTexts(tabs), (QStringList{QStringLiteral("General"), QStringLiteral("Summary"),
                                           QStringLiteral("Document")}));
    EXPECT_EQ(child<QLineEdit>(&window, "txtPath")->text(), dir());
    EXPECT_FALSE(child<QPushButton>(&window, "cmdBack")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(&window, "cmdNext")->isEnabled());
    EXPECT_FALSE(child<QDateEdit>(&window, "dtpCreatedDate")->isEnabled());

    QTest::mouseClick(child<QPushButton>(&window, "cmdNext"), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>(&window, "txtName")->text(), QStringLiteral("b.jpg"));
    EXPECT_EQ(TabTexts(tabs), (QStringList{QStringLiteral("General"), QStringLiteral("Summary"),
                                           QStringLiteral("Preview")}));
    // For a picture, index 2 is the Preview page. The picture loads asynchronously, so the test
    // waits for an image before checking its 16×12 original size.
    tabs->setCurrentIndex(2);
    EXPECT_EQ(window.preview()->toolTip(), QStringLiteral("Click to enlarge..."));
    ASSERT_TRUE(WaitFor([&] { return !window.preview()->image().isNull(); }));
    EXPECT_EQ(window.preview()->originalSize(), QSize(16, 12));

    // A non-picture item with "Preview" selected shows "General".
    QTest::mouseClick(child<QPushButton>(&window, "cmdNext"), Qt::LeftButton);
    EXPECT_EQ(tabs->currentIndex(), 0);
    // At the last row Next is disabled, and the details tree holds only the NoDetails row.
    EXPECT_FALSE(child<QPushButton>(&window, "cmdNext")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(&window, "cmdBack")->isEnabled());
    QAbstractItemModel* model = window.detailsView()->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data().toString(), NoDetails);

    // Stepping to an item that is gone keeps the one shown.
    ::unlink(Native(path(QStringLiteral("b.jpg"))).c_str());
    // b.jpg is already gone, so the step back fails and the name box still shows c.txt.
    QTest::mouseClick(child<QPushButton>(&window, "cmdBack"), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>(&window, "txtName")->text(), QStringLiteral("c.txt"));
}

TEST_F(PropertiesWindowTest, NameBoxRefusesSeparatorsAndOkRenames)
{
    makeFile(QStringLiteral("a.txt"));
    listFiles({QStringLiteral("a.txt")});
    ItemNavigator navigator(mainList.itemList(), 0);
    frmProperties window(navigator, prompt, settings, false);
    window.show();
    auto* name = child<QLineEdit>(&window, "txtName");
    name->setFocus();
    name->selectAll();
    // "/", ":" and "?" are filtered out as they are typed, leaving newname.txt.
    QTest::keyClicks(name, QStringLiteral("new/na:me?.txt"));
    EXPECT_EQ(name->text(), QStringLiteral("newname.txt"));
    // OK with a valid name closes the window without any prompt, renames the file on disk and
    // updates the main list row.
    QTest::mouseClick(child<QPushButton>(&window, "cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.renamedAny());
    EXPECT_TRUE(exists(QStringLiteral("newname.txt")));
    EXPECT_EQ(mainList.itemList().rows()[0].name, QStringLiteral("newname.txt"));
}

TEST_F(PropertiesWindowTest, FailedSaveSaysSoAndStaysOpen)
{
    makeFile(QStringLiteral("a.txt"));
    makeFile(QStringLiteral("b.txt"));
    listFiles({QStringLiteral("a.txt")});
    ItemNavigator navigator(mainList.itemList(), 0);
    frmProperties window(navigator, prompt, settings, false);
    window.show();
    child<QLineEdit>(&window, "txtName")->setText(QStringLiteral("b.txt"));
    // b.txt already exists, so the rename fails with one prompt that starts "Can't access item!"
    // and uses the window's caption; the window stays open and a.txt is untouched.
    QTest::mouseClick(child<QPushButton>(&window, "cmdOK"), Qt::LeftButton);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_TRUE(prompt.asked[0].text.startsWith(QStringLiteral("Can't access item!")));
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Single Item Properties"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(exists(QStringLiteral("a.txt")));
}

TEST_F(PropertiesWindowTest, ViewerStepsAndClosesOnEscape)
{
    copyFixture(QStringLiteral("jpeg/exif_le.jpg"), QStringLiteral("a.jpg"));
    copyFixture(QStringLiteral("jpeg/exif_be.jpg"), QStringLiteral("b.jpg"));
    makeFile(QStringLiteral("c.txt"));
    listFiles({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.txt")});
    ItemNavigator navigator(mainList.itemList(), 0);
    frmProperties window(navigator, prompt, settings, false);
    window.show();
    // The viewer is held by unique_ptr here, and a fresh one replaces it later for the second
    // check.
    std::unique_ptr<frmPictureViewer> viewer(window.openViewer());
    ASSERT_NE(viewer, nullptr);
    viewer->show();
    ASSERT_TRUE(WaitFor([&] { return !viewer->image().isNull(); }));
    // PageDown and Right both step forward in the viewer, and the properties window follows to the
    // same item.
    QTest::keyClick(viewer.get(), Qt::Key_PageDown);
    EXPECT_EQ(viewer->path(), path(QStringLiteral("b.jpg")));
    EXPECT_EQ(child<QLineEdit>(&window, "txtName")->text(), QStringLiteral("b.jpg"));
    QTest::keyClick(viewer.get(), Qt::Key_Right); // to a text file: the viewer closes
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_EQ(child<QLineEdit>(&window, "txtName")->text(), QStringLiteral("c.txt"));

    // Back returns to b.jpg, so a new viewer opens on a picture; Escape then closes it.
    QTest::mouseClick(child<QPushButton>(&window, "cmdBack"), Qt::LeftButton);
    viewer.reset(window.openViewer());
    viewer->show();
    QTest::keyClick(viewer.get(), Qt::Key_Escape);
    EXPECT_FALSE(viewer->isVisible());
}

TEST(PictureLoader, FitsWithoutEnlarging)
{
    // The size is scaled down to fit the box with the aspect ratio kept (6000×4000 in 600×600
    // gives 600×400), never enlarged (100×50 stays as it is); an invalid source size gives an
    // invalid result.
    EXPECT_EQ(PictureLoader::FittedSize(QSize(6000, 4000), QSize(600, 600)), QSize(600, 400));
    EXPECT_EQ(PictureLoader::FittedSize(QSize(4000, 6000), QSize(600, 600)), QSize(400, 600));
    EXPECT_EQ(PictureLoader::FittedSize(QSize(100, 50), QSize(600, 600)), QSize(100, 50));
    EXPECT_FALSE(PictureLoader::FittedSize(QSize(), QSize(600, 600)).isValid());
}

// A big picture arrives decoded at the size of the room it is shown in.
TEST_F(PropertiesWindowTest, BigPictureIsDecodedScaled)
{
    QImage big(4000, 3000, QImage::Format_RGB32);
    big.fill(Qt::darkCyan);
    ASSERT_TRUE(big.save(path(QStringLiteral("big.jpg")), "JPEG", 80));
    PicturePreviewWidget preview;
    preview.resize(400, 300);
    preview.show();
    preview.showPicture(path(QStringLiteral("big.jpg")));
    ASSERT_TRUE(WaitFor([&] { return !preview.image().isNull(); }));
    // originalSize still reports the file's full 4000×3000, while the decoded image must not
    // exceed the room scaled by the device pixel ratio.
    EXPECT_EQ(preview.originalSize(), QSize(4000, 3000));
    EXPECT_LE(preview.image().width(), preview.room().width() * preview.devicePixelRatioF());
    EXPECT_LE(preview.image().height(), preview.room().height() * preview.devicePixelRatioF());
}

} // namespace
} // namespace quelt::test
