#pragma once
// The numbering types of the numbering rules as the rule editor offers them.
// Their first parameter, "Numbering Type", holds "Decimal", "Hexadecimal" or
// "Alphabetical"; parameters 2, 3 and 4 (Start With, Increment By, Minimum
// Width) take the key filters of that type, and a change of type starts them
// again from the type's first values.

#include "engine/RuleCatalogue.h"

#include <QStringView>

#include <array>

namespace quelt {

inline constexpr QStringView NumberingTypeParam = u"Numbering Type";

struct NumberingType {
    QStringView name;
    QStringView startWith;
    /// Key filters of Start With, Increment By and Minimum Width.
    std::array<KeyFilter, 3> filters;
};

/// The type named `value`, or nullptr when it is none.
const NumberingType* FindNumberingType(QStringView value);

/// The type of a numbering rule's rows (its first row's value), or nullptr when
/// the rows are not those of a numbering rule.
const NumberingType* NumberingTypeOf(const ParamList& rows);

/// Gives Start With, Increment By and Minimum Width of `table` the key filters
/// of `type`.
void ApplyNumberingFilters(const NumberingType& type, EditorParamTable& table);

/// The values a newly picked type starts with: Start With the type's first
/// value, Increment By "1", Minimum Width "2".
void ResetNumberingValues(const NumberingType& type, ParamList& rows);

/// The option last picked or shown for a "Numbering Type" parameter, kept from
/// one rule editor to the next; none at first.
class NumberingChoice {
public:
    /// An editor shows the type `option`: remembered, values kept.
    void shown(int option) { last_ = option; }
    /// The user picks the type `option`: true when it differs from the last
    /// choice (the values then start again). Remembered.
    bool picked(int option);

private:
    static constexpr int None = -1;
    int last_ = None;
};

} // namespace quelt
