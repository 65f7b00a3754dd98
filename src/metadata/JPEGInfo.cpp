/*
 * Reads a JPEG's segments, or a bare TIFF file, into a JPEGInfo. Segments are walked for the JFIF
 * header, the SOF0 frame header and Exif APP1 data, whose TIFF structure TiffParser walks from a
 * memory copy. The parser follows the IFD chain, replaces sub-IFD pointer entries with the entries
 * of the IFD they point to, and reads maker notes with a byte order and value base of their own.
 * Each entry's value is decoded into numbers and locale text under size budgets. FindExifEntry and
 * GetExifValue then look entries up by hex tag and IFD name, mapping some numeric codes to names.
 */
#include "metadata/JPEGInfo.h"

#include "metadata/ByteSource.h"
#include "platform/ItemFile.h"
#include "platform/ProgramFiles.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace quelt {
namespace {

// Smaller sources are not parsed at all, and Parse returns a default JPEGInfo.
constexpr int MinimumFileSize = 6;
constexpr std::uint8_t MarkerPrefix = 0xFF;
constexpr std::uint8_t MarkerAPP0 = 0xE0;
constexpr std::uint8_t MarkerAPP1 = 0xE1;
constexpr std::uint8_t MarkerSOF0 = 0xC0;
// Image data follows the start-of-scan segment; nothing of the header lies beyond.
constexpr std::uint8_t MarkerSOS = 0xDA;
constexpr std::uint8_t MarkerEOI = 0xD9;
constexpr QByteArrayView JFIFId("JFIF\0", 5);
constexpr QByteArrayView ExifId("Exif\0\0", 6);
constexpr int JFIFFieldsSize = 14; // identifier, version, units, densities, thumbnail size
// The SOF0 fields read are a precision byte, a big-endian height and width of two bytes each, the
// component count, and three bytes kept as Latin-1 text.
constexpr int SOF0FieldsSize = 9;

constexpr int TIFFHeaderSize = 8;
// Each entry holds a tag (2 bytes), a type (2), a count (4) and a 4-byte field that contains
// either the value itself or its offset.
constexpr int IFDEntrySize = 12;
// Sub-IFDs inside sub-IFDs (a maker note in the EXIF IFD) nest this deep at most.
constexpr int MaxIFDDepth = 4;

// The values are TIFF field type numbers; ExifTypeSize gives the element size of each by the same
// number.
enum Type : std::uint8_t {
    Byte = 1, Ascii = 2, Short = 3, Long = 4, Rational = 5, SByte = 6, Undefined = 7,
    SShort = 8, SLong = 9, SRational = 10, Float = 11, Double = 12,
};

// Entries that point to IFDs of their own, and the names of those IFDs.
struct SubIFDRule {
    std::uint16_t tag;
    const char* name;
};
// An entry with one of these tags is not stored. Its field is read as an IFD offset, and that IFD
// is parsed under the name given here.
constexpr SubIFDRule SubIFDRules[] = {
    {0x8769, "SubExif"},
    {0x8825, "GPS IFD"},
    {0xA005, "Interoperability IFD"},
    {0x927C, "Maker Note (Unknown)"},
};

// How the maker note of each camera make is laid out.
struct MakerNoteRule {
    const char* make;
    QByteArrayView signature; // the bytes the note starts with; empty: no check
    int ifdStart;             // where the IFD starts after the note's start
    const char* name;
};
// A rule applies only when the make equals the trimmed text of entry "10F". When there is a
// signature, the note must begin with it and its IFD starts ifdStart bytes in. Value offsets
// inside these notes keep the TIFF header as their base.
constexpr MakerNoteRule MakerNoteRules[] = {
    {"NIKON", "Nikon", 8, "Maker Note (Nikon)"},
    {"OLYMPUS OPTICAL CO.,LTD", "OLYMP", 8, "Maker Note (Olympus)"},
    {"SIGMA", "SIGMA", 8, "Maker Note (Sigma)"},
    {"FOVEON", {}, 0, "Maker Note (Unknown)"},
    {"Hewlett-Packard", {}, 0, "Maker Note (Hewlett-Packard)"},
    {"CASIO", {}, 0, "Maker Note (Casio)"},
    {"Canon", {}, 0, "Maker Note (Canon)"},
    {"Minolta Co., Ltd.", {}, 0, "Maker Note (Minolta)"},
    {"SANYO Electric Co.,Ltd.", "SANYO", 8, "Maker Note (Sanyo)"},
};
// FujiFilm notes carry their IFD offset and are little-endian whatever the file.
constexpr const char* FujiMake = "FUJIFILM";
constexpr QByteArrayView FujiSignature("FUJIFILM");
constexpr const char* FujiName = "Maker Note (FujiFilm)";
constexpr int FujiOffsetSize = 4;
// One rule's signature is read over six bytes and cut at the first NUL before it is compared.
constexpr int SanyoSignatureBytes = 6;

struct CodeName {
    int code;
    const char* name;
};
struct CodedTag {
    const char* tag;
    std::vector<CodeName> names;
};
// Keys are the upper-case hexadecimal tag texts that readEntries produces, without leading zeros.
// The table is built once on first use.
const std::vector<CodedTag>& CodedTags()
{
    static const std::vector<CodedTag> table = {
        {"103", {{1, "Uncompressed"}, {6, "JPEG"}}},
        {"106", {{2, "RGB"}, {6, "YCbCr"}}},
        {"112", {{1, "RVT-CVL"}, {2, "RVT-CVR"}, {3, "RVB-CVR"}, {4, "RVB-CVL"}, {5, "RVL-CVT"},
                 {6, "RVR-CVT"}, {7, "RVR-CVB"}, {8, "RVL-CVB"}}},
        {"11C", {{1, "Chunky Format"}, {2, "Planar Format"}}},
        {"213", {{1, "Centered"}, {2, "Co-sited"}}},
        {"128", {{2, "Inches"}, {3, "Centimeters"}}},
        {"8822", {{0, "Not Defiend"}, {1, "Manual"}, {2, "Normal Program"}, {3, "Aperture Priority"},
                  {4, "Shutter Priority"}, {5, "Creative Program"}, {6, "Action Program"},
                  {7, "Portrait Program"}, {8, "Landscape Mode"}}},
        {"9207", {{0, "Unknown"}, {1, "Average"}, {2, "Center Weighted Average"}, {3, "Spot"},
                  {4, "MultiSpot"}, {5, "Pattern"}, {6, "Partial"}}},
        {"9208", {{0, "Unknown"}, {1, "Daylight"}, {2, "Fluorescent"}, {3, "Tungsten"}, {4, "Flash"},
                  {9, "Fine Weather"}, {10, "Cloudy Weather"}, {11, "Shade"}, {12, "Daylight Fluorescent"},
                  {13, "Day White Fluorescent"}, {14, "Cool White Fluorescent"}, {15, "White Fluorescent"},
                  {17, "Standard Light A"}, {18, "Standard Light B"}, {19, "Standard Light C"}, {20, "D55"},
                  {21, "D65"}, {22, "D75"}, {23, "D50"}, {24, "ISO Studio Tungsten"}, {255, "Other Light Source"}}},
    };
    return table;
}

// Reads up to 8 bytes as an unsigned number. With littleEndian the last byte is the most
// significant, so bytes 01 02 give 0x0201 instead of 0x0102. A longer view uses only its first 8
// bytes.
std::uint64_t ReadNumber(QByteArrayView bytes, bool littleEndian)
{
    std::uint64_t value = 0;
    const qsizetype n = std::min<qsizetype>(bytes.size(), 8);
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype at = littleEndian ? n - 1 - i : i;
        value = (value << 8) | std::uint8_t(bytes[at]);
    }
    return value;
}

