#pragma once
// The report rows of a collection run as a table: "Path", "Name", then "O" or
// "X" for attributes, created, modified, accessed and (unless folders only)
// document.

#include "attributes/CollectionAttributes.h"

#include <QAbstractTableModel>

namespace quelt {

class UpdateRowsItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    UpdateRowsItemModel(std::vector<UpdateRow> rows, bool withDocument, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<UpdateRow> rows_;
    bool withDocument_;
};

} // namespace quelt
