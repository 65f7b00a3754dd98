/*
 * Checks the rule catalogue against hand-written tables, along with the helpers that turn a rule's
 * specification into an editable, previewable rule line. ExpectedRules and ExpectedParams mirror
 * Catalogue() row for row, so the order of both tables must follow the catalogue exactly. The
 * later tests follow the editor's path: a category loader copies a RuleSpec into an
 * EditorParamTable, and CreateParamsList turns that table into name/value rows. UpdateParameters
 * clamps the digit values, and PreviewRule writes the values into the template. RuleName,
 * ReadNextParam and GetParamValue then read the line back. The last tests cover key filtering,
 * digit clamping and how rule names map to their operations.
 */
#include "engine/RuleCatalogue.h"
#include "engine/RuleLine.h"
#include "engine/RuleOps.h"

#include "RowName.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace quelt;

namespace {

// One expected rule, compared by index with Catalogue(), so the position in the array matters as
// much as the fields do.
struct ExpectedRule {
    const char* category;
    const char* name;
    // The CategoryRows basic lists below hold exactly the rules marked false here, per category.
    bool advanced;
    // The rule name, a colon, then each parameter name in angle brackets with a space before each
    // one. TemplateIsNameThenEachParameterInOrder checks this shape.
    const char* ruleTemplate;
};

// Every rule of the catalogue, in catalogue order.
const ExpectedRule ExpectedRules[] = {
    {"Title & Extension", "Create a new name", false, "Create a new name: <New Text> <Apply To>"},
    {"Title & Extension", "Find and replace text", false, "Find and replace text: <Find What> <Replace With> <Apply To>"},
    {"Title & Extension", "Find and replace text (Advanced)", true, "Find and replace text (Advanced): <Maximum Replacements> <Find What> <Replace With> <Search Direction> <Apply To>"},
    {"Title & Extension", "Find and replace using Regular Expression", true, "Find and replace using Regular Expression: <Search Pattern> <Replace With> <Replace All> <Apply To>"},
    {"Title & Extension", "Attach text to edge of name", false, "Attach text to edge of name: <Insert This> <Insert Where> <Apply To>"},
    {"Title & Extension", "Add text at position", false, "Add text at position: <New Text> <Position> <Search Direction> <Apply To>"},
    {"Title & Extension", "Remove characters from position", true, "Remove characters from position: <Starting Position> <Length> <Removal Direction> <Apply To>"},
    {"Title & Extension", "Remove characters from edge of name", true, "Remove characters from edge of name: <Number of Characters> <Remove From> <Apply To>"},
    {"Title & Extension", "Remove characters (Advanced)", true, "Remove characters (Advanced): <Number of Characters> <Find What> <Remove From> <Apply To>"},
    {"Title & Extension", "Clear text between margins", true, "Clear text between margins: <Left Margin> <Remove Left Margin> <Right Margin> <Remove Right Margin> <Apply To>"},
    {"Title & Extension", "Replace text between margins", true, "Replace text between margins: <Left Margin> <Remove Left Margin> <Right Margin> <Remove Right Margin> <Insert This> <Apply To>"},
    {"Title & Extension", "Set as line from text file", true, "Set as line from text file: <Filename> <Line Number> <Start From> <Length> <Apply To>"},
    {"Auto Numbering", "Set title as auto-number", false, "Set title as auto-number: <Numbering Type> <Start With> <Increment By> <Minimum Width> <Reset on Path Change>"},
    {"Auto Numbering", "Insert auto-number at position", true, "Insert auto-number at position: <Numbering Type> <Start With> <Increment By> <Minimum Width> <Reset on Path Change> <Find What> <Insert Where>"},
    {"Auto Numbering", "Insert auto-number at edge of title", false, "Insert auto-number at edge of title: <Numbering Type> <Start With> <Increment By> <Minimum Width> <Reset on Path Change> <Insert Where>"},
    {"Auto Numbering", "Replace text with auto-number", true, "Replace text with auto-number: <Numbering Type> <Start With> <Increment By> <Minimum Width> <Reset on Path Change> <Find What>"},
    {"Auto Numbering", "Add zero padding to numbers", false, "Add zero padding to numbers: <Minimum Width> <Maximum Replacements> <Search Direction> <Apply To>"},
    {"Auto Numbering", "Add custom padding to numbers", true, "Add custom padding to numbers: <Pad With> <Pad Where> <Minimum Width> <Maximum Replacements> <Search Direction> <Apply To>"},
    {"Auto Numbering", "Auto-number duplicated names", true, "Auto-number duplicated names: <Numbering Type> <Start With> <Increment By> <Minimum Width> <Numbering Format> <Search Where>"},
    {"Letters", "Change capitalization", false, "Change capitalization: <Capitalization Type> <Apply To>"},
    {"Letters", "Change capitalization (Advanced)", true, "Change capitalization (Advanced): <Capitalization Type> <Apply To> <Number of Words> <Search Direction>"},
    {"Letters", "Set word separators", true, "Set word separators: <Characters>"},
    {"Letters", "Set exceptions list", true, "Set exceptions list: <Words> <Count Skipped Words>"},
    {"Sorting", "Sort the list", false, "Sort the list: <Sorting Type> <Sorting Source> <Natural Number Order>"},
    {"Spaces", "Remove spaces", false, "Remove spaces: <Type> <Apply To>"},
    {"Spaces", "Convert multiple spaces into one", false, "Convert multiple spaces into one: <Apply To>"},
    {"Miscellaneous", "Set the text comparison type", true, "Set the text comparison type: <Case Sensitive>"},
    {"Miscellaneous", "Set maximum name length", false, "Set maximum name length: <Length> <Apply To>"},
    {"Miscellaneous", "Create new names from list", true, "Create new names from list: <Input File> <Read From Line> <Insert From> <Apply To>"},
    {"Miscellaneous", "Skip rule if causing validation error", true, "Skip rule if causing validation error: <Skip Rules>"},
    {"Miscellaneous", "Make 'Title & Extension' affect full names", true, "Make 'Title & Extension' affect full names: <Enabled>"},
};

// One expected parameter. The rows are flattened across all rules, so the k-th row must match the
// k-th parameter met when walking Catalogue() rule by rule and parameter by parameter.
struct ExpectedParam {
    const char* category;
    const char* rule;
    const char* name;
    // An empty string here means the parameter starts with no text.
    const char* defaultValue;
    // Which kind of editor the parameter is shown with; only OptionButtons and DropDownList rows
    // carry allowed values.
    EditorKind editor;
    // The KeyFilter that FilterKey applies to typed characters; the same parameter name can use
    // different filters in different rules, such as Minimum Width.
    KeyFilter filter;
    // Choices separated by semicolons, each followed by one. SplitAllowedValues keeps only the
    // pieces that end in a semicolon, so the trailing one matters. The string is empty for
    // free-text editors.
    const char* allowedValues;
    // Joined turns these into the exact description; an empty element yields a blank line, that
    // is, two line breaks in a row.
    std::initializer_list<const char*> descriptionLines;
};

// Every parameter of every rule, in catalogue order; descriptions as their lines.
const ExpectedParam ExpectedParams[] = {
    {"Title & Extension", "Create a new name", "New Text", "", EditorKind::VariableText, KeyFilter::NameChars, "",
     {"This text will replace the current title or extension."}},
    {"Title & Extension", "Create a new name", "Apply To", "Title", EditorKind::OptionButtons, KeyFilter::AnyKey, "Title; Extension; Title & Extension;",
     {"Determine on which part of the name this rule will be applied."}},
    {"Title & Extension", "Find and replace text", "Find What", "", EditorKind::PlainText, KeyFilter::NameChars, "",
     {"This is the text you want to replace."}},
    {"Title & Extension", "Find and replace text", "Replace With", "", EditorKind::VariableText, KeyFilter::NameChars, "",
     {"This will be the replacement text.", "Leave it empty to remove the text you find."}},
    {"Title & Extension", "Find and replace text", "Apply To", "Title", EditorKind::OptionButtons, KeyFilter::AnyKey, "Title; Extension; Title & Extension;",
     {"Determine on which part of the name this rule will be applied."}},
    {"Title & Extension", "Find and replace text (Advanced)", "Maximum Replacements", "1", EditorKind::PlainText, KeyFilter::DigitsOnly, "",
     {"Determines the maximum instances to replace."}},
    {"Title & Extension", "Find and replace text (Advanced)", "Find What", "", EditorKind::PlainText, KeyFilter::NameChars, "",
     {"This is the text you want to replace."}},
    {"Title & Extension", "Find and replace text (Advanced)", "Replace With", "", EditorKind::VariableText, KeyFilter::NameChars, "",
     {"This will be the replacement text.", "Leave it empty to remove the text you find."}},
    {"Title & Extension", "Find and replace text (Advanced)", "Search Direction", "Left to Right", EditorKind::OptionButtons, KeyFilter::AnyKey, "Left to Right; Right to Left;",
     {"Decide whether you want to start the search", "from the left or from the right of the name."}},
    {"Title & Extension", "Find and replace text (Advanced)", "Apply To", "Title", EditorKind::OptionButtons, KeyFilter::AnyKey, "Title; Extension; Title & Extension;",
     {"Determine on which part of the name this rule will be applied."}},
    {"Title & Extension", "Find and replace using Regular Expression", "Search Pattern", "", EditorKind::PlainText, KeyFilter::AnyKey, "",
     {"A Regular Expression pattern being searched for.", "", "NOTE: Uses VBScript RegEx engine. Requires IE 5.0 and up."}},
    {"Title & Extension", "Find and replace using Regular Expression", "Replace With", "", EditorKind::VariableText, KeyFilter::AnyKey, "",
     {"This will be the replacement text.", "Leave it empty to remove the text you find.", "", "NOTE: Uses VBScript RegEx engine. Requires IE 5.0 and up."}},
    {"Title & Extension", "Find and replace using Regular Expression", "Replace All", "True", EditorKind::OptionButtons, KeyFilter::NameChars, "True; False;",
     {"Set to False to replace the first matching text only, else leave as True.", "", "NOTE: Uses VBScript RegEx engine. Requires IE 5.0 and up."}},
    {"Title & Extension", "Find and replace using Regular Expression", "Apply To", "Title", EditorKind::OptionButtons, KeyFilter::AnyKey, "Title; Extension; Title & Extension;",
     {"Determine on which part of the name this rule will be applied."}},
    {"Title & Extension", "Attach text to edge of name", "Insert This", "", EditorKind::VariableText, KeyFilter::NameChars, "",
     {"The text you want to insert."}},
    {"Title & Extension", "Attach text to edge of name", "Insert Where", "Start", EditorKind::OptionButtons, KeyFilter::AnyKey, "Start; End;",
     {"Determines where to locate the new text,", "at the start or in the end of the name."}},
    {"Title & Extension", "Attach text to edge of name", "Apply To", "Title", EditorKind::OptionButtons, KeyFilter::AnyKey, "Title; Extension; Title & Extension;",
     {"Determine on which part of the name this rule will be applied."}},
    {"Title & Extension", "Add text at position", "New Text", "", EditorKind::VariableText, KeyFilter::NameChars, "",
     {"The new text to add."}},
    {"Title & Extension", "Add text at position", "Position", "1", EditorKind::PlainText, KeyFilter::DigitsOnly, "",
     {"The position where you would like to add the new text.", "Counted as characters from the start of the name,", "relative to the search direction."}},
    {"Title & Extension", "Add text at position", "Search Direction", "Left to Right", EditorKind::OptionButtons, KeyFilter::AnyKey, "Left to Right; Right to Left;",
     {"Decide from where you want to start counting characters for the", "position counter, from the left or from the right of the name."}},
    {"Title & Extension", "Add text at position", "Apply To", "Title", EditorKind::OptionButtons, KeyFilter::AnyKey, "Title; Extension; Title & Extension;",
     {"Determine on which part of the name this rule will be applied."}},
    {"Title & Extension", "Remove characters from position", "Starting Position", "1", EditorKind::PlainText, KeyFilter::DigitsOnly, "",
     {"The starting position from where you want to remove the characters."}},
    {"Title & Extension", "Remove characters from position", "Length", "1", EditorKind::PlainText, KeyFilter::DigitsOnly, "",
     {"The number of characters you want to remove after the starting position."}},
    {"Title & Extension", "Remove characters from position", "Removal Direction", "Left to Right", EditorKind::OptionButtons, KeyFilter::AnyKey, "Left to Right; Right to Left;",
     {"Decide whether you want to start the removal", "from the left or from the right of the name."}},
    {"Title & Extension", "Remove characters from position", "Apply To", "Title", EditorKind::OptionButtons, KeyFilter::AnyKey, "Title; Extension; Title & Extension;",
     {"Determine on which part of the name this rule will be applied."}},
    {"Title & Extension", "Remove characters from edge of name", "Number of Characters", "1", EditorKind::PlainText, KeyFilter::DigitsOnly, "",
     {"The maximum characters you want to remove."}},
    {"Title & Extension", "Remove characters from edge of name", "Remove From", "Start", EditorKind::OptionButtons, KeyFilter::AnyKey, "Start; End;",
     {"Determines from where you want to remove characters,", "from the start or from the end of the name."}},
    {"Title & Extension", "Remove characters from edge of name", "Apply To", "Title", EditorKind::OptionButtons, KeyFilter::AnyKey, "Title; Extension; Title & Extension;",
     {"Determine on which part of the name this rule will be applied."}},
    {"Title & Extension", "Remove characters (Advanced)", "Number of Characters", "1", EditorKind::PlainText, KeyFilter::DigitsOnly, "",
     {"The maximum characters you want to remove."}},
    {"Title & Extension", "Remove characters (Advanced)", "Find What", "", EditorKind::PlainText, KeyFilter::NameChars, "",
     {"The characters will be removed before or after this text."}},
    {"Title & Extension", "Remove characters (Advanced)", "Remove From", "Before", EditorKind::OptionButtons, KeyFilter::AnyKey, "Before; After;",
     {"Determine from where you would like to remove the characters,", "before or after the found text."}},
    {"Title & Extension", "Remove characters (Advanced)", "Apply To", "Title", EditorKind::OptionButtons, KeyFilter::AnyKey, "Title; Extension; Title & Extension;",
     {"Determine on which part of the name this rule will be applied."}},
    {"Title & Extension", "Clear text between margins", "Left Margin", "", EditorKind::PlainText, KeyFilter::NameChars, "",
     {"This text will be the left margin.", "Text after this one and before the right margin text will be removed.", "Leave it empty to remove text from the start of the name."}},
    {"Title & Extension", "Clear text between margins", "Remove Left Margin", "False", EditorKind::OptionButtons, KeyFilter::AnyKey, "False; True;",
     {"Set this value to True if you want to remove", "also the left margin from the name."}},
    {"Title & Extension", "Clear text between margins", "Right Margin", "", EditorKind::PlainText, KeyFilter::NameChars, "",
     {"This text will be the right margin.", "Text before this one and after the left margin text will be removed.", "Leave it empty to remove text to the end of the name."}},
    {"Title & Extension", "Clear text between margins", "Remove Right Margin", "False", EditorKind::OptionButtons, KeyFilter::AnyKey, "False; True;",
     {"Set this value to True if you want to remove", "also the right margin from the name."}},
    {"Title & Extension", "Clear text between margins", "Apply To", "Title", EditorKind::OptionButtons, KeyFilter::AnyKey, "Title; Extension; Title & Extension;",
     {"Determine on which part of the name this rule will be applied."}},
    {"Title & Extension", "Replace text between margins", "Left Margin", "", EditorKind::PlainText, KeyFilter::NameChars, "",
     {"This text will be the left margin.", "Text after this one and before the right margin text will be replaced with new text.", "Leave it empty to remove text from the start of the name."}},
    {"Title & Extension", "Replace text between margins", "Remove Left Margin", "False", EditorKind::OptionButtons, KeyFilter::AnyKey, "False; True;",
     {"Set this value to True if you want to remove", "also the left margin from the name."}},
    {"Title & Extension", "Replace text between margins", "Right Margin", "", EditorKind::PlainText, KeyFilter::NameChars, "",
     {"This text will be the right margin.", "Text before this one and after the left margin text will be replaced with new text.", "Leave it empty to remove text to the end of the name."}},
    {"Title & Extension", "Replace text between margins", "Remove Right Margin", "False", EditorKind::OptionButtons, KeyFilter::AnyKey, "False; True;",
     {"Set this value to True if you want to remove also the right margin from the name."}},
    {"Title & Extension", "Replace text between margins", "Insert This", "", EditorKind::VariableText, KeyFilter::NameChars, "",
     {"This is the text you want to insert between the two margins."}},
    {"Title & Extension", "Replace text between margins", "Apply To", "Title", EditorKind::OptionButtons, KeyFilter::AnyKey, "Title; Extension; Title & Extension;",
     {"Determine on which part of the name this rule will be applied."}},
    {"Title & Extension", "Set as line from text file", "Filename", "", EditorKind::FilePath, KeyFilter::AnyKey, "",
     {"The name of the text file to read from."}},
    {"Title & Extension", "Set as line from text file", "Line Number", "1", EditorKind::PlainText, KeyFilter::DigitsOnly, "",
     {"The first line to read from."}},
    {"Title & Extension", "Set as line from text file", "Start From", "1", EditorKind::PlainText, KeyFilter::DigitsOnly, "",
     {"The first character position in the line to read from."}},
    {"Title & Extension", "Set as line from text file", "Length", "999", EditorKind::PlainText, KeyFilter::DigitsOnly, "",
     {"The total characters to read.", "", "Length can't be more than the total characters in the line.", "In this case, all remaining characters in line are retrieved."}},
    {"Title & Extension", "Set as line from text file", "Apply To", "Title", EditorKind::OptionButtons, KeyFilter::AnyKey, "Title; Extension; Title & Extension;",
     {"Determine on which part of the name this rule will be applied."}},
    {"Auto Numbering", "Set title as auto-number", "Numbering Type", "Decimal", EditorKind::OptionButtons, KeyFilter::NameChars, "Decimal; Hexadecimal; Alphabetical;",
     {"Select the numbering format:", "    Decimal=0..9", "    Hexadecimal=0..F", "    Alphabetical=A..Z"}},
    {"Auto Numbering", "Set title as auto-number", "Start With", "1", EditorKind::PlainText, KeyFilter::LettersDigits, "",
     {"Set the first number in the sequence according to", "the numbering format you have selected."}},
    {"Auto Numbering", "Set title as auto-number", "Increment By", "1", EditorKind::PlainText, KeyFilter::LettersDigits, "",
     {"Set the steps between each number in the sequence."}},
    {"Auto Numbering", "Set title as auto-number", "Minimum Width", "2", EditorKind::PlainText, KeyFilter::LettersDigits, "",
     {"Set the minimum width (in digits) of the generated numbers."}},
    {"Auto Numbering", "Set title as auto-number", "Reset on Path Change", "True", EditorKind::OptionButtons, KeyFilter::AnyKey, "False; True;",
     {"Set this value to True if want to reset the counter on every path change."}},
    {"Auto Numbering", "Insert auto-number at position", "Numbering Type", "Decimal", EditorKind::OptionButtons, KeyFilter::NameChars, "Decimal; Hexadecimal; Alphabetical;",
     {"Select the numbering format:", "    Decimal=0..9", "    Hexadecimal=0..F", "    Alphabetical=A..Z"}},
    {"Auto Numbering", "Insert auto-number at position", "Start With", "1", EditorKind::PlainText, KeyFilter::LettersDigits, "",
     {"Set the first number in the sequence according", "to the numbering format you have selected."}},
    {"Auto Numbering", "Insert auto-number at position", "Increment By", "1", EditorKind::PlainText, KeyFilter::LettersDigits, "",
     {"Set the steps between each number in the sequence."}},
    {"Auto Numbering", "Insert auto-number at position", "Minimum Width", "2", EditorKind::PlainText, KeyFilter::LettersDigits, "",
     {"Set the minimum width (in digits) of the generated numbers."}},
    {"Auto Numbering", "Insert auto-number at position", "Reset on Path Change", "True", EditorKind::OptionButtons, KeyFilter::AnyKey, "False; True;",
     {"Set this value to True if want to reset the counter on every path change."}},
    {"Auto Numbering", "Insert auto-number at position", "Find What", "", EditorKind::PlainText, KeyFilter::NameChars, "",
     {"This is the text you want to find.", "The numbering will be inserted before or after this text."}},
    {"Auto Numbering", "Insert auto-number at position", "Insert Where", "Before", EditorKind::OptionButtons, KeyFilter::AnyKey, "Before; After;",
     {"Determines where to locate the numbering, before or after the found text."}},
    {"Auto Numbering", "Insert auto-number at edge of title", "Numbering Type", "Decimal", EditorKind::OptionButtons, KeyFilter::NameChars, "Decimal; Hexadecimal; Alphabetical;",
     {"Select the numbering format: Decimal=0..9; Hexadecimal=0..F; Alphabetical=A..Z;"}},
    {"Auto Numbering", "Insert auto-number at edge of title", "Start With", "1", EditorKind::PlainText, KeyFilter::LettersDigits, "",
     {"Set the first number in the sequence according to the numbering format you have selected."}},
    {"Auto Numbering", "Insert auto-number at edge of title", "Increment By", "1", EditorKind::PlainText, KeyFilter::LettersDigits, "",
     {"Set the steps between each number in the sequence."}},
    {"Auto Numbering", "Insert auto-number at edge of title", "Minimum Width", "2", EditorKind::PlainText, KeyFilter::LettersDigits, "",
     {"Set the minimum width (in digits) of the generated numbers."}},
    {"Auto Numbering", "Insert auto-number at edge of title", "Reset on Path Change", "True", EditorKind::OptionButtons, KeyFilter::AnyKey, "False; True;",
     {"Set this value to True if want to reset the counter on every path change."}},
    {"Auto Numbering", "Insert auto-number at edge of title", "Insert Where", "Start", EditorKind::OptionButtons, KeyFilter::AnyKey, "Start; End;",
     {"Determines where to locate the auto-number, at the start or in the end of the title."}},
    {"Auto Numbering", "Replace text with auto-number", "Numbering Type", "Decimal", EditorKind::OptionButtons, KeyFilter::NameChars, "Decimal; Hexadecimal; Alphabetical;",
     {"Select the numbering format:", "    Decimal=0..9", "    Hexadecimal=0..F", "    Alphabetical=A..Z"}},
    {"Auto Numbering", "Replace text with auto-number", "Start With", "1", EditorKind::PlainText, KeyFilter::LettersDigits, "",
     {"Set the first number in the sequence according to the", "numbering format you have selected."}},
    {"Auto Numbering", "Replace text with auto-number", "Increment By", "1", EditorKind::PlainText, KeyFilter::LettersDigits, "",
     {"Set the steps between each number in the sequence."}},
    {"Auto Numbering", "Replace text with auto-number", "Minimum Width", "2", EditorKind::PlainText, KeyFilter::LettersDigits, "",
     {"Set the minimum width (in digits) of the generated numbers."}},
    {"Auto Numbering", "Replace text with auto-number", "Reset on Path Change", "True", EditorKind::OptionButtons, KeyFilter::AnyKey, "False; True;",
     {"Set this value to True if want to reset the counter on every path change."}},
    {"Auto Numbering", "Replace text with auto-number", "Find What", "", EditorKind::PlainText, KeyFilter::NameChars, "",
     {"This is the text you want to find. The numbering will replace this text."}},
    {"Auto Numbering", "Add zero padding to numbers", "Minimum Width", "2", EditorKind::PlainText, KeyFilter::DigitsOnly, "",
     {"Set the minimum width, in digits, of the new numbers."}},
    {"Auto Numbering", "Add zero padding to numbers", "Maximum Replacements", "1", EditorKind::PlainText, KeyFilter::DigitsOnly, "",
     {"Set the maximum numbers to update."}},
    {"Auto Numbering", "Add zero padding to numbers", "Search Direction", "Left to Right", EditorKind::OptionButtons, KeyFilter::AnyKey, "Left to Right; Right to Left;",
     {"Decide whether you want to start the search from the", "left or from the right of the name."}},
    {"Auto Numbering", "Add zero padding to numbers", "Apply To", "Title", EditorKind::OptionButtons, KeyFilter::AnyKey, "Title; Extension; Title & Extension;",
     {"Determine on which part of the name this rule will be applied."}},
    {"Auto Numbering", "Add custom padding to numbers", "Pad With", "_", EditorKind::PlainText, KeyFilter::NameChars, "",
     {"Set a character to pad the numbers with.", "Can also include more than one character."}},
    {"Auto Numbering", "Add custom padding to numbers", "Pad Where", "Left", EditorKind::OptionButtons, KeyFilter::NameChars, "Left; Right; Left & Right;",
     {"Specify where do you want to apply the padding.", "From the left of the numbers, from the right or from both sides."}},
    {"Auto Numbering", "Add custom padding to numbers", "Minimum Width", "2", EditorKind::PlainText, KeyFilter::DigitsOnly, "",
     {"Set the minimum width, in digits, of the new numbers."}},
    {"Auto Numbering", "Add custom padding to numbers", "Maximum Replacements", "1", EditorKind::PlainText, KeyFilter::DigitsOnly, "",
     {"Set the maximum numbers to update."}},
    {"Auto Numbering", "Add custom padding to numbers", "Search Direction", "Left to Right", EditorKind::OptionButtons, KeyFilter::AnyKey, "Left to Right; Right to Left;",
     {"Decide whether you want to start the search from the", "left or from the right of the name."}},
    {"Auto Numbering", "Add custom padding to numbers", "Apply To", "Title", EditorKind::OptionButtons, KeyFilter::AnyKey, "Title; Extension; Title & Extension;",
     {"Determine on which part of the name this rule will be applied."}},
    {"Auto Numbering", "Auto-number duplicated names", "Numbering Type", "Decimal", EditorKind::OptionButtons, KeyFilter::NameChars, "Decimal; Hexadecimal; Alphabetical;",
     {"Select the numbering format:", "    Decimal=0..9", "    Hexadecimal=0..F", "    Alphabetical=A..Z"}},
    {"Auto Numbering", "Auto-number duplicated names", "Start With", "1", EditorKind::PlainText, KeyFilter::LettersDigits, "",
     {"Set the first number in the sequence according to", "the numbering format you have selected."}},
    {"Auto Numbering", "Auto-number duplicated names", "Increment By", "1", EditorKind::PlainText, KeyFilter::LettersDigits, "",
     {"Set the steps between each number in the sequence."}},
    {"Auto Numbering", "Auto-number duplicated names", "Minimum Width", "2", EditorKind::PlainText, KeyFilter::LettersDigits, "",
     {"Set the minimum width (in digits) of the generated numbers."}},
    {"Auto Numbering", "Auto-number duplicated names", "Numbering Format", " (%number%)", EditorKind::PlainText, KeyFilter::AnyKey, "",
     {"Specify the numbering format. %number% is the added", "number. Any other text will be added as it is."}},
    {"Auto Numbering", "Auto-number duplicated names", "Search Where", "New Names", EditorKind::OptionButtons, KeyFilter::NameChars, "Old Names; New Names;",
     {"Choose whether to search for duplicates on the", "old or the new names list."}},
    {"Letters", "Change capitalization", "Capitalization Type", "UPPER CASE", EditorKind::DropDownList, KeyFilter::AnyKey, "UPPER CASE; lower case; First Letter Up; fIRST lETTER dOWN; LeTtEr uP-DoWn; lEtTeR DoWn-uP; WORD up-DOWN; word DOWN-up;",
     {"Select the capitalization type."}},
    {"Letters", "Change capitalization", "Apply To", "Title", EditorKind::OptionButtons, KeyFilter::AnyKey, "Title; Extension; Title & Extension;",
     {"Determine on which part of the name this rule will be applied."}},
    {"Letters", "Change capitalization (Advanced)", "Capitalization Type", "UPPER CASE", EditorKind::DropDownList, KeyFilter::AnyKey, "UPPER CASE; lower case; First Letter Up; fIRST lETTER dOWN; LeTtEr uP-DoWn; lEtTeR DoWn-uP; WORD up-DOWN; word DOWN-up;",
     {"Select the capitalization type."}},
    {"Letters", "Change capitalization (Advanced)", "Apply To", "Title", EditorKind::OptionButtons, KeyFilter::AnyKey, "Title; Extension; Title & Extension;",
     {"Determine on which part of the name this rule will be applied."}},
    {"Letters", "Change capitalization (Advanced)", "Number of Words", "1", EditorKind::PlainText, KeyFilter::DigitsOnly, "",
     {"Determine on how many words would you like to apply the changes."}},
    {"Letters", "Change capitalization (Advanced)", "Search Direction", "Left to Right", EditorKind::OptionButtons, KeyFilter::AnyKey, "Left to Right; Right to Left;",
     {"Decide whether you want to start the search from the", "left or from the right of the name."}},
    {"Letters", "Set word separators", "Characters", " _,.;()[]-=+@", EditorKind::PlainText, KeyFilter::AnyKey, "",
     {"Set the characters that will act as word separtors.", "Use it only when you need to use different word separators than the default."}},
    {"Letters", "Set exceptions list", "Words", "", EditorKind::PlainText, KeyFilter::AnyKey, "",
     {"Set the words you want to skip during the capitalization process.", "Separate words with colons.", "", "Example: \"word1:word2:word3\""}},
    {"Letters", "Set exceptions list", "Count Skipped Words", "False", EditorKind::OptionButtons, KeyFilter::AnyKey, "True; False;",
     {"Choose whether to include the skipped words in counting of advanced", "capitalization rules."}},
    {"Sorting", "Sort the list", "Sorting Type", "Name (Ascending)", EditorKind::DropDownList, KeyFilter::AnyKey, "Name (Ascending); Name (Descending); Modified (Ascending); Modified (Descending); Size (Ascending); Size (Descending);  Numeric Value (Ascending); Numeric Value (Descending); Date Taken (Ascending); Date Taken (Descending);",
     {"Select the way you want to sort the files list."}},
    {"Sorting", "Sort the list", "Sorting Source", "Old Name", EditorKind::OptionButtons, KeyFilter::AnyKey, "Old Name; New Name;",
     {"Select the source names for the sorting:", "The old name or the new name.", "", "NOTE: This parameter is relevant only when sorting the list by name."}},
    {"Sorting", "Sort the list", "Natural Number Order", "False", EditorKind::OptionButtons, KeyFilter::AnyKey, "True; False;",
     {"Set this value to True to sort numbers in names by their value", "(\"IMG_2\" before \"IMG_10\").", "", "NOTE: This parameter is relevant only when sorting the list by name."}},
    {"Spaces", "Remove spaces", "Type", "Trailing", EditorKind::OptionButtons, KeyFilter::AnyKey, "Leading; Trailing; Leading & Trailing;",
     {"Determine the type of spaces you want to remove:", "leading spaces, trailing spaces or both."}},
    {"Spaces", "Remove spaces", "Apply To", "Title", EditorKind::OptionButtons, KeyFilter::AnyKey, "Title; Extension; Title & Extension;",
     {"Determine on which part of the name this rule will be applied."}},
    {"Spaces", "Convert multiple spaces into one", "Apply To", "Title", EditorKind::OptionButtons, KeyFilter::AnyKey, "Title; Extension; Title & Extension;",
     {"Determine on which part of the name this rule will be applied."}},
    {"Miscellaneous", "Set the text comparison type", "Case Sensitive", "True", EditorKind::OptionButtons, KeyFilter::AnyKey, "True; False;",
     {"Set this value to True to make the text comparison method case sensitive.", "The default comparison type can be set on the options window.", "", "NOTE: This rule applies to all of the following rules, unless specified else!"}},
    {"Miscellaneous", "Set maximum name length", "Length", "8", EditorKind::PlainText, KeyFilter::DigitsOnly, "",
     {"Set the maximum length in characters.", "When the current length is shorter then this value,", "no action will be taken."}},
    {"Miscellaneous", "Set maximum name length", "Apply To", "Title", EditorKind::OptionButtons, KeyFilter::AnyKey, "Title; Extension;",
     {"Determine on which part of the name this rule will be applied."}},
    {"Miscellaneous", "Create new names from list", "Input File", "", EditorKind::FilePath, KeyFilter::AnyKey, "",
     {"The input file from where the new names will be taken.", "You can also drag the input file from Windows Explorer to the Value field.", "", "NOTE: List of files should not include paths."}},
    {"Miscellaneous", "Create new names from list", "Read From Line", "1", EditorKind::PlainText, KeyFilter::DigitsOnly, "",
     {"The starting line in the file from where the new names will be retrieved."}},
    {"Miscellaneous", "Create new names from list", "Insert From", "1", EditorKind::PlainText, KeyFilter::DigitsOnly, "",
     {"The starting point in the list from where the new names will be updated."}},
    {"Miscellaneous", "Create new names from list", "Apply To", "Title & Extension", EditorKind::OptionButtons, KeyFilter::AnyKey, "Title; Extension; Title & Extension;",
     {"Determine on which part of the name this rule will be applied.", "", "For example, choosing Title will affect only the title part, while", "only the title will be retrieved from the list, leaving the extension intact."}},
    {"Miscellaneous", "Skip rule if causing validation error", "Skip Rules", "True", EditorKind::OptionButtons, KeyFilter::AnyKey, "True; False;",
     {"By default, all rules are processed. ", "", "If you want to skip rules that are causing validation errors set this value to True.", "If not, set this value to False or simply do not add it.", "", "NOTE: This rule applies to all of the following rules, unless specified else!"}},
    {"Miscellaneous", "Make 'Title & Extension' affect full names", "Enabled", "True", EditorKind::OptionButtons, KeyFilter::AnyKey, "True; False;",
     {"Set the way the 'Title & Extension' value is processed in rules.", "", "When enabled, the title and extension will be processed as one unit, ", "including the dot between them, else, handles title and then extension separately."}},
};

// Builds the expected description text by joining the lines with CRLF. For example, {"a", "", "b"}
// gives "a\r\n\r\nb", a single line gets no separator, and an empty list gives an empty string.
QString Joined(std::initializer_list<const char*> lines)
{
    // Each line is decoded as UTF-8 before joining, so the expected text is compared in the same
    // QString form as the catalogue's.
    QStringList parts;
    for (const char* line : lines)
        parts.append(QString::fromUtf8(line));
    // CRLF rather than a bare line feed, because the catalogue's descriptions hold CRLF;
    // TextsKeepTheirExactCharacters checks for it literally.
    return parts.join(QStringLiteral("\r\n"));
}

// Turns the spec pointers returned by CategoryRules into their names, so a whole category can be
// compared with one QStringList. Every pointer is dereferenced, so none may be null.
QStringList Names(const std::vector<const RuleSpec*>& rules)
{
    QStringList names;
    // toString copies the name into an owning QString, so the list keeps its text on its own.
    for (const RuleSpec* rule : rules)
        names.append(rule->name.toString());
    return names;
}

} // namespace

