#include "platform/ListingOrder.h"

#include "platform/NaturalSortKey.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace quelt::platform {
namespace {

// A key is the upper-cased name with each UTF-16 code written as two bytes, high
// byte first, so that comparing keys byte by byte (memcmp) compares the
// upper-cased names code by code.
using Key = std::string_view;

// Writes the key of `name` at the end of `keys`. ASCII names, nearly all, are
// upper-cased here; any other name goes through Qt's Unicode case mapping.
void AppendKey(QStringView name, std::string& keys)
{
    const std::size_t at = keys.size();
    keys.resize(at + 2 * std::size_t(name.size()));
    char* out = keys.data() + at;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            // Not ASCII: the whole name again, through Qt's case mapping.
            keys.resize(at);
            for (QChar m : name.toString().toUpper()) {
                keys.push_back(char(m.unicode() >> 8));
                keys.push_back(char(m.unicode() & 0xFF));
            }
            return;
        }
        *out++ = 0;
        *out++ = char(u >= u'a' && u <= u'z' ? u - (u'a' - u'A') : u);
    }
}

// Eight key bytes (four codes) from `from` on as one integer, high byte first,
// so that most comparisons are settled inside the sort's records. Names hold no
// NUL, so the zero padding of a short key sorts it first, as it should.
std::uint64_t PrefixOf(Key key, std::size_t from)
{
    std::uint64_t prefix = 0;
    for (std::size_t i = from; i < from + sizeof prefix; ++i)
        prefix = (prefix << 8) | (i < key.size() ? std::uint8_t(key[i]) : 0);
    return prefix;
}

int CompareKeys(Key upperA, Key upperB, QStringView a, QStringView b)
{
    if (const int c = upperA.compare(upperB); c != 0)
        return c;
    // Equal when upper-cased ("a.txt", "A.txt"): the names' own codes decide.
    return std::u16string_view(a.utf16(), std::size_t(a.size()))
        .compare(std::u16string_view(b.utf16(), std::size_t(b.size())));
}

} // namespace

bool ListsBefore(QStringView a, QStringView b)
{
    std::string keyA;
    std::string keyB;
    AppendKey(a, keyA);
    AppendKey(b, keyB);
    return CompareKeys(keyA, keyB, a, b) < 0;
}

namespace {

// The sorts below move small records that point into one buffer of keys; these
// are their shared steps.

// The first sixteen bytes of each record's key, compared before the whole key.
template <class Record>
void FillPrefixes(std::vector<Record>& records, const Key& keys)
{
    for (Record& r : records) {
        const Key key = keys.substr(r.offset, r.length);
        r.prefix[0] = PrefixOf(key, 0);
        r.prefix[1] = PrefixOf(key, sizeof r.prefix[0]);
    }
}

// -1, 0 or 1 as the prefixes of `a` and `b` order them.
template <class Record>
int ComparePrefixes(const Record& a, const Record& b)
{
    for (int k = 0; k < 2; ++k)
        if (a.prefix[k] != b.prefix[k])
            return a.prefix[k] < b.prefix[k] ? -1 : 1;
    return 0;
}

// Puts the entries in the order of the sorted records, moving each once.
template <class Record>
void PlaceInRecordOrder(std::vector<DirEntry>& entries, const std::vector<Record>& records)
{
    std::vector<DirEntry> sorted;
    sorted.reserve(entries.size());
    for (const Record& r : records)
        sorted.push_back(std::move(entries[r.index]));
    entries = std::move(sorted);
}

// Natural number order: the names' natural keys, then listing order, then
// their place in the listing. Keys go into shared buffers, as above.
void SortInNaturalOrder(std::vector<DirEntry>& entries)
{
    struct Record {
        std::uint64_t prefix[2]; // the first eight units of the natural key
        std::uint32_t offset, length;               // natural key
        std::uint32_t listingOffset, listingLength; // listing key
        std::uint32_t index;
    };
    std::string natural;
    std::string listing;
    std::vector<Record> records(entries.size());
    QString upper;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Record& r = records[i];
        r.listingOffset = std::uint32_t(listing.size());
        AppendKey(entries[i].name, listing);
        r.listingLength = std::uint32_t(listing.size() - r.listingOffset);
        // The listing key holds the upper-cased name, high byte first.
        upper.resize(qsizetype(r.listingLength / 2));
        for (qsizetype k = 0; k < upper.size(); ++k) {
            const std::size_t b = r.listingOffset + 2 * std::size_t(k);
            upper[k] = QChar(char16_t((std::uint8_t(listing[b]) << 8) | std::uint8_t(listing[b + 1])));
        }
        r.offset = std::uint32_t(natural.size());
        AppendNaturalKey(upper, natural);
        r.length = std::uint32_t(natural.size() - r.offset);
        r.index = std::uint32_t(i);
    }
    const Key allNatural(natural);
    const Key allListing(listing);
    FillPrefixes(records, allNatural);
    std::sort(records.begin(), records.end(), [&](const Record& a, const Record& b) {
        if (const int c = ComparePrefixes(a, b))
            return c < 0;
        if (const int c = allNatural.substr(a.offset, a.length).compare(allNatural.substr(b.offset, b.length)))
            return c < 0;
        if (const int c = CompareKeys(allListing.substr(a.listingOffset, a.listingLength),
                                      allListing.substr(b.listingOffset, b.listingLength), entries[a.index].name,
                                      entries[b.index].name))
            return c < 0;
        return a.index < b.index;
    });
    PlaceInRecordOrder(entries, records);
}

} // namespace

void SortInListingOrder(std::vector<DirEntry>& entries, bool naturalOrder)
{
    if (naturalOrder) {
        SortInNaturalOrder(entries);
        return;
    }
    // Every name's key goes into one buffer; the sort moves small records, and
    // the entries are put in place once at the end.
    struct Record {
        std::uint64_t prefix[2]; // the first eight codes of the key
        std::uint32_t offset;
        std::uint32_t length;
        std::uint32_t index;
    };
    std::size_t codes = 0;
    for (const DirEntry& entry : entries)
        codes += std::size_t(entry.name.size());
    std::string keys;
    keys.reserve(2 * codes + 16); // a few names grow when upper-cased ("ß" is "SS")
    std::vector<Record> records(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t offset = keys.size();
        AppendKey(entries[i].name, keys);
        records[i].offset = std::uint32_t(offset);
        records[i].length = std::uint32_t(keys.size() - offset);
        records[i].index = std::uint32_t(i);
    }
    const Key all(keys);
    FillPrefixes(records, all);
    std::sort(records.begin(), records.end(), [&](const Record& a, const Record& b) {
        if (const int c = ComparePrefixes(a, b))
            return c < 0;
        return CompareKeys(all.substr(a.offset, a.length), all.substr(b.offset, b.length), entries[a.index].name,
                           entries[b.index].name)
            < 0;
    });
    PlaceInRecordOrder(entries, records);
}

} // namespace quelt::platform