std::uint32_t BigEndian16(QByteArrayView bytes, qsizetype at)
{
    // Needs at least at + 2 bytes; both callers check the field size before reading.
    return std::uint32_t(ReadNumber(bytes.sliced(at, 2), false));
}

// num / den rounded to 2 decimals, a half to the even one.
double RoundedQuotient(std::int64_t num, std::int64_t den)
{
    // Moves the sign onto the numerator, so that only num decides the sign of the result.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool negative = num < 0;
    // The 128-bit product keeps num times 100, and the negation of the smallest int64, from
    // overflowing. Worked: 3/8 gives n 300, q 37 and remainder 4; twice the remainder is 8, equal
    // to den, and q is odd, so q becomes 38 and the result 0.38. With 1/8, q is 12, which is even,
    // so the result stays 0.12.
    const __int128 n = __int128(negative ? -__int128(num) : num) * 100;
    __int128 q = n / den;
    const __int128 twice = (n % den) * 2;
    if (twice > den || (twice == den && (q & 1)))
        ++q;
    const double value = double(q) / 100.0;
    return negative ? -value : value;
}

// The user's locale without group separators, as numbers in texts are shown.
const QLocale& DisplayLocale()
{
    // Built once on first use, so later changes to the system locale are not seen. The number 1234
    // shows as "1234", without a group separator.
    static const QLocale locale = [] {
        QLocale l = QLocale::system();
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return locale;
}

// Walks the TIFF structure of one file.
class TiffParser {
public:
    // base is where the TIFF header lies in the source, and fileBase is where it lies in the file.
    // Offsets are read relative to the first and reported relative to the second.
    TiffParser(const ByteSource& source, std::int64_t base, std::int64_t fileBase, JPEGInfo& info)
        : source_(source), base_(base), fileBase_(fileBase), info_(info), locale_(DisplayLocale())
    {
    }

    void parse()
    {
        const auto header = bytes(0, TIFFHeaderSize);
        // Exif is marked present and the base is recorded even when the 8-byte header cannot be
        // read.
        info_.ExifPresent = true;
        info_.TIFFBase = std::int32_t(fileBase_);
        if (!header)
            return;
        // Any header other than "II" is read big-endian.
        littleEndian_ = header->startsWith("II");
        info_.ByteOrder = littleEndian_ ? 0 : 1;
        const std::uint32_t ifd0 = std::uint32_t(number(QByteArrayView(*header).sliced(4, 4)));
        info_.IFD0Offset = std::int32_t(ifd0);
        std::int64_t next = ifd0;
        // IFD0, IFD1 and so on are read along the next-IFD chain. The walk stops at an offset of
        // 0, at an IFD seen before, or after MaxExifIFDs IFDs.
        for (int n = 0; next != 0 && n < MaxExifIFDs; ++n)
            next = parseIFD(next, QStringLiteral("IFD%1").arg(n), 0);
    }

private:
    // Bytes at an offset from the TIFF header, exactly `length` of them.
    std::optional<QByteArray> bytes(std::int64_t offset, std::int64_t length) const
    {
        // A negative offset gives nothing, so no read starts before base_.
        if (offset < 0)
            return std::nullopt;
        return source_.exact(base_ + offset, length);
    }

    std::uint64_t number(QByteArrayView b) const { return ReadNumber(b, littleEndian_); }

    QString make() const
    {
        // Only entries parsed so far are searched, so a maker note is recognised only when entry
        // "10F" came before it in parse order.
        QString text = GetExifValue(info_, QStringLiteral("10F"));
        return text.trimmed();
    }

    struct MakerNote {
        std::int64_t ifd;
        QString name;
        std::optional<bool> littleEndian;
        std::int64_t valueBase = 0;
    };

    // Gives where the note's IFD starts and how to read it. It returns nullopt when the make has
    // no rule or the signature does not match, and parseIFD then skips the note.
    std::optional<MakerNote> prepareMakerNote(std::int64_t start) const
    {
        const QString cameraMake = make();
        if (cameraMake == QLatin1String(FujiMake)) {
            const auto head = bytes(start, FujiSignature.size() + FujiOffsetSize);
            if (!head || !head->startsWith(FujiSignature))
                return std::nullopt;
            // The 4-byte offset after the signature is little-endian, whatever byte order the file
            // uses.
            const std::int64_t offset = std::int64_t(ReadNumber(QByteArrayView(*head).sliced(FujiSignature.size()), true));
            // The note's offsets count from its own start.
            return MakerNote{start + offset, QString::fromLatin1(FujiName), true, start};
        }
        for (const MakerNoteRule& rule : MakerNoteRules) {
            if (cameraMake != QLatin1String(rule.make))
                continue;
            if (!rule.signature.isEmpty()) {
                const bool sanyo = rule.signature == QByteArrayView("SANYO");
                const auto head = bytes(start, sanyo ? SanyoSignatureBytes : rule.signature.size());
                if (!head)
                    return std::nullopt;
                QByteArrayView read(*head);
                if (sanyo && read.indexOf('\0') >= 0)
                    read = read.first(read.indexOf('\0'));
                if (read != rule.signature)
                    return std::nullopt;
            }
            // There is no byte-order override and the value base is 0, so values are read like
            // those of the rest of the TIFF structure.
            return MakerNote{start + rule.ifdStart, QString::fromLatin1(rule.name), std::nullopt, 0};
        }
        return std::nullopt;
    }

    // Parses the IFD at `offset`; returns the next IFD's offset (0 at the end of a chain).
    std::int64_t parseIFD(std::int64_t offset, QString name, int depth)
    {
        // The byte order and value base are saved and restored around the IFD. A maker note's
        // settings therefore apply to the note and to the IFDs nested in it, never to the entries
        // that follow the pointer.
        const bool savedOrder = littleEndian_;
        const std::int64_t savedValueBase = valueBase_;
        // Every note name from SubIFDRules matches here, including the unknown one, which
        // prepareMakerNote then replaces with the name of the make's rule.
        if (name.contains(QLatin1String("Maker Note"))) {
            const auto note = prepareMakerNote(offset);
            if (!note)
                return 0;
            offset = note->ifd;
            name = note->name;
            if (note->littleEndian)
                littleEndian_ = *note->littleEndian;
            valueBase_ = note->valueBase;
        }
        const std::int64_t next = readIFD(offset, name, depth);
        littleEndian_ = savedOrder;
        valueBase_ = savedValueBase;
        return next;
    }

    // Visited offsets are absolute positions in the source and are kept for the whole walk of this
    // parser, so the cap bounds the IFD count across all nesting levels.
    std::int64_t readIFD(std::int64_t offset, const QString& name, int depth)
    {
        // An IFD met before (a chain or pointer that loops) ends the walk.
        if (visited_.contains(base_ + offset) || visited_.size() >= MaxExifIFDs)
            return 0;
        visited_.insert(base_ + offset);
        const auto countBytes = bytes(offset, 2);
        if (!countBytes)
            return 0;
        // The count has 2 bytes, so a table holds at most 65,535 entries, that is 786,420 bytes.
        const std::int64_t count = std::int64_t(number(*countBytes));
        const std::int64_t tableStart = offset + 2;
        const auto table = bytes(tableStart, count * IFDEntrySize);
        if (!table) {
            // A table cut short: the whole entries that are there are read.
            const std::int64_t available = std::max<std::int64_t>(0, source_.size - base_ - tableStart);
            // Worked: with 100 bytes after base_ and the table at 60, a count of 5 leaves 40 bytes
            // available, so 3 whole entries (36 bytes) are read. A cut table also ends the chain.
            const std::int64_t whole = std::min(count, available / IFDEntrySize);
            if (const auto part = bytes(tableStart, whole * IFDEntrySize))
                readEntries(*part, tableStart, whole, name, depth);
            return 0;
        }
        readEntries(*table, tableStart, count, name, depth);
        // The 4-byte offset of the next IFD follows the table; when it is missing, the chain ends.
        const auto next = bytes(tableStart + count * IFDEntrySize, 4);
        return next ? std::int64_t(number(*next)) : 0;
    }

    void readEntries(QByteArrayView table, std::int64_t tableStart, std::int64_t count, const QString& name, int depth)
    {
        // Stops after MaxExifEntries entries in all, counted across every IFD.
        for (std::int64_t i = 0; i < count && int(info_.Entries.size()) < MaxExifEntries; ++i) {
            const QByteArrayView raw = table.sliced(qsizetype(i * IFDEntrySize), IFDEntrySize);
            const auto tag = std::uint16_t(number(raw.sliced(0, 2)));
            const auto subIFD = std::find_if(std::begin(SubIFDRules), std::end(SubIFDRules),
                                             [tag](const SubIFDRule& r) { return r.tag == tag; });
            if (subIFD != std::end(SubIFDRules)) {
                // The sub-IFD's entries take the place of the entry that points to it.
                if (depth < MaxIFDDepth)
                    parseIFD(std::int64_t(number(raw.sliced(8, 4))), QString::fromLatin1(subIFD->name), depth + 1);
                // Beyond MaxIFDDepth levels of nesting, the pointer entry is dropped without its
                // IFD being read.
                continue;
            }
            ExifEntry entry;
            // The tag text is upper-case hexadecimal without leading zeros, so 0x010F becomes
            // "10F".
            entry.Tag = QString::number(tag, 16).toUpper();
            entry.Type = std::uint8_t(number(raw.sliced(2, 2)));
            const std::uint32_t count32 = std::uint32_t(number(raw.sliced(4, 4)));
            // Count is clamped for storage, while the unclamped count32 decides how many bytes the
            // value read takes.
            entry.Count = std::int32_t(std::min<std::uint32_t>(count32, INT32_MAX));
            entry.IFDName = name;
            // The field's own position is passed so that a value of 4 bytes or fewer can be read
            // from the entry itself.
            readValue(entry, count32, raw.sliced(8, 4), tableStart + i * IFDEntrySize + 8);
            info_.Entries.push_back(std::move(entry));
            info_.EntryCount = std::int32_t(info_.Entries.size());
        }
    }

    void readValue(ExifEntry& entry, std::uint32_t count, QByteArrayView field, std::int64_t fieldOffset)
    {
        // Types outside 1 to 12, or a count of 0, leave the entry without a value and without
        // ValueOffset.
        const int size = ExifTypeSize(entry.Type);
        if (count == 0 || size == 0)
            return;
        const std::int64_t length = std::int64_t(count) * size;
        // Worked: a Short with count 2 is 4 bytes and is read from the field at fieldOffset. A
        // Rational with count 1 is 8 bytes and is read at the offset held in the field, plus
        // valueBase_ inside a note whose offsets count from its own start.
        const std::int64_t at = length <= 4 ? fieldOffset : valueBase_ + std::int64_t(number(field));
        // ValueOffset is set even when the value is then passed over because of its size.
        entry.ValueOffset = std::int32_t(fileBase_ + at);
        // A value may not exceed MaxExifValueBytes, and all held values together must stay within
        // MaxExifTotalValueBytes. Over either limit, Raw, Text and Values stay empty.
        if (length > MaxExifValueBytes || length > MaxExifTotalValueBytes - heldBytes_)
            return;
        const auto value = bytes(at, length);
        if (!value)
            return;
        heldBytes_ += length;
        entry.Raw = *value;
        // Text types are decoded as one line and get no Values.
        if (entry.Type == Ascii || entry.Type == Undefined) {
            entry.Text = platform::DecodeTextLine(entry.Raw);
            return;
        }
        entry.Values.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const QByteArrayView element = QByteArrayView(entry.Raw).sliced(qsizetype(i) * size, size);
            const auto decoded = decode(entry.Type, element);
            if (!decoded)
                return; // the text stays as far as it got
            entry.Values.push_back(decoded->first);
            // Element texts are joined with no separator between them.
            entry.Text += decoded->second;
        }
    }

    // One element: its value and its display text.
    std::optional<std::pair<double, QString>> decode(std::uint8_t type, QByteArrayView b) const
    {
        const auto whole = [this](std::int64_t v) { return std::make_pair(double(v), locale_.toString(qlonglong(v))); };
        const auto rounded = [this](double v) {
            return std::make_pair(v, locale_.toString(v, 'f', QLocale::FloatingPointShortest));
        };
        switch (type) {
        case Byte:
        case Short:
        case Long:
            return whole(std::int64_t(number(b)));
        case SByte:
        case SShort:
        case SLong:
            // Signed types are read at the element's own width, so 0xFFFF as an SShort gives -1.
            return whole(ToSigned(number(b), int(b.size())));
        case Rational:
        case SRational: {
            std::int64_t num = std::int64_t(number(b.first(4)));
            std::int64_t den = std::int64_t(number(b.sliced(4)));
            if (type == SRational) {
                num = ToSigned(std::uint64_t(num), 4);
                den = ToSigned(std::uint64_t(den), 4);
            }
            // A zero denominator ends the decoding of the entry, leaving Values and Text as far as
            // they got.
            if (den == 0)
                return std::nullopt;
            // Rationals are shown in fixed notation after rounding to two decimals.
            return rounded(RoundedQuotient(num, den));
        }
        case Float: {
            // The bits are read in the current byte order and reinterpreted as an IEEE float.
            // Floats and doubles are shown in shortest 'g' notation.
            const std::uint32_t bits = std::uint32_t(number(b));
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return std::make_pair(double(f), locale_.toString(double(f), 'g', QLocale::FloatingPointShortest));
        }
        case Double: {
            const std::uint64_t bits = number(b);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return std::make_pair(d, locale_.toString(d, 'g', QLocale::FloatingPointShortest));
        }
        default:
            return std::nullopt;
        }
    }

    const ByteSource& source_;
    std::int64_t base_;
    std::int64_t fileBase_;
    JPEGInfo& info_;
    const QLocale& locale_;
    bool littleEndian_ = true;
    std::int64_t valueBase_ = 0;
    std::int64_t heldBytes_ = 0;
    // Holds the absolute source positions of the IFDs this parser has read, so that loops end.
    QSet<std::int64_t> visited_;
};

