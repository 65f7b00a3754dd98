#pragma once
// The flat file list of list mode as an item model over its ItemList.

#include "ui/ItemListItemModel.h"

namespace quelt {

/// The flat file list: one row per item; columns "Path" and "Name", or with
/// instant preview "Path", "Old Name", "New Name" and "Validation". The check box
/// sits in the first column; the row's colour is its text colour.
class FileListItemModel : public ItemListModelBase {
    Q_OBJECT
public:
    explicit FileListItemModel(ItemList& list, QObject* parent = nullptr);

    /// Shows the two instant-preview columns or hides them.
    void setInstantPreview(bool on);
    bool instantPreview() const { return instantPreview_; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    /// A click on a column header: sorts the rows by that column's text.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    /// Whether the name columns sort in natural number order (the NaturalOrder option).
    void setNaturalOrder(bool on) { naturalOrder_ = on; }

    void itemsAppended() override;
    void marksChanged() override;
    void contentsChanged() override;

protected:
    void adoptCounts() override;
    void movePersistentIndexes(const RowPermutation& to) override;

private:
    bool naturalOrder_ = false;
    const ListRow* rowAt(const QModelIndex& index) const;
    int shownColumns() const { return instantPreview_ ? 4 : 2; }

    qsizetype shownRows_ = 0;
    bool instantPreview_ = false;
};

} // namespace quelt
