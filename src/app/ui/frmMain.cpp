/*
 * The main window is a vertical splitter. The item area is on top, beside the menu frame of
 * buttons, and the rules panel is below. The item area stacks the list panel, shown in list mode,
 * over the scan panel, shown in scan mode. The window holds the list, the tree, the rules and the
 * scan counters that the panels, the instant-preview runner and the actions work on. Menu actions
 * are bound by name in connectActions. Changes of mode, folders-only and preview are reported
 * through match, which gives the actions a MatchStep and a fresh MainState. Renaming, command
 * lines, geometry and tool windows go to helper objects made in the constructor.
 */
#include "app/ui/frmMain.h"

#include "app/InlinePreview.h"
#include "app/ListCommands.h"
#include "app/ui/InstantPreviewRunner.h"
#include "app/ui/ListPanel.h"
#include "app/ui/MainCommandLine.h"
#include "app/ui/MainGeometry.h"
#include "app/ui/MainRenaming.h"
#include "app/ui/MenuFrame.h"
#include "app/ui/ScanPanel.h"
#include "base/PromptShortcuts.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "engine/ItemListSort.h"
#include "engine/PreviewEngine.h"
#include "engine/ScanFolder.h"
#include "platform/ProgramFiles.h"
#include "rules/ui/RulesPanel.h"
#include "ui/ProgressPanel.h"
#include "ui/Units.h"
#include "ui/UserFont.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace quelt {
namespace {

const QString Ready = QStringLiteral("Ready...");
// The smallest window size, in pixels.
constexpr QSize MinimumWindowSize(735, 530);
// Frame limits in twips.
constexpr int ScanFrameMinTwips = 3975;
// A twip is 1/1440 inch, so at 96 dots per inch 15 twips make a pixel. The scan frame is then at
// least 265 pixels high and the rules frame at least 201.
constexpr int RulesFrameMinTwips = 3015;

QString Quoted(const QString& text)
{
    return u'"' + text + u'"';
}

// The question asked before a folders-only switch that would clear a non-empty list. Each pair of
// \r\n leaves a blank line between the question and the explanation.
QString ModeQuestion(bool foldersOn)
{
    return foldersOn ? QStringLiteral("Switch to ") + Quoted(QStringLiteral("Folders Mode")) +
                           QStringLiteral(" and clear the current list?\r\n\r\n"
                                          "Use this mode to apply rules to folders instead of files.")
                     : QStringLiteral("Switch to ") + Quoted(QStringLiteral("Files Mode")) +
                           QStringLiteral(" and clear the current list?\r\n\r\n"
                                          "Use this mode to apply rules to files instead of folders.");
}

} // namespace

// ---- Handlers of the actions, by name ----

void frmMain::connectActions()
{
    // Each named action gets its handler through setHandler. The list and tree export menus share
    // the same two exportList calls.
    const std::pair<const char*, std::function<void()>> handlers[] = {
        {"actF5", [this] { onF5(); }},
        {"actScanKey", [this] { scanPanel_->scan(); }},
        {"actCtrlA", [this] { onCtrlA(); }},
        {"actAddFolders",
         [this] {
             // Add Folder(s) does nothing in scan mode, because the dialog fills only the flat
             // list.
             if (listMode())
                 listPanel_->addFolders(scanPanel_->folderModel(), statusText_);
         }},
        {"actPreview", [this] { previewAndRename(); }},
        {"actRefresh", [this] { refreshPreview(); }},
        {"actProperties", [this] { tools_->showProperties(); }},
        {"actImportRules", [this] { rulesPanel_->importRules(); }},
        {"actExportRules", [this] { rulesPanel_->exportRules(); }},
        {"actEditRule", [this] { rulesPanel_->editSelectedRule(); }},
        {"actTagGenerator", [this] { tools_->openTagGenerator(); }},
        {"actHelp", [this] { tools_->showHelp(); }},
        {"actWebSite", [] { QDesktopServices::openUrl(QUrl(ProductWebSite)); }},
        {"actAbout", [this] { tools_->showAbout(); }},
        {"actCheckUpdate", [this] { tools_->checkForUpdate(); }},
        {"mnuListExportText", [this] { tools_->exportList(false); }},
        {"mnuListExportHtml", [this] { tools_->exportList(true); }},
        {"mnuTreeExportText", [this] { tools_->exportList(false); }},
        {"mnuTreeExportHtml", [this] { tools_->exportList(true); }},
    };
    for (const auto& [name, handler] : handlers)
        actions_->setHandler(name, handler);
    actions_->setEditID3Handler([this] { tools_->editTags(); });
    // Each sort action carries its DisplaySortMode as data. It sorts the collection that is shown:
    // the flat list in list mode, the tree in scan mode.
    for (QAction* sort : actions_->sortActions())
        connect(sort, &QAction::triggered, this,
                [this, sort] { listPanel_->sortList(listMode() ? list_ : tree_, sort->data().value<DisplaySortMode>()); });
}

