/*
 * Runs the quick-rename tasks window. The task list is loaded from the tasks file into a TaskList,
 * shown through TasksItemModel in a single-selection tree view, and edited through frmTask dialogs
 * opened from a context menu or shortcuts. Rename asks the TaskList to prepare the request, hides
 * the window and hands the request to a runner, the silent preview by default. Rename, Cancel,
 * Escape and the close box all end the dialog, and the caller reads the program's exit status
 * through exitStatus(). MatchMenu re-syncs the menu after each action.
 */
#include "automation/ui/frmQuickRename.h"

#include "automation/ConsoleStart.h"
#include "automation/ui/TasksItemModel.h"
#include "automation/ui/frmSilentPreview.h"
#include "base/PromptShortcuts.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "ui/BusyPointer.h"
#include "ui/PlainLabel.h"
#include "ui/WindowPreparation.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace quelt {
namespace {

const QString TasksHelpText = QStringLiteral(
    "The QuickRename window allows you to rename files and folders using predefined rule sets without loading "
    "Quelt. Simply define a renaming task and press the 'Rename' button to start the process.");

// The action is added to the owner widget, so its shortcut works whenever the list or its children
// have focus, not only while the popup menu is open; the same action object is reused in the
// context menu.
QAction* MenuAction(QWidget* owner, const QString& text, const QString& name, const QKeySequence& key)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(action);
    return action;
}

/// A quick rename of the filled request through the silent preview window.
int RunSilentQuickRename(QuickRenameRequest& request, const Settings& settings, UserPrompt& prompt)
{
    // The preview window runs modally, and its outcome is mapped to a program exit code by
    // ExitStatusOf.
    frmSilentPreview window(request, settings, prompt);
    window.exec();
    return ExitStatusOf(window.outcome());
}

} // namespace

