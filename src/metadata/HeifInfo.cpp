/*
 * Recognises HEIF and AVIF files by the brands in their leading 'ftyp' box, then reads the
 * top-level 'meta' box into memory and takes two things from it: the primary item's width and
 * height from an 'ispe' property, and the EXIF item's TIFF structure. MetaReader first indexes the
 * children of 'meta' by type. Every later lookup goes through that index: 'pitm' names the primary
 * item, 'iprp' with its 'ipco' and 'ipma' gives its size, and 'iinf', then 'iloc', then the file
 * or 'idat' give the EXIF bytes. Any truncated or out-of-range structure ends that lookup quietly
 * and leaves its HeifInfo fields unset.
 */
#include "metadata/HeifInfo.h"

#include "metadata/ByteCursor.h"
#include "metadata/IsoBoxes.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <vector>

namespace quelt {
namespace {

// Bounds the 'ftyp' payload scanned for brands: 256 bytes hold the major brand, the minor version
// and up to 62 compatible brands.
constexpr int FtypReadSize = 256;
constexpr int FullBoxHeaderSize = 4; // version and flags
// Any one of these, as major or compatible brand, marks the file as HEIF.
constexpr std::array<QByteArrayView, 10> HeifBrands = {"mif1", "msf1", "heic", "heix", "heim",
                                                       "heis", "hevc", "hevx", "avif", "avis"};
constexpr QByteArrayView ExifItemType("Exif");
// iloc construction methods (ISO/IEC 14496-12, 8.11.3.3)
constexpr std::uint64_t FromFile = 0;
// Construction methods other than these two make itemBytes give up.
constexpr std::uint64_t FromIdat = 1;
// Properties held per file at most; 'ipma' indices beyond are not looked up.
constexpr int MaxHeifProperties = 4096;
// The smallest iloc item: ID, data reference, extent count (version 0, no sizes).
constexpr int MinIlocItemBytes = 6;

// The 1-byte version and 24-bit flags that open every full box.
struct FullBox {
    std::uint64_t version = 0;
    std::uint64_t flags = 0;
};

// Advances the cursor by the 4 header bytes; either read failing gives nothing, so callers stop
// before reading fields at the wrong place.
std::optional<FullBox> ReadFullBoxHeader(ByteCursor& cursor)
{
    const auto version = cursor.u8();
    const auto flags = cursor.number(3);
    if (!version || !flags)
        return std::nullopt;
    return FullBox{*version, *flags};
}

// A box inside the meta box held in memory; offsets are relative to that memory.
struct MetaChild {
    // Offsets are relative to the start of the 'meta' payload held in meta_, not to the file.
    IsoBox box;
    QByteArrayView payload;
};

struct Extent {
    std::uint64_t offset = 0;
    std::uint64_t length = 0; // 0: to the end of the source
};

// Method defaults to FromFile because a version 0 'iloc' has no construction method field.
struct ItemLocation {
    std::uint64_t method = FromFile;
    std::uint64_t baseOffset = 0;
    std::vector<Extent> extents;
};

// Reads the 'meta' box of a HEIF file already in memory.
class MetaReader {
public:
    // meta_ is declared before metaSource_, so it is filled before the memory source is built on
    // it; file_ is only referenced, so the source must outlive the reader.
    MetaReader(const ByteSource& file, QByteArray meta, std::int64_t metaFileOffset)
        : file_(file), meta_(std::move(meta)), metaSource_(MemorySource(meta_)), metaFileOffset_(metaFileOffset)
    {
    }

    // The children index must be built first, because primaryItem, readSize and readExif all look
    // boxes up in it.
    void read(HeifInfo& out)
    {
        // 'meta' is a full box: its children follow version and flags.
        IsoBoxWalk walk(metaSource_, FullBoxHeaderSize, meta_.size());
        while (const std::optional<IsoBox> box = walk.next()) {
            // A repeated box type is ignored, so a second 'iloc' or 'iprp' never overrides the
            // first.
            if (!children_.contains(box->type)) // the first box of a type counts
                children_.insert(box->type, MetaChild{*box, QByteArrayView(meta_).sliced(box->payload, box->payloadSize())});
        }
        const std::optional<std::uint64_t> primary = primaryItem();
        readSize(primary, out);
        readExif(out);
    }

private:
    // The type is copied to a QByteArray because the hash is keyed by QByteArray.
    std::optional<QByteArrayView> child(QByteArrayView type) const
    {
        const auto found = children_.constFind(type.toByteArray());
        return found == children_.constEnd() ? std::nullopt : std::optional(found->payload);
    }

    std::optional<std::uint64_t> primaryItem() const
    {
        const auto pitm = child("pitm");
        if (!pitm)
            return std::nullopt;
        ByteCursor cursor(*pitm);
        const auto box = ReadFullBoxHeader(cursor);
        if (!box)
            return std::nullopt;
        // Version 0 stores a 16-bit item ID, later versions a 32-bit one; a short payload gives
        // nothing.
        return cursor.number(box->version == 0 ? 2 : 4);
    }

