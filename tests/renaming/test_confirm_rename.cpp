/*
 * Checks ConfirmRename against a table of cases. Each case sets WarnBeforeRename and whether any
 * item is invalid, scripts the user's answers, and states the expected confirmation, the buttons
 * of the question and whether the unchecking callback runs. The callback only counts its calls, so
 * a case that unchecks must see exactly one. Without the warning no question may be asked; with
 * it, exactly one, whose text and safe answer follow from the buttons it offered.
 */
#include "renaming/ConfirmRename.h"

#include "base/Settings.h"
#include "base/UserPrompt.h"

#include <gtest/gtest.h>

using namespace quelt;

namespace {

// An empty `answers` list stands for a question closed without a choice; both such cases expect
// Cancelled.
struct ConfirmCase {
    const char* name;
    bool warn;
    bool anyInvalid;
    std::vector<PromptAnswer> answers;
    RenameConfirmation expected;
    PromptButtons asked; ///< the buttons of the one question asked (when `warn`)
    bool unchecks;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const ConfirmCase& c, std::ostream* out) { *out << c.name; }

class ConfirmRenameTest : public ::testing::TestWithParam<ConfirmCase> {};

} // namespace

TEST_P(ConfirmRenameTest, AsksOnceAndAnswersAsTheUserChose)
{
    const ConfirmCase& c = GetParam();
    Settings settings;
    settings.WarnBeforeRename = c.warn;
    ScriptedPrompt prompt(c.answers);
    int unchecked = 0;
    // The callback is the only way the test sees that invalid items were unchecked.
    EXPECT_EQ(ConfirmRename(prompt, settings, c.anyInvalid, [&] { ++unchecked; }), c.expected);
    EXPECT_EQ(unchecked, c.unchecks ? 1 : 0);
    if (!c.warn) {
        EXPECT_TRUE(prompt.asked.empty());
        return;
    }
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Rename"));
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Warning);
    EXPECT_EQ(prompt.asked[0].buttons, c.asked);
    if (c.asked == PromptButtons::YesNo) {
        EXPECT_EQ(prompt.asked[0].text, QStringLiteral("Rename the selected item(s)?"));
        EXPECT_EQ(prompt.asked[0].safeAnswer, PromptAnswer::No);
    } else {
        // Only the start of this text is compared, because more follows after the blank line.
        EXPECT_TRUE(prompt.asked[0].text.startsWith(
            QStringLiteral("One or more items are marked as invalid, continue renaming anyway?\r\n\r\n")));
        EXPECT_EQ(prompt.asked[0].safeAnswer, PromptAnswer::Cancel);
    }
}

// NoWarning has invalid items and is still Confirmed: without the warning, invalid items are never
// questioned or unchecked. The lambda turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConfirmRenameTest,
    ::testing::Values(
        ConfirmCase{"NoWarning", false, true, {}, RenameConfirmation::Confirmed, PromptButtons::Ok, false},
        ConfirmCase{"AllValidYes", true, false, {PromptAnswer::Yes}, RenameConfirmation::Confirmed,
                    PromptButtons::YesNo, false},
        ConfirmCase{"AllValidNo", true, false, {PromptAnswer::No}, RenameConfirmation::Cancelled,
                    PromptButtons::YesNo, false},
        ConfirmCase{"AllValidClosed", true, false, {}, RenameConfirmation::Cancelled, PromptButtons::YesNo, false},
        ConfirmCase{"InvalidAnyway", true, true, {PromptAnswer::Yes}, RenameConfirmation::Confirmed,
                    PromptButtons::YesNoCancel, false},
        ConfirmCase{"InvalidUnchecked", true, true, {PromptAnswer::No}, RenameConfirmation::InvalidUnchecked,
                    PromptButtons::YesNoCancel, true},
        ConfirmCase{"InvalidCancel", true, true, {PromptAnswer::Cancel}, RenameConfirmation::Cancelled,
                    PromptButtons::YesNoCancel, false},
        ConfirmCase{"InvalidClosed", true, true, {}, RenameConfirmation::Cancelled, PromptButtons::YesNoCancel,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });
