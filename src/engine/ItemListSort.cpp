#include "engine/ItemListSort.h"

#include "engine/RuleLine.h"
#include "platform/NaturalSortKey.h"
#include "platform/FileSystem.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <numeric>

namespace quelt {

namespace {

enum class SortKeyKind { Name, Modified, Size, Numeric, DateTaken };

struct ModeInfo {
    const char16_t* caption; // lower case
    DisplaySortMode mode;
    SortKeyKind key;
    bool descending;
};

constexpr std::array<ModeInfo, 10> Modes{{
    {u"name (ascending)", DisplaySortMode::NameAscending, SortKeyKind::Name, false},
    {u"name (descending)", DisplaySortMode::NameDescending, SortKeyKind::Name, true},
    {u"modified (ascending)", DisplaySortMode::ModifiedAscending, SortKeyKind::Modified, false},
    {u"modified (descending)", DisplaySortMode::ModifiedDescending, SortKeyKind::Modified, true},
    {u"size (ascending)", DisplaySortMode::SizeAscending, SortKeyKind::Size, false},
    {u"size (descending)", DisplaySortMode::SizeDescending, SortKeyKind::Size, true},
    {u"numeric value (ascending)", DisplaySortMode::NumericAscending, SortKeyKind::Numeric, false},
    {u"numeric value (descending)", DisplaySortMode::NumericDescending, SortKeyKind::Numeric, true},
    {u"date taken (ascending)", DisplaySortMode::DateTakenAscending, SortKeyKind::DateTaken, false},
    {u"date taken (descending)", DisplaySortMode::DateTakenDescending, SortKeyKind::DateTaken, true},
}};

const ModeInfo& InfoOf(DisplaySortMode mode)
{
    for (const ModeInfo& info : Modes) {
        if (info.mode == mode)
            return info;
    }
    return Modes[0];
}

struct SortEntry {
    QString text;            // upper-case name (name modes)
    std::int64_t major = 0;  // seconds, size or numeric value
    std::int32_t minor = 0;  // nanoseconds of a time
    qsizetype source = 0;    // position of the item in the container
    const platform::NaturalSortKey* natural = nullptr; // name modes in natural number order
};

// Yields through the meter, when there is one, at steps that are due: partition
// steps, and every StepsPerCheck items of the linear passes (reading the clock at
// every item would cost more than the item).
class EventGate {
public:
    static constexpr qsizetype StepsPerCheck = 256;

    explicit EventGate(ProgressMeter* meter) : meter_(meter) {}
    void maybeYield()
    {
        if (meter_ && meter_->due())
            meter_->updatedAndYield();
    }
    void yieldNow()
    {
        if (meter_)
            meter_->updatedAndYield();
    }
    void step(qsizetype index)
    {
        if (index % StepsPerCheck == 0)
            maybeYield();
    }

private:
    ProgressMeter* meter_;
};

class Sorter {
public:
    Sorter(SortKeyKind key, bool descending, EventGate& gate) : key_(key), descending_(descending), gate_(gate) {}

    // Sorts entries [0, size) of one folder run whose first entry stands at
    // container position `base` (0-based).
    void sort(std::vector<SortEntry>& entries, qsizetype base)
    {
        if (entries.size() >= 2)
            partition(entries, 0, qsizetype(entries.size()) - 1, base);
    }

private:
    // Natural number order is a total order: the keys, then the name order, then
    // the position, so that descending is its exact reverse.
    static bool naturalLess(const SortEntry& a, const SortEntry& b)
    {
        if (const int c = a.natural->compare(*b.natural))
            return c < 0;
        if (const int c = QStringView(a.text).compare(QStringView(b.text), Qt::CaseSensitive))
            return c < 0;
        return a.source < b.source;
    }
    bool ascendingLess(const SortEntry& a, const SortEntry& b) const
    {
        if (a.natural)
            return naturalLess(a, b);
        if (key_ == SortKeyKind::Name)
            return QStringView(a.text).compare(QStringView(b.text), Qt::CaseSensitive) < 0;
        if (a.major != b.major)
            return a.major < b.major;
        return a.minor < b.minor;
    }
    bool before(const SortEntry& a, const SortEntry& b) const
    {
        if (key_ == SortKeyKind::DateTaken)
            return DateTakenBefore(a.major, a.text, b.major, b.text, descending_);
        return descending_ ? ascendingLess(b, a) : ascendingLess(a, b);
    }

