/*
 * Builds the "Added Rules" panel: a tree view over a RulesListModel, plus buttons, menus and
 * list-only shortcuts that change the shared RulesList. Every change goes through the list, which
 * tells the model. The panel in turn listens to the model to re-enable its controls and to hide
 * the rule details tip. The panel emits rulesChanged after each change the user makes.
 * editingEnabled_ gates every action. Rule files come in through the Import button or a file
 * dropped on the list and go out through Export, with file names supplied by an injected asker or
 * the standard dialogs.
 */
#include "rules/ui/RulesPanel.h"

#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "engine/RuleCatalogue.h"
#include "platform/ProgramFiles.h"
#include "rules/RuleListFile.h"
#include "rules/RulesList.h"
#include "ui/DialogFilter.h"
#include "rules/ui/RulesListModel.h"
#include "rules/ui/frmRuleEditor.h"
#include "ui/BalloonTip.h"
#include "ui/ColumnShares.h"
#include "ui/CheckBoxKeys.h"
#include "ui/MoveButtons.h"
#include "ui/NamedControl.h"
#include "ui/UserFont.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace quelt {

namespace {

// Column widths as parts of the list's width: "Category", "Rule", "Comment".
const std::vector<double> RulesColumnShares = {0.15, 0.65, 0.20};

// Counts what a RulesList tells while it lives.
class ChangeCounter : public RulesListObserver {
public:
    // Registering here and unregistering in the destructor means a scoped counter sees exactly the
    // notifications sent while it lives.
    explicit ChangeCounter(RulesList& rules) : rules_(rules) { rules_.addObserver(this); }
    ~ChangeCounter() override { rules_.removeObserver(this); }
    void rulesReset() override { changed = true; }
    // Only resets and inserts are counted; reorders and rulesChanged notifications leave both
    // fields untouched.
    void ruleInserted(qsizetype) override { changed = true, ++inserted; }

    bool changed = false;
    int inserted = 0;

private:
    RulesList& rules_;
};

// A file that is read but holds no rules to load: another kind of file, or a
// rule file of the older generation.
bool HoldsNoRulesToLoad(const QString& path)
{
    QByteArray bytes;
    // A file that cannot be read is not treated as holding no rules, so it takes the normal import
    // path.
    if (!platform::ReadWholeFile(path, bytes, MaxRulesFileBytes + 1))
        return false;
    const RulesFileKind kind = ParseRulesFile(bytes).kind;
    return kind == RulesFileKind::Unknown || kind == RulesFileKind::OlderGeneration;
}

QString LocalFileOf(const QMimeData* mime)
{
    // Only the first URL counts, so a drop of several files imports just the first one.
    if (!mime || !mime->hasUrls() || mime->urls().isEmpty())
        return {};
    const QUrl first = mime->urls().constFirst();
    if (!first.isLocalFile())
        return {};
    const QString path = first.toLocalFile();
    // A folder or a missing path gives an empty string, which handleDrop treats as a drop to
    // refuse.
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace

// model_ is created in the initializer list because buildControls hands it to the view.
// buildActions needs the buttons and the view, and buildLayout needs everything, so the three
// calls must stay in this order.
RulesPanel::RulesPanel(RulesList& rules, UserPrompt& prompt, QWidget* parent)
    : QWidget(parent), rules_(rules), prompt_(prompt), model_(new RulesListModel(rules, this))
{
    setObjectName(QStringLiteral("RulesPanel"));
    buildControls();
    buildActions();
    buildLayout();

    // The tip lives on the viewport, and the event filter feeds it mouse moves and handles drops
    // there.
    tip_ = new BalloonTip(view_->viewport(), QStringLiteral("Rule Details:"));
    view_->viewport()->installEventFilter(this);

    // Button states depend only on the number of rules, so they are matched again whenever rows
    // appear or disappear.
    const auto match = [this] { matchButtons(); };
    connect(model_, &QAbstractItemModel::modelReset, this, match);
    connect(model_, &QAbstractItemModel::rowsInserted, this, match);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, match);
    // Any change that could move or alter the row under the mouse hides the tip. Because this also
    // resets tipRow_, the next mouse move shows fresh text.
    const auto forget = [this] { forgetRuleDetails(); };
    connect(model_, &QAbstractItemModel::modelReset, this, forget);
    connect(model_, &QAbstractItemModel::rowsInserted, this, forget);
    connect(model_, &QAbstractItemModel::layoutChanged, this, forget);
    connect(model_, &QAbstractItemModel::dataChanged, this, forget);
    // Check box edits reach the list through the model, not through a panel action, so they are
    // passed on as rulesChanged here.
    connect(model_, &RulesListModel::checkStateEdited, this, &RulesPanel::rulesChanged);
    // Sets the initial enabled state and the count label for the list as it is on construction.
    matchButtons();
}

RulesPanel::~RulesPanel() = default;

QTreeView* RulesPanel::view() const
{
    return view_;
}

void RulesPanel::buildControls()
{
    frame_ = new QGroupBox(QStringLiteral(" Added Rules "), this);
    frame_->setObjectName(QStringLiteral("fraRules"));

    view_ = new QTreeView(frame_);
    view_->setObjectName(QStringLiteral("lstRules"));
    view_->setModel(model_);
    view_->setRootIsDecorated(false);
    view_->setUniformRowHeights(true);
    view_->setAllColumnsShowFocus(true);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rule text is changed only through the editor dialog; check boxes still toggle through the
    // delegate and setData.
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Drops are accepted on the viewport, where eventFilter routes them to handleDrop.
    view_->viewport()->setAcceptDrops(true);
    view_->header()->setSectionsMovable(false);
    new ColumnShares(view_, RulesColumnShares);
    MarkUserFont(view_);
    // Space toggles the check box of the Category column, which is the rule's enabled flag.
    ToggleChecksWithSpace(view_, RulesListModel::CategoryColumn);
    connect(view_, &QTreeView::doubleClicked, this, [this] {
        // A double-click with no selected row does nothing, because selectedRow then returns a
        // negative row.
        if (!rules_.empty() && selectedRow() >= 0)
            editSelectedRule();
    });
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { contextMenu_->popup(view_->viewport()->mapToGlobal(pos)); });

