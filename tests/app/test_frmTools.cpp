// The small windows around the main window: tip of the day, status-bar tips,
// about, and "Export List To" from the main window.
#include "app/HelpFiles.h"
#include "app/Tips.h"
#include "app/ui/frmHelp.h"
#include "app/ui/StatusTipCycle.h"
#include "app/ui/frmAbout.h"
#include "app/ui/frmMain.h"
#include "app/ui/frmSplash.h"
#include "app/ui/frmTip.h"

#include "TestSupport.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "ui/KitTestSupport.h"
#include "ui/ProgramIcon.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QDir>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTextBrowser>

#include <memory>

using namespace quelt;
using quelt::test::TempDir;

namespace {

// KitTest is used as it stands; these tests add no fixture state.
class ToolWindowTest : public quelt::test::KitTest {};

// The generator seeded with 3 makes the draw order repeatable. Over 300 clicks, each tip must
// differ from the one before it and equal Tips()[shownTip()].
TEST_F(ToolWindowTest, TipWindowNeverShowsTheSameTipTwiceInARow)
{
    Settings settings;
    QRandomGenerator random(3);
    frmTip window(settings, nullptr, &random);
    window.show();
    auto* label = window.findChild<QLabel*>(QStringLiteral("lblTip"));
    auto* next = window.findChild<QPushButton*>(QStringLiteral("cmdNextTip"));
    QString last = label->text();
    EXPECT_FALSE(last.isEmpty());
    for (int i = 0; i < 300; ++i) {
        QTest::mouseClick(next, Qt::LeftButton);
        ASSERT_NE(label->text(), last) << i;
        ASSERT_EQ(label->text(), Tips()[std::size_t(window.shownTip())].toString());
        last = label->text();
    }
}

// Each click on the box is passed to the store at once: starting checked, three clicks give 0, 1,
// 0. After Escape the window is hidden and settings.ShowTips is false, matching the box's last
// state.
TEST_F(ToolWindowTest, TipWindowStoresEachClickAndOkSetsShowTips)
{
    Settings settings;
    settings.ShowTips = true;
    frmTip window(settings);
    QList<int> stored;
    window.setShowTipsStore([&stored](int value) { stored << value; });
    window.show();
    auto* box = window.findChild<QCheckBox*>(QStringLiteral("chkShowTips"));
    EXPECT_TRUE(box->isChecked());
    // Clicked 4 px from the left at half height, where the box itself is drawn.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    EXPECT_EQ(stored, (QList<int>{0, 1, 0}));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(settings.ShowTips);
}

TEST_F(ToolWindowTest, TipAndHelpOpenCentredOnTheWindowTheyBelongTo)
{
    // Inside the offscreen screen (800 x 600), where nothing has to be kept on it.
    QWidget owner;
    // The owner lies wholly inside the 800 x 600 screen, so centring needs no shift to stay on
    // screen.
    owner.setGeometry(120, 90, 600, 450);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    const QPoint centre = owner.frameGeometry().center();

    Settings settings;
    frmTip tip(settings, &owner);
    tip.show();
    // Up to 2 px of difference is allowed for the rounding of centres of odd sizes.
    EXPECT_LE((tip.frameGeometry().center() - centre).manhattanLength(), 2);
    tip.accept();

    frmHelp help(HelpFolder(), &owner);
    help.resize(400, 300);
    help.show();
    EXPECT_LE((help.frameGeometry().center() - centre).manhattanLength(), 2);
    // Moved by the user, it stays where it was put when it is shown again.
    help.hide();
    help.move(10, 10);
    help.show();
    EXPECT_EQ(help.pos(), QPoint(10, 10));
}

TEST_F(ToolWindowTest, SplashShowsTheProgramsOwnIcon)
{
    ASSERT_FALSE(ProgramIcon().isNull());
    frmSplash splash;
    const QPixmap shown = splash.findChild<QLabel*>(QStringLiteral("imgIcon"))->pixmap();
    ASSERT_FALSE(shown.isNull());
    // The label must show ProgramIcon at IconSize, not some other picture.
    EXPECT_EQ(shown.toImage(), ProgramIcon().pixmap(frmSplash::IconSize, frmSplash::IconSize).toImage());
    // Not a stand-in of the style: the built-in picture of the program's drawing.
    const QImage builtIn(QStringLiteral(":/icons/quelt-64.png"));
    ASSERT_FALSE(builtIn.isNull());
    // Both images are brought to one pixel format, so only their pixels are compared.
    EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              builtIn.scaled(shown.size()).convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST_F(ToolWindowTest, StatusTipCycleShowsTipsAndAClickShowsTheNextAtOnce)
{
    QLabel panel;
    QRandomGenerator random(11);
    StatusTipCycle cycle(&panel, &random);
    // start takes seconds: 30 gives an interval of 30000 ms.
    cycle.start(30);
    EXPECT_TRUE(cycle.isRunning());
    EXPECT_EQ(cycle.interval(), 30000);
    EXPECT_TRUE(panel.text().startsWith(QStringLiteral("TIP: \"")));
    EXPECT_TRUE(panel.text().endsWith(u'"'));
    // A click draws again; a repeat is allowed, so click until the text changes.
    const QString first = panel.text();
    // At most 20 clicks, since a click may draw the same tip again.
    for (int i = 0; i < 20 && panel.text() == first; ++i)
        QTest::mouseClick(&panel, Qt::LeftButton);
    EXPECT_NE(panel.text(), first);
    cycle.stop();
    EXPECT_FALSE(cycle.isRunning());
    EXPECT_TRUE(panel.text().isEmpty());
}

TEST_F(ToolWindowTest, ALongStatusTipEndsInAnEllipsisAndComesBackWhole)
{
    QLabel panel;
    panel.resize(120, 20);
    panel.show();
    StatusTipCycle cycle(&panel);
    cycle.start(30);
    // Required first: the tip must be wider than the 120 px panel, or the checks below would prove
    // nothing about elision.
    ASSERT_GT(panel.fontMetrics().horizontalAdvance(cycle.tip()), panel.contentsRect().width());
    EXPECT_TRUE(panel.text().endsWith(QChar(0x2026))) << panel.text().toStdString();
    EXPECT_LE(panel.fontMetrics().horizontalAdvance(panel.text()), panel.contentsRect().width());
    // The shown text minus its U+2026 ellipsis is the start of the full tip.
    EXPECT_TRUE(cycle.tip().startsWith(panel.text().chopped(1)));
    // 40 px wider than the whole tip: the same label now shows the full text, so the elision is
    // redone when the panel is resized.
    panel.resize(panel.fontMetrics().horizontalAdvance(cycle.tip()) + 40, 20);
    EXPECT_EQ(panel.text(), cycle.tip());
}

TEST_F(ToolWindowTest, AboutShowsTheTitleAndNoMadeUpAddress)
{
    Settings settings;
    frmAbout window(settings);
    window.show();
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), ProgramTitle);
    // The program has no support address or web page to name.
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        // No label may contain an e-mail sign or a mailto link.
        EXPECT_FALSE(label->text().contains(u'@')) << label->text().toStdString();
        EXPECT_FALSE(label->text().contains(QStringLiteral("mailto:"))) << label->text().toStdString();
    }
    // Return closes the about window.
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
}

