// The view of list mode's file list repaints what a change over many rows shows
// on screen: the changed columns of the rows in view, and nothing for rows out
// of view.

#include "app/ui/FileListView.h"
#include "support/QtTestSupport.h"
#include "ui/FileListItemModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>

#include <functional>
#include <ostream>
#include <string>

using namespace quelt;

namespace {

// With a 300-pixel-high view only the first rows show; the last 100 rows stay out of view, as the
// test asserts.
constexpr int Rows = 1000;

/// The area of a widget painted since the last clear.
class PaintedArea : public QObject {
public:
    // Installed on the viewport, the filter collects the union of every paint region until
    // `region` is cleared.
    explicit PaintedArea(QWidget* widget) { widget->installEventFilter(this); }
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        // Returning false lets the paint go ahead.
        return false;
    }
};

// -1 marks the two cases in the table that name no single row or no columns.
constexpr int EveryRowInView = -1;
constexpr int NoColumn = -1;

struct RepaintRow {
    const char* name;
    std::function<void(ItemList&, FileListItemModel&)> change;
    int row;         // the changed row in view, or EveryRowInView
    int firstColumn; // the changed columns to paint again, or NoColumn when nothing is
    int lastColumn;
};

void PrintTo(const RepaintRow& row, std::ostream* out) { *out << row.name; }

// Each row names a change and what must be repainted: CheckAll is column 0 of every row in view,
// PreviewTexts is columns 0 through 3, OneRow is only column 0 of row 1, and RowsOutOfView must
// paint nothing.
const RepaintRow RepaintRows[] = {
    {"CheckAll", [](ItemList& list, FileListItemModel&) { list.checkAll(true); }, EveryRowInView, 0, 0},
    {"PreviewTexts",
     [](ItemList& list, FileListItemModel&) {
         // Every row is set with setRowPreviewQuietly, followed by a single announceContents call;
         // the rows in view must still be repainted.
         for (qsizetype row = 0; row < Rows; ++row)
             list.setRowPreviewQuietly(row, QStringLiteral("new"), QStringLiteral("OK"), 0);
         list.announceContents();
     },
     EveryRowInView, 0, 3},
    {"OneRow", [](ItemList& list, FileListItemModel&) { list.setRowChecked(1, true); }, 1, 0, 0},
    {"RowsOutOfView",
     [](ItemList&, FileListItemModel& model) {
         // The change is emitted on the model directly, and it covers only the last 100 rows.
         Q_EMIT model.dataChanged(model.index(Rows - 100, 0), model.index(Rows - 1, 3));
     },
     EveryRowInView, NoColumn, NoColumn},
};

class FileListViewRepaint : public ::testing::TestWithParam<RepaintRow> {
protected:
    void SetUp() override
    {
        {
            // The batch object ends at the closing brace, before the model is attached to the
            // view.
            ItemList::AppendBatch batch(list);
            for (int i = 0; i < Rows; ++i)
                list.appendItem(QStringLiteral("/music/"), QStringLiteral("track %1.mp3").arg(i), false);
        }
        model.setInstantPreview(true);
        view.setModel(&model);
        view.resize(600, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // Lets the first paint finish, so later paints come only from the change under test.
        QCoreApplication::processEvents();
    }

    /// The cells of a row in columns first..last, in viewport coordinates.
    QRect cells(int row, int first, int last) const
    {
        // Uniting the first and last cells covers all the columns between them.
        return view.visualRect(model.index(row, first)).united(view.visualRect(model.index(row, last)));
    }

    test::QtWarningCollector warnings;
    ItemList list{ItemList::Shape::Flat};
    FileListItemModel model{list};
    FileListView view;
};

TEST_P(FileListViewRepaint, PaintsTheChangedColumnsOfTheRowsInView)
{
    const RepaintRow& row = GetParam();
    // Rows at the top and bottom edges of the viewport; the asserts require row 0 first, more than
    // three rows shown, and the last shown row before the last 100 rows.
    const int firstShown = view.indexAt(QPoint(0, 0)).row();
    const int lastShown = view.indexAt(QPoint(0, view.viewport()->height() - 1)).row();
    ASSERT_EQ(firstShown, 0);
    ASSERT_GT(lastShown, 2);
    ASSERT_LT(lastShown, Rows - 100);

    PaintedArea painted(view.viewport());
    row.change(list, model);
    QCoreApplication::processEvents();

    if (row.firstColumn == NoColumn) {
        EXPECT_TRUE(painted.region.isEmpty());
    } else {
        // Only the first and last rows in view are checked; any part of their cells left over
        // after subtracting the painted region was not repainted.
        const int first = row.row == EveryRowInView ? firstShown : row.row;
        const int last = row.row == EveryRowInView ? lastShown : row.row;
        for (const int shown : {first, last}) {
            const QRegion unpainted = QRegion(cells(shown, row.firstColumn, row.lastColumn)) - painted.region;
            EXPECT_TRUE(unpainted.isEmpty()) << "row " << shown;
        }
    }
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.text().toStdString();
}

// Test names come from the row's name field.
INSTANTIATE_TEST_SUITE_P(FileListView, FileListViewRepaint, ::testing::ValuesIn(RepaintRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
