// The Validation column tells why a name failed: its tooltip in the main list
// (instant preview) and in the preview window.
#include "app/InlinePreview.h"
#include "base/ItemList.h"
#include "base/Settings.h"
#include "engine/PreviewEngine.h"
#include "engine/RuleLine.h"
#include "renaming/ui/PreviewRowsModel.h"
#include "ui/FileListItemModel.h"

#include "support/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

using namespace quelt;

namespace {

// Reads the tooltip of one cell; an index outside the model gives an empty string.
QString Tip(const QAbstractItemModel& model, int row, int column)
{
    return model.data(model.index(row, column), Qt::ToolTipRole).toString();
}

} // namespace

TEST(ValidationTooltip, SaysWhyANameFailedInTheListAndThePreviewWindow)
{
    // AppSettings is global, so it is copied here and restored at the end.
    const Settings saved = AppSettings();
    // An empty AutoNumberDuplicated leaves duplicate new names failing instead of numbered.
    AppSettings().AutoNumberDuplicated.clear();
    AppSettings().EnableLogging = false;
    ItemList list(ItemList::Shape::Flat);
    FileListItemModel listModel(list);
    // The tester reports model contract breaches as warnings instead of aborting.
    QAbstractItemModelTester listTester(&listModel, QAbstractItemModelTester::FailureReportingMode::Warning);
    listModel.setInstantPreview(true);
    for (const char* name : {"1.txt", "2.txt"})
        list.appendItem(QStringLiteral("/nowhere/"), QString::fromUtf8(name), true);
    // Both titles become "a", so "2.txt" gets the same new name as "1.txt" and fails.
    const std::vector<RuleLine> rules = {{QStringLiteral("Title & Extension"),
                                          QStringLiteral("Create a new name: <New Text=a> <Apply To=Title>"), QString(),
                                          true}};
    test::RecordingSink sink;
    RunControl control;
    ASSERT_TRUE(PreviewNames(list, rules, sink, control, false, PreviewColours{}, 500));

    // With instant preview the list has four columns, and the Validation column is at index 3.
    ASSERT_EQ(listModel.columnCount(), 4);
    EXPECT_EQ(Tip(listModel, 0, 3), QStringLiteral("OK"));
    EXPECT_EQ(Tip(listModel, 1, 3), QStringLiteral("Failed: the same new name as another item"));
    // The cell shows only "Failed"; the reason appears in the tooltip alone.
    EXPECT_EQ(listModel.data(listModel.index(1, 3)).toString(), QStringLiteral("Failed"));
    // Column 1's tooltip is still the old name.
    EXPECT_EQ(Tip(listModel, 1, 1), QStringLiteral("2.txt")) << "other columns keep their tooltip";

    // Built over the same ThePreviewArray results, so the preview window has to give the same
    // tooltips.
    PreviewRowsModel previewModel(ThePreviewArray());
    QAbstractItemModelTester previewTester(&previewModel, QAbstractItemModelTester::FailureReportingMode::Warning);
    previewModel.fill(2);
    EXPECT_EQ(Tip(previewModel, 0, PreviewRowsModel::ValidationColumn), QStringLiteral("OK"));
    EXPECT_EQ(Tip(previewModel, 1, PreviewRowsModel::ValidationColumn),
              QStringLiteral("Failed: the same new name as another item"));
    EXPECT_EQ(previewModel.data(previewModel.index(1, PreviewRowsModel::ValidationColumn)).toString(),
              QStringLiteral("Failed"));
    AppSettings() = saved;
}
