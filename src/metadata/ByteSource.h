#pragma once
// Random access to the bytes of a file or of a buffer in memory, for the readers
// that follow offsets through a file (TIFF, MIDI, OLE compound files) and read
// only the parts they need.

#include "platform/ItemFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

namespace quelt {

struct ByteSource {
    std::int64_t size = 0;
    /// Up to `length` bytes at `offset`; fewer at the end, empty on a failure.
    std::function<QByteArray(std::int64_t offset, std::int64_t length)> read;

    /// Exactly `length` bytes at `offset`, or nothing when they are not all there.
    std::optional<QByteArray> exact(std::int64_t offset, std::int64_t length) const
    {
        if (offset < 0 || length < 0 || offset > size || length > size - offset)
            return std::nullopt;
        QByteArray bytes = read(offset, length);
        if (bytes.size() != length)
            return std::nullopt;
        return bytes;
    }
};

/// A source over `bytes`, which must outlive it.
inline ByteSource MemorySource(QByteArrayView bytes)
{
    return {bytes.size(), [bytes](std::int64_t offset, std::int64_t length) {
                if (offset < 0 || offset >= bytes.size() || length <= 0)
                    return QByteArray();
                const std::int64_t n = std::min<std::int64_t>(length, bytes.size() - offset);
                return bytes.sliced(qsizetype(offset), qsizetype(n)).toByteArray();
            }};
}

/// A source over an open file, which must outlive it.
inline ByteSource FileSource(platform::ItemFile& file)
{
    return {std::max<std::int64_t>(file.size(), 0),
            [&file](std::int64_t offset, std::int64_t length) { return file.read(offset, length); }};
}

} // namespace quelt