// The six categories must come in this fixed order, with exact spelling and case.
TEST(Catalogue, CategoriesInOrder)
{
    QStringList names;
    // Categories() yields string views; they are copied into owning strings so that QStringList
    // equality can compare them.
    for (QStringView c : Categories())
        names.append(c.toString());
    EXPECT_EQ(names, (QStringList{"Title & Extension", "Auto Numbering", "Letters", "Sorting", "Spaces",
                                  "Miscellaneous"}));
}

// Compares every rule's category, name, advanced flag and template, position by position, with
// ExpectedRules.
TEST(Catalogue, EveryRuleWithTemplateAndAdvancedFlag)
{
    const std::span<const RuleSpec> rules = Catalogue();
    // ASSERT rather than EXPECT: if the counts differ, the loop below would index ExpectedRules
    // out of range, so the test stops here.
    ASSERT_EQ(rules.size(), std::size(ExpectedRules));
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const ExpectedRule& e = ExpectedRules[i];
        // Adds the rule name to every failure message in this iteration, so a mismatch points at
        // the rule rather than at a bare index.
        SCOPED_TRACE(e.name);
        EXPECT_EQ(rules[i].category, QString::fromUtf8(e.category));
        EXPECT_EQ(rules[i].name, QString::fromUtf8(e.name));
        EXPECT_EQ(rules[i].advanced, e.advanced);
        EXPECT_EQ(rules[i].ruleTemplate, QString::fromUtf8(e.ruleTemplate));
    }
}

