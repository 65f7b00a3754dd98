#include "metadata/General.h"

#include "platform/ItemFile.h"
#include "platform/NameCodec.h"
#include "platform/ProgramFiles.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include <unistd.h>

namespace quelt {
namespace {

using platform::ItemFile;

// Block size of the temporary copy: large enough to keep system calls few, small
// enough that a big song is never held whole.
constexpr std::int64_t CopyBlockSize = 64 * 1024;
constexpr qsizetype MaxNumberBytes = 8;

// The file a path names, symbolic links resolved, so that replacing it changes the
// file the link points to instead of turning the link into a plain file.
QString ResolvedPath(const QString& path)
{
    const QByteArray encoded = platform::EncodeName(path);
    char* real = ::realpath(encoded.constData(), nullptr);
    if (real == nullptr)
        return path;
    const QString resolved = platform::DecodeName(QByteArrayView(real));
    std::free(real);
    return resolved;
}

// Appends `length` bytes of `from` at `offset` to `to` at `*written`, in blocks.
// A short read (the file shrank meanwhile) is an I/O failure.
int CopyBlocks(ItemFile& from, std::int64_t offset, std::int64_t length, ItemFile& to,
               std::int64_t* written)
{
    while (length > 0) {
        const std::int64_t want = std::min(length, CopyBlockSize);
        const QByteArray block = from.read(offset, want);
        if (block.size() != want)
            return 57;
        if (!to.write(*written, block))
            return to.error();
        offset += want;
        length -= want;
        *written += want;
    }
    return 0;
}

int WriteZeros(ItemFile& to, std::int64_t count, std::int64_t* written)
{
    const QByteArray zeros(qsizetype(std::min(count, CopyBlockSize)), '\0');
    while (count > 0) {
        const std::int64_t n = std::min(count, CopyBlockSize);
        if (!to.write(*written, n == zeros.size() ? zeros : zeros.first(qsizetype(n))))
            return to.error();
        count -= n;
        *written += n;
    }
    return 0;
}

// Copies the file to a temporary beside it with each edit's bytes (and zero
// bytes) in place of the bytes it removes, then replaces the file. The edits
// are in file order and do not overlap; an offset past the end means the end.
int RewriteThroughCopy(const QString& path, std::vector<FileRangeEdit> edits)
{
    const QString target = ResolvedPath(path);
    ItemFile source;
    // Opened for writing although only read: a file we may not change stays unchanged
    // even where its folder would let us replace it.
    if (!source.open(target, ItemFile::Mode::ReadWrite))
        return source.error();
    const std::int64_t size = source.size();
    if (size < 0)
        return 57;
    std::int64_t from = 0;
    for (FileRangeEdit& edit : edits) {
        edit.offset = std::clamp<std::int64_t>(edit.offset, from, size);
        edit.removeCount = std::clamp<std::int64_t>(edit.removeCount, 0, size - edit.offset);
        from = edit.offset + edit.removeCount;
    }

    ItemFile temp;
    if (!temp.createTemporaryBeside(target))
        return FileAccessCode;
    std::int64_t written = 0;
    std::int64_t copied = 0; // source bytes before this point are done
    int status = 0;
    for (const FileRangeEdit& edit : edits) {
        status = CopyBlocks(source, copied, edit.offset - copied, temp, &written);
        if (status == 0 && !edit.bytes.isEmpty()) {
            if (temp.write(written, edit.bytes))
                written += edit.bytes.size();
            else
                status = temp.error();
        }
        if (status == 0)
            status = WriteZeros(temp, edit.zeroCount, &written);
        if (status != 0)
            break;
        copied = edit.offset + edit.removeCount;
    }
    if (status == 0)
        status = CopyBlocks(source, copied, size - copied, temp, &written);
    if (status != 0) {
        temp.discardTemporary();
        return status;
    }
    source.close();
    if (!temp.replace(target))
        return temp.error();
    return 0;
}

// True when the edit overwrites bytes of the same length that lie inside one
// page: such a write in place cannot be torn by the process being killed.
bool WithinOnePage(const FileRangeEdit& edit)
{
    static const std::int64_t page = std::max<long>(::sysconf(_SC_PAGESIZE), 512);
    const std::int64_t length = edit.bytes.size();
    return edit.zeroCount == 0 && length == edit.removeCount && length > 0
           && edit.offset / page == (edit.offset + length - 1) / page;
}

} // namespace

QByteArrayView ByteSlice(QByteArrayView bytes, qsizetype offset, qsizetype length)
{
    if (offset < 0 || offset >= bytes.size() || length <= 0)
        return {};
    return bytes.sliced(offset, std::min(length, bytes.size() - offset));
}

std::uint64_t ReadSynchsafe(QByteArrayView bytes)
{
    std::uint64_t value = 0;
    for (const char c : bytes.first(std::min(bytes.size(), MaxNumberBytes)))
        value = (value << 7) | (std::uint8_t(c) & 0x7F);
    return value;
}

std::uint64_t ReadBigEndian(QByteArrayView bytes)
{
    std::uint64_t value = 0;
    for (const char c : bytes.first(std::min(bytes.size(), MaxNumberBytes)))
        value = (value << 8) | std::uint8_t(c);
    return value;
}

bool IsSynchsafe(QByteArrayView bytes)
{
    return std::none_of(bytes.begin(), bytes.end(), [](char c) { return std::uint8_t(c) & 0x80; });
}

QByteArray WriteSynchsafe(std::uint32_t value)
{
    QByteArray out(4, '\0');
    for (int i = 3; i >= 0; --i) {
        out[i] = char(value & 0x7F);
        value >>= 7;
    }
    return out;
}

QByteArray WriteBigEndian32(std::uint32_t value)
{
    QByteArray out(4, '\0');
    for (int i = 3; i >= 0; --i) {
        out[i] = char(value & 0xFF);
        value >>= 8;
    }
    return out;
}

QString CutAtNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.first(nul);
}