void ReadJFIF(QByteArrayView fields, JPEGInfo& info)
{
    // JFIF is set when the APP0 data starts with the identifier. The other fields are filled only
    // from a full 14 bytes and otherwise keep their defaults.
    info.JFIF = fields.size() >= JFIFId.size() && fields.startsWith(JFIFId);
    if (!info.JFIF || fields.size() < JFIFFieldsSize)
        return;
    info.JFIFMajor = std::uint8_t(fields[5]);
    info.JFIFMinor = std::uint8_t(fields[6]);
    info.DensityUnits = std::uint8_t(fields[7]);
    info.XDensity = std::int32_t(BigEndian16(fields, 8));
    info.YDensity = std::int32_t(BigEndian16(fields, 10));
    info.ThumbWidth = std::uint8_t(fields[12]);
    info.ThumbHeight = std::uint8_t(fields[13]);
}

void ReadSOF0(QByteArrayView fields, JPEGInfo& info)
{
    // FrameFound is set even when the fields are too short to be read.
    info.FrameFound = true;
    if (fields.size() < SOF0FieldsSize)
        return;
    info.Precision = std::uint8_t(fields[0]);
    info.Height = std::int32_t(BigEndian16(fields, 1));
    info.Width = std::int32_t(BigEndian16(fields, 3));
    info.Components = std::uint8_t(fields[5]);
    info.ComponentText = QString::fromLatin1(fields.sliced(6, 3));
}

