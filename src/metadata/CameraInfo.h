#pragma once
// The EXIF data of a camera's picture, whatever holds it: a JPEG's EXIF segment,
// a TIFF or TIFF-based RAW file (DNG, CR2, NEF, ARW, ORF, RW2, PEF), or the EXIF
// item of a HEIF, HEIC or AVIF file. The kind is decided by the file's first
// bytes, never by its extension.

#include "metadata/ByteSource.h"
#include "metadata/JPEGInfo.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace quelt {

enum class CameraContainer : std::uint8_t { None, Jpeg, Tiff, Heif };

struct CameraInfo {
    CameraContainer container = CameraContainer::None;
    JPEGInfo exif; // the entries; for a JPEG the whole record of ReadJPEGInfo
    /// The picture's size where the container states it: a JPEG's baseline frame
    /// header (0 without one), the first IFD of a TIFF unless it holds a reduced
    /// picture, a HEIF's 'ispe' property of the primary picture.
    std::optional<std::int32_t> width;
    std::optional<std::int32_t> height;
};

/// Whether four bytes start a TIFF structure of a TIFF or a RAW file: "II*\0",
/// "MM\0*", or the variants of Olympus ("IIRO", "IIRS", "MMOR") and Panasonic ("IIU\0").
bool IsTIFFMagic(QByteArrayView head);

CameraInfo ReadCameraInfo(const QString& path);
CameraInfo ParseCameraInfo(const ByteSource& source);

} // namespace quelt
