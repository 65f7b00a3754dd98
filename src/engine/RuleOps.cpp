/*
 * Compiles a rule line once: it reads its values and looks up its operation entry in a table built
 * from the three operation groups. ApplyRule then runs the entry's operation per item. The
 * preparation step runs only before the first item.
 */
#include "engine/RuleOps.h"

#include <QHash>

namespace quelt {

const RuleValue& CompiledRule::value(std::size_t i) const
{
    if (i < values.size())
        return values[i];
    // Built once and returned by reference, so callers may keep the reference.
    static const RuleValue missing{NotFound, Keyword(NotFound), LeadingNumber(NotFound), ApplyTarget::Of(NotFound)};
    return missing;
}

const RuleOpEntry* FindRuleEntry(QStringView ruleName)
{
    // Filled on the first call. Keys are exact, case-sensitive names, and a later duplicate name
    // replaces an earlier one.
    static const QHash<QString, const RuleOpEntry*> table = [] {
        QHash<QString, const RuleOpEntry*> t;
        for (auto group : {TitleExtensionOperations(), LetterAndSpaceOperations(), NumberingOperations()})
            for (const RuleOpEntry& e : group)
                t.insert(QString::fromUtf16(e.name), &e);
        return t;
    }();
    return table.value(ruleName.toString(), nullptr);
}

RuleOperation FindRuleOperation(QStringView ruleName)
{
    const RuleOpEntry* entry = FindRuleEntry(ruleName);
    return entry ? entry->op : nullptr;
}

CompiledRule CompileRule(const QString& ruleText)
{
    CompiledRule rule;
    rule.name = RuleName(ruleText);
    rule.entry = FindRuleEntry(rule.name);
    // Once ReadNextParam finds nothing it keeps finding nothing: the values it
    // gives before that are all an operation can ever read.
    qsizetype position = 0;
    for (QString text = ReadNextParam(ruleText, position); text != NotFound;
         text = ReadNextParam(ruleText, position)) {
        RuleValue value;
        value.keyword = Keyword(text);
        value.number = LeadingNumber(text);
        value.target = ApplyTarget::Of(text);
        // Moved last because the keyword, number and target are computed from it.
        value.text = std::move(text);
        rule.values.push_back(std::move(value));
    }
    return rule;
}

void ApplyRule(RuleOpContext& context, CompiledRule& rule, NameParts& parts)
{
    if (!rule.entry)
        return;
    if (!rule.prepared) {
        if (rule.entry->prepare)
            rule.entry->prepare(rule, context.state);
        // Set even when there is no prepare step, so this check passes only once.
        rule.prepared = true;
    }
    rule.entry->op(context, rule, parts);
}

} // namespace quelt
