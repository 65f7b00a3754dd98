#pragma once
// The name operations of the rules, found by rule name. A rule line is compiled
// once per preview run (its values read in catalogue order, its name looked up);
// the preview driver then builds the NameParts of each item, applies the compiled
// rule and rebuilds the new name from the parts. List-level rules (sorting, names
// from a list) are the driver's own.

#include "engine/LettersSpacesRules.h"
#include "engine/NameParts.h"
#include "base/PreviewItem.h"
#include "engine/PreviewRunState.h"
#include "engine/RegexService.h"

#include <QString>
#include <QStringView>
#include <span>
#include <variant>
#include <vector>

namespace quelt {

struct RuleOpContext {
    PreviewRunState& state;
    int ruleIndex = 0;                 // index of the rule in the rules list
    const PreviewArray& items;         // the whole preview array of this run
    qsizetype itemIndex = 0;           // the item being processed
    bool failed = false;               // set by the operation when the rule fails for the item
};

/// One parameter value of a rule line in the forms the operations read it.
struct RuleValue {
    QString text;        // as ReadNextParam gives it; NotFound past the last value
    QString keyword;     // Keyword(text)
    int number = 0;      // LeadingNumber(text)
    ApplyTarget target;  // the text read as an Apply To value
};

struct CompiledRule;
struct RuleOpEntry;

/// What a rule works out once per run, at its first item, from the run state the
/// rules before it left: its regular expression, its case changer, its line of text.
using PreparedRule = std::variant<std::monostate, ScriptRegex, CaseChanger, QString>;

/// A rule line read once: the operation's entry and the values in catalogue order.
struct CompiledRule {
    QString name;                   // before the first ":"
    const RuleOpEntry* entry = nullptr; // nullptr when no name operation has that name
    std::vector<RuleValue> values;  // every value ReadNextParam gives, in order
    bool prepared = false;          // `data` is made (at the first item of the run)
    PreparedRule data;

    /// The i-th value; past the last one, the value of NotFound.
    const RuleValue& value(std::size_t i) const;
};

/// Operation of one compiled rule on one item.
using RuleOperation = void (*)(RuleOpContext& context, const CompiledRule& rule, NameParts& parts);
/// Fills CompiledRule::data from the run state before the rule's first item.
using RulePreparation = void (*)(CompiledRule& rule, const PreviewRunState& state);

struct RuleOpEntry {
    const char16_t* name; // rule name exactly as in the catalogue
    RuleOperation op;
    RulePreparation prepare = nullptr; // nullptr when the operation needs nothing prepared
};

/// Rules of "Title & Extension", "Set maximum name length" and the three settings
/// rules ("Set the text comparison type", "Make 'Title & Extension' affect full
/// names", "Skip rule if causing validation error", which sets skipFailedRules).
std::span<const RuleOpEntry> TitleExtensionOperations();
/// Capitalization and spaces rules.
std::span<const RuleOpEntry> LetterAndSpaceOperations();
/// Numbering and padding rules.
std::span<const RuleOpEntry> NumberingOperations();

/// The entry of a rule name, or nullptr when no name operation has that name.
const RuleOpEntry* FindRuleEntry(QStringView ruleName);
/// The operation of a rule name, or nullptr when no name operation has that name.
RuleOperation FindRuleOperation(QStringView ruleName);

/// Reads a rule line (trimmed or not, as ReadNextParam reads it) into its compiled form.
CompiledRule CompileRule(const QString& ruleText);

/// Applies a compiled rule to one item, preparing it first when this is its first
/// item. A rule without an operation changes nothing.
void ApplyRule(RuleOpContext& context, CompiledRule& rule, NameParts& parts);

} // namespace quelt