MainState frmMain::state() const
{
    // A snapshot of the window, built fresh for each match call.
    MainState s;
    s.listMode = listMode();
    s.foldersOnly = foldersOnly();
    s.instantPreview = instantPreviewOn();
    s.shownAny = listMode() ? !list_.empty() : !tree_.empty();
    s.scanFoundItems = scanCounters_.foundItems > 0;
    // found needs both a scan that counted items and a tree that still holds some. scanFoundItems
    // stays on until the counters are reset, even after the tree is cleared.
    s.found = s.scanFoundItems && !tree_.empty();
    s.treeItemCurrent = scanPanel_->currentNodeIsItem();
    // The preview is idle only when the runner waits for nothing and the shared EngineRunning flag
    // is off.
    s.previewIdle = !preview_->waiting() && !EngineRunning;
    return s;
}

void frmMain::match(MatchStep step)
{
    actions_->match(step, state());
}

// ---- Construction ----

frmMain::frmMain(const MainWindowServices& services, QWidget* parent)
    : QMainWindow(parent), settings_(services.settings), scanState_(services.scanState), prompt_(services.prompt)
{
    setObjectName(QStringLiteral("frmMain"));
    renaming_ = std::make_unique<MainRenaming>(*this);
    setWindowTitle(ProgramTitle);
    setMinimumSize(MinimumWindowSize);
    // WindowStart owns the window through a unique_ptr, so closing must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    actions_ = new MainActions(this);

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    rulesSplitter_ = new QSplitter(Qt::Vertical, central);
    rulesSplitter_->setObjectName(QStringLiteral("Resizer2"));
    rulesSplitter_->setChildrenCollapsible(false);

    auto* top = new QWidget(rulesSplitter_);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    itemArea_ = new QStackedWidget(top);
    buildScanPanel();
    buildListPanel();
    // The list panel is index 0; switchMode returns to list mode with setCurrentIndex(0).
    itemArea_->addWidget(listPanel_);
    itemArea_->addWidget(scanPanel_);
    topLayout->addWidget(itemArea_, 1);
    topLayout->addWidget(buildMenuFrame());
    top->setMinimumHeight(TwipsToPixelsY(this, ScanFrameMinTwips));

    // The panel is the " Added Rules " frame itself.
    rulesPanel_ = new RulesPanel(rules_, prompt_, rulesSplitter_);
    rulesPanel_->setMinimumHeight(TwipsToPixelsY(this, RulesFrameMinTwips));
    rulesSplitter_->addWidget(top);
    rulesSplitter_->addWidget(rulesPanel_);
    // A 3 to 2 split: extra height goes 60 percent to the item area and 40 percent to the rules.
    rulesSplitter_->setStretchFactor(0, 3);
    rulesSplitter_->setStretchFactor(1, 2);
    outer->addWidget(rulesSplitter_);
    // The status bar below keeps the frames apart from the window's edge; without
    // a margin of its own the minimum height leaves every control its room.
    const QMargins margins = outer->contentsMargins();
    outer->setContentsMargins(margins.left(), margins.top(), margins.right(), 0);
    setCentralWidget(central);

    statusText_ = new QLabel(Ready);
    statusText_->setObjectName(QStringLiteral("lblStatus"));
    statusTip_ = new QLabel;
    statusTip_->setObjectName(QStringLiteral("lblTip"));
    statusBar()->addWidget(statusText_, 1);
    statusBar()->addPermanentWidget(statusTip_);
    MarkUserFont(statusBar());
    MarkUserFont(statusText_);
    MarkUserFont(rulesPanel_->view());

    // The handlers are bound only after every panel exists. The action handlers that use tools_
    // run later, from the event loop, after tools_ is made at the end.
    connectActions();
    connectSignals();

    // Start in list mode with the stored folders-only and instant-preview boxes.
    listPanel_->foldersOnlyBox()->setChecked(scanState_.GetFolders != 0);
    // Both panels' boxes get the stored value, so foldersOnly gives the same answer in either
    // mode.
    scanPanel_->foldersOnlyBox()->setChecked(scanState_.GetFolders != 0);
    listPanel_->instantPreviewBox()->setChecked(settings_.InstantPreview != 0);
    listPanel_->showPreviewColumns(instantPreviewOn());
    // In list mode this clears the list and the tree, then sets the preview columns and the button
    // text to match the box.
    MatchGUISettings(false);
    ListMatchButtons();
    ApplyUserFont(this, settings_);
    geometry_ = new MainGeometry(this, scanPanel_->splitter(), rulesSplitter_, settings_);
    geometry_->restore();
    setStatus(Ready);
    updateUndoButton();
    tools_ = new MainToolWindows(*this);
}

