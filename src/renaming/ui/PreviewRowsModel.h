#pragma once
// The rows of the preview window as a model over the preview array: one row per
// included item, in array order. A row keeps its item's index and its own check
// mark; the marks go back into the items only when the user renames.

#include "base/PreviewItem.h"

#include <QAbstractTableModel>
#include <QColor>

#include <vector>

namespace quelt {

class PreviewRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { PathColumn, OldNameColumn, NewNameColumn, ValidationColumn, ColumnCount };

    /// `items` must outlive the model; the model reads it, never resizes it.
    explicit PreviewRowsModel(const PreviewArray& items, QObject* parent = nullptr);

    /// Rebuilds the rows from the first `count` items: one per included item,
    /// checked when the item is valid.
    void fill(qsizetype count);
    void clear();
    /// Text colours of valid and invalid rows; invalid QColor: the view's own colour.
    void setColours(const QColor& valid, const QColor& invalid);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    /// The index in the preview array of the item shown in `row`.
    qsizetype itemOf(int row) const { return itemIndex_[std::size_t(row)]; }
    bool isChecked(int row) const { return checked_[std::size_t(row)] != 0; }
    bool isValid(int row) const;
    bool anyChecked() const;
    /// Whether a checked row shows "Failed".
    bool anyCheckedInvalid() const;

    /// The check menu: every row, the rows flagged in `rows`, every row flipped,
    /// the valid rows only.
    void checkAll(bool checked);
    void checkRows(const std::vector<int>& rows, bool checked);
    void invertChecks();
    void checkOnlyValid();
    /// "No" to the invalid-items question: unchecks the rows showing "Failed".
    /// Returns the items of the rows it unchecked.
    std::vector<qsizetype> uncheckInvalid();

    /// Memory the rows take besides the preview array (the benchmark reports it).
    std::size_t rowBytes() const;

private:
    void marksChanged();

    const PreviewArray& items_;
    std::vector<qsizetype> itemIndex_;
    std::vector<unsigned char> checked_;
    QColor valid_;
    QColor invalid_;
};

} // namespace quelt
