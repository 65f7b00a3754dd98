#pragma once
// The tags the wizard would write: one row per generated record with the
// preview's columns ("Filename", then the 19 fields) and its check mark in the
// first column, which the user may change.

#include "engine/TagGeneration.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace quelt {

class TagPreviewItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    /// Shows `records` with the marks of `checks` (one per record), which the
    /// model changes when the user ticks a row.
    TagPreviewItemModel(const std::vector<GeneratedTags>& records, std::vector<bool>& checks, QObject* parent = nullptr);

    /// The records were generated anew (or cleared).
    void fill();
    /// Whether any row is checked.
    bool anyChecked() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    /// The user changed a row's check mark.
    void checksEdited();

private:
    const std::vector<GeneratedTags>& records_;
    std::vector<bool>& checks_;
    std::vector<QStringList> rows_; // the shown texts, made once per generation
};

} // namespace quelt
