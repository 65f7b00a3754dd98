#pragma once
// The main window's items, in one of two shapes: the file tree of scan mode
// (folder nodes, each followed by the item nodes of its folder) or the flat
// file list of list mode (one row per item). Both are plain vectors in display
// order; windows show them through item-model adapters over the same storage,
// and the preview engine, the rename run, undo and export read them from here.
// Every change goes through the list's own operations, which tell the adapters
// (ItemListObserver), so a view never shows stale rows.

#include "base/MoveSelectedRows.h"
#include "base/PreviewItem.h"

#include <QString>

#include <cstdint>
#include <type_traits>
#include <vector>

namespace quelt {

/// One node of the file tree.
struct TreeNode {
    QString text;             // folder node: the folder's full path, ending in "/"; item node: the bare name
    std::uint32_t number = 0; // the number of its key ("PATH" or "FILE" followed by it)
    bool isFolder = false;    // a folder node (key "PATH...") or an item node (key "FILE...")
    bool checked = false;

    /// "PATH" or "FILE" followed by the node's number.
    QString key() const;
};

/// One row of the flat list.
struct ListRow {
    QString folder;           // ends in "/"
    QString name;             // bare name of the file, or of the folder in folders-only mode
    QString newName;          // the last preview's new name (instant preview)
    QString validation;       // "OK", "Failed" or empty
    QString reason;           // why the new name failed (the validation column's tooltip)
    std::uint32_t colour = 0; // text colour, 0x00BBGGRR; 0 is the view's normal text colour
    bool checked = false;
};

/// Text of the validation column for an item that failed the preview.
inline const QString ValidationFailed = QStringLiteral("Failed");

class ProgressMeter;

/// Told of every change of an ItemList, around or after the list's own operation.
/// Item-model adapters implement it; every call has a no-op default.
class ItemListObserver {
public:
    virtual ~ItemListObserver() = default;
    /// Around a change that replaces the whole content (clear, reset, removals).
    virtual void listAboutToBeReset() {}
    virtual void listReset() {}
    /// Items were added at the end since the last announcement (see AppendBatch).
    virtual void itemsAppended() {}
    /// Around a reordering; `from` as ApplyPermutation takes it (new row i was old row from[i]).
    virtual void listAboutToBeReordered() {}
    virtual void listReordered(const RowPermutation& from) { (void)from; }
    /// Check marks of rows or nodes were changed in place.
    virtual void marksChanged() {}
    /// Texts, colours or marks were changed in place.
    virtual void contentsChanged() {}
};

class ItemList {
public:
    enum class Shape : std::uint8_t { Tree, Flat };

    explicit ItemList(Shape shape = Shape::Flat) : shape_(shape) {}
    /// A copy has the content, not the observers; assigning tells this list's
    /// observers of a reset.
    ItemList(const ItemList& other);
    ItemList& operator=(const ItemList& other);
    ~ItemList();

    /// Observers are told of every change until removed (the list does not own them).
    void addObserver(ItemListObserver* observer);
    void removeObserver(ItemListObserver* observer);

    /// While an AppendBatch is open, appended items are announced together at
    /// announceAppended() and when the batch closes, not one by one.
    class AppendBatch {
    public:
        explicit AppendBatch(ItemList& list) : list_(list) { ++list_.appendBatches_; }
        ~AppendBatch();
        AppendBatch(const AppendBatch&) = delete;
        AppendBatch& operator=(const AppendBatch&) = delete;

    private:
        ItemList& list_;
    };
    /// Tells the observers of the items appended since the last announcement.
    void announceAppended();

    Shape shape() const { return shape_; }
    bool isTree() const { return shape_ == Shape::Tree; }
    /// Empties the list and gives it `shape`.
    void reset(Shape shape);
    /// Empties the list; the key numbers go on from where they are.
    void clear();
    bool empty() const { return isTree() ? nodes_.empty() : rows_.empty(); }
    /// Number of items: the item nodes of the tree, the rows of the flat list.
    qsizetype itemCount() const;
    void reserve(qsizetype items);

    /// Adds one item at the end. Tree: a folder node for `folder` comes first when
    /// it differs from the folder that received the last node (or after
    /// forgetLastFolder); a checked item also checks its folder node. Flat: one row.
    /// No duplicate test is made.
    void appendItem(const QString& folder, const QString& name, bool checked);
    /// Adds every item of `other` (another list) in its order, each with the mark
    /// `checked`, in one batch.
    void appendItemsOf(const ItemList& other, bool checked);
    /// The next appendItem starts a new folder node even for the same folder.
    void forgetLastFolder() { hasLastFolder_ = false; }

    /// Calls visit(folder, name, checked) for every item in list order. A visitor
    /// that returns bool stops the walk by returning false.
    template <class Visitor>
    void forEachItem(Visitor&& visit) const;

    /// Checks or unchecks every node or row.
    void checkAll(bool checked);
    /// Tree: each unchecked item node becomes checked and checks its folder node,
    /// every other node becomes unchecked. Flat: every row's mark is flipped.
    void invertChecked();

    // ---- Tree shape ----

