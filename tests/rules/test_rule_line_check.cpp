/*
 * Checks RuleLineProblem, which takes a category name and one rule line and returns an empty
 * string when the line is valid, or a message about what is wrong. Each LineCase gives the test a
 * name, a category and a text, and expects either an empty result or a message that contains a
 * given fragment. Matching only a fragment lets the rest of the wording change without breaking
 * the case. A second test builds every catalogue rule from its default parameters and requires the
 * checker to accept each one, so the checker and the catalogue must agree.
 */
#include "rules/RuleLineCheck.h"

#include "engine/RuleCatalogue.h"

#include <gtest/gtest.h>

using namespace quelt;

namespace {

// One table row. The name becomes the gtest instance name, so each name must be unique and a valid
// identifier.
struct LineCase {
    const char* name;
    const char* category;
    const char* text;
    const char* problemPart; ///< nullptr: the line is a rule; else a part of the message
};

class RuleLineCheck : public ::testing::TestWithParam<LineCase> {};

// Together the rows pin down the rules. Parameters must follow the template order with exactly one
// space between them. Allowed values match only in exact case ("title" fails). Digit values accept
// 1 to 10000 inclusive, so 10000 passes and 10001 fails. Text after the last parameter is quoted
// back in the message.
const LineCase LineCases[] = {
    {"PlainRule", "Title & Extension", "Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>", nullptr},
    {"SurroundingBlanksAreTrimmed", "Spaces", "  Remove spaces: <Type=Leading> <Apply To=Title>  ", nullptr},
    {"ValueWithEquals", "Letters", "Set word separators: <Characters= _,.;()[]-=+@>", nullptr},
    {"EmptyValue", "Title & Extension", "Find and replace text: <Find What=> <Replace With=> <Apply To=Title>", nullptr},
    {"UnknownCategory", "Titles", "Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>",
     "\"Titles\" is not a rule category"},
    {"EmptyLine", "Spaces", "   ", "The rule line is empty."},
    {"NoColon", "Spaces", "Remove spaces", "starts with the rule name and a colon"},
    {"RuleOfAnotherCategory", "Spaces",
     "Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>",
     "belongs to the category \"Title & Extension\", not to \"Spaces\""},
    {"UnknownRule", "Spaces", "Remove tabs: <Type=Leading> <Apply To=Title>", "\"Remove tabs\" is not a rule of the category"},
    {"MissingParameter", "Title & Extension", "Find and replace text: <Find What=_> <Apply To=Title>",
     "\"Replace With\" is missing or out of place"},
    {"ParametersSwapped", "Title & Extension",
     "Find and replace text: <Replace With= > <Find What=_> <Apply To=Title>", "\"Find What\" is missing"},
    {"TwoSpacesBetweenParameters", "Title & Extension",
     "Find and replace text: <Find What=_>  <Replace With= > <Apply To=Title>", "\"Replace With\" is missing"},
    {"NameWithoutValue", "Spaces", "Remove spaces: <Type> <Apply To=Title>", "\"Type\" is missing"},
    {"UnclosedValue", "Spaces", "Remove spaces: <Type=Leading> <Apply To=Title", "has no closing \">\""},
    {"ValueWithOpeningBracket", "Title & Extension",
     "Find and replace text: <Find What=a<b> <Replace With= > <Apply To=Title>", "holds a \"<\""},
    {"TextAfterTheLastParameter", "Spaces", "Remove spaces: <Type=Leading> <Apply To=Title> <Extra=1>",
     "goes on after the last parameter: \"<Extra=1>\""},
    {"ValueNotAllowed", "Spaces", "Remove spaces: <Type=Leading> <Apply To=Name>",
     "\"Name\" is not a value of \"Apply To\"; it takes Title, Extension, Title & Extension."},
    {"AllowedValuesAreExact", "Spaces", "Remove spaces: <Type=Leading> <Apply To=title>", "is not a value of \"Apply To\""},
    {"DigitsInRange", "Title & Extension",
     "Find and replace text (Advanced): <Maximum Replacements=10000> <Find What=a> <Replace With=b> "
     "<Search Direction=Left to Right> <Apply To=Title>",
     nullptr},
    {"DigitsAboveRange", "Title & Extension",
     "Find and replace text (Advanced): <Maximum Replacements=10001> <Find What=a> <Replace With=b> "
     "<Search Direction=Left to Right> <Apply To=Title>",
     "\"Maximum Replacements\" takes a whole number from 1 to 10000, not \"10001\""},
    {"DigitsNotANumber", "Title & Extension",
     "Find and replace text (Advanced): <Maximum Replacements=2x> <Find What=a> <Replace With=b> "
     "<Search Direction=Left to Right> <Apply To=Title>",
     "not \"2x\""},
};

} // namespace

TEST_P(RuleLineCheck, TellsWhatIsWrong)
{
    const LineCase& c = GetParam();
    // Both fields are stored as UTF-8 literals because category names such as "Title & Extension"
    // are compared as QString.
    const QString problem = RuleLineProblem(QString::fromUtf8(c.category), QString::fromUtf8(c.text));
    // A null problemPart means the line must pass, and the unexpected message is printed if it
    // does not.
    if (!c.problemPart)
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    else
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problemPart))) << problem.toStdString();
}

// Names each instance after its row's name field instead of its index.
INSTANTIATE_TEST_SUITE_P(Lines, RuleLineCheck, ::testing::ValuesIn(LineCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// Every rule of the catalogue, written with its default values, is a valid line.
TEST(RuleLineCheckCatalogue, EveryRuleWithItsDefaultsPasses)
{
    for (const RuleSpec& rule : Catalogue()) {
        EditorParamTable table;
        // ASSERT ends the whole loop at the first rule whose parameters cannot be loaded, because
        // the later steps need a filled table.
        ASSERT_TRUE(LoadCategoryParams(rule.category, rule.name, table));
        // Fills the rule template with the default parameter values, which gives the line a user
        // would see for an untouched rule.
        const QString line = PreviewRule(table.ruleTemplate, CreateParamsList(table));
        // Comparing against QString() instead of calling isEmpty puts the unexpected message and
        // the failing line into the failure output.
        EXPECT_EQ(RuleLineProblem(rule.category.toString(), line), QString()) << line.toStdString();
    }
}