    add_ = NamedButton(QStringLiteral("&Add"), QStringLiteral("cmdAdd"));
    edit_ = NamedButton(QStringLiteral("Edi&t"), QStringLiteral("cmdEdit"), QStringLiteral("Edit the selected rule"));
    remove_ = NamedButton(QStringLiteral("Remove"), QStringLiteral("cmdRemove"), QStringLiteral("Remove rules from list"));
    select_ = NamedButton(QStringLiteral("Select"), QStringLiteral("cmdSelect"));
    check_ = NamedButton(QStringLiteral("Check"), QStringLiteral("cmdCheck"));
    import_ = NamedButton(QStringLiteral("&Import"), QStringLiteral("cmdImport"), QStringLiteral("Import set of rules from file [CTRL+I]"));
    export_ = NamedButton(QStringLiteral("&Export"), QStringLiteral("cmdExport"), QStringLiteral("Export rules to file [CTRL+E]"));
    connect(add_, &QPushButton::clicked, this, &RulesPanel::addRule);
    connect(edit_, &QPushButton::clicked, this, &RulesPanel::editSelectedRule);
    connect(import_, &QPushButton::clicked, this, &RulesPanel::importRules);
    connect(export_, &QPushButton::clicked, this, &RulesPanel::exportRules);

    // The tooltips go in top, up, down, bottom order.
    moves_ = new MoveButtons({QStringLiteral("Move rule to top [ALT+Home]"), QStringLiteral("Move rule up [ALT+Arrow Up]"),
                              QStringLiteral("Move rule down [ALT+Arrow Down]"),
                              QStringLiteral("Move rule to bottom [ALT+End]")},
                             frame_);
    connect(moves_, &MoveButtons::moveRequested, this, &RulesPanel::moveRules);

    total_ = new QLabel(frame_);
    total_->setObjectName(QStringLiteral("lblTotalRules"));
}

