#pragma once
// The two questions asked most often through a UserPrompt: a plain message with
// an OK button, and a Yes/No question whose safe answer is No.

#include "base/UserPrompt.h"

namespace quelt {

/// Shows `text` under `caption` with an OK button.
inline void Inform(UserPrompt& prompt, const QString& text, const QString& caption,
                   PromptIcon icon = PromptIcon::Information)
{
    prompt.ask({text, caption, icon, PromptButtons::Ok, PromptAnswer::Ok});
}

/// Asks `text` under `caption` with Yes and No; true for Yes.
inline bool AskYesNo(UserPrompt& prompt, const QString& text, const QString& caption,
                     PromptIcon icon = PromptIcon::Question)
{
    return prompt.ask({text, caption, icon, PromptButtons::YesNo, PromptAnswer::No}) == PromptAnswer::Yes;
}

/// Asks `text` under `caption` with OK and Cancel; true for OK. The safe answer is Cancel.
inline bool AskOkCancel(UserPrompt& prompt, const QString& text, const QString& caption,
                        PromptIcon icon = PromptIcon::Warning)
{
    return prompt.ask({text, caption, icon, PromptButtons::OkCancel, PromptAnswer::Cancel}) == PromptAnswer::Ok;
}

} // namespace quelt
