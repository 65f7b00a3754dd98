#pragma once
#include "rules/ui/frmRuleEditor.h"

#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTreeView;

namespace quelt {

class MoveButtons;
class BalloonTip;
class RulesList;
class RulesListModel;
class UserPrompt;
enum class MoveDirection;

/// The " Added Rules " frame of the main window: lstRules over the rules list with its
/// buttons, pop-up menu, "Total Rules:" label, balloon tooltip, keys and drops of .rls files.
///
/// The keys of the main window (Ctrl+I, Ctrl+E, Ctrl+Delete) are the window's: it calls
/// the slots below. The panel's own keys act in lstRules: Alt+Up/Down/Home/End move,
/// Delete removes, Space ticks. `rules` must outlive the panel.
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

    /// What a rules file dialog asks the user for.
    struct FileRequest {
        bool save = false;  ///< save dialog (asks before overwriting); else open an existing file
        QString caption;
        QString startPath;  ///< starting folder, with the proposed name for a save dialog
        QString filter;     ///< in QFileDialog's form
    };
    /// Asks for a file name; empty when the user cancelled.
    using FileNameAsker = std::function<QString(const FileRequest&)>;
    /// Replaces the system file dialogs (tests answer without a dialog).
    void setFileNameAsker(FileNameAsker asker);

    RulesListModel* model() const { return model_; }

    /// Where the rule editor learns the main window's folders-only state and scan
    /// folder; without one it reads the program's scan state.
    using EditorContextSource = std::function<frmRuleEditor::Context()>;
    void setEditorContext(EditorContextSource source);

public Q_SLOTS:
    void importRules();        // Ctrl+I: file dialog, then importRulesFile
    void exportRules();        // Ctrl+E
    void editSelectedRule();   // Ctrl+Delete
    /// Off while the preview engine or a run works: nothing that changes the rules.
    void setEditingEnabled(bool enabled);

Q_SIGNALS:
    /// Any change of the rules: added, edited, removed, moved, checked, imported.
    void rulesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildActions();
    void buildLayout();
    QAction* addAction(const char* name, const QString& text, void (RulesPanel::*slot)());

    std::vector<bool> selection() const;
    int selectedRow() const;
    void selectOnly(int row);

    void addRule();
    void duplicateRule();
    void removeSelected();
    void removeAll();
    void moveRules(MoveDirection direction);
    void selectAllRules();
    void invertSelection();
    void selectNoRules();
    void checkAllRules();
    void invertChecked();
    void uncheckAllRules();

    void matchButtons();
    void updateCount();
    void showRuleDetails(const QPoint& viewportPos, const QPoint& globalPos);
    void forgetRuleDetails();
    bool handleDrop(QEvent* event);
    QString askFileName(const FileRequest& request);
    frmRuleEditor::Context editorContext();

    RulesList& rules_;
    UserPrompt& prompt_;
    RulesListModel* model_;
    QGroupBox* frame_;
    QTreeView* view_;
    QLabel* total_;
    BalloonTip* tip_;
    int tipRow_ = -1;
    bool editingEnabled_ = true;
    FileNameAsker askFileName_;
    EditorContextSource editorContext_;
    NumberingChoice numberingChoice_;

    QPushButton *add_, *edit_, *remove_, *select_, *check_, *import_, *export_;
    MoveButtons* moves_;
    QMenu *removeMenu_, *selectMenu_, *checkMenu_, *contextMenu_;
    QAction *duplicate_, *menuMoveTop_, *menuMoveBottom_, *menuMoveUp_, *menuMoveDown_, *menuRemove_,
        *menuRemoveAll_;
};
} // namespace quelt
