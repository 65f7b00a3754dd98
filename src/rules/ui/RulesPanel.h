#pragma once
#include <QWidget>
class QTreeView;
namespace quelt {
class RulesList;
class UserPrompt;
class RulesPanelModel;

/// The " Added Rules " frame of the main window: lstRules over the rules list with its
/// buttons, pop-up menu, "Total Rules:" label, balloon tooltip, keys and drops of .rls files.
/// (This build keeps only the list view and the rule-file import; the full frame replaces it.)
class RulesPanel : public QWidget {
    Q_OBJECT
public:
    RulesPanel(RulesList& rules, UserPrompt& prompt, QWidget* parent = nullptr);
    ~RulesPanel() override;

    /// lstRules.
    QTreeView* view() const;
    /// Loads a rule list file as "/rulesfile", Ctrl+I and a dropped .rls do; with
    /// `askToAppend` and rules present, asks the append question first. False when
    /// nothing was loaded.
    bool importRulesFile(const QString& path, bool askToAppend);

public Q_SLOTS:
    void importRules();        // Ctrl+I: file dialog, then importRulesFile
    void exportRules();        // Ctrl+E
    void editSelectedRule();   // Ctrl+Delete
    /// Off while the preview engine or a run works: nothing that changes the rules.
    void setEditingEnabled(bool enabled);

Q_SIGNALS:
    /// Any change of the rules: added, edited, removed, moved, checked, imported.
    void rulesChanged();

private:
    RulesList& rules_;
    UserPrompt& prompt_;
    RulesPanelModel* model_;
    QTreeView* view_;
};
} // namespace quelt
