#pragma once
// The creation time of an MP4, MOV, M4V or 3GP file, from the movie header box
// ('mvhd' inside 'moov'): seconds since 1904-01-01 in UTC.

#include "metadata/ByteSource.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace quelt {

/// Seconds from 1904-01-01 to 1970-01-01, both UTC.
inline constexpr std::int64_t MovieEpochOffset = 2'082'844'800;

struct MovieHeader {
    bool found = false;            // an 'mvhd' box was read
    std::uint64_t creationTime = 0; // as stored; 0 means no date
    /// The creation time in seconds since 1970 (UTC); std::nullopt when the file
    /// has none, it is 0, or it lies outside the years 1904 to 9999.
    std::optional<std::int64_t> createdUtc() const;
};

/// Reads the movie header; `found` stays false for any other file.
MovieHeader ReadMovieHeader(const QString& path);
MovieHeader ParseMovieHeader(const ByteSource& source);

} // namespace quelt
