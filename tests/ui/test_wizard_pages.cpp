/*
 * Tests two wizard pages. ScanChoicePage is built from Options, a filter list, a ScanState and
 * Settings. Its tests check which controls the options create and their keyboard order, how the
 * folders-only box swaps the filter, and how open fills the page and storeScanState writes it
 * back. CheckedFilesPage shows an ItemList as a checkable tree. Its tests check that scanning
 * disables the check button, that the check menu and the optional Ctrl+A shortcut change the
 * list's marks and emit checksChanged, and that optional controls exist only when asked for.
 */
#include "ui/CheckedFilesPage.h"
#include "ui/KitTestSupport.h"
#include "ui/ScanChoicePage.h"

#include "base/ItemList.h"
#include "base/Settings.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

using namespace quelt;

namespace {

// The first entry, "*.*", is also what an empty or folders-only filter turns into.
const QStringList Filters = {QStringLiteral("*.*"), QStringLiteral("*.mp3"), QStringLiteral("*.txt")};

/// The named controls of `page` in keyboard (focus chain) order.
QStringList KeyboardOrder(QWidget* page)
{
    QStringList names;
    // Walks the focus chain from the widget after the page until it comes back round to the page,
    // keeping Tab-reachable widgets that have an object name; names starting with "qt_" belong to
    // Qt's internal child widgets and are skipped.
    for (QWidget* widget = page->nextInFocusChain(); widget != page; widget = widget->nextInFocusChain())
        if (widget->focusPolicy() & Qt::TabFocus && !widget->objectName().isEmpty() &&
            !widget->objectName().startsWith(u"qt_"))
            names << widget->objectName();
    return names;
}

/// Every item's check mark, in list order.
std::vector<bool> Marks(const ItemList& list)
{
    std::vector<bool> marks;
    // Only the check flag is kept; the folder and name arguments are ignored.
    list.forEachItem([&](const QString&, const QString&, bool checked) { marks.push_back(checked); });
    return marks;
}

} // namespace

using ScanChoicePageTest = quelt::test::KitTest;

TEST_F(ScanChoicePageTest, EachWizardGetsItsControlsTipsAndKeyboardOrder)
{
    ScanChoicePage::Options renaming;
    renaming.folderTip = QStringLiteral("folder tip");
    renaming.subFoldersTip = QStringLiteral("sub-folders tip");
    renaming.attributesTip = QStringLiteral("attributes tip");
    renaming.foldersOnly = true;
    // Unlike the renaming options, these add the places buttons and folder icons and leave the
    // tips at their defaults.
    ScanChoicePage::Options tags;
    tags.places = true;
    tags.folderIcons = true;
    const struct {
        const char* name;
        ScanChoicePage::Options options;
        QStringList order;
    } cases[] = {
        {"folders only, tips",
         renaming,
         {"txtFolder", "cboFilter", "tvwFolders", "chkIncludeSubFolders", "chkFoldersOnly", "chkFilterByAttributes",
          "cmdEditFilter"}},
        {"places, icons",
         tags,
         {"txtFolder", "cboFilter", "cmdDesktop", "cmdHome", "tvwFolders", "chkIncludeSubFolders",
          "chkFilterByAttributes", "cmdEditFilter"}},
    };
    // Each case builds a new page with its own state and settings, so no case sees another's
    // changes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScanState state;
        Settings settings;
        ScanChoicePage page(c.options, Filters, state, settings);
        page.show();
        EXPECT_EQ(KeyboardOrder(&page), c.order);
        EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("txtFolder"))->toolTip(), c.options.folderTip);
        EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("chkIncludeSubFolders"))->toolTip(), c.options.subFoldersTip);
        EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("chkFilterByAttributes"))->toolTip(),
                  c.options.attributesTip);
        // The folders-only box exists only when its option is on.
        EXPECT_EQ(page.findChild<QCheckBox*>(QStringLiteral("chkFoldersOnly")) != nullptr, c.options.foldersOnly);
        if (c.options.places) {
            auto* home = page.findChild<QToolButton*>(QStringLiteral("cmdHome"));
            QSignalSpy changed(&page, &ScanChoicePage::folderChanged);
            // The home button must set the folder to the user's home directory and emit
            // folderChanged.
            home->click();
            EXPECT_EQ(page.folder(), QDir::homePath());
            EXPECT_FALSE(changed.isEmpty());
        }
    }
}