// Walks all parameters of all rules with one running counter. A parameter that is added, dropped
// or moved anywhere shifts every later row and fails.
TEST(Catalogue, EveryParameterAsListed)
{
    // Counts parameters across the whole catalogue, not per rule; after the loops it holds the
    // total number seen.
    std::size_t row = 0;
    for (const RuleSpec& rule : Catalogue()) {
        for (const ParamSpec& p : rule.params) {
            // Checked before indexing, so a catalogue with more parameters than the table reports
            // the first surplus name instead of reading past the array.
            ASSERT_LT(row, std::size(ExpectedParams)) << "extra parameter " << p.name.toString().toStdString();
            // Post-increment: this row is used now, and the counter points at the next one for the
            // following parameter.
            const ExpectedParam& e = ExpectedParams[row++];
            SCOPED_TRACE(std::string(e.rule) + " / " + e.name);
            // The owning rule's category and name are checked too, so a parameter moved to a
            // neighbouring rule with the same total count still fails.
            EXPECT_EQ(rule.category, QString::fromUtf8(e.category));
            EXPECT_EQ(rule.name, QString::fromUtf8(e.rule));
            EXPECT_EQ(p.name, QString::fromUtf8(e.name));
            EXPECT_EQ(p.defaultValue, QString::fromUtf8(e.defaultValue));
            EXPECT_EQ(p.editor, e.editor);
            EXPECT_EQ(p.filter, e.filter);
            EXPECT_EQ(p.allowedValues, QString::fromUtf8(e.allowedValues));
            // The catalogue description must match the CRLF-joined lines character for character,
            // including blank lines and trailing spaces.
            EXPECT_EQ(p.description, Joined(e.descriptionLines));
        }
    }
    // Catches the opposite case of the ASSERT above: a catalogue with fewer parameters than the
    // table ends the loops early and leaves row short of the total.
    EXPECT_EQ(row, std::size(ExpectedParams));
}

