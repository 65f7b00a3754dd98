#include "platform/ListingOrder.h"

#include <algorithm>

namespace quelt::platform {
namespace {

int CompareCodes(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseSensitive);
}

} // namespace

bool ListsBefore(QStringView a, QStringView b)
{
    const int upper = CompareCodes(a.toString().toUpper(), b.toString().toUpper());
    return upper != 0 ? upper < 0 : CompareCodes(a, b) < 0;
}

void SortInListingOrder(std::vector<DirEntry>& entries)
{
    // Each name is upper-cased once, not once per comparison.
    struct Keyed {
        QString upper;
        DirEntry entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (DirEntry& entry : entries)
        keyed.push_back({entry.name.toUpper(), std::move(entry)});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const int upper = CompareCodes(a.upper, b.upper);
        return upper != 0 ? upper < 0 : CompareCodes(a.entry.name, b.entry.name) < 0;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        entries[i] = std::move(keyed[i].entry);
}

} // namespace quelt::platform
