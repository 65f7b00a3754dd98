/*
 * Walks the boxes of one level of an ISO base media file. Each call to next reads the box header
 * at the current position, works out the header size and the box's extent, and moves past it. The
 * walk is bounded by the level's end and a per-level count, and it stops for good at any header it
 * cannot fit. find and IsoBoxPayload build on next.
 */
#include "metadata/IsoBoxes.h"

#include "metadata/ByteCursor.h"

#include <algorithm>

namespace quelt {
namespace {

constexpr int CompactHeaderSize = 8;
constexpr int LargeSizeBytes = 8;
constexpr int UuidBytes = 16;
constexpr QByteArrayView UuidType("uuid");

} // namespace

// begin is raised to 0, and end is clamped between 0 and the source size, so the walk never reads
// outside the source.
IsoBoxWalk::IsoBoxWalk(const ByteSource& source, std::int64_t begin, std::int64_t end)
    : source_(source), at_(std::max<std::int64_t>(begin, 0)), end_(std::clamp<std::int64_t>(end, 0, source.size))
{
}

std::optional<IsoBox> IsoBoxWalk::next()
{
    if (at_ >= end_ || seen_ >= MaxIsoBoxesPerLevel)
        return std::nullopt;
    ++seen_;
    const std::int64_t room = end_ - at_;
    // Up to 16 bytes are read, fewer near the level's end; fewer than 8 end the walk.
    const std::optional<QByteArray> head = source_.exact(at_, std::min<std::int64_t>(room, CompactHeaderSize + LargeSizeBytes));
    if (!head || head->size() < CompactHeaderSize) {
        at_ = end_;
        return std::nullopt;
    }
    ByteCursor cursor(*head);
    const std::uint64_t compactSize = *cursor.u32();
    IsoBox box;
    box.type = cursor.bytes(4)->toByteArray();
    box.start = at_;
    std::int64_t headerSize = CompactHeaderSize;
    std::uint64_t size = compactSize;
    if (compactSize == 1) {
        const std::optional<std::uint64_t> large = cursor.u64();
        if (!large) {
            at_ = end_;
            return std::nullopt;
        }
        size = *large;
        headerSize += LargeSizeBytes;
    } else if (compactSize == 0) {
        size = std::uint64_t(room); // runs to the end of its parent
    }
    // A uuid box carries a 16-byte extended type after the size fields, and that counts as header.
    if (box.type == UuidType)
        headerSize += UuidBytes;
    // Worked: a box at 100 with size 24 and type "free" gives payload 108 and end 124. A size
    // below the header or past the level sets at_ to end_, so every later call returns nullopt.
    if (size < std::uint64_t(headerSize) || size > std::uint64_t(room)) {
        at_ = end_;
        return std::nullopt;
    }
    box.payload = at_ + headerSize;
    box.end = at_ + std::int64_t(size);
    at_ = box.end;
    return box;
}

std::optional<IsoBox> IsoBoxWalk::find(QByteArrayView type)
{
    while (std::optional<IsoBox> box = next()) {
        if (box->type == type)
            return box;
    }
    return std::nullopt;
}

std::optional<QByteArray> IsoBoxPayload(const ByteSource& source, const IsoBox& box, std::int64_t limit)
{
    if (box.payloadSize() > limit)
        return std::nullopt;
    return source.exact(box.payload, box.payloadSize());
}

} // namespace quelt
