#pragma once
// The size of a file and its text for the size variables and the properties window.

#include <QString>

#include <cstdint>

namespace quelt {

/// Size of the file in bytes (64-bit); 0 for a folder or a path that cannot be read.
std::int64_t GetFileSize(const QString& path);

/// "1,024 bytes", "1 KB", "3 MB", "2 GB", "1 TB": the whole number of the largest
/// unit (1 KB = 1024 bytes) that the size exceeds, grouped by thousands with the
/// locale's separator.
QString FormatFileSize(std::int64_t size);

} // namespace quelt