frmMain::~frmMain()
{
    // Drops any pending preview and tells a running scan to stop before the members are destroyed.
    preview_->dropRequest();
    StopRequested = true;
    // The views and models read and observe the lists, which are members: they go first.
    delete takeCentralWidget();
}

void frmMain::buildScanPanel()
{
    scanPanel_ = new ScanPanel({tree_, scanCounters_, settings_, scanState_, prompt_, *actions_},
                               {[this](const QString& text) { setStatus(text); }, [this] { TreeMatchButtons(); },
                                [this](bool recurse, bool attributeFilter) { return scanOptions(recurse, attributeFilter); },
                                [this] { return !listMode(); }});
    // A double-click opens Properties in either view.
    connect(scanPanel_->view(), &QAbstractItemView::doubleClicked, this, [this] { tools_->showProperties(); });
    connect(scanPanel_->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { match(MatchStep::TreeCurrent); });
}

void frmMain::buildListPanel()
{
    // The runner reads list_ and rules_. Through its callbacks it locks rule editing while it
    // runs, asks the window for folders-only and for whether a preview is wanted, and writes the
    // status text.
    preview_ = new InstantPreviewRunner({settings_, prompt_, list_, rules_,
                                         [this](bool running) { rulesPanel_->setEditingEnabled(!running); },
                                         [this] { return foldersOnly(); }, [this](const QString& text) { setStatus(text); },
                                         [this] { return instantPreviewWanted(); }},
                                        this);
    listPanel_ = new ListPanel({list_, settings_, scanState_, prompt_, *actions_, preview_->panel()},
                               {[this] { preview_->cancel(); }, [this] { preview_->request(); },
                                [this] { ListMatchButtons(); }, [this](const QString& text) { setStatus(text); },
                                [this] { return listMode(); },
                                [this](bool recurse, bool attributeFilter) { return scanOptions(recurse, attributeFilter); }});
    preview_->keepUsableWhileRunning(listPanel_->instantPreviewBox());
    connect(listPanel_->view(), &QAbstractItemView::doubleClicked, this, [this] { tools_->showProperties(); });
}

QWidget* frmMain::buildMenuFrame()
{
    auto* frame = new MenuFrame(*actions_);
    cmdSwitchMode_ = frame->button(MenuCommand::SwitchMode);
    cmdPreview_ = frame->button(MenuCommand::Preview);
    cmdUndo_ = frame->button(MenuCommand::Undo);
    connect(cmdSwitchMode_, &QPushButton::clicked, this, &frmMain::switchMode);
    connect(cmdUndo_, &QPushButton::clicked, this, &frmMain::undoLastRun);
    connect(frame->button(MenuCommand::Wizard), &QPushButton::clicked, this,
            [this] { tools_->openWizard(); });
    connect(frame->button(MenuCommand::Options), &QPushButton::clicked, this, [this] { tools_->openOptions(); });
    // Exit closes the window, so it goes through closeEvent and its closeHandler_.
    connect(frame->button(MenuCommand::Exit), &QPushButton::clicked, this, &QWidget::close);
    return frame;
}

