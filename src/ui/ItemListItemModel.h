#pragma once
// What the item-model adapters that show an ItemList in Qt views without
// copying it share (FileTreeItemModel over scan mode's file tree,
// FileListItemModel over list mode's flat list). The list is the storage and
// tells the models of every change (ItemListObserver), which they pass on to their views:
//  - appended items (announced one by one or per AppendBatch step): inserted rows;
//  - marks or texts changed in place: dataChanged;
//  - reorderings (moves, sorts): a layout change that keeps persistent indexes
//    (selection, current row) with their rows;
//  - anything else (clear, removals, rebuild): a model reset.

#include "base/ItemList.h"

#include <QAbstractItemModel>

namespace quelt {

/// What the two models share: the list, the shown row counts and the change calls.
class ItemListModelBase : public QAbstractItemModel, public ItemListObserver {
    Q_OBJECT
public:
    explicit ItemListModelBase(ItemList& list, QObject* parent = nullptr);
    ~ItemListModelBase() override;

    ItemList& list() { return list_; }
    const ItemList& list() const { return list_; }

    /// A full refresh.
    void refresh();

    // ItemListObserver
    void listAboutToBeReset() override { beginResetModel(); }
    void listReset() override
    {
        adoptCounts();
        endResetModel();
    }
    void listAboutToBeReordered() override { Q_EMIT layoutAboutToBeChanged(); }
    void listReordered(const RowPermutation& from) override
    {
        movePersistentIndexes(InversePermutation(from));
        Q_EMIT layoutChanged();
    }

Q_SIGNALS:
    /// The user ticked or cleared a check box (for the instant preview request).
    void checkStateEdited(const QModelIndex& index);

protected:
    /// Takes the list's current size as the shown size.
    virtual void adoptCounts() = 0;
    /// Maps persistent indexes after a reordering; `to[old position] = new position`.
    virtual void movePersistentIndexes(const RowPermutation& to) = 0;

    /// Row counts as a model gives them: at most INT_MAX.
    static int clampedRows(qsizetype n);
    static Qt::CheckState checkStateOf(bool checked) { return checked ? Qt::Checked : Qt::Unchecked; }
    /// A check state from setData: anything but unchecked checks.
    static bool isChecked(const QVariant& value);

    ItemList& list_;
};

} // namespace quelt
