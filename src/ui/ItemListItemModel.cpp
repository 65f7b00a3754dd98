/*
 * Shared plumbing of the ItemList models: observing the list for the model's whole lifetime, a
 * reset that takes the new counts, and conversions of row counts and check states.
 */
#include "ui/ItemListItemModel.h"

#include <algorithm>
#include <limits>

namespace quelt {

ItemListModelBase::ItemListModelBase(ItemList& list, QObject* parent) : QAbstractItemModel(parent), list_(list)
{
    list_.addObserver(this);
}

ItemListModelBase::~ItemListModelBase()
{
    list_.removeObserver(this);
}

void ItemListModelBase::refresh()
{
    beginResetModel();
    adoptCounts();
    endResetModel();
}

int ItemListModelBase::clampedRows(qsizetype n)
{
    // Models address at most INT_MAX rows; larger counts are clamped.
    return int(std::min<qsizetype>(n, std::numeric_limits<int>::max()));
}

bool ItemListModelBase::isChecked(const QVariant& value)
{
    return Qt::CheckState(value.toInt()) != Qt::Unchecked;
}

} // namespace quelt
