#include "engine/NameParts.h"

#include "base/TextBuild.h"

#include <algorithm>

namespace quelt {

NameParts NameParts::FromName(const QString& newName)
{
    NameParts parts;
    parts.source = newName;
    parts.full = newName;
    const qsizetype dot = newName.lastIndexOf(u'.');
    if (dot < 0 && !newName.isEmpty())
        parts.full.append(u'.');
    // Title and extension start as views of `source`, which this object keeps
    // alive; a rule that changes a part detaches it, and toName never lets a
    // view out.
    const QChar* text = parts.source.constData();
    if (dot < 0) {
        parts.title = QString::fromRawData(text, newName.size());
    } else {
        parts.title = QString::fromRawData(text, dot);
        parts.extension = QString::fromRawData(text + dot + 1, newName.size() - dot - 1);
    }
    return parts;
}

bool NameParts::viewsSource(const QString& part) const
{
    const QChar* begin = source.constData();
    return !part.isEmpty() && part.constData() >= begin && part.constData() < begin + source.size();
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

// Whether title + "." + extension spells `source` (extension not empty).
bool NameParts::spellsSource() const
{
    return source.size() == title.size() + 1 + extension.size() && source[title.size()] == u'.'
           && QStringView(source).first(title.size()) == title
           && QStringView(source).sliced(title.size() + 1) == extension;
}

void NameParts::assignName(QString& name, QString& spare) const
{
    if (extension.isEmpty() || spellsSource()) {
        QString built = toName();
        if (built.constData() != name.constData() || built.size() != name.size())
            name = std::move(built);
        return;
    }
    // Room for a few more characters than this name needs, so that the buffer
    // also takes the next names a rule makes a little longer.
    constexpr qsizetype Slack = 16;
    const qsizetype size = title.size() + 1 + extension.size();
    if (!spare.isDetached() || spare.capacity() < size) {
        spare = QString();
        spare.reserve(size + Slack);
    }
    FillText(spare, {title, u".", extension});
    std::swap(name, spare);
}

QString NameParts::toName() const
{
    if (extension.isEmpty()) {
        if (!viewsSource(title))
            return title;
        return title.size() == source.size() ? source : QString(title.constData(), title.size());
    }
    const qsizetype size = title.size() + 1 + extension.size();
    // Most rules leave some names as they were: keep the text instead of building it again.
    if (spellsSource())
        return source;
    QString name(size, Qt::Uninitialized);
    QChar* out = name.data();
    out = std::copy(title.cbegin(), title.cend(), out);
    *out++ = u'.';
    std::copy(extension.cbegin(), extension.cend(), out);
    return name;
}

} // namespace quelt
