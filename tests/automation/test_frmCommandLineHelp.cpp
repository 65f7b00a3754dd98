// The "Command Line Options" window: each switch beside its description, and the
// text through the prompt where there is no window.
#include "automation/CommandLine.h"
#include "automation/ui/frmCommandLineHelp.h"
#include "base/UserPrompt.h"
#include "ui/KitTestSupport.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace quelt;
using namespace quelt::test;

namespace {

class CommandLineHelpTest : public KitTest {};

TEST_F(CommandLineHelpTest, ShowsEachSwitchBesideItsDescription)
{
    frmCommandLineHelp window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Command Line Options"));
    // The switches sit in column 0 of a grid with their descriptions in column 1 of the same row.
    auto* grid = window.findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    // The row of "/folder folder_name" holds its description in the next column.
    bool found = false;
    // Empty cells give a null item, so each is checked before its cast; found proves the row
    // exists at all.
    for (int row = 0; row < grid->rowCount(); ++row) {
        QLayoutItem* left = grid->itemAtPosition(row, 0);
        auto* label = left ? qobject_cast<QLabel*>(left->widget()) : nullptr;
        if (!label || label->text() != QStringLiteral("/folder folder_name"))
            continue;
        auto* description = qobject_cast<QLabel*>(grid->itemAtPosition(row, 1)->widget());
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->text(), QStringLiteral("Loads the contents of folder_name into list."));
        found = true;
    }
    EXPECT_TRUE(found);
    // OK hides the window.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(CommandLineHelpTest, WithoutWindowsTheTextGoesThroughThePrompt)
{
    ScriptedPrompt prompt;
    // With a null second argument the help goes through the prompt instead: exactly one
    // Information question, captioned like the window, whose text is HelpText in full.
    ShowCommandLineOptions(prompt, nullptr);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Command Line Options"));
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Information);
    EXPECT_EQ(prompt.asked[0].text, HelpText());
}

} // namespace