void WalkSegments(const ByteSource& source, JPEGInfo& info)
{
    // The walk starts after the two start-of-image bytes. It ends at a missing head or a first
    // byte other than 0xFF, at start of scan, at end of image, at a length of 0, or after
    // MaxJPEGSegments steps.
    std::int64_t at = 2;
    for (int segments = 0; segments < MaxJPEGSegments; ++segments) {
        const auto head = source.exact(at, 4);
        if (!head || std::uint8_t((*head)[0]) != MarkerPrefix)
            return;
        const auto marker = std::uint8_t((*head)[1]);
        if (marker == MarkerPrefix) {
            // Each fill byte also counts as one of the MaxJPEGSegments steps.
            ++at; // a fill byte before the marker
            continue;
        }
        // The length counts its own two bytes, so the data is length minus 2 bytes long and the
        // next marker lies at at + 2 + length. An APP0 at 2 with length 16 has 14 bytes of data at
        // 6, and the next marker at 20.
        const std::int64_t length = BigEndian16(*head, 2);
        if (length == 0 || marker == MarkerSOS || marker == MarkerEOI)
            return;
        const std::int64_t dataStart = at + 4;
        const std::int64_t dataLength = std::max<std::int64_t>(0, length - 2);
        // Reads no more than the segment's own data, so a short segment gives fewer bytes than
        // wanted; ReadJFIF and ReadSOF0 check the size they get.
        const auto fieldsOf = [&](std::int64_t wanted) {
            return source.read(dataStart, std::min(wanted, dataLength));
        };
        if (marker == MarkerAPP0) {
            ReadJFIF(fieldsOf(JFIFFieldsSize), info);
        } else if (marker == MarkerSOF0) {
            ReadSOF0(fieldsOf(SOF0FieldsSize), info);
        } else if (marker == MarkerAPP1) {
            // Every APP1 segment is read whole, and each one that starts with the Exif identifier
            // is parsed by a new TiffParser into the same info.
            const QByteArray segment = fieldsOf(dataLength);
            if (segment.startsWith(ExifId)) {
                // Offsets inside the TIFF structure never leave its segment.
                const QByteArray tiff = segment.sliced(ExifId.size());
                const ByteSource inner = MemorySource(tiff);
                // fileBase is the file position of the TIFF header, so reported ValueOffset values
                // are file offsets even though reading is done from the copy.
                TiffParser(inner, 0, dataStart + ExifId.size(), info).parse();
            }
        }
        at += 2 + length;
    }
}