// "Export List To" from the main window's list menu, in list mode.
class MainExportTest : public quelt::test::KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // Settings are set before the window is built; the tip cycle test below checks their
        // effect without further setup.
        settings.ShowTipsOnStatusBar = true;
        settings.CycleTips = 5;
        window = std::make_unique<frmMain>(MainWindowServices{settings, scanState, prompt});
        // The export path asker is replaced with one that records the suggested path and filter
        // and returns answer. An empty answer stands for a cancelled dialog.
        window->tools().setExportPathAsker([this](const QString& start, const QString& filter) {
            starts << start;
            filters << filter;
            return answer;
        });
    }
    void TearDown() override
    {
        // The window is destroyed before KitTest tears down.
        window.reset();
        KitTest::TearDown();
    }

    Settings settings;
    ScanState scanState;
    ScriptedPrompt prompt;
    std::unique_ptr<frmMain> window;
    QStringList starts, filters;
    QString answer;
    TempDir dir;
};

TEST_F(MainExportTest, WritesEveryRowAndSaysSo)
{
    scanState.Folder = dir.path();
    // Names with '<' and '&' check that the HTML export escapes them.
    window->fileList().appendItem(QStringLiteral("/x/"), QStringLiteral("a<b.txt"), false);
    window->fileList().appendItem(QStringLiteral("/y/"), QStringLiteral("c&d.txt"), true);
    answer = dir.file(QStringLiteral("out.htm"));
    window->findChild<QAction*>(QStringLiteral("mnuListExportHtml"))->trigger();
    ASSERT_EQ(starts.size(), 1);
    // The suggested file is list.htm in scanState.Folder.
    EXPECT_EQ(starts[0], dir.file(QStringLiteral("list.htm")));
    EXPECT_TRUE(filters[0].startsWith(QStringLiteral("HTML Files"))) << filters[0].toStdString();
    EXPECT_TRUE(filters[0].contains(QStringLiteral("*.htm *.html)"))) << filters[0].toStdString();
    const QByteArray page = quelt::test::ReadBytes(answer.toStdString());
    EXPECT_TRUE(page.contains("a&lt;b.txt"));
    EXPECT_TRUE(page.contains("c&amp;d.txt"));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("File '") + answer + QStringLiteral("' created successfully!"));
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Information);

    // The folders on this path do not exist, so writing fails and the error prompt is expected.
    answer = dir.file(QStringLiteral("no/such/folder/out.txt"));
    window->findChild<QAction*>(QStringLiteral("mnuListExportText"))->trigger();
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[1].text, QStringLiteral("File could not be created!"));
    EXPECT_EQ(prompt.asked[1].icon, PromptIcon::Error);

    answer.clear(); // cancelled: nothing said
    window->findChild<QAction*>(QStringLiteral("mnuListExportText"))->trigger();
    // A cancelled choice adds no prompt, so the count stays at 2.
    EXPECT_EQ(prompt.asked.size(), 2u);
}