// Shared helper that creates a named action owned by the panel and connected to a member slot.
QAction* RulesPanel::addAction(const char* name, const QString& text, void (RulesPanel::*slot)())
{
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void RulesPanel::buildActions()
{
    removeMenu_ = new QMenu(this);
    removeMenu_->setObjectName(QStringLiteral("mnuRemove"));
    removeMenu_->addAction(addAction("mnuRemoveSelected", QStringLiteral("Remove Selected"), &RulesPanel::removeSelected));
    removeMenu_->addAction(addAction("mnuRemoveAllRules", QStringLiteral("Remove All"), &RulesPanel::removeAll));
    // With a menu set, pressing Remove opens the menu instead of emitting clicked, which is why
    // remove_ has no clicked connection.
    remove_->setMenu(removeMenu_);

    selectMenu_ = new QMenu(QStringLiteral("Select"), this);
    selectMenu_->setObjectName(QStringLiteral("mnuSelect"));
    selectMenu_->addAction(addAction("mnuSelectAll", QStringLiteral("Select All"), &RulesPanel::selectAllRules));
    selectMenu_->addAction(addAction("mnuInvertSelection", QStringLiteral("Invert Selection"), &RulesPanel::invertSelection));
    selectMenu_->addAction(addAction("mnuSelectNone", QStringLiteral("Select None"), &RulesPanel::selectNoRules));
    select_->setMenu(selectMenu_);

    checkMenu_ = new QMenu(QStringLiteral("Check"), this);
    checkMenu_->setObjectName(QStringLiteral("mnuCheck"));
    checkMenu_->addAction(addAction("mnuCheckAll", QStringLiteral("Check All"), &RulesPanel::checkAllRules));
    checkMenu_->addAction(addAction("mnuInvertChecked", QStringLiteral("Invert Checked"), &RulesPanel::invertChecked));
    checkMenu_->addAction(addAction("mnuUncheckAll", QStringLiteral("Uncheck All"), &RulesPanel::uncheckAllRules));
    check_->setMenu(checkMenu_);

    duplicate_ = addAction("mnuDuplicate", QStringLiteral("&Duplicate"), &RulesPanel::duplicateRule);
    // direction is captured by value, so each action keeps its own direction.
    const auto mover = [this](const char* name, const QString& text, QKeyCombination key, MoveDirection direction) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, [this, direction] { moveRules(direction); });
        return action;
    };
    menuMoveTop_ = mover("mnuMoveTop", QStringLiteral("Move &Top"), Qt::ALT | Qt::Key_Home, MoveDirection::Top);
    menuMoveBottom_ = mover("mnuMoveBottom", QStringLiteral("Move &Bottom"), Qt::ALT | Qt::Key_End, MoveDirection::Bottom);
    menuMoveUp_ = mover("mnuMoveUp", QStringLiteral("Move &Up"), Qt::ALT | Qt::Key_Up, MoveDirection::Up);
    menuMoveDown_ = mover("mnuMoveDown", QStringLiteral("Move &Down"), Qt::ALT | Qt::Key_Down, MoveDirection::Down);
    menuRemove_ = addAction("mnuRulesRemove", QStringLiteral("&Remove"), &RulesPanel::removeSelected);
    menuRemove_->setShortcut(Qt::Key_Delete);
    menuRemoveAll_ = addAction("mnuRulesRemoveAll", QStringLiteral("&Remove All"), &RulesPanel::removeAll);

    // The keys act in the list only.
    for (QAction* action : {menuMoveTop_, menuMoveBottom_, menuMoveUp_, menuMoveDown_, menuRemove_}) {
        action->setShortcutContext(Qt::WidgetShortcut);
        // A WidgetShortcut fires only for a widget that holds the action, so each action is added
        // to the view.
        view_->addAction(action);
    }

    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName(QStringLiteral("mnuRules"));
    contextMenu_->addAction(duplicate_);
    contextMenu_->addSeparator();
    contextMenu_->addAction(menuMoveTop_);
    contextMenu_->addAction(menuMoveBottom_);
    contextMenu_->addSeparator();
    contextMenu_->addAction(menuMoveUp_);
    contextMenu_->addAction(menuMoveDown_);
    contextMenu_->addSeparator();
    // The Select and Check menus are the same objects the buttons open, so enabling or disabling
    // them affects both places.
    contextMenu_->addMenu(selectMenu_);
    contextMenu_->addMenu(checkMenu_);
    contextMenu_->addAction(menuRemove_);
    contextMenu_->addAction(menuRemoveAll_);
}