QString BytesToText(QByteArrayView bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return DecodeLatin1Text(nul < 0 ? bytes : bytes.first(nul)).trimmed();
}

QString DecodeLatin1Text(QByteArrayView bytes)
{
    return platform::DecodeWindows1252(bytes);
}

std::optional<QByteArray> EncodeWindows1252(QStringView text)
{
    // The characters Windows-1252 puts at bytes 0x80 to 0x9F.
    static const QString high = [] {
        QByteArray bytes;
        for (int b = 0x80; b <= 0x9F; ++b)
            bytes.append(char(b));
        return platform::DecodeWindows1252(bytes);
    }();
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        const qsizetype at = high.indexOf(c);
        if (at < 0)
            return std::nullopt;
        out.append(char(0x80 + at));
    }
    return out;
}

int InsertBytes(const QString& path, std::int64_t offset, std::int64_t count)
{
    if (count == std::numeric_limits<std::int64_t>::min())
        return FileAccessCode;
    count = count < 0 ? -count : count;
    if (count == 0)
        return 0;
    return RewriteThroughCopy(path, {FileRangeEdit{offset, 0, {}, count}});
}

int ReplaceFileRange(const QString& path, std::int64_t offset, std::int64_t removeCount,
                     QByteArrayView bytes)
{
    return RewriteThroughCopy(path, {FileRangeEdit{offset, removeCount, bytes.toByteArray(), 0}});
}

int ReplaceFileRanges(const QString& path, std::vector<FileRangeEdit> edits)
{
    std::sort(edits.begin(), edits.end(),
              [](const FileRangeEdit& a, const FileRangeEdit& b) { return a.offset < b.offset; });
    for (std::size_t i = 1; i < edits.size(); ++i) {
        if (edits[i - 1].offset + edits[i - 1].removeCount > edits[i].offset)
            return FileAccessCode;
    }
    const QString target = ResolvedPath(path);
    ItemFile file;
    if (!file.open(target, ItemFile::Mode::ReadWrite))
        return file.error();
    // Edits that would write what is there already are left out.
    std::erase_if(edits, [&](const FileRangeEdit& e) {
        return e.zeroCount == 0 && e.bytes.size() == e.removeCount && file.read(e.offset, e.removeCount) == e.bytes;
    });
    if (edits.empty())
        return 0;
    if (edits.size() == 1 && WithinOnePage(edits.front())) {
        // One write inside one page of the page cache is copied in one step: a
        // process killed at any instant leaves the old bytes or the new ones.
        // Unlike the copy (which must reach the disk before its rename does),
        // it needs no sync to stay whole.
        if (!file.write(edits.front().offset, edits.front().bytes))
            return file.error();
        return 0;
    }
    file.close();
    return RewriteThroughCopy(path, std::move(edits));
}

} // namespace quelt