void frmMain::connectSignals()
{
    connect(preview_, &InstantPreviewRunner::busy, this, [this] { match(MatchStep::PreviewBusy); });
    // Only a completed preview reports PreviewDone, but the count is shown after either outcome.
    connect(preview_, &InstantPreviewRunner::finished, this, [this](bool completed) {
        if (completed)
            match(MatchStep::PreviewDone);
        showListStatus();
    });
    // Unchecking the box in code emits no clicked signal, so setInstantPreviewBox is called by
    // hand.
    connect(preview_, &InstantPreviewRunner::turnOffAsked, this, [this] {
        listPanel_->instantPreviewBox()->setChecked(false);
        setInstantPreviewBox(false);
    });
    connect(rulesPanel_, &RulesPanel::rulesChanged, preview_, &InstantPreviewRunner::request);
    // These connect to clicked, not toggled, so only the user's clicks run the handlers. Code that
    // sets the boxes does not re-enter them.
    connect(listPanel_->instantPreviewBox(), &QCheckBox::clicked, this, &frmMain::setInstantPreviewBox);
    connect(listPanel_->foldersOnlyBox(), &QCheckBox::clicked, this,
            [this](bool on) { setFoldersOnly(on, listPanel_->foldersOnlyBox()); });
    connect(scanPanel_->foldersOnlyBox(), &QCheckBox::clicked, this,
            [this](bool on) { setFoldersOnly(on, scanPanel_->foldersOnlyBox()); });
    connect(actions_->menu(MainMenu::List), &QMenu::aboutToShow, this, [this] { match(MatchStep::ListMenuShown); });
    connect(actions_->menu(MainMenu::Tree), &QMenu::aboutToShow, this, [this] { match(MatchStep::TreeMenuShown); });
}

// ---- Window state: sizes in twips ----

void frmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Shows raised by the program call placeOnFirstShow; shows sent by the window system, such as
    // restoring from minimised, do not.
    if (!event->spontaneous())
        geometry_->placeOnFirstShow();
}

void frmMain::storeWindowState()
{
    geometry_->store();
    // 1 means list mode and 0 means scan mode.
    settings_.ScanningMode = listMode() ? 1 : 0;
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // When closeHandler_ is set and returns false, the window stays open and none of the steps
    // below run.
    if (closeHandler_ && !closeHandler_()) {
        event->ignore();
        return;
    }
    // The help window is closed, the preview cancelled and scans told to stop before the geometry
    // and mode are stored.
    tools_->closeHelp();
    preview_->cancel();
    StopRequested = true;
    storeWindowState();
    event->accept();
}

// ---- Mode switch and MatchGUISettings ----

void frmMain::switchMode()
{
    // copyTree becomes true only when the user chooses to copy the tree into the list on leaving
    // scan mode.
    bool copyTree = false;
    if (SilentSwitch) {
        // An undo switches without asking: the list is rebuilt from its record.
    } else if (listMode() && !list_.empty()) {
        if (!AskYesNo(prompt_, QStringLiteral("The list is not empty, switch mode and clear list?"), windowTitle()))
            return;
    } else if (!listMode() && !tree_.empty()) {
        // Leaving scan mode with items: Yes copies the tree into the list, No clears it, and
        // Cancel keeps scan mode.
        const PromptAnswer answer =
            prompt_.ask({QStringLiteral("The list is not empty, copy the content of the list and switch mode? "
                                        "(Choosing 'No' will clear the list)"),
                         windowTitle(), PromptIcon::Question, PromptButtons::YesNoCancel, PromptAnswer::Cancel});
        if (answer == PromptAnswer::Cancel)
            return;
        copyTree = answer == PromptAnswer::Yes;
    }
    // Whatever runs is stopped and the counters reset, so state().found is false in the new mode.
    StopRequested = true;
    scanCounters_ = {};
    if (listMode()) {
        preview_->cancel();
        scanPanel_->showScanState(scanState_);
        itemArea_->setCurrentWidget(scanPanel_);
        cmdSwitchMode_->setText(QStringLiteral("Switch to List &Mode"));
        mode_ = ModeScan;
    } else {
        // The scan panel's choices go back to the scan state, and its folders-only box goes to the
        // list panel, so list mode keeps them.
        scanPanel_->storeScanState(scanState_);
        listPanel_->foldersOnlyBox()->setChecked(scanPanel_->foldersOnly());
        itemArea_->setCurrentIndex(0);
        cmdSwitchMode_->setText(QStringLiteral("Switch to Scan &Mode"));
        mode_ = ModeList;
        listPanel_->view()->setFocus();
    }
    // mode_ already holds the new mode, so MatchGUISettings clears and sets up for that mode.
    MatchGUISettings(copyTree);
    if (listMode())
        ListMatchButtons();
    else
        TreeMatchButtons();
}

