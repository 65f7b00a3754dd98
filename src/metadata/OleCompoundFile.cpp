/*
 * Reads a sector-based compound file and writes a rebuilt copy of it with some root-level streams
 * replaced or added. open resets all state, checks the header, and gathers the FAT's sector
 * numbers from the header and the DIFAT chain. It then reads every directory entry and loads the
 * mini FAT and the sectors holding the mini stream. fatEntry reads FAT sectors lazily into
 * fatCache_; chain and miniChain follow sector links through it and through miniFat_.
 * findRootStream and readStream rely on a successful open, and writeCopy lays out a fresh, compact
 * file from the parsed entries.
 */
#include "metadata/OleCompoundFile.h"

#include "metadata/General.h"
#include "platform/ItemFile.h"

#include <QSet>
#include <algorithm>
#include <limits>

namespace quelt {
namespace {

// Every valid file starts with these eight bytes.
constexpr QByteArrayView Signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr int HeaderSize = 512;
constexpr int EntrySize = 128;
constexpr int HeaderDifatSlots = 109;
constexpr int HeaderDifatOffset = 76;

// Sector numbers above MaxRegularSector are markers rather than places in the file; NoStream marks
// an empty directory link.
constexpr std::uint32_t MaxRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t DifatSector = 0xFFFFFFFC;
constexpr std::uint32_t FatSector = 0xFFFFFFFD;
constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t FreeSector = 0xFFFFFFFF;
constexpr std::uint32_t NoStream = 0xFFFFFFFF;

// Header fields (offsets in the 512-byte header).
constexpr int MajorVersionAt = 26;
constexpr int ByteOrderAt = 28;
constexpr int SectorShiftAt = 30;
constexpr int MiniShiftAt = 32;
constexpr int DirectorySectorCountAt = 40;
constexpr int FatSectorCountAt = 44;
constexpr int FirstDirectorySectorAt = 48;
constexpr int MiniCutoffAt = 56;
constexpr int FirstMiniFatSectorAt = 60;
constexpr int MiniFatSectorCountAt = 64;
constexpr int FirstDifatSectorAt = 68;
constexpr int DifatSectorCountAt = 72;

// Directory entry fields.
constexpr int NameLengthAt = 64;
constexpr int TypeAt = 66;
constexpr int ColorAt = 67;
constexpr int LeftAt = 68;
constexpr int RightAt = 72;
constexpr int ChildAt = 76;
constexpr int StartAt = 116;
constexpr int SizeAt = 120;
constexpr std::uint8_t Black = 1;

// Little-endian read with no bounds check, so callers pass views long enough. Example: bytes 01 02
// 00 00 give 513.
std::uint32_t Le32(QByteArrayView b, qsizetype at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8
        | std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

std::uint16_t Le16(QByteArrayView b, qsizetype at)
{
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

// Writes into bytes that must already exist; it never grows the array.
void PutLe32(QByteArray& b, qsizetype at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Rounds up for a non-negative a and a positive b. Example: CeilDiv(1000, 512) is 2.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    return (a + b - 1) / b;
}

// The whole 128-byte record is kept in raw, so writeCopy can write back the fields not parsed
// here. The stored name length counts bytes, including the terminating zero. It is clamped to the
// 64-byte name area, and the name also ends at the first zero unit.
OleDirectoryEntry ParseEntry(QByteArrayView raw, int majorVersion)
{
    OleDirectoryEntry e;
    e.raw = raw.toByteArray();
    const int nameBytes = std::clamp<int>(Le16(raw, NameLengthAt), 0, 64);
    QString name;
    for (int i = 0; i + 1 < nameBytes; i += 2) {
        const char16_t c = Le16(raw, i);
        if (c == 0)
            break;
        name.append(QChar(c));
    }
    e.name = name;
    e.type = std::uint8_t(raw[TypeAt]);
    e.left = Le32(raw, LeftAt);
    e.right = Le32(raw, RightAt);
    e.child = Le32(raw, ChildAt);
    e.start = Le32(raw, StartAt);
    e.size = Le32(raw, SizeAt);
    // Version 3 files keep only 32 bits of size; the upper half may hold anything.
    if (majorVersion != 3)
        e.size |= std::uint64_t(Le32(raw, SizeAt + 4)) << 32;
    return e;
}

// Names compare as the format's directory tree orders them: shorter first,
// then by upper-case code units.
int CompareNames(const QString& a, const QString& b)
{
    // Example: "AB" sorts before "abc" by length alone, while "ab" and "AB" compare equal.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return QString::compare(a.toUpper(), b.toUpper(), Qt::CaseSensitive);
}

// The name is cut to 31 units so that, with its terminating zero, it fills at most the 64-byte
// name area. For 31 units the stored length is (31 + 1) * 2 = 64. The zero-filled record leaves
// start and size at 0 and the other fields empty.
QByteArray EntryFor(const QString& name)
{
    QByteArray raw(EntrySize, '\0');
    const QString cut = name.left(31);
    for (qsizetype i = 0; i < cut.size(); ++i) {
        raw[i * 2] = char(cut[i].unicode() & 0xFF);
        raw[i * 2 + 1] = char(cut[i].unicode() >> 8);
    }
    raw[NameLengthAt] = char((cut.size() + 1) * 2);
    raw[NameLengthAt + 1] = 0;
    raw[TypeAt] = char(OleDirectoryEntry::Stream);
    raw[ColorAt] = char(Black);
    PutLe32(raw, LeftAt, NoStream);
    PutLe32(raw, RightAt, NoStream);
    PutLe32(raw, ChildAt, NoStream);
    return raw;
}

} // namespace

// Returns 0 on success or InvalidFileFormatCode. Clearing every table first means a failed open
// leaves no stale entries, so findRootStream then finds nothing and writeCopy refuses.
int OleCompoundFile::open(ByteSource source)
{
    source_ = std::move(source);
    entries_.clear();
    fatSectors_.clear();
    fatCache_.clear();
    miniFat_.clear();
    miniStreamSectors_.clear();
    const auto header = source_.exact(0, HeaderSize);
    if (!header || !header->startsWith(Signature) || Le16(*header, ByteOrderAt) != 0xFFFE)
        return InvalidFileFormatCode;
    header_ = *header;
    majorVersion_ = Le16(header_, MajorVersionAt);
    sectorShift_ = Le16(header_, SectorShiftAt);
    miniShift_ = Le16(header_, MiniShiftAt);
    // Only two layouts are accepted: version 3 with 512-byte sectors and version 4 with 4096-byte
    // sectors. Both need 64-byte mini sectors and the expected mini-stream cutoff.
    const bool known = (majorVersion_ == 3 && sectorShift_ == 9) || (majorVersion_ == 4 && sectorShift_ == 12);
    if (!known || miniShift_ != 6 || Le32(header_, MiniCutoffAt) != MiniStreamCutoff)
        return InvalidFileFormatCode;
    const std::int64_t sectorSize = std::int64_t(1) << sectorShift_;
    // Counts the sectors after the header-sized first block, with a partial tail counted as a
    // whole sector. Example with 512-byte sectors: a 2600-byte file gives 2088 / 512 = 4, plus 1
    // for the 40 leftover bytes, which makes 5.
    sectorCount_ = std::max<std::int64_t>(0, source_.size - sectorSize) / sectorSize
        + ((source_.size % sectorSize) ? 1 : 0);

    // The FAT's sectors: the first 109 in the header, the rest in the DIFAT chain.
    const std::int64_t fatCount = Le32(header_, FatSectorCountAt);
    // A FAT cannot have more sectors than the file holds, which also bounds the loops below.
    if (fatCount > sectorCount_)
        return InvalidFileFormatCode;
    for (int i = 0; i < HeaderDifatSlots && std::int64_t(fatSectors_.size()) < fatCount; ++i)
        fatSectors_.push_back(Le32(header_, HeaderDifatOffset + 4 * i));
    std::uint32_t difat = Le32(header_, FirstDifatSectorAt);
    // The last four bytes of each DIFAT sector hold the next DIFAT sector, so a 512-byte sector
    // lists 127 FAT sectors.
    const std::int64_t perDifat = sectorSize / 4 - 1;
    // Remembers DIFAT sectors already visited, so a chain that loops back on itself is rejected
    // instead of followed forever.
    QSet<std::uint32_t> seen;
    while (std::int64_t(fatSectors_.size()) < fatCount) {
        if (difat > MaxRegularSector || std::int64_t(difat) >= sectorCount_ || seen.contains(difat))
            return InvalidFileFormatCode;
        seen.insert(difat);
        const auto block = source_.exact(sectorOffset(difat), sectorSize);
        if (!block)
            return InvalidFileFormatCode;
        for (std::int64_t i = 0; i < perDifat && std::int64_t(fatSectors_.size()) < fatCount; ++i)
            fatSectors_.push_back(Le32(*block, qsizetype(4 * i)));
        difat = Le32(*block, qsizetype(4 * perDifat));
    }
    // Header slots are taken as stored, so each FAT sector number is checked against the file
    // here.
    for (const std::uint32_t s : fatSectors_) {
        if (std::int64_t(s) >= sectorCount_)
            return InvalidFileFormatCode;
    }

    // The directory chain is read to at most MaxOleDirectoryEntries entries' worth of sectors.
    // Each sector then yields sectorSize / 128 entries, 4 for 512-byte sectors.
    const auto directory = chain(Le32(header_, FirstDirectorySectorAt), MaxOleDirectoryEntries * EntrySize / sectorSize);
    if (!directory || directory->empty())
        return InvalidFileFormatCode;
    for (const std::uint32_t s : *directory) {
        const auto block = source_.exact(sectorOffset(s), sectorSize);
        if (!block)
            return InvalidFileFormatCode;
        for (qsizetype at = 0; at + EntrySize <= block->size(); at += EntrySize)
            entries_.push_back(ParseEntry(QByteArrayView(*block).sliced(at, EntrySize), majorVersion_));
    }
    // entries_ is not empty here, because the chain has at least one sector and every sector holds
    // at least one entry.
    if (entries_.front().type != OleDirectoryEntry::Root)
        return InvalidFileFormatCode;
    return readMiniTable() ? 0 : InvalidFileFormatCode;
}

// The mini FAT count is capped before its chain is followed. Each mini FAT sector adds sectorSize
// / 4 links.
bool OleCompoundFile::readMiniTable()
{
    const std::int64_t sectorSize = std::int64_t(1) << sectorShift_;
    const std::int64_t miniCount = Le32(header_, MiniFatSectorCountAt);
    if (miniCount > MaxOleMiniFatSectors)
        return false;
    if (miniCount > 0) {
        const auto sectors = chain(Le32(header_, FirstMiniFatSectorAt), miniCount);
        if (!sectors)
            return false;
        for (const std::uint32_t s : *sectors) {
            const auto block = source_.exact(sectorOffset(s), sectorSize);
            if (!block)
                return false;
            for (qsizetype at = 0; at < block->size(); at += 4)
                miniFat_.push_back(Le32(*block, at));
        }
    }
    const OleDirectoryEntry& root = entries_.front();
    if (root.size == 0)
        return true;
    // The root's size is the length of the mini stream, clamped to what the file can hold before
    // rounding up to sectors. Example: 1000 bytes in 512-byte sectors takes 2 sectors.
    const std::int64_t rootSectors = CeilDiv(std::int64_t(std::min<std::uint64_t>(root.size, std::uint64_t(sectorCount_) * sectorSize)), sectorSize);
    const auto sectors = chain(root.start, rootSectors);
    if (!sectors)
        return false;
    miniStreamSectors_ = *sectors;
    return true;
}

// Finds the FAT sector holding this sector's link, then the link within it. Example with 512-byte
// sectors: sector 300 is entry 44 of FAT sector 2. Each FAT sector is read once and cached, so
// later lookups in it need no read. Returns nullopt past the FAT or when the read fails.
std::optional<std::uint32_t> OleCompoundFile::fatEntry(std::uint32_t sector) const
{
    const std::int64_t perSector = (std::int64_t(1) << sectorShift_) / 4;
    const std::int64_t index = sector / perSector;
    if (index >= std::int64_t(fatSectors_.size()))
        return std::nullopt;
    auto it = fatCache_.constFind(std::uint32_t(index));
    if (it == fatCache_.constEnd()) {
        const auto block = source_.exact(sectorOffset(fatSectors_[std::size_t(index)]), perSector * 4);
        if (!block)
            return std::nullopt;
        it = fatCache_.insert(std::uint32_t(index), *block);
    }
    return Le32(*it, qsizetype(4 * (sector % perSector)));
}

// Collects at most maxSectors sectors. A chain that reaches EndOfChain sooner returns fewer, so
// callers compare the count with what they need. A maxSectors of 0 gives an empty list.
std::optional<std::vector<std::uint32_t>> OleCompoundFile::chain(std::uint32_t start, std::int64_t maxSectors) const
{
    std::vector<std::uint32_t> sectors;
    QSet<std::uint32_t> seen;
    std::uint32_t s = start;
    while (s != EndOfChain) {
        // The caller needs no more than maxSectors: a longer chain is not followed.
        if (std::int64_t(sectors.size()) >= maxSectors)
            break;
        // A sector outside the file, a special value, or one met before (a loop)
        // is a damaged chain.
        if (s > MaxRegularSector || std::int64_t(s) >= sectorCount_ || seen.contains(s))
            return std::nullopt;
        seen.insert(s);
        sectors.push_back(s);
        const auto next = fatEntry(s);
        if (!next)
            return std::nullopt;
        s = *next;
    }
    return sectors;
}

// Same walk as chain, but the links come from miniFat_ and any index outside it fails.
std::optional<std::vector<std::uint32_t>> OleCompoundFile::miniChain(std::uint32_t start, std::int64_t maxSectors) const
{
    std::vector<std::uint32_t> sectors;
    QSet<std::uint32_t> seen;
    std::uint32_t s = start;
    while (s != EndOfChain) {
        if (std::int64_t(sectors.size()) >= maxSectors)
            break;
        if (s >= miniFat_.size() || seen.contains(s))
            return std::nullopt;
        seen.insert(s);
        sectors.push_back(s);
        s = miniFat_[s];
    }
    return sectors;
}

// Walks only the left and right links below the root's child, so it finds streams directly under
// the root, never inside a storage. The match ignores case. Empty links (NoStream) fall out
// through the range check. Returns -1 when no stream matches.
int OleCompoundFile::findRootStream(const QString& name) const
{
    if (entries_.empty())
        return -1;
    // A walk of the root's tree; each entry is visited once, so a tree whose
    // links loop still ends.
    std::vector<std::uint32_t> pending{entries_.front().child};
    QSet<std::uint32_t> seen;
    while (!pending.empty()) {
        const std::uint32_t id = pending.back();
        pending.pop_back();
        if (id >= entries_.size() || seen.contains(id))
            continue;
        seen.insert(id);
        const OleDirectoryEntry& e = entries_[id];
        if (e.type == OleDirectoryEntry::Stream && e.name.compare(name, Qt::CaseInsensitive) == 0)
            return int(id);
        pending.push_back(e.left);
        pending.push_back(e.right);
    }
    return -1;
}

// Returns nullopt for a bad index, a stream larger than maxBytes, or a chain shorter than the size
// needs. A zero-size stream gives an empty array.
std::optional<QByteArray> OleCompoundFile::readStream(int index, std::int64_t maxBytes) const
{
    if (index < 0 || index >= int(entries_.size()))
        return std::nullopt;
    const OleDirectoryEntry& e = entries_[std::size_t(index)];
    if (e.size > std::uint64_t(maxBytes))
        return std::nullopt;
    const std::int64_t size = std::int64_t(e.size);
    QByteArray out;
    out.reserve(qsizetype(size));
    if (size == 0)
        return out;
    if (isMini(e.size)) {
        const std::int64_t miniSize = std::int64_t(1) << miniShift_;
        const std::int64_t sectorSize = std::int64_t(1) << sectorShift_;
        const auto sectors = miniChain(e.start, CeilDiv(size, miniSize));
        if (!sectors || std::int64_t(sectors->size()) < CeilDiv(size, miniSize))
            return std::nullopt;
        for (const std::uint32_t m : *sectors) {
            // Mini sector m sits at byte m * 64 of the mini stream, inside the mini stream's host
            // sector at / sectorSize. Example with 512-byte sectors: m = 10 is at byte 640, which
            // is host sector 1 at offset 128.
            const std::int64_t at = std::int64_t(m) * miniSize;
            const std::size_t host = std::size_t(at / sectorSize);
            if (host >= miniStreamSectors_.size())
                return std::nullopt;
            const auto block = source_.exact(sectorOffset(miniStreamSectors_[host]) + at % sectorSize, miniSize);
            if (!block)
                return std::nullopt;
            out.append(*block);
        }
    } else {
        const std::int64_t sectorSize = std::int64_t(1) << sectorShift_;
        const auto sectors = chain(e.start, CeilDiv(size, sectorSize));
        if (!sectors || std::int64_t(sectors->size()) < CeilDiv(size, sectorSize))
            return std::nullopt;
        for (const std::uint32_t s : *sectors) {
            // Only the bytes still needed are read from the last sector.
            const std::int64_t want = std::min<std::int64_t>(sectorSize, size - out.size());
            const auto block = source_.exact(sectorOffset(s), want);
            if (!block)
                return std::nullopt;
            out.append(*block);
        }
    }
    // Mini sectors are appended whole, so the tail past the stream's size is cut here.
    out.truncate(qsizetype(size));
    return out;
}

// Writes a complete new file to out, with each name in replaced given the mapped bytes. The layout
// is the big streams' sector runs, then the mini stream, mini FAT, directory, FAT and DIFAT, after
// a header block. Returns 0, InvalidFileFormatCode, or out.error() on a failed write.
int OleCompoundFile::writeCopy(platform::ItemFile& out, const std::map<QString, QByteArray>& replaced) const
{
    if (entries_.empty())
        return InvalidFileFormatCode;
    const std::int64_t sectorSize = std::int64_t(1) << sectorShift_;
    const std::int64_t miniSize = std::int64_t(1) << miniShift_;
    const std::int64_t perSector = sectorSize / 4;

    // The directory of the copy: every entry as it was; streams to add take an
    // unused slot or a new one and join the root's tree as leaves.
    std::vector<OleDirectoryEntry> dir = entries_;
    std::map<std::size_t, QByteArray> contents;
    // An existing root-level stream of that name keeps its slot. Otherwise the new entry takes the
    // first unused slot after the root, or a new one at the end. It is then hung at the empty link
    // reached by walking the root's tree with CompareNames. A link out of range or met twice fails
    // the copy.
    for (const auto& [name, bytes] : replaced) {
        int index = findRootStream(name);
        if (index < 0) {
            const auto unused = std::find_if(dir.begin() + 1, dir.end(), [](const OleDirectoryEntry& e) {
                return e.type == OleDirectoryEntry::Unused;
            });
            index = unused == dir.end() ? int(dir.size()) : int(unused - dir.begin());
            OleDirectoryEntry added = ParseEntry(EntryFor(name), majorVersion_);
            if (unused == dir.end())
                dir.push_back(added);
            else
                *unused = added;
            std::uint32_t* link = &dir.front().child;
            QSet<std::uint32_t> seen;
            while (*link != NoStream) {
                if (*link >= dir.size() || seen.contains(*link))
                    return InvalidFileFormatCode;
                seen.insert(*link);
                OleDirectoryEntry& node = dir[*link];
                link = CompareNames(name, node.name) < 0 ? &node.left : &node.right;
            }
            *link = std::uint32_t(index);
        }
        contents[std::size_t(index)] = bytes;
    }
    // Any entry type other than these four stops the copy before anything is written.
    for (const OleDirectoryEntry& e : dir) {
        if (e.type != OleDirectoryEntry::Unused && e.type != OleDirectoryEntry::Storage
            && e.type != OleDirectoryEntry::Stream && e.type != OleDirectoryEntry::Root)
            return InvalidFileFormatCode;
    }

    // Small streams go into the mini stream, the others into sectors of their own.
    struct Placed {
        std::size_t index;
        std::uint64_t size;
        std::uint32_t start = EndOfChain;
    };
    std::vector<Placed> big, small;
    // Index 0 is the root. Only stream entries are placed, each with its replacement's size or its
    // stored size; storage and unused entries keep their start and size.
    for (std::size_t i = 1; i < dir.size(); ++i) {
        if (dir[i].type != OleDirectoryEntry::Stream)
            continue;
        const auto c = contents.find(i);
        const std::uint64_t size = c != contents.end() ? std::uint64_t(c->second.size()) : dir[i].size;
        (isMini(size) ? small : big).push_back({i, size});
    }
    // Big streams get consecutive runs from sector 0, in directory order. Example with 512-byte
    // sectors: sizes 5000 and 4096 start at 0 and 10, leaving next at 18.
    std::int64_t next = 0;
    for (Placed& p : big) {
        p.start = std::uint32_t(next);
        next += CeilDiv(std::int64_t(p.size), sectorSize);
    }
    std::int64_t miniSectors = 0;
    for (Placed& p : small) {
        // An empty small stream takes no mini sector and keeps start EndOfChain.
        if (p.size == 0)
            continue;
        p.start = std::uint32_t(miniSectors);
        miniSectors += CeilDiv(std::int64_t(p.size), miniSize);
    }
    const std::int64_t miniStreamSize = miniSectors * miniSize;
    const std::int64_t miniStreamStart = next;
    next += CeilDiv(miniStreamSize, sectorSize);
    // The mini FAT needs 4 bytes for each mini sector.
    const std::int64_t miniFatSectors = CeilDiv(miniSectors * 4, sectorSize);
    const std::int64_t miniFatStart = next;
    next += miniFatSectors;
    const std::int64_t entriesPerSector = sectorSize / EntrySize;
    const std::int64_t dirSectors = CeilDiv(std::int64_t(dir.size()), entriesPerSector);
    const std::int64_t dirStart = next;
    next += dirSectors;
    std::int64_t fatCount = 1, difatCount = 0;
    // Finds the smallest FAT that has an entry for every sector, counting the FAT and DIFAT
    // sectors themselves. DIFAT sectors are needed only beyond 109 FAT sectors. Example: with next
    // at 18 and 512-byte sectors, one FAT sector covers 128 ≥ 19.
    for (;;) {
        difatCount = fatCount > HeaderDifatSlots ? CeilDiv(fatCount - HeaderDifatSlots, perSector - 1) : 0;
        if (fatCount * perSector >= next + fatCount + difatCount)
            break;
        ++fatCount;
    }
    const std::int64_t fatStart = next;
    const std::int64_t difatStart = fatStart + fatCount;
    const std::int64_t total = difatStart + difatCount;
    // Every sector number must stay below the marker values.
    if (total >= std::int64_t(MaxRegularSector))
        return InvalidFileFormatCode;

    // The allocation table: every region is one run of consecutive sectors.
    std::vector<std::uint32_t> fat(std::size_t(fatCount * perSector), FreeSector);
    const auto run = [&fat](std::int64_t start, std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i)
            fat[std::size_t(start + i)] = i + 1 < count ? std::uint32_t(start + i + 1) : EndOfChain;
    };
    for (const Placed& p : big)
        run(p.start, CeilDiv(std::int64_t(p.size), sectorSize));
    run(miniStreamStart, CeilDiv(miniStreamSize, sectorSize));
    run(miniFatStart, miniFatSectors);
    run(dirStart, dirSectors);
    for (std::int64_t i = 0; i < fatCount; ++i)
        fat[std::size_t(fatStart + i)] = FatSector;
    for (std::int64_t i = 0; i < difatCount; ++i)
        fat[std::size_t(difatStart + i)] = DifatSector;

    // Sector n starts at (n + 1) * sectorSize, because the header takes the first sector-sized
    // block.
    const auto writeAt = [&](std::int64_t sector, const QByteArray& bytes) {
        return out.write((sector + 1) * sectorSize, bytes);
    };
    // Example: 1000 bytes padded to a 512 unit become 1024.
    const auto padded = [](QByteArray bytes, std::int64_t unit) {
        bytes.append(QByteArray(qsizetype(CeilDiv(bytes.size(), unit) * unit - bytes.size()), '\0'));
        return bytes;
    };
    // For an unchanged stream the bytes are read back from the source with no size cap.
    const auto content = [&](const Placed& p) -> std::optional<QByteArray> {
        const auto c = contents.find(p.index);
        if (c != contents.end())
            return c->second;
        return readStream(int(p.index), std::numeric_limits<std::int64_t>::max());
    };

    // Big streams are copied sector run by sector run, never held whole.
    for (const Placed& p : big) {
        const auto c = contents.find(p.index);
        if (c != contents.end()) {
            if (!writeAt(p.start, padded(c->second, sectorSize)))
                return out.error();
            continue;
        }
        const auto sectors = chain(dir[p.index].start, CeilDiv(std::int64_t(p.size), sectorSize));
        if (!sectors || std::int64_t(sectors->size()) != CeilDiv(std::int64_t(p.size), sectorSize))
            return InvalidFileFormatCode;
        std::int64_t remaining = std::int64_t(p.size);
        for (std::size_t i = 0; i < sectors->size(); ++i) {
            const std::int64_t want = std::min(sectorSize, remaining);
            const auto block = source_.exact(sectorOffset((*sectors)[i]), want);
            if (!block)
                return InvalidFileFormatCode;
            if (!writeAt(p.start + std::int64_t(i), padded(*block, sectorSize)))
                return out.error();
            remaining -= want;
        }
    }
    // Small streams are appended in the same order their mini starts were assigned, so each begins
    // at byte p.start * 64. Mini FAT entries past the last mini sector stay FreeSector.
    QByteArray miniStream;
    std::vector<std::uint32_t> miniFat(std::size_t(miniFatSectors * perSector), FreeSector);
    for (const Placed& p : small) {
        if (p.size == 0)
            continue;
        const auto bytes = content(p);
        // The bytes must match the size already used for the layout, or the offsets written above
        // would be wrong.
        if (!bytes || std::uint64_t(bytes->size()) != p.size)
            return InvalidFileFormatCode;
        miniStream.append(padded(*bytes, miniSize));
        const std::int64_t count = CeilDiv(std::int64_t(p.size), miniSize);
        for (std::int64_t i = 0; i < count; ++i)
            miniFat[std::size_t(p.start + i)] = i + 1 < count ? std::uint32_t(p.start + i + 1) : EndOfChain;
    }
    const auto tableBytes = [](const std::vector<std::uint32_t>& table) {
        QByteArray bytes(qsizetype(table.size() * 4), '\0');
        for (std::size_t i = 0; i < table.size(); ++i)
            PutLe32(bytes, qsizetype(i * 4), table[i]);
        return bytes;
    };
    if (!miniStream.isEmpty() && !writeAt(miniStreamStart, padded(miniStream, sectorSize)))
        return out.error();
    if (miniFatSectors > 0 && !writeAt(miniFatStart, tableBytes(miniFat)))
        return out.error();

    // Each entry keeps its raw bytes, with links, start and size rewritten. The root's start and
    // size now describe the new mini stream. The 64-bit size is written as two 32-bit halves.
    QByteArray dirBytes;
    for (std::size_t i = 0; i < dir.size(); ++i) {
        QByteArray raw = dir[i].raw;
        raw.resize(EntrySize, '\0');
        PutLe32(raw, LeftAt, dir[i].left);
        PutLe32(raw, RightAt, dir[i].right);
        PutLe32(raw, ChildAt, dir[i].child);
        std::uint32_t start = dir[i].start;
        std::uint64_t size = dir[i].size;
        if (i == 0) {
            start = miniStreamSize > 0 ? std::uint32_t(miniStreamStart) : EndOfChain;
            size = std::uint64_t(miniStreamSize);
        } else if (dir[i].type == OleDirectoryEntry::Stream) {
            const auto placed = [&](const std::vector<Placed>& list) {
                return std::find_if(list.begin(), list.end(), [i](const Placed& p) { return p.index == i; });
            };
            const auto b = placed(big);
            const auto s = placed(small);
            // Every stream entry past the root was put in exactly one of the two lists, so one
            // search always succeeds.
            const Placed& p = b != big.end() ? *b : *s;
            start = p.start;
            size = p.size;
        }
        PutLe32(raw, StartAt, start);
        PutLe32(raw, SizeAt, std::uint32_t(size));
        PutLe32(raw, SizeAt + 4, std::uint32_t(size >> 32));
        dirBytes.append(raw);
    }
    // The last directory sector is filled with empty entries whose links are NoStream.
    while (dirBytes.size() < dirSectors * sectorSize) {
        QByteArray empty(EntrySize, '\0');
        PutLe32(empty, LeftAt, NoStream);
        PutLe32(empty, RightAt, NoStream);
        PutLe32(empty, ChildAt, NoStream);
        dirBytes.append(empty);
    }
    if (!writeAt(dirStart, dirBytes) || !writeAt(fatStart, tableBytes(fat)))
        return out.error();

    std::vector<std::uint32_t> fatList;
    for (std::int64_t i = 0; i < fatCount; ++i)
        fatList.push_back(std::uint32_t(fatStart + i));
    // DIFAT sector d lists FAT sectors from 109 + d * (perSector - 1). Its last slot links to the
    // next DIFAT sector, or holds EndOfChain.
    for (std::int64_t d = 0; d < difatCount; ++d) {
        std::vector<std::uint32_t> block(std::size_t(perSector), FreeSector);
        for (std::int64_t i = 0; i < perSector - 1; ++i) {
            const std::int64_t f = HeaderDifatSlots + d * (perSector - 1) + i;
            if (f < fatCount)
                block[std::size_t(i)] = fatList[std::size_t(f)];
        }
        block.back() = d + 1 < difatCount ? std::uint32_t(difatStart + d + 1) : EndOfChain;
        if (!writeAt(difatStart + d, tableBytes(block)))
            return out.error();
    }

    // The header starts from the source's own header and only the sector counts and starting
    // sectors change. The directory sector count is written as 0 for version 3.
    QByteArray header = header_;
    PutLe32(header, DirectorySectorCountAt, majorVersion_ == 3 ? 0 : std::uint32_t(dirSectors));
    PutLe32(header, FatSectorCountAt, std::uint32_t(fatCount));
    PutLe32(header, FirstDirectorySectorAt, std::uint32_t(dirStart));
    PutLe32(header, FirstMiniFatSectorAt, miniFatSectors > 0 ? std::uint32_t(miniFatStart) : EndOfChain);
    PutLe32(header, MiniFatSectorCountAt, std::uint32_t(miniFatSectors));
    PutLe32(header, FirstDifatSectorAt, difatCount > 0 ? std::uint32_t(difatStart) : EndOfChain);
    PutLe32(header, DifatSectorCountAt, std::uint32_t(difatCount));
    // The header lists the first 109 FAT sectors, with FreeSector in unused slots.
    for (int i = 0; i < HeaderDifatSlots; ++i)
        PutLe32(header, HeaderDifatOffset + 4 * i, i < fatCount ? fatList[std::size_t(i)] : FreeSector);
    // The 512-byte header is padded to a full sector, so version 4 files keep their 4096-byte
    // first block.
    header.append(QByteArray(qsizetype(sectorSize - HeaderSize), '\0'));
    if (!out.write(0, header))
        return out.error();
    // Cutting out to (total + 1) sectors drops any bytes left past the new layout.
    return out.truncate((total + 1) * sectorSize) ? 0 : out.error();
}

} // namespace quelt
