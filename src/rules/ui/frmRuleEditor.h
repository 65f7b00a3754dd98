#pragma once
// The rule editor: the user picks a category and a rule of the catalogue, sets
// each parameter with the editor its kind asks for (text box with the variables
// menu, plain text box, file box with "&Browse", drop-down list or option
// buttons), sees the rule line that will be added, and adds it (" Add New Rule")
// or updates the selected rule (" Edit Selected Rule"). The rules list itself
// changes in the caller, from rule().

#include "engine/NumberingTypes.h"
#include "engine/RuleCatalogue.h"
#include "engine/RuleLine.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeView;

namespace quelt {

class BalloonTip;
class ParamListItemModel;
struct Settings;

class frmRuleEditor : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };

    /// What the editor takes from the main window.
    struct Context {
        bool foldersOnly = false; ///< the variables menu and "Sorting Type" adapt to folders
        QString scanFolder;       ///< where "&Browse" starts
        /// F1: shows a page of the user manual ("rules.html", "variables.html").
        std::function<void(const QString& page)> showHelp;
        /// The last Numbering Type choice, kept by the owner of the editors
        /// (without one, the editor keeps its own).
        NumberingChoice* numberingChoice = nullptr;
    };

    /// In add mode the first category and its first rule are picked; in edit mode
    /// call loadRule() before showing. `settings` gives AdvancedRules (read and
    /// written), RulesHelpMode, AlwaysOnTop and the user font.
    frmRuleEditor(Mode mode, Settings& settings, const Context& context, QWidget* parent = nullptr);
    ~frmRuleEditor() override;

    /// Edit mode: picks the rule's category and rule and reads each parameter's
    /// value from its text, and the comment. False when the rule cannot be picked
    /// (unknown, or advanced while "View Advanced Rules" is off): the caller then
    /// discards the dialog without showing it.
    bool loadRule(const RuleLine& rule);

    /// The rule as it stands: category, the rule line of the current values,
    /// trimmed comment, checked (the caller keeps an edited rule's check mark).
    RuleLine rule() const;
    /// The rule line of the current values.
    QString ruleText() const;

    /// Inserts `variable` into the value box at the caret, replacing the selection.
    void insertVariable(const QString& variable);
    /// Pops up the variables menu for a VariableText parameter (InsertParam);
    /// a picked item is inserted at the caret. Does nothing for other kinds.
    void popUpVariablesMenu();
    QMenu* variablesMenu() const { return variablesMenu_; }

    /// Asks for the file of "&Browse": start folder in, chosen path out (empty when
    /// cancelled). Tests replace the system dialog.
    using FileAsker = std::function<QString(const QString& startFolder)>;
    void setFileAsker(FileAsker asker);

    /// The parameter rows (name, value) as the list shows them.
    const ParamList& parameters() const { return rows_; }
    /// The key filter the value box applies to parameter `row`.
    KeyFilter filterOf(int row) const;
    /// Selects parameter `row` and shows its editor.
    void selectParameter(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void buildLayout();
    void sizeForTheLargestPage();
    void buildVariablesMenu();
    void connectSignals();

    void fillCategory(int categoryIndex);
    void pickRule(int ruleIndex);
    void showEditor(int row);
    void showDescription(const QPoint& viewportPos, const QPoint& globalPos);
    void valueEdited(const QString& text);
    void storeValue(int row, const QString& value);
    void optionPicked(int option);
    NumberingChoice& numberingChoice();
    void refreshParameters();
    void browse();
    bool handleValueDrop(QEvent* event);

    Mode mode_;
    Settings& settings_;
    Context context_;
    EditorParamTable table_;
    ParamList rows_;
    int current_ = -1;
    QString chosenVariable_;
    FileAsker askFile_;
    NumberingChoice ownNumberingChoice_;

    QGroupBox* fraRule_;
    QComboBox* cboCategory_;
    QComboBox* cboRule_;
    QGroupBox* fraParams_;
    QTreeView* lvwParams_;
    ParamListItemModel* paramsModel_;
    QLabel* lblParamName_;
    QHBoxLayout* valueRow_;
    QLineEdit* txtValue_;
    QToolButton* cmdVariables_;
    QPushButton* cmdBrowse_;
    QComboBox* cboValue_;
    std::array<QRadioButton*, 3> optValue_{};
    QLineEdit* txtComment_;
    QLabel* lblRuleLine_;
    std::array<QLabel*, 4> imgStep_{};
    QCheckBox* chkAdvanced_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    QMenu* variablesMenu_;
    BalloonTip* description_;
    int descriptionRow_ = -1;
};

} // namespace quelt
