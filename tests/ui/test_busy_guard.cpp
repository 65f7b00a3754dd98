/*
 * Checks BusyGuard, which, while it lives, disables a window's widgets, actions and shortcuts
 * except the ones passed to it and those controls' ancestors. On destruction it gives back each
 * control's earlier enabled state and the focus. states() snapshots the enabled flag of each
 * widget, action and the shortcut, so a test can compare the window before and after. The tests
 * cover which controls stay usable, exact restoring, nested guards, input that arrives while a run
 * yields, focus, and actions held by a kept widget.
 */
#include "ui/BusyGuard.h"
#include "ui/KitTestSupport.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTreeView>
#include <QVBoxLayout>

using namespace quelt;

namespace {

// A window in the shape of the main one: a frame with a box, a run button, a
// disabled button and a row holding "&Stop"; a list; a menu; window-wide keys;
// a child dialog.
class BusyGuardTest : public quelt::test::KitTest {
protected:
    BusyGuardTest()
    {
        auto* layout = new QVBoxLayout(&window);
        frame = new QGroupBox(QStringLiteral(" Menu "), &window);
        auto* frameLayout = new QVBoxLayout(frame);
        box = add<QLineEdit>(frameLayout, frame);
        run = add<QPushButton>(frameLayout, frame);
        // "&&" shows a literal ampersand, and the single "&" makes P the mnemonic.
        run->setText(QStringLiteral("&Preview && Rename"));
        greyed = add<QPushButton>(frameLayout, frame);
        greyed->setEnabled(false);
        // row is a bare container, so the tests can show that a kept button's parents stay enabled
        // while its siblings do not.
        row = add<QWidget>(frameLayout, frame);
        auto* rowLayout = new QVBoxLayout(row);
        stop = add<QPushButton>(rowLayout, row);
        stop->setText(QStringLiteral("&Stop"));
        neighbour = add<QPushButton>(rowLayout, row);
        greyedInRow = add<QPushButton>(rowLayout, row);
        greyedInRow->setEnabled(false);
        layout->addWidget(frame);
        list = add<QTreeView>(layout, &window);

        menu = new QMenu(&window);
        menuEntry = menu->addAction(QStringLiteral("Check All"));
        menuOff = menu->addAction(QStringLiteral("Refresh"));
        menuOff->setEnabled(false);
        preview = new QAction(&window);
        preview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
        window.addAction(preview);
        stopKey = new QAction(&window);
        stopKey->setShortcut(QKeySequence(Qt::Key_Escape));
        window.addAction(stopKey);
        // A QShortcut is not a QAction, so the findChildren<QAction*> pass in states() misses it
        // and it is added by hand.
        scanKey = new QShortcut(QKeySequence(Qt::Key_F5), &window);

        dialog = new QDialog(&window);
        dialogBox = new QLineEdit(dialog);
    }

    // Creates a T parented to parent and adds it to layout, so the constructor can store and set
    // up each control in one line.
    template <class T, class Layout>
    T* add(Layout* layout, QWidget* parent)
    {
        auto* widget = new T(parent);
        layout->addWidget(widget);
        return widget;
    }

    // The enabled state of every widget, action and shortcut of the window.
    QMap<QObject*, bool> states() const
    {
        // findChildren searches recursively, so controls nested in frame, row and the child dialog
        // are all recorded.
        QMap<QObject*, bool> result;
        for (QWidget* w : window.findChildren<QWidget*>())
            result[w] = w->isEnabled();
        for (QAction* a : window.findChildren<QAction*>())
            result[a] = a->isEnabled();
        result[scanKey] = scanKey->isEnabled();
        return result;
    }

    void showWindow()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    QGroupBox* frame;
    QLineEdit* box;
    QPushButton* run;
    QPushButton* greyed;
    QWidget* row;
    QPushButton* stop;
    QPushButton* neighbour;
    QPushButton* greyedInRow;
    QTreeView* list;
    QMenu* menu;
    QAction* menuEntry;
    QAction* menuOff;
    QAction* preview;
    QAction* stopKey;
    QShortcut* scanKey;
    QDialog* dialog;
    QLineEdit* dialogBox;
};

TEST_F(BusyGuardTest, OnlyTheKeptControlsStayUsable)
{
    // Keeping stop must leave its ancestors row and frame enabled, because a disabled parent would
    // disable it too; its siblings and the other controls go off.
    BusyGuard guard(&window, {stop, stopKey});
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(run), static_cast<QWidget*>(greyed),
                       static_cast<QWidget*>(neighbour), static_cast<QWidget*>(list)})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_TRUE(row->isEnabled());
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_TRUE(stopKey->isEnabled());
    EXPECT_FALSE(menuEntry->isEnabled());
    EXPECT_FALSE(preview->isEnabled());
    EXPECT_FALSE(scanKey->isEnabled());
    // The dialog's line edit is expected to stay enabled while the window's own controls are
    // disabled.
    EXPECT_TRUE(dialogBox->isEnabled());
}

