#include "engine/NameParts.h"

namespace quelt {

NameParts NameParts::FromName(const QString& newName)
{
    NameParts parts;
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
    return extension.isEmpty() ? title : title + u'.' + extension;
}

} // namespace quelt
