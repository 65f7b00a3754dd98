/*
 * Reads, builds and writes the 128-byte ID3v1 tag at the end of an audio file and keeps the table
 * of genre names that numbers map to. A tag is recognised only when "TAG" starts the file's last
 * 128 bytes; fields are decoded as 8-bit text, and byte 125 decides between ID3v1 and ID3v1.1.
 * Writing always produces the ID3v1.1 layout and is planned as one range edit, replacing an
 * existing tag or appending after the file's end, which ReplaceFileRanges then applies. The genre
 * table is a function-local static built on first use, which FillGenreList can reset.
 */
#include "metadata/ID3v1.h"

#include "metadata/General.h"
#include "platform/ItemFile.h"

namespace quelt {
namespace {

using platform::ItemFile;

// The 80 genres of the ID3v1 standard and the 68 extension genres, by number.
constexpr const char* GenreNames[LastGenre + 1] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop",
    "Jazz", "Metal", "New Age", "Oldies", "Other", "Pop", "R&B", "Rap",
    "Reggae", "Rock", "Techno", "Industrial", "Alternative", "Ska", "Death Metal", "Pranks",
    "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion", "Trance",
    "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise",
    "Alternative Rock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
    "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic",
    "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40",
    "Christian Rap", "Pop/Funk", "Jungle", "Native US", "Cabaret", "New Wave", "Psychadelic",
    "Rave", "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka",
    "Retro", "Musical", "Rock & Roll", "Hard Rock",
    // Extension genres, 80 onwards.
    "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival",
    "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock",
    "Symphonic Rock", "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour",
    "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus",
    "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad",
    "Power Ballad", "Rhytmic Soul", "Freestyle", "Duet", "Punk Rock", "Drum Solo", "Acapella",
    "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House", "Hardcore", "Terror",
    "Indie", "BritPop", "Negerpunk", "Polsk Punk", "Beat", "Christian Gangsta", "Heavy Metal",
    "Black Metal", "Crossover", "Contemporary C", "Christian Rock", "Merengue", "Salsa",
    "Thrash Metal", "Anime", "JPop", "SynthPop",
};

// Field layout, offsets from the "T" of "TAG".
struct Field {
    // Byte offset from the "T" of "TAG"; length is the field's width in bytes.
    int offset;
    int length;
};
constexpr Field TitleField{3, 30};
constexpr Field ArtistField{33, 30};
constexpr Field AlbumField{63, 30};
constexpr Field YearField{93, 4};
constexpr Field CommentField{97, 30};
// In ID3v1.1 the comment shrinks to 28 bytes to free bytes 125 and 126 for the marker and the
// track.
constexpr Field ShortCommentField{97, 28};
// A zero byte here marks ID3v1.1, with the track number in the next byte.
constexpr int TrackMarkerOffset = 125;
constexpr int TrackOffset = 126;
constexpr int GenreOffset = 127;
constexpr QByteArrayView HeaderBytes("TAG");

GenreTable& MutableGenreList()
{
    // Built once, on the first call; only slots 0 to LastGenre are filled from GenreNames.
    static GenreTable table = [] {
        GenreTable t;
        for (int i = 0; i <= LastGenre; ++i)
            t[i] = QString::fromLatin1(GenreNames[i]);
        return t;
    }();
    return table;
}

QString ReadField(QByteArrayView block, Field field)
{
    // BytesToText cuts at the first NUL and trims spaces, so both padding styles read as the same
    // text.
    return BytesToText(block.sliced(field.offset, field.length));
}

void PutField(QByteArray& block, Field field, const QString& text)
{
    // A character with no Windows-1252 byte makes the whole text fall back to Latin-1 conversion;
    // bytes past the field width are cut off.
    const QByteArray bytes = EncodeWindows1252(text).value_or(text.toLatin1()).left(field.length);
    // Only as many bytes as the text has are replaced, so the rest of the field keeps the block's
    // space padding and the block stays 128 bytes.
    block.replace(field.offset, bytes.size(), bytes);
}

// The file's last 128 bytes, or fewer when it is shorter; empty when it cannot be read.
QByteArray ReadFileEnd(ItemFile& file, std::int64_t size)
{
    // A file shorter than 128 bytes is returned whole, which HoldsTag then rejects by its size.
    if (size < ID3v1Size)
        return file.read(0, size);
    return file.read(size - ID3v1Size, ID3v1Size);
}

bool HoldsTag(QByteArrayView end)
{
    return end.size() == ID3v1Size && end.startsWith(HeaderBytes);
}

} // namespace

const GenreTable& GenreList()
{
    return MutableGenreList();
}

// Slots up to LastGenre get their standard names back and every slot beyond is cleared.
void FillGenreList()
{
    GenreTable& table = MutableGenreList();
    for (int i = 0; i < int(table.size()); ++i)
        table[i] = i <= LastGenre ? QString::fromLatin1(GenreNames[i]) : QString();
}

