// Faults found by walking through the main window: the splitter that crept at
// every start, the focus an instant preview took from the rules list, the tree's
// "&Rename" on folder nodes, a shared key in scan mode and the list's details.

#include "app/ui/frmMain.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "rules/ui/RulesPanel.h"
#include "ui/Units.h"
#include "MainWindowTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTreeView>

#include <map>

using namespace quelt;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

// Replaces "_" with a space in titles, so every a_N.txt file made below gives the preview a change
// to show.
RuleLine UnderscoreRule()
{
    return RuleLine{Q("Title & Extension"), Q("Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>"),
                    QString(), true};
}

class MainWindowFindingsTest : public test::MainWindowFixture {
protected:
    // Creates empty files named a_1.txt up to a_count.txt. A failed ASSERT inside this void helper
    // leaves only the helper, not the test.
    void makeFiles(int count)
    {
        for (int i = 1; i <= count; ++i) {
            QFile file(dir.filePath(QStringLiteral("a_%1.txt").arg(i)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    void addFiles(int count)
    {
        makeFiles(count);
        // The batch stays open for the whole loop and closes when it leaves scope, after the last
        // append.
        ItemList::AppendBatch batch(window->fileList());
        for (int i = 1; i <= count; ++i)
            window->fileList().appendItem(dir.path() + u'/', QStringLiteral("a_%1.txt").arg(i), true);
    }
    QSplitter* splitter(const char* name) const { return window->findChild<QSplitter*>(QString::fromLatin1(name)); }
};

TEST_F(MainWindowFindingsTest, SplitterPositionsReadAtStartAreStoredUnchanged)
{
    settings.WindowWidth = 13500;
    settings.WindowHeight = 11000;
    settings.Resizer1Left = 3300;
    settings.Resizer2Top = 6270;
    // Three opens in a row with the same settings. A pixel round trip that lost even one twip on
    // each close would show up on the second or third pass.
    for (int start = 0; start < 3; ++start) {
        open();
        // The list pane has the height read, not a share of it.
        EXPECT_EQ(splitter("Resizer2")->sizes().first(), TwipsToPixelsY(window.get(), 6270)) << start;
        window->close();
        EXPECT_EQ(settings.Resizer2Top, 6270) << start;
        EXPECT_EQ(settings.Resizer1Left, 3300) << start;
        // Destroying the window makes the next open build a fresh one from the stored settings.
        window.reset();
    }
}

TEST_F(MainWindowFindingsTest, AMovedSplitterIsStored)
{
    settings.WindowHeight = 11000;
    settings.Resizer2Top = 6270;
    frmMain& w = open();
    QSplitter* rules = splitter("Resizer2");
    // Moves the divider 30 px up and gives those pixels to the lower pane, so the total height
    // stays the same.
    const int top = rules->sizes().first() - 30;
    rules->setSizes({top, rules->sizes().last() + 30});
    // setSizes does not emit splitterMoved, so it is emitted here by hand for the window to record
    // the new position.
    Q_EMIT rules->splitterMoved(top, 1);
    w.close();
    EXPECT_EQ(settings.Resizer2Top, PixelsToTwipsY(&w, top));
}

TEST_F(MainWindowFindingsTest, InstantPreviewLeavesTheFocusOnTheRulesList)
{
    settings.InstantPreview = 1;
    frmMain& w = open();
    addFiles(3);
    w.rules().append(UnderscoreRule());
    QTreeView* rules = w.rulesPanel()->view();
    rules->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), rules);
    // Run directly instead of waiting for the delay timer, so focus is checked right after a
    // completed preview.
    w.instantPreview().run();
    ASSERT_TRUE(w.instantPreview().completed());
    EXPECT_EQ(QApplication::focusWidget(), rules);
}

TEST_F(MainWindowFindingsTest, TreeRenameIsEnabledOnItemNodesOnly)
{
    makeFiles(2);
    frmMain& w = open();
    w.scanFolder(dir.path());
    QAction* rename = child<QAction>("actTreeRename");
    // Row 0 at the top is the scanned folder's node, and its child 0 is one of the two files.
    const QModelIndex folder = tree()->model()->index(0, 0);
    tree()->setCurrentIndex(folder);
    EXPECT_FALSE(rename->isEnabled());
    tree()->setCurrentIndex(tree()->model()->index(0, 0, folder));
    EXPECT_TRUE(rename->isEnabled());
    tree()->setCurrentIndex(folder);
    EXPECT_FALSE(rename->isEnabled());
}

/// The letter after "&" (a doubled "&&" is a plain ampersand), lower case; 0 for none.
QChar Mnemonic(const QString& text)
{
    // Stops one short of the end, since a trailing "&" has no letter after it. For "&&Open", i
    // lands on the first "&", ++i skips the second, and the loop then reaches "O" with no "&"
    // before it, so the result is none.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return text[i + 1].toLower();
        ++i;
    }
    return QChar();
}

TEST_F(MainWindowFindingsTest, EveryAltKeyOfScanModeReachesOneControl)
{
    frmMain& w = open();
    w.switchMode();
    // Maps each Alt key to the controls it would reach. A label's key goes to its buddy, since
    // that is where the focus lands.
    std::map<QChar, QStringList> owners;
    for (QAbstractButton* button : w.findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(&w) && !Mnemonic(button->text()).isNull())
            owners[Mnemonic(button->text())] << button->objectName();
    }
    for (QLabel* label : w.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&w) && label->buddy() && !Mnemonic(label->text()).isNull())
            owners[Mnemonic(label->text())] << label->buddy()->objectName();
    }
    // Alt+O must be present, so the check below is not vacuous.
    ASSERT_TRUE(owners.count(u'o'));
    for (const auto& [key, names] : owners)
        EXPECT_EQ(names.size(), 1) << "Alt+" << QString(key).toStdString() << ": " << names.join(u' ').toStdString();
}

