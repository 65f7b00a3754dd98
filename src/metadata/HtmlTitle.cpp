#include "metadata/HtmlTitle.h"

#include "metadata/General.h"
#include "metadata/NameCleaning.h"
#include "platform/FileSystem.h"
#include "platform/ItemFile.h"
#include "platform/ProgramFiles.h"

#include <algorithm>

namespace quelt {
namespace {

constexpr QByteArrayView OpenTagBytes("<title>");
constexpr QByteArrayView CloseTagBytes("</title>");

// The title of one line of a page: the text between "<title>" and the next
// "</title>" after it (any case); none when the line lacks either.
std::optional<QString> TitleInLine(QByteArrayView line)
{
    static constexpr QStringView OpenTag = u"<title>";
    static constexpr QStringView CloseTag = u"</title>";
    if (line.isEmpty())
        return std::nullopt;
    // Each line is decoded on its own, so that bytes in another encoding further
    // down the page do not change how the title line reads.
    const QString text = platform::DecodeText(line);
    const qsizetype open = text.indexOf(OpenTag, 0, Qt::CaseInsensitive);
    if (open < 0)
        return std::nullopt;
    const qsizetype textStart = open + OpenTag.size();
    const qsizetype close = text.indexOf(CloseTag, textStart, Qt::CaseInsensitive);
    if (close < 0)
        return std::nullopt;
    return text.mid(textStart, close - textStart);
}

qsizetype LineEnd(QByteArrayView bytes, qsizetype from)
{
    while (from < bytes.size() && bytes[from] != '\n' && bytes[from] != '\r')
        ++from;
    return from;
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

// Twice what a title that fits can take, so that a line with a fitting title
// and some markup around it reads exactly as a whole line.
const qsizetype HtmlTitleScanner::MaxHeldLine = 2 * MaxMetadataTextBytes;

bool HtmlTitleScanner::feed(QByteArrayView bytes)
{
    qsizetype at = 0;
    while (!title_ && at < bytes.size()) {
        const qsizetype end = LineEnd(bytes, at);
        const QByteArrayView piece = bytes.sliced(at, end - at);
        if (!longLine_ && line_.size() + piece.size() > MaxHeldLine)
            startLongLine();
        if (longLine_)
            feedLong(piece);
        else
            line_.append(piece);
        at = end;
        if (at < bytes.size()) {
            endLine();
            ++at; // the line end; CR LF gives an empty line, which is skipped
        }
    }
    return title_.has_value();
}

void HtmlTitleScanner::finish()
{
    if (!title_)
        endLine();
}

void HtmlTitleScanner::endLine()
{
    if (!longLine_) {
        if (std::optional<QString> title = TitleInLine(line_))
            setTitle(*title);
    }
    line_.clear();
    kept_.clear();
    longLine_ = false;
    state_ = LongState::SeekOpen;
    matched_ = 0;
    titleBytes_ = 0;
}

void HtmlTitleScanner::startLongLine()
{
    longLine_ = true;
    state_ = LongState::SeekOpen;
    matched_ = 0;
    const QByteArray held = std::move(line_);
    line_.clear();
    feedLong(held);
}

// A line too long to hold: "<title>" and "</title>" are matched byte by byte
// (their letters in any case), and only the title's first bytes are kept.
void HtmlTitleScanner::feedLong(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size() && !title_; ++i) {
        const QByteArrayView tag = state_ == LongState::SeekOpen ? OpenTagBytes : CloseTagBytes;
        if (matched_ == 0) {
            // Nothing of a tag matched: skip to the next "<".
            const qsizetype next = bytes.indexOf('<', i);
            const qsizetype skipped = (next < 0 ? bytes.size() : next) - i;
            if (state_ == LongState::InTitle) {
                kept_.append(bytes.sliced(i, std::min(skipped, MaxMetadataTextBytes - kept_.size())));
                titleBytes_ += skipped;
            }
            if (next < 0)
                return;
            i = next;
        }
        const char c = AsciiLower(bytes[i]);
        if (state_ == LongState::InTitle) {
            if (kept_.size() < MaxMetadataTextBytes)
                kept_.append(bytes[i]);
            ++titleBytes_;
        }
        matched_ = c == tag[matched_] ? matched_ + 1 : (c == '<' ? 1 : 0);
        if (matched_ < tag.size())
            continue;
        matched_ = 0;
        if (state_ == LongState::SeekOpen) {
            state_ = LongState::InTitle;
            continue;
        }
        const qsizetype length = qsizetype(std::min<std::int64_t>(kept_.size(), titleBytes_ - CloseTagBytes.size()));
        setTitle(platform::DecodeTextLine(QByteArrayView(kept_).first(length)));
    }
}

void HtmlTitleScanner::setTitle(QString text)
{
    text.truncate(MaxMetadataTextChars);
    title_ = std::move(text);
}

QString GetHTMLTitle(const QString& path)
{
    const QString extension = GetFileExtension(path.mid(path.lastIndexOf(u'/') + 1)).toLower();
    if (extension != u"htm" && extension != u"html")
        return {};
    if (!platform::PathExists(path))
        return {};
    platform::ItemFile file;
    if (!file.open(path))
        return {};
    const std::int64_t size = file.size();
    HtmlTitleScanner scanner;
    for (std::int64_t offset = 0; offset < size;) {
        const QByteArray chunk = file.read(offset, HtmlReadChunk);
        if (chunk.isEmpty())
            return {};
        offset += chunk.size();
        if (scanner.feed(chunk))
            return *scanner.title();
    }
    scanner.finish();
    return scanner.title().value_or(QString());
}

QString HtmlTitleFromBytes(QByteArrayView bytes)
{
    HtmlTitleScanner scanner;
    scanner.feed(bytes);
    scanner.finish();
    return scanner.title().value_or(QString());
}

} // namespace quelt
