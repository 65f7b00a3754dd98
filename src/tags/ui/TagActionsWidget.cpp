/*
 * Builds the page that edits the wizard's action list: an input line (field, before text, after
 * text and the from-last box), the list view over TagActionsItemModel, the move, edit, duplicate,
 * remove, import and export controls, and the two clear options. Every command hands its work to
 * TagGenerationWizard and then calls selectAction with the row the wizard returns. selectAction
 * resets the model, selects that row and updates the controls through matchButtons. editing_ is -1
 * outside an edit; while it holds a row, the list and its commands are disabled, Add gives way to
 * Update and Discard, and the slots that change the list return without acting.
 */
#include "tags/ui/TagActionsWidget.h"

#include "tags/ui/TagActionsItemModel.h"
#include "ui/ColumnShares.h"
#include "ui/DialogFilter.h"
#include "ui/MoveButtons.h"
#include "ui/NamedControl.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace quelt {
namespace {

// Sorted without regard to case, so the combo box order does not depend on the order TagFieldNames
// returns.
QStringList SortedFieldNames()
{
    QStringList names = TagFieldNames();
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace

TagActionsWidget::TagActionsWidget(TagGenerationWizard& wizard, UserPrompt& prompt, QWidget* parent)
    : QWidget(parent), wizard_(wizard), prompt_(prompt)
{
    setObjectName(QStringLiteral("fraPage3"));
    auto* layout = new QVBoxLayout(this);

    cboField_ = new QComboBox;
    cboField_->setObjectName(QStringLiteral("cboField"));
    cboField_->addItems(SortedFieldNames());
    // A fresh line starts with "-" as the before text and the from-last search switched on.
    txtBefore_ = new QLineEdit(QStringLiteral("-"));
    txtBefore_->setObjectName(QStringLiteral("txtBefore"));
    txtAfter_ = new QLineEdit;
    txtAfter_->setObjectName(QStringLiteral("txtAfter"));
    chkFromLast_ = NamedCheckBox(QStringLiteral("Start search from last search position"), QStringLiteral("chkFromLast"));
    chkFromLast_->setChecked(true);
    cmdAdd_ = NamedButton(QStringLiteral("&Add"), QStringLiteral("cmdAdd"));
    cmdUpdate_ = NamedButton(QStringLiteral("&Update"), QStringLiteral("cmdUpdate"));
    cmdDiscard_ = NamedButton(QStringLiteral("&Discard"), QStringLiteral("cmdDiscard"));
    // Update and Discard appear only while an edit is open; matchButtons switches them against
    // Add.
    cmdUpdate_->hide();
    cmdDiscard_->hide();
    connect(cmdAdd_, &QPushButton::clicked, this, &TagActionsWidget::addAction);
    connect(cmdUpdate_, &QPushButton::clicked, this, [this] { endEdit(true); });
    connect(cmdDiscard_, &QPushButton::clicked, this, [this] { endEdit(false); });

    auto* line = new QGridLayout;
    const struct {
        const char* text;
        QWidget* control;
    } parts[] = {{"Generate", cboField_}, {"from text in filename before", txtBefore_}, {"and after ", txtAfter_}};
    // Each label sits in an even column with its control to its right; only the control columns
    // stretch.
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromUtf8(parts[i].text));
        label->setBuddy(parts[i].control);
        line->addWidget(label, 0, 2 * i);
        line->addWidget(parts[i].control, 0, 2 * i + 1);
        line->setColumnStretch(2 * i + 1, 1);
    }
    line->addWidget(chkFromLast_, 1, 0, 1, 4);
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addStretch();
    lineButtons->addWidget(cmdAdd_);
    lineButtons->addWidget(cmdUpdate_);
    lineButtons->addWidget(cmdDiscard_);
    line->addLayout(lineButtons, 1, 4, 1, 2);
    layout->addLayout(line);

    actionsModel_ = new TagActionsItemModel(wizard_.actions(), this);
    lvwActions_ = NamedListView(QStringLiteral("lvwActions"));
    lvwActions_->setModel(actionsModel_);
    // Column widths as shares of the view: 30, 25, 25 and 20 percent.
    new ColumnShares(lvwActions_, {0.3, 0.25, 0.25, 0.2}, 3);
    // A change of the current row updates Edit and Duplicate, which need a selection.
    connect(lvwActions_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TagActionsWidget::matchButtons);
    connect(lvwActions_, &QTreeView::doubleClicked, this, &TagActionsWidget::editAction);