// Rebuilds each template from the rule's own parameter list. For "Sort the list" this gives "Sort
// the list: <Sorting Type> <Sorting Source> <Natural Number Order>", which must equal the stored
// template.
TEST(Catalogue, TemplateIsNameThenEachParameterInOrder)
{
    for (const RuleSpec& rule : Catalogue()) {
        // The template starts with the name followed directly by a colon, with no space before the
        // colon.
        QString built = rule.name.toString() + u':';
        for (const ParamSpec& p : rule.params)
            built += QStringLiteral(" <") + p.name.toString() + u'>';
        EXPECT_EQ(rule.ruleTemplate, built) << rule.name.toString().toStdString();
        // With no colon in any name, the first colon of a template always ends the rule name.
        EXPECT_FALSE(rule.name.contains(u':'));
    }
}

// Spot-checks texts whose exact characters are easy to lose: trailing spaces before line breaks,
// blank lines, the separator default and indented lines.
TEST(Catalogue, TextsKeepTheirExactCharacters)
{
    // Each FindRuleSpec result is checked with ASSERT_TRUE before params[0] is read, so a missing
    // rule stops the test instead of dereferencing null.
    const RuleSpec* skip = FindRuleSpec(u"Skip rule if causing validation error");
    ASSERT_TRUE(skip);
    // The first line keeps its trailing space after "processed." and is followed by an empty line,
    // giving space, CRLF, CRLF.
    EXPECT_TRUE(skip->params[0].description.startsWith(u"By default, all rules are processed. \r\n\r\nIf you want"));
    const RuleSpec* full = FindRuleSpec(u"Make 'Title & Extension' affect full names");
    ASSERT_TRUE(full);
    // The space after "unit," stays in front of the line break here as well.
    EXPECT_TRUE(full->params[0].description.contains(u"as one unit, \r\nincluding"));
    const RuleSpec* separators = FindRuleSpec(u"Set word separators");
    ASSERT_TRUE(separators);
    // The length pins all 13 characters, including the leading space that a visual check would
    // miss: space _ , . ; ( ) [ ] - = + @.
    EXPECT_EQ(separators->params[0].defaultValue.size(), 13);
    EXPECT_EQ(separators->params[0].defaultValue, u" _,.;()[]-=+@");
    const RuleSpec* exceptions = FindRuleSpec(u"Set exceptions list");
    ASSERT_TRUE(exceptions);
    // An empty description line followed by the example line gives two line breaks before
    // "Example:", and the quotes stay literal.
    EXPECT_TRUE(exceptions->params[0].description.endsWith(u"\r\n\r\nExample: \"word1:word2:word3\""));
    const RuleSpec* numbering = FindRuleSpec(u"Set title as auto-number");
    ASSERT_TRUE(numbering);
    // The four leading spaces of each format line survive the join unchanged.
    EXPECT_EQ(numbering->params[0].description,
              u"Select the numbering format:\r\n    Decimal=0..9\r\n    Hexadecimal=0..F\r\n    Alphabetical=A..Z");
}

