/*
 * Checks ColumnShares, which sizes a tree view's header sections from fractional shares and lets
 * one chosen column fill out to the viewport's right edge. Each test resizes the view to several
 * widths and waits briefly so the header has laid out again before measuring. In the default mode
 * the chosen column is never narrower than its content and the other columns keep their
 * proportions. In RestOfWhole mode the chosen column's whole size is set aside first, and the
 * others share what remains.
 */
#include "ui/ColumnShares.h"
#include "ui/KitTestSupport.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <vector>

using namespace quelt;

using ColumnSharesTest = quelt::test::KitTest;

TEST_F(ColumnSharesTest, ColumnsFillTheWidthAndTheWholeColumnKeepsItsText)
{
    QStandardItemModel model(3, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Path"), QStringLiteral("Name"), QStringLiteral("Validation")});
    for (int row = 0; row < 3; ++row)
        model.setItem(row, 2, new QStandardItem(QStringLiteral("A rather long validation text")));
    QTreeView view;
    view.setModel(&model);
    // Column 2 fills; at 320 px its 5% share is far too narrow for the validation text, so it must
    // grow to at least its hint while columns 0 and 1 keep their 0.3 to 0.65 ratio.
    new ColumnShares(&view, {0.3, 0.65, 0.05}, 2);
    QHeaderView* header = view.header();
    for (const int width : {900, 600, 320}) {
        view.resize(width, 200);
        view.show();
        QTest::qWait(20);
        const int viewport = view.viewport()->width();
        SCOPED_TRACE(width);
        // The fill column's right edge lands exactly on the viewport edge, leaving neither a gap
        // nor a horizontal overflow.
        EXPECT_EQ(header->sectionViewportPosition(2) + header->sectionSize(2), viewport);
        EXPECT_GE(header->sectionSize(2), header->sectionSizeHint(2));
        EXPECT_GT(header->sectionSize(2), view.fontMetrics().horizontalAdvance(QStringLiteral("A rather long validation text")));
        // The others keep their proportions.
        EXPECT_NEAR(double(header->sectionSize(0)) / header->sectionSize(1), 0.3 / 0.65, 0.02);
    }
}

// The main list's preview columns: the names take their shares of what the whole
// "Validation" column leaves, and "Validation" stretches over the remainder.
TEST_F(ColumnSharesTest, SharesOfTheRestLeaveTheRemainderToTheLastColumn)
{
    QStandardItemModel model(2, 4);
    model.setHorizontalHeaderLabels(
        {QStringLiteral("Path"), QStringLiteral("Old Name"), QStringLiteral("New Name"), QStringLiteral("Validation")});
    QTreeView view;
    view.setModel(&model);
    const std::vector<double> shares = {0.22, 0.36, 0.36, 0.06};
    new ColumnShares(&view, shares, 3, ColumnShares::ShareOf::RestOfWhole);
    QHeaderView* header = view.header();
    for (const int width : {1800, 700, 400}) {
        view.resize(width, 200);
        view.show();
        QTest::qWait(20);
        SCOPED_TRACE(width);
        const int viewport = view.viewport()->width();
        // The whole size of column 3 is the largest of its 6% share, its size hint and the
        // header's default size; columns 0 to 2 then get 0.22, 0.36 and 0.36 of the viewport minus
        // that size, within a pixel for rounding. Those shares sum to 0.94, so column 3 also takes
        // the last 6% of the remainder.
        const double whole = std::max(
            {0.06 * viewport, double(header->sectionSizeHint(3)), double(header->defaultSectionSize())});
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(header->sectionSize(c), shares[std::size_t(c)] * (viewport - whole), 1.0);
        EXPECT_EQ(header->sectionViewportPosition(3) + header->sectionSize(3), viewport);
        EXPECT_GE(header->sectionSize(3), int(whole));
    }
}