JPEGInfo Parse(const ByteSource& source)
{
    JPEGInfo info;
    // Status keeps its default for sources that are too small, or that start neither like a JPEG
    // nor like a TIFF.
    if (source.size < MinimumFileSize)
        return info;
    const QByteArray start = source.read(0, 2);
    if (start == QByteArrayView("\xFF\xD8")) {
        info.Status = 0;
        WalkSegments(source, info);
    } else if (start == QByteArrayView("II") || start == QByteArrayView("MM")) {
        info.Status = 1;
        // A bare TIFF file is walked from offset 0 of the file itself.
        TiffParser(source, 0, 0, info).parse();
    }
    return info;
}

} // namespace

int ExifTypeSize(int type)
{
    // Indexed by type number: types 1 to 12 have sizes, while 0 and any number outside the table
    // give 0.
    constexpr std::array<int, 13> Sizes = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    return type >= 0 && type < int(Sizes.size()) ? Sizes[std::size_t(type)] : 0;
}

std::int64_t ToSigned(std::uint64_t value, int bytes)
{
    // Widths of 0 or less, and of 8 or more, return the value unchanged.
    if (bytes <= 0 || bytes >= 8)
        return std::int64_t(value);
    const std::uint64_t limit = std::uint64_t(1) << (8 * bytes);
    value &= limit - 1;
    // Worked: 0xFFFF at 2 bytes has a limit of 65536 and is above 32767, giving 65535 - 65536 =
    // -1; 0x7F at 1 byte stays 127.
    return value > (limit >> 1) - 1 ? std::int64_t(value) - std::int64_t(limit) : std::int64_t(value);
}

