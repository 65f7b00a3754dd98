/*
 * Looks up the numbering types the rule editor offers and fits a numbering rule's rows to one of
 * them. Lookups scan the fixed type table by exact name; the row functions touch rows 1 to 3 only
 * when the list holds the type row plus one row per filter, and otherwise do nothing.
 */
#include "engine/NumberingTypes.h"

namespace quelt {
namespace {

constexpr NumberingType NumberingTypes[] = {
    {u"Decimal", u"1", {KeyFilter::DigitsOnly, KeyFilter::DigitsOnly, KeyFilter::DigitsOnly}},
    {u"Hexadecimal", u"1", {KeyFilter::HexDigits, KeyFilter::HexDigits, KeyFilter::DigitsOnly}},
    {u"Alphabetical", u"A", {KeyFilter::UpperLetters, KeyFilter::DigitsOnly, KeyFilter::DigitsOnly}},
};

// Rows of a numbering rule: the type, then Start With, Increment By, Minimum Width.
constexpr std::size_t FirstNumberingValue = 1;
// 1 + 3 = 4 rows: the type, then Start With, Increment By and Minimum Width.
constexpr std::size_t NumberingRows = FirstNumberingValue + std::tuple_size_v<decltype(NumberingType::filters)>;
const QString FirstIncrement = QStringLiteral("1");
const QString FirstMinimumWidth = QStringLiteral("2");

} // namespace

const NumberingType* FindNumberingType(QStringView value)
{
    for (const NumberingType& type : NumberingTypes)
        if (type.name == value)
            return &type;
    return nullptr;
}

const NumberingType* NumberingTypeOf(const ParamList& rows)
{
    if (rows.size() < NumberingRows)
        return nullptr;
    return FindNumberingType(rows.front().value);
}

void ApplyNumberingFilters(const NumberingType& type, EditorParamTable& table)
{
    if (table.params.size() < NumberingRows)
        return;
    // Filter i goes to row i + 1, so Hexadecimal gives hex keys to Start With and Increment By but
    // digits to Minimum Width.
    for (std::size_t i = 0; i < type.filters.size(); ++i)
        table.params[FirstNumberingValue + i].filter = type.filters[i];
}

void ResetNumberingValues(const NumberingType& type, ParamList& rows)
{
    if (rows.size() < NumberingRows)
        return;
    // For Alphabetical the three rows become "A", "1", "2".
    rows[FirstNumberingValue].value = type.startWith.toString();
    rows[FirstNumberingValue + 1].value = FirstIncrement;
    rows[FirstNumberingValue + 2].value = FirstMinimumWidth;
}

bool NumberingChoice::picked(int option)
{
    // last_ starts at None (-1), so the first pick of any option reports a change.
    const bool changed = option != last_;
    last_ = option;
    return changed;
}

} // namespace quelt