TEST_F(ScanChoicePageTest, FoldersOnlyFiltersNothingAndGivesTheFilterBack)
{
    ScanChoicePage::Options options;
    options.foldersOnly = true;
    ScanState state;
    Settings settings;
    ScanChoicePage page(options, Filters, state, settings);
    // Opened with *.mp3 and folders only on, the filter shows *.* as its single entry until the
    // box is cleared; then the remembered *.mp3 and the full list come back.
    page.open(QString(), QStringLiteral("*.mp3"), false, true);
    auto* foldersOnly = page.findChild<QCheckBox*>(QStringLiteral("chkFoldersOnly"));
    auto* filter = page.findChild<QComboBox*>(QStringLiteral("cboFilter"));
    EXPECT_TRUE(page.foldersOnly());
    EXPECT_EQ(page.filter(), QStringLiteral("*.*"));
    EXPECT_EQ(filter->count(), 1);
    foldersOnly->setChecked(false);
    EXPECT_EQ(page.filter(), QStringLiteral("*.mp3"));
    EXPECT_EQ(filter->count(), Filters.size());
    // A filter chosen while files are scanned is the one kept across a further off-and-on toggle
    // of the box.
    filter->setCurrentText(QStringLiteral("*.txt"));
    foldersOnly->setChecked(true);
    foldersOnly->setChecked(false);
    EXPECT_EQ(page.filter(), QStringLiteral("*.txt"));
}

TEST_F(ScanChoicePageTest, OpensFromTheScanStateAndWritesItBack)
{
    QTemporaryDir folder;
    ScanState state;
    // The attribute filter starts on in the state, so the page opens with its box checked and the
    // edit button enabled.
    state.EnableAttrFilter = 1;
    Settings settings;
    ScanChoicePage page({}, Filters, state, settings);
    QSignalSpy changed(&page, &ScanChoicePage::folderChanged);
    // Opens with a blank filter and sub-folders on; this page has no folders-only box, so
    // foldersOnly stays false.
    page.open(folder.path(), QStringLiteral("  "), true);
    auto* attributes = page.findChild<QCheckBox*>(QStringLiteral("chkFilterByAttributes"));
    auto* editFilter = page.findChild<QPushButton*>(QStringLiteral("cmdEditFilter"));
    EXPECT_EQ(page.folder(), folder.path());
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(page.filter(), QStringLiteral("*.*")) << "an empty filter opens as every file";
    EXPECT_TRUE(page.includeSubFolders());
    EXPECT_FALSE(page.foldersOnly()) << "a page without the box never scans for folders";
    EXPECT_TRUE(attributes->isChecked());
    EXPECT_TRUE(editFilter->isEnabled());

    attributes->setChecked(false);
    // The box writes to the state at once, before any storeScanState call.
    EXPECT_EQ(state.EnableAttrFilter, 0);
    EXPECT_FALSE(editFilter->isEnabled());
    // A folder that does not exist leaves the previous folder in place.
    page.open(folder.path() + QStringLiteral("/missing"), QStringLiteral("*.txt"), false);
    EXPECT_EQ(page.folder(), folder.path()) << "a folder that does not exist is not taken";
    page.findChild<QComboBox*>(QStringLiteral("cboFilter"))->setCurrentText(QStringLiteral(" "));
    // Turns the blank combo text into *.*; storeScanState then copies the folder, filter,
    // recursion and attribute flag into the state.
    page.fillEmptyFilter();
    page.storeScanState();
    EXPECT_EQ(state.Folder, folder.path());
    EXPECT_EQ(state.Filter, QStringLiteral("*.*"));
    EXPECT_EQ(state.RecursiveScan, 0);
    EXPECT_EQ(state.EnableAttrFilter, 0);
}

