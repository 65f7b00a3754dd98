/*
 * Checks one hand-typed rule line against the rule catalogue and returns the first problem found
 * as message text, or an empty string when the line reads as a rule. RuleLineProblem checks the
 * category, then the rule name, then reads the parameters by position from just after the colon.
 * It hands each value to ValueProblem, and the anonymous helpers build the messages.
 */
#include "rules/RuleLineCheck.h"

#include "engine/RuleCatalogue.h"
#include "engine/RuleLine.h"

#include <algorithm>

namespace quelt {

namespace {

QString Quoted(QStringView text) { return u'"' + text.toString() + u'"'; }

// Empty when the category is one of Categories(); otherwise the message lists every category, each
// quoted and separated by commas.
QString CategoryProblem(const QString& category)
{
    const auto categories = Categories();
    if (std::find(categories.begin(), categories.end(), QStringView(category)) != categories.end())
        return {};
    QStringList names;
    for (QStringView name : categories)
        names << Quoted(name);
    return Quoted(category) + QStringLiteral(" is not a rule category; the categories are ") + names.join(QStringLiteral(", "))
        + u'.';
}

// Picks the message from the most specific cause: with no colon it shows the category's first rule
// template as an example; a name found under another category names that category; otherwise the
// name is unknown.
QString RuleNameProblem(const QString& category, const QString& text, const QString& name)
{
    if (!text.contains(u':'))
        return QStringLiteral("A rule line starts with the rule name and a colon, as in \"%1\".")
            .arg(CategoryRules(category, true).front()->ruleTemplate);
    if (const RuleSpec* elsewhere = FindRuleSpec(name))
        return QStringLiteral("The rule %1 belongs to the category %2, not to %3.")
            .arg(Quoted(name), Quoted(elsewhere->category), Quoted(category));
    return QStringLiteral("%1 is not a rule of the category %2.").arg(Quoted(name), Quoted(category));
}

QString ValueProblem(const ParamSpec& param, const QString& value)
{
    if (param.editor == EditorKind::DropDownList || param.editor == EditorKind::OptionButtons) {
        const QStringList allowed = SplitAllowedValues(param.allowedValues);
        if (!allowed.contains(value))
            return QStringLiteral("%1 is not a value of %2; it takes %3.")
                .arg(Quoted(value), Quoted(param.name), allowed.join(QStringLiteral(", ")));
    }
    // A value that is empty or holds any non-digit gets n = 0 and is then judged by the same range
    // check, so "12a" is reported just as "" is.
    if (param.filter == KeyFilter::DigitsOnly) {
        bool number = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
        const int n = number ? LeadingNumber(value) : 0;
        if (n < DigitsValueMinimum || n > DigitsValueMaximum)
            return QStringLiteral("%1 takes a whole number from %2 to %3, not %4.")
                .arg(Quoted(param.name))
                .arg(DigitsValueMinimum)
                .arg(DigitsValueMaximum)
                .arg(Quoted(value));
    }
    return {};
}

} // namespace

QString RuleLineProblem(const QString& category, const QString& ruleText)
{
    if (QString problem = CategoryProblem(category); !problem.isEmpty())
        return problem;
    const QString text = ruleText.trimmed();
    if (text.isEmpty())
        return QStringLiteral("The rule line is empty.");
    const QString name = RuleName(text);
    // Without a colon no lookup is made, so RuleNameProblem reports the missing colon rather than
    // an unknown name.
    const RuleSpec* rule = text.contains(u':') ? FindRuleSpec(category, name) : nullptr;
    if (!rule)
        return RuleNameProblem(category, text, name);

    // Each ">" of the template becomes "=>", so the message shows where a value goes inside each
    // parameter.
    const QString layout = QStringLiteral("The rule reads \"%1\", with a value after each \"=\".")
                               .arg(rule->ruleTemplate.toString().replace(u'>', QLatin1String("=>")));
    // Positional reading: each parameter in catalogue order, one space before its "<".
    qsizetype at = name.size() + 1;
    for (const ParamSpec& param : rule->params) {
        const QString opening = QStringLiteral(" <") + param.name.toString() + u'=';
        if (!QStringView(text).sliced(at).startsWith(opening))
            return QStringLiteral("The parameter %1 is missing or out of place. ").arg(Quoted(param.name)) + layout;
        const qsizetype valueStart = at + opening.size();
        // The first ">" after the value ends it, so a value can never hold ">"; a stray "<" before
        // that point is rejected next.
        const qsizetype close = text.indexOf(u'>', valueStart);
        if (close < 0)
            return QStringLiteral("The value of %1 has no closing \">\". ").arg(Quoted(param.name)) + layout;
        const QString value = text.sliced(valueStart, close - valueStart);
        if (value.contains(u'<'))
            return QStringLiteral("The value of %1 holds a \"<\", which no value may hold. ").arg(Quoted(param.name))
                + layout;
        if (QString problem = ValueProblem(param, value); !problem.isEmpty())
            return problem;
        // Steps past the ">", so the next parameter's " <" must follow it directly.
        at = close + 1;
    }
    // Any leftover text fails the line; for a rule with no parameters this means the line must be
    // the name and colon alone, because trimming has already removed outer spaces.
    if (at != text.size())
        return QStringLiteral("The line goes on after the last parameter: %1. ").arg(Quoted(text.sliced(at).trimmed()))
            + layout;
    return {};
}

} // namespace quelt
