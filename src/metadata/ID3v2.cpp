#include "metadata/ID3v2.h"

#include "metadata/ByteSource.h"
#include "metadata/General.h"
#include "platform/ItemFile.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace quelt {
namespace {

using platform::ItemFile;

// Reads `length` bytes at `offset` of a file or buffer (fewer at its end).
using ByteReader = std::function<QByteArray(std::int64_t offset, std::int64_t length)>;

constexpr QByteArrayView HeaderId("ID3");
constexpr QByteArrayView FooterId("3DI");
// The header may stand anywhere in the first bytes of a file.
constexpr int HeaderSearchRange = 10;
// A footer is looked for from 10 to 256 bytes before the end (an ID3v1 tag may follow it).
constexpr int FooterSearchNearest = 10;
constexpr int FooterSearchFarthest = 256;

// Header flag bits (ID3v2.3.0 section 3.1, ID3v2.4.0 structure 3.1).
constexpr std::uint8_t FlagUnsynchronisation = 0x80;
constexpr std::uint8_t FlagExtendedHeader = 0x40;
constexpr std::uint8_t FlagFooter = 0x10;
constexpr std::uint8_t FlagCompression22 = 0x40;
constexpr std::uint8_t KnownFlagsV2 = 0xC0;
constexpr std::uint8_t KnownFlagsV3 = 0xE0;
constexpr std::uint8_t KnownFlagsV4 = 0xF0;

// Second frame flag byte, version 2.4.0 (structure 4.1.2).
constexpr std::uint8_t FrameGrouping4 = 0x40;
constexpr std::uint8_t FrameCompression4 = 0x08;
constexpr std::uint8_t FrameEncryption4 = 0x04;
constexpr std::uint8_t FrameUnsynchronised4 = 0x02;
constexpr std::uint8_t FrameDataLengthIndicator4 = 0x01;
constexpr int DataLengthIndicatorSize = 4;

struct HeaderFields {
    std::uint8_t major = 0;
    std::uint8_t revision = 0;
    std::uint8_t flags = 0;
    std::int64_t size = 0;
};

HeaderFields ReadHeaderFields(QByteArrayView header)
{
    return {std::uint8_t(header[3]), std::uint8_t(header[4]), std::uint8_t(header[5]),
            std::int64_t(ReadSynchsafe(header.sliced(6, 4)))};
}

std::int64_t FooterLength(const HeaderFields& h)
{
    return (h.major == 4 && (h.flags & FlagFooter)) ? ID3v2HeaderSize : 0;
}

ID3v2HeaderLocation FindHeader(std::int64_t fileSize, const ByteReader& read)
{
    ID3v2HeaderLocation none;
    const QByteArray start = read(0, HeaderSearchRange + ID3v2HeaderSize);
    for (int at = 0; at < HeaderSearchRange && fileSize - at > ID3v2HeaderSize; ++at) {
        const QByteArrayView candidate = ByteSlice(start, at, ID3v2HeaderSize);
        if (candidate.size() == ID3v2HeaderSize && candidate.startsWith(HeaderId))
            return {at, candidate.toByteArray()};
    }
    if (fileSize < 2 * ID3v2HeaderSize)
        return none;
    const std::int64_t tailStart = std::max<std::int64_t>(1, fileSize - FooterSearchFarthest);
    const QByteArray tail = read(tailStart, fileSize - tailStart);
    for (std::int64_t at = fileSize - FooterSearchNearest; at >= tailStart; --at) {
        const QByteArrayView footer = ByteSlice(tail, qsizetype(at - tailStart), ID3v2HeaderSize);
        if (footer.size() < ID3v2HeaderSize || !footer.startsWith(FooterId))
            continue;
        const std::int64_t size = std::int64_t(ReadSynchsafe(footer.sliced(6, 4)));
        const std::int64_t headerAt = at - size - ID3v2HeaderSize;
        if (headerAt < 0)
            continue;
        const QByteArray header = read(headerAt, ID3v2HeaderSize);
        // The header must be there and announce the same size as its footer.
        if (header.size() == ID3v2HeaderSize && header.startsWith(HeaderId)
            && header.sliced(6, 4) == footer.sliced(6, 4))
            return {headerAt, header};
    }
    return none;
}

ByteReader FileReader(ItemFile& file)
{
    return [&file](std::int64_t offset, std::int64_t length) { return file.read(offset, length); };
}

ByteReader BufferReader(QByteArrayView bytes)
{
    return [bytes](std::int64_t offset, std::int64_t length) {
        if (offset < 0 || offset >= bytes.size())
            return QByteArray();
        return ByteSlice(bytes, qsizetype(offset), qsizetype(std::min<std::int64_t>(length, bytes.size())))
            .toByteArray();
    };
}

// Undoes unsynchronisation: every 0xFF 0x00 pair loses its 0x00.
QByteArray RemoveUnsynchronisation(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out.append(bytes[i]);
        if (std::uint8_t(bytes[i]) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == '\0')
            ++i;
    }
    return out;
}

