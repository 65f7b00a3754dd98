#pragma once
// The tag generating wizard's actions page: the line that makes an action
// ("Generate" [field] "from text in filename before" [before] "and after "
// [after], "Start search from last search position"), the actions list with
// add, edit (update or discard), duplicate, move, remove, ".tgl" import and
// export, and the two clear boxes. Each handler calls one TagGenerationWizard
// function.

#include "tags/TagGenerationWizard.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace quelt {

class MoveButtons;
class TagActionsItemModel;

class TagActionsWidget : public QWidget {
    Q_OBJECT
public:
    TagActionsWidget(TagGenerationWizard& wizard, UserPrompt& prompt, QWidget* parent = nullptr);
    ~TagActionsWidget() override;

    /// An action is loaded into the line by "E&dit" (the list is locked).
    bool editing() const { return editing_ >= 0; }
    /// Ends an edit as "&Discard" does.
    void endEditing();
    /// The wizard's list changed from outside (a preset, emptied).
    void refresh();
    /// "Clear every ID3v1/ID3v2 tag before updating".
    TagGenerationUpdateOptions clearOptions() const;
    /// The method page's "clear all" box sets both clear boxes.
    void setClearAll(bool on);
    /// Replaces the ".tgl" file dialogs (tests answer without a dialog).
    void setFileAsker(TagListFileAsker asker) { askFile_ = std::move(asker); }

Q_SIGNALS:
    /// An edit began or ended.
    void editingChanged();

private:
    void buildMenus();
    void matchButtons();
    int selectedAction() const;
    void selectAction(int row);
    TagAction lineAction() const;
    void addAction();
    void editAction();
    void endEdit(bool keep);
    void duplicateAction();
    void moveAction(MoveDirection direction);
    void removeAction();
    void removeAllActions();
    void importList();
    void exportList();
    QString askFile(const TagListFileRequest& request);

    TagGenerationWizard& wizard_;
    UserPrompt& prompt_;
    TagListFileAsker askFile_;
    int editing_ = -1; // the row loaded into the line

    QComboBox* cboField_;
    QLineEdit* txtBefore_;
    QLineEdit* txtAfter_;
    QCheckBox* chkFromLast_;
    QPushButton* cmdAdd_;
    QPushButton* cmdUpdate_;
    QPushButton* cmdDiscard_;
    TagActionsItemModel* actionsModel_;
    QTreeView* lvwActions_;
    QPushButton* cmdEdit_;
    QPushButton* cmdDuplicate_;
    MoveButtons* moveButtons_;
    QPushButton* cmdRemove_;
    QPushButton* cmdImport_;
    QPushButton* cmdExport_;
    QCheckBox* chkClearID3v1_;
    QCheckBox* chkClearID3v2_;
};

} // namespace quelt
