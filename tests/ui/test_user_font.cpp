/*
 * Checks how ApplyUserFont passes a configured face and weight from Settings to the widgets inside
 * a window that MarkUserFont has tagged. The fixture builds a window with marked controls, an
 * unmarked button, an unmarked panel inside a marked status bar, a label with its own size and
 * italic, and a child dialog with a marked box. FontSettings builds the Settings used. The tests
 * expect marked widgets and what they hold to take the face, and only style 700 to make text bold.
 * Other font attributes must survive, unmarked widgets and child windows must be skipped, and a
 * later pass must replace an earlier one.
 */
#include "ui/UserFont.h"
#include "ui/KitTestSupport.h"

#include "base/Settings.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>

using namespace quelt;

namespace {

// A window with marked controls (a list, a box, a status bar whose panel
// inherits, a label with a designed size), an unmarked button and a child dialog
// with a marked box of its own.
class UserFontTest : public quelt::test::KitTest {
protected:
    UserFontTest()
    {
        list = new QTreeView(&window);
        box = new QLineEdit(&window);
        status = new QStatusBar(&window);
        panel = new QLabel(QStringLiteral("Ready..."), status);
        status->addWidget(panel);
        label = new QLabel(QStringLiteral("Tip"), &window);
        // Starts from the label's current font, so only the size and italic differ; the tests
        // check that these survive the user font.
        QFont designed = label->font();
        designed.setPointSize(14);
        designed.setItalic(true);
        label->setFont(designed);
        button = new QPushButton(QStringLiteral("&Add"), &window);
        dialog = new QDialog(&window);
        dialogBox = new QLineEdit(dialog);
        // The panel and the button are left unmarked; the panel is expected to follow its marked
        // status bar.
        for (QWidget* w : {static_cast<QWidget*>(list), static_cast<QWidget*>(box), static_cast<QWidget*>(status),
                           static_cast<QWidget*>(label), static_cast<QWidget*>(dialogBox)})
            MarkUserFont(w);
    }

    // charSet defaults to 1; one test changes it to show that it has no effect.
    static Settings FontSettings(const char* face, qint16 style, qint16 charSet = 1)
    {
        Settings s;
        s.FontName = QString::fromLatin1(face);
        s.FontStyle = style;
        s.FontCharSet = charSet;
        return s;
    }

    // The window is the Qt parent of every widget the constructor creates, so they are deleted
    // with it.
    QWidget window;
    QTreeView* list;
    QLineEdit* box;
    QStatusBar* status;
    QLabel* panel;
    QLabel* label;
    QPushButton* button;
    QDialog* dialog;
    QLineEdit* dialogBox;
};

TEST_F(UserFontTest, MarkedControlsTakeTheFaceAndWhatTheyHoldFollows)
{
    ApplyUserFont(&window, FontSettings("DejaVu Serif", 400));

    for (QWidget* w : {static_cast<QWidget*>(list), static_cast<QWidget*>(box), static_cast<QWidget*>(panel),
                       static_cast<QWidget*>(label)}) {
        EXPECT_EQ(w->font().family(), QStringLiteral("DejaVu Serif")) << w->metaObject()->className();
        EXPECT_FALSE(w->font().bold());
    }
    EXPECT_EQ(label->font().pointSize(), 14);
    EXPECT_TRUE(label->font().italic());
    // Only the face and weight come from the settings; the box's size stays at the application
    // default.
    EXPECT_EQ(box->font().pointSizeF(), QApplication::font().pointSizeF());
}

TEST_F(UserFontTest, UnmarkedControlsAndChildWindowsKeepTheirFont)
{
    const QFont buttonFont = button->font();
    const QFont dialogFont = dialogBox->font();
    ApplyUserFont(&window, FontSettings("DejaVu Serif", 700));
    EXPECT_EQ(button->font(), buttonFont);
    // The dialog is a child of the window but a separate window, so applying the font to the main
    // window leaves the dialog alone.
    EXPECT_EQ(dialogBox->font(), dialogFont);
    EXPECT_TRUE(box->font().bold());

    // Applying to the dialog itself reaches its marked box but not the main window's button.
    ApplyUserFont(dialog, FontSettings("DejaVu Serif", 700));
    EXPECT_EQ(dialogBox->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(button->font(), buttonFont);
}

struct StyleCase {
    const char* name;
    qint16 style;
    bool bold;
};

void PrintTo(const StyleCase& c, std::ostream* out) { *out << c.name; }

class UserFontStyles : public UserFontTest, public ::testing::WithParamInterface<StyleCase> {};

// The weight is compared exactly: 600 and 900 are not bold, and neither is 0.
TEST_P(UserFontStyles, OnlySevenHundredIsBold)
{
    ApplyUserFont(&window, FontSettings("DejaVu Sans", GetParam().style));
    EXPECT_EQ(list->font().bold(), GetParam().bold);
    EXPECT_EQ(panel->font().bold(), GetParam().bold);
    EXPECT_FALSE(button->font().bold());
}

INSTANTIATE_TEST_SUITE_P(Fonts, UserFontStyles,
                         ::testing::Values(StyleCase{"Regular400", 400, false}, StyleCase{"SemiBold600", 600, false},
                                           StyleCase{"Bold700", 700, true}, StyleCase{"Heavy900", 900, false},
                                           StyleCase{"Zero", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserFontTest, ASecondPassUndoesTheFirst)
{
    ApplyUserFont(&window, FontSettings("DejaVu Serif", 700));
    // The second, regular pass must clear the bold set by the first, not just leave it.
    ApplyUserFont(&window, FontSettings("DejaVu Sans Mono", 400));
    EXPECT_EQ(box->font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_FALSE(box->font().bold());
    EXPECT_FALSE(panel->font().bold());
    EXPECT_EQ(label->font().pointSize(), 14);
}

TEST_F(UserFontTest, CharacterSetChangesNothing)
{
    ApplyUserFont(&window, FontSettings("DejaVu Serif", 400, 1));
    const QFont western = box->font();
    // Character set 128 instead of 1 must give an identical font.
    ApplyUserFont(&window, FontSettings("DejaVu Serif", 400, 128));
    EXPECT_EQ(box->font(), western);
}

TEST_F(UserFontTest, AnEmptyFaceKeepsTheDesignedFace)
{
    const QString designed = box->font().family();
    // An empty face leaves the family alone, while the style still applies.
    ApplyUserFont(&window, FontSettings("", 700));
    EXPECT_EQ(box->font().family(), designed);
    EXPECT_TRUE(box->font().bold());
}

} // namespace
