/*
 * Holds the main window's items either as a tree of folder and item nodes or as flat rows, and
 * reports every change to registered observers. Each change method edits the active vector and
 * then calls tell() with the matching notification. Appends set a pending flag; outside an
 * AppendBatch they are announced at once. Any other notification first flushes that flag through
 * announcePending(), so observers always see appends before later changes. In the tree,
 * folderNodes_ records the position of each folder node in nodes_ in ascending order, and the
 * folder lookups binary-search it.
 */
#include "base/ItemList.h"

#include "base/Progress.h"
#include "platform/FileSystem.h"
#include "platform/NaturalSortKey.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace quelt {

namespace {

// Key numbers run for the whole program and are never reset, so keys stay
// unique across scans, rebuilds and every tree of the program.
std::uint32_t nextFolderNumber = 0;
std::uint32_t nextItemNumber = 0;

// Compacts rows in place, keeping their order, and drops those whose flag equals eraseWhen; flags
// needs at least rows.size() entries. Example: rows A B C with flags {true,false,true} and
// eraseWhen true: B moves to slot 0, kept ends at 1, and 2 is returned.
template <class Row>
qsizetype EraseFlagged(std::vector<Row>& rows, const std::vector<bool>& flags, bool eraseWhen)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (flags[i] == eraseWhen)
            continue;
        if (kept != i)
            rows[kept] = std::move(rows[i]);
        ++kept;
    }
    const qsizetype removed = qsizetype(rows.size() - kept);
    rows.erase(rows.begin() + qsizetype(kept), rows.end());
    return removed;
}

// Column 1 and any unknown column number fall to the default and give the name.
const QString& ColumnText(const ListRow& row, int column)
{
    switch (column) {
    case 0: return row.folder;
    case 2: return row.newName;
    case 3: return row.validation;
    default: return row.name;
    }
}

} // namespace

QString TreeNode::key() const
{
    // Folder node number 7 gives "PATH7" and item node number 7 gives "FILE7"; the two counters
    // are separate, so equal numbers are told apart by the prefix.
    return (isFolder ? QStringLiteral("PATH") : QStringLiteral("FILE")) + QString::number(number);
}

// Only the content is copied; observers_, appendBatches_ and appendPending_ keep their defaults,
// so the copy starts with no observers and nothing pending.
ItemList::ItemList(const ItemList& other)
    : shape_(other.shape_), nodes_(other.nodes_), folderNodes_(other.folderNodes_), rows_(other.rows_),
      lastFolder_(other.lastFolder_), hasLastFolder_(other.hasLastFolder_)
{
}

ItemList& ItemList::operator=(const ItemList& other)
{
    if (this != &other) {
        // This list's own observers stay registered and see one reset around the whole copy.
        resetWith([&] {
            shape_ = other.shape_;
            nodes_ = other.nodes_;
            folderNodes_ = other.folderNodes_;
            rows_ = other.rows_;
            lastFolder_ = other.lastFolder_;
            hasLastFolder_ = other.hasLastFolder_;
        });
    }
    return *this;
}

ItemList::~ItemList() = default;

