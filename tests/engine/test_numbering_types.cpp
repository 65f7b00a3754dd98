/*
 * Tests the numbering-type helpers used by the edge auto-number rule. A type is looked up from the
 * first row of that rule's parameter list. It then sets the key filters on the three rows after it
 * and resets their values to that type's first values. NumberingChoice reports whether a pick
 * should start those values again.
 */
#include "engine/NumberingTypes.h"

#include <gtest/gtest.h>

using namespace quelt;

namespace {

// Loads the parameters of the edge auto-number rule. EXPECT_TRUE records a failed load but still
// returns the table, so the callers' own assertions also show the failure.
EditorParamTable EdgeNumberTable()
{
    EditorParamTable table;
    EXPECT_TRUE(LoadAutoNumberingParams(u"Insert auto-number at edge of title", table));
    return table;
}

} // namespace

TEST(NumberingTypes, EachTypeGivesItsFiltersAndFirstValues)
{
    // Each case holds a type name, the filters expected on the three rows after the type row, and
    // the value row 1 must hold after a reset. Rows 2 and 3 reset to 1 and 2 for every type.
    struct Case {
        QStringView type;
        std::array<KeyFilter, 3> filters;
        const char* startWith;
    };
    const Case cases[] = {
        {u"Decimal", {KeyFilter::DigitsOnly, KeyFilter::DigitsOnly, KeyFilter::DigitsOnly}, "1"},
        {u"Hexadecimal", {KeyFilter::HexDigits, KeyFilter::HexDigits, KeyFilter::DigitsOnly}, "1"},
        {u"Alphabetical", {KeyFilter::UpperLetters, KeyFilter::DigitsOnly, KeyFilter::DigitsOnly}, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toString().toStdString());
        EditorParamTable table = EdgeNumberTable();
        ParamList rows = CreateParamsList(table);
        // Rows 1 to 3 are given values that no reset produces. The checks below can only pass if
        // ResetNumberingValues really rewrote them.
        rows[0].value = c.type.toString();
        rows[1].value = QStringLiteral("Q");
        rows[2].value = QStringLiteral("7");
        rows[3].value = QStringLiteral("9");
        const NumberingType* type = NumberingTypeOf(rows);
        ASSERT_NE(type, nullptr);
        ApplyNumberingFilters(*type, table);
        // The filter index is offset by one because params[0] is the type row itself. The three
        // filters belong to rows 1 to 3.
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(table.params[i + 1].filter, c.filters[i]);
        ResetNumberingValues(*type, rows);
        EXPECT_EQ(rows[1].value, QString::fromLatin1(c.startWith));
        EXPECT_EQ(rows[2].value, QStringLiteral("1"));
        EXPECT_EQ(rows[3].value, QStringLiteral("2"));
    }
}

TEST(NumberingTypes, OtherRulesAndShortListsAreNoNumbering)
{
    // Both an unknown type name and a list with only one row give nullptr. The one-row list fails
    // even though its single row names a valid type.
    EXPECT_EQ(FindNumberingType(u"Roman"), nullptr);
    ParamList rows{{QStringLiteral("Numbering Type"), QStringLiteral("Decimal")}};
    EXPECT_EQ(NumberingTypeOf(rows), nullptr);
    EXPECT_EQ(NumberingTypeOf({}), nullptr);
}

TEST(NumberingTypes, OnlyAChangeOfTheLastChoiceStartsTheValuesAgain)
{
    // Trace: the first pick counts as a change because nothing was picked before. Picking 0 again
    // is not a change, and picking 2 is. shown(1) records 1 without reporting anything, so picking
    // 1 next is no change while picking 0 is.
    NumberingChoice choice;
    EXPECT_TRUE(choice.picked(0)); // none before
    EXPECT_FALSE(choice.picked(0));
    EXPECT_TRUE(choice.picked(2));
    choice.shown(1);               // an edited rule shows its type
    EXPECT_FALSE(choice.picked(1));
    EXPECT_TRUE(choice.picked(0));
}
