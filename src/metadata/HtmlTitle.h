#pragma once
// The title of a web page for the HTML variables.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace quelt {

/// Bytes GetHTMLTitle reads at a time.
inline constexpr std::int64_t HtmlReadChunk = 64 * 1024;

/// Finds the title of a page fed to it in pieces: the text between "<title>"
/// and the next "</title>" (any case) on the first line (CR LF, LF or CR) that
/// holds both in that order. A line is held whole while it has at most
/// MaxHeldLine bytes and is read as one text, UTF-8 or, when it is not,
/// Windows-1252; of a longer line only the title's first bytes are held, and
/// the title is read on its own. A title is cut to MaxMetadataTextChars.
class HtmlTitleScanner {
public:
    static const qsizetype MaxHeldLine;

    /// Feeds the next bytes of the page; true once the title is found.
    bool feed(QByteArrayView bytes);
    /// The end of the page, which ends its last line.
    void finish();
    const std::optional<QString>& title() const { return title_; }
    /// Bytes of the page held now (a bound on the scanner's memory).
    qsizetype heldBytes() const { return line_.size() + kept_.size(); }

private:
    void endLine();
    void startLongLine();
    void feedLong(QByteArrayView bytes);
    void setTitle(QString text);

    enum class LongState { SeekOpen, InTitle };
    QByteArray line_;    // the current line while it is held whole
    bool longLine_ = false;
    LongState state_ = LongState::SeekOpen;
    qsizetype matched_ = 0;      // bytes of the tag looked for matched so far
    QByteArray kept_;            // the first bytes of a long line's title
    std::int64_t titleBytes_ = 0; // bytes seen since "<title>", the closing tag's included
    std::optional<QString> title_;
};

/// The title (see HtmlTitleScanner) of an existing ".htm" or ".html" file;
/// empty when it has none or cannot be read. Reads in chunks up to the end of
/// the title's line, holding a bounded part of one line at a time.
QString GetHTMLTitle(const QString& path);
/// The title found in the bytes of a page.
QString HtmlTitleFromBytes(QByteArrayView bytes);

} // namespace quelt