void ItemList::addObserver(ItemListObserver* observer)
{
    // A null pointer or an observer already registered is ignored, so each observer is told at
    // most once per change.
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void ItemList::removeObserver(ItemListObserver* observer)
{
    // Removing an observer that was never added changes nothing.
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

template <class Observe>
void ItemList::tell(Observe&& observe)
{
    for (ItemListObserver* observer : observers_)
        observe(*observer);
}

// Observers see every change in order: appends not yet announced go first.
void ItemList::announcePending()
{
    if (appendPending_)
        announceAppended();
}

void ItemList::announceAppended()
{
    appendPending_ = false;
    tell([](ItemListObserver& o) { o.itemsAppended(); });
}

ItemList::AppendBatch::~AppendBatch()
{
    // Only the closing of the outermost batch announces, so nested batches produce one
    // itemsAppended.
    if (--list_.appendBatches_ == 0)
        list_.announcePending();
}

template <class Change>
void ItemList::resetWith(Change&& change)
{
    // Pending appends are flushed before listAboutToBeReset, so observers never receive an append
    // after the reset that removed it.
    announcePending();
    tell([](ItemListObserver& o) { o.listAboutToBeReset(); });
    change();
    tell([](ItemListObserver& o) { o.listReset(); });
}

void ItemList::reorder(const RowPermutation& from)
{
    // An empty permutation sends no notification at all.
    if (from.empty())
        return;
    announcePending();
    tell([](ItemListObserver& o) { o.listAboutToBeReordered(); });
    // folderNodes_ is not touched, so in the tree shape the permutation must leave every folder
    // node at its position.
    if (isTree())
        ApplyPermutation(nodes_, from);
    else
        ApplyPermutation(rows_, from);
    tell([&](ItemListObserver& o) { o.listReordered(from); });
}

void ItemList::reset(Shape shape)
{
    // An empty list that keeps its shape sends no reset, but it still forgets the last folder so
    // the next append starts a fresh folder node.
    if (empty() && shape == shape_) { // nothing a view shows changes
        hasLastFolder_ = false;
        lastFolder_.clear();
        return;
    }
    resetWith([&] {
        nodes_.clear();
        folderNodes_.clear();
        rows_.clear();
        hasLastFolder_ = false;
        lastFolder_.clear();
        shape_ = shape;
    });
}

void ItemList::clear()
{
    reset(shape_);
}

qsizetype ItemList::itemCount() const
{
    // Example: 2 folders with 3 items each make 8 nodes, and 8 - 2 gives 6 items.
    return isTree() ? qsizetype(nodes_.size() - folderNodes_.size()) : qsizetype(rows_.size());
}

void ItemList::reserve(qsizetype items)
{
    if (isTree())
        nodes_.reserve(std::size_t(items));
    else
        rows_.reserve(std::size_t(items));
}

void ItemList::appendItemsOf(const ItemList& other, bool checked)
{
    AppendBatch batch(*this);
    // The visitor ignores the other list's marks and uses `checked` for every item; the batch
    // turns the whole copy into one itemsAppended.
    other.forEachItem([this, checked](const QString& folder, const QString& name, bool) {
        appendItem(folder, name, checked);
    });
}

void ItemList::appendItem(const QString& folder, const QString& name, bool checked)
{
    if (!isTree()) {
        ListRow row;
        row.folder = folder;
        row.name = name;
        row.checked = checked;
        rows_.push_back(std::move(row));
    } else {
        // A folder is compared only with the last one appended, so folders are not merged.
        // Appending a/x, a/y, b/z and then a/w makes PATH a, x, y, PATH b, z, PATH a, w.
        if (!hasLastFolder_ || lastFolder_ != folder) {
            folderNodes_.push_back(qsizetype(nodes_.size()));
            nodes_.push_back(TreeNode{folder, nextFolderNumber++, true, false});
            lastFolder_ = folder;
            hasLastFolder_ = true;
        }
        nodes_.push_back(TreeNode{name, nextItemNumber++, false, checked});
        // A folder node added before this item changes its mark in place.
        if (checked && !nodes_[std::size_t(folderNodes_.back())].checked) {
            nodes_[std::size_t(folderNodes_.back())].checked = true;
            // When the folder node sits right before the new item, it was added in this same call
            // and the coming append announcement covers it. Otherwise the node is already visible,
            // so a mark change is sent; this is skipped without observers so the pending flag is
            // not flushed for nothing.
            if (folderNodes_.back() + 2 != qsizetype(nodes_.size()) && !observers_.empty()) {
                announcePending();
                tell([](ItemListObserver& o) { o.marksChanged(); });
            }
        }
    }
    appendPending_ = true;
    // Outside a batch, every append is announced on its own.
    if (appendBatches_ == 0)
        announceAppended();
}

void ItemList::checkAll(bool checked)
{
    // Only the vector of the active shape has entries, because reset clears both and appendItem
    // fills only one, so the loop over the other vector does nothing.
    for (TreeNode& node : nodes_)
        node.checked = checked;
    for (ListRow& row : rows_)
        row.checked = checked;
    marksChangedInPlace();
}

void ItemList::invertChecked()
{
    invertMarks();
    marksChangedInPlace();
}

void ItemList::marksChangedInPlace()
{
    announcePending();
    tell([](ItemListObserver& o) { o.marksChanged(); });
}

void ItemList::invertMarks()
{
    if (!isTree()) {
        for (ListRow& row : rows_)
            row.checked = !row.checked;
        return;
    }
    // Each folder mark is rebuilt: it ends up checked only if one of its items turns checked.
    // Example: folder checked, x checked, y unchecked gives folder unchecked, x unchecked, y
    // checked, and then the folder checked again. Items before any folder node change no folder.
    TreeNode* folder = nullptr;
    for (TreeNode& node : nodes_) {
        if (node.isFolder) {
            node.checked = false;
            folder = &node;
        } else if (!node.checked) {
            node.checked = true;
            if (folder)
                folder->checked = true;
        } else {
            node.checked = false;
        }
    }
}

qsizetype ItemList::folderRowOf(qsizetype node) const
{
    // upper_bound finds the first folder position greater than node, and the one before it holds
    // node. With folderNodes {0,3,5}, node 4 gives index 1, node 3 gives 1, and a node before
    // every folder gives -1.
    const auto after = std::upper_bound(folderNodes_.begin(), folderNodes_.end(), node);
    return qsizetype(after - folderNodes_.begin()) - 1;
}

qsizetype ItemList::folderNodeOf(qsizetype node) const
{
    const qsizetype row = folderRowOf(node);
    // When no folder comes at or before the node (-1), position 0 is returned.
    return row < 0 ? 0 : folderNodes_[std::size_t(row)];
}

qsizetype ItemList::folderEnd(qsizetype folderNode) const
{
    const auto after = std::upper_bound(folderNodes_.begin(), folderNodes_.end(), folderNode);
    // With folderNodes {0,3,5} and 7 nodes, folderEnd(3) is 5 and folderEnd(5) is 7.
    return after == folderNodes_.end() ? qsizetype(nodes_.size()) : *after;
}

void ItemList::checkNode(qsizetype node, bool checked)
{
    TreeNode& target = nodes_[std::size_t(node)];
    target.checked = checked;
    if (target.isFolder) {
        const qsizetype end = folderEnd(node);
        for (qsizetype i = node + 1; i < end; ++i)
            nodes_[std::size_t(i)].checked = checked;
    } else if (checked) {
        nodes_[std::size_t(folderNodeOf(node))].checked = true;
    }
    marksChangedInPlace();
}

void ItemList::setNodeChecked(qsizetype node, bool checked)
{
    nodes_[std::size_t(node)].checked = checked;
    marksChangedInPlace();
}

void ItemList::setNodeText(qsizetype node, const QString& text)
{
    nodes_[std::size_t(node)].text = text;
    announcePending();
    tell([](ItemListObserver& o) { o.contentsChanged(); });
}

void ItemList::permute(const RowPermutation& from)
{
    reorder(from);
}

void ItemList::setRowChecked(qsizetype row, bool checked)
{
    rows_[std::size_t(row)].checked = checked;
    marksChangedInPlace();
}

void ItemList::setRowName(qsizetype row, const QString& name)
{
    rows_[std::size_t(row)].name = name;
    announcePending();
    tell([](ItemListObserver& o) { o.contentsChanged(); });
}

void ItemList::setRowPreview(qsizetype row, const QString& newName, const QString& validation, std::uint32_t colour)
{
    // No reason is passed, so any earlier failure reason is reset to empty.
    setRowPreviewQuietly(row, newName, validation, colour);
    announceContents();
}

void ItemList::setRowPreviewQuietly(qsizetype row, const QString& newName, const QString& validation,
                                    std::uint32_t colour, const QString& reason)
{
    ListRow& r = rows_[std::size_t(row)];
    r.newName = newName;
    r.validation = validation;
    r.reason = reason;
    r.colour = colour;
}

void ItemList::announceContents()
{
    announcePending();
    tell([](ItemListObserver& o) { o.contentsChanged(); });
}

RowPermutation ItemList::moveRows(std::vector<bool>& selected, MoveDirection direction)
{
    // If the flags do not match the row count, nothing moves and no notification is sent.
    if (selected.size() != rows_.size())
        return {};
    RowPermutation from = MoveSelectedRowsOrder(selected, direction);
    if (from.empty())
        return from;
    // The caller's selection flags get the same permutation as the rows, so the selection follows
    // the moved block.
    PermuteSelection(selected, from);
    reorder(from);
    return from;
}

void ItemList::setChecked(const std::vector<bool>& which, bool checked)
{
    // A shorter `which` touches only the first rows, and extra flags are ignored. The mark
    // notification is sent even when no flag is set.
    const std::size_t n = std::min(which.size(), rows_.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (which[i])
            rows_[i].checked = checked;
    }
    marksChangedInPlace();
}

std::vector<bool> ItemList::checkedRows() const
{
    std::vector<bool> marks(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i)
        marks[i] = rows_[i].checked;
    return marks;
}

qsizetype ItemList::removeFlagged(const std::vector<bool>& flags, bool removeWhen)
{
    // A size mismatch, or no flag equal to removeWhen, returns 0 without a reset notification.
    if (flags.size() != rows_.size() || std::find(flags.begin(), flags.end(), removeWhen) == flags.end())
        return 0;
    qsizetype removed = 0;
    // All removals happen inside one reset, however many rows go.
    resetWith([&] { removed = EraseFlagged(rows_, flags, removeWhen); });
    return removed;
}

qsizetype ItemList::removeRows(const std::vector<bool>& which)
{
    return removeFlagged(which, true);
}

qsizetype ItemList::cropTo(const std::vector<bool>& keep)
{
    return removeFlagged(keep, false);
}

qsizetype ItemList::removeDeadLinks(bool foldersOnly)
{
    std::vector<bool> dead(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        QString path = rows_[i].folder + rows_[i].name;
        // In folders-only mode the name can end in "/", and that slash is dropped so the existence
        // test gets the folder path itself.
        if (foldersOnly && path.endsWith(u'/'))
            path.chop(1);
        dead[i] = !platform::PathExists(path);
    }
    return removeRows(dead);
}

qsizetype ItemList::uncheckInvalid()
{
    qsizetype changed = 0;
    for (ListRow& row : rows_) {
        if (row.checked && row.validation == ValidationFailed) {
            row.checked = false;
            ++changed;
        }
    }
    // Observers are told only when at least one mark changed.
    if (changed > 0)
        marksChangedInPlace();
    return changed;
}

RowPermutation ItemList::sortByColumn(int column, bool ascending, bool naturalOrder)
{
    // Folded once per row rather than in every comparison.
    std::vector<QString> folded(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i)
        folded[i] = ColumnText(rows_[i], column).toCaseFolded();
    std::vector<platform::NaturalSortKey> natural;
    // Natural keys are built only for the name and new-name columns; for other columns `natural`
    // stays empty and the first comparison gives 0.
    if (naturalOrder && (column == 1 || column == 2)) {
        natural.reserve(rows_.size());
        for (const QString& text : folded)
            natural.emplace_back(text);
    }
    RowPermutation from(rows_.size());
    std::iota(from.begin(), from.end(), qsizetype(0));
    std::stable_sort(from.begin(), from.end(), [&](qsizetype a, qsizetype b) {
        // Each tie falls through to the next test: natural key, case-folded text, exact text, and
        // finally position when natural order is on.
        int order = natural.empty() ? 0 : natural[std::size_t(a)].compare(natural[std::size_t(b)]);
        if (order == 0)
            order = folded[std::size_t(a)].compare(folded[std::size_t(b)]);
        if (order == 0)
            order = ColumnText(rows_[std::size_t(a)], column).compare(ColumnText(rows_[std::size_t(b)], column));
        // Without this step, stable_sort keeps tied rows in their old order in both directions.
        // With it, rows 0 and 1 that tie on every text compare as 1 before 0 when descending, so
        // descending is the exact reverse of ascending.
        if (order == 0 && !natural.empty())
            order = a < b ? -1 : a > b ? 1 : 0;
        return ascending ? order < 0 : order > 0;
    });
    reorder(from);
    return from;
}

void RebuildFromPreview(ItemList* list, const PreviewArray& items, qsizetype count, const RebuildOptions& options,
                        ProgressMeter* progress)
{
    // Example: a count of -3 becomes 0, and 100 with 40 items becomes 40.
    count = std::clamp<qsizetype>(count, 0, qsizetype(items.size()));
    std::optional<ItemList::AppendBatch> batch;
    if (list) {
        // clear() keeps the shape and forgets the last folder, so the rebuilt tree starts a new
        // folder node for its first item.
        list->clear();
        list->reserve(count);
        // The batch lives until the function returns; its destructor announces whatever was
        // appended after the last progress step.
        batch.emplace(*list);
    }
    for (qsizetype i = 0; i < count; ++i) {
        const PreviewItem& item = items[std::size_t(i)];
        if (options.dropRenamed && item.renameDone)
            continue;
        // A renamed item that was not restored shows its new name; all others show their old name.
        const QString& shown = item.renameDone && !item.restoreDone ? item.newName : item.oldName;
        if (list)
            list->appendItem(item.folder, shown, item.selected);
        if (progress && progress->due()) {
            // Flushing the batch at each progress step lets the views show the rows so far. The
            // step index i also counts items skipped by dropRenamed.
            if (list)
                list->announceAppended();
            progress->showStep(i, count, QuotedAction(QStringLiteral("Adding to list"),
                                                      options.actionShowsOldName ? item.oldName : shown));
        }
    }
}

} // namespace quelt