    cmdEdit_ = NamedButton(QStringLiteral("E&dit"), QStringLiteral("cmdEdit"));
    cmdDuplicate_ = NamedButton(QStringLiteral("Du&plicate"), QStringLiteral("cmdDuplicate"));
    cmdRemove_ = NamedButton(QStringLiteral("Remove"), QStringLiteral("cmdRemove"));
    cmdImport_ = NamedButton(QStringLiteral("&Import"), QStringLiteral("cmdImport"));
    cmdExport_ = NamedButton(QStringLiteral("&Export"), QStringLiteral("cmdExport"));
    moveButtons_ = new MoveButtons({QStringLiteral("Move Top [ALT+Home]"), QStringLiteral("Move Up [ALT+Up]"),
                                    QStringLiteral("Move Down [ALT+Down]"), QStringLiteral("Move Bottom [ALT+End]")});
    connect(moveButtons_, &MoveButtons::moveRequested, this, &TagActionsWidget::moveAction);
    connect(cmdEdit_, &QPushButton::clicked, this, &TagActionsWidget::editAction);
    connect(cmdDuplicate_, &QPushButton::clicked, this, &TagActionsWidget::duplicateAction);
    connect(cmdImport_, &QPushButton::clicked, this, &TagActionsWidget::importList);
    connect(cmdExport_, &QPushButton::clicked, this, &TagActionsWidget::exportList);
    buildMenus();

    auto* listRow = new QHBoxLayout;
    listRow->addWidget(lvwActions_, 1);
    listRow->addWidget(moveButtons_);
    layout->addLayout(listRow, 1);
    auto* listButtons = new QHBoxLayout;
    for (QPushButton* button : {cmdEdit_, cmdDuplicate_, cmdRemove_})
        listButtons->addWidget(button);
    listButtons->addStretch();
    listButtons->addWidget(cmdImport_);
    listButtons->addWidget(cmdExport_);
    layout->addLayout(listButtons);
    chkClearID3v1_ = NamedCheckBox(QStringLiteral("Clear every ID3v1 tag before updating"), QStringLiteral("chkClearID3v1"));
    chkClearID3v2_ = NamedCheckBox(QStringLiteral("Clear every ID3v2 tag before updating"), QStringLiteral("chkClearID3v2"));
    layout->addWidget(chkClearID3v1_);
    layout->addWidget(chkClearID3v2_);
    matchButtons();
}

TagActionsWidget::~TagActionsWidget()
{
    // The model reads the wizard's list, which may go before this page does.
    lvwActions_->setModel(nullptr);
    delete actionsModel_;
}