namespace {

// One category case for the parameterised test below. basic lists, in catalogue order, the rules
// expected when advanced rules are excluded.
struct CategoryRow {
    // label is the row's readable name; INSTANTIATE_TEST_SUITE_P passes ByLabel as the name
    // generator for these instances.
    const char* label;
    const char* category;
    QStringList basic;
};

// The basic lists match the rules marked false in ExpectedRules. For example, Letters keeps only
// "Change capitalization", because its other three rules are advanced.
const CategoryRow CategoryRows[] = {
    {"title and extension", "Title & Extension",
     {"Create a new name", "Find and replace text", "Attach text to edge of name", "Add text at position"}},
    {"auto numbering", "Auto Numbering",
     {"Set title as auto-number", "Insert auto-number at edge of title", "Add zero padding to numbers"}},
    {"letters", "Letters", {"Change capitalization"}},
    {"sorting", "Sorting", {"Sort the list"}},
    {"spaces", "Spaces", {"Remove spaces", "Convert multiple spaces into one"}},
    {"miscellaneous", "Miscellaneous", {"Set maximum name length"}},
};

// Empty fixture; TestWithParam gives the test body GetParam(), which returns the current
// CategoryRow.
class RulesOfACategory : public ::testing::TestWithParam<CategoryRow> {};

} // namespace

