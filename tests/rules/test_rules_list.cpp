/*
 * Tests RulesList, the in-memory rows with a check mark each, and the free functions that act on
 * it: removal with optional confirmation, button states and the details text. A selection is a
 * RuleSelection of bools, one per row. Numbered builds rows R1 to Rn with the odd-numbered rows
 * checked. Texts reduces the rows to their rule names, so order checks read as lists of names. The
 * observer test fixes which notification each change sends, and in what order.
 */
#include "rules/RulesList.h"

#include "base/UserPrompt.h"

#include "RowName.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace quelt;

namespace {

// Row i (counted from 1) is checked when i is odd, so Numbered(5) has rows 0, 2 and 4 checked.
// Each comment names its row, so moved rows can be recognised.
RulesList Numbered(int count)
{
    RulesList list;
    for (int i = 1; i <= count; ++i)
        list.append(RuleLine{QStringLiteral("Letters"), QStringLiteral("R%1: <A=%1>").arg(i),
                             QStringLiteral("comment %1").arg(i), i % 2 == 1});
    return list;
}

// RuleName keeps only the part before the colon, so "R2: <A=2>" becomes "R2".
QStringList Texts(const RulesList& list)
{
    QStringList texts;
    for (const RuleLine& rule : list.rules())
        texts.append(RuleName(rule.text));
    return texts;
}

} // namespace

// duplicateSelected returns the row of the copy. Row 1 is copied to row 2, keeping the category
// and check mark but not the comment.
TEST(RulesList, DuplicateInsertsACopyWithoutCommentRightBelowTheSource)
{
    RulesList list = Numbered(3);
    // R2 starts unchecked, so it is checked first to show that the copy takes the check state.
    list.setChecked(1, true);
    EXPECT_EQ(list.duplicateSelected({false, true, false}), 2);
    EXPECT_EQ(Texts(list), (QStringList{"R1", "R2", "R2", "R3"}));
    EXPECT_EQ(list.at(2).category, list.at(1).category);
    EXPECT_TRUE(list.at(2).comment.isEmpty());
    EXPECT_EQ(list.at(1).comment, QStringLiteral("comment 2"));
    EXPECT_TRUE(list.isChecked(2));

    list.setChecked(0, false);
    list.duplicateSelected({true, false, false, false});
    EXPECT_FALSE(list.isChecked(1)); // the copy takes the source's check state

    // An all-false selection makes no copy and returns -1.
    EXPECT_EQ(list.duplicateSelected(RuleSelection(5, false)), -1);
}

// GetNext returns the row just after the first selected row. With nothing selected it returns the
// row count, for example 4 for four rows and 0 for an empty list.
TEST(RulesList, NewRulesGoAfterTheSelectedOneOrAtTheEnd)
{
    RulesList list;
    EXPECT_EQ(list.GetNext({}), 0);
    list = Numbered(4);
    EXPECT_EQ(list.GetNext(RuleSelection(4, false)), 4);
    EXPECT_EQ(list.GetNext({false, true, false, true}), 2);
}

namespace {

// One removal scenario: whether confirmation is on, the scripted answers, the expected return
// value, and how many questions are expected.
struct RemoveRow {
    const char* label;
    bool confirm;
    std::vector<PromptAnswer> answers;
    bool removed;
    size_t asked;
};

const RemoveRow RemoveRows[] = {
    {"confirm off asks nothing", false, {}, true, 0},
    {"confirm on, yes", true, {PromptAnswer::Yes}, true, 1},
    {"confirm on, no", true, {PromptAnswer::No}, false, 1},
};

class RemoveSelectedAsksOnlyWhenConfirmationIsOn : public ::testing::TestWithParam<RemoveRow> {};

} // namespace

// Rows 1, 2 and 4 are selected, so R1 and R4 remain. When the answer is No, all five rows remain.
TEST_P(RemoveSelectedAsksOnlyWhenConfirmationIsOn, RemovesAsAnswered)
{
    const RemoveRow& c = GetParam();
    RulesList list = Numbered(5);
    ScriptedPrompt prompt(c.answers);
    EXPECT_EQ(RemoveSelectedRules(list, {false, true, true, false, true}, prompt, c.confirm), c.removed);
    ASSERT_EQ(prompt.asked.size(), c.asked);
    if (c.asked) {
        EXPECT_EQ(prompt.asked[0].text, QStringLiteral("Remove selected rules?"));
        EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Rules List"));
        EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Question);
        EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::YesNo);
    }
    EXPECT_EQ(Texts(list), c.removed ? QStringList({"R1", "R4"}) : QStringList({"R1", "R2", "R3", "R4", "R5"}));
}

INSTANTIATE_TEST_SUITE_P(RulesList, RemoveSelectedAsksOnlyWhenConfirmationIsOn, ::testing::ValuesIn(RemoveRows),
                         quelt::test::ByLabel());

// An empty selection counts as success, asks nothing and leaves both rows.
TEST(RulesList, RemoveWithNothingSelectedRemovesNothing)
{
    RulesList list = Numbered(2);
    ScriptedPrompt prompt;
    EXPECT_TRUE(RemoveSelectedRules(list, RuleSelection(2, false), prompt, false));
    EXPECT_EQ(list.size(), 2);
}

// No keeps the rows and returns false. With confirmation off, the list is cleared without a
// question.
TEST(RulesList, RemoveAllAsksWithItsOwnText)
{
    RulesList list = Numbered(2);
    ScriptedPrompt no({PromptAnswer::No});
    EXPECT_FALSE(RemoveAllRules(list, no, true));
    ASSERT_EQ(no.asked.size(), 1u);
    EXPECT_EQ(no.asked[0].text, QStringLiteral("Remove all rules?"));
    EXPECT_EQ(list.size(), 2);
    ScriptedPrompt none;
    EXPECT_TRUE(RemoveAllRules(list, none, false));
    EXPECT_TRUE(list.empty());
}

