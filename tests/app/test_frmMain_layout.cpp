// The main window's layout: the buttons that open menus show the drop-down
// arrow, and at the minimum size of 735 x 530 every control keeps the room it
// needs, in both modes and while the instant preview's progress shows.

#include "app/ui/frmMain.h"
#include "MainWindowTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <ostream>
#include <string>

using namespace quelt;

namespace {

struct MenuButtonRow {
    const char* button;
    const char* action; // one of the actions of the menu it opens
};

void PrintTo(const MenuButtonRow& row, std::ostream* out) { *out << row.button; }

const MenuButtonRow MenuButtonRows[] = {
    {"cmdAdd", "actAddFiles"},         {"cmdRemove", "actRemoveSelected"}, {"cmdSelect", "actSelectNone"},
    {"cmdCheck", "actCheckAll"},       {"cmdSort", "actSort0"},            {"cmdTreeCheck", "actTreeCheckAll"},
    {"cmdTreeSort", "actSort0"},
};

class MenuButtonTest : public test::MainWindowFixture, public ::testing::WithParamInterface<MenuButtonRow> {};

// A push button draws the arrow when the menu is its own, as the rules panel's are.
TEST_P(MenuButtonTest, OwnsItsMenuSoTheArrowShows)
{
    open();
    QMenu* menu = child<QPushButton>(GetParam().button)->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions().contains(child<QAction>(GetParam().action)));
}

INSTANTIATE_TEST_SUITE_P(MainWindow, MenuButtonTest, ::testing::ValuesIn(MenuButtonRows),
                         [](const auto& info) { return std::string(info.param.button); });

class MainWindowLayoutTest : public test::MainWindowFixture {};

TEST_F(MainWindowLayoutTest, HelpButtonOwnsTheHelpMenu)
{
    open();
    EXPECT_EQ(child<QPushButton>("cmdHelp")->menu(), window->findChild<QMenu*>(QStringLiteral("mnuHelp")));
}

struct MinimumSizeRow {
    const char* name;
    bool scanMode;
    bool previewShown;
};

void PrintTo(const MinimumSizeRow& row, std::ostream* out) { *out << row.name; }

const MinimumSizeRow MinimumSizeRows[] = {
    {"ListMode", false, false},
    {"ListModeWithPreviewProgress", false, true},
    {"ScanMode", true, false},
};

class MinimumSizeTest : public test::MainWindowFixture, public ::testing::WithParamInterface<MinimumSizeRow> {};

/// The room a layout has to give a widget: its own minimum where one is set,
/// else its minimum size hint.
QSize NeededSize(const QWidget* widget)
{
    const QSize hint = widget->minimumSizeHint();
    const QSize own = widget->minimumSize();
    return {own.width() > 0 ? own.width() : hint.width(), own.height() > 0 ? own.height() : hint.height()};
}

bool IsControl(const QWidget* widget)
{
    if (qobject_cast<const QComboBox*>(widget->parentWidget()))
        return false; // the combo box's own line edit follows the box
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QGroupBox*>(widget);
}

TEST_P(MinimumSizeTest, EveryControlKeepsItsRoom)
{
    frmMain& w = open();
    if (GetParam().scanMode)
        w.switchMode();
    if (GetParam().previewShown)
        child<QPushButton>("cmdStopPreview")->parentWidget()->show();
    EXPECT_EQ(w.minimumSize(), QSize(735, 530));
    w.resize(w.minimumSize());
    QCoreApplication::processEvents();
    ASSERT_EQ(w.size(), QSize(735, 530));
    int checked = 0;
    for (QWidget* control : w.findChildren<QWidget*>()) {
        if (!control->isVisible() || !IsControl(control))
            continue;
        ++checked;
        const QString name = control->objectName() + u' ' + QString::fromLatin1(control->metaObject()->className());
        const QSize needed = NeededSize(control);
        EXPECT_GE(control->width(), needed.width()) << name.toStdString();
        EXPECT_GE(control->height(), needed.height()) << name.toStdString();
        const QRect inWindow(control->mapTo(&w, QPoint(0, 0)), control->size());
        EXPECT_TRUE(w.rect().contains(inWindow)) << name.toStdString();
    }
    EXPECT_GT(checked, 20);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, MinimumSizeTest, ::testing::ValuesIn(MinimumSizeRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The list's columns share its width: with the instant preview "Validation" keeps
// its caption and the names take 22, 36 and 36 % of what it leaves; without it
// "Path" takes 35 % and "Name" the rest.
TEST_F(MainWindowLayoutTest, ListColumnsShareTheWidthInBothShapes)
{
    frmMain& w = open();
    w.resize(1000, 700);
    auto* box = child<QCheckBox>("chkInstantPreview");
    for (const bool instant : {true, false}) {
        if (box->isChecked() != instant)
            QTest::mouseClick(box, Qt::LeftButton);
        QCoreApplication::processEvents();
        SCOPED_TRACE(instant);
        QTreeView* view = list();
        QHeaderView* header = view->header();
        const int width = view->viewport()->width();
        ASSERT_EQ(view->model()->columnCount(), instant ? 4 : 2);
        EXPECT_EQ(header->sectionViewportPosition(header->count() - 1) + header->sectionSize(header->count() - 1),
                  width);
        if (instant) {
            const double validation = std::max(
                {0.06 * width, double(header->sectionSizeHint(3)), double(header->defaultSectionSize())});
            const double shares[] = {0.22, 0.36, 0.36};
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(header->sectionSize(c), shares[c] * (width - validation), 1.0) << c;
            EXPECT_GE(header->sectionSize(3), header->sectionSizeHint(3));
        } else {
            EXPECT_NEAR(header->sectionSize(0), 0.35 * width, 1.0);
        }
    }
}

} // namespace
