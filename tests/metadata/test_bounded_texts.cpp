// Metadata texts are read only as far as a name can use them: a reader for names
// reads a bounded prefix of a huge text, keeps at most MaxMetadataTextChars of
// it, and gives every text that fits exactly as an unbounded read does.
#include "metadata/ByteSource.h"
#include "metadata/FileSum.h"
#include "metadata/General.h"
#include "metadata/HtmlTitle.h"
#include "metadata/ID3v2.h"
#include "metadata/MIDIInfo.h"
#include "metadata/OleCompoundFile.h"
#include "metadata/PropertySet.h"
#include "metadata/Variables.h"
#include "platform/ItemFile.h"

#include "Id3TestSupport.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>

namespace quelt {
namespace {

using test::FileContents;
using test::SetFileContents;
using test::TempDir;

ExpansionOptions Options()
{
    ExpansionOptions options;
    options.enableLogging = false;
    return options;
}

QString Expand(const QString& path, const QString& text)
{
    const QFileInfo info(path);
    PreviewItem item;
    item.folder = info.absolutePath() + u'/';
    item.oldName = info.fileName();
    item.newName = text;
    return ConvertText(item, Options()).newName;
}

// A source of `size` bytes made on demand: `head`, then `fill` repeated; it
// counts the bytes it hands out, so a test sees how much a reader read without
// the bytes ever being held whole.
struct VirtualFile {
    QByteArray head;
    char fill = 'a';
    std::int64_t size = 0;
    std::int64_t handedOut = 0;