    // The middle of [lo, hi] in the container's 1-based row numbers, rounded to the
    // nearest whole number with halves to the even one; back as an entry index.
    static qsizetype pivotIndex(qsizetype lo, qsizetype hi, qsizetype base)
    {
        const qsizetype sum = (lo + base + 1) + (hi + base + 1);
        qsizetype middle = sum / 2;
        if (sum % 2 != 0 && middle % 2 != 0)
            ++middle;
        return middle - base - 1;
    }

    // Hoare partitioning with the middle element's key as pivot. The smaller part
    // is sorted by recursion and the larger one by the loop, which keeps the depth
    // logarithmic; the two parts are disjoint, so the result is the same.
    void partition(std::vector<SortEntry>& e, qsizetype lo, qsizetype hi, qsizetype base)
    {
        while (lo < hi) {
            gate_.maybeYield();
            const SortEntry pivot = e[std::size_t(pivotIndex(lo, hi, base))];
            qsizetype i = lo;
            qsizetype j = hi;
            do {
                while (before(e[std::size_t(i)], pivot))
                    ++i;
                while (before(pivot, e[std::size_t(j)]))
                    --j;
                if (i <= j) {
                    std::swap(e[std::size_t(i)], e[std::size_t(j)]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (j - lo < hi - i) {
                if (lo < j)
                    partition(e, lo, j, base);
                lo = i;
            } else {
                if (i < hi)
                    partition(e, i, hi, base);
                hi = j;
            }
        }
    }

    SortKeyKind key_;
    bool descending_;
    EventGate& gate_;
};

// The items of one shape as the sorter sees them: a name and a full path per
// container position.
struct ItemView {
    const ItemList& list;
    const QString& name(qsizetype pos) const
    {
        return list.isTree() ? list.nodes()[std::size_t(pos)].text : list.rows()[std::size_t(pos)].name;
    }
    QString path(qsizetype pos) const
    {
        return list.isTree() ? list.itemFolder(pos) + name(pos) : list.rows()[std::size_t(pos)].folder + name(pos);
    }
};

SortEntry MakeEntry(const ItemView& items, qsizetype pos, SortKeyKind key)
{
    SortEntry entry;
    entry.source = pos;
    switch (key) {
    case SortKeyKind::DateTaken:
        entry.major = DateTakenKey(items.path(pos));
        entry.text = items.name(pos).toUpper(); // equal dates, and items without one, in name order
        break;
    case SortKeyKind::Name:
        entry.text = items.name(pos).toUpper();
        break;
    case SortKeyKind::Numeric:
        entry.major = LeadingNumber(items.name(pos));
        break;
    case SortKeyKind::Size:
        entry.major = std::max<std::int64_t>(0, platform::FileSize(items.path(pos)));
        break;
    case SortKeyKind::Modified: {
        const platform::FileTimes times = platform::ReadFileTimes(items.path(pos));
        if (times.ok) {
            entry.major = times.modified.seconds;
            entry.minor = times.modified.nanoseconds;
        }
        break;
    }
    }
    return entry;
}

// Sorts the container range order[first, last) by `key`; order holds container
// positions and receives the sorted positions.
void SortRun(RowPermutation& order, qsizetype first, qsizetype last, const ItemView& items,
             Sorter& sorter, SortKeyKind key, bool naturalOrder, EventGate& gate)
{
    if (last - first < 2)
        return;
    std::vector<SortEntry> entries;
    entries.reserve(std::size_t(last - first));
    for (qsizetype i = first; i < last; ++i) {
        gate.step(i); // sizes and times are read from disk here
        entries.push_back(MakeEntry(items, order[std::size_t(i)], key));
    }
    std::vector<platform::NaturalSortKey> naturalKeys;
    if (naturalOrder && key == SortKeyKind::Name) {
        naturalKeys.reserve(entries.size());
        for (SortEntry& e : entries)
            e.natural = &naturalKeys.emplace_back(e.text);
    }
    sorter.sort(entries, first);
    for (qsizetype i = first; i < last; ++i)
        order[std::size_t(i)] = entries[std::size_t(i - first)].source;
}

// Runs of consecutive items with the same folder, as [first, last) ranges.
std::vector<std::pair<qsizetype, qsizetype>> FolderRuns(const ItemList& list, const RowPermutation& order)
{
    std::vector<std::pair<qsizetype, qsizetype>> runs;
    if (list.isTree()) {
        for (const qsizetype folder : list.folderNodes())
            runs.emplace_back(folder + 1, list.folderEnd(folder));
        return runs;
    }
    const auto& rows = list.rows();
    qsizetype start = 0;
    for (qsizetype i = 1; i <= qsizetype(order.size()); ++i) {
        if (i == qsizetype(order.size())
            || rows[std::size_t(order[std::size_t(i)])].folder != rows[std::size_t(order[std::size_t(start)])].folder) {
            runs.emplace_back(start, i);
            start = i;
        }
    }
    return runs;
}

void SortFolderRuns(RowPermutation& order, const ItemList& list, SortKeyKind key, bool descending,
                    bool naturalOrder, EventGate& gate)
{
    Sorter sorter(key, descending, gate);
    const ItemView items{list};
    for (const auto& [first, last] : FolderRuns(list, order))
        SortRun(order, first, last, items, sorter, key, naturalOrder, gate);
}

// The list's own ascending order of the folder column: without regard to case,
// ties of letter case by exact text, so that each folder's rows stay together in
// their order (a stable sort by that key). The rows go into one bucket per
// distinct folder in a linear pass that can yield; only the distinct folders are
// sorted.
void GroupRowsByFolder(RowPermutation& order, const ItemList& list, EventGate& gate)
{
    const auto& rows = list.rows();
    QHash<QString, std::size_t> bucketOf;
    std::vector<std::vector<qsizetype>> buckets;
    std::vector<const QString*> folders;
    std::size_t current = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        gate.step(qsizetype(i));
        const QString& folder = rows[std::size_t(order[i])].folder;
        if (folders.empty() || *folders[current] != folder) { // rows of one folder, the common case
            auto it = bucketOf.constFind(folder);
            if (it == bucketOf.constEnd()) {
                it = bucketOf.insert(folder, buckets.size());
                buckets.emplace_back();
                folders.push_back(&folder);
            }
            current = *it;
        }
        buckets[current].push_back(order[i]);
    }
    std::vector<std::size_t> sorted(buckets.size());
    std::iota(sorted.begin(), sorted.end(), std::size_t(0));
    std::sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
        const QString& x = *folders[a];
        const QString& y = *folders[b];
        int c = x.compare(y, Qt::CaseInsensitive);
        if (c == 0)
            c = x.compare(y, Qt::CaseSensitive);
        return c < 0;
    });
    std::size_t next = 0;
    for (const std::size_t bucket : sorted)
        for (const qsizetype pos : buckets[bucket])
            order[next++] = pos;
}

} // namespace

std::optional<DisplaySortMode> DisplaySortModeFromCaption(QStringView caption)
{
    const QStringView trimmed = caption.trimmed();
    for (const ModeInfo& info : Modes) {
        if (trimmed.compare(QStringView(info.caption), Qt::CaseInsensitive) == 0)
            return info.mode;
    }
    return std::nullopt;
}

RowPermutation SortDisplayedList(ItemList& list, DisplaySortMode mode, ProgressMeter* progress, bool naturalOrder)
{
    const qsizetype size = list.isTree() ? qsizetype(list.nodes().size()) : qsizetype(list.rows().size());
    if (size < 2)
        return {};
    const ModeInfo& info = InfoOf(mode);
    EventGate gate(progress);

    RowPermutation order(static_cast<std::size_t>(size));
    std::iota(order.begin(), order.end(), qsizetype(0));

    // Both passes read the items through `order`; the list itself is only
    // reordered at the end.
    const bool group = list.isTree() || mode != DisplaySortMode::NameDescending;
    if (group) {
        if (!list.isTree())
            GroupRowsByFolder(order, list, gate);
        SortFolderRuns(order, list, SortKeyKind::Name, false, naturalOrder, gate);
    }
    if (mode != DisplaySortMode::NameAscending)
        SortFolderRuns(order, list, info.key, info.descending, naturalOrder, gate);

    // Reordering the list and its views cannot yield: start it with a fresh interval.
    gate.yieldNow();
    list.permute(order);
    return order;
}

} // namespace quelt
