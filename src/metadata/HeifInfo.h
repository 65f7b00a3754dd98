#pragma once
// HEIF, HEIC and AVIF pictures: the EXIF item's TIFF structure, read by the same
// walk as a JPEG's EXIF segment, and the primary picture's size from its 'ispe'
// property (ISO/IEC 23008-12: 'meta' with 'pitm', 'iinf'/'infe', 'iloc', 'idat'
// and 'iprp'/'ipco'/'ipma').

#include "metadata/ByteSource.h"
#include "metadata/JPEGInfo.h"

#include <cstdint>
#include <optional>

namespace quelt {

/// Largest 'meta' box read into memory, and largest EXIF item.
inline constexpr std::int64_t MaxHeifMetaBytes = 16 << 20;
inline constexpr std::int64_t MaxHeifExifBytes = 4 << 20;

struct HeifInfo {
    bool isHeif = false;            // the 'ftyp' box names a HEIF brand
    JPEGInfo exif;                  // ExifPresent when an EXIF item was read
    std::optional<std::int32_t> width;  // of the primary picture, from 'ispe'
    std::optional<std::int32_t> height;
};

/// Whether the file starts with an 'ftyp' box that names a HEIF or AVIF brand.
bool HasHeifBrand(const ByteSource& source);
/// Reads the picture's EXIF data and size; isHeif stays false for other files.
HeifInfo ParseHeifInfo(const ByteSource& source);

} // namespace quelt
