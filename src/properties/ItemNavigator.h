#pragma once
// The item the properties window shows and its neighbours in the main list: the
// rows of the flat list, or the item nodes of the tree (folder nodes are passed
// over). Renames made by the window are written back into the list.

#include "attributes/CollectionAttributes.h"
#include "base/ItemList.h"

#include <functional>
#include <optional>

namespace quelt {

class ItemNavigator {
public:
    /// `position`: the row (flat) or node (tree) shown first.
    ItemNavigator(ItemList& list, qsizetype position) : list_(list), position_(position) {}

    /// The item at the position; none when the position holds none.
    std::optional<CollectionItem> current() const;
    /// Whether there is an item before (-1) or after (+1) the position.
    bool canStep(int direction) const;
    /// Moves to the item before or after; false when there is none.
    bool step(int direction);
    /// Called with the new position after every step, so the list's views can
    /// select the item shown.
    std::function<void(qsizetype)> moved;
    /// The item at the position was renamed to `name`.
    void renamed(const QString& name);
    qsizetype position() const { return position_; }

private:
    qsizetype neighbour(int direction) const;

    ItemList& list_;
    qsizetype position_;
};

} // namespace quelt
