/*
 * Drives MessageBoxPrompt::ask through real QMessageBox windows and checks what the user sees and
 * which answer comes back. Because ask blocks until the box is answered, each test first arms
 * ActOnWindowLater with a callback that inspects or answers the box once it appears. Only then
 * does it call ask, and afterwards it checks the found flag and the captured state. Parameterised
 * cases cover each button set and icon mapping, and Escape or closing returning the request's safe
 * answer. Further tests check which window the box belongs to, with and without an owner widget.
 */
#include "ui/MessageBoxPrompt.h"
#include "ui/KitTestSupport.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

using namespace quelt;
using quelt::test::ActOnWindowLater;

namespace {

// One button set: the icon requested, the QMessageBox icon expected, the labels expected, which
// label to press and the answer that press must produce.
struct BoxCase {
    const char* name;
    PromptButtons buttons;
    PromptIcon icon;
    QMessageBox::Icon shownIcon;
    QStringList labels;     // as written; the desktop's convention orders them
    QString press;          // the label of the button the user presses
    PromptAnswer answer;
};

// Gives each case its own name in gtest output instead of a byte dump.
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

// What a shown box looked like, captured before it was answered.
struct SeenBox {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList labels;
    QString defaultLabel;
    QWidget* parent = nullptr;
};

// Copies everything the assertions need while the box is still shown, so the checks after ask
// returns need no pointer to the box.
SeenBox See(QMessageBox* box)
{
    SeenBox seen{box->windowTitle(), box->text(), box->textFormat(), box->icon(), {}, {}, box->parentWidget()};
    for (QAbstractButton* button : box->buttons())
        seen.labels << button->text();
    if (box->defaultButton())
        seen.defaultLabel = box->defaultButton()->text();
    return seen;
}

// Matches the exact text, mnemonic ampersand included, and returns null when no button carries the
// label.
QAbstractButton* ButtonLabelled(QMessageBox* box, const QString& label)
{
    for (QAbstractButton* button : box->buttons())
        if (button->text() == label)
            return button;
    return nullptr;
}

class MessageBoxPromptCases : public quelt::test::KitTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxPromptCases, ShowsTheRequestAndReturnsThePressedButton)
{
    const BoxCase& c = GetParam();
    PromptRequest request;
    // Mixes a CRLF line break, angle brackets and an ampersand so the test can tell whether line
    // breaks are normalised and whether the text is shown literally.
    request.text = QStringLiteral("Line one\r\nFind and replace text: <Find What=_> <Replace With= > & more");
    request.caption = QStringLiteral("Rules List");
    request.icon = c.icon;
    request.buttons = c.buttons;

    SeenBox seen;
    bool found = false;
    ActOnWindowLater<QMessageBox>([&](QMessageBox* box) {
        seen = See(box);
        QAbstractButton* button = ButtonLabelled(box, c.press);
        // A failed lookup reports the missing label.
        ASSERT_NE(button, nullptr) << c.press.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }, found);

    MessageBoxPrompt prompt;
    const PromptAnswer answer = prompt.ask(request);

    ASSERT_TRUE(found);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(seen.title, request.caption);
    // The CRLF arrives as a single LF and everything else is unchanged.
    EXPECT_EQ(seen.text, QStringLiteral("Line one\nFind and replace text: <Find What=_> <Replace With= > & more"));
    // Plain text keeps the angle brackets and the ampersand from being read as rich text markup.
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.icon, c.shownIcon);
    QStringList shown = seen.labels;
    QStringList written = c.labels;
    // Both lists are sorted because the platform style decides the on-screen button order; only
    // the set of labels is compared.
    shown.sort();
    written.sort();
    EXPECT_EQ(shown, written);
    // The first label as written must be the default button, e.g. "&Yes" for YesNoCancel.
    EXPECT_EQ(seen.defaultLabel, c.labels.front());
}

using A = PromptAnswer;
using B = PromptButtons;
using I = PromptIcon;

// One row per PromptButtons value; the Error icon must show as QMessageBox::Critical and None as
// NoIcon.
INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxPromptCases,
    ::testing::Values(
        BoxCase{"OkInformation", B::Ok, I::Information, QMessageBox::Information, {"OK"}, "OK", A::Ok},
        BoxCase{"OkCancelNoIcon", B::OkCancel, I::None, QMessageBox::NoIcon, {"OK", "Cancel"}, "Cancel", A::Cancel},
        BoxCase{"YesNoQuestion", B::YesNo, I::Question, QMessageBox::Question, {"&Yes", "&No"}, "&No", A::No},
        BoxCase{"YesNoCancelWarning", B::YesNoCancel, I::Warning, QMessageBox::Warning, {"&Yes", "&No", "Cancel"},
                "&Yes", A::Yes},
        BoxCase{"RetryCancelError", B::RetryCancel, I::Error, QMessageBox::Critical, {"&Retry", "Cancel"}, "&Retry",
                A::Retry},
        BoxCase{"AbortRetryIgnore", B::AbortRetryIgnore, I::Error, QMessageBox::Critical,
                {"&Abort", "&Retry", "&Ignore"}, "&Ignore", A::Ignore}),
    [](const auto& info) { return std::string(info.param.name); });