    // The ID of the first item of type 'Exif' in 'iinf'.
    std::optional<std::uint64_t> exifItem() const
    {
        const auto iinf = child("iinf");
        if (!iinf)
            return std::nullopt;
        ByteCursor cursor(*iinf);
        const auto box = ReadFullBoxHeader(cursor);
        if (!box)
            return std::nullopt;
        // The entry count is 16-bit in version 0 and 32-bit otherwise.
        const auto count = cursor.number(box->version == 0 ? 2 : 4);
        if (!count)
            return std::nullopt;
        // The 'infe' offsets from the walk below are relative to this point, so entriesStart is
        // added back when slicing each entry.
        const std::int64_t entriesStart = cursor.position();
        const ByteSource entries = MemorySource(iinf->sliced(entriesStart));
        IsoBoxWalk walk(entries);
        for (std::uint64_t i = 0; i < *count; ++i) {
            const std::optional<IsoBox> infe = walk.next();
            if (!infe)
                return std::nullopt;
            // A non-'infe' box still uses up one of the counted entries.
            if (infe->type != QByteArrayView("infe"))
                continue;
            ByteCursor entry(iinf->sliced(entriesStart + infe->payload, infe->payloadSize()));
            const auto header = ReadFullBoxHeader(entry);
            // Versions 0 and 1 name a content type, not an item type.
            if (!header || header->version < 2)
                continue;
            // Version 2 uses a 16-bit item ID and version 3 a 32-bit one; the 4-byte item type
            // follows a 16-bit protection index.
            const auto id = entry.number(header->version == 2 ? 2 : 4);
            entry.skip(2); // protection index
            const auto type = entry.bytes(4);
            if (id && type && *type == ExifItemType)
                return id;
        }
        return std::nullopt;
    }

    // Where 'iloc' says the item lies (ISO/IEC 14496-12, 8.11.3).
    std::optional<ItemLocation> locate(std::uint64_t item) const
    {
        const auto iloc = child("iloc");
        if (!iloc)
            return std::nullopt;
        ByteCursor cursor(*iloc);
        const auto box = ReadFullBoxHeader(cursor);
        // Only versions 0 to 2 have a known layout.
        if (!box || box->version > 2)
            return std::nullopt;
        const auto sizes = cursor.u8();
        const auto moreSizes = cursor.u8();
        if (!sizes || !moreSizes)
            return std::nullopt;
        // Each nibble is a field size in bytes; for example sizes 0x44 and moreSizes 0x40 give
        // 4-byte offsets, lengths and base offsets and, in version 0, no extent index.
        const int offsetSize = int(*sizes >> 4);
        const int lengthSize = int(*sizes & 0xF);
        const int baseOffsetSize = int(*moreSizes >> 4);
        const int indexSize = box->version >= 1 ? int(*moreSizes & 0xF) : 0;
        // Only 0, 4 or 8 bytes are accepted, so a malformed size byte stops the read instead of
        // misaligning it.
        const auto valid = [](int size) { return size == 0 || size == 4 || size == 8; };
        if (!valid(offsetSize) || !valid(lengthSize) || !valid(baseOffsetSize) || !valid(indexSize))
            return std::nullopt;
        const int idSize = box->version < 2 ? 2 : 4;
        const auto count = cursor.number(idSize);
        // Each item takes at least 6 bytes, so with 60 bytes left a count above 10 cannot be
        // genuine and is refused before looping.
        if (!count || *count > std::uint64_t(cursor.remaining() / MinIlocItemBytes))
            return std::nullopt;
        // Bytes per extent, e.g. 0 + 4 + 4 = 8; used both to skip other items and to check that
        // the extents fit.
        const std::int64_t extentSize = indexSize + offsetSize + lengthSize;
        for (std::uint64_t i = 0; i < *count; ++i) {
            const auto id = cursor.number(idSize);
            ItemLocation location;
            if (box->version >= 1) {
                const auto method = cursor.u16();
                if (!method)
                    return std::nullopt;
                // Only the low 4 bits of this 16-bit field hold the construction method.
                location.method = *method & 0xF;
            }
            cursor.skip(2); // data reference index
            const auto base = cursor.number(baseOffsetSize);
            const auto extentCount = cursor.u16();
            // The extents are checked to fit in what remains before they are skipped or read; at
            // most 65535 extents of 24 bytes cannot overflow the product.
            if (!id || !base || !extentCount || std::int64_t(*extentCount) * extentSize > cursor.remaining())
                return std::nullopt;
            // Items other than the one wanted are stepped over by their extent bytes alone; the
            // first entry with the wanted ID wins.
            if (*id != item) {
                cursor.skip(std::int64_t(*extentCount) * extentSize);
                continue;
            }
            location.baseOffset = *base;
            for (std::uint64_t e = 0; e < *extentCount; ++e) {
                cursor.skip(indexSize);
                const auto offset = cursor.number(offsetSize);
                const auto length = cursor.number(lengthSize);
                if (!offset || !length)
                    return std::nullopt;
                location.extents.push_back({*offset, *length});
            }
            return location;
        }
        return std::nullopt;
    }

