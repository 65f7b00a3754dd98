/*
 * Builds the output lines of a dry run, either as tab-separated text or as one JSON object per
 * line. Names are turned into their on-disk bytes through the platform name codec, then escaped.
 * The text writer remembers the escaped field of the last folder, so items that share that
 * folder's storage reuse it. JSON strings are escaped one UTF-16 unit at a time. A name holding
 * bytes that are not UTF-8 also gets a base64 member with its exact bytes.
 */
#include "automation/DryRun.h"

#include "engine/NameValidation.h"
#include "platform/NameCodec.h"

namespace quelt {
namespace {

// Appends the name's bytes with tab, newline, carriage return and backslash
// escaped; most names hold none, and are copied as they are.
void AppendEscapedField(QByteArray& out, const QString& text)
{
    // Remembers where the appended name starts, so that only its bytes are scanned and text
    // already in `out` is never escaped again.
    const qsizetype at = out.size();
    platform::AppendEncodedName(out, text);
    const char* bytes = out.constData();
    const qsizetype end = out.size();
    qsizetype first = at;
    // Finds the first byte that needs an escape; when there is none, the encoded bytes stay as
    // they were appended and nothing is copied.
    while (first < end && bytes[first] != '\t' && bytes[first] != '\n' && bytes[first] != '\r' && bytes[first] != '\\')
        ++first;
    if (first == end)
        return;
    // Everything from the first special byte is copied out, cut off and appended again escaped;
    // for example a\tb (with a real tab) becomes the four bytes a, backslash, t, b.
    const QByteArray rest = out.sliced(first);
    out.truncate(first);
    for (char c : rest) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
}

QByteArray JsonString(const QString& text)
{
    QByteArray out = "\"";
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool pairedHigh = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pairedHigh) {
            out += QString(text.mid(i, 2)).toUtf8();
            ++i;
        } else if (c == u'"') {
            out += "\\\"";
        } else if (c == u'\\') {
            out += "\\\\";
        } else if (c == u'\n') {
            out += "\\n";
        } else if (c == u'\t') {
            out += "\\t";
        } else if (c == u'\r') {
            out += "\\r";
        } else if (c < 0x20 || QChar::isSurrogate(c)) {
            out += QByteArray("\\u") + QByteArray::number(int(c), 16).rightJustified(4, '0');
        } else {
            out += QString(QChar(c)).toUtf8();
        }
    }
    out += '"';
    return out;
}

// `,"<key>Bytes":"<base64>"` for a name that is not valid UTF-8: JSON tools turn
// the lone surrogate escapes of such names into U+FFFD, the bytes stay exact.
QByteArray BytesMember(const char* key, const QString& text)
{
    // Returns an empty array for names without escaped bytes, so the concatenation in
    // DryRunJsonLine adds nothing for them.
    if (!platform::HasEscapedBytes(text))
        return {};
    return QByteArray(",\"") + key + "Bytes\":\"" + platform::EncodeName(text).toBase64() + '"';
}

} // namespace

QByteArray DryRunTextLine(const PreviewItem& item)
{
    QByteArray line;
    DryRunTextWriter().append(line, item);
    return line;
}

void DryRunTextWriter::append(QByteArray& out, const PreviewItem& item)
{
    // Items of one folder share its text, so a pointer comparison mostly decides.
    if (folderField_.isEmpty() || item.folder.constData() != folder_.constData() || item.folder != folder_) {
        folder_ = item.folder;
        folderField_.clear();
        AppendEscapedField(folderField_, folder_);
    }
    // The status column comes first; it is OK when `valid` is set and Failed otherwise.
    out += item.valid ? QByteArrayView("OK\t") : QByteArrayView("Failed\t");
    out += folderField_;
    out += '\t';
    AppendEscapedField(out, item.oldName);
    out += '\t';
    AppendEscapedField(out, item.newName);
    out += '\n';
}

QByteArray DryRunJsonLine(const PreviewItem& item)
{
    // Keys are written in a fixed order. The three Bytes members follow newName, and each one
    // appears only for a name holding bytes that are not UTF-8. The reason comes last.
    return QByteArray("{\"valid\":") + (item.valid ? "true" : "false") + ",\"folder\":" + JsonString(item.folder)
        + ",\"oldName\":" + JsonString(item.oldName) + ",\"newName\":" + JsonString(item.newName)
        + BytesMember("folder", item.folder) + BytesMember("oldName", item.oldName)
        + BytesMember("newName", item.newName) + ",\"reason\":" + JsonString(InvalidReasonText(item)) + "}\n";
}

} // namespace quelt
