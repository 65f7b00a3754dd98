#pragma once
// The rule editor's parameter list: one row per parameter of the picked rule,
// with the columns "Parameter" and "Value", over the editor's ParamList.

#include "engine/RuleCatalogue.h"

#include <QAbstractTableModel>

namespace quelt {

class ParamListItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, ValueColumn, ColumnCount };

    /// `rows` must outlive the model.
    explicit ParamListItemModel(const ParamList& rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// The rows were replaced (another rule was picked).
    void reload();
    /// Values changed; the rows stayed.
    void valuesChanged();

private:
    const ParamList& rows_;
};

} // namespace quelt
