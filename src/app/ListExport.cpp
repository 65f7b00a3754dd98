/*
 * Builds the bytes of the exported list and writes them to disk. TextListExport and HtmlListExport
 * each walk the list once with forEachItem, ignoring the check mark, and end with the footer from
 * ExportFooter. The web page passes every text through AppendHtmlText. WriteExportFile then stores
 * either result through QSaveFile.
 */
#include "app/ListExport.h"

#include "base/ItemList.h"
#include "base/Settings.h"
#include "platform/NameCodec.h"

#include <algorithm>

#include <QDateTime>
#include <QLocale>
#include <QSaveFile>

namespace quelt {

namespace {

constexpr char Crlf[] = "\r\n";

// A name for the web page: escaped bytes (not UTF-8 on disk) become U+FFFD,
// then the HTML special characters are escaped.
bool NeedsHtmlWork(QChar c)
{
    // Any surrogate, even half of a valid pair, sends the text down the slow path of
    // AppendHtmlText.
    return c == u'<' || c == u'>' || c == u'&' || c == u'"' || c.isSurrogate();
}

// Appends a text for the web page: escaped bytes (not UTF-8 on disk) become
// U+FFFD, and the HTML special characters are escaped.
void AppendHtmlText(QByteArray& out, const QString& text)
{
    // Without special characters or surrogates the text needs no change and is copied as UTF-8 at
    // once.
    if (std::none_of(text.begin(), text.end(), NeedsHtmlWork)) {
        out += text.toUtf8();
        return;
    }
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid pair is copied whole and a lone surrogate becomes U+FFFD; after that, "a<b"
        // becomes "a&lt;b".
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            shown.append(c).append(text[++i]);
        } else {
            shown.append(c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c);
        }
    }
    out += shown.toHtmlEscaped().toUtf8();
}

QByteArray HtmlText(const QString& text)
{
    QByteArray out;
    AppendHtmlText(out, text);
    return out;
}

} // namespace

ExportFooter CurrentExportFooter(const QString& caption)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    return {locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral(", ")
                + locale.toString(now.time(), QLocale::LongFormat),
            caption, ProductWebSite};
}

QByteArray TextListExport(const ItemList& list, const ExportFooter& footer)
{
    QByteArray out;
    list.forEachItem([&out](const QString& folder, const QString& name, bool) {
        // EncodeName writes the name's own bytes, while the footer lines below are UTF-8.
        out += platform::EncodeName(folder);
        out += platform::EncodeName(name);
        out += Crlf;
    });
    out += Crlf;
    out += "Created: " + footer.created.toUtf8() + Crlf;
    out += "Generated using " + footer.caption.trimmed().toUtf8() + ", by Orbel Software" + Crlf;
    return out;
}

QByteArray HtmlListExport(const ItemList& list, const ExportFooter& footer)
{
    QByteArray out;
    const auto line = [&out](QByteArrayView text) {
        out += text;
        out += Crlf;
    };
    line("<HTML DIR=LTR>");
    line("<HEAD>");
    line("<TITLE>Quelt Exported List</TITLE>");
    line("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\" >");
    line("</HEAD>");
    line("<BODY BGCOLOR=#FFFFFF TEXT=#000000 VLINK=#000080 ALINK=#000080>");
    line("<TABLE BORDER=1 WIDTH=100%>");
    line("<TR><TD BGCOLOR=#000080 WIDTH=50%><FONT FACE=Arial SIZE=2 COLOR=FFFFFF><B><CENTER>Path</CENTER></B></FONT>"
         "</TD><TD WIDTH=50% BGCOLOR=#000080><FONT FACE=Arial SIZE=2 COLOR=#FFFFFF><B><CENTER>Name</CENTER></B>"
         "</FONT></TD></TR>");
    list.forEachItem([&out](const QString& folder, const QString& name, bool) {
        out += "<TR><TD BGCOLOR=#FFFFFF WIDTH=50%><FONT FACE=Arial SIZE=2 COLOR=#000000>";
        AppendHtmlText(out, folder);
        out += "</FONT></TD><TD BGCOLOR=#FFFFFF WIDTH=50%><FONT FACE=Arial SIZE=2 COLOR=#000000>";
        AppendHtmlText(out, name);
        out += "</FONT></TD></TR>";
        out += Crlf;
    });
    line("</TABLE>");
    line("<BR>");
    line("<I><CENTER><FONT FACE=Arial SIZE=1 COLOR=#000000>Created: " + HtmlText(footer.created)
         + "</FONT></CENTER>");
    // The site address is escaped like any other text before it goes into the unquoted HREF.
    line("<CENTER><FONT FACE=Arial SIZE=1 COLOR=#000000>Generated using <A HREF=" + HtmlText(footer.siteUrl)
         + " TARGET=_blank>" + HtmlText(footer.caption.trimmed()) + "</A>, by Orbel Software</FONT></CENTER></I>");
    line("</P>");
    line("</BODY>");
    line("</HTML>");
    return out;
}

bool WriteExportFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write cancels the save, so the old file stays in place. An empty array writes zero
    // bytes, passes this check and commits an empty file.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // commit puts the finished file in place of `path` and returns false when that step fails.
    return file.commit();
}

QString ExportCreatedMessage(const QString& path)
{
    // Spaces around the path are trimmed for the message only.
    return QStringLiteral("File '") + path.trimmed() + QStringLiteral("' created successfully!");
}

} // namespace quelt