TEST_F(MainWindowFindingsTest, FoldersOnlySwitchUpdatesTheRowCount)
{
    settings.InstantPreview = 0;
    // Yes answers the prompt that switching to folders-only raises about clearing the list.
    frmMain& w = open({PromptAnswer::Yes});
    addFiles(3);
    list()->selectAll();
    // Keeps row 0 out of the selection, so removing the rest leaves exactly one item and the
    // status reads "1 items" before the switch.
    list()->selectionModel()->select(list()->model()->index(0, 0),
                                     QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    child<QAction>("actRemoveSelected")->trigger();
    ASSERT_EQ(child<QLabel>("lblStatus")->text(), Q("1 items in list."));
    child<QCheckBox>("chkListSearchDirs")->click();
    ASSERT_TRUE(w.fileList().empty());
    EXPECT_EQ(child<QLabel>("lblStatus")->text(), Q("0 items in list."));
}

TEST_F(MainWindowFindingsTest, WithoutRulesCheckedRowsKeepTheNormalColour)
{
    settings.InstantPreview = 1;
    settings.MarkWithColors = true;
    frmMain& w = open();
    addFiles(2);
    // Row 0 stays checked and row 1 is unchecked. With no rules, only the unchecked row gets a
    // foreground colour.
    w.fileList().setRowChecked(1, false);
    w.instantPreview().run();
    EXPECT_FALSE(list()->model()->index(0, 1).data(Qt::ForegroundRole).isValid());
    EXPECT_TRUE(list()->model()->index(1, 1).data(Qt::ForegroundRole).isValid());
}

TEST_F(MainWindowFindingsTest, ARowMovedToTheEndStaysInView)
{
    settings.InstantPreview = 0;
    open();
    // 300 rows put row 299 well below the viewport. Alt+End and Alt+Home must each scroll the
    // current row back into view.
    addFiles(300);
    list()->setFocus();
    list()->setCurrentIndex(list()->model()->index(0, 0));
    QTest::keyClick(list(), Qt::Key_End, Qt::AltModifier);
    const QModelIndex current = list()->currentIndex();
    ASSERT_EQ(current.row(), 299);
    EXPECT_TRUE(list()->viewport()->rect().intersects(list()->visualRect(current)));
    QTest::keyClick(list(), Qt::Key_Home, Qt::AltModifier);
    ASSERT_EQ(list()->currentIndex().row(), 0);
    EXPECT_TRUE(list()->viewport()->rect().intersects(list()->visualRect(list()->currentIndex())));
}

TEST_F(MainWindowFindingsTest, LongPathsLoseTheirMiddleAndASortedColumnShowsItsArrow)
{
    settings.InstantPreview = 0;
    open();
    addFiles(3);
    EXPECT_EQ(list()->textElideMode(), Qt::ElideMiddle);
    QHeaderView* header = list()->header();
    EXPECT_FALSE(header->isSortIndicatorShown());
    // Clicks 5 px into section 1 at half the header's height, which sorts by that column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 1);
}

} // namespace
