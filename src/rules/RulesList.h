#pragma once
// The rules list of the main window as a core model: the ordered rules the
// preview engine applies, each with its check mark (RuleLine::enabled). Windows
// show it through an item-model adapter, which every operation tells of its
// change; which rules are selected is the view's business (its
// QItemSelectionModel), so operations on "the selected rules" take the
// selection. The preview engine, rule files, quick rename and the command line
// use the list directly.

#include "base/MoveSelectedRows.h"
#include "engine/RuleLine.h"

#include <QString>
#include <vector>

namespace quelt {

class UserPrompt;

/// The selected rules as the view has them: one flag per rule.
using RuleSelection = std::vector<bool>;

/// Told of every change of a RulesList; every call has a no-op default.
class RulesListObserver {
public:
    virtual ~RulesListObserver() = default;
    /// Around a change of the whole list (clear, assign, removals).
    virtual void rulesAboutToBeReset() {}
    virtual void rulesReset() {}
    /// Around the insertion of one rule at `row`.
    virtual void ruleAboutToBeInserted(qsizetype row) { (void)row; }
    virtual void ruleInserted(qsizetype row) { (void)row; }
    /// Around a reordering; `from` as ApplyPermutation takes it.
    virtual void rulesAboutToBeReordered() {}
    virtual void rulesReordered(const RowPermutation& from) { (void)from; }
    /// Rules first..last (inclusive) were changed in place (text, check mark).
    virtual void rulesChanged(qsizetype first, qsizetype last) { (void)first, (void)last; }
};

class RulesList {
public:
    RulesList() = default;
    /// A copy has the rules, not the observers; assigning tells this list's
    /// observers of a reset.
    RulesList(const RulesList& other) : rules_(other.rules_) {}
    RulesList& operator=(const RulesList& other);

    /// Observers are told of every change until removed (the list does not own them).
    void addObserver(RulesListObserver* observer);
    void removeObserver(RulesListObserver* observer);

    qsizetype size() const { return qsizetype(rules_.size()); }
    bool empty() const { return rules_.empty(); }

    /// The rules in application order; a rule applies when `enabled` is set.
    const std::vector<RuleLine>& rules() const { return rules_; }
    const RuleLine& at(qsizetype row) const { return rules_[std::size_t(row)]; }
    /// Replaces one rule (the editor's update).
    void setRule(qsizetype row, const RuleLine& rule);

    /// Appends a rule at the end.
    void append(const RuleLine& rule);
    /// Inserts a rule before `row` (clamped to 0..size()).
    void insert(qsizetype row, const RuleLine& rule);
    /// Removes every rule.
    void clear();
    /// Replaces the whole list.
    void assign(std::vector<RuleLine> rules);

    /// Where a new or duplicated rule goes: right after the first selected rule;
    /// at the end when none is selected (0 for an empty list).
    qsizetype GetNext(const RuleSelection& selection) const;
    /// The first selected row, or -1.
    static qsizetype firstSelected(const RuleSelection& selection);

    // ---- check marks (the rules' enabled flags) ----
    bool isChecked(qsizetype row) const { return rules_[std::size_t(row)].enabled; }
    void setChecked(qsizetype row, bool checked);
    void checkAll();
    void uncheckAll();
    void invertChecked();
    /// Number of checked rules.
    qsizetype checkedCount() const;

    /// Removes the selected rules; returns how many went. A selection of another
    /// length than the list removes nothing.
    qsizetype removeSelected(const RuleSelection& selection);
    /// Inserts at GetNext() a copy of the first selected rule: same category, rule
    /// text and check mark, empty comment. Returns the new row, or -1 when no rule
    /// is selected.
    qsizetype duplicateSelected(const RuleSelection& selection);

    /// Moves the selected rules as a block (MoveSelectedRows); `selection` moves
    /// with them. Returns the permutation applied (empty when nothing moved).
    RowPermutation moveSelected(RuleSelection& selection, MoveDirection direction);

private:
    template <class Observe>
    void tell(Observe&& observe);
    template <class Change>
    void resetWith(Change&& change);
    void changedAll();

    std::vector<RuleLine> rules_;
    std::vector<RulesListObserver*> observers_;
};

/// "Remove Selected": with `confirm` (the ConfirmRuleDeletion setting) asks
/// "Remove selected rules?" first; false when the user said No. An empty list
/// asks nothing and removes nothing.
bool RemoveSelectedRules(RulesList& list, const RuleSelection& selection, UserPrompt& prompt, bool confirm);
/// "Remove All": with `confirm` asks "Remove all rules?" first; false on No.
bool RemoveAllRules(RulesList& list, UserPrompt& prompt, bool confirm);

/// Enabled state of the rules list's buttons and menu items for a rule count.
struct RulesButtonsState {
    bool move = false;   ///< the four move buttons and move menu items: more than one rule
    bool others = false; ///< Duplicate, Export, Remove, Remove All, Edit, Select, Check: any rule
};
RulesButtonsState MatchRulesButtons(qsizetype ruleCount);

/// Text of the rule-details tooltip (its title "Rule Details:" is the window's):
/// category, rule name, one "    name=value" line per parameter, and the comment.
QString RuleDetailsText(const RuleLine& rule);

} // namespace quelt