// Matching trims both sides and ignores case, so " rock " finds 17; no match gives NoGenre.
std::uint8_t GenreIndexOf(const QString& name)
{
    const QString wanted = name.trimmed();
    const GenreTable& table = GenreList();
    for (int i = 0; i <= LastGenre; ++i) {
        if (table[i].trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return std::uint8_t(i);
    }
    return NoGenre;
}

ID3v1Tag ParseID3v1(QByteArrayView fileEnd)
{
    ID3v1Tag tag;
    // The standard places the tag exactly 128 bytes before the end; "TAG" anywhere
    // else (in the audio, or in a comment written in capitals) is not a header.
    if (fileEnd.size() < ID3v1Size)
        return tag;
    // Only the last 128 bytes are looked at, so a longer buffer ending with the tag also works.
    const QByteArrayView block = fileEnd.last(ID3v1Size);
    if (!HoldsTag(block))
        return tag;
    tag.present = true;
    // This is a position within fileEnd; ReadID3v1 replaces it with the file position.
    tag.headerOffset = fileEnd.size() - ID3v1Size;
    tag.title = ReadField(block, TitleField);
    tag.artist = ReadField(block, ArtistField);
    tag.album = ReadField(block, AlbumField);
    tag.year = ReadField(block, YearField);
    // A nonzero byte 125 belongs to a 30-byte ID3v1 comment; a zero byte marks ID3v1.1.
    if (block[TrackMarkerOffset] != '\0') {
        tag.version = QStringLiteral("ID3v1");
        tag.comment = ReadField(block, CommentField);
    } else {
        tag.version = QStringLiteral("ID3v1.1");
        tag.comment = ReadField(block, ShortCommentField);
        tag.track = std::uint8_t(block[TrackOffset]);
    }
    tag.genre = std::uint8_t(block[GenreOffset]);
    tag.genreName = GenreList()[tag.genre];
    return tag;
}

QByteArray FormatID3v1(const ID3v1Tag& tag)
{
    // Starting from spaces pads every field that the text does not fill.
    QByteArray block(ID3v1Size, ' ');
    block.replace(0, HeaderBytes.size(), HeaderBytes.toByteArray());
    PutField(block, TitleField, tag.title);
    PutField(block, ArtistField, tag.artist);
    PutField(block, AlbumField, tag.album);
    PutField(block, YearField, tag.year);
    // The tag is always written as ID3v1.1: short comment, zero marker, then the track byte.
    PutField(block, ShortCommentField, tag.comment);
    block[TrackMarkerOffset] = '\0';
    block[TrackOffset] = char(tag.track);
    // A genre number beyond LastGenre is stored as NoGenre.
    block[GenreOffset] = char(tag.genre > LastGenre ? NoGenre : tag.genre);
    return block;
}

ID3v1Tag ReadID3v1(const QString& path)
{
    ItemFile file;
    ID3v1Tag empty;
    empty.path = path;
    if (!file.open(path))
        return empty;
    const std::int64_t size = file.size();
    if (size < ID3v1Size)
        return empty;
    const QByteArray end = ReadFileEnd(file, size);
    // A short read is treated like a file without a tag; only the path is set.
    if (end.size() != ID3v1Size)
        return empty;
    ID3v1Tag tag = ParseID3v1(end);
    tag.path = path;
    if (tag.present)
        tag.headerOffset = size - ID3v1Size;
    return tag;
}

// A 5000-byte file with a tag gives offset 4872 and removes 128 bytes; without one the new block
// is appended at 5000 and nothing is removed.
FileRangeEdit PlanID3v1Write(QByteArrayView fileEnd, std::int64_t fileSize, const ID3v1Tag& tag)
{
    FileRangeEdit edit;
    const bool hasTag = fileEnd.size() == ID3v1Size && HoldsTag(fileEnd);
    edit.offset = hasTag ? fileSize - ID3v1Size : fileSize;
    edit.removeCount = hasTag ? ID3v1Size : 0;
    edit.bytes = FormatID3v1(tag);
    return edit;
}

std::optional<FileRangeEdit> PlanID3v1Write(const QString& path, const ID3v1Tag& tag, int* status)
{
    ItemFile file;
    // Opened for writing although only read: a file we may not change is refused here.
    if (!file.open(path, ItemFile::Mode::ReadWrite)) {
        *status = file.error();
        return std::nullopt;
    }
    const std::int64_t size = file.size();
    // A file shorter than 128 bytes must still return all of its bytes; an unknown size or short
    // read gives status 57.
    const QByteArray end = size < 0 ? QByteArray() : ReadFileEnd(file, size);
    if (size < 0 || end.size() != std::min<std::int64_t>(size, ID3v1Size)) {
        *status = 57;
        return std::nullopt;
    }
    *status = 0;
    return PlanID3v1Write(end, size, tag);
}

int WriteID3v1(const QString& path, const ID3v1Tag& tag)
{
    int status = 0;
    const std::optional<FileRangeEdit> edit = PlanID3v1Write(path, tag, &status);
    if (!edit)
        return status;
    // The single planned edit is applied through a temporary copy; its status is returned as is.
    return ReplaceFileRanges(path, {*edit});
}

// Only the tag's contents are reset; path, presence, version and header offset stay as they were.
void ClearID3v1(ID3v1Tag& tag)
{
    tag.title.clear();
    tag.artist.clear();
    tag.album.clear();
    tag.year.clear();
    tag.comment.clear();
    tag.track = 0;
    tag.genre = NoGenre;
    tag.genreName.clear();
}

} // namespace quelt
