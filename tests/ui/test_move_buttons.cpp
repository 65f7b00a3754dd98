/*
 * Checks that MoveButtons builds one tool button per MoveDirection. Each button is found both by
 * its object name and by button(direction), and carries its tip as tooltip and accessible name,
 * plus an icon. Clicking a button emits moveRequested with that button's direction. The spy gains
 * one emission per click, in top, up, down, bottom order.
 */
#include "ui/MoveButtons.h"
#include "ui/KitTestSupport.h"

#include <QSignalSpy>
#include <QToolButton>

using namespace quelt;

using MoveButtonsTest = quelt::test::KitTest;

TEST_F(MoveButtonsTest, EachButtonIsNamedTippedAndAsksForItsMove)
{
    const std::array<QString, 4> tips = {QStringLiteral("to top"), QStringLiteral("up"), QStringLiteral("down"),
                                         QStringLiteral("to bottom")};
    MoveButtons moves(tips);
    moves.show();
    QSignalSpy asked(&moves, &MoveButtons::moveRequested);
    const struct {
        const char* name;
        MoveDirection direction;
    } cases[] = {{"cmdMoveTop", MoveDirection::Top}, {"cmdMoveUp", MoveDirection::Up},
                 {"cmdMoveDown", MoveDirection::Down}, {"cmdMoveBottom", MoveDirection::Bottom}};
    // Cases are in the same order as tips, so index i pairs each button with its expected tip.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto* button = moves.findChild<QToolButton*>(QString::fromLatin1(cases[i].name));
        ASSERT_NE(button, nullptr) << cases[i].name;
        EXPECT_EQ(button, moves.button(cases[i].direction));
        EXPECT_EQ(button->toolTip(), tips[i]);
        EXPECT_EQ(button->accessibleName(), tips[i]);
        EXPECT_FALSE(button->icon().isNull());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(asked.size(), int(i + 1));
        // Only the newest emission is checked, since the earlier ones were checked on earlier
        // passes.
        EXPECT_EQ(asked.back().front().value<MoveDirection>(), cases[i].direction);
    }
}
