/*
 * Finds the help pages and searches them for text. HelpFolder accepts the resource folder's help/
 * only when its index.html exists, and HelpPages orders that folder's .html files with index.html
 * first. NextHelpPageWith walks that order from the current page, reading each page's plain text
 * through PageText.
 */
#include "app/HelpFiles.h"

#include "platform/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace quelt {

QString HelpFolder()
{
    const QString folder = platform::ResourceFolder() + QStringLiteral("help/");
    return QFileInfo::exists(folder + QStringLiteral("index.html")) ? folder : QString();
}

namespace {

const QString StartPage = QStringLiteral("index.html");

// What a reader sees of a page: the body without markup, entities read, white
// space collapsed.
QString PageText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString html = QString::fromUtf8(file.readAll());
    const qsizetype body = html.indexOf(QStringLiteral("<body"), 0, Qt::CaseInsensitive);
    // A body found at position 0 needs no cut, and a page with no "<body" is read whole, head
    // included.
    if (body > 0)
        html.remove(0, body);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    html.replace(tag, QStringLiteral(" "));
    // "&amp;" comes last so that an escaped "&amp;lt;" reads as "&lt;" and not as "<".
    static const std::pair<QString, QString> entities[] = {
        {QStringLiteral("&lt;"), QStringLiteral("<")},   {QStringLiteral("&gt;"), QStringLiteral(">")},
        {QStringLiteral("&quot;"), QStringLiteral("\"")}, {QStringLiteral("&nbsp;"), QStringLiteral(" ")},
        {QStringLiteral("&amp;"), QStringLiteral("&")},
    };
    for (const auto& [entity, character] : entities)
        html.replace(entity, character);
    return html.simplified();
}

} // namespace

QStringList HelpPages(const QString& folder)
{
    QStringList pages = QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    if (pages.removeAll(StartPage) > 0)
        pages.prepend(StartPage);
    return pages;
}

QString NextHelpPageWith(const QString& folder, const QString& current, const QString& text)
{
    const QString wanted = text.simplified();
    if (wanted.isEmpty())
        return {};
    const QStringList pages = HelpPages(folder);
    const qsizetype at = pages.indexOf(current);
    // Each page is tried once, the current one last: with pages index, a, b and current a, the
    // order is b, index, a. An unknown current page counts as the first, so the search starts at
    // the second. An empty folder runs no step, so the modulo never divides by zero.
    for (qsizetype step = 1; step <= pages.size(); ++step) {
        const QString& page = pages[(std::max<qsizetype>(at, 0) + step) % pages.size()];
        if (PageText(folder + page).contains(wanted, Qt::CaseInsensitive))
            return page;
    }
    return {};
}

} // namespace quelt
