#pragma once
// A new name split into title and extension, and the Apply To dispatch that
// chooses which part a rule works on.

#include "engine/RuleLine.h"

#include <QString>

namespace quelt {

struct NameParts {
    QString full;      // the new name; "." appended when it is not empty and holds none
    QString title;     // before the last "."
    QString extension; // after the last "."
    QString source;    // the name FromName was given; title and extension may view it, so it stays as it is

    static NameParts FromName(const QString& newName);
    /// title + "." + extension, or the title alone when the extension is empty;
    /// `source` itself (not a copy) when that is what it spells.
    QString toName() const;
    /// Sets `name` to toName(), leaving it as it is when it is `source`. A name
    /// that must be built is written into `spare`, which is then swapped with
    /// `name`: a buffer kept from item to item, so building allocates nothing
    /// once it has room.
    void assignName(QString& name, QString& spare) const;
    /// Splits `full` at its last "." into title and extension (no "." appended).
    void splitFull();

private:
    // Whether `part` is still a view of `source` (see FromName).
    bool viewsSource(const QString& part) const;
    bool spellsSource() const;
};

/// Which part of a name an operation is working on.
enum class NamePart { Full, Title, Extension };

/// An Apply To value read once (any case): which parts it names.
struct ApplyTarget {
    bool titleAndExtension = false; // exactly "title & extension": the full name in full-name mode
    bool title = false;             // holds "title"
    bool extension = false;         // holds "extension"

    static ApplyTarget Of(const QString& applyTo);
};

/// Applies `op` (bool(QString& text, NamePart part), false when the rule fails for
/// that part) to the parts chosen by `target`: with fullNames on and "title &
/// extension", to `full` and then splits it again; otherwise to the title when
/// the value holds "title", then to the extension when it holds "extension".
/// Returns false when `op` failed for any part; a failed part keeps its text.
template <typename Op>
bool ApplyToNameParts(NameParts& parts, const ApplyTarget& target, bool fullNames, Op&& op)
{
    if (fullNames && target.titleAndExtension) {
        QString full = parts.full;
        const bool ok = op(full, NamePart::Full);
        if (ok) {
            parts.full = std::move(full);
            parts.splitFull();
        }
        return ok;
    }
    bool ok = true;
    if (target.title) {
        QString title = parts.title;
        if (op(title, NamePart::Title))
            parts.title = std::move(title);
        else
            ok = false;
    }
    if (target.extension) {
        QString extension = parts.extension;
        if (op(extension, NamePart::Extension))
            parts.extension = std::move(extension);
        else
            ok = false;
    }
    return ok;
}

/// ApplyToNameParts for operations that treat every part alike (bool(QString&)).
template <typename Op>
bool ApplyToParts(NameParts& parts, const ApplyTarget& target, bool fullNames, Op&& op)
{
    return ApplyToNameParts(parts, target, fullNames, [&op](QString& text, NamePart) { return op(text); });
}

} // namespace quelt
