#pragma once
// UserPrompt answered by a message box: the request's icon, buttons, caption and
// text, button labels with their "&" accelerators.

#include "base/UserPrompt.h"

#include <QPointer>
#include <QWidget>

namespace quelt {

class MessageBoxPrompt : public UserPrompt {
public:
    /// The boxes belong to `owner`'s window; without an owner, to the window the
    /// user works in when the box is shown (DialogOwner).
    explicit MessageBoxPrompt(QWidget* owner = nullptr) : owner_(owner) {}

    /// Shows the box and waits for a button. The first button is the default one;
    /// Escape and closing the box press the button of the safe answer (a box
    /// closed without any button pressed gives the safe answer too).
    PromptAnswer ask(const PromptRequest& request) override;

private:
    QPointer<QWidget> owner_;
};

} // namespace quelt
