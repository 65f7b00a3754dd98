#include "metadata/HtmlTitle.h"

#include "metadata/NameCleaning.h"
#include "platform/FileSystem.h"
#include "platform/ItemFile.h"
#include "platform/ProgramFiles.h"

#include <optional>

namespace quelt {
namespace {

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

} // namespace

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
    QByteArray pending; // the start of a line whose end has not been read yet
    std::int64_t offset = 0;
    while (offset < size) {
        const QByteArray chunk = file.read(offset, HtmlReadChunk);
        if (chunk.isEmpty())
            return {};
        offset += chunk.size();
        const qsizetype scanFrom = pending.size(); // the bytes before hold no line end
        pending += chunk;
        qsizetype start = 0;
        for (qsizetype end = LineEnd(pending, scanFrom); end < pending.size(); end = LineEnd(pending, start)) {
            if (std::optional<QString> title = TitleInLine(QByteArrayView(pending).sliced(start, end - start)))
                return *title;
            start = end + 1;
        }
        pending.remove(0, start);
    }
    return TitleInLine(pending).value_or(QString());
}

QString HtmlTitleFromBytes(QByteArrayView bytes)
{
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype end = LineEnd(bytes, start);
        if (std::optional<QString> title = TitleInLine(bytes.sliced(start, end - start)))
            return *title;
        start = end + 1;
    }
    return {};
}

} // namespace quelt
