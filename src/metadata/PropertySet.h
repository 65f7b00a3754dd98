#pragma once
// Property-set streams of OLE compound documents ("\005SummaryInformation" and
// "\005DocumentSummaryInformation"): their sections, the properties of each as
// the bytes they were stored in, typed reading of texts, numbers and dates, and
// changing single properties while every other one keeps its bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace quelt {

/// Property types used here (VARENUM).
enum PropertyType : std::uint16_t {
    VtI2 = 0x0002, VtI4 = 0x0003, VtR8 = 0x0005, VtBool = 0x000B, VtUI4 = 0x0013,
    VtLpStr = 0x001E, VtLpWStr = 0x001F, VtFileTime = 0x0040,
};

inline constexpr std::uint32_t CodePageProperty = 1;
inline constexpr std::uint16_t CodePageUtf16 = 1200;
inline constexpr std::uint16_t CodePageWindows1252 = 1252;
inline constexpr std::uint16_t CodePageUtf8 = 65001;
/// Properties read per section at most.
inline constexpr std::uint32_t MaxSectionProperties = 4096;

struct PropertySection {
    QByteArray fmtid; // 16 bytes
    /// Identifier and the property's bytes (type, padding, value), in the order
    /// of the section's table.
    std::vector<std::pair<std::uint32_t, QByteArray>> properties;

    std::uint16_t codePage() const;
    const QByteArray* find(std::uint32_t id) const;
};

struct PropertySetStream {
    QByteArray header; // byte order, version, system identifier, CLSID (24 bytes)
    std::vector<PropertySection> sections;
};

/// FMTIDs of the summary information section, the document summary section and
/// the user-defined section that may follow it.
QByteArray SummaryInformationFmtid();
QByteArray DocumentSummaryFmtid();
QByteArray UserDefinedFmtid();

/// Parses a property-set stream; empty when its structure is damaged.
std::optional<PropertySetStream> ParsePropertySetStream(QByteArrayView stream);
/// The stream's bytes: header, section list, each section with its table and
/// the properties' bytes, padded to 4 bytes.
QByteArray FormatPropertySetStream(const PropertySetStream& stream);
/// A stream with one empty section of `fmtid` whose code page is UTF-16.
PropertySetStream NewPropertySetStream(const QByteArray& fmtid);

/// A text property (VT_LPSTR in the section's code page, or VT_LPWSTR). With
/// `maxChars` at 0 or above, at most that many code units of it, decoded from no
/// more bytes than they can take; a text that fits reads as without the limit.
std::optional<QString> PropertyText(const PropertySection& section, std::uint32_t id, qsizetype maxChars = -1);
/// An integer property (VT_I2, VT_I4, VT_UI4, VT_BOOL).
std::optional<std::int64_t> PropertyInteger(const PropertySection& section, std::uint32_t id);
/// A VT_FILETIME property as its count of 100-nanosecond intervals.
std::optional<std::uint64_t> PropertyFileTime(const PropertySection& section, std::uint32_t id);
/// A FILETIME as a date and time in UTC; empty for 0.
std::optional<QDateTime> FileTimeToDateTime(std::uint64_t fileTime);

/// Stores `text` as property `id`: VT_LPSTR in the section's code page when it
/// can hold every character, otherwise VT_LPWSTR. A new property is appended.
void SetPropertyText(PropertySection& section, std::uint32_t id, const QString& text);

/// The named properties of a user-defined section (names from its dictionary);
/// text values as PropertyText reads them with `maxChars`.
std::vector<std::pair<QString, QVariant>> UserDefinedProperties(const PropertySection& section,
                                                                 qsizetype maxChars = -1);

} // namespace quelt
