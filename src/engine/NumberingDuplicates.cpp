#include "engine/NumberingDuplicates.h"

#include "base/TextCase.h"

#include <QStringBuilder>

#include <algorithm>
#include <utility>

namespace quelt {

namespace {

const QString NumberMarker = QStringLiteral("%number%");

// CaseFolded for ASCII text, written into `out` so that its buffer serves again;
// false (and `out` unusable) for other text.
bool FoldAsciiInto(const QString& text, QString& out)
{
    const qsizetype size = text.size();
    out.resize(size);
    const QChar* in = text.constData();
    QChar* o = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = in[i].unicode();
        if (c >= 0x80)
            return false;
        o[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c | 0x20) : c);
    }
    return true;
}

} // namespace

DuplicateNumbering DuplicateNumbering::FromRule(const QString& typeLower, const QString& startWith,
                                                const QString& incrementBy, int width, const QString& format)
{
    DuplicateNumbering d;
    d.kind = NumberingKindOf(typeLower);
    switch (d.kind) {
    case NumberingKind::Hexadecimal:
        d.start = HexValue(startWith);
        break;
    case NumberingKind::Alphabetical:
        d.start = LetterValue(startWith);
        break;
    case NumberingKind::Decimal:
    case NumberingKind::None:
        d.start = NumberValue(startWith);
        break;
    }
    d.step = NumberValue(incrementBy); // decimal in every type
    d.width = std::min(width, MaxNumberWidth);
    d.format = format;
    return d;
}

DuplicateNumbering DuplicateNumbering::ForPhase(const QString& format)
{
    DuplicateNumbering d;
    d.format = format;
    return d;
}

QString DuplicatesPhaseFormat(const QString& setting)
{
    if (!setting.isEmpty() && !setting.contains(NumberMarker, Qt::CaseInsensitive))
        return QStringLiteral("(%number%)");
    return setting;
}

DuplicateNamer::DuplicateNamer(DuplicateNumbering numbering, PathExistsFunction pathExists)
    : numbering_(std::move(numbering)), pathExists_(std::move(pathExists))
{
    numbering_.width = std::min(numbering_.width, MaxNumberWidth);
}

DuplicateNamer::DuplicateNamer(DuplicateNumbering numbering, ExistingNames& onDisk)
    : numbering_(std::move(numbering)), onDisk_(&onDisk)
{
    numbering_.width = std::min(numbering_.width, MaxNumberWidth);
}

bool DuplicateNamer::existsOnDisk(const QString& folder, const QString& name)
{
    if (onDisk_)
        return onDisk_->exists(QStringView(folder), QStringView(name));
    return pathExists_ && pathExists_(QString(folder % name));
}

DuplicateNamer::NameSet& DuplicateNamer::namesIn(const QString& folder)
{
    if (!lastFolderNames_ || folder != lastFolder_) {
        lastFolder_ = folder;
        lastFolderNames_ = &names_[CaseFolded(folder)];
    }
    return *lastFolderNames_;
}

// A name is usually folded twice in a row: tested, then added as the item's name.
const QString& DuplicateNamer::folded(const QString& name)
{
    if (!haveLastName_ || name != lastName_) {
        lastName_ = name;
        if (!FoldAsciiInto(name, lastNameFolded_))
            lastNameFolded_ = CaseFolded(name);
        haveLastName_ = true;
    }
    return lastNameFolded_;
}

void DuplicateNamer::addName(const QString& folder, const QString& newName)
{
    namesIn(folder).insert(folded(newName));
}

bool DuplicateNamer::taken(const QString& folder, const QString& candidate)
{
    return namesIn(folder).contains(folded(candidate)) || existsOnDisk(folder, candidate);
}

QString DuplicateNamer::numberText(std::int64_t n) const
{
    switch (numbering_.kind) {
    case NumberingKind::Decimal:
        return QString::number(n).rightJustified(numbering_.width, u'0');
    case NumberingKind::Hexadecimal:
        return HexDigits(n).rightJustified(numbering_.width, u'0');
    case NumberingKind::Alphabetical:
        return LettersOfValue(n).rightJustified(numbering_.width, u' ');
    case NumberingKind::None:
        break;
    }
    return QString();
}

DuplicateNamer::Family DuplicateNamer::makeFamily(const QString& newName) const
{
    const qsizetype dot = newName.lastIndexOf(u'.');
    const QString title = dot < 0 ? newName : newName.left(dot);
    const QString extension = dot < 0 ? QString() : newName.mid(dot + 1);
    const QString text = title + numbering_.format + u'.' + extension;
    Family f;
    f.n = numbering_.start;
    const qsizetype marker = text.indexOf(NumberMarker, 0, Qt::CaseInsensitive);
    if (marker < 0) {
        f.prefix = text;
    } else {
        f.numbered = true;
        f.prefix = text.left(marker);
        f.suffix = text.mid(marker + NumberMarker.size());
    }
    return f;
}

DuplicateNamer::Result DuplicateNamer::number(const QString& folder, const QString& oldName, const QString& newName)
{
    const bool needsNumber =
        namesIn(folder).contains(folded(newName))
        || (existsOnDisk(folder, newName) && newName.toCaseFolded() != oldName.toCaseFolded());
    if (!needsNumber)
        return {};

    auto it = families_.find(ExactKey{folder, newName});
    if (it == families_.end())
        it = families_.insert(ExactKey{folder, newName}, makeFamily(newName));
    Family& f = *it;
    const bool candidateChanges = f.numbered && numbering_.kind != NumberingKind::None;
    while (f.attempts < MaxDuplicateAttempts) {
        QString candidate = f.numbered ? QString(f.prefix % numberText(f.n) % f.suffix) : f.prefix;
        if (!taken(folder, candidate))
            return {Outcome::Numbered, std::move(candidate)};
        ++f.attempts;
        const std::int64_t next = SaturatingAdd(f.n, numbering_.step);
        if (!candidateChanges || next == f.n) {
            f.attempts = MaxDuplicateAttempts; // the same taken candidate would come back for ever
            break;
        }
        f.n = next;
    }
    return {Outcome::NoFreeName, QString()};
}

} // namespace quelt
