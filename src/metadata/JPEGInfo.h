#pragma once
// JPEG and TIFF picture data: the JFIF header, the baseline frame header and the
// EXIF entries (a TIFF structure in the APP1 segment, or a plain TIFF file),
// gathered in one flat list that callers query by hexadecimal tag number.
//
// Only a file's header is read: the segments before the image data of a JPEG,
// the IFDs of a TIFF. The parsers take any byte source, so tests and fuzzers
// feed memory.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <vector>

namespace quelt {

struct ByteSource;

/// One IFD entry as read.
struct ExifEntry {
    std::int32_t ValueOffset = 0; // file offset of the value
    QString Tag;                  // upper-case hexadecimal without leading zeros, e.g. "10F"
    std::uint8_t Type = 0;        // TIFF field type 1 to 12
    std::int32_t Count = 0;
    std::vector<double> Values;   // decoded values of a numeric entry
    QString Text;                 // display text of the value
    QByteArray Raw;               // the value's bytes
    QString IFDName;              // "IFD0", "SubExif", "GPS IFD", "Maker Note (Canon)", ...
};

struct JPEGInfo {
    std::int32_t Status = -1; // -1 not read, 0 JPEG, 1 TIFF
    bool JFIF = false;
    std::uint8_t JFIFMajor = 0;
    std::uint8_t JFIFMinor = 0;
    std::uint8_t DensityUnits = 0;
    std::int32_t XDensity = 0;
    std::int32_t YDensity = 0;
    std::uint8_t ThumbWidth = 0;
    std::uint8_t ThumbHeight = 0;
    bool ExifPresent = false;
    std::uint8_t ByteOrder = 0; // 0 little-endian ("II"), 1 big-endian
    std::int32_t IFD0Offset = 0;
    std::int32_t EntryCount = 0;
    std::vector<ExifEntry> Entries;
    std::int32_t TIFFBase = 0;
    bool FrameFound = false;
    std::uint8_t Precision = 0;
    std::int32_t Height = 0;
    std::int32_t Width = 0;
    std::uint8_t Components = 0;
    QString ComponentText;
};

/// Limits that keep a hostile file cheap: entries and IFDs read per file, and
/// the largest entry value held.
inline constexpr int MaxExifEntries = 8192;
inline constexpr int MaxExifIFDs = 64;
inline constexpr std::int64_t MaxExifValueBytes = 1 << 20;
/// Bytes of entry values held per file; entries beyond keep empty values.
inline constexpr std::int64_t MaxExifTotalValueBytes = 16 << 20;
/// JPEG segments looked at before giving up on reaching the image data.
inline constexpr int MaxJPEGSegments = 4096;

/// Reads the picture's header data. Never fails: any problem leaves what was
/// read so far, and a file that is neither JPEG nor TIFF gives Status -1.
JPEGInfo ReadJPEGInfo(const QString& path);
/// The same over a whole file held in memory.
JPEGInfo ParseJPEGInfo(QByteArrayView file);
/// The same over any byte source.
JPEGInfo ParseJPEGInfo(const ByteSource& source);

/// Walks a TIFF structure that starts at the first byte of `tiff` into `info`, as
/// the EXIF segment of a JPEG is walked: ExifPresent, TIFFBase = `fileOffset`,
/// IFD numbering from 0. Offsets inside the structure never leave `tiff`. For
/// containers that carry EXIF data elsewhere (HEIF).
void ParseTIFFStructure(QByteArrayView tiff, std::int64_t fileOffset, JPEGInfo& info);

/// Index of the first entry whose tag equals `tag` and, when `ifdFilter` is not
/// empty, whose IFD name contains it; -1 if none.
int FindExifEntry(const JPEGInfo& info, const QString& tag, const QString& ifdFilter = {});
/// Display text of an entry (cut at its first NUL), coded values by name
/// ("8822", "9207", "9208", ...); empty when there is no such entry.
QString GetExifValue(const JPEGInfo& info, const QString& tag, const QString& ifdFilter = {});

/// A value of `bytes` bytes taken as two's complement.
std::int64_t ToSigned(std::uint64_t value, int bytes);
/// Size in bytes of one value of a TIFF field type; 0 for unknown types.
int ExifTypeSize(int type);

} // namespace quelt
