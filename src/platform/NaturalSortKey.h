#pragma once
// The natural number order of names: "IMG_2" before "IMG_10".

#include <QStringView>

#include <string>

namespace quelt::platform {

/// The key of one name in natural number order, built once per item. Every run
/// of decimal digits (of any script: category Nd, so not "²") compares by its
/// value, however long (length without leading zeros first, then digit by
/// digit), at the place of the character "0"; every other code unit compares as
/// the name sort compares it. Equal values then compare by their leading zeros,
/// run by run, fewer first. Nothing here depends on the locale.
class NaturalSortKey {
public:
    NaturalSortKey() = default;
    /// The key of `upper`, the name already in the name sort's upper case.
    explicit NaturalSortKey(QStringView upper);

    /// Negative, zero or positive as this key orders before, with or after `other`.
    int compare(const NaturalSortKey& other) const;

private:
    std::u16string values_; // code units, and per digit run: '0', length, digit values
    std::u16string zeros_;  // leading zeros of every digit run
};

/// The full natural order of two upper-case names: their keys, then the code
/// units of the names (the name sort's order). Zero only for equal names.
int NaturalCompare(QStringView upperA, QStringView upperB);

} // namespace quelt::platform