// Checks CategoryRules both ways: without advanced rules it must give the basic list, and with
// them every rule of the category in catalogue order.
TEST_P(RulesOfACategory, WithAndWithoutAdvanced)
{
    const CategoryRow& row = GetParam();
    // CategoryRules takes the category as a QString, so the row's UTF-8 literal is converted once
    // here.
    const QString category = QString::fromUtf8(row.category);
    EXPECT_EQ(Names(CategoryRules(category, false)), row.basic) << row.category;
    QStringList all;
    // Derives the full list from ExpectedRules instead of writing it twice, so adding a rule there
    // updates this expectation as well.
    for (const ExpectedRule& e : ExpectedRules) {
        if (category == QString::fromUtf8(e.category))
            all.append(QString::fromUtf8(e.name));
    }
    // Order matters too: QStringList equality compares element by element, so advanced rules must
    // sit between basic ones exactly as they do in the catalogue.
    EXPECT_EQ(Names(CategoryRules(category, true)), all) << row.category;
}

// ValuesIn creates one test instance per CategoryRows entry, each named through ByLabel.
INSTANTIATE_TEST_SUITE_P(Catalogue, RulesOfACategory, ::testing::ValuesIn(CategoryRows), quelt::test::ByLabel());

// An unknown category gives an empty result, not an error, even when advanced rules are included.
TEST(Catalogue, UnknownCategoryHasNoRules)
{
    EXPECT_TRUE(CategoryRules(u"Nonsense", true).empty());
}

// SplitAllowedValues splits at semicolons and trims each piece. Text after the last semicolon is
// dropped, so "a; b" gives only "a", and an empty input gives an empty list.
TEST(Catalogue, SplitAllowedValuesTrimsAndDropsTheTail)
{
    // The space after each semicolon is trimmed, and the final semicolon leaves no empty element
    // behind.
    EXPECT_EQ(SplitAllowedValues(u"Title; Extension; Title & Extension;"),
              (QStringList{"Title", "Extension", "Title & Extension"}));
    EXPECT_EQ(SplitAllowedValues(u"a; b"), QStringList{"a"});
    EXPECT_EQ(SplitAllowedValues(u""), QStringList{});
    const RuleSpec* sort = FindRuleSpec(u"Sort the list");
    ASSERT_TRUE(sort);
    // The sort types in the catalogue have two spaces before "Numeric Value (Ascending)". Trimming
    // removes both, so the seventh entry, index 6, compares equal without them.
    const QStringList types = SplitAllowedValues(sort->params[0].allowedValues);
    // Ten sort types: Name, Modified, Size, Numeric Value and Date Taken, each ascending and
    // descending.
    ASSERT_EQ(types.size(), 10);
    EXPECT_EQ(types[6], QStringLiteral("Numeric Value (Ascending)"));
}

namespace {

// One category loader for the parameterised test below; load fills the table for a rule name and
// returns whether that name belonged to its category.
struct LoaderRow {
    using Loader = bool (*)(QStringView, EditorParamTable&);
    const char* label;
    const char* category;
    Loader load;
};

// Pairs each category with its loader; the category string decides which catalogue rules each
// loader must accept.
const LoaderRow LoaderRows[] = {
    {"title and extension", "Title & Extension", LoadFileTitleParams},
    {"auto numbering", "Auto Numbering", LoadAutoNumberingParams},
    {"letters", "Letters", LoadLettersParams},
    {"sorting", "Sorting", [](QStringView n, EditorParamTable& t) { return LoadSortingParams(n, t); }},
    {"spaces", "Spaces", LoadSpacesParams},
    {"miscellaneous", "Miscellaneous", LoadMiscParams},
};

// Empty fixture; GetParam() returns the current LoaderRow.
class Loaders : public ::testing::TestWithParam<LoaderRow> {};

} // namespace

