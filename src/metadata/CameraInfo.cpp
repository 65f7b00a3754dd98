/*
 * Decides a picture's container from its first four bytes and fills a CameraInfo from it. A JPEG
 * start or a TIFF start sends the whole source to ParseJPEGInfo, and a TIFF's size then comes from
 * its IFD0 entries. Any other start is offered to ParseHeifInfo. When a parse fails, container
 * stays None, though exif may hold what the parser returned.
 */
#include "metadata/CameraInfo.h"

#include "metadata/HeifInfo.h"
#include "platform/ItemFile.h"

#include <array>

namespace quelt {
namespace {

constexpr std::array<QByteArrayView, 6> TIFFMagics = {
    QByteArrayView("II*\0", 4), QByteArrayView("MM\0*", 4), QByteArrayView("IIRO", 4),
    QByteArrayView("IIRS", 4),  QByteArrayView("MMOR", 4),  QByteArrayView("IIU\0", 4),
};
constexpr QByteArrayView JPEGMagic("\xFF\xD8", 2);
constexpr int MagicSize = 4;
// NewSubfileType: bit 0 marks a reduced-resolution copy (a preview of a RAW file).
constexpr std::uint32_t ReducedResolution = 1;

// Returns the first IFD0 entry with this tag that holds exactly one value in 0..INT32_MAX. An
// entry with several values or an out-of-range value is passed over and the search goes on.
std::optional<std::int32_t> FirstIFDNumber(const JPEGInfo& info, QStringView tag)
{
    for (const ExifEntry& e : info.Entries) {
        if (e.IFDName == u"IFD0" && e.Tag == tag && e.Values.size() == 1 && e.Values[0] >= 0 && e.Values[0] <= INT32_MAX)
            return std::int32_t(e.Values[0]);
    }
    return std::nullopt;
}

void TIFFSize(CameraInfo& info)
{
    const std::optional<std::int32_t> subfileType = FirstIFDNumber(info.exif, u"FE");
    // With NewSubfileType 1, or any odd value, the first IFD holds a preview, so width and height
    // stay unset instead of taking the preview's size.
    if (subfileType && (std::uint32_t(*subfileType) & ReducedResolution))
        return;
    const auto width = FirstIFDNumber(info.exif, u"100");
    const auto height = FirstIFDNumber(info.exif, u"101");
    // A width without a height, or the reverse, leaves both unset.
    if (width && height) {
        info.width = width;
        info.height = height;
    }
}

} // namespace

bool IsTIFFMagic(QByteArrayView head)
{
    return head.size() >= MagicSize
        && std::find(TIFFMagics.begin(), TIFFMagics.end(), head.first(MagicSize)) != TIFFMagics.end();
}

CameraInfo ParseCameraInfo(const ByteSource& source)
{
    CameraInfo info;
    const QByteArray head = source.read(0, MagicSize);
    if (head.startsWith(JPEGMagic)) {
        info.exif = ParseJPEGInfo(source);
        // The JPEG path accepts only status 0; the TIFF path below accepts only status 1.
        if (info.exif.Status != 0)
            return info;
        info.container = CameraContainer::Jpeg;
        // A JPEG without a frame header gives 0, not an empty optional.
        info.width = info.exif.FrameFound ? info.exif.Width : 0;
        info.height = info.exif.FrameFound ? info.exif.Height : 0;
    } else if (IsTIFFMagic(head)) {
        info.exif = ParseJPEGInfo(source);
        if (info.exif.Status != 1)
            return info;
        info.container = CameraContainer::Tiff;
        TIFFSize(info);
    } else if (HeifInfo heif = ParseHeifInfo(source); heif.isHeif) {
        info.container = CameraContainer::Heif;
        info.exif = std::move(heif.exif);
        info.width = heif.width;
        info.height = heif.height;
    }
    return info;
}

CameraInfo ReadCameraInfo(const QString& path)
{
    platform::ItemFile file;
    if (!file.open(path))
        return {};
    return ParseCameraInfo(FileSource(file));
}

} // namespace quelt
