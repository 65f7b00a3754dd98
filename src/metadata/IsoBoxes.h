#pragma once
// The boxes of an ISO base media file (MP4, MOV, 3GP, HEIF, AVIF): a 32-bit size
// and a four-character type, a 64-bit size when the 32-bit one is 1, and a size 0
// for a box that runs to the end of its parent (ISO/IEC 14496-12, 4.2). Boxes are
// walked one level at a time, each level bounded by its parent.

#include "metadata/ByteSource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>

namespace quelt {

/// Boxes looked at on one level before the walk gives up.
inline constexpr int MaxIsoBoxesPerLevel = 4096;

struct IsoBox {
    QByteArray type;          // four characters
    std::int64_t start = 0;   // offset of the box's header
    std::int64_t payload = 0; // offset of the bytes after the header
    std::int64_t end = 0;     // offset just after the box
    std::int64_t payloadSize() const { return end - payload; }
};

/// Walks the boxes of one level: those between `begin` and `end` of the source.
class IsoBoxWalk {
public:
    IsoBoxWalk(const ByteSource& source, std::int64_t begin, std::int64_t end);
    /// The whole source as the level.
    explicit IsoBoxWalk(const ByteSource& source) : IsoBoxWalk(source, 0, source.size) {}

    /// The next box; std::nullopt at the end of the level, at a box that does not
    /// fit in it, or after MaxIsoBoxesPerLevel boxes.
    std::optional<IsoBox> next();
    /// The first box of `type` from here on.
    std::optional<IsoBox> find(QByteArrayView type);

private:
    const ByteSource& source_;
    std::int64_t at_;
    std::int64_t end_;
    int seen_ = 0;
};

/// The box's bytes after its header, when they are at most `limit` bytes.
std::optional<QByteArray> IsoBoxPayload(const ByteSource& source, const IsoBox& box, std::int64_t limit);

} // namespace quelt
