#include "engine/NameParts.h"

#include <algorithm>

namespace quelt {

NameParts NameParts::FromName(const QString& newName)
{
    NameParts parts;
    parts.source = newName;
    parts.full = newName;
    if (!parts.full.isEmpty() && !parts.full.contains(u'.'))
        parts.full.append(u'.');
    parts.splitFull();
    return parts;
}

void NameParts::splitFull()
{
    const qsizetype dot = full.lastIndexOf(u'.');
    if (dot < 0) {
        title = full;
        extension.clear();
    } else {
        title = full.left(dot);
        extension = full.mid(dot + 1);
    }
}

ApplyTarget ApplyTarget::Of(const QString& applyTo)
{
    const QString a = Keyword(applyTo);
    return {a == QLatin1String("title & extension"), a.contains(QLatin1String("title")),
            a.contains(QLatin1String("extension"))};
}

QString NameParts::toName() const
{
    if (extension.isEmpty())
        return title;
    const qsizetype size = title.size() + 1 + extension.size();
    // Most rules leave some names as they were: keep the text instead of building it again.
    if (source.size() == size && source[title.size()] == u'.' && QStringView(source).first(title.size()) == title
        && QStringView(source).sliced(title.size() + 1) == extension)
        return source;
    QString name(size, Qt::Uninitialized);
    QChar* out = name.data();
    out = std::copy(title.cbegin(), title.cend(), out);
    *out++ = u'.';
    std::copy(extension.cbegin(), extension.cend(), out);
    return name;
}

} // namespace quelt