// One case: the buttons shown, the safe answer requested and whether the box is left by Escape or
// by closing it.
struct SafeCase {
    const char* name;
    PromptButtons buttons;
    PromptAnswer safe;
    bool byEscape; // else the box is closed
};

void PrintTo(const SafeCase& c, std::ostream* out) { *out << c.name; }

class MessageBoxPromptSafeAnswer : public quelt::test::KitTest, public ::testing::WithParamInterface<SafeCase> {};

// Neither Escape nor closing presses a button, so ask must fall back to request.safeAnswer; e.g.
// AbortRetryIgnore, which has no Cancel button, still returns Abort when closed.
TEST_P(MessageBoxPromptSafeAnswer, EscapeOrClosingGivesTheSafeAnswer)
{
    const SafeCase& c = GetParam();
    PromptRequest request;
    request.text = QStringLiteral("Remove selected rules?");
    request.buttons = c.buttons;
    request.safeAnswer = c.safe;

    bool found = false;
    ActOnWindowLater<QMessageBox>([&](QMessageBox* box) {
        if (c.byEscape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
    }, found);

    MessageBoxPrompt prompt;
    const PromptAnswer answer = prompt.ask(request);
    ASSERT_TRUE(found);
    EXPECT_EQ(answer, c.safe);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxPromptSafeAnswer,
    ::testing::Values(SafeCase{"YesNoEscapeSaysNo", B::YesNo, A::No, true},
                      SafeCase{"YesNoClosedSaysNo", B::YesNo, A::No, false},
                      SafeCase{"YesNoCancelEscapeSaysCancel", B::YesNoCancel, A::Cancel, true},
                      SafeCase{"AbortRetryIgnoreClosedSaysAbort", B::AbortRetryIgnore, A::Abort, false},
                      SafeCase{"OkCancelEscapeSaysCancel", B::OkCancel, A::Cancel, true}),
    [](const auto& info) { return std::string(info.param.name); });

using MessageBoxPromptOwner = quelt::test::KitTest;

// Asks twice through the same prompt, answered Yes and then No, to show that it can be reused.
TEST_F(MessageBoxPromptOwner, BoxBelongsToTheOwnersWindowAndAnswersAgain)
{
    QWidget window;
    auto* control = new QPushButton(QStringLiteral("&Remove"), &window);
    window.show();

    // The owner is a push button, yet the box must belong to that button's top-level window.
    MessageBoxPrompt prompt(control);
    PromptRequest request;
    request.buttons = PromptButtons::YesNo;
    request.safeAnswer = PromptAnswer::No;

    for (const PromptAnswer expected : {PromptAnswer::Yes, PromptAnswer::No}) {
        QWidget* parent = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        bool found = false;
        ActOnWindowLater<QMessageBox>([&](QMessageBox* box) {
            parent = box->parentWidget();
            modality = box->windowModality();
            // The accelerators of "&Yes" and "&No", as a user presses them.
            ASSERT_TRUE(QTest::qWaitForWindowActive(box));
            QTest::keyClick(box, expected == PromptAnswer::Yes ? Qt::Key_Y : Qt::Key_N, Qt::AltModifier);
        }, found);
        EXPECT_EQ(prompt.ask(request), expected);
        ASSERT_TRUE(found);
        EXPECT_EQ(parent, &window);
        // Any modal setting passes; the test only rules out a box that leaves the window usable.
        EXPECT_NE(modality, Qt::NonModal);
    }
}

TEST_F(MessageBoxPromptOwner, BoxWithoutOwnerBelongsToTheActiveWindowAndStaysAboveIt)
{
    // Always on top: a box that is not the window's own would open behind it.
    QWidget window;
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window.setWindowTitle(QStringLiteral("Main"));
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QWidget* parent = nullptr;
    QWindow* transientParent = nullptr;
    bool onTop = false;
    QPoint boxCentre;
    bool found = false;
    ActOnWindowLater<QMessageBox>([&](QMessageBox* box) {
        parent = box->parentWidget();
        // The native window may not exist, so a missing handle is recorded as no transient parent.
        transientParent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        boxCentre = box->frameGeometry().center();
        box->close();
    }, found);
    MessageBoxPrompt prompt;
    // The brace list fills the request by position: text, caption, icon, buttons and safe answer.
    prompt.ask({QStringLiteral("Undo the last renaming?"), QStringLiteral("Undo Changes"), PromptIcon::Question,
                PromptButtons::YesNo, PromptAnswer::No});
    ASSERT_TRUE(found);
    EXPECT_EQ(parent, &window);
    EXPECT_EQ(transientParent, window.windowHandle());
    EXPECT_TRUE(onTop);
    // The box must be centred on the main window, within two pixels summed over both axes, which
    // allows for rounding.
    EXPECT_LE((boxCentre - window.frameGeometry().center()).manhattanLength(), 2);
}

} // namespace