// Runs one loader over every catalogue rule. The loader must accept exactly the rules of its own
// category and must leave the table untouched for all others.
TEST_P(Loaders, FillTheTableFromTheirOwnCategoryOnly)
{
    const LoaderRow& loader = GetParam();
    for (const RuleSpec& rule : Catalogue()) {
        EditorParamTable table;
        // A count, a template and an empty parameter list that no loader would produce; the else
        // branch uses them to prove that a refusing loader wrote nothing.
        table.count = 99;
        table.ruleTemplate = QStringLiteral("previous");
        // Expected success is decided by category only, so each rule must be accepted by exactly
        // one of the six loaders.
        const bool own = rule.category == QString::fromUtf8(loader.category);
        SCOPED_TRACE(std::string(loader.category) + " loading " + rule.name.toString().toStdString());
        EXPECT_EQ(loader.load(rule.name, table), own);
        if (own) {
            // count mirrors the number of parameters of the loaded rule, as an int.
            EXPECT_EQ(table.count, int(rule.params.size()));
            EXPECT_EQ(table.ruleTemplate, rule.ruleTemplate);
            // ASSERT guards the front() call below; every catalogue rule has at least one
            // parameter, so front() has an element once the sizes match.
            ASSERT_EQ(table.params.size(), rule.params.size());
            // The first parameter's name confirms the table was filled from this rule and not from
            // another rule with the same parameter count.
            EXPECT_EQ(table.params.front().name, rule.params.front().name);
        } else {
            // The sentinel values set above must still be there after a refused load.
            EXPECT_EQ(table.count, 99);
            EXPECT_EQ(table.ruleTemplate, QStringLiteral("previous"));
            EXPECT_TRUE(table.params.empty());
        }
        // LoadCategoryParams dispatches on the category name and must succeed for every rule; this
        // check repeats in each of the six instances.
        EditorParamTable viaCategory;
        EXPECT_EQ(LoadCategoryParams(rule.category, rule.name, viaCategory), true);
        EXPECT_EQ(viaCategory.ruleTemplate, rule.ruleTemplate);
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, Loaders, ::testing::ValuesIn(LoaderRows), quelt::test::ByLabel());

// Refusal cases: an unknown category is rejected even with a real rule name, and a known loader
// rejects a name that differs only in case.
TEST(Catalogue, LoadersRefuseUnknownCategoriesAndNames)
{
    EditorParamTable table;
    EXPECT_FALSE(LoadCategoryParams(u"Nonsense", u"Create a new name", table));
    EXPECT_FALSE(LoadFileTitleParams(u"create a new name", table)) << "names match exactly";
}

// Passing true as the third argument to LoadSortingParams drops the Size and Date Taken sort
// types. That leaves six of the ten types, with the remaining ones in their original order.
TEST(Catalogue, SortingTypesInFoldersOnlyMode)
{
    EditorParamTable table;
    ASSERT_TRUE(LoadSortingParams(u"Sort the list", table, true));
    // The table's allowed values go through the same SplitAllowedValues used for the full
    // catalogue string.
    const QStringList types = SplitAllowedValues(table.params[0].allowedValues);
    EXPECT_EQ(types, (QStringList{"Name (Ascending)", "Name (Descending)", "Modified (Ascending)",
                                  "Modified (Descending)", "Numeric Value (Ascending)",
                                  "Numeric Value (Descending)"}));
    // Only the sort types change in this mode; the second parameter keeps the catalogue's raw
    // allowed-values string, trailing semicolon included.
    EXPECT_EQ(table.params[1].allowedValues, u"Old Name; New Name;");
}

namespace {

// One typed-key case: which filter is applied, the key pressed, and the character expected back.
struct KeyRow {
    const char* label;
    KeyFilter filter;
    char32_t key;
    // A zero result means the key must be refused, because the test compares FilterKey's optional
    // with value_or(0).
    char32_t result; // 0: refused
};

// Shows where the filters draw their lines. LettersOnly and DigitsOnly take ASCII only, refusing
// an accented letter and a non-ASCII digit. NameChars takes accented letters and signs such as
// percent. HexDigits and UpperLetters turn lower case into upper case instead of refusing it.
const KeyRow KeyRows[] = {
    {"any key takes a slash", KeyFilter::AnyKey, U'/', U'/'},
    {"any key takes an emoji", KeyFilter::AnyKey, U'\U0001F600', U'\U0001F600'},
    {"letters only takes lower case", KeyFilter::LettersOnly, U'q', U'q'},
    {"letters only takes upper case", KeyFilter::LettersOnly, U'Q', U'Q'},
    {"letters only refuses a digit", KeyFilter::LettersOnly, U'1', 0},
    {"letters only refuses an accented letter", KeyFilter::LettersOnly, U'\u00e9', 0},
    {"digits only takes a digit", KeyFilter::DigitsOnly, U'7', U'7'},
    {"digits only refuses a letter", KeyFilter::DigitsOnly, U'a', 0},
    {"digits only refuses a minus", KeyFilter::DigitsOnly, U'-', 0},
    {"digits only refuses an Arabic digit", KeyFilter::DigitsOnly, U'\u0663', 0},
    {"name chars take a letter", KeyFilter::NameChars, U'a', U'a'},
    {"name chars take a space", KeyFilter::NameChars, U' ', U' '},
    {"name chars take an accented letter", KeyFilter::NameChars, U'\u00e9', U'\u00e9'},
    {"name chars take a percent sign", KeyFilter::NameChars, U'%', U'%'},
    {"letters and digits take a letter", KeyFilter::LettersDigits, U'z', U'z'},
    {"letters and digits take a digit", KeyFilter::LettersDigits, U'5', U'5'},
    {"letters and digits refuse an underscore", KeyFilter::LettersDigits, U'_', 0},
    {"hex digits take a digit", KeyFilter::HexDigits, U'9', U'9'},
    {"hex digits raise a lower-case letter", KeyFilter::HexDigits, U'f', U'F'},
    {"hex digits take an upper-case letter", KeyFilter::HexDigits, U'C', U'C'},
    {"hex digits refuse g", KeyFilter::HexDigits, U'g', 0},
    {"upper letters raise a lower-case letter", KeyFilter::UpperLetters, U'b', U'B'},
    {"upper letters take an upper-case letter", KeyFilter::UpperLetters, U'Z', U'Z'},
    {"upper letters refuse a digit", KeyFilter::UpperLetters, U'3', 0},
};

// Empty fixture; GetParam() returns the current KeyRow.
class TypedKey : public ::testing::TestWithParam<KeyRow> {};

} // namespace

// Checks one key per row: FilterKey returns an empty optional to refuse a key, or else the
// character to insert, which may differ from the key.
TEST_P(TypedKey, IsAcceptedOrTransformed)
{
    const KeyRow& row = GetParam();
    const std::optional<char32_t> got = FilterKey(row.filter, row.key);
    // The filter and key are printed as plain numbers, so a failure shows which enum value and
    // code point were involved.
    EXPECT_EQ(got.value_or(0), row.result) << int(row.filter) << " key " << uint(row.key);
}

INSTANTIATE_TEST_SUITE_P(KeyFilters, TypedKey, ::testing::ValuesIn(KeyRows), quelt::test::ByLabel());

TEST(KeyFilters, NameCharsRefuseWhatANameCannotHold)
{
    // A string view built from the literal stops before the terminating NUL, so only the nine
    // characters are visited.
    for (const char32_t refused : std::u32string_view(U"/\\:*?\"<>|"))
        EXPECT_FALSE(FilterKey(KeyFilter::NameChars, refused)) << uint(refused);
}

// Backspace, tab, carriage return and the other control codes from 1 to 31 pass unchanged through
// every filter, including the strict ones such as DigitsOnly and HexDigits.
TEST(KeyFilters, ControlCharactersAlwaysPass)
{
    // Lists all seven KeyFilter values by hand, so a newly added filter is not covered here until
    // it is listed.
    for (KeyFilter f : {KeyFilter::AnyKey, KeyFilter::LettersOnly, KeyFilter::DigitsOnly, KeyFilter::NameChars,
                        KeyFilter::LettersDigits, KeyFilter::HexDigits, KeyFilter::UpperLetters}) {
        for (char32_t c : {U'\b', U'\t', U'\r', char32_t(1), char32_t(31)})
            EXPECT_EQ(FilterKey(f, c), std::optional<char32_t>(c)) << int(f) << " " << uint(c);
    }
}

// FilterKeys applies the per-key filter to a whole string: refused characters are dropped and
// transformed ones are replaced.
TEST(KeyFilters, FilterKeysOverPastedText)
{
    // The slash, colon and question mark are dropped, while the letters and the final non-ASCII
    // character are kept.
    EXPECT_EQ(FilterKeys(KeyFilter::NameChars, u"a/b:c?\U0001F600"), QString::fromUtf8("abc\xF0\x9F\x98\x80"));
    // Traced: '0' is kept, 'x' is refused, 'f' becomes 'F', 'F' is kept, '-' is refused and '1' is
    // kept, giving "0FF1".
    EXPECT_EQ(FilterKeys(KeyFilter::HexDigits, u"0xfF-1"), QStringLiteral("0FF1"));
    // The space and the letter are dropped, so only the digits remain, joined together.
    EXPECT_EQ(FilterKeys(KeyFilter::DigitsOnly, u"1 2a3"), QStringLiteral("123"));
}

namespace {

// One clamping case: the raw text of a digits parameter and the text ClampDigitsValue must return.
struct ClampRow {
    const char* label;
    const char* in;
    const char* out;
};

// ClampDigitsValue keeps the leading run of digits and reads it as a number, limited to the range
// 1 to 10000. Empty input, zero, negative numbers and text with no leading digit all become "1".
// The far-too-large input still gives "10000" rather than a wrapped value.
const ClampRow ClampRows[] = {
    {"empty", "", "1"},
    {"zero", "0", "1"},
    {"negative", "-5", "1"},
    {"in range", "7", "7"},
    {"leading zeros", "007", "7"},
    {"maximum", "10000", "10000"},
    {"above the maximum", "10001", "10000"},
    {"far above the maximum", "99999999999999", "10000"},
    {"digits then letters", "12ab", "12"},
    {"letters", "abc", "1"},
};

// Empty fixture; GetParam() returns the current ClampRow.
class DigitsValue : public ::testing::TestWithParam<ClampRow> {};

} // namespace

// The result is text: the clamped number without leading zeros, so "007" comes back as "7".
TEST_P(DigitsValue, ClampedAndShownAsANumber)
{
    const ClampRow& row = GetParam();
    EXPECT_EQ(ClampDigitsValue(QString::fromUtf8(row.in)), QString::fromUtf8(row.out)) << row.in;
}

INSTANTIATE_TEST_SUITE_P(KeyFilters, DigitsValue, ::testing::ValuesIn(ClampRows), quelt::test::ByLabel());

// Follows one rule through the editor. The loader fills the table, CreateParamsList makes rows
// holding the defaults, and UpdateParameters clamps the digit values in place. PreviewRule then
// writes each value into the template as "<Name=value>".
TEST(EditorTable, ParamsListUpdateAndPreviewRule)
{
    EditorParamTable table;
    ASSERT_TRUE(LoadFileTitleParams(u"Add text at position", table));
    // The rows follow the parameter order of "Add text at position": New Text, Position, Search
    // Direction and Apply To, each starting at its default.
    ParamList rows = CreateParamsList(table);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].name, QStringLiteral("Position"));
    EXPECT_EQ(rows[1].value, QStringLiteral("1"));
    rows[0].value = QStringLiteral("0042");
    // Both rows get the same text, so the only difference in treatment comes from the parameter:
    // Position uses the DigitsOnly filter and New Text does not.
    rows[1].value = QStringLiteral("0042");
    // Writes the clamped values back into rows: Position "0042" becomes "42", and New Text stays
    // as typed.
    UpdateParameters(rows, table);
    EXPECT_EQ(rows[0].value, QStringLiteral("0042")) << "New Text is not a digits parameter";
    EXPECT_EQ(rows[1].value, QStringLiteral("42"));
    // Above the 10000 limit, so the next update caps it at "10000", as the preview below shows.
    rows[1].value = QStringLiteral("123456");
    UpdateParameters(rows, table);
    // Parameters never edited keep their defaults in the preview, such as "Left to Right" and
    // "Title".
    EXPECT_EQ(PreviewRule(table.ruleTemplate, rows),
              QStringLiteral("Add text at position: <New Text=0042> <Position=10000> <Search Direction=Left to Right> "
                             "<Apply To=Title>"));
}