    // The item's bytes, its extents joined; nothing when any extent falls outside.
    std::optional<QByteArray> itemBytes(const ItemLocation& location, std::int64_t& fileOffset) const
    {
        // By default extents are read from the whole file, so positions in the source are already
        // file positions.
        const ByteSource* source = &file_;
        std::int64_t sourceFileOffset = 0;
        ByteSource idat;
        if (location.method == FromIdat) {
            const auto found = children_.constFind(QByteArray("idat"));
            if (found == children_.constEnd())
                return std::nullopt;
            idat = MemorySource(found->payload);
            source = &idat;
            // The 'idat' payload lies in meta_, so its file position is the 'meta' payload's file
            // offset plus the payload's offset within meta_.
            sourceFileOffset = metaFileOffset_ + found->box.payload;
        } else if (location.method != FromFile) {
            return std::nullopt;
        }
        QByteArray bytes;
        for (const Extent& extent : location.extents) {
            // The base and each extent offset must each lie within the source before they are
            // added.
            if (location.baseOffset > std::uint64_t(source->size) || extent.offset > std::uint64_t(source->size))
                return std::nullopt;
            const std::int64_t at = std::int64_t(location.baseOffset + extent.offset);
            // Length 0 means up to the source's end, e.g. size 1000 and start 200 give 800; a huge
            // length is clamped so that it stays non-negative and is then refused by the bound
            // below.
            const std::int64_t length = extent.length == 0 ? source->size - at : std::int64_t(std::min<std::uint64_t>(extent.length, std::uint64_t(INT64_MAX)));
            // A start beyond the source gives a negative length; the joined item may total at most
            // MaxHeifExifBytes, so with 3 MiB gathered the next extent may hold at most 1 MiB.
            if (length < 0 || length > MaxHeifExifBytes - bytes.size())
                return std::nullopt;
            const std::optional<QByteArray> part = source->exact(at, length);
            if (!part)
                return std::nullopt;
            // fileOffset records the file position of the item's first byte, taken from the first
            // extent.
            if (bytes.isEmpty())
                fileOffset = sourceFileOffset + at;
            bytes += *part;
        }
        return bytes;
    }

    // The EXIF item: a 32-bit offset to the TIFF header, then the bytes up to it
    // (often "Exif" and two NULs), then the TIFF structure (ISO/IEC 23008-12, A.2.1).
    void readExif(HeifInfo& out) const
    {
        const auto item = exifItem();
        if (!item)
            return;
        const auto location = locate(*item);
        if (!location)
            return;
        std::int64_t fileOffset = 0;
        const auto bytes = itemBytes(*location, fileOffset);
        if (!bytes)
            return;
        ByteCursor cursor(*bytes);
        const auto headerOffset = cursor.u32();
        // The 32-bit value counts bytes after itself, e.g. 6 skips "Exif" and two NULs, so the
        // TIFF header starts at byte 10 of the item.
        if (!headerOffset || !cursor.skip(std::int64_t(*headerOffset)))
            return;
        const std::int64_t tiffStart = cursor.position();
        // The TIFF start's file position is passed along so that offsets found in the EXIF data
        // can be mapped back to the file.
        ParseTIFFStructure(QByteArrayView(*bytes).sliced(tiffStart), fileOffset + tiffStart, out.exif);
    }

