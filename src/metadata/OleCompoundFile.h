#pragma once
// OLE compound files (the container of word-processor, spreadsheet and
// presentation documents): the header, the sector allocation table (FAT) and
// its index (DIFAT), the mini stream with its own table, and the directory.
// Streams are read by name; a copy of the whole file can be written with some
// root streams replaced or added and every other stream byte for byte as it was.

#include "metadata/ByteSource.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace quelt {

namespace platform {
class ItemFile;
}

struct OleDirectoryEntry {
    enum Type : std::uint8_t { Unused = 0, Storage = 1, Stream = 2, Root = 5 };

    QString name;
    std::uint8_t type = Unused;
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t child = 0;
    std::uint32_t start = 0;
    std::uint64_t size = 0;
    QByteArray raw; // the 128 bytes as read
};

/// Limits that bound the work a damaged or hostile file can cause.
inline constexpr std::int64_t MaxOleDirectoryEntries = 65536;
inline constexpr std::int64_t MaxOleMiniFatSectors = 16384;
/// Largest stream readStream() returns whole.
inline constexpr std::int64_t MaxOleStreamRead = 16 << 20;

class OleCompoundFile {
public:
    /// Reads the header, the DIFAT, the directory and the mini stream's table.
    /// Returns 0, or InvalidFileFormatCode for a file that is not a compound file
    /// or whose structure is damaged (a chain that loops or leaves the file).
    int open(ByteSource source);

    const std::vector<OleDirectoryEntry>& entries() const { return entries_; }
    /// Index of the stream called `name` (compared without regard to case)
    /// directly in the root storage; -1 when there is none.
    int findRootStream(const QString& name) const;
    /// The whole stream of entry `index`; empty when it is larger than `maxBytes`
    /// or its chain is damaged.
    std::optional<QByteArray> readStream(int index, std::int64_t maxBytes = MaxOleStreamRead) const;

    /// Writes a compound file with the same directory and streams into `out`
    /// (an empty file), where the root streams named in `replaced` get the given
    /// contents (added when missing). Returns 0 or a failure code; a file with a
    /// stream that cannot be read completely is not copied (InvalidFileFormatCode).
    int writeCopy(platform::ItemFile& out, const std::map<QString, QByteArray>& replaced) const;

private:
    std::optional<std::uint32_t> fatEntry(std::uint32_t sector) const;
    /// The sectors of the chain from `start`, at most `maxSectors` of them; empty
    /// when it leaves the file or loops before that.
    std::optional<std::vector<std::uint32_t>> chain(std::uint32_t start, std::int64_t maxSectors) const;
    std::optional<std::vector<std::uint32_t>> miniChain(std::uint32_t start, std::int64_t maxSectors) const;
    std::int64_t sectorOffset(std::uint32_t sector) const { return std::int64_t(sector + 1) << sectorShift_; }
    bool isMini(std::uint64_t size) const { return size < MiniStreamCutoff; }
    bool readMiniTable();
    static constexpr std::uint64_t MiniStreamCutoff = 4096;

    ByteSource source_;
    QByteArray header_;
    int sectorShift_ = 9;
    int miniShift_ = 6;
    int majorVersion_ = 3;
    std::int64_t sectorCount_ = 0; // sectors the file holds
    std::vector<std::uint32_t> fatSectors_;
    mutable QHash<std::uint32_t, QByteArray> fatCache_;
    std::vector<std::uint32_t> miniFat_;
    std::vector<std::uint32_t> miniStreamSectors_;
    std::vector<OleDirectoryEntry> entries_;
};

} // namespace quelt