    const std::vector<TreeNode>& nodes() const { return nodes_; }
    /// Positions of the folder nodes in nodes(), ascending.
    const std::vector<qsizetype>& folderNodes() const { return folderNodes_; }
    /// Position of the folder node that holds node `node` (itself for a folder node).
    qsizetype folderNodeOf(qsizetype node) const;
    /// Index in folderNodes() of the folder node that holds node `node`.
    qsizetype folderRowOf(qsizetype node) const;
    /// Position just after the last item node of the folder node at `folderNode`.
    qsizetype folderEnd(qsizetype folderNode) const;
    /// The folder of an item node: its folder node's text.
    const QString& itemFolder(qsizetype node) const { return nodes_[std::size_t(folderNodeOf(node))].text; }
    /// A click on a node's check box: a folder node passes its state to all its
    /// items; an item node that becomes checked also checks its folder node.
    void checkNode(qsizetype node, bool checked);
    /// Sets one node's mark and nothing else.
    void setNodeChecked(qsizetype node, bool checked);
    void setNodeText(qsizetype node, const QString& text);
    /// Reorders the nodes (tree: a permutation of node positions that keeps every
    /// folder node in place) or the rows (flat) by `from`.
    void permute(const RowPermutation& from);

    // ---- Flat shape ----

    const std::vector<ListRow>& rows() const { return rows_; }
    /// Sets one row's check mark.
    void setRowChecked(qsizetype row, bool checked);
    /// Sets one row's name (the item was renamed outside a rename run's rebuild).
    void setRowName(qsizetype row, const QString& name);
    /// Sets the preview columns of one row: new name, validation and colour (0x00BBGGRR).
    void setRowPreview(qsizetype row, const QString& newName, const QString& validation, std::uint32_t colour);
    /// The same without telling the observers, for loops over many rows; they
    /// call announceContents() when they yield and at their end. `reason`: why
    /// a failed name failed.
    void setRowPreviewQuietly(qsizetype row, const QString& newName, const QString& validation,
                              std::uint32_t colour, const QString& reason = QString());
    /// Tells the observers that texts, colours or marks changed in place.
    void announceContents();
    /// Checks or unchecks the rows whose flag in `which` is set.
    void setChecked(const std::vector<bool>& which, bool checked);
    /// The check marks, one flag per row (for "Select Checked" and the like).
    std::vector<bool> checkedRows() const;
    /// Removes the rows whose flag in `which` is set; returns how many went.
    qsizetype removeRows(const std::vector<bool>& which);
    /// Keeps only the rows whose flag in `keep` is set; returns how many went.
    qsizetype cropTo(const std::vector<bool>& keep);
    /// Removes every row whose folder + name does not exist; in folders-only mode a
    /// trailing "/" is dropped before the test. Returns how many went.
    qsizetype removeDeadLinks(bool foldersOnly);
    /// Unchecks every row whose validation is "Failed"; returns how many were changed.
    qsizetype uncheckInvalid();
    /// Moves the selected rows as a block (see MoveSelectedRows).
    RowPermutation moveRows(std::vector<bool>& selected, MoveDirection direction);
    /// Sorts the rows by one column's text (0 folder, 1 name, 2 new name,
    /// 3 validation), without regard to case and stable; ties of letter case keep
    /// exact texts together. With `naturalOrder`, the name columns (1, 2) compare
    /// in natural number order of the case-folded texts first, and rows that tie
    /// on every text by position, so that descending is the exact reverse.
    /// Returns the permutation applied.
    RowPermutation sortByColumn(int column, bool ascending, bool naturalOrder = false);

private:
    template <class Change>
    void resetWith(Change&& change);
    template <class Observe>
    void tell(Observe&& observe);
    void announcePending();
    void reorder(const RowPermutation& from);
    void marksChangedInPlace();
    void invertMarks();
    qsizetype removeFlagged(const std::vector<bool>& flags, bool removeWhen);

    std::vector<ItemListObserver*> observers_;
    int appendBatches_ = 0;
    bool appendPending_ = false;
    Shape shape_;
    std::vector<TreeNode> nodes_;
    std::vector<qsizetype> folderNodes_;
    std::vector<ListRow> rows_;
    QString lastFolder_;
    bool hasLastFolder_ = false;
};

/// How RebuildFromPreview goes about it.
struct RebuildOptions {
    /// Leave the renamed items out.
    bool dropRenamed = false;
    /// The name in the progress action "Adding to list '...'": the old name (the
    /// rename run) or the shown name (undo).
    bool actionShowsOldName = true;
};

/// The one rebuild of the main list after a rename run or an undo: empties `list`
/// (keeping its shape) and adds the first `count` items of a preview array in
/// array order. The shown name is `newName` for an item renamed and not restored,
/// else `oldName`; checked as `selected`. With `progress`, a step "Adding to list
/// '{name}'" is shown whenever due (the caller sets the bar's maximum and restarts
/// the meter); the appended rows reach the views at each such step and at the end.
/// A null `list` rebuilds nothing but shows the same progress (runs that leave
/// the main window alone).
void RebuildFromPreview(ItemList* list, const PreviewArray& items, qsizetype count, const RebuildOptions& options,
                        ProgressMeter* progress = nullptr);
inline void RebuildFromPreview(ItemList& list, const PreviewArray& items, qsizetype count, bool dropRenamed)
{
    RebuildFromPreview(&list, items, count, RebuildOptions{dropRenamed, true});
}

template <class Visitor>
void ItemList::forEachItem(Visitor&& visit) const
{
    using Result = std::invoke_result_t<Visitor&, const QString&, const QString&, bool>;
    auto call = [&](const QString& folder, const QString& name, bool checked) {
        if constexpr (std::is_same_v<Result, bool>)
            return visit(folder, name, checked);
        else {
            visit(folder, name, checked);
            return true;
        }
    };
    if (isTree()) {
        const QString* folder = nullptr;
        for (const TreeNode& node : nodes_) {
            if (node.isFolder)
                folder = &node.text;
            else if (!call(folder ? *folder : QString(), node.text, node.checked))
                return;
        }
    } else {
        for (const ListRow& row : rows_) {
            if (!call(row.folder, row.name, row.checked))
                return;
        }
    }
}

} // namespace quelt