// In list mode the list is cleared and, when copyTree is true, refilled from the tree, and then
// the tree is cleared. In scan mode both are cleared and the filters are refilled for files or
// folders.
void frmMain::MatchGUISettings(bool copyTree)
{
    StopRequested = true;
    const bool folders = foldersOnly();
    listPanel_->showFoldersTitle(folders);
    match(MatchStep::FoldersOnly);
    if (listMode()) {
        list_.clear();
        if (copyTree)
            list_.appendItemsOf(tree_, settings_.AutoSelectFiles);
        tree_.clear();
        MatchToInstantPreview();
        if (copyTree) {
            ListMatchButtons();
            // Only copied items need a preview at once; an empty list has nothing to show.
            preview_->request();
        }
    } else {
        tree_.clear();
        list_.clear();
        scanPanel_->refillFilters(folders, scanState_.Filter);
        cmdPreview_->setText(QStringLiteral("&Preview && Rename"));
    }
}

void frmMain::MatchToInstantPreview()
{
    const bool on = instantPreviewOn();
    listPanel_->showPreviewColumns(on);
    match(MatchStep::InstantPreview);
    // With instant preview the new names are already shown, so the button only renames.
    cmdPreview_->setText(on ? QStringLiteral("&Rename") : QStringLiteral("&Preview && Rename"));
    ListMatchButtons();
}

void frmMain::ListMatchButtons()
{
    match(MatchStep::List);
}

void frmMain::TreeMatchButtons()
{
    scanPanel_->showCount();
    match(MatchStep::Tree);
}

void frmMain::setStatus(const QString& text)
{
    statusText_->setText(text);
}

void frmMain::showListStatus()
{
    listPanel_->showCount();
}

bool frmMain::foldersOnly() const
{
    // Each panel has its own folders-only box, and the shown panel's box gives the answer.
    // setFoldersOnly keeps the two in step.
    return listMode() ? listPanel_->foldersOnly() : scanPanel_->foldersOnly();
}

bool frmMain::instantPreviewOn() const
{
    return listPanel_->instantPreviewOn();
}

ScanOptions frmMain::scanOptions(bool recurse, bool attributeFilter) const
{
    // Starts from the settings and scan state. The caller's recursion and attribute switch and the
    // window's folders-only then override those values.
    ScanOptions options = ScanOptionsFrom(settings_, scanState_);
    options.recurse = recurse;
    options.foldersOnly = foldersOnly();
    options.attributes.enableAttrFilter = attributeFilter;
    return options;
}

// ---- Instant preview ----

void frmMain::setInstantPreviewBox(bool on)
{
    // Turning on shows the columns and requests a preview. Turning off drops a pending request,
    // empties the list's preview columns and reports PreviewDone.
    if (on) {
        MatchToInstantPreview();
        preview_->request();
        return;
    }
    preview_->dropRequest();
    ClearPreviewColumns(list_);
    MatchToInstantPreview();
    match(MatchStep::PreviewDone);
}

// ---- "&Preview && Rename" ----

void frmMain::previewAndRename()
{
    // With instant preview in list mode, the new names are already computed, so renaming starts
    // directly. Otherwise any instant preview is cancelled, and the preview window opens once
    // ReadyToPreview accepts the shown items and the checked rule count.
    if (instantPreviewOn() && listMode()) {
        renaming_->renameFromList();
        return;
    }
    preview_->cancel();
    if (ReadyToPreview(listMode() ? list_ : tree_, rules_.checkedCount(), prompt_))
        renaming_->openPreviewWindow();
}

