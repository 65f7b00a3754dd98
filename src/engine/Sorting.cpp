/*
 * Sorts the preview array folder run by folder run. SortPreviewArray cuts the first `count` items
 * into runs of consecutive items whose folders SameText finds equal, reads sizes once when a size
 * mode needs them, and hands each run of two or more to SortRun. SortRun builds one Entry per
 * item: name keys go into a single shared upper-case buffer, and times, sizes and numbers go into
 * `major`/`minor`. It then orders the entries with PartitionSort and moves the items into that
 * order. Progress and the stop request are handled between runs.
 */
#include "engine/Sorting.h"

#include "platform/NaturalSortKey.h"
#include "engine/NumberCounter.h"
#include "base/Progress.h"
#include "base/TextBuild.h"
#include "base/TextCase.h"
#include "base/RunControl.h"
#include "engine/PreviewRunState.h"
#include "metadata/JPEGInfo.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <array>
#include <string>

namespace quelt {

namespace {

constexpr int DateTakenDigits = 14; // YYYYMMDDhhmmss

// DateTaken fills both the date and a name key, because equal dates fall back to name order.
enum class KeyKind { Name, Modified, Size, Numeric, DateTaken };

struct ModeInfo {
    // Matched exactly by SortModeOf, so the caller must lower-case the Sorting Type first.
    const char16_t* type; // Sorting Type in lower case
    SortMode mode;
    KeyKind key;
    bool descending;
};

constexpr std::array<ModeInfo, 10> Modes{{
    {u"name (ascending)", SortMode::NameAscending, KeyKind::Name, false},
    {u"name (descending)", SortMode::NameDescending, KeyKind::Name, true},
    {u"modified (ascending)", SortMode::ModifiedAscending, KeyKind::Modified, false},
    {u"modified (descending)", SortMode::ModifiedDescending, KeyKind::Modified, true},
    {u"size (ascending)", SortMode::SizeAscending, KeyKind::Size, false},
    {u"size (descending)", SortMode::SizeDescending, KeyKind::Size, true},
    {u"numeric value (ascending)", SortMode::NumericAscending, KeyKind::Numeric, false},
    {u"numeric value (descending)", SortMode::NumericDescending, KeyKind::Numeric, true},
    {u"date taken (ascending)", SortMode::DateTakenAscending, KeyKind::DateTaken, false},
    {u"date taken (descending)", SortMode::DateTakenDescending, KeyKind::DateTaken, true},
}};

// An unknown mode falls back to the first row, name ascending.
const ModeInfo& InfoOf(SortMode mode)
{
    for (const ModeInfo& info : Modes) {
        if (info.mode == mode)
            return info;
    }
    return Modes[0];
}

// One item of a folder run with its key, read once for the run.
struct Entry {
    QStringView text;       // upper-case name (name modes), in the run's key buffer
    std::size_t keyOffset = 0; // where `text` starts in that buffer
    std::int64_t major = 0; // seconds, size or numeric value
    std::int32_t minor = 0; // nanoseconds of a time
    bool readable = true;   // false: the modification time could not be read
    qsizetype source = 0;   // index of the item in the array
    const platform::NaturalSortKey* natural = nullptr; // name modes in natural number order
};

// Appends UpperCase(name) to `keys`: ASCII names letter by letter, without a
// string of their own.
void AppendUpperCase(std::u16string& keys, const QString& name)
{
    const char16_t* in = reinterpret_cast<const char16_t*>(name.constData());
    // ASCII names only shift a to z by 0x20 ('a' 0x61 becomes 'A' 0x41), so the key keeps the
    // name's length.
    if (IsAsciiText(name)) {
        const std::size_t at = keys.size();
        keys.resize(at + std::size_t(name.size()));
        std::transform(in, in + name.size(), keys.begin() + std::ptrdiff_t(at),
                       [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c; });
        return;
    }
    // Other names go through UpperCase, whose result may differ in length from the name. This is
    // why the buffer reserved in SortRun can still grow.
    const QString upper = UpperCase(name);
    keys.append(reinterpret_cast<const char16_t*>(upper.constData()), std::size_t(upper.size()));
}

// The entry of an item; a name key is appended to `keys`, and `text` views it
// once the buffer is complete.
Entry MakeEntry(const PreviewItem& item, qsizetype index, KeyKind key, bool byOldName, std::u16string& keys)
{
    Entry e;
    e.source = index;
    const QString& name = byOldName ? item.oldName : item.newName;
    switch (key) {
    case KeyKind::DateTaken:
        // The date always comes from the old name on disk; only the name key below follows
        // `byOldName`.
        e.major = DateTakenKey(item.folder + item.oldName);
        [[fallthrough]]; // equal dates, and items without one, in name order
    case KeyKind::Name: {
        e.keyOffset = keys.size();
        AppendUpperCase(keys, name);
        // The data pointer is provisional, because later appends may move the buffer; SortRun
        // re-bases every view once all keys are in.
        e.text = QStringView(keys.data(), qsizetype(keys.size() - e.keyOffset)); // length only, for now
        break;
    }
    case KeyKind::Modified: {
        const platform::FileTimes times = platform::ReadFileTimes(item.folder + item.oldName);
        // An unreadable time makes the comparator answer nothing, which stops the sort of this
        // run.
        e.readable = times.ok;
        e.major = times.modified.seconds;
        e.minor = times.modified.nanoseconds;
        break;
    }
    case KeyKind::Size:
        // Filled by ReadSizes unless an earlier size rule already set state.sizesKnown.
        e.major = item.size;
        break;
    case KeyKind::Numeric:
        e.major = NumberValue(name);
        break;
    }
    return e;
}

// Natural number order is a total order: the keys, then the name sort's order,
// then the position in the array, so that descending is its exact reverse.
bool NaturalLess(const Entry& a, const Entry& b)
{
    // Ties are broken in three steps: natural keys, then upper-case code units, then array
    // position. No two entries are ever equal, so swapping the arguments for descending gives the
    // exact reverse.
    if (const int c = a.natural->compare(*b.natural))
        return c < 0;
    if (const int c = a.text.compare(b.text, Qt::CaseSensitive))
        return c < 0;
    return a.source < b.source;
}

bool AscendingLess(const Entry& a, const Entry& b, KeyKind key)
{
    if (a.natural)
        return NaturalLess(a, b);
    // Code-unit order of the upper-case keys: "AB" comes before "A_B", since 'B' is 0x42 and '_'
    // is 0x5F.
    if (key == KeyKind::Name)
        return QStringView(a.text).compare(QStringView(b.text), Qt::CaseSensitive) < 0;
    // Modified compares seconds, then nanoseconds; for size and numeric keys `minor` stays 0, so
    // `major` alone decides.
    if (a.major != b.major)
        return a.major < b.major;
    return a.minor < b.minor;
}

// Gives, for example, `Processing Rule: "name" (40%)`.
QString RuleLabel(const char* action, const QString& ruleName, int percent)
{
    return QString::fromLatin1(action) + QStringLiteral(" Rule: \"") + ruleName + QStringLiteral("\" (")
        + QString::number(percent) + QStringLiteral("%)");
}

void ReadSizes(PreviewArray& items, qsizetype count, const QString& ruleName, ProgressMeter& meter,
               const RunControl& control)
{
    // A stop request ends the reading early.
    for (qsizetype i = 0; i < count && !control.stopRequested; ++i) {
        PreviewItem& item = items[std::size_t(i)];
        // A negative result from FileSize is stored as 0.
        item.size = std::max<std::int64_t>(platform::FileSize(item.folder + item.oldName), 0);
        if (meter.due()) {
            meter.setItemValue(i);
            meter.sink().setAction(RuleLabel("Initializing", ruleName, meter.itemPercent()));
            meter.updatedAndYield();
        }
    }
}

// Sorts items [first, first + length) of one folder run.
void SortRun(PreviewArray& items, qsizetype first, qsizetype length, const ModeInfo& info, bool byOldName,
             bool naturalOrder)
{
    std::vector<Entry> entries;
    entries.reserve(std::size_t(length));
    std::u16string keys;
    // Date-taken runs also need name keys, for their ties.
    const bool nameKeys = info.key == KeyKind::Name || info.key == KeyKind::DateTaken;
    if (nameKeys) {
        std::size_t total = 0;
        for (qsizetype k = 0; k < length; ++k) {
            const PreviewItem& item = items[std::size_t(first + k)];
            // The sum of the name lengths is exact for ASCII names, so those keys never reallocate
            // the buffer.
            total += std::size_t((byOldName ? item.oldName : item.newName).size());
        }
        keys.reserve(total);
    }
    for (qsizetype k = 0; k < length; ++k)
        entries.push_back(MakeEntry(items[std::size_t(first + k)], first + k, info.key, byOldName, keys));
    // Once every key has been appended, the buffer no longer moves, and each view is pointed at
    // its final place.
    if (nameKeys) {
        for (Entry& e : entries)
            e.text = QStringView(keys.data() + e.keyOffset, e.text.size());
    }
    std::vector<platform::NaturalSortKey> naturalKeys;
    if (naturalOrder && info.key == KeyKind::Name) {
        // Reserving the full size first keeps emplace_back from reallocating, so the `natural`
        // pointers stay valid.
        naturalKeys.reserve(entries.size());
        for (Entry& e : entries)
            e.natural = &naturalKeys.emplace_back(e.text);
    }

    const KeyKind key = info.key;
    const bool descending = info.descending;
    PartitionSort(entries, 0, length - 1, [key, descending](const Entry& a, const Entry& b) -> std::optional<bool> {
        if (!a.readable || !b.readable)
            return std::nullopt;
        // Descending reverses only the dates; ties and undated items stay in ascending name order.
        if (key == KeyKind::DateTaken)
            return DateTakenBefore(a.major, a.text, b.major, b.text, descending);
        // Descending swaps the arguments, so the same ascending comparison serves both directions.
        return descending ? AscendingLess(b, a, key) : AscendingLess(a, b, key);
    });

    // Whatever order the sort reached, also after a stop on an unreadable time.
    std::vector<PreviewItem> reordered;
    // Items are moved out through a temporary vector, because writing in place would overwrite
    // items whose source index has not been read yet.
    reordered.reserve(std::size_t(length));
    for (const Entry& e : entries)
        reordered.push_back(std::move(items[std::size_t(e.source)]));
    for (qsizetype k = 0; k < length; ++k)
        items[std::size_t(first + k)] = std::move(reordered[std::size_t(k)]);
}

} // namespace

std::optional<SortMode> SortModeOf(QStringView typeLower)
{
    for (const ModeInfo& info : Modes) {
        if (typeLower == QStringView(info.type))
            return info.mode;
    }
    return std::nullopt;
}

bool IsSizeMode(SortMode mode)
{
    return InfoOf(mode).key == KeyKind::Size;
}

std::int64_t DateTakenKey(const QString& path)
{
    const JPEGInfo info = ReadJPEGInfo(path);
    // A file that ReadJPEGInfo fails on gives 0, the value for "no date".
    if (info.Status < 0)
        return 0;
    // "YYYY:MM:DD HH:MM:SS": its 14 digits in order are the number.
    const QString text = GetExifValue(info, QStringLiteral("9003"));
    std::int64_t key = 0;
    int digits = 0;
    // The loop keeps digits and skips ':', ' ' and '-'. Any other character gives 0; after the
    // fourteenth digit the rest is not read, and fewer than fourteen digits give 0. An all-zero
    // date also comes out as 0.
    for (const QChar c : text) {
        if (digits == DateTakenDigits)
            break;
        if (c >= u'0' && c <= u'9') {
            // Fourteen digits stay below 10^14, well inside int64.
            key = key * 10 + (c.unicode() - u'0');
            ++digits;
        } else if (c != u':' && c != u' ' && c != u'-') {
            return 0;
        }
    }
    return digits == DateTakenDigits ? key : 0;
}

bool DateTakenBefore(std::int64_t dateA, QStringView upperA, std::int64_t dateB, QStringView upperB, bool descending)
{
    // When exactly one of the two has a date, the dated one goes first in both directions.
    if ((dateA > 0) != (dateB > 0))
        return dateA > 0;
    if (dateA != dateB)
        return descending ? dateA > dateB : dateA < dateB;
    // The same name compares false both ways, so an item is never before itself, as the partition
    // scheme needs.
    return upperA.compare(upperB, Qt::CaseSensitive) < 0;
}

void SortPreviewArray(PreviewArray& items, qsizetype count, SortMode mode, bool byOldName, bool naturalOrder,
                      const QString& ruleName, ProgressMeter& meter, PreviewRunState& state,
                      const RunControl& control)
{
    // `count` is clamped to the array size; fewer than two items leave nothing to sort and show no
    // progress.
    count = std::min<qsizetype>(count, qsizetype(items.size()));
    if (count < 2)
        return;
    const ModeInfo& info = InfoOf(mode);
    meter.sink().setAction(QStringLiteral("Initializing sorting rule..."));
    meter.setItemValue(0);
    meter.sink().setBusy(true);
    meter.yield();

    // Sizes are read once per preview run, shared by every size rule that follows.
    if (info.key == KeyKind::Size && !state.sizesKnown) {
        ReadSizes(items, count, ruleName, meter, control);
        state.sizesKnown = true;
    }

    qsizetype runStart = 0;
    while (runStart < count && !control.stopRequested) {
        const QString& folder = items[std::size_t(runStart)].folder;
        qsizetype runEnd = runStart + 1;
        // Only consecutive items form a run: a folder interrupted by another one gives two runs,
        // each sorted on its own.
        while (runEnd < count && SameText(items[std::size_t(runEnd)].folder, folder))
            ++runEnd;
        if (runEnd - runStart >= 2)
            SortRun(items, runStart, runEnd - runStart, info, byOldName, naturalOrder);
        if (meter.due()) {
            meter.setItemValue(runEnd - 1);
            meter.sink().setAction(RuleLabel("Processing", ruleName, meter.itemPercent()));
            // Counts progress across rules: with 100 items, one rule finished and runEnd 40, the
            // total is 140.
            meter.setTotalValue(runEnd + count * state.rulesFinished);
            meter.sink().setPercent(PercentText(meter.totalValue(), meter.totalMaximum()));
            meter.updatedAndYield();
        }
        runStart = runEnd;
    }

    meter.sink().setBusy(false);
    meter.yield();
}

} // namespace quelt
