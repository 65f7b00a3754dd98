#pragma once
// The file tree of scan mode as an item model over its ItemList.

#include "ui/ItemListItemModel.h"

#include <functional>

namespace quelt {

/// The file tree: folder nodes at the top level, their item nodes as children;
/// one column with the node text and a check box.
class FileTreeItemModel : public ItemListModelBase {
    Q_OBJECT
public:
    /// Called when the user finishes editing an item node's text; returns whether
    /// the new text is to be kept (the item was renamed on disk). The handler may
    /// change the text to the name the item got.
    using RenameHandler = std::function<bool(qsizetype node, QString& text)>;

    explicit FileTreeItemModel(ItemList& tree, QObject* parent = nullptr);

    /// With a handler set, item nodes (never folder nodes) can be edited in place.
    void setRenameHandler(RenameHandler handler) { renameHandler_ = std::move(handler); }

    /// Position in list().nodes() of a node's index, or -1.
    qsizetype nodeAt(const QModelIndex& index) const;
    /// Index of the node at a position in list().nodes() (invalid when not shown).
    QModelIndex indexOfNode(qsizetype node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void itemsAppended() override;
    void marksChanged() override;
    void contentsChanged() override;

protected:
    void adoptCounts() override;
    void movePersistentIndexes(const RowPermutation& to) override;

private:
    /// The position in list().nodes() after the last item of the folder at `folderRow`.
    qsizetype folderEndOf(qsizetype folderRow) const;
    qsizetype childCount(qsizetype folderRow) const;
    void announceFolderChanged(qsizetype folderRow, const QList<int>& roles);

    qsizetype shownFolders_ = 0;
    qsizetype shownChildrenOfLast_ = 0; // children shown under the last shown folder
    RenameHandler renameHandler_;
};

} // namespace quelt