void RulesPanel::buildLayout()
{
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, edit_, remove_, select_, check_})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(import_);
    buttons->addWidget(export_);

    // The count sits below the buttons: beside them the panel would be wider
    // than the main window's minimum width allows.
    auto* grid = new QGridLayout(frame_);
    // The view and the move buttons share row 0, the button row spans both columns in row 1, and
    // the count takes row 2.
    grid->addWidget(view_, 0, 0);
    grid->addWidget(moves_, 0, 1);
    grid->addLayout(buttons, 1, 0, 1, 2);
    grid->addWidget(total_, 2, 0, 1, 2);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame_);

    setTabOrder(view_, add_);
    setTabOrder(add_, edit_);
    setTabOrder(edit_, remove_);
    setTabOrder(remove_, select_);
    setTabOrder(select_, check_);
    setTabOrder(check_, import_);
    setTabOrder(import_, export_);
    // Tabbing continues from Export to the first move button.
    setTabOrder(export_, moves_->buttons().front());
}

void RulesPanel::setFileNameAsker(FileNameAsker asker)
{
    // When set, the asker replaces the file dialogs in askFileName; an empty function brings the
    // dialogs back.
    askFileName_ = std::move(asker);
}

// ---- selection ----

std::vector<bool> RulesPanel::selection() const
{
    // One flag per rule; a selected row outside the list is ignored.
    RuleSelection selected(std::size_t(rules_.size()), false);
    for (const QModelIndex& index : view_->selectionModel()->selectedRows()) {
        if (index.row() >= 0 && std::size_t(index.row()) < selected.size())
            selected[std::size_t(index.row())] = true;
    }
    return selected;
}

int RulesPanel::selectedRow() const
{
    const QModelIndex current = view_->currentIndex();
    // The current row wins when it is selected; otherwise the first selected row is used. Callers
    // treat a negative result as no selection.
    if (current.isValid() && view_->selectionModel()->isRowSelected(current.row()))
        return current.row();
    return int(RulesList::firstSelected(selection()));
}

void RulesPanel::selectOnly(int row)
{
    const QModelIndex index = model_->index(row, 0);
    // The index is made current and becomes the only selected row, and the view scrolls to show
    // it.
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
}

void RulesPanel::selectAllRules()
{
    view_->selectAll();
}

void RulesPanel::selectNoRules()
{
    view_->clearSelection();
}

