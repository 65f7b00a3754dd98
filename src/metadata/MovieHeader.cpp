/*
 * Reads the creation time stored in the 'mvhd' box nested in a top-level 'moov' box and turns it
 * into seconds since 1970. ReadMovieHeader opens the file and hands it to ParseMovieHeader, which
 * walks the top-level boxes, then the boxes inside 'moov'. It reads only the version byte, three
 * flag bytes and the time field. Any missing box, unknown version or short read returns a header
 * with `found` false.
 */
#include "metadata/MovieHeader.h"

#include "metadata/ByteCursor.h"
#include "metadata/IsoBoxes.h"
#include "platform/ItemFile.h"

#include <algorithm>
#include <climits>

namespace quelt {
namespace {

// version and flags, then the creation time: 32 bits in version 0, 64 in version 1.
constexpr int FullBoxHeaderSize = 4;
// Enough bytes for the flags plus the widest, version 1 time field; version 0 uses only the first
// 4 of the 8.
constexpr std::int64_t MovieHeaderReadSize = FullBoxHeaderSize + 8;
// 9999-12-31 23:59:59 UTC, the last second a four-digit year can show.
constexpr std::int64_t LastShownSecond = 253'402'300'799;

} // namespace

// The clamp keeps the signed cast from overflowing on huge stored values. Example: a stored
// 2'082'844'800 gives 0, the start of 1970.
std::optional<std::int64_t> MovieHeader::createdUtc() const
{
    if (!found || creationTime == 0)
        return std::nullopt;
    const std::int64_t unix = std::int64_t(std::min<std::uint64_t>(creationTime, std::uint64_t(INT64_MAX / 2))) - MovieEpochOffset;
    if (unix > LastShownSecond)
        return std::nullopt;
    return unix;
}

MovieHeader ParseMovieHeader(const ByteSource& source)
{
    MovieHeader header;
    IsoBoxWalk top(source);
    const std::optional<IsoBox> movie = top.find("moov");
    if (!movie)
        return header;
    IsoBoxWalk inside(source, movie->payload, movie->end);
    const std::optional<IsoBox> mvhd = inside.find("mvhd");
    if (!mvhd)
        return header;
    // A payload shorter than 12 bytes yields fewer bytes, so the cursor below may come up short.
    const QByteArray bytes = source.read(mvhd->payload, std::min(mvhd->payloadSize(), MovieHeaderReadSize));
    ByteCursor cursor(bytes);
    const std::optional<std::uint64_t> version = cursor.u8();
    cursor.skip(3);
    if (!version || *version > 1)
        return header;
    // Version 1 stores the time in 8 bytes, version 0 in 4; nothing past the time field is read.
    const std::optional<std::uint64_t> created = cursor.number(*version == 1 ? 8 : 4);
    if (!created)
        return header;
    header.found = true;
    header.creationTime = *created;
    return header;
}

MovieHeader ReadMovieHeader(const QString& path)
{
    platform::ItemFile file;
    if (!file.open(path))
        return {};
    return ParseMovieHeader(FileSource(file));
}

} // namespace quelt
