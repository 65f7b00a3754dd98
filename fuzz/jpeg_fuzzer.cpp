// Feeds arbitrary files through the JPEG segment walk and the TIFF/EXIF parser
// (IFD chains, sub-IFDs, maker notes), and asks for every tag the program uses.
#include "FuzzChecks.h"
#include "metadata/JPEGInfo.h"

#include <cstddef>
#include <cstdint>

namespace {

using quelt::fuzz::Check;

const char* const Tags[] = {"103", "106", "112", "11C", "213", "128", "132", "11A", "11B", "13B", "10F", "110",
                            "10E", "131", "8298", "829A", "829D", "8822", "8827", "9003", "9201", "9202", "9203",
                            "9204", "9206", "9207", "9208", "9209", "920A"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const quelt::JPEGInfo info = quelt::ParseJPEGInfo(bytes);
    Check(info.EntryCount == std::int32_t(info.Entries.size()));
    Check(info.EntryCount <= quelt::MaxExifEntries);
    for (const quelt::ExifEntry& e : info.Entries)
        Check(e.Raw.size() <= quelt::MaxExifValueBytes);
    for (const char* tag : Tags) {
        (void)quelt::GetExifValue(info, QString::fromLatin1(tag));
        (void)quelt::GetExifValue(info, QString::fromLatin1(tag), QStringLiteral("Maker Note"));
    }
    return 0;
}