// ---- Drops ----

void frmMain::addDroppedPaths(const QStringList& paths)
{
    listPanel_->addDroppedPaths(paths);
}

// ---- Scan mode ----

void frmMain::scanFolder(const QString& folder)
{
    // A folder from outside switches to scan mode first. The list is emptied beforehand, so
    // switchMode asks no question.
    if (listMode()) {
        list_.clear();
        switchMode();
    }
    scanPanel_->setFolderBox(folder);
    scanPanel_->scan();
}

bool frmMain::askFoldersModeSwitch(bool on)
{
    const bool empty = listMode() ? list_.empty() : tree_.empty();
    // When the shown collection is empty, no question is asked.
    return empty || AskYesNo(prompt_, ModeQuestion(on), windowTitle());
}

void frmMain::setFoldersOnly(bool on, QCheckBox* box)
{
    if (!askFoldersModeSwitch(on)) {
        // A refusal puts the clicked box back; the other box was never changed.
        box->setChecked(!on);
        return;
    }
    listPanel_->foldersOnlyBox()->setChecked(on);
    scanPanel_->foldersOnlyBox()->setChecked(on);
    scanState_.GetFolders = on ? 1 : 0;
    MatchGUISettings(false);
    if (listMode()) {
        ListMatchButtons();
        showListStatus();
    } else {
        TreeMatchButtons();
    }
}

// ---- Keys of the window ----

void frmMain::onF5()
{
    // F5 refreshes the preview in list mode and rescans in scan mode.
    if (listMode())
        refreshPreview();
    else
        scanPanel_->scan();
}

void frmMain::onCtrlA()
{
    if (listMode())
        listPanel_->selectAll();
    else
        scanPanel_->popUpCheckMenu();
}

bool frmMain::loadRulesFile(const QString& path)
{
    const bool loaded = rulesPanel_->importRulesFile(path, false);
    preview_->request();
    return loaded;
}

// ---- "Refresh" and "&Properties" ----

void frmMain::refreshPreview()
{
    // Refresh runs the preview at once, but only when instantPreviewWanted allows it.
    if (instantPreviewWanted())
        preview_->run();
}

void frmMain::selectShownItem(qsizetype position)
{
    // position is a row of the list in list mode and a node of the tree in scan mode.
    if (listMode())
        listPanel_->selectRow(position);
    else
        scanPanel_->selectNode(position);
}

// ---- The renaming road (MainRenaming) ----

MainListHost& frmMain::mainListHost()
{
    return *renaming_;
}

void frmMain::updateUndoButton()
{
    renaming_->updateUndoButton();
}

void frmMain::undoLastRun()
{
    renaming_->undoLastRun();
}

// ---- Command line of the start and of a second start ----

void frmMain::ProcessCommandLine(const QStringList& arguments)
{
    MainCommandLine(*this).process(arguments);
}

// ---- Start-up and shutdown ----

void frmMain::applyStoredState()
{
    // Always on top is applied whether or not SaveState is on.
    setWindowFlag(Qt::WindowStaysOnTopHint, settings_.AlwaysOnTop);
    // With SaveState, the stored boxes, scan options and geometry come back. Without it, the scan
    // panel gets default options built from the program folder.
    if (settings_.SaveState) {
        listPanel_->instantPreviewBox()->setChecked(settings_.InstantPreview != 0);
        listPanel_->foldersOnlyBox()->setChecked(settings_.GetFolders != 0);
        scanPanel_->showStartOptions(settings_);
        geometry_->restore();
    } else {
        scanPanel_->showDefaultOptions(platform::ProgramFolder());
    }
    // Runs in both cases, so the preview columns and the button text match the box.
    MatchToInstantPreview();
}

void frmMain::storeShownState()
{
    StoreShownMode({listMode(), instantPreviewOn(), foldersOnly(), scanPanel_->folder(), scanPanel_->filter(),
                    scanPanel_->includeSubfolders()},
                   scanState_, settings_);
    // A minimised window is restored to normal before storeWindowState stores the geometry.
    if (isMinimized())
        showNormal();
    storeWindowState();
}

} // namespace quelt