JPEGInfo ReadJPEGInfo(const QString& path)
{
    platform::ItemFile file;
    // A file that cannot be opened gives a default JPEGInfo.
    if (!file.open(path))
        return {};
    return Parse(FileSource(file));
}

JPEGInfo ParseJPEGInfo(QByteArrayView file)
{
    return Parse(MemorySource(file));
}

JPEGInfo ParseJPEGInfo(const ByteSource& source)
{
    return Parse(source);
}

// fileOffset is where tiff starts in the file, and it is used only for the offsets that get
// reported.
void ParseTIFFStructure(QByteArrayView tiff, std::int64_t fileOffset, JPEGInfo& info)
{
    const ByteSource source = MemorySource(tiff);
    TiffParser(source, 0, fileOffset, info).parse();
}

int FindExifEntry(const JPEGInfo& info, const QString& tag, const QString& ifdFilter)
{
    const QString wanted = tag.trimmed();
    const QString filter = ifdFilter.trimmed();
    // The first match in parse order is returned. Tags compare case-insensitively after trimming,
    // the filter must be a substring of the IFD name, and an empty filter matches any IFD.
    for (std::size_t i = 0; i < info.Entries.size(); ++i) {
        const ExifEntry& e = info.Entries[i];
        if (e.Tag.trimmed().compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        if (filter.isEmpty() || e.IFDName.trimmed().contains(filter))
            return int(i);
    }
    return -1;
}

QString GetExifValue(const JPEGInfo& info, const QString& tag, const QString& ifdFilter)
{
    const int index = FindExifEntry(info, tag, ifdFilter);
    if (index < 0)
        return {};
    QString text = info.Entries[std::size_t(index)].Text;
    // The text is cut at its first NUL.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    const QString wanted = tag.trimmed().toUpper();
    // For a tag listed in CodedTags, the text must be an integer code listed there; a non-number
    // or an unlisted code gives an empty text. For example, "2" under "128" gives "Inches".
    for (const CodedTag& coded : CodedTags()) {
        if (wanted != QLatin1String(coded.tag))
            continue;
        bool ok = false;
        const int code = text.trimmed().toInt(&ok);
        if (!ok)
            return {};
        const auto it = std::find_if(coded.names.begin(), coded.names.end(),
                                     [code](const CodeName& n) { return n.code == code; });
        return it == coded.names.end() ? QString() : QString::fromLatin1(it->name);
    }
    return text;
}

} // namespace quelt
