#pragma once
// The order in which a scan lists the entries of one folder: name order, both
// names upper-cased and then compared code by code (the file systems the program
// was first written for list folders so; readdir's own order looks random).

#include "platform/FileSystem.h"

#include <QStringView>
#include <vector>

namespace quelt::platform {

/// True when `a` comes before `b` in listing order. Names equal when upper-cased
/// ("a.txt", "A.txt") are ordered by their own codes, so the order is total.
bool ListsBefore(QStringView a, QStringView b);

/// Puts a folder's entries in listing order; with `naturalOrder`, in natural
/// number order (NaturalSortKey of the upper-cased names), equal keys in listing
/// order.
void SortInListingOrder(std::vector<DirEntry>& entries, bool naturalOrder = false);

} // namespace quelt::platform