void TagActionsWidget::buildMenus()
{
    // "Remove" offers its two entries; the right mouse button on the list opens the edit menu.
    auto* removeMenu = new QMenu(cmdRemove_);
    removeMenu->setObjectName(QStringLiteral("mnuRemove"));
    QAction* removeSelected = removeMenu->addAction(QStringLiteral("&Remove Selected"));
    removeSelected->setObjectName(QStringLiteral("mnuRemoveSelected"));
    QAction* removeAll = removeMenu->addAction(QStringLiteral("Remove &All"));
    removeAll->setObjectName(QStringLiteral("mnuRemoveAll"));
    connect(removeSelected, &QAction::triggered, this, &TagActionsWidget::removeAction);
    connect(removeAll, &QAction::triggered, this, &TagActionsWidget::removeAllActions);
    // With the menu attached, the Remove button opens the menu instead of acting itself.
    cmdRemove_->setMenu(removeMenu);

    auto* editMenu = new QMenu(this);
    editMenu->setObjectName(QStringLiteral("mnuEditActions"));
    QAction* edit = editMenu->addAction(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    connect(edit, &QAction::triggered, this, &TagActionsWidget::editAction);
    QAction* duplicate = editMenu->addAction(QStringLiteral("Du&plicate"));
    duplicate->setObjectName(QStringLiteral("mnuDuplicate"));
    connect(duplicate, &QAction::triggered, this, &TagActionsWidget::duplicateAction);
    editMenu->addSeparator();
    const struct {
        const char* text;
        const char* name;
        QKeyCombination key;
        MoveDirection direction;
    } moves[] = {{"Move &Top", "mnuMoveTop", Qt::ALT | Qt::Key_Home, MoveDirection::Top},
                 {"Move &Up", "mnuMoveUp", Qt::ALT | Qt::Key_Up, MoveDirection::Up},
                 {"Move &Down", "mnuMoveDown", Qt::ALT | Qt::Key_Down, MoveDirection::Down},
                 {"Move &Bottom", "mnuMoveBottom", Qt::ALT | Qt::Key_End, MoveDirection::Bottom}};
    // Each move entry is also added to the list view. With the WidgetShortcut context, its Alt
    // shortcut works only while the list has focus.
    for (const auto& move : moves) {
        QAction* action = editMenu->addAction(QString::fromUtf8(move.text));
        action->setObjectName(QString::fromLatin1(move.name));
        action->setShortcut(QKeySequence(move.key));
        action->setShortcutContext(Qt::WidgetShortcut);
        // The direction is copied into each lambda, so every entry keeps its own direction.
        const MoveDirection direction = move.direction;
        connect(action, &QAction::triggered, this, [this, direction] { moveAction(direction); });
        lvwActions_->addAction(action);
    }
    editMenu->addSeparator();
    // These are the same QAction objects as in the Remove button's menu, so one action serves both
    // places.
    editMenu->addAction(removeSelected);
    editMenu->addAction(removeAll);
    // The Delete key removes the selected action, and only while the list has focus.
    auto* deleteKey = new QAction(lvwActions_);
    deleteKey->setObjectName(QStringLiteral("actDeleteAction"));
    deleteKey->setShortcut(QKeySequence(Qt::Key_Delete));
    deleteKey->setShortcutContext(Qt::WidgetShortcut);
    connect(deleteKey, &QAction::triggered, this, &TagActionsWidget::removeAction);
    lvwActions_->addAction(deleteKey);
    lvwActions_->setContextMenuPolicy(Qt::CustomContextMenu);
    // No menu opens while the list is disabled, which is the case during an edit.
    connect(lvwActions_, &QWidget::customContextMenuRequested, this, [this, editMenu](const QPoint& position) {
        if (lvwActions_->isEnabled())
            editMenu->exec(lvwActions_->viewport()->mapToGlobal(position));
    });
}

void TagActionsWidget::refresh()
{
    // The row is read before selectAction resets the model, because the reset clears the current
    // index. A row past the end leaves nothing selected.
    selectAction(selectedAction());
}

void TagActionsWidget::endEditing()
{
    // Discards an open edit, so the line never overwrites an action unless Update was pressed.
    if (editing_ >= 0)
        endEdit(false);
}

TagGenerationUpdateOptions TagActionsWidget::clearOptions() const
{
    return {chkClearID3v1_->isChecked(), chkClearID3v2_->isChecked()};
}

void TagActionsWidget::setClearAll(bool on)
{
    chkClearID3v1_->setChecked(on);
    chkClearID3v2_->setChecked(on);
}

int TagActionsWidget::selectedAction() const
{
    const QModelIndex current = lvwActions_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TagActionsWidget::selectAction(int row)
{
    actionsModel_->refresh();
    if (row >= 0 && row < actionsModel_->rowCount())
        lvwActions_->setCurrentIndex(actionsModel_->index(row, 0));
    matchButtons();
}

TagAction TagActionsWidget::lineAction() const
{
    // fromLast is stored as the text "True" or "False".
    return {cboField_->currentText(), txtBefore_->text(), txtAfter_->text(),
            chkFromLast_->isChecked() ? QStringLiteral("True") : QStringLiteral("False")};
}

void TagActionsWidget::matchButtons()
{
    const int count = int(wizard_.actions().size());
    const bool editing = editing_ >= 0;
    const bool selected = selectedAction() >= 0;
    // Disabling the list during an edit keeps the edited row from changing while its line is open.
    lvwActions_->setEnabled(!editing);
    cmdEdit_->setEnabled(!editing && count > 0 && selected);
    cmdDuplicate_->setEnabled(!editing && count > 0 && selected);
    cmdRemove_->setEnabled(!editing && count > 0);
    cmdExport_->setEnabled(!editing && count > 0);
    cmdImport_->setEnabled(!editing);
    // Moving needs at least two actions.
    moveButtons_->setEnabled(!editing && count >= 2);
    // This covers the move shortcuts and the Delete key added to the list view in buildMenus.
    for (QAction* action : lvwActions_->actions())
        action->setEnabled(!editing && count > 0);
    cmdAdd_->setVisible(!editing);
    cmdUpdate_->setVisible(editing);
    cmdDiscard_->setVisible(editing);
}

void TagActionsWidget::addAction()
{
    // With no selection, -1 makes the wizard append at the end; the new action then becomes the
    // current row.
    selectAction(wizard_.addAction(lineAction(), selectedAction()));
}

void TagActionsWidget::editAction()
{
    const int row = selectedAction();
    // A second edit cannot start while one is open; a double-click also reaches this check.
    if (row < 0 || editing_ >= 0)
        return;
    const TagAction& action = wizard_.actions()[std::size_t(row)];
    cboField_->setCurrentText(action.field);
    txtBefore_->setText(action.before);
    txtAfter_->setText(action.after);
    // Any text other than "false" (in any case) counts as checked, so an empty fromLast turns the
    // box on.
    chkFromLast_->setChecked(action.fromLast.compare(QStringLiteral("false"), Qt::CaseInsensitive) != 0);
    editing_ = row;
    matchButtons();
    Q_EMIT editingChanged();
    cboField_->setFocus();
}

void TagActionsWidget::endEdit(bool keep)
{
    // editing_ is cleared before selectAction, so matchButtons re-enables the list and shows Add
    // again. Discard leaves the action as it was and only restores its selection.
    const int row = editing_;
    if (keep)
        wizard_.replaceAction(row, lineAction());
    editing_ = -1;
    selectAction(row);
    Q_EMIT editingChanged();
    lvwActions_->setFocus();
}

void TagActionsWidget::duplicateAction()
{
    // The list-changing commands do nothing while an edit is open, including when reached through
    // a shortcut.
    if (editing_ < 0)
        selectAction(wizard_.duplicateAction(selectedAction()));
}

void TagActionsWidget::moveAction(MoveDirection direction)
{
    // Without a current row nothing moves; the wizard returns the row where the action ended up.
    if (editing_ < 0 && selectedAction() >= 0)
        selectAction(wizard_.moveAction(selectedAction(), direction));
}

void TagActionsWidget::removeAction()
{
    if (editing_ < 0)
        selectAction(wizard_.removeAction(selectedAction()));
}

void TagActionsWidget::removeAllActions()
{
    // Remove All is ignored during an edit; afterwards nothing is selected.
    if (editing_ >= 0)
        return;
    wizard_.clearActions();
    selectAction(-1);
}

void TagActionsWidget::importList()
{
    const int imported = wizard_.importList(prompt_, [this](const TagListFileRequest& r) { return askFile(r); });
    // After an import, the first imported action is selected. Appended actions start at size()
    // minus the count, and a replaced list starts at 0. Example: 3 actions plus 2 imported gives
    // row 3. When nothing was imported, the selection stays.
    selectAction(imported > 0 ? int(wizard_.actions().size()) - imported : selectedAction());
}

void TagActionsWidget::exportList()
{
    wizard_.exportList(prompt_, [this](const TagListFileRequest& r) { return askFile(r); });
}

QString TagActionsWidget::askFile(const TagListFileRequest& request)
{
    // When askFile_ is set, it answers instead of the file dialogs.
    if (askFile_)
        return askFile_(request);
    // The request's filter is in the "Text|*.x|..." form and goes through DialogFilter before
    // reaching QFileDialog.
    const QString filter = DialogFilter(request.filter);
    // An empty string from either dialog means the user cancelled, and the wizard then changes
    // nothing.
    if (request.save)
        return QFileDialog::getSaveFileName(this, request.caption, request.startPath, filter);
    return QFileDialog::getOpenFileName(this, request.caption, request.startPath, filter);
}

} // namespace quelt
