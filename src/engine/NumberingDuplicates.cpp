#include "engine/NumberingDuplicates.h"

#include "base/TextBuild.h"
#include "base/TextCase.h"

#include <QStringBuilder>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace quelt {

namespace {

const QString NumberMarker = QStringLiteral("%number%");

// The characters of a text, as the name sets take them.
std::u16string_view TextOf(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.constData()), std::size_t(text.size())};
}

// CaseFolded for ASCII text, written into `out` so that its buffer serves again;
// false (and `out` untouched) for other text. Two passes without early exits,
// which the compiler does several characters at a time.
bool FoldAsciiInto(const QString& text, QString& out)
{
    if (!IsAsciiText(text))
        return false;
    const qsizetype size = text.size();
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    out.resize(size);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = in[i];
        o[i] = char16_t(c | (char16_t(c - u'A') < 26 ? 0x20 : 0));
    }
    return true;
}

// Case-folds `length` characters of `text` from `from` in place when they are
// ASCII (number texts are); false, leaving them as they are, for any other text.
bool FoldAsciiInPlace(QString& text, qsizetype from, qsizetype length)
{
    if (!IsAsciiText(QStringView(text).sliced(from, length)))
        return false;
    char16_t* at = reinterpret_cast<char16_t*>(text.data()) + from;
    for (char16_t* c = at; c != at + length; ++c) {
        if (*c >= u'A' && *c <= u'Z')
            *c = char16_t(*c | 0x20);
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
    if (!lastFolderNames_ || !SameText(folder, lastFolder_)) {
        lastFolder_ = folder;
        lastFolderNames_ = &names_[CaseFolded(folder)];
    }
    return *lastFolderNames_;
}

DuplicateNamer::FamilyTable& DuplicateNamer::familiesIn(const QString& folder)
{
    if (!lastFamilies_ || !SameText(folder, lastFamilyFolder_)) {
        lastFamilyFolder_ = folder;
        lastFamilies_ = &families_[folder];
    }
    return *lastFamilies_;
}

// A name is usually folded twice in a row: tested, then added as the item's name.
const QString& DuplicateNamer::folded(const QString& name)
{
    if (!haveLastName_ || !SameText(name, lastName_)) {
        lastName_ = name;
        if (!FoldAsciiInto(name, lastNameFolded_))
            lastNameFolded_ = CaseFolded(name);
        haveLastName_ = true;
    }
    return lastNameFolded_;
}

void DuplicateNamer::addName(const QString& folder, const QString& newName)
{
    const QString& name = folded(newName);
    namesIn(folder).insert(TextOf(name));
    // Names only join the set, so the candidate given out is taken from now on.
    if (given_ && name == givenFolded_ && SameText(folder, lastFamilyFolder_)) {
        passTakenCandidate(*given_);
        given_ = nullptr;
    }
}

// What the search does with a candidate it finds taken: count it and go on to
// the next number, or give up when the candidate cannot change.
void DuplicateNamer::passTakenCandidate(Family& f) const
{
    ++f.attempts;
    const std::int64_t next = SaturatingAdd(f.n, numbering_.step);
    if (!(f.numbered && numbering_.kind != NumberingKind::None) || next == f.n)
        f.attempts = MaxDuplicateAttempts; // the same taken candidate would come back for ever
    else
        f.n = next;
}

// Whether the family's candidate for its number f.n is taken: by an earlier
// item (folded names compared) or on disk. Written into candidate_ and foldedCandidate_.
bool DuplicateNamer::candidateTaken(const QString& folder, const Family& f)
{
    if (!f.numbered) {
        FillText(candidate_, {f.prefix});
        FillText(foldedCandidate_, {f.foldedPrefix});
    } else {
        char16_t digits[MaxDirectDigits];
        QString other;
        const QStringView number = numberTextView(f.n, digits, other);
        FillText(candidate_, {f.prefix, number, f.suffix});
        FillText(foldedCandidate_, {f.foldedPrefix, number, f.foldedSuffix});
        if (!FoldAsciiInPlace(foldedCandidate_, f.foldedPrefix.size(), number.size()))
            FillText(foldedCandidate_, {f.foldedPrefix, number.toString().toCaseFolded(), f.foldedSuffix});
    }
    return namesIn(folder).contains(TextOf(foldedCandidate_)) || existsOnDisk(folder, candidate_);
}

// numberText(n), written into `digits` for decimal numbers that fit there, else
// into `other`.
QStringView DuplicateNamer::numberTextView(std::int64_t n, char16_t (&digits)[MaxDirectDigits], QString& other) const
{
    if (numbering_.kind != NumberingKind::Decimal || n < 0 || numbering_.width > MaxDirectDigits) {
        other = numberText(n);
        return other;
    }
    int count = 0;
    do {
        digits[MaxDirectDigits - 1 - count++] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n > 0);
    for (; count < numbering_.width; ++count)
        digits[MaxDirectDigits - 1 - count] = u'0';
    return QStringView(digits + MaxDirectDigits - count, count);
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
    f.foldedPrefix = CaseFolded(f.prefix);
    f.foldedSuffix = CaseFolded(f.suffix);
    return f;
}

DuplicateNamer::Result DuplicateNamer::number(const QString& folder, const QString& oldName, const QString& newName)
{
    const bool needsNumber =
        namesIn(folder).contains(TextOf(folded(newName)))
        || (existsOnDisk(folder, newName) && newName.toCaseFolded() != oldName.toCaseFolded());
    if (!needsNumber)
        return {};

    FamilyTable& families = familiesIn(folder);
    given_ = nullptr;
    auto it = families.find(newName);
    if (it == families.end())
        it = families.insert(newName, makeFamily(newName));
    Family& f = *it;
    while (f.attempts < MaxDuplicateAttempts) {
        if (!candidateTaken(folder, f)) {
            // The caller records this name next: its folded form is at hand.
            // Copied, so that the buffers stay unshared and keep their capacity.
            QString name = f.numbered ? QString(candidate_.constData(), candidate_.size()) : f.prefix;
            lastName_ = name;
            FillText(lastNameFolded_, {foldedCandidate_});
            haveLastName_ = true;
            given_ = &f;
            FillText(givenFolded_, {foldedCandidate_});
            return {Outcome::Numbered, std::move(name)};
        }
        passTakenCandidate(f);
    }
    return {Outcome::NoFreeName, QString()};
}

} // namespace quelt
