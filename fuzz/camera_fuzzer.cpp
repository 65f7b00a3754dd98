// Feeds arbitrary files through the picture readers by content: JPEG, TIFF and
// RAW magic numbers, and the HEIF box reader (meta, iinf/infe, iloc with its
// sizes and construction methods, idat, iprp/ipco/ipma), then the TIFF walk of
// the EXIF item.
#include "FuzzChecks.h"
#include "metadata/CameraInfo.h"
#include "metadata/HeifInfo.h"

#include <cstddef>
#include <cstdint>

using quelt::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const quelt::ByteSource source = quelt::MemorySource(bytes);
    const quelt::CameraInfo info = quelt::ParseCameraInfo(source);
    Check(info.exif.EntryCount == std::int32_t(info.exif.Entries.size()));
    Check(info.exif.EntryCount <= quelt::MaxExifEntries);
    Check(info.width.has_value() == info.height.has_value());
    if (info.width)
        Check(*info.width >= 0 && *info.height >= 0);
    for (const char* tag : {"10F", "110", "132", "9003", "829A", "9201"})
        (void)quelt::GetExifValue(info.exif, QString::fromLatin1(tag));
    // The HEIF reader on its own, whatever the file's first bytes say.
    const quelt::HeifInfo heif = quelt::ParseHeifInfo(source);
    Check(heif.isHeif || (!heif.exif.ExifPresent && !heif.width));
    return 0;
}