// The odd rows 0 and 2 start checked, so inverting leaves only row 1 checked.
TEST(RulesList, CheckMenus)
{
    RulesList list = Numbered(3); // checked: 1 and 3
    list.invertChecked();
    EXPECT_EQ(list.checkedCount(), 1);
    EXPECT_TRUE(list.isChecked(1));
    list.checkAll();
    EXPECT_EQ(list.checkedCount(), 3);
    list.uncheckAll();
    EXPECT_EQ(list.checkedCount(), 0);
}

// Moving needs at least two rules, and the other buttons need at least one.
TEST(RulesList, ButtonsFollowTheRuleCount)
{
    EXPECT_FALSE(MatchRulesButtons(0).move);
    EXPECT_FALSE(MatchRulesButtons(0).others);
    EXPECT_FALSE(MatchRulesButtons(1).move);
    EXPECT_TRUE(MatchRulesButtons(1).others);
    EXPECT_TRUE(MatchRulesButtons(2).move);
}

// Each parameter is written as name=value on its own line, indented by four spaces, with its value
// unchanged, including a trailing space. The Comment line appears only when there is a comment.
// Without one, the text ends with the CRLF after the last parameter.
TEST(RuleDetails, ListsEveryParameterAndTheComment)
{
    const RuleLine rule{QStringLiteral("Letters"), QStringLiteral("Set word separators: <Characters= _,.;()[]-=+@>"),
                        QStringLiteral("mine"), true};
    EXPECT_EQ(RuleDetailsText(rule), QStringLiteral("Category: Letters\r\nRule: Set word separators\r\n\r\n"
                                                    "Parameters:\r\n    Characters= _,.;()[]-=+@\r\n\r\n"
                                                    "Comment: mine"));

    const RuleLine two{QStringLiteral("Title & Extension"),
                       QStringLiteral("Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>"),
                       QString(), true};
    EXPECT_EQ(RuleDetailsText(two),
              QStringLiteral("Category: Title & Extension\r\nRule: Find and replace text\r\n\r\nParameters:\r\n"
                             "    Find What=_\r\n    Replace With= \r\n    Apply To=Title\r\n"));
}

// Each selected row swaps with the row above it, so rows 1 and 3 give R2, R1, R4, R3, R5. The
// check mark, the comment and the selection move with the rows. The returned permutation is empty
// when nothing could move.
TEST(RulesList, MovesCarryTheCheckMarkAndSelection)
{
    RulesList list = Numbered(5); // checked: 1, 3, 5
    RuleSelection selection{false, true, false, true, false};
    EXPECT_FALSE(list.moveSelected(selection, MoveDirection::Up).empty());
    EXPECT_EQ(Texts(list), (QStringList{"R2", "R1", "R4", "R3", "R5"}));
    EXPECT_EQ(selection, (RuleSelection{true, false, true, false, false}));
    EXPECT_FALSE(list.isChecked(0));
    EXPECT_EQ(list.at(0).comment, QStringLiteral("comment 2"));
    EXPECT_TRUE(list.moveSelected(selection, MoveDirection::Up).empty()); // the first row is selected
}

namespace {

// Writes down what the list told it, in order.
struct RecordingObserver : RulesListObserver {
    void rulesAboutToBeReset() override { events << QStringLiteral("reset?"); }
    void rulesReset() override { events << QStringLiteral("reset"); }
    void ruleAboutToBeInserted(qsizetype row) override { events << QStringLiteral("insert? %1").arg(row); }
    void ruleInserted(qsizetype row) override { events << QStringLiteral("insert %1").arg(row); }
    void rulesAboutToBeReordered() override { events << QStringLiteral("move?"); }
    // Records the first entry of the permutation, or -1 if it is empty.
    void rulesReordered(const RowPermutation& from) override
    {
        events << QStringLiteral("move %1").arg(from.empty() ? -1 : from.front());
    }
    void rulesChanged(qsizetype first, qsizetype last) override
    {
        events << QStringLiteral("changed %1-%2").arg(first).arg(last);
    }
    QStringList events;
};

} // namespace

// Each notification is traced in order. setChecked reports even when the value does not change.
// invertChecked reports rows 0-2. Duplicating row 0 reports the insert at row 1. Moving row 3 to
// the top reports move 3. A removal and a clear each report a reset pair, and an empty removal
// reports nothing.
TEST(RulesList, EveryChangeTellsTheObservers)
{
    RulesList list = Numbered(3);
    RecordingObserver seen;
    list.addObserver(&seen);
    list.setChecked(1, false);
    list.invertChecked();
    list.setRule(2, list.at(0));
    list.duplicateSelected({true, false, false});
    RuleSelection selection{false, false, false, true};
    list.moveSelected(selection, MoveDirection::Top);
    list.removeSelected({true, false, false, false});
    list.removeSelected({false, false, false}); // nothing selected: nothing to tell
    // Assigning a new list keeps the existing observer and tells it about a reset.
    list = Numbered(2);
    list.clear();
    EXPECT_EQ(seen.events, (QStringList{"changed 1-1", "changed 0-2", "changed 2-2", "insert? 1", "insert 1", "move?",
                                        "move 3", "reset?", "reset", "reset?", "reset", "reset?", "reset"}));
    list.removeObserver(&seen);
    list.append(Numbered(1).at(0)); // the list is empty here
    // Still 13 events, so removeObserver stopped the append from being reported.
    EXPECT_EQ(seen.events.size(), 13);

    const RulesList copy = list; // a copy has no observers
    EXPECT_EQ(copy.size(), 1);
}
