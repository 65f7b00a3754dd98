/*
 * Checks ToggleChecksWithSpace on a tree view over a three-row model that has check boxes in the
 * first column of only the first two rows. Space must flip the box of the current row exactly
 * once, whatever column is current. Rows without a box, Space with a modifier, and disabled items
 * must keep the view's usual handling. A model tester in warning mode watches the model
 * throughout.
 */
#include "ui/CheckBoxKeys.h"
#include "ui/KitTestSupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>

using namespace quelt;

namespace {

// A list of three rows with the check box in the first column; the last row has
// none.
class CheckBoxKeysTest : public quelt::test::KitTest {
protected:
    CheckBoxKeysTest() : model(3, 2), tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning)
    {
        for (int row = 0; row < 3; ++row) {
            auto* first = new QStandardItem(QString::number(row));
            first->setCheckable(row < 2);
            if (row < 2)
                first->setCheckState(Qt::Unchecked);
            model.setItem(row, 0, first);
            model.setItem(row, 1, new QStandardItem(QStringLiteral("name")));
        }
        view.setModel(&model);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        // Installed after the model and the selection settings are in place and before the view is
        // shown and activated, so the key clicks reach the filter.
        ToggleChecksWithSpace(&view);
        view.show();
        view.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
    }

    Qt::CheckState state(int row) const { return model.item(row, 0)->checkState(); }

    QStandardItemModel model;
    QAbstractItemModelTester tester;
    QTreeView view;
};

TEST_F(CheckBoxKeysTest, SpaceFlipsTheCurrentRowWhicheverColumnIsCurrent)
{
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    view.setCurrentIndex(model.index(1, 1));
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_EQ(state(1), Qt::Checked);
    EXPECT_EQ(state(0), Qt::Unchecked);
    // One dataChanged per press shows that the flip is a single change.
    EXPECT_EQ(changes.count(), 1);

    view.setCurrentIndex(model.index(1, 0));
    // With column 0 current, the view's own Space handling could toggle the box as well; the
    // second press must undo the first, so only one handler acts.
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_EQ(state(1), Qt::Unchecked) << "flipped once, not by both the filter and the view";
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(CheckBoxKeysTest, OnlyTheCurrentRowChangesWhenSeveralAreSelected)
{
    view.selectAll();
    view.setCurrentIndex(model.index(0, 1));
    // setCurrentIndex narrows the selection, so selectAll runs again to leave every row selected
    // with row 0 current.
    view.selectAll();
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_EQ(state(0), Qt::Checked);
    EXPECT_EQ(state(1), Qt::Unchecked);
}

TEST_F(CheckBoxKeysTest, RowsWithoutABoxAndModifiedSpaceKeepTheirUsualEffect)
{
    view.setCurrentIndex(model.index(2, 1));
    QTest::keyClick(&view, Qt::Key_Space);
    // Row 2 has no check state, and Space must not give it one.
    EXPECT_FALSE(model.item(2, 0)->data(Qt::CheckStateRole).isValid());

    view.setCurrentIndex(model.index(0, 1));
    QTest::keyClick(&view, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(state(0), Qt::Unchecked);

    model.item(1, 0)->setEnabled(false);
    view.setCurrentIndex(model.index(1, 1));
    QTest::keyClick(&view, Qt::Key_Space);
    // The item on row 1 is disabled, so Space leaves its state unchanged.
    EXPECT_EQ(state(1), Qt::Unchecked);
}

} // namespace
