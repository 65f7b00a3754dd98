/*
 * Fills the list's preview columns from the preview engine and checks what a run needs before it
 * starts. PreviewNames runs GeneratePreview into the shared array of ThePreviewArray, then walks
 * the rows. RowFinder places each included item on the row that still carries its old name, while
 * a ProgressMeter paces the progress reports and view updates. PreviewIsOfList later compares that
 * same array with the list row by row. ReadyToPreview and ReadyToRenameList tell the user what is
 * missing before a run.
 */
#include "app/InlinePreview.h"

#include "base/Settings.h"
#include "engine/NameValidation.h"
#include "base/PromptShortcuts.h"
#include "engine/PreviewEngine.h"

#include <QHash>

#include <algorithm>

namespace quelt {
namespace {

const QString UpdatingList = QStringLiteral("Updating list, please wait...");

/// The row an item's columns go to: its own row while the names still line up,
/// else the first row with the item's old name (an index built once, on demand).
class RowFinder {
public:
    explicit RowFinder(const ItemList& list) : list_(list) {}

    // Example: with rows x, y, x and item x at position 1, row 1 holds y, so the index answers 0.
    // The index is built from the rows as they are at the first miss and is never rebuilt; -1
    // means no row has the name.
    qsizetype rowFor(qsizetype position, const QString& oldName)
    {
        const auto& rows = list_.rows();
        if (position < qsizetype(rows.size()) && rows[std::size_t(position)].name == oldName)
            return position;
        if (!indexed_) {
            indexed_ = true;
            byName_.reserve(qsizetype(rows.size()));
            // Walking from the last row down lets the lowest index of a duplicate name overwrite
            // the others, so the first row with that name wins.
            for (qsizetype i = qsizetype(rows.size()) - 1; i >= 0; --i)
                byName_.insert(rows[std::size_t(i)].name, i);
        }
        return byName_.value(oldName, -1);
    }

private:
    const ItemList& list_;
    QHash<QString, qsizetype> byName_;
    bool indexed_ = false;
};

} // namespace

PreviewColours PreviewColoursOf(const Settings& settings)
{
    // All zeros leave every row in the view's normal colour.
    if (!settings.MarkWithColors)
        return {};
    return {std::uint32_t(settings.ValidColor), std::uint32_t(settings.InvalidColor),
            std::uint32_t(settings.SkippedColor)};
}

bool PreviewNames(ItemList& list, const std::vector<RuleLine>& rules, ProgressSink& sink, RunControl& control,
                  bool foldersOnly, const PreviewColours& colours, int doEventsTimeout)
{
    if (list.isTree() || list.empty())
        return true;
    PreviewArray& preview = ThePreviewArray();
    // count may fall short of the list's rows; rows from count on are handled as left out in the
    // loop below.
    const qsizetype count = GeneratePreview(preview, list, rules, sink, control, foldersOnly);

    const qsizetype rows = qsizetype(list.rows().size());
    ProgressMeter meter(sink, doEventsTimeout);
    sink.setBusy(true);
    meter.setItemMaximum(rows);
    meter.setTotalMaximum(rows);
    meter.setItemValue(0);
    meter.setTotalValue(0);
    sink.setItemProgress(0, rows);
    sink.setTotalProgress(0, rows);
    sink.setAction(UpdatingList);
    sink.setPercent(PercentText(0, rows));
    sink.setTimeLeft(QStringLiteral("Estimating..."));
    meter.updatedAndYield();

    RowFinder finder(list);
    const QString none;
    qsizetype i = 0;
    // The list's size is read again on each pass: if it has fallen below `rows`, the loop ends
    // early and the call returns false, as it does on a stop.
    for (; i < rows && i < qsizetype(list.rows().size()) && !control.stopRequested; ++i) {
        if (i >= count || !preview[std::size_t(i)].included) {
            // Only an item left out is skipped; a checked one that no rule reached
            // (no rules at all) keeps the normal colour.
            const bool included = i < qsizetype(preview.size()) && preview[std::size_t(i)].included;
            list.setRowPreviewQuietly(i, none, none, included ? 0 : colours.skipped);
        } else {
            const PreviewItem& item = preview[std::size_t(i)];
            const qsizetype row = finder.rowFor(i, item.oldName);
            // An item whose old name is on no row writes nothing.
            if (row >= 0)
                list.setRowPreviewQuietly(row, item.newName, item.valid ? ValidationOk : ValidationFailed,
                                          item.valid ? colours.valid : colours.invalid, InvalidReasonText(item));
        }
        if (meter.due()) {
            // Progress counts the rows handled so far, including the one just written.
            const qint64 next = i + 1;
            sink.setItemProgress(next, rows);
            sink.setTotalProgress(next, rows);
            sink.setPercent(PercentText(next, rows));
            sink.setTimeLeft(FormatTimeLeft(SecondsLeft(rows, next, meter.elapsedSeconds())));
            list.announceContents();
            meter.updatedAndYield();
        }
    }
    list.announceContents();
    sink.setBusy(false);
    return i == rows;
}

void ClearPreviewColumns(ItemList& list)
{
    const QString none;
    for (qsizetype i = 0; i < qsizetype(list.rows().size()); ++i)
        list.setRowPreviewQuietly(i, none, none, 0);
    list.announceContents();
}

bool PreviewIsOfList(const PreviewArray& preview, const ItemList& list)
{
    const auto& rows = list.rows();
    // The size check comes first because std::equal with three iterators reads as many preview
    // items as there are rows.
    return !list.isTree() && preview.size() == rows.size()
        && std::equal(rows.begin(), rows.end(), preview.begin(), [](const ListRow& row, const PreviewItem& item) {
               return row.folder == item.folder && row.name == item.oldName;
           });
}

namespace {

bool AnyChecked(const ItemList& items)
{
    bool any = false;
    // any ends as the mark of the last item given to the callback, which returns false at the
    // first checked item.
    items.forEachItem([&any](const QString&, const QString&, bool checked) {
        any = checked;
        return !checked;
    });
    return any;
}

} // namespace

bool ReadyToPreview(const ItemList& items, qsizetype checkedRules, UserPrompt& prompt)
{
    const QString caption = QStringLiteral("Preview & Rename");
    // Items are checked before rules here, the reverse of ReadyToRenameList, so when both are
    // missing the user hears about the items first.
    if (!AnyChecked(items)) {
        Inform(prompt,
               items.isTree()
                   ? QStringLiteral("Please select at least one file/folder...\r\n\r\nSelect the folder where the "
                                    "files/folders are placed, press the Scan button to start the retrieval, select "
                                    "\r\nthe files/folders you want to rename and then press the Preview & Rename "
                                    "button to continue...")
                   : QStringLiteral("Please add and check at least one file/folder...\r\n\r\nUse the Add button to "
                                    "add files/folders to the list and press the Preview & Rename button to "
                                    "continue..."),
               caption);
        return false;
    }
    if (checkedRules == 0) {
        Inform(prompt, CreateRuleFirst, caption);
        return false;
    }
    return true;
}

bool ReadyToRenameList(const ItemList& list, qsizetype checkedRules, UserPrompt& prompt)
{
    const QString caption = QStringLiteral("Rename");
    if (checkedRules == 0) {
        Inform(prompt, CreateRuleFirst, caption);
        return false;
    }
    if (!AnyChecked(list)) {
        Inform(prompt, QStringLiteral("No items selected. Please select at least one item and then try again..."),
               caption);
        return false;
    }
    return true;
}

} // namespace quelt
