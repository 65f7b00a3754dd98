/*
 * Resolves the position against the list's current mode, flat rows or tree nodes, so stepping
 * passes over folder nodes and a rename is written back to the row or node that holds the item.
 */
#include "properties/ItemNavigator.h"

namespace quelt {

std::optional<CollectionItem> ItemNavigator::current() const
{
    if (list_.isTree()) {
        const auto& nodes = list_.nodes();
        if (position_ < 0 || position_ >= qsizetype(nodes.size()) || nodes[std::size_t(position_)].isFolder)
            return std::nullopt;
        return CollectionItem{list_.itemFolder(position_), nodes[std::size_t(position_)].text, position_};
    }
    const auto& rows = list_.rows();
    if (position_ < 0 || position_ >= qsizetype(rows.size()))
        return std::nullopt;
    const ListRow& row = rows[std::size_t(position_)];
    return CollectionItem{row.folder, row.name, position_};
}

// Walks from the position one place at a time in `direction` and returns the first index that is a
// row, or a tree node that is not a folder; -1 when the walk leaves the list.
qsizetype ItemNavigator::neighbour(int direction) const
{
    const qsizetype count = list_.isTree() ? qsizetype(list_.nodes().size()) : qsizetype(list_.rows().size());
    for (qsizetype at = position_ + direction; at >= 0 && at < count; at += direction) {
        if (!list_.isTree() || !list_.nodes()[std::size_t(at)].isFolder)
            return at;
    }
    return -1;
}

bool ItemNavigator::canStep(int direction) const { return neighbour(direction) >= 0; }

bool ItemNavigator::step(int direction)
{
    const qsizetype at = neighbour(direction);
    if (at < 0)
        return false;
    position_ = at;
    if (moved)
        moved(position_);
    return true;
}

void ItemNavigator::renamed(const QString& name)
{
    // A position that holds no item, such as a folder node, is left unchanged.
    if (!current())
        return;
    if (list_.isTree())
        list_.setNodeText(position_, name);
    else
        list_.setRowName(position_, name);
}

} // namespace quelt
