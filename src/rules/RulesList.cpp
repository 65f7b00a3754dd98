/*
 * Implements the rules list model and small helpers for its buttons, removals and tooltip. Every
 * change goes through tell, which calls each registered observer in order. Whole-list changes are
 * bracketed by rulesAboutToBeReset and rulesReset through resetWith; single insertions and
 * reorderings have their own before and after calls, and in-place edits send rulesChanged.
 * Selections are flag vectors from the view; operations either check that their length matches the
 * rules or use only the first set flag.
 */
#include "rules/RulesList.h"

#include "base/PromptShortcuts.h"
#include "base/UserPrompt.h"

#include <algorithm>

namespace quelt {

namespace {

const QString RulesListCaption = QStringLiteral("Rules List");

bool Confirmed(UserPrompt& prompt, const QString& question)
{
    return AskYesNo(prompt, question, RulesListCaption);
}

} // namespace

RulesList& RulesList::operator=(const RulesList& other)
{
    // Self-assignment is skipped so observers are not told of a reset that changes nothing; the
    // observers themselves are not copied.
    if (this != &other)
        resetWith([&] { rules_ = other.rules_; });
    return *this;
}

void RulesList::addObserver(RulesListObserver* observer)
{
    // Null and duplicate observers are ignored, so each one is told once per change.
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void RulesList::removeObserver(RulesListObserver* observer)
{
    // Removes every entry equal to observer; a pointer that was never added changes nothing.
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

template <class Observe>
void RulesList::tell(Observe&& observe)
{
    // Observers must not add or remove observers during a call, since a push_back on the vector
    // can invalidate this loop.
    for (RulesListObserver* observer : observers_)
        observe(*observer);
}

template <class Change>
void RulesList::resetWith(Change&& change)
{
    tell([](RulesListObserver& o) { o.rulesAboutToBeReset(); });
    change();
    tell([](RulesListObserver& o) { o.rulesReset(); });
}

void RulesList::changedAll()
{
    // An empty list sends nothing, since 0..-1 is no range of rows.
    if (!rules_.empty())
        tell([&](RulesListObserver& o) { o.rulesChanged(0, size() - 1); });
}

void RulesList::setRule(qsizetype row, const RuleLine& rule)
{
    // row must be within 0..size()-1; it is not checked here.
    rules_[std::size_t(row)] = rule;
    tell([&](RulesListObserver& o) { o.rulesChanged(row, row); });
}

void RulesList::append(const RuleLine& rule)
{
    insert(size(), rule);
}

void RulesList::insert(qsizetype row, const RuleLine& rule)
{
    // Out-of-range rows are clamped, for example -3 becomes 0 and size()+5 becomes size().
    row = std::clamp<qsizetype>(row, 0, size());
    RuleLine copy = rule; // `rule` may be one of our own rules (duplicating), which the observers may read
    tell([&](RulesListObserver& o) { o.ruleAboutToBeInserted(row); });
    // The vector changes between the two calls, so observers see the old rows before and the new
    // row after.
    rules_.insert(rules_.begin() + row, std::move(copy));
    tell([&](RulesListObserver& o) { o.ruleInserted(row); });
}

void RulesList::clear()
{
    resetWith([&] { rules_.clear(); });
}

void RulesList::assign(std::vector<RuleLine> rules)
{
    resetWith([&] { rules_ = std::move(rules); });
}

qsizetype RulesList::firstSelected(const RuleSelection& selection)
{
    // Returns the index of the first true flag, even when a selection longer than the list places
    // it past the end; callers check that.
    const auto it = std::find(selection.begin(), selection.end(), true);
    return it == selection.end() ? -1 : qsizetype(it - selection.begin());
}

qsizetype RulesList::GetNext(const RuleSelection& selection) const
{
    const qsizetype selected = firstSelected(selection);
    // A selected row past the list's end counts as no selection; with 3 rules, row 1 selected
    // gives 2 and no selection gives 3.
    return selected < 0 || selected >= size() ? size() : selected + 1;
}

void RulesList::setChecked(qsizetype row, bool checked)
{
    rules_[std::size_t(row)].enabled = checked;
    tell([&](RulesListObserver& o) { o.rulesChanged(row, row); });
}

void RulesList::checkAll()
{
    for (RuleLine& rule : rules_)
        rule.enabled = true;
    changedAll();
}

void RulesList::uncheckAll()
{
    for (RuleLine& rule : rules_)
        rule.enabled = false;
    changedAll();
}

void RulesList::invertChecked()
{
    for (RuleLine& rule : rules_)
        rule.enabled = !rule.enabled;
    changedAll();
}

qsizetype RulesList::checkedCount() const
{
    return std::count_if(rules_.begin(), rules_.end(), [](const RuleLine& rule) { return rule.enabled; });
}

qsizetype RulesList::removeSelected(const RuleSelection& selection)
{
    // The length check stops a selection that does not match the list from removing the wrong
    // rules; with nothing selected, neither the list nor the observers are touched.
    if (selection.size() != rules_.size() || firstSelected(selection) < 0)
        return 0;
    std::vector<RuleLine> kept;
    kept.reserve(rules_.size());
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        if (!selection[i])
            kept.push_back(rules_[i]);
    }
    const qsizetype removed = size() - qsizetype(kept.size());
    // The removal is announced as a full reset, not as removals of single rows.
    resetWith([&] { rules_ = std::move(kept); });
    return removed;
}

qsizetype RulesList::duplicateSelected(const RuleSelection& selection)
{
    const qsizetype source = firstSelected(selection);
    // source >= size() catches a longer selection whose first set flag lies beyond the list.
    if (source < 0 || source >= size())
        return -1;
    RuleLine copy = at(source);
    copy.comment.clear();
    // GetNext places the copy right after its source, for example source 0 goes to row 1.
    const qsizetype row = GetNext(selection);
    insert(row, copy);
    return row;
}

RowPermutation RulesList::moveSelected(RuleSelection& selection, MoveDirection direction)
{
    if (selection.size() != rules_.size())
        return {};
    // An empty permutation means nothing moves, and the observers are told nothing.
    RowPermutation from = MoveSelectedRowsOrder(selection, direction);
    if (from.empty())
        return from;
    tell([](RulesListObserver& o) { o.rulesAboutToBeReordered(); });
    // Rules and selection take the same permutation, so the selection flags stay on the rules that
    // moved.
    ApplyPermutation(rules_, from);
    PermuteSelection(selection, from);
    tell([&](RulesListObserver& o) { o.rulesReordered(from); });
    return from;
}

bool RemoveSelectedRules(RulesList& list, const RuleSelection& selection, UserPrompt& prompt, bool confirm)
{
    // An empty list returns false before asking anything.
    if (list.empty())
        return false;
    if (confirm && !Confirmed(prompt, QStringLiteral("Remove selected rules?")))
        return false;
    list.removeSelected(selection);
    return true;
}

bool RemoveAllRules(RulesList& list, UserPrompt& prompt, bool confirm)
{
    if (confirm && !Confirmed(prompt, QStringLiteral("Remove all rules?")))
        return false;
    list.clear();
    return true;
}

RulesButtonsState MatchRulesButtons(qsizetype ruleCount)
{
    // One rule enables the others group but not the move buttons; zero rules disables both.
    return {ruleCount > 1, ruleCount > 0};
}

QString RuleDetailsText(const RuleLine& rule)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Category: ") + rule.category + crlf + QStringLiteral("Rule: ")
        + RuleName(rule.text) + crlf + crlf + QStringLiteral("Parameters:") + crlf;
    const qsizetype colon = rule.text.indexOf(u':');
    // Parameters are searched for after the first colon, or from the start when there is none.
    qsizetype at = colon < 0 ? 0 : colon + 1;
    while (true) {
        // Each parameter needs "<", "=" and ">" in that order; the loop stops at the first
        // incomplete one, so "<a=1> <b" lists only a=1.
        const qsizetype open = rule.text.indexOf(u'<', at);
        if (open < 0)
            break;
        const qsizetype equals = rule.text.indexOf(u'=', open + 1);
        if (equals < 0)
            break;
        const qsizetype close = rule.text.indexOf(u'>', equals + 1);
        if (close < 0)
            break;
        text += QStringLiteral("    ");
        // The name runs from "<" to "=", and the value runs from there to the next ">", so a value
        // may be empty.
        text += QStringView(rule.text).sliced(open + 1, equals - open - 1);
        text += u'=';
        text += QStringView(rule.text).sliced(equals + 1, close - equals - 1);
        text += crlf;
        at = close + 1;
    }
    if (!rule.comment.isEmpty())
        text += crlf + QStringLiteral("Comment: ") + rule.comment;
    return text;
}

} // namespace quelt
