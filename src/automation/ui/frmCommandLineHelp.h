#pragma once
// The "Command Line Options" window: the switches and the quick-rename parameters,
// each switch beside its description.

#include <QDialog>

namespace quelt {

class UserPrompt;

class frmCommandLineHelp : public QDialog {
    Q_OBJECT
public:
    explicit frmCommandLineHelp(QWidget* parent = nullptr);
};

/// Shows the help: the window when `prompt` is the window's message box prompt,
/// else (tests, the console) the text through `prompt` with the same caption.
void ShowCommandLineOptions(UserPrompt& prompt, QWidget* parent);

} // namespace quelt
