// Feeds arbitrary files through the box walk to the movie header: 32- and
// 64-bit box sizes, size 0, boxes nested in 'moov', 'mvhd' versions 0 and 1.
#include "FuzzChecks.h"
#include "metadata/MovieHeader.h"

#include <cstddef>
#include <cstdint>

using quelt::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const quelt::MovieHeader header = quelt::ParseMovieHeader(quelt::MemorySource(bytes));
    const std::optional<std::int64_t> created = header.createdUtc();
    Check(!created || (header.found && header.creationTime != 0));
    Check(header.found || header.creationTime == 0);
    return 0;
}