TEST_F(BusyGuardTest, GivesBackExactlyTheStatesItFound)
{
    const QMap<QObject*, bool> before = states();
    {
        BusyGuard guard(&window, {stop});
        // Something must differ inside the guard, or the restore check below would pass without
        // proving anything.
        EXPECT_NE(states(), before);
    }
    EXPECT_EQ(states(), before);
    // Controls that were disabled before the guard stay disabled after it, so the guard restores
    // the recorded state rather than enabling everything.
    EXPECT_FALSE(greyed->isEnabled());
    EXPECT_FALSE(greyedInRow->isEnabled());
    EXPECT_FALSE(menuOff->isEnabled());
}

TEST_F(BusyGuardTest, NestedGuardsUnwindInOrder)
{
    const QMap<QObject*, bool> before = states();
    {
        BusyGuard outer(&window, {stop});
        {
            // An inner guard that keeps nothing turns stop off as well; when it ends, the outer
            // guard's state must return, with stop on and run off.
            BusyGuard inner(&window, {});
            EXPECT_FALSE(stop->isEnabled());
        }
        EXPECT_TRUE(stop->isEnabled());
        EXPECT_FALSE(run->isEnabled());
        EXPECT_FALSE(preview->isEnabled());
    }
    EXPECT_EQ(states(), before);
}

TEST_F(BusyGuardTest, AYieldCannotStartASecondRun)
{
    showWindow();
    int runs = 0;
    int stops = 0;
    QSignalSpy previews(preview, &QAction::triggered);
    QObject::connect(stop, &QPushButton::clicked, [&] { ++stops; });
    QObject::connect(stopKey, &QAction::triggered, [&] { ++stops; });
    QObject::connect(run, &QPushButton::clicked, [&] {
        ++runs;
        // The clicks and keys below arrive while the guard is up: run, Ctrl+P and F5 are ignored,
        // while the stop button and the Escape action still fire, giving two stops.
        BusyGuard guard(&window, {stop, stopKey});
        // The user acts while the run yields to the event loop.
        QTest::mouseClick(run, Qt::LeftButton);
        QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_F5);
        QTest::mouseClick(stop, Qt::LeftButton);
        QTest::keyClick(&window, Qt::Key_Escape);
        QCoreApplication::processEvents();
    });
    QSignalSpy scans(scanKey, &QShortcut::activated);

    QTest::mouseClick(run, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(previews.count(), 0);
    EXPECT_EQ(scans.count(), 0);
    EXPECT_EQ(stops, 2);

    // Afterwards the keys work again.
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    // After the guard's destructor, Ctrl+P and F5 reach their action and shortcut again.
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_EQ(previews.count(), 1);
    EXPECT_EQ(scans.count(), 1);
}

TEST_F(BusyGuardTest, TheFocusComesBackToWhereItWas)
{
    showWindow();
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    {
        BusyGuard guard(&window, {stop});
        // Disabling the focused line edit takes its focus away; the guard must remember it and
        // give it back on exit.
        EXPECT_FALSE(box->hasFocus());
    }
    EXPECT_TRUE(box->hasFocus());
}

TEST_F(BusyGuardTest, AButtonThatShowsAnActionKeepsItsAction)
{
    auto* stopAction = new QAction(QStringLiteral("&Stop"), &window);
    auto* toolButtonHolder = new QWidget(&window);
    toolButtonHolder->addAction(stopAction);
    // Keeping a widget also keeps the actions attached to it, as with a tool button's action,
    // while window actions such as preview go off.
    BusyGuard guard(&window, {toolButtonHolder});
    EXPECT_TRUE(stopAction->isEnabled());
    EXPECT_FALSE(preview->isEnabled());
}

} // namespace
