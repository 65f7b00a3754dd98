#include "ui/MessageBoxPrompt.h"

#include "ui/WindowPreparation.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include <span>
#include <utility>
#include <vector>

namespace quelt {
namespace {

struct ButtonLabel {
    PromptAnswer answer;
    QMessageBox::ButtonRole role;
    const char* label;
};

// The labels message boxes have always shown; OK and Cancel answer to Enter and Escape.
constexpr ButtonLabel Ok{PromptAnswer::Ok, QMessageBox::AcceptRole, "OK"};
constexpr ButtonLabel Cancel{PromptAnswer::Cancel, QMessageBox::RejectRole, "Cancel"};
constexpr ButtonLabel Yes{PromptAnswer::Yes, QMessageBox::YesRole, "&Yes"};
constexpr ButtonLabel No{PromptAnswer::No, QMessageBox::NoRole, "&No"};
constexpr ButtonLabel Retry{PromptAnswer::Retry, QMessageBox::AcceptRole, "&Retry"};
constexpr ButtonLabel Abort{PromptAnswer::Abort, QMessageBox::RejectRole, "&Abort"};
constexpr ButtonLabel Ignore{PromptAnswer::Ignore, QMessageBox::AcceptRole, "&Ignore"};

constexpr ButtonLabel OkOnly[] = {Ok};
constexpr ButtonLabel OkCancel[] = {Ok, Cancel};
constexpr ButtonLabel YesNo[] = {Yes, No};
constexpr ButtonLabel YesNoCancel[] = {Yes, No, Cancel};
constexpr ButtonLabel RetryCancel[] = {Retry, Cancel};
constexpr ButtonLabel AbortRetryIgnore[] = {Abort, Retry, Ignore};

std::span<const ButtonLabel> ButtonsOf(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok: return OkOnly;
    case PromptButtons::OkCancel: return OkCancel;
    case PromptButtons::YesNo: return YesNo;
    case PromptButtons::YesNoCancel: return YesNoCancel;
    case PromptButtons::RetryCancel: return RetryCancel;
    case PromptButtons::AbortRetryIgnore: return AbortRetryIgnore;
    }
    return OkOnly;
}

QMessageBox::Icon IconOf(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::None: return QMessageBox::NoIcon;
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

} // namespace

PromptAnswer MessageBoxPrompt::ask(const PromptRequest& request)
{
    // Parented to the window it belongs to (never to no window, which makes
    // the box a transient of Qt's hidden helper window): it opens centred on
    // that window and a window manager keeps it above.
    QMessageBox box(DialogOwner(owner_));
    KeepAboveOwner(&box);
    box.setIcon(IconOf(request.icon));
    box.setWindowTitle(request.caption);
    // Texts carry names and rule lines ("<Find What=...>"): never read them as markup.
    box.setTextFormat(Qt::PlainText);
    QString text = request.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box.setText(text);

    std::vector<std::pair<QAbstractButton*, PromptAnswer>> answers;
    for (const ButtonLabel& b : ButtonsOf(request.buttons)) {
        QPushButton* button = box.addButton(QString::fromLatin1(b.label), b.role);
        answers.emplace_back(button, b.answer);
        if (answers.size() == 1)
            box.setDefaultButton(button);
        if (b.answer == request.safeAnswer)
            box.setEscapeButton(button);
    }

    box.exec();
    for (const auto& [button, answer] : answers)
        if (box.clickedButton() == button)
            return answer;
    return request.safeAnswer;
}

} // namespace quelt