    ByteSource source()
    {
        return {size, [this](std::int64_t offset, std::int64_t length) {
                    QByteArray out;
                    if (offset < 0 || offset >= size || length <= 0)
                        return out;
                    const std::int64_t n = std::min(length, size - offset);
                    out.reserve(qsizetype(n));
                    for (std::int64_t i = offset; i < offset + n; ++i)
                        out.append(i < head.size() ? head[qsizetype(i)] : fill);
                    handedOut += n;
                    return out;
                }};
    }
};

// A version 2.3.0 tag header and a "TIT2" frame header whose ISO-8859-1 text
// takes `textBytes` bytes, followed (in the file) by that text.
QByteArray TitleTagHead(std::int64_t textBytes)
{
    const std::uint32_t frameSize = std::uint32_t(textBytes + 1);
    return QByteArray("ID3\x03\x00\x00", 6) + WriteSynchsafe(frameSize + 10) + "TIT2" + WriteBigEndian32(frameSize)
        + QByteArray(2, '\0') + QByteArray(1, '\0');
}

// ID3v2 -------------------------------------------------------------------------

TEST(BoundedTexts, ID3v2ReadsAPrefixOfAHugeTitle)
{
    constexpr std::int64_t Huge = 100 << 20; // a 100 MB title
    VirtualFile file{TitleTagHead(Huge), 'a', 0, 0};
    file.size = file.head.size() + Huge;
    const ID3v2Tag tag = ParseID3v2Tag(file.source(), 0, ID3v2ReadLimits{MaxMetadataTextBytes});
    ASSERT_TRUE(tag.present);
    EXPECT_TRUE(tag.readInPart()); // cut, so never written back
    EXPECT_LE(file.handedOut, MaxMetadataTextBytes + 1024);
    const QString title = GetFrameText(tag, QStringLiteral("TIT2"));
    EXPECT_GE(title.size(), MaxMetadataTextChars);
    EXPECT_TRUE(std::all_of(title.begin(), title.end(), [](QChar c) { return c == u'a'; }));
}

// The 10 MB title of a real file: the name gets the first MaxMetadataTextChars
// characters; a title that fits (in UTF-8, 3 bytes a character) comes whole.
TEST(BoundedTexts, ID3v2TitleVariable)
{
    TempDir dir;
    const QByteArray audio = FileContents(test::Id3Fixture(QStringLiteral("audio.mp3")));
    const QString huge = dir.file(QStringLiteral("huge.mp3"));
    SetFileContents(huge, TitleTagHead(10 << 20) + QByteArray(10 << 20, 'b') + audio);
    EXPECT_EQ(Expand(huge, QStringLiteral("%id3v2_title%")), QString(MaxMetadataTextChars, u'b'));

    const QString fitting(MaxMetadataTextChars, QChar(0x20AC)); // "€", 3 bytes in UTF-8
    const QByteArray utf8 = fitting.toUtf8();
    const std::uint32_t size = std::uint32_t(utf8.size() + 1);
    const QByteArray tag = QByteArray("ID3\x04\x00\x00", 6) + WriteSynchsafe(size + 10) + "TIT2" + WriteSynchsafe(size)
        + QByteArray(2, '\0') + QByteArray(1, '\x03') + utf8;
    const QString fits = dir.file(QStringLiteral("fits.mp3"));
    SetFileContents(fits, tag + audio);
    EXPECT_EQ(Expand(fits, QStringLiteral("%id3v2_title%")), fitting);
    const ID3v2Tag whole = ReadID3v2(fits);
    EXPECT_EQ(whole.status, ID3v2Status::Complete);
    EXPECT_EQ(GetFrameText(whole, QStringLiteral("TIT2")), fitting);
    const ID3v2Tag bounded = ReadID3v2(fits, ID3v2ReadLimits{MaxMetadataTextBytes});
    EXPECT_EQ(bounded.status, ID3v2Status::Complete);
    EXPECT_EQ(GetFrameText(bounded, QStringLiteral("TIT2")), fitting);
}

// OLE summary ---------------------------------------------------------------------

// A copy of the fixture document whose summary holds `title`, in a section of
// `codePage`.
QString DocumentWithTitle(const TempDir& dir, const QString& name, const QString& title, std::uint16_t codePage)
{
    PropertySetStream stream = NewPropertySetStream(SummaryInformationFmtid());
    PropertySection& section = stream.sections.front();
    QByteArray codePageBytes("\x02\x00\x00\x00", 4);
    codePageBytes += char(codePage & 0xFF);
    codePageBytes += char(codePage >> 8);
    codePageBytes += QByteArray(2, '\0');
    section.properties.front().second = codePageBytes;
    SetPropertyText(section, 2, title);
    SetPropertyText(section, 4, QStringLiteral("Author"));

    platform::ItemFile in;
    EXPECT_TRUE(in.open(QStringLiteral(QUELT_FIXTURES "/ole/writer.doc")));
    OleCompoundFile ole;
    EXPECT_EQ(ole.open(FileSource(in)), 0);
    const QString path = dir.file(name);
    SetFileContents(path, {});
    platform::ItemFile out;
    EXPECT_TRUE(out.createTemporaryBeside(path));
    EXPECT_EQ(ole.writeCopy(out, {{QStringLiteral("\u0005SummaryInformation"), FormatPropertySetStream(stream)}}), 0);
    EXPECT_TRUE(out.replace(path));
    return path;
}

TEST(BoundedTexts, DocumentTitle)
{
    TempDir dir;
    for (const std::uint16_t codePage : {CodePageUtf16, CodePageUtf8, CodePageWindows1252}) {
        SCOPED_TRACE(codePage);
        const QString big = DocumentWithTitle(dir, QStringLiteral("big.doc"), QString(6 << 20, u'T'), codePage);
        clsFileSum whole;
        whole.setFilename(big);
        ASSERT_EQ(whole.LoadSummary(), 0);
        EXPECT_EQ(whole.Title().size(), 6 << 20);
        clsFileSum bounded;
        bounded.setFilename(big);
        ASSERT_EQ(bounded.LoadSummary(MaxMetadataTextChars), 0);
        EXPECT_EQ(bounded.Title(), QString(MaxMetadataTextChars, u'T'));
        EXPECT_EQ(bounded.Author(), QStringLiteral("Author"));
        // What was cut is never written back.
        EXPECT_EQ(bounded.SaveSummary(), clsFileSum::NotOpenCode);
        EXPECT_EQ(Expand(big, QStringLiteral("%doc_title%")), QString(MaxMetadataTextChars, u'T'));

        const QString title = codePage == CodePageWindows1252 ? QString(MaxMetadataTextChars, QChar(0xE9))
                                                              : QString(MaxMetadataTextChars, QChar(0x20AC));
        const QString fits = DocumentWithTitle(dir, QStringLiteral("fits.doc"), title, codePage);
        clsFileSum exact;
        exact.setFilename(fits);
        ASSERT_EQ(exact.LoadSummary(MaxMetadataTextChars), 0);
        EXPECT_EQ(exact.Title(), title);
        EXPECT_EQ(Expand(fits, QStringLiteral("%doc_title%")), title);
    }
}

// MIDI ----------------------------------------------------------------------------

// A track-name event of `text` (its length written as a variable-length number).
QByteArray MidiWithTrackName(const QByteArray& text)
{
    QByteArray length;
    std::uint32_t n = std::uint32_t(text.size());
    length.prepend(char(n & 0x7F));
    while (n >>= 7)
        length.prepend(char(0x80 | (n & 0x7F)));
    const QByteArray events = QByteArray("\x00\xFF\x03", 3) + length + text + QByteArray("\x00\xFF\x2F\x00", 4);
    const auto be32 = [](std::uint32_t v) {
        return QByteArray(1, char(v >> 24)) + char((v >> 16) & 0xFF) + char((v >> 8) & 0xFF) + char(v & 0xFF);
    };
    return QByteArray("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 14) + "MTrk" + be32(std::uint32_t(events.size()))
        + events;
}

TEST(BoundedTexts, MidiTrackName)
{
    const MIDIInfo huge = ParseMIDIInfo(MidiWithTrackName(QByteArray(3 << 20, 'n')));
    ASSERT_TRUE(huge.Valid);
    EXPECT_EQ(huge.Tracks.at(0).Name, QString(MaxMetadataTextChars, u'n'));
    const QString fitting(MaxMetadataTextChars, QChar(0x20AC));
    const MIDIInfo fits = ParseMIDIInfo(MidiWithTrackName(fitting.toUtf8()));
    ASSERT_TRUE(fits.Valid);
    EXPECT_EQ(fits.Tracks.at(0).Name, fitting);
}

// HTML title ----------------------------------------------------------------------

// Feeds `head` and then `fillBytes` bytes of `fill` in pieces; the scanner never
// holds more than a bounded part of the line.
std::optional<QString> ScanVirtualPage(const QByteArray& head, char fill, std::int64_t fillBytes,
                                       const QByteArray& tail, qsizetype& mostHeld)
{
    HtmlTitleScanner scanner;
    mostHeld = 0;
    const auto feed = [&](QByteArrayView bytes) {
        const bool done = scanner.feed(bytes);
        mostHeld = std::max(mostHeld, scanner.heldBytes());
        return done;
    };
    const QByteArray piece(HtmlReadChunk, fill);
    bool done = feed(head);
    for (std::int64_t left = fillBytes; left > 0 && !done; left -= piece.size())
        done = feed(QByteArrayView(piece).first(qsizetype(std::min<std::int64_t>(left, piece.size()))));
    if (!done && !feed(tail))
        scanner.finish();
    return scanner.title();
}

TEST(BoundedTexts, HtmlTitleOfAHugeLine)
{
    const qsizetype bound = HtmlTitleScanner::MaxHeldLine + MaxMetadataTextBytes + HtmlReadChunk;
    qsizetype held = 0;
    // A 100 MB title line.
    std::optional<QString> title = ScanVirtualPage("<html><TITLE>", 'w', 100 << 20, "</title>\n", held);
    ASSERT_TRUE(title.has_value());
    EXPECT_EQ(*title, QString(MaxMetadataTextChars, u'w'));
    EXPECT_LE(held, bound);
    // A page of 300 MB without a line end and without a title.
    title = ScanVirtualPage("<html>", 'x', 300 << 20, "", held);
    EXPECT_FALSE(title.has_value());
    EXPECT_LE(held, bound);
    // An unclosed title on a huge line is passed over; the next line has the title.
    title = ScanVirtualPage("<title>", 'y', 20 << 20, "\r\n<head><title> Next </title>", held);
    ASSERT_TRUE(title.has_value());
    EXPECT_EQ(*title, QStringLiteral(" Next "));
    EXPECT_LE(held, bound);
    // A short title on a huge line of markup, with the tags in mixed case.
    title = ScanVirtualPage("<script>", 'z', 20 << 20, "</script><TiTlE>Short \xC3\xA9</tItLe>", held);
    ASSERT_TRUE(title.has_value());
    EXPECT_EQ(*title, QStringLiteral(u"Short é"));
}

// Titles that fit read alike however the page is cut into pieces.
TEST(BoundedTexts, HtmlTitleThatFitsIsWhole)
{
    const QString fitting(MaxMetadataTextChars, QChar(0x20AC));
    const QByteArray page = "<html>\n<head><title>" + fitting.toUtf8() + "</title></head>\n";
    EXPECT_EQ(HtmlTitleFromBytes(page), fitting);
    for (const qsizetype pieceSize : {1, 7, 4096}) {
        HtmlTitleScanner scanner;
        for (qsizetype at = 0; at < page.size() && !scanner.title(); at += pieceSize)
            scanner.feed(QByteArrayView(page).sliced(at, std::min(pieceSize, page.size() - at)));
        scanner.finish();
        ASSERT_TRUE(scanner.title().has_value()) << pieceSize;
        EXPECT_EQ(*scanner.title(), fitting) << pieceSize;
    }
    TempDir dir;
    const QString path = dir.file(QStringLiteral("page.html"));
    SetFileContents(path, page);
    EXPECT_EQ(GetHTMLTitle(path), fitting);
}

} // namespace
} // namespace quelt