    // The 'ispe' property that 'ipma' gives the primary item.
    void readSize(std::optional<std::uint64_t> primary, HeifInfo& out) const
    {
        const auto iprp = children_.constFind(QByteArray("iprp"));
        if (!primary || iprp == children_.constEnd())
            return;
        const ByteSource properties = MemorySource(iprp->payload);
        std::optional<IsoBox> ipco;
        std::vector<IsoBox> ipmas;
        IsoBoxWalk walk(properties);
        while (const auto box = walk.next()) {
            // Only the first 'ipco' is used, while every 'ipma' is searched in turn for the
            // primary item.
            if (box->type == QByteArrayView("ipco") && !ipco)
                ipco = box;
            else if (box->type == QByteArrayView("ipma"))
                ipmas.push_back(*box);
        }
        if (!ipco)
            return;
        std::vector<IsoBox> list;
        // This walk is limited to the 'ipco' payload and keeps at most MaxHeifProperties boxes, so
        // indices beyond those are skipped below.
        IsoBoxWalk items(properties, ipco->payload, ipco->end);
        while (list.size() < std::size_t(MaxHeifProperties)) {
            const auto box = items.next();
            if (!box)
                break;
            list.push_back(*box);
        }
        for (const IsoBox& ipma : ipmas) {
            for (const std::uint64_t index : associations(iprp->payload.sliced(ipma.payload, ipma.payloadSize()), *primary)) {
                // Indices are 1-based and 0 means no property, so index 1 selects list[0].
                if (index == 0 || index > list.size())
                    continue;
                const IsoBox& property = list[std::size_t(index - 1)];
                if (property.type != QByteArrayView("ispe"))
                    continue;
                ByteCursor cursor(iprp->payload.sliced(property.payload, property.payloadSize()));
                const auto header = ReadFullBoxHeader(cursor);
                const auto width = cursor.u32();
                const auto height = cursor.u32();
                // The first 'ispe' with a readable header and both sizes fitting in 32-bit signed
                // integers sets the size and ends the search.
                if (header && width && height && *width <= INT32_MAX && *height <= INT32_MAX) {
                    out.width = std::int32_t(*width);
                    out.height = std::int32_t(*height);
                    return;
                }
            }
        }
    }

    // The 1-based property indices 'ipma' lists for `item` (ISO/IEC 23008-12, 9.3.2).
    static std::vector<std::uint64_t> associations(QByteArrayView ipma, std::uint64_t item)
    {
        ByteCursor cursor(ipma);
        const auto box = ReadFullBoxHeader(cursor);
        const auto count = cursor.u32();
        if (!box || !count)
            return {};
        const int idSize = box->version < 1 ? 2 : 4;
        // Flag bit 0 selects 16-bit association entries instead of 8-bit ones; the top bit of each
        // is an essential flag, not part of the index.
        const int indexSize = (box->flags & 1) ? 2 : 1;
        // For example the 8-bit entry 0x83 has the essential bit set and gives index 3.
        const std::uint64_t indexMask = indexSize == 2 ? 0x7FFF : 0x7F;
        // Each entry takes at least its ID and its association count.
        if (*count > std::uint64_t(cursor.remaining() / (idSize + 1)))
            return {};
        for (std::uint64_t i = 0; i < *count; ++i) {
            const auto id = cursor.number(idSize);
            const auto n = cursor.u8();
            if (!id || !n)
                return {};
            std::vector<std::uint64_t> indices;
            for (std::uint64_t a = 0; a < *n; ++a) {
                const auto value = cursor.number(indexSize);
                if (!value)
                    return {};
                indices.push_back(*value & indexMask);
            }
            // Only the first entry for the item counts; later entries for it are never reached.
            if (*id == item)
                return indices;
        }
        return {};
    }

    const ByteSource& file_;
    QByteArray meta_;
    ByteSource metaSource_;
    std::int64_t metaFileOffset_;
    // Keyed by the four-character box type; holds the first box of each type found directly in
    // 'meta'.
    QHash<QByteArray, MetaChild> children_;
};

} // namespace

// Brands sit at payload bytes 0 (major) and 8, 12 and so on (compatible); byte 4 holds the minor
// version and is skipped. For example "avif", a minor version, "mif1" matches at offset 0.
bool HasHeifBrand(const ByteSource& source)
{
    IsoBoxWalk walk(source);
    const std::optional<IsoBox> ftyp = walk.next();
    if (!ftyp || ftyp->type != QByteArrayView("ftyp"))
        return false;
    // major brand, minor version, compatible brands
    const QByteArray brands = source.read(ftyp->payload, std::min<std::int64_t>(ftyp->payloadSize(), FtypReadSize));
    for (qsizetype at = 0; at + 4 <= brands.size(); at += 4) {
        if (at == 4)
            continue; // the minor version
        const QByteArrayView brand = QByteArrayView(brands).sliced(at, 4);
        if (std::find(HeifBrands.begin(), HeifBrands.end(), brand) != HeifBrands.end())
            return true;
    }
    return false;
}

HeifInfo ParseHeifInfo(const ByteSource& source)
{
    HeifInfo out;
    if (!HasHeifBrand(source))
        return out;
    // isHeif is set as soon as the brand matches, even when no 'meta' box can be read afterwards.
    out.isHeif = true;
    IsoBoxWalk top(source);
    const std::optional<IsoBox> meta = top.find("meta");
    if (!meta)
        return out;
    // A 'meta' payload over MaxHeifMetaBytes or unreadable leaves the size and EXIF unset.
    const std::optional<QByteArray> bytes = IsoBoxPayload(source, *meta, MaxHeifMetaBytes);
    if (!bytes)
        return out;
    // meta->payload, the payload's file offset, lets idat-stored items report file positions.
    MetaReader(source, *bytes, meta->payload).read(out);
    return out;
}

} // namespace quelt