TEST_F(MainExportTest, TheStatusBarCyclesTipsAsTheSettingsSay)
{
    ASSERT_NE(window->tools().tipCycle(), nullptr);
    EXPECT_TRUE(window->tools().tipCycle()->isRunning());
    // CycleTips = 5 gives an interval of 5000 ms.
    EXPECT_EQ(window->tools().tipCycle()->interval(), 5000);
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("lblTip"))->text().startsWith(QStringLiteral("TIP: ")));
    auto* options = window->findChild<QPushButton*>(QStringLiteral("cmdOptions"));
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->isEnabled());
    QStringList help;
    for (QAction* action : window->findChild<QMenu*>(QStringLiteral("mnuHelp"))->actions())
        help << action->text();
    EXPECT_TRUE(help.contains(QStringLiteral("&Check for new version...")));
    EXPECT_TRUE(help.contains(QStringLiteral("&About")));
}

TEST_F(MainExportTest, F1OpensTheManualWithLinksAndSearchAndClosingTheWindowClosesIt)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F1);
    // F1 creates the help window, which tools() keeps as helpWindow().
    auto* help = qobject_cast<frmHelp*>(window->tools().helpWindow());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    QTextBrowser* browser = help->browser();
    EXPECT_EQ(browser->documentTitle(), QStringLiteral("Quelt user manual"));
    help->showPage(QStringLiteral("rules.html"));
    EXPECT_EQ(browser->documentTitle(), QStringLiteral("Rules"));
    // backward() goes from rules.html back to the manual's first page.
    browser->backward();
    EXPECT_EQ(browser->documentTitle(), QStringLiteral("Quelt user manual"));
    help->showPage(QStringLiteral("variables.html"));
    help->findChild<QLineEdit*>(QStringLiteral("txtSearch"))->setText(QStringLiteral("ELSE"));
    // findNext() returns true on a match and selects it in the browser.
    EXPECT_TRUE(help->findNext());
    EXPECT_EQ(browser->textCursor().selectedText(), QStringLiteral("ELSE"));
    window->close();
    // Closing the main window also hides its help window.
    EXPECT_FALSE(help->isVisible());
}

TEST(HelpFiles, TheBuildTreeFindsThePagesOfTheSources)
{
    // HelpFolder() must lead to the built help pages, rules.html among them.
    EXPECT_TRUE(QFile::exists(HelpFolder() + QStringLiteral("rules.html")));
}

} // namespace
