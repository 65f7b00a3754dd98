/*
 * Splits property-set streams into sections whose properties keep the exact bytes they were stored
 * in (type field, padding, value), reads typed values from those bytes, and writes the structure
 * back. ParsePropertySetStream checks the header and the section list and hands each section to
 * ParseSection, which cuts every property from its table offset up to the next property's start.
 * The readers look a property up with PropertySection::find and decode it through TypeOf and
 * ValueOf, with text depending on the section's code page property. SetPropertyText replaces or
 * appends one property's bytes, and FormatPropertySetStream recomputes every table offset and size
 * when writing.
 */
#include "metadata/PropertySet.h"

#include "metadata/General.h"
#include "platform/ProgramFiles.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTimeZone>
#include <algorithm>
#include <cstring>
#include <map>

namespace quelt {
namespace {

constexpr int StreamHeaderSize = 28; // byte order .. CLSID, section count
constexpr int StreamPrefixSize = 24; // without the section count
constexpr int SectionEntrySize = 20; // FMTID and offset
constexpr int SectionHeaderSize = 8; // size and property count
constexpr int TableEntrySize = 8;
constexpr int TypeFieldSize = 4;     // type and two padding bytes
constexpr std::uint32_t MaxSections = 16;
// Property 0 of a section is its dictionary of names, which has no type field and is read only by
// UserDefinedProperties.
constexpr std::uint32_t DictionaryProperty = 0;
// FILETIME counts 100 ns from 1601-01-01; this many seconds lie before 1970.
constexpr std::int64_t FileTimeUnixOffsetSeconds = 11644473600LL;
// FILETIME units are 100 ns, so 10000 of them make one millisecond.
constexpr std::int64_t FileTimeUnitsPerMillisecond = 10000;

// Folds the bytes from the highest one down, so bytes 01 02 00 00 give 0x0201 = 513; the caller
// must make sure that at + 3 lies inside b.
std::uint32_t Le32(QByteArrayView b, qsizetype at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(b[at + i]);
    return v;
}

// Little-endian: bytes 34 12 give 0x1234.
std::uint16_t Le16(QByteArrayView b, qsizetype at)
{
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

// Writes the low byte first, matching Le32.
void AppendLe32(QByteArray& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

void AppendLe16(QByteArray& b, std::uint16_t v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

// Aligns values and sections to 4 bytes, so a 6-byte property gains two zero bytes.
void PadTo4(QByteArray& b)
{
    while (b.size() % 4)
        b.append('\0');
}

// The array length counts the literal's terminator, so the 16 bytes before it are copied by
// length, embedded zero bytes included.
QByteArray Guid(const char (&bytes)[17])
{
    return QByteArray(bytes, 16);
}

// Reads little-endian code units until the first zero unit; a trailing odd byte is ignored, and
// surrogate pairs pass through as two units.
QString DecodeUtf16(QByteArrayView bytes)
{
    QString out;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t c = Le16(bytes, i);
        if (c == 0)
            break;
        out.append(QChar(c));
    }
    return out;
}

// UTF-16 text keeps its whole length because it ends at a zero unit, while narrow text is cut at
// its first NUL byte; a code page such as 1251 asks Qt for a "windows-1251" decoder.
QString DecodeCodePage(QByteArrayView bytes, std::uint16_t codePage)
{
    if (codePage == CodePageUtf16)
        return DecodeUtf16(bytes);
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes = bytes.first(nul);
    if (codePage == CodePageUtf8)
        return QString::fromUtf8(bytes);
    if (codePage != CodePageWindows1252) {
        QStringDecoder decoder(QByteArray("windows-" + QByteArray::number(codePage)).constData());
        if (decoder.isValid()) {
            const QString text = decoder(bytes);
            if (!decoder.hasError())
                return text;
        }
    }
    // Reached for code page 1252 itself, for code pages Qt has no decoder for, and when that
    // decoder reports an error.
    return platform::DecodeWindows1252(bytes);
}

// The property's value bytes after its type field.
QByteArrayView ValueOf(const QByteArray& raw)
{
    return raw.size() >= TypeFieldSize ? QByteArrayView(raw).sliced(TypeFieldSize) : QByteArrayView();
}

std::uint16_t TypeOf(const QByteArray& raw)
{
    // A property shorter than the type field reads as type 0, which no reader accepts, so it
    // yields no value.
    return raw.size() >= TypeFieldSize ? Le16(raw, 0) : 0;
}

// `offset` counts from the start of the stream, not the section.
std::optional<PropertySection> ParseSection(QByteArrayView stream, QByteArrayView fmtid, std::uint32_t offset)
{
    // The offset is compared before subtracting, so stream.size() - offset cannot go negative; 8
    // bytes are needed for the size and the count.
    if (offset > std::uint32_t(stream.size()) || stream.size() - offset < SectionHeaderSize)
        return std::nullopt;
    const QByteArrayView rest = stream.sliced(offset);
    // A declared size larger than the bytes left is clamped to them, not rejected.
    const std::uint32_t size = std::min<std::uint32_t>(Le32(rest, 0), std::uint32_t(rest.size()));
    const std::uint32_t count = Le32(rest, 4);
    // The product is taken in 64 bits so that a huge count cannot wrap; three properties, for
    // example, need 8 + 24 = 32 bytes of section.
    if (count > MaxSectionProperties || size < SectionHeaderSize
        || std::uint64_t(count) * TableEntrySize > size - SectionHeaderSize)
        return std::nullopt;
    const QByteArrayView section = rest.first(size);
    // Cannot overflow, because count is at most MaxSectionProperties here.
    const std::uint32_t tableEnd = SectionHeaderSize + count * TableEntrySize;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> table; // id, offset
    for (std::uint32_t i = 0; i < count; ++i) {
        const qsizetype at = SectionHeaderSize + qsizetype(i) * TableEntrySize;
        const std::uint32_t propertyOffset = Le32(section, at + 4);
        // A property that starts inside the table or past the section's end rejects the whole
        // section.
        if (propertyOffset < tableEnd || propertyOffset >= size)
            return std::nullopt;
        table.emplace_back(Le32(section, at), propertyOffset);
    }
    // A property's bytes reach to the next property's start (or the section's
    // end), so types this reader does not know keep all their bytes.
    std::vector<std::uint32_t> starts;
    for (const auto& entry : table)
        starts.push_back(entry.second);
    std::sort(starts.begin(), starts.end());
    PropertySection out;
    out.fmtid = fmtid.toByteArray();
    for (const auto& [id, start] : table) {
        // upper_bound finds the first start strictly greater, so two entries sharing one offset
        // both reach to the next distinct start. Starts 32, 48 and 60 in a 72-byte section give
        // 16, 12 and 12 bytes.
        const auto next = std::upper_bound(starts.begin(), starts.end(), start);
        const std::uint32_t end = next == starts.end() ? size : *next;
        out.properties.emplace_back(id, section.sliced(start, end - start).toByteArray());
    }
    return out;
}

} // namespace

std::uint16_t PropertySection::codePage() const
{
    // With no integer property 1 the section counts as Windows-1252; PropertyInteger reads
    // property 1 unsigned, so 65001 stays 65001.
    const auto value = PropertyInteger(*this, CodePageProperty);
    return value ? std::uint16_t(*value) : CodePageWindows1252;
}

const QByteArray* PropertySection::find(std::uint32_t id) const
{
    // Linear search; with a repeated id only the first one is found.
    const auto it = std::find_if(properties.begin(), properties.end(), [id](const auto& p) { return p.first == id; });
    return it == properties.end() ? nullptr : &it->second;
}

QByteArray SummaryInformationFmtid()
{
    return Guid("\xE0\x85\x9F\xF2\xF9\x4F\x68\x10\xAB\x91\x08\x00\x2B\x27\xB3\xD9");
}

QByteArray DocumentSummaryFmtid()
{
    return Guid("\x02\xD5\xCD\xD5\x9C\x2E\x1B\x10\x93\x97\x08\x00\x2B\x2C\xF9\xAE");
}

QByteArray UserDefinedFmtid()
{
    return Guid("\x05\xD5\xCD\xD5\x9C\x2E\x1B\x10\x93\x97\x08\x00\x2B\x2C\xF9\xAE");
}

std::optional<PropertySetStream> ParsePropertySetStream(QByteArrayView stream)
{
    // 28 bytes hold the header and the section count; the byte-order mark must read as 0xFFFE
    // little-endian.
    if (stream.size() < StreamHeaderSize || Le16(stream, 0) != 0xFFFE)
        return std::nullopt;
    const std::uint32_t count = Le32(stream, StreamPrefixSize);
    // Two sections, for example, need 28 + 40 = 68 bytes; one damaged section rejects the whole
    // stream.
    if (count > MaxSections || stream.size() < StreamHeaderSize + qsizetype(count) * SectionEntrySize)
        return std::nullopt;
    PropertySetStream out;
    // Only the first 24 bytes are kept, because FormatPropertySetStream writes the section count
    // afresh.
    out.header = stream.first(StreamPrefixSize).toByteArray();
    for (std::uint32_t i = 0; i < count; ++i) {
        const qsizetype at = StreamHeaderSize + qsizetype(i) * SectionEntrySize;
        auto section = ParseSection(stream, stream.sliced(at, 16), Le32(stream, at + 16));
        if (!section)
            return std::nullopt;
        out.sections.push_back(std::move(*section));
    }
    return out;
}

QByteArray FormatPropertySetStream(const PropertySetStream& stream)
{
    QByteArray out = stream.header;
    // Pads or cuts the header to 24 bytes, so the count always lands at byte 24 and the section
    // list at byte 28.
    out.resize(StreamPrefixSize, '\0');
    AppendLe32(out, std::uint32_t(stream.sections.size()));
    std::vector<QByteArray> bodies;
    for (const PropertySection& section : stream.sections) {
        QByteArray values;
        QByteArray table;
        const std::uint32_t tableEnd = SectionHeaderSize + std::uint32_t(section.properties.size()) * TableEntrySize;
        for (const auto& [id, raw] : section.properties) {
            AppendLe32(table, id);
            // Property offsets count from the section start, past the table.
            AppendLe32(table, tableEnd + std::uint32_t(values.size()));
            values.append(raw);
            // Each value starts on a 4-byte boundary, so a property whose bytes are not a multiple
            // of 4 grows by its padding.
            PadTo4(values);
        }
        QByteArray body;
        // The section size covers its 8-byte header, the table and the padded values.
        AppendLe32(body, tableEnd + std::uint32_t(values.size()));
        AppendLe32(body, std::uint32_t(section.properties.size()));
        body.append(table);
        body.append(values);
        bodies.push_back(body);
    }
    // The first body starts after the header, the count and every section entry: one section gives
    // 28 + 20 = 48.
    std::uint32_t offset = std::uint32_t(out.size() + bodies.size() * SectionEntrySize);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // The FMTID is padded with zeros or cut to exactly 16 bytes.
        out.append(stream.sections[i].fmtid.leftJustified(16, '\0', true));
        AppendLe32(out, offset);
        offset += std::uint32_t(bodies[i].size());
    }
    for (const QByteArray& body : bodies)
        out.append(body);
    return out;
}

PropertySetStream NewPropertySetStream(const QByteArray& fmtid)
{
    PropertySetStream stream;
    QByteArray header;
    AppendLe16(header, 0xFFFE);
    // Version 0 follows the byte-order mark, then the 4-byte system identifier and a zero CLSID,
    // 24 bytes in all.
    AppendLe16(header, 0);
    AppendLe32(header, 0x00020006); // system identifier: the OS version that wrote it
    header.append(QByteArray(16, '\0'));
    stream.header = header;
    PropertySection section;
    section.fmtid = fmtid;
    // Type VT_I2, two padding bytes and the 16-bit value: 6 bytes, padded to 8.
    QByteArray codePage;
    AppendLe16(codePage, VtI2);
    AppendLe16(codePage, 0);
    AppendLe16(codePage, CodePageUtf16);
    PadTo4(codePage);
    section.properties.emplace_back(CodePageProperty, codePage);
    stream.sections.push_back(section);
    return stream;
}

std::optional<QString> PropertyText(const PropertySection& section, std::uint32_t id, qsizetype maxChars)
{
    const QByteArray* raw = section.find(id);
    if (!raw)
        return std::nullopt;
    const QByteArrayView value = ValueOf(*raw);
    if (value.size() < 4)
        return std::nullopt;
    // For VT_LPSTR this counts bytes, for VT_LPWSTR characters; the terminator is included in
    // both.
    const std::uint64_t length = Le32(value, 0);
    const QByteArrayView data = value.sliced(4);
    // Bytes that hold maxChars code units: 2 each in UTF-16, at most 3 in the
    // 8-bit and multi-byte code pages (UTF-8), and a terminator.
    const auto bounded = [maxChars](std::uint64_t bytes, std::uint64_t perChar) {
        // With maxChars 10, at most 22 bytes are decoded in UTF-16 and 33 in other code pages; a
        // negative maxChars keeps the whole length.
        return maxChars < 0 ? bytes : std::min<std::uint64_t>(bytes, (std::uint64_t(maxChars) + 1) * perChar);
    };
    const auto cut = [maxChars](QString text) { return maxChars < 0 ? text : text.left(maxChars); };
    switch (TypeOf(*raw)) {
    case VtLpStr:
        if (length > std::uint64_t(data.size()))
            return std::nullopt;
        // In a UTF-16 section an 8-bit string holds UTF-16 units, and `length` counts its bytes.
        if (section.codePage() == CodePageUtf16)
            return cut(DecodeUtf16(data.first(qsizetype(bounded(length, 2)))));
        return cut(DecodeCodePage(data.first(qsizetype(bounded(length, 3))), section.codePage()));
    case VtLpWStr:
        // length * 2 is taken in 64 bits and cannot wrap.
        if (length * 2 > std::uint64_t(data.size()))
            return std::nullopt;
        return cut(DecodeUtf16(data.first(qsizetype(bounded(length * 2, 2)))));
    default:
        return std::nullopt;
    }
}

std::optional<std::int64_t> PropertyInteger(const PropertySection& section, std::uint32_t id)
{
    const QByteArray* raw = section.find(id);
    if (!raw)
        return std::nullopt;
    const QByteArrayView value = ValueOf(*raw);
    switch (TypeOf(*raw)) {
    case VtI2:
    case VtBool:
        if (value.size() < 2)
            return std::nullopt;
        // VT_I2 is sign-extended, except for the code page, which is read unsigned so that 65001
        // does not turn into -535; VT_BOOL is read unsigned, so a stored 0xFFFF gives 65535.
        return TypeOf(*raw) == VtI2 && id != CodePageProperty ? std::int64_t(std::int16_t(Le16(value, 0)))
                                                               : std::int64_t(Le16(value, 0));
    case VtI4:
        if (value.size() < 4)
            return std::nullopt;
        // VT_I4 is sign-extended, while VT_UI4 below is zero-extended.
        return std::int64_t(std::int32_t(Le32(value, 0)));
    case VtUI4:
        if (value.size() < 4)
            return std::nullopt;
        return std::int64_t(Le32(value, 0));
    default:
        return std::nullopt;
    }
}

std::optional<std::uint64_t> PropertyFileTime(const PropertySection& section, std::uint32_t id)
{
    const QByteArray* raw = section.find(id);
    if (!raw || TypeOf(*raw) != VtFileTime || ValueOf(*raw).size() < 8)
        return std::nullopt;
    const QByteArrayView value = ValueOf(*raw);
    // The low 32 bits come first.
    return std::uint64_t(Le32(value, 0)) | std::uint64_t(Le32(value, 4)) << 32;
}

std::optional<QDateTime> FileTimeToDateTime(std::uint64_t fileTime)
{
    if (fileTime == 0)
        return std::nullopt;
    // Dividing first drops the sub-millisecond part: 116444736000000000 gives 11644473600000 ms,
    // minus 11644473600000, which is 0, the Unix epoch in UTC; earlier times give negative
    // milliseconds.
    const std::int64_t ms = std::int64_t(fileTime / FileTimeUnitsPerMillisecond) - FileTimeUnixOffsetSeconds * 1000;
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

void SetPropertyText(PropertySection& section, std::uint32_t id, const QString& text)
{
    QByteArray raw;
    const std::uint16_t codePage = section.codePage();
    std::optional<QByteArray> narrow;
    // narrow stays empty for every code page except UTF-8 and Windows-1252, so such sections get
    // VT_LPWSTR.
    if (codePage == CodePageUtf8)
        narrow = text.toUtf8();
    else if (codePage == CodePageWindows1252)
        narrow = EncodeWindows1252(text);
    if (codePage == CodePageUtf16) {
        // In a UTF-16 section an 8-bit string property holds UTF-16 code units.
        QByteArray units;
        for (const QChar c : text)
            AppendLe16(units, c.unicode());
        AppendLe16(units, 0);
        AppendLe16(raw, VtLpStr);
        AppendLe16(raw, 0);
        // The count is in bytes, terminator included: "ab" gives 6.
        AppendLe32(raw, std::uint32_t(units.size()));
        raw.append(units);
    } else if (narrow && !narrow->contains('\0')) {
        AppendLe16(raw, VtLpStr);
        AppendLe16(raw, 0);
        // The byte count includes the terminator: "ab" gives 3.
        AppendLe32(raw, std::uint32_t(narrow->size() + 1));
        raw.append(*narrow);
        raw.append('\0');
    } else {
        AppendLe16(raw, VtLpWStr);
        AppendLe16(raw, 0);
        // Counts UTF-16 units plus the terminator, not Unicode characters.
        AppendLe32(raw, std::uint32_t(text.size() + 1));
        for (const QChar c : text)
            AppendLe16(raw, c.unicode());
        AppendLe16(raw, 0);
    }
    PadTo4(raw);
    // An existing property keeps its place in the table; only a new id is appended.
    for (auto& [pid, bytes] : section.properties) {
        if (pid == id) {
            bytes = raw;
            return;
        }
    }
    section.properties.emplace_back(id, raw);
}

std::vector<std::pair<QString, QVariant>> UserDefinedProperties(const PropertySection& section, qsizetype maxChars)
{
    std::vector<std::pair<QString, QVariant>> out;
    const QByteArray* dictionary = section.find(DictionaryProperty);
    if (!dictionary || dictionary->size() < 4)
        return out;
    // The dictionary has no type field: a count, then identifier, length, name.
    const QByteArrayView d(*dictionary);
    // The declared count is clamped; the loop also stops when fewer than 8 bytes remain for an
    // entry's identifier and length.
    const std::uint32_t count = std::min<std::uint32_t>(Le32(d, 0), MaxSectionProperties);
    const bool wide = section.codePage() == CodePageUtf16;
    qsizetype at = 4;
    std::map<std::uint32_t, QString> names;
    for (std::uint32_t i = 0; i < count && at + 8 <= d.size(); ++i) {
        const std::uint32_t id = Le32(d, at);
        const std::uint64_t length = Le32(d, at + 4);
        // In UTF-16 sections the length counts characters, otherwise bytes.
        const std::uint64_t bytes = wide ? length * 2 : length;
        at += 8;
        // The first entry that overruns the dictionary ends reading; the names before it are kept.
        if (bytes > std::uint64_t(d.size() - at))
            break;
        names[id] = DecodeCodePage(d.sliced(at, qsizetype(bytes)), section.codePage());
        if (maxChars >= 0)
            names[id].truncate(maxChars);
        at += qsizetype(bytes);
        // UTF-16 names are padded to 4 bytes: at 18 moves on to 20.
        if (wide)
            at = (at + 3) / 4 * 4;
    }
    for (const auto& [id, raw] : section.properties) {
        const auto name = names.find(id);
        // Skips the dictionary (0) and the code page (1), and lists only properties that have a
        // name.
        if (id <= CodePageProperty || name == names.end())
            continue;
        QVariant value;
        // Tried in this order: text, integer, file time, double. A type matching none, or a file
        // time of 0, stays an invalid QVariant but is still listed under its name.
        if (const auto text = PropertyText(section, id, maxChars))
            value = *text;
        else if (const auto number = PropertyInteger(section, id))
            value = TypeOf(raw) == VtBool ? QVariant(*number != 0) : QVariant(qlonglong(*number));
        else if (const auto time = PropertyFileTime(section, id)) {
            if (const auto date = FileTimeToDateTime(*time))
                value = *date;
        } else if (TypeOf(raw) == VtR8 && ValueOf(raw).size() >= 8) {
            const std::uint64_t bits = std::uint64_t(Le32(ValueOf(raw), 0)) | std::uint64_t(Le32(ValueOf(raw), 4)) << 32;
            double v;
            // Reinterprets the little-endian 64-bit pattern as a double without breaking aliasing
            // rules.
            std::memcpy(&v, &bits, sizeof v);
            value = v;
        }
        out.emplace_back(name->second, value);
    }
    return out;
}

} // namespace quelt
