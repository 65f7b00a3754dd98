#pragma once
// A plain rule dialog: the rule written as one line of text, with its category
// and comment. "&OK" takes the line only when the rule catalogue knows it
// (RuleLineProblem); otherwise a message says what is wrong and the dialog
// stays open. "Start from:" fills the line with a catalogue rule and its
// default values, to be edited from there.

#include "engine/RuleLine.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace quelt {

class UserPrompt;

class frmRuleLine : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };

    /// Shows `rule` (for Add: its category, or the first one when it has none,
    /// and the first rule of that category). Messages go through `prompt`.
    frmRuleLine(Mode mode, const RuleLine& rule, UserPrompt& prompt, QWidget* parent = nullptr);

    /// The rule as entered: category, trimmed rule line and comment; the check
    /// mark of the rule the dialog was opened with.
    RuleLine rule() const;

    /// Closes with Accepted when the line is a rule of the chosen category;
    /// otherwise shows why and keeps the dialog open.
    void accept() override;

private:
    void fillTemplates();
    void startFromTemplate(int index);

    UserPrompt& prompt_;
    bool enabled_;
    QComboBox* category_;
    QComboBox* template_;
    QLineEdit* line_;
    QLineEdit* comment_;
};

} // namespace quelt