void RulesPanel::invertSelection()
{
    if (rules_.empty())
        return;
    // Toggling one range that covers every row and column flips the selection state of each row.
    const QItemSelection all(model_->index(0, 0), model_->index(model_->rowCount() - 1, RulesListModel::ColumnCount - 1));
    view_->selectionModel()->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

// ---- changes of the rules ----

void RulesPanel::addRule()
{
    if (!editingEnabled_)
        return;
    frmRuleEditor dialog(frmRuleEditor::Mode::Add, AppSettings(), editorContext(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The list may have changed while the dialog was open (a drop, the command line).
    const qsizetype row = std::min(rules_.GetNext(selection()), rules_.size());
    rules_.insert(row, dialog.rule());
    selectOnly(int(row));
    Q_EMIT rulesChanged();
}

void RulesPanel::editSelectedRule()
{
    if (!editingEnabled_ || rules_.empty())
        return;
    const int row = selectedRow();
    if (row < 0)
        return;
    // The rule is copied because the list can change while the dialog is open.
    const RuleLine rule = rules_.at(row);
    frmRuleEditor dialog(frmRuleEditor::Mode::Edit, AppSettings(), editorContext(), this);
    // A rule the editor does not offer (unknown, or advanced while those are hidden) is not opened.
    if (!dialog.loadRule(rule))
        return;
    // Checking the row against the current size prevents reading past the end when rules were
    // removed while the dialog was open.
    if (dialog.exec() != QDialog::Accepted || row >= rules_.size())
        return;
    RuleLine edited = dialog.rule();
    // The enabled flag is taken from the list as it is now, not from the dialog.
    edited.enabled = rules_.at(row).enabled;
    const RuleLine& before = rules_.at(row);
    // An edit that changes nothing in category, text or comment emits nothing.
    if (edited.category == before.category && edited.text == before.text && edited.comment == before.comment)
        return;
    rules_.setRule(row, edited);
    Q_EMIT rulesChanged();
}

void RulesPanel::setEditorContext(EditorContextSource source)
{
    editorContext_ = std::move(source);
}

frmRuleEditor::Context RulesPanel::editorContext()
{
    // Without a context source, the folders flag and the folder come from AppScanState.
    frmRuleEditor::Context context =
        editorContext_ ? editorContext_() : frmRuleEditor::Context{AppScanState().GetFolders != 0, AppScanState().Folder, {}};
    // The pointer targets a panel member, so the numbering choice carries over between editor
    // dialogs opened from this panel.
    context.numberingChoice = &numberingChoice_;
    return context;
}

void RulesPanel::duplicateRule()
{
    if (!editingEnabled_)
        return;
    // A negative row means nothing was duplicated, so the selection stays and no change is
    // reported.
    const qsizetype row = rules_.duplicateSelected(selection());
    if (row < 0)
        return;
    selectOnly(int(row));
    Q_EMIT rulesChanged();
}

void RulesPanel::removeSelected()
{
    if (!editingEnabled_)
        return;
    // The helper asks for confirmation according to the setting and reports whether anything was
    // removed.
    if (RemoveSelectedRules(rules_, selection(), prompt_, AppSettings().ConfirmRuleDeletion))
        Q_EMIT rulesChanged();
}

void RulesPanel::removeAll()
{
    if (!editingEnabled_)
        return;
    if (RemoveAllRules(rules_, prompt_, AppSettings().ConfirmRuleDeletion))
        Q_EMIT rulesChanged();
}

void RulesPanel::moveRules(MoveDirection direction)
{
    // Uses the same test as the move buttons, so the move shortcuts act only when those buttons
    // would be enabled.
    if (!editingEnabled_ || !MatchRulesButtons(rules_.size()).move)
        return;
    RuleSelection selected = selection();
    // An empty result means nothing moved, so nothing is scrolled or reported.
    if (rules_.moveSelected(selected, direction).empty())
        return;
    // The reordering carried the current index along with its rule, so scrolling to it keeps the
    // moved rule in view.
    view_->scrollTo(view_->currentIndex());
    Q_EMIT rulesChanged();
}

void RulesPanel::checkAllRules()
{
    if (!editingEnabled_)
        return;
    // Reported even when every rule was already checked.
    rules_.checkAll();
    Q_EMIT rulesChanged();
}

void RulesPanel::invertChecked()
{
    if (!editingEnabled_)
        return;
    // Flips the enabled flag of every rule and always reports a change.
    rules_.invertChecked();
    Q_EMIT rulesChanged();
}

void RulesPanel::uncheckAllRules()
{
    if (!editingEnabled_)
        return;
    // Reported even when no rule was checked.
    rules_.uncheckAll();
    Q_EMIT rulesChanged();
}

// ---- rule files ----

QString RulesPanel::askFileName(const FileRequest& request)
{
    if (askFileName_)
        return askFileName_(request);
    // request.save picks the save dialog; otherwise the open dialog is used.
    if (request.save)
        return QFileDialog::getSaveFileName(this, request.caption, request.startPath, request.filter);
    return QFileDialog::getOpenFileName(this, request.caption, request.startPath, request.filter);
}

void RulesPanel::importRules()
{
    if (!editingEnabled_)
        return;
    const QString path = askFileName({false, ImportRulesCaption, RulesDialogFolder(), DialogFilter(RulesFileFilter)});
    if (path.isEmpty())
        return;
    // The folder is remembered before importing, so it is kept even when the import fails.
    RememberRulesFolder(path);
    importRulesFile(path, true);
}

bool RulesPanel::importRulesFile(const QString& path, bool askToAppend)
{
    if (!editingEnabled_)
        return false;
    // The window title is used as the message caption when it has one; otherwise ProgramTitle is
    // used.
    const QString caption = window()->windowTitle().isEmpty() ? ProgramTitle : window()->windowTitle();
    // Asking whether to append a file that loads nothing would let "No" empty the
    // list for nothing: such a file only gets its message (or none), the rules stay.
    if (HoldsNoRulesToLoad(path)) {
        // A throwaway list lets ImportRulesFile show its message without touching rules_.
        RulesList nothingToAsk;
        ImportRulesFile(path, nothingToAsk, prompt_, caption);
        return false;
    }
    // Counts the resets and inserts caused by the import only, because the counter unregisters
    // when this function returns.
    ChangeCounter counter(rules_);
    ImportRulesFile(path, rules_, prompt_, caption, askToAppend ? ExistingRules::Ask : ExistingRules::Append);
    if (counter.changed)
        Q_EMIT rulesChanged();
    // True only when at least one rule was inserted; a reset that only emptied the list gives
    // false.
    return counter.inserted > 0;
}

void RulesPanel::exportRules()
{
    // An empty list has nothing to export, so no dialog is opened.
    if (!editingEnabled_ || rules_.empty())
        return;
    const QString path = askFileName(
        {true, ExportRulesCaption, RulesDialogFolder() + RulesFileProposedName, DialogFilter(RulesFileFilter)});
    if (path.isEmpty())
        return;
    ExportRulesList(path, rules_, prompt_);
}

bool RulesPanel::handleDrop(QEvent* event)
{
    // The filter calls this only for drag enter, drag move and drop, whose event classes all
    // derive from QDropEvent.
    auto* drop = static_cast<QDropEvent*>(event);
    const QString path = editingEnabled_ ? LocalFileOf(drop->mimeData()) : QString();
    if (path.isEmpty()) {
        // The event is still consumed, so the view never handles the refused drag itself.
        drop->ignore();
        return true;
    }
    // Enter and move events are accepted so the cursor offers the drop; only the drop itself
    // imports.
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop)
        importRulesFile(path, true);
    return true;
}

// ---- state of the controls ----

void RulesPanel::setEditingEnabled(bool enabled)
{
    editingEnabled_ = enabled;
    // Disabling the frame disables every control inside it.
    frame_->setEnabled(enabled);
    if (!enabled)
        forgetRuleDetails();
}

void RulesPanel::matchButtons()
{
    // The state depends only on the count of rules, not on the selection.
    const RulesButtonsState state = MatchRulesButtons(rules_.size());
    moves_->setEnabled(state.move);
    for (QAction* a : {menuMoveTop_, menuMoveBottom_, menuMoveUp_, menuMoveDown_})
        a->setEnabled(state.move);
    for (QWidget* w : std::initializer_list<QWidget*>{export_, remove_, edit_, select_, check_})
        w->setEnabled(state.others);
    for (QAction* a : {duplicate_, menuRemove_, menuRemoveAll_, selectMenu_->menuAction(), checkMenu_->menuAction()})
        a->setEnabled(state.others);
    updateCount();
}

void RulesPanel::updateCount()
{
    // Refreshed from matchButtons, so it follows every reset, insert and removal.
    total_->setText(QStringLiteral("Total Rules: ") + QString::number(rules_.size()));
}

// ---- rule details ----

void RulesPanel::showRuleDetails(const QPoint& viewportPos, const QPoint& globalPos)
{
    // An empty list shows no tip and leaves any tip state as it is.
    if (rules_.empty())
        return;
    const QModelIndex index = view_->indexAt(viewportPos);
    if (!index.isValid()) {
        forgetRuleDetails();
        return;
    }
    // The tip stays in place while the mouse moves within the same row.
    if (index.row() == tipRow_)
        return;
    tipRow_ = index.row();
    // tipRow_ is set before showing, so the next move over the same row does nothing.
    tip_->showTip(RuleDetailsText(rules_.at(tipRow_)), globalPos);
}

void RulesPanel::forgetRuleDetails()
{
    // Resetting tipRow_ to -1 lets the next hover show a tip again, even over the same row.
    tipRow_ = -1;
    tip_->hideTip();
}

bool RulesPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_->viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            showRuleDetails(mouse->position().toPoint(), mouse->globalPosition().toPoint());
            break;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            // handleDrop always returns true, so drag events on the viewport never reach the view.
            return handleDrop(event);
        default:
            break;
        }
    }
    // Mouse moves and events from other objects go on to normal handling.
    return QWidget::eventFilter(watched, event);
}

} // namespace quelt