using CheckedFilesPageTest = quelt::test::KitTest;

TEST_F(CheckedFilesPageTest, CheckMenuMarksTheItemsAndTellsTheWizard)
{
    // Two items under /a/ and one under /b/, marked true, false, true.
    ItemList tree(ItemList::Shape::Tree);
    tree.appendItem(QStringLiteral("/a/"), QStringLiteral("1.txt"), true);
    tree.appendItem(QStringLiteral("/a/"), QStringLiteral("2.txt"), false);
    tree.appendItem(QStringLiteral("/b/"), QStringLiteral("3.txt"), true);
    CheckedFilesPage::Options options;
    options.checkCaption = QStringLiteral("Chec&k");
    CheckedFilesPage page(tree, options);
    // Warning mode reports any model inconsistency as a warning while the page uses the model.
    QAbstractItemModelTester tester(page.view()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    page.show();
    auto* check = page.findChild<QPushButton*>(QStringLiteral("cmdCheck"));
    EXPECT_EQ(check->text(), QStringLiteral("Chec&k"));
    // A running scan disables the check button, and showScanned enables it again once there are
    // items.
    page.beginScan();
    EXPECT_FALSE(check->isEnabled());
    page.showScanned();
    EXPECT_TRUE(check->isEnabled());
    EXPECT_TRUE(page.view()->isExpanded(page.view()->model()->index(1, 0)));

    QSignalSpy changed(&page, &CheckedFilesPage::checksChanged);
    // Each action works on the marks the previous one left: invert turns true, false, true into
    // false, true, false.
    const struct {
        const char* action;
        std::vector<bool> marks;
    } steps[] = {{"mnuInvertCheck", {false, true, false}},
                 {"mnuUncheckAll", {false, false, false}},
                 {"mnuCheckAll", {true, true, true}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.action);
        check->menu()->findChild<QAction*>(QString::fromLatin1(step.action))->trigger();
        EXPECT_EQ(Marks(tree), step.marks);
    }
    // One checksChanged per menu action.
    EXPECT_EQ(changed.size(), int(std::size(steps)));
    EXPECT_EQ(page.view()->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
}

TEST_F(CheckedFilesPageTest, ShortcutAndScanLabelOnlyWhereAsked)
{
    ItemList tree(ItemList::Shape::Tree);
    // With an empty list, the page is built once without and once with the optional shortcut and
    // scanning label.
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        CheckedFilesPage::Options options;
        options.treeTip = QStringLiteral("tree tip");
        options.checkAllShortcut = asked;
        options.scanningLabel = asked;
        CheckedFilesPage page(tree, options);
        EXPECT_EQ(page.view()->toolTip(), options.treeTip);
        // The shortcut is an action added to the page, so the page holds one action only when it
        // was asked for.
        EXPECT_EQ(page.actions().size(), asked ? 1 : 0);
        EXPECT_EQ(page.scanningLabel() != nullptr, asked);
        EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("lblScanning")) != nullptr, asked);
        page.showScanned();
        EXPECT_FALSE(page.findChild<QPushButton*>(QStringLiteral("cmdCheck"))->isEnabled()) << "nothing to check";
    }
    tree.appendItem(QStringLiteral("/a/"), QStringLiteral("1.txt"), false);
    CheckedFilesPage::Options options;
    options.checkAllShortcut = true;
    CheckedFilesPage page(tree, options);
    page.show();
    // The page must be the active window and the view focused for Ctrl+A to reach the shortcut.
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    page.view()->setFocus();
    QSignalSpy changed(&page, &CheckedFilesPage::checksChanged);
    QTest::keyClick(page.view(), Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A checks the single unchecked item and emits checksChanged exactly once.
    EXPECT_EQ(Marks(tree), std::vector<bool>{true});
    EXPECT_EQ(changed.size(), 1);
}
