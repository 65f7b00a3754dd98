#pragma once
// The natural number order of names: "IMG_2" before "IMG_10".

#include <QStringView>

#include <string>
#include <string_view>

namespace quelt::platform {

/// Appends the natural key of `upper` (a name already in the name sort's upper
/// case) to `keys`; keys compare byte by byte (std::string_view::compare).
/// Every run of decimal digits (of any script: category Nd, so not "²") compares
/// by its value, however long (length without leading zeros first, then digit by
/// digit), at the place of the character "0"; every other code unit compares as
/// the name sort compares it. Equal values then compare by their leading zeros,
/// run by run, fewer first. Nothing here depends on the locale.
void AppendNaturalKey(QStringView upper, std::string& keys);

/// The natural key of one name, built once per item.
class NaturalSortKey {
public:
    NaturalSortKey() = default;
    explicit NaturalSortKey(QStringView upper) { AppendNaturalKey(upper, key_); }

    /// Negative, zero or positive as this key orders before, with or after `other`.
    int compare(const NaturalSortKey& other) const { return std::string_view(key_).compare(other.key_); }

private:
    std::string key_;
};

/// The full natural order of two upper-case names: their keys, then the code
/// units of the names (the name sort's order). Zero only for equal names.
int NaturalCompare(QStringView upperA, QStringView upperB);

} // namespace quelt::platform