bool IsFrameIdChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsValidFrameId(QByteArrayView id)
{
    return id.size() == 4 && std::all_of(id.begin(), id.end(), IsFrameIdChar);
}

// Frame headers: version 2.2.0 has a 3-letter id, a 3-byte size and no flags
// (ID3v2.2.0 section 3.2); later versions a 4-letter id, 4-byte size, 2 flag bytes.
struct FrameLayout {
    int idSize;
    int headerSize;
};
constexpr FrameLayout Layout22{3, 6};
constexpr FrameLayout Layout23{4, ID3v2FrameHeaderSize};

FrameLayout LayoutOf(const HeaderFields& h)
{
    return h.major == 2 ? Layout22 : Layout23;
}

bool IsLayoutId(QByteArrayView id, const FrameLayout& layout)
{
    return id.size() == layout.idSize && std::all_of(id.begin(), id.end(), IsFrameIdChar);
}

// Version 2.2.0 frames and the version 2.3.0 frames with the same layout that
// replaced them. Others (a picture "PIC", whose layout changed) keep their id.
struct Id22 {
    QByteArrayView from;
    QByteArrayView to;
};
constexpr Id22 Ids22[] = {
    {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"},
    {"TP4", "TPE4"}, {"TAL", "TALB"}, {"TYE", "TYER"}, {"TCO", "TCON"}, {"TRK", "TRCK"}, {"TPA", "TPOS"},
    {"TCM", "TCOM"}, {"TOA", "TOPE"}, {"TCR", "TCOP"}, {"TEN", "TENC"}, {"TBP", "TBPM"}, {"TDA", "TDAT"},
    {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"}, {"TMT", "TMED"}, {"TOT", "TOAL"},
    {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TPB", "TPUB"}, {"TRC", "TSRC"}, {"TRD", "TRDA"},
    {"TSI", "TSIZ"}, {"TSS", "TSSE"}, {"TXT", "TEXT"}, {"TXX", "TXXX"}, {"TDY", "TDLY"}, {"TFT", "TFLT"},
    {"COM", "COMM"}, {"ULT", "USLT"}, {"WXX", "WXXX"}, {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"},
    {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"}, {"UFI", "UFID"}, {"CNT", "PCNT"}, {"POP", "POPM"},
};

QString FrameIdFor(QByteArrayView id)
{
    if (id.size() == Layout22.idSize) {
        for (const Id22& m : Ids22) {
            if (m.from == id)
                return QString::fromLatin1(m.to);
        }
    }
    return QString::fromLatin1(id);
}

// A tag's body in file order, with the unsynchronisation of a whole tag
// (versions 2.2.0 and 2.3.0) undone on the way. Bytes are read in pieces, so a
// frame that is passed over or cut short costs no memory.
class BodyReader {
public:
    BodyReader(const ByteSource& file, std::int64_t start, std::int64_t length, bool unsynchronised)
        : file_(file), position_(start), end_(start + length), unsynchronised_(unsynchronised) {}

    bool atEnd() const { return position_ >= end_; }
    /// Offset in the file of the next byte.
    std::int64_t filePosition() const { return position_; }
    /// Body bytes left before its end; for an unsynchronised body an upper bound.
    std::int64_t remaining() const { return end_ - position_; }
    bool unsynchronised() const { return unsynchronised_; }

    /// Takes `count` bytes and keeps the first `keep` of them; nullopt when the
    /// body ends (or a read fails) before.
    std::optional<QByteArray> read(std::int64_t count, std::int64_t keep)
    {
        QByteArray kept;
        if (take(count, std::min(keep, count), kept) != count)
            return std::nullopt;
        return kept;
    }

    /// The next `count` bytes (fewer at the end), which stay unread.
    QByteArray peek(std::int64_t count)
    {
        const std::int64_t saved = position_;
        QByteArray kept;
        take(count, count, kept);
        position_ = saved;
        return kept;
    }

    /// `count` bytes `ahead` bytes after the next one, of a body without
    /// unsynchronisation (fewer at its end).
    QByteArray peekAhead(std::int64_t ahead, std::int64_t count) const
    {
        const std::int64_t at = position_ + ahead;
        if (at < position_ || at >= end_)
            return {};
        return file_.read(at, std::min(count, end_ - at));
    }

private:
    static constexpr std::int64_t Piece = 64 * 1024;

    // Takes up to `count` bytes, keeping the first `keep`; returns how many it took.
    std::int64_t take(std::int64_t count, std::int64_t keep, QByteArray& kept)
    {
        if (count < 0)
            return -1;
        if (!unsynchronised_) {
            const std::int64_t n = std::min(count, end_ - position_);
            const std::int64_t k = std::min(keep, n);
            if (k > 0) {
                kept = file_.read(position_, k);
                if (kept.size() != k)
                    return -1;
            }
            position_ += n;
            return n;
        }
        kept.reserve(qsizetype(std::min(keep, count)));
        std::int64_t taken = 0;
        while (taken < count && position_ < end_) {
            const int byte = byteAt(position_);
            if (byte < 0)
                return -1;
            ++position_;
            if (taken < keep)
                kept.append(char(byte));
            ++taken;
            // 0xFF 0x00 stands for 0xFF (ID3v2.3.0 section 5).
            if (byte == 0xFF && position_ < end_ && byteAt(position_) == 0)
                ++position_;
        }
        return taken;
    }

    int byteAt(std::int64_t at)
    {
        if (at < pieceStart_ || at >= pieceStart_ + piece_.size()) {
            piece_ = file_.read(at, std::min(Piece, end_ - at));
            pieceStart_ = at;
            if (piece_.isEmpty())
                return -1;
        }
        return std::uint8_t(piece_[qsizetype(at - pieceStart_)]);
    }

    const ByteSource& file_;
    std::int64_t position_;
    std::int64_t end_;
    bool unsynchronised_;
    QByteArray piece_;
    std::int64_t pieceStart_ = 0;
};

// Bytes of the extended header to skip before the frames; nullopt when it is damaged.
std::optional<std::int64_t> ExtendedHeaderLength(BodyReader& body, const HeaderFields& h)
{
    if (!(h.flags & FlagExtendedHeader) || h.major == 2)
        return 0;
    const QByteArray sizeBytes = body.peek(4);
    if (sizeBytes.size() < 4)
        return std::nullopt;
    std::int64_t skip = 0;
    if (h.major == 3) {
        // Version 2.3.0 (section 3.2): the size excludes its own 4 bytes.
        skip = 4 + std::int64_t(ReadBigEndian(sizeBytes));
    } else {
        // Version 2.4.0 (structure 3.2): synchsafe, and counts the whole extended header.
        if (!IsSynchsafe(sizeBytes))
            return std::nullopt;
        skip = std::int64_t(ReadSynchsafe(sizeBytes));
        if (skip < 6)
            return std::nullopt;
    }
    if (skip > body.remaining())
        return std::nullopt;
    return skip;
}

enum class FrameParse { Held, Cut, PassedOver, Lost };

// Builds the frame from its raw bytes (`raw`, cut to what the read keeps when
// `rawCut`). Version 2.4.0 frames are brought to their plain form:
// unsynchronisation undone and a data length indicator dropped, both flags
// cleared; compressed, encrypted or grouped frames are kept as they are.
FrameParse MakeFrame(const QString& id, std::array<std::uint8_t, 2> flags, QByteArray raw, bool rawCut,
                     const HeaderFields& h, const ID3v2ReadLimits& limits, ID3v2Frame& frame)
{
    QByteArray data;
    if (h.major == 4) {
        const bool tagUnsynchronised = h.flags & FlagUnsynchronisation;
        const bool opaque = flags[1] & (FrameGrouping4 | FrameCompression4 | FrameEncryption4);
        if (opaque) {
            data = std::move(raw);
            // The whole tag was unsynchronised: say so on the frame, which keeps its bytes.
            if (tagUnsynchronised)
                flags[1] |= FrameUnsynchronised4;
        } else {
            const bool unsynchronised = tagUnsynchronised || (flags[1] & FrameUnsynchronised4);
            data = unsynchronised ? RemoveUnsynchronisation(raw) : std::move(raw);
            flags[1] &= ~FrameUnsynchronised4;
            if (flags[1] & FrameDataLengthIndicator4) {
                // An indicator with nothing behind it: the frame holds no data.
                if (data.size() <= DataLengthIndicatorSize)
                    return FrameParse::Lost;
                data.remove(0, DataLengthIndicatorSize);
                flags[1] &= ~FrameDataLengthIndicator4;
            }
        }
    } else {
        data = std::move(raw);
    }
    if (data.isEmpty())
        return FrameParse::Lost;
    bool cut = rawCut;
    if (limits.keptFrameData > 0 && data.size() - 1 > limits.keptFrameData) {
        data.truncate(qsizetype(limits.keptFrameData + 1));
        cut = true;
    }
    frame.id = id;
    frame.flags = flags;
    frame.encoding = std::uint8_t(data[0]);
    frame.data = data.sliced(1);
    frame.dataLength = std::int32_t(frame.data.size());
    return cut ? FrameParse::Cut : FrameParse::Held;
}

ID3v2Tag Damaged(ID3v2Tag tag, ID3v2Status status = ID3v2Status::Damaged)
{
    tag.present = false;
    tag.frames.clear();
    tag.status = status;
    return tag;
}

// True when `bytes` may start what follows a frame: padding, another frame's
// header, or nothing (the end of the body).
bool StartsFrameOrPadding(QByteArrayView bytes)
{
    return bytes.isEmpty() || bytes[0] == '\0' || IsValidFrameId(bytes.first(std::min<qsizetype>(bytes.size(), 4)));
}

// A version 2.4.0 frame with a data length indicator whose stated size is too
// short for the data the indicator announces: when the frame's stated end is no
// frame boundary but the end the indicator gives is, the frame is read to that
// end. Only for frames stored as they are (no unsynchronisation or compression).
std::int64_t SizeByDataLength(BodyReader& body, std::array<std::uint8_t, 2> flags, std::int64_t size,
                              const HeaderFields& h)
{
    const bool plain = !(flags[1] & (FrameCompression4 | FrameEncryption4 | FrameGrouping4 | FrameUnsynchronised4))
        && !(h.flags & FlagUnsynchronisation);
    if (h.major != 4 || !(flags[1] & FrameDataLengthIndicator4) || !plain || body.unsynchronised())
        return size;
    const QByteArray indicator = body.peekAhead(0, DataLengthIndicatorSize);
    if (indicator.size() < DataLengthIndicatorSize || !IsSynchsafe(indicator))
        return size;
    const std::int64_t byIndicator = DataLengthIndicatorSize + std::int64_t(ReadSynchsafe(indicator));
    if (byIndicator <= size || byIndicator > body.remaining())
        return size;
    if (StartsFrameOrPadding(body.peekAhead(size, 4)) || !StartsFrameOrPadding(body.peekAhead(byIndicator, 4)))
        return size;
    return byIndicator;
}

// Reads the frames of the body into the tag. What cannot be read loses only
// itself where the walk can go on (a frame of size 0, an empty frame), and
// otherwise ends the walk with the frames read so far (a frame that runs past
// the end of the tag, bytes that are no frame header); either way the tag is
// then read in part. `plainSizes` reads the frame sizes of a version 2.4.0 tag
// as plain big-endian numbers, as some writers wrongly store them.
struct FrameWalk {
    ID3v2Tag tag;
    bool aligned = false; // every frame read whole, up to the padding or the end (cutting aside)
};

FrameWalk ReadFrames(ID3v2Tag tag, const ByteSource& file, std::int64_t bodyLength, const HeaderFields& h,
                     const ID3v2ReadLimits& limits, bool plainSizes = false)
{
    const std::int64_t bodyStart = tag.headerOffset + ID3v2HeaderSize;
    // Version 2.2.0 and 2.3.0 unsynchronise the whole tag after the header
    // (ID3v2.3.0 section 5); version 2.4.0 does it frame by frame.
    BodyReader body(file, bodyStart, bodyLength, h.major != 4 && (h.flags & FlagUnsynchronisation));
    const std::optional<std::int64_t> extended = ExtendedHeaderLength(body, h);
    if (!extended || !body.read(*extended, 0))
        return {Damaged(std::move(tag)), false};
    const FrameLayout layout = LayoutOf(h);
    // Version 2.4.0 frame sizes are synchsafe (structure 4.1); others plain.
    const bool synchsafe = h.major == 4 && !plainSizes;
    bool complete = bodyLength == h.size;
    bool cut = false;

    while (!body.atEnd()) {
        const QByteArray header = body.peek(layout.headerSize);
        if (header.isEmpty() || header[0] == '\0')
            break; // padding
        if (header.size() < layout.headerSize || !IsLayoutId(QByteArrayView(header).first(layout.idSize), layout)) {
            complete = false; // bytes that are neither a frame nor padding
            break;
        }
        const QByteArrayView sizeBytes = QByteArrayView(header).sliced(layout.idSize, layout.idSize);
        if (synchsafe && !IsSynchsafe(sizeBytes)) {
            complete = false;
            break;
        }
        std::int64_t size = std::int64_t(synchsafe ? ReadSynchsafe(sizeBytes) : ReadBigEndian(sizeBytes));
        std::array<std::uint8_t, 2> flags{};
        if (h.major != 2)
            flags = {std::uint8_t(header[8]), std::uint8_t(header[9])};
        body.read(layout.headerSize, 0);
        if (size == 0) {
            complete = false; // a frame of size 0 holds nothing, not even its encoding
            continue;
        }
        size = SizeByDataLength(body, flags, size, h);
        // Bytes of the frame read to keep what the limits allow; a version 2.4.0
        // frame's own unsynchronisation may double them.
        const bool unsynchronised4 = h.major == 4 && ((flags[1] & FrameUnsynchronised4) || (h.flags & FlagUnsynchronisation));
        const std::int64_t rawKeep = limits.keptFrameData > 0
            ? (unsynchronised4 ? 2 : 1) * (limits.keptFrameData + 1 + DataLengthIndicatorSize)
            : std::numeric_limits<std::int64_t>::max();
        const bool passOver = limits.keptFrameData <= 0 && size - 1 > MaxID3v2FrameData;
        const std::optional<QByteArray> raw = body.read(size, passOver ? 0 : std::min(size, rawKeep));
        if (!raw) {
            complete = false; // runs past the end of the tag: the frames before it count
            break;
        }
        if (passOver) {
            complete = false;
            continue;
        }
        ID3v2Frame frame;
        const FrameParse parsed = MakeFrame(FrameIdFor(QByteArrayView(header).first(layout.idSize)), flags, *raw,
                                            size > rawKeep, h, limits, frame);
        if (parsed == FrameParse::Cut)
            cut = true;
        else if (parsed != FrameParse::Held)
            complete = false;
        if (parsed == FrameParse::Held || parsed == FrameParse::Cut) {
            if (tag.frameCount() == MaxID3v2Frames) {
                complete = false;
                break;
            }
            tag.frames.push_back(std::move(frame));
        }
    }
    tag.framesEnd = body.filePosition();
    tag.status = complete && !cut ? ID3v2Status::Complete : ID3v2Status::Partial;
    std::int64_t offset = tag.headerOffset + ID3v2HeaderSize;
    for (ID3v2Frame& frame : tag.frames) {
        frame.offset = offset;
        offset += ID3v2FrameHeaderSize + 1 + frame.dataLength;
    }
    return {std::move(tag), complete};
}

QByteArray FooterFor(QByteArray header)
{
    header.replace(0, FooterId.size(), FooterId.toByteArray());
    return header;
}

bool AppendFrame(QByteArray& out, const ID3v2Frame& frame, std::uint8_t major)
{
    const QByteArray id = frame.id.toLatin1();
    const std::int64_t size = std::int64_t(frame.data.size()) + 1;
    if (!IsValidFrameId(id) || frame.data.size() > MaxID3v2FrameData)
        return false;
    out.append(id);
    out.append(major == 4 ? WriteSynchsafe(std::uint32_t(size)) : WriteBigEndian32(std::uint32_t(size)));
    out.append(char(frame.flags[0]));
    out.append(char(frame.flags[1]));
    out.append(char(frame.encoding));
    out.append(frame.data);
    return true;
}

// Reads the tag of an open file.
ID3v2Tag ReadFromFile(ItemFile& file, const QString& path, const ID3v2ReadLimits& limits)
{
    ID3v2Tag none;
    none.path = path;
    const std::int64_t size = file.size();
    if (size < 0)
        return none;
    const ID3v2HeaderLocation location = FindHeader(size, FileReader(file));
    if (location.offset < 0)
        return none;
    ID3v2Tag tag = ParseID3v2Tag(FileSource(file), location.offset, limits);
    tag.path = path;
    return tag;
}

bool Rewritable(const ID3v2Tag& tag)
{
    return !tag.fromVersion22 && (tag.status == ID3v2Status::NoTag || tag.status == ID3v2Status::Complete);
}

} // namespace

ID3v2HeaderLocation FindID3v2Header(const QString& path)
{
    ItemFile file;
    if (!file.open(path))
        return {};
    return FindHeader(file.size(), FileReader(file));
}

ID3v2HeaderLocation FindID3v2HeaderInBuffer(QByteArrayView file)
{
    return FindHeader(file.size(), BufferReader(file));
}

std::int64_t ID3v2TagLength(QByteArrayView header)
{
    if (header.size() < ID3v2HeaderSize || !header.startsWith(HeaderId))
        return 0;
    const HeaderFields h = ReadHeaderFields(header);
    if (h.major == 0xFF || h.revision == 0xFF || !IsSynchsafe(header.sliced(6, 4)))
        return 0;
    return ID3v2HeaderSize + h.size + FooterLength(h);
}

ID3v2Tag ParseID3v2Tag(const ByteSource& file, std::int64_t headerOffset, const ID3v2ReadLimits& limits)
{
    ID3v2Tag tag;
    const std::optional<QByteArray> header = file.exact(headerOffset, ID3v2HeaderSize);
    if (!header || !header->startsWith(HeaderId))
        return tag;
    tag.headerOffset = headerOffset;
    tag.header = *header;
    const HeaderFields h = ReadHeaderFields(tag.header);
    tag.version = QStringLiteral("ID3v2.%1.%2").arg(h.major).arg(h.revision);
    tag.size = std::int32_t(h.size);
    tag.footer = h.flags & FlagFooter;
    tag.present = true;
    tag.fromVersion22 = h.major == 2;
    if (!IsSynchsafe(QByteArrayView(tag.header).sliced(6, 4)))
        return Damaged(std::move(tag));
    if (h.major < 2 || h.major > 4)
        return Damaged(std::move(tag), ID3v2Status::Unsupported);
    // Version 2.2.0 knows unsynchronisation and a compression nobody defined (section 3.1).
    if (h.major == 2 && (h.flags & FlagCompression22))
        return Damaged(std::move(tag), ID3v2Status::Unsupported);
    const std::uint8_t known = h.major == 2 ? KnownFlagsV2 : h.major == 3 ? KnownFlagsV3 : KnownFlagsV4;
    if (h.flags & ~known)
        return Damaged(std::move(tag), ID3v2Status::Unsupported);

    // A tag that announces more than the file holds is read as far as the file goes.
    const std::int64_t bodyLength = std::min<std::int64_t>(h.size, file.size - headerOffset - ID3v2HeaderSize);
    FrameWalk read = ReadFrames(tag, file, bodyLength, h, limits);
    if (h.major == 4 && !read.aligned && read.tag.present) {
        // A widespread player writes 2.4.0 frame sizes as plain numbers: when the
        // synchsafe walk does not line up with the frames, the plain one may.
        FrameWalk plain = ReadFrames(std::move(tag), file, bodyLength, h, limits, true);
        if (plain.aligned)
            return std::move(plain.tag);
    }
    return std::move(read.tag);
}

ID3v2Tag ParseID3v2Tag(QByteArrayView tagBytes, std::int64_t headerOffset)
{
    // Parsed where the bytes stand in the buffer, then moved to where they are in the file.
    ID3v2Tag tag = ParseID3v2Tag(MemorySource(tagBytes), 0);
    if (tag.headerOffset < 0)
        return tag;
    tag.headerOffset = headerOffset;
    tag.framesEnd += headerOffset;
    for (ID3v2Frame& frame : tag.frames)
        frame.offset += headerOffset;
    return tag;
}

ID3v2Tag ParseID3v2Buffer(QByteArrayView file)
{
    const ID3v2HeaderLocation location = FindID3v2HeaderInBuffer(file);
    if (location.offset < 0)
        return {};
    return ParseID3v2Tag(MemorySource(file), location.offset);
}

ID3v2Tag ReadID3v2(const QString& path, const ID3v2ReadLimits& limits)
{
    ItemFile file;
    if (!file.open(path)) {
        ID3v2Tag none;
        none.path = path;
        return none;
    }
    return ReadFromFile(file, path, limits);
}

int FindFrameIndex(const ID3v2Tag& tag, const QString& id)
{
    const QString wanted = id.toUpper();
    const auto it = std::find_if(tag.frames.begin(), tag.frames.end(),
                                 [&](const ID3v2Frame& f) { return f.id == wanted; });
    return it == tag.frames.end() ? -1 : int(it - tag.frames.begin());
}

std::int64_t GetFramesSize(const ID3v2Tag& tag)
{
    if (tag.frames.empty())
        return 0;
    const ID3v2Frame& last = tag.frames.back();
    return last.offset + ID3v2FrameHeaderSize + last.dataLength + 1 - tag.frames.front().offset;
}

std::optional<QByteArray> FormatID3v2(const ID3v2Tag& tag, std::int64_t minimumSize)
{
    if (tag.status == ID3v2Status::Partial || tag.frameCount() > MaxID3v2Frames)
        return std::nullopt;
    QByteArray header = tag.header;
    if (header.size() != ID3v2HeaderSize)
        header = QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", ID3v2HeaderSize);
    const HeaderFields h = ReadHeaderFields(header);
    if (!header.startsWith(HeaderId) || (h.major != 3 && h.major != 4))
        return std::nullopt;

    QByteArray frames;
    for (const ID3v2Frame& frame : tag.frames) {
        if (!AppendFrame(frames, frame, h.major))
            return std::nullopt;
    }
    const std::int64_t roomSize = std::max<std::int64_t>(frames.size(), minimumSize);
    if (roomSize > MaxSynchsafe32)
        return std::nullopt;
    // The frames are written plain, so unsynchronisation is off; the extended
    // header (whose checksum would no longer hold) is left out.
    header[5] = char(h.flags & ~(FlagUnsynchronisation | FlagExtendedHeader));
    header.replace(6, 4, WriteSynchsafe(std::uint32_t(roomSize)));

    QByteArray out = header;
    out.reserve(qsizetype(ID3v2HeaderSize + roomSize + FooterLength(h)));
    out.append(frames);
    out.append(QByteArray(qsizetype(roomSize - frames.size()), '\0'));
    if (FooterLength(h) > 0)
        out.append(FooterFor(header));
    return out;
}

int WriteID3v2(const QString& path, const ID3v2Tag& tag)
{
    ItemFile file;
    if (!file.open(path, ItemFile::Mode::ReadWrite))
        return file.error();
    const ID3v2Tag old = ReadFromFile(file, path, {});
    // A tag we could not read completely is never rewritten, nor hidden behind a
    // new one: either would lose what we did not understand.
    if (!Rewritable(old) || tag.status == ID3v2Status::Partial)
        return InvalidFileFormatCode;

    ID3v2Tag toWrite = tag;
    toWrite.header = old.header;
    const std::int64_t oldRoom = old.present ? old.size : 0;
    const std::optional<QByteArray> block = FormatID3v2(toWrite, std::max<std::int64_t>(MinID3v2TagSize, oldRoom));
    if (!block)
        return InvalidFileFormatCode;

    if (!old.present) {
        file.close();
        return ReplaceFileRange(path, 0, 0, *block);
    }
    const std::int64_t oldLength = ID3v2HeaderSize + old.size + (old.footer ? ID3v2HeaderSize : 0);
    if (block->size() == oldLength) {
        // The tag fits its old room: rewritten in place, the rest of the file untouched.
        if (!file.write(old.headerOffset, *block))
            return file.error();
        return 0;
    }
    file.close();
    return ReplaceFileRange(path, old.headerOffset, oldLength, *block);
}

} // namespace quelt