frmQuickRename::frmQuickRename(QuickRenameRequest& request, const Settings& settings, UserPrompt& prompt,
                               const QString& tasksPath, QWidget* parent)
    : QDialog(parent), request_(request), settings_(settings), prompt_(prompt), tasks_(tasksPath)
{
    setObjectName(QStringLiteral("frmQuickRename"));
    setWindowTitle(QStringLiteral(" QuickRename with Quelt"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);

    auto* folderRow = new QHBoxLayout;
    auto* txtFolder = new QLineEdit;
    txtFolder->setObjectName(QStringLiteral("txtFolder"));
    txtFolder->setReadOnly(true);
    txtFolder->setToolTip(QStringLiteral("The affected folder."));
    txtFolder->setText(request_.folder);
    auto* folderLabel = new QLabel(QStringLiteral("Selected Folder:"));
    folderLabel->setBuddy(txtFolder);
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(txtFolder, 1);
    layout->addLayout(folderRow);

    auto* fraTasks = new QGroupBox(QStringLiteral(" Choose renaming task: "));
    fraTasks->setObjectName(QStringLiteral("fraTasks"));
    auto* frameLayout = new QVBoxLayout(fraTasks);
    model_ = new TasksItemModel(tasks_, this);
    // Each list change then resets the whole model, so views re-read every row and lose their
    // selection; the callers below reselect a row afterwards.
    tasks_.setObserver([this] { model_->beginChange(); }, [this] { model_->endChange(); });
    lvwTasks_ = new QTreeView;
    lvwTasks_->setObjectName(QStringLiteral("lvwTasks"));
    lvwTasks_->setModel(model_);
    lvwTasks_->setRootIsDecorated(false);
    lvwTasks_->setUniformRowHeights(true);
    lvwTasks_->setAllColumnsShowFocus(true);
    lvwTasks_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwTasks_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwTasks_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwTasks_->setToolTip(QStringLiteral("Right-click to pop up the edit menu."));
    lvwTasks_->setContextMenuPolicy(Qt::CustomContextMenu);
    lvwTasks_->setMinimumSize(fontMetrics().averageCharWidth() * 80, fontMetrics().height() * 10);
    lvwTasks_->header()->setStretchLastSection(false);
    // Column 1, Rules File, takes the spare width instead of the last column, and column 0 starts
    // 24 average characters wide.
    lvwTasks_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    lvwTasks_->header()->resizeSection(0, fontMetrics().averageCharWidth() * 24);
    frameLayout->addWidget(lvwTasks_);
    layout->addWidget(fraTasks, 1);

    auto* helpCaption = PlainLabel(QStringLiteral("H E L P"), QStringLiteral("lblHelpCaption"));
    QFont bold = helpCaption->font();
    bold.setBold(true);
    helpCaption->setFont(bold);
    auto* lblHelp = PlainLabel(TasksHelpText, QStringLiteral("lblHelp"));
    lblHelp->setWordWrap(true);
    layout->addWidget(helpCaption);
    layout->addWidget(lblHelp);

    auto* cmdRename = new QPushButton(QStringLiteral("&Rename"));
    cmdRename->setObjectName(QStringLiteral("cmdRename"));
    cmdRename->setToolTip(QStringLiteral("Start the renaming process."));
    cmdRename->setDefault(true);
    auto* cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdRename);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    mnuNewTask_ = MenuAction(lvwTasks_, QStringLiteral("&New Task"), QStringLiteral("mnuNewTask"),
                             QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuModify_ = MenuAction(lvwTasks_, QStringLiteral("&Modify"), QStringLiteral("mnuModify"),
                            QKeySequence(Qt::CTRL | Qt::Key_M));
    mnuRemove_ = MenuAction(lvwTasks_, QStringLiteral("&Remove"), QStringLiteral("mnuRemove"),
                            QKeySequence(Qt::Key_Delete));
    mnuSave_ = MenuAction(lvwTasks_, QStringLiteral("&Save tasks list"), QStringLiteral("mnuSaveTasks"),
                          QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(mnuNewTask_, &QAction::triggered, this, &frmQuickRename::newTask);
    connect(mnuModify_, &QAction::triggered, this, &frmQuickRename::modifyTask);
    connect(mnuRemove_, &QAction::triggered, this, &frmQuickRename::removeTask);
    connect(mnuSave_, &QAction::triggered, this, &frmQuickRename::saveTasks);
    connect(lvwTasks_, &QWidget::customContextMenuRequested, this, &frmQuickRename::showContextMenu);
    connect(lvwTasks_, &QAbstractItemView::doubleClicked, this, &frmQuickRename::renameTask);
    connect(cmdRename, &QPushButton::clicked, this, &frmQuickRename::renameTask);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQuickRename::cancel);

    PrepareWindow(this, settings_);
    {
        const BusyPointer busy;
        // The busy pointer is shown only while load() reads the tasks file.
        tasks_.load();
    }
    // Selects the first task if there is one; on an empty list selectRow ignores row 0.
    selectRow(0);
    MatchMenu();
    // The keys of the list (arrows, Ctrl+N...) work from the start; Return still presses "&Rename".
    lvwTasks_->setFocus();
    resize(sizeHint());
}

frmQuickRename::~frmQuickRename() = default;

int frmQuickRename::selectedRow() const
{
    const QModelIndexList rows = lvwTasks_->selectionModel()->selectedRows();
    // Returns -1 when nothing is selected; with single selection there is at most one selected
    // row.
    return rows.isEmpty() ? -1 : rows.front().row();
}

void frmQuickRename::selectRow(int row)
{
    // Out-of-range rows, including -1 and every row of an empty list, are ignored, and the
    // selection stays as it was.
    if (row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex index = model_->index(row, 0);
    lvwTasks_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lvwTasks_->setCurrentIndex(index);
}

void frmQuickRename::MatchMenu()
{
    mnuModify_->setEnabled(tasks_.canModify());
    mnuRemove_->setEnabled(tasks_.canModify());
    mnuSave_->setEnabled(tasks_.canSave());
}

void frmQuickRename::showContextMenu(const QPoint& position)
{
    QMenu menu(this);
    menu.addAction(mnuNewTask_);
    menu.addSeparator();
    menu.addAction(mnuModify_);
    menu.addAction(mnuRemove_);
    menu.addSeparator();
    menu.addAction(mnuSave_);
    menu.exec(lvwTasks_->viewport()->mapToGlobal(position));
}

void frmQuickRename::openTaskDialog(bool isNew)
{
    const int selected = selectedRow();
    // Modify needs a selected row; a new task starts from TaskList::newTaskValues() whatever is
    // selected.
    if (!isNew && selected < 0)
        return;
    frmTask dialog(isNew ? TaskList::newTaskValues() : tasks_.valuesOf(selected), isNew, settings_, prompt_, this);
    if (askFileName_)
        dialog.setFileNameAsker(askFileName_);
    int result = QDialog::Rejected;
    // With a test hook the dialog is never shown: the hook fills and closes it, and its result()
    // then decides as exec() would.
    if (dialogHook_) {
        dialogHook_(dialog);
        result = dialog.result();
    } else {
        result = dialog.exec();
    }
    // A cancelled dialog leaves the list untouched but still refreshes the menu.
    if (result != QDialog::Accepted) {
        MatchMenu();
        return;
    }
    // applyDialog returns the row of the added or changed task, which is reselected after the
    // model reset.
    const int row = tasks_.applyDialog(dialog.values(), isNew, selected);
    selectRow(row);
    MatchMenu();
}

void frmQuickRename::newTask()
{
    openTaskDialog(true);
}

void frmQuickRename::modifyTask()
{
    openTaskDialog(false);
}

void frmQuickRename::removeTask()
{
    const int row = selectedRow();
    const bool removed = tasks_.remove(row, prompt_);
    // After a removal, the same row index holds the next task, and min() steps back when the last
    // row went. For example, removing row 4 of 5 leaves 4 rows, so row 3 is selected. If nothing
    // was removed, the old row is kept.
    selectRow(removed ? std::min(row, model_->rowCount() - 1) : row);
    MatchMenu();
}

void frmQuickRename::saveTasks()
{
    tasks_.saveFromMenu(prompt_);
    MatchMenu();
}

void frmQuickRename::renameTask()
{
    // prepareRun fills request_ from the selected task and picks the next step: Nothing keeps the
    // window open, EndProgram ends with ExitCannotRun, and any other step runs the rename.
    const TaskRunStep step = tasks_.prepareRun(selectedRow(), request_.folder, prompt_, request_);
    MatchMenu();
    if (step == TaskRunStep::Nothing)
        return;
    if (step == TaskRunStep::EndProgram) {
        endProgram(ExitCannotRun);
        return;
    }
    // The window is hidden, not closed, while the run is on screen, and it ends only after the run
    // has returned its status.
    hide();
    exitStatus_ = runner_ ? runner_(request_) : RunSilentQuickRename(request_, settings_, prompt_);
    endProgram(exitStatus_);
}

void frmQuickRename::cancel()
{
    endProgram(ExitDone);
}

void frmQuickRename::endProgram(int status)
{
    // The program ends whatever the answer; Yes saves the changes first.
    tasks_.askToSaveOnClose(prompt_, /*cancellable=*/false);
    // ending_ makes any later reject() close straight away without asking about saving again.
    exitStatus_ = status;
    ending_ = true;
    // Only ExitDone maps to Accepted. ShowQuickRenameTasks ignores exec()'s result and reads
    // exitStatus() instead.
    done(status == ExitDone ? QDialog::Accepted : QDialog::Rejected);
}

void frmQuickRename::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window is centred on every show, but the empty-list notice is given only on the first
    // one.
    CentreOnScreen(this);
    if (!firstActivation_)
        return;
    firstActivation_ = false;
    // A zero timer defers the notice until the window is on screen, rather than running it inside
    // the show event.
    QTimer::singleShot(0, this, [this] {
        if (tasks_.tasks().empty())
            Inform(prompt_, QStringLiteral("Tasks list is empty. To add a task, right-click ==> New Task"),
                   QStringLiteral("No tasks found"));
    });
}

void frmQuickRename::reject()
{
    // Escape and the close box (QDialog's closeEvent calls this): the question may keep the window open.
    if (ending_) {
        // Once the program is ending, the window closes without asking again.
        QDialog::reject();
        return;
    }
    // Unlike endProgram, this call does not pass cancellable as false. A false answer keeps the
    // window open with ending_ unset, and exitStatus_ keeps its current value.
    if (tasks_.askToSaveOnClose(prompt_)) {
        ending_ = true;
        QDialog::reject();
    }
}

int ShowQuickRenameTasks(QuickRenameRequest& request, const Settings& settings, UserPrompt& prompt)
{
    // Uses the default tasks file path. The status comes from exitStatus(), not from exec().
    frmQuickRename window(request, settings, prompt);
    window.exec();
    return window.exitStatus();
}

} // namespace quelt