// PreviewRule fills a placeholder only when a row carries its exact name. Each row fills the next
// placeholder of that name, so a repeated placeholder needs a second row.
TEST(EditorTable, PreviewRuleFillsFirstOccurrenceOnly)
{
    // Values are inserted as they are, including a lone space, with nothing trimmed.
    EXPECT_EQ(PreviewRule(u"Find and replace text: <Find What> <Replace With> <Apply To>",
                          {{"Find What", "_"}, {"Replace With", " "}, {"Apply To", "Title"}}),
              QStringLiteral("Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>"));
    // Traced: A=1 fills the first <A> and B=2 fills <B>. No second row named A exists, so the
    // final <A> stays bare.
    EXPECT_EQ(PreviewRule(u"R: <A> <B> <A>", {{"A", "1"}, {"B", "2"}}), QStringLiteral("R: <A=1> <B=2> <A>"));
    // With a third row named A, the second <A> is filled too, in row order.
    EXPECT_EQ(PreviewRule(u"R: <A> <B> <A>", {{"A", "1"}, {"B", "2"}, {"A", "3"}}),
              QStringLiteral("R: <A=1> <B=2> <A=3>"));
    // A row named "a" does not match the placeholder "A", so only <B> is filled.
    EXPECT_EQ(PreviewRule(u"R: <A> <B>", {{"a", "1"}, {"B", "2"}}), QStringLiteral("R: <A> <B=2>"))
        << "names match case-sensitively";
    // A row whose name has no placeholder is ignored, and the template comes back unchanged.
    EXPECT_EQ(PreviewRule(u"R: <A>", {{"Missing", "1"}}), QStringLiteral("R: <A>"));
}

// A value that contains text looking like a later placeholder stays inside its own brackets. The
// "Replace With" row still fills the real placeholder that follows it.
TEST(EditorTable, ValueHoldingALaterPlaceholderDoesNotCaptureIt)
{
    EXPECT_EQ(PreviewRule(u"Find and replace using Regular Expression: <Search Pattern> <Replace With> <Replace All> "
                          u"<Apply To>",
                          {{"Search Pattern", "<Replace With>"}, {"Replace With", "x"}, {"Replace All", "True"},
                           {"Apply To", "Title"}}),
              QStringLiteral("Find and replace using Regular Expression: <Search Pattern=<Replace With>> "
                             "<Replace With=x> <Replace All=True> <Apply To=Title>"));
}

// Round trip for every rule: build the line from the default values, then read the name and each
// value back, both in sequence and by name. The defaults include empty values, a value with
// parentheses and a leading space, and the separator list that contains '='.
TEST(EditorTable, EveryRuleWithDefaultsReadsBackInOrderAndByName)
{
    for (const RuleSpec& rule : Catalogue()) {
        EditorParamTable table;
        ASSERT_TRUE(LoadCategoryParams(rule.category, rule.name, table));
        const ParamList rows = CreateParamsList(table);
        // The line is built only from the defaults of each rule, so this covers the catalogue's
        // own values and no edited ones.
        const QString line = PreviewRule(table.ruleTemplate, rows);
        SCOPED_TRACE(line.toStdString());
        // RuleName must return the text before the colon, which the template test guarantees is
        // exactly the rule name.
        EXPECT_EQ(RuleName(line), rule.name);
        // ReadNextParam moves this position forward on each call, so the values come back in
        // template order.
        qsizetype position = 0;
        for (const ParamRow& row : rows) {
            // Sequential reading must give each row's value in turn, including empty values.
            EXPECT_EQ(ReadNextParam(line, position), row.value) << row.name.toStdString();
            // Lookup by name must give the same value, independent of reading order.
            EXPECT_EQ(GetParamValue(line, row.name), row.value) << row.name.toStdString();
        }
        // Once every parameter has been read, one more call must return the NotFound value rather
        // than repeating or inventing a value.
        EXPECT_EQ(ReadNextParam(line, position), NotFound);
    }
}

// Every catalogue rule must have an operation, except the Sorting rules and the list-level rule,
// for which FindRuleOperation must return null. The lookup is exact: a different case, a trailing
// colon or an empty name finds nothing.
TEST(RuleOperations, EveryNameRuleOfTheCatalogueHasOne)
{
    // The preview driver handles these on the whole list itself.
    const QStringList listLevel = {QStringLiteral("Create new names from list")};
    for (const RuleSpec& rule : Catalogue()) {
        // A rule is excluded if its category is Sorting or its name is in listLevel; the operation
        // lookup must fail for exactly those rules.
        const bool driverOwn = rule.category == u"Sorting" || listLevel.contains(rule.name.toString());
        EXPECT_EQ(FindRuleOperation(rule.name) != nullptr, !driverOwn) << rule.name.toString().toStdString();
    }
    EXPECT_FALSE(FindRuleOperation(u"create a new name")) << "names match exactly";
    EXPECT_FALSE(FindRuleOperation(u"Create a new name:"));
    EXPECT_FALSE(FindRuleOperation(u""));
}

// Every operation entry must name a catalogue rule, and FindRuleEntry must return that very entry.
// If a name appeared twice across the groups, at least one lookup would return the other entry's
// address.
TEST(RuleOperations, EveryOperationNamesACatalogueRule)
{
    // The address check below only holds if each group refers to the same stored entries that
    // FindRuleEntry searches, not to copies of them.
    for (const auto& group : {TitleExtensionOperations(), LetterAndSpaceOperations(), NumberingOperations()}) {
        for (const RuleOpEntry& entry : group) {
            // entry.name is UTF-16 text; fromUtf16 without a length reads it up to its terminator.
            const QString name = QString::fromUtf16(entry.name);
            EXPECT_TRUE(FindRuleSpec(name)) << name.toStdString();
            EXPECT_EQ(FindRuleEntry(name), &entry) << name.toStdString() << " listed twice";
        }
    }
}
