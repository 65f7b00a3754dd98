#include "app/ui/frmMain.h"

#include "app/HelpFiles.h"
#include "app/InlinePreview.h"
#include "app/ListCommands.h"
#include "app/ui/FileListView.h"
#include "app/ui/ItemListItemModel.h"
#include "app/ui/ListExportDialog.h"
#include "app/ui/StatusTipCycle.h"
#include "app/ui/frmAbout.h"
#include "app/ui/frmHelp.h"
#include "app/ui/frmOptions.h"
#include "app/ui/frmUpdateCheck.h"
#include "automation/CommandLine.h"
#include "automation/ui/frmCommandLineHelp.h"
#include "automation/ui/frmWizard.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "engine/ItemListSort.h"
#include "engine/PreviewEngine.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFiles.h"
#include "renaming/RecoveryFile.h"
#include "renaming/RenameRun.h"
#include "renaming/Undo.h"
#include "renaming/ui/frmPreview.h"
#include "renaming/ui/frmRenaming.h"
#include "renaming/ui/frmUndo.h"
#include "rules/ui/RulesPanel.h"
#include "ui/BusyGuard.h"
#include "ui/CheckBoxKeys.h"
#include "ui/FolderBox.h"
#include "ui/FolderTreeIcons.h"
#include "ui/FolderTreeReveal.h"
#include "ui/MoveIcon.h"
#include "ui/Units.h"
#include "ui/UserFont.h"
#include "ui/WindowProgressSink.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QScreen>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace quelt {
namespace {

const QString Ready = QStringLiteral("Ready...");
constexpr int OverloadTick = 1000; // ms
constexpr QSize MinimumWindowSize(735, 530);
// Splitter limits in twips.
constexpr int FolderTreeMinTwips = 2750;
constexpr int FileTreeMinTwips = 2000;
constexpr int ScanFrameMinTwips = 3975;
constexpr int RulesFrameMinTwips = 3015;
// A sort yields twice per DoEventsTimeout: its last step, reordering the list and
// the views, cannot yield, and the window still answers within DoEventsTimeout.
constexpr int SortYieldsPerTimeout = 2;

QString Quoted(const QString& text)
{
    return u'"' + text + u'"';
}

QString ModeQuestion(bool foldersOn)
{
    return foldersOn ? QStringLiteral("Switch to ") + Quoted(QStringLiteral("Folders Mode")) +
                           QStringLiteral(" and clear the current list?\r\n\r\n"
                                          "Use this mode to apply rules to folders instead of files.")
                     : QStringLiteral("Switch to ") + Quoted(QStringLiteral("Files Mode")) +
                           QStringLiteral(" and clear the current list?\r\n\r\n"
                                          "Use this mode to apply rules to files instead of folders.");
}

QPushButton* Button(const QString& text, const QString& name, QWidget* parent = nullptr)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

QCheckBox* CheckBox(const QString& text, const QString& name)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    return box;
}

/// A button that pops up a menu under itself and shows the drop-down arrow of one.
QPushButton* MenuButton(const QString& text, const QString& name, QMenu* menu)
{
    QPushButton* button = Button(text, name);
    button->setMenu(menu);
    return button;
}

} // namespace

// ---- Actions: one table of captions, keys and handlers ----

struct frmMain::ActionEntry {
    const char* name;
    const char* text;
    QKeySequence key;
    void (frmMain::*handler)();
    Qt::ShortcutContext context = Qt::WindowShortcut;
};

void frmMain::buildActions()
{
    const ActionEntry entries[] = {
        // Window keys (seen before the controls).
        {"actF5", "Refresh / Scan", QKeySequence(Qt::Key_F5), &frmMain::onF5},
        {"actScanKey", "&Scan", QKeySequence(Qt::CTRL | Qt::Key_S), &frmMain::startScan},
        {"actCtrlA", "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A), &frmMain::onCtrlA},
        {"actAddFiles", "Add &File(s)", QKeySequence(Qt::CTRL | Qt::Key_O), &frmMain::addFiles},
        {"actAddFolders", "Add F&older(s)", QKeySequence(Qt::CTRL | Qt::Key_F), &frmMain::addFolders},
        {"actImportList", "&Import List from File", QKeySequence(Qt::CTRL | Qt::Key_L), &frmMain::importList},
        {"actPreview", "&Preview && Rename", QKeySequence(Qt::CTRL | Qt::Key_P), &frmMain::previewAndRename},
        // List commands.
        {"actRemoveSelected", "Remove &Selected", QKeySequence(Qt::Key_Delete), &frmMain::removeSelected,
         Qt::WidgetShortcut},
        {"actCropSelection", "&Crop Selection", {}, &frmMain::cropSelection},
        {"actRemoveAll", "&Remove All", QKeySequence(Qt::SHIFT | Qt::Key_Delete), &frmMain::removeAll,
         Qt::WidgetShortcut},
        {"actRemoveDeadLinks", "Remove Dead Links", {}, &frmMain::removeDeadLinks},
        {"actRemovePhysically", "Physically Remove Files", {}, &frmMain::removeFilesPhysically},
        {"actSelectNone", "Select &None", QKeySequence(Qt::CTRL | Qt::Key_D), &frmMain::selectNone,
         Qt::WidgetShortcut},
        {"actInvertSelection", "Invert Selection", {}, &frmMain::invertSelection},
        {"actSelectChecked", "Select Checked", {}, nullptr},
        {"actSelectUnchecked", "Select Unchecked", {}, nullptr},
        {"actCheckAll", "C&heck All", {}, nullptr},
        {"actUncheckAll", "Un&check All", {}, nullptr},
        {"actCheckSelected", "&Check Selected", QKeySequence(Qt::CTRL | Qt::Key_C), nullptr, Qt::WidgetShortcut},
        {"actUncheckSelected", "&Uncheck Selected", {}, nullptr},
        {"actUncheckInvalid", "Uncheck Invalid Names", {}, &frmMain::uncheckInvalid},
        {"actRefresh", "Refresh", {}, &frmMain::refreshPreview},
        {"actMoveTop", "Move to Top", QKeySequence(Qt::ALT | Qt::Key_Home), nullptr, Qt::WidgetShortcut},
        {"actMoveUp", "Move Up", QKeySequence(Qt::ALT | Qt::Key_Up), nullptr, Qt::WidgetShortcut},
        {"actMoveDown", "Move Down", QKeySequence(Qt::ALT | Qt::Key_Down), nullptr, Qt::WidgetShortcut},
        {"actMoveBottom", "Move to Bottom", QKeySequence(Qt::ALT | Qt::Key_End), nullptr, Qt::WidgetShortcut},
        // Tree commands.
        {"actExpandAll", "&Expand All", {}, nullptr},
        {"actCollapseAll", "&Collapse All", {}, nullptr},
        {"actTreeCheckAll", "Check &All", {}, nullptr},
        {"actTreeUncheckAll", "Uncheck A&ll", {}, nullptr},
        {"actTreeInvert", "Invert Checked", {}, nullptr},
        {"actTreeRename", "&Rename", QKeySequence(Qt::Key_F2), &frmMain::treeRenameSelected, Qt::WidgetShortcut},
    };
    for (const ActionEntry& entry : entries) {
        auto* act = new QAction(QString::fromUtf8(entry.text), this);
        act->setObjectName(QString::fromLatin1(entry.name));
        if (!entry.key.isEmpty()) {
            act->setShortcut(entry.key);
            act->setShortcutContext(entry.context);
        }
        if (entry.handler)
            connect(act, &QAction::triggered, this, entry.handler);
        actions_.insert(act->objectName(), act);
    }
    // Actions whose handler takes an argument.
    connect(action("actSelectChecked"), &QAction::triggered, this, [this] { selectChecked(true); });
    connect(action("actSelectUnchecked"), &QAction::triggered, this, [this] { selectChecked(false); });
    connect(action("actCheckAll"), &QAction::triggered, this, [this] { checkRows(true, true); });
    connect(action("actUncheckAll"), &QAction::triggered, this, [this] { checkRows(true, false); });
    connect(action("actCheckSelected"), &QAction::triggered, this, [this] { checkRows(false, true); });
    connect(action("actUncheckSelected"), &QAction::triggered, this, [this] { checkRows(false, false); });
    connect(action("actMoveTop"), &QAction::triggered, this, [this] { moveRows(MoveDirection::Top); });
    connect(action("actMoveUp"), &QAction::triggered, this, [this] { moveRows(MoveDirection::Up); });
    connect(action("actMoveDown"), &QAction::triggered, this, [this] { moveRows(MoveDirection::Down); });
    connect(action("actMoveBottom"), &QAction::triggered, this, [this] { moveRows(MoveDirection::Bottom); });
    connect(action("actExpandAll"), &QAction::triggered, this, [this] { tvwFiles_->expandAll(); });
    connect(action("actCollapseAll"), &QAction::triggered, this, [this] { tvwFiles_->collapseAll(); });
    connect(action("actTreeCheckAll"), &QAction::triggered, this, [this] { checkTree(1); });
    connect(action("actTreeUncheckAll"), &QAction::triggered, this, [this] { checkTree(0); });
    connect(action("actTreeInvert"), &QAction::triggered, this, [this] { checkTree(2); });
}

QAction* frmMain::action(const char* name) const
{
    return actions_.value(QString::fromLatin1(name));
}

// ---- Construction ----

frmMain::frmMain(const MainWindowServices& services, QWidget* parent)
    : QMainWindow(parent), settings_(services.settings), scanState_(services.scanState), prompt_(services.prompt),
      folderIcons_(std::make_unique<FolderTreeIcons>())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(ProgramTitle);
    setMinimumSize(MinimumWindowSize);
    setAttribute(Qt::WA_DeleteOnClose, false);

    buildActions();
    buildMenus();

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    rulesSplitter_ = new QSplitter(Qt::Vertical, central);
    rulesSplitter_->setObjectName(QStringLiteral("Resizer2"));
    rulesSplitter_->setChildrenCollapsible(false);

    auto* top = new QWidget(rulesSplitter_);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    itemArea_ = new QStackedWidget(top);
    scanArea_ = new QWidget;
    buildScanArea(scanArea_);
    auto* listArea = new QWidget;
    buildListArea(listArea);
    itemArea_->addWidget(listArea);
    itemArea_->addWidget(scanArea_);
    topLayout->addWidget(itemArea_, 1);
    topLayout->addWidget(buildMenuFrame());
    top->setMinimumHeight(TwipsToPixelsY(this, ScanFrameMinTwips));

    // The panel is the " Added Rules " frame itself.
    rulesPanel_ = new RulesPanel(rules_, prompt_, rulesSplitter_);
    rulesPanel_->setMinimumHeight(TwipsToPixelsY(this, RulesFrameMinTwips));
    rulesSplitter_->addWidget(top);
    rulesSplitter_->addWidget(rulesPanel_);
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

    delayTimer_.setParent(this);
    delayTimer_.setObjectName(QStringLiteral("tmrDelayPreview"));
    delayTimer_.setSingleShot(true);
    overloadTimer_.setParent(this);
    overloadTimer_.setObjectName(QStringLiteral("tmrOverload"));
    overloadTimer_.setInterval(OverloadTick);
    connectSignals();
    buildPropertiesAndRefresh();
    connectFolderBox();

    for (const char* key : {"actF5", "actScanKey", "actCtrlA", "actAddFiles", "actAddFolders", "actImportList",
                            "actPreview"})
        addAction(action(key));
    auto* importRules = new QAction(QStringLiteral("Import Rules"), this);
    importRules->setObjectName(QStringLiteral("actImportRules"));
    importRules->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(importRules, &QAction::triggered, rulesPanel_, &RulesPanel::importRules);
    auto* exportRules = new QAction(QStringLiteral("Export Rules"), this);
    exportRules->setObjectName(QStringLiteral("actExportRules"));
    exportRules->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(exportRules, &QAction::triggered, rulesPanel_, &RulesPanel::exportRules);
    auto* editRule = new QAction(QStringLiteral("Edit Rule"), this);
    editRule->setObjectName(QStringLiteral("actEditRule"));
    editRule->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    connect(editRule, &QAction::triggered, rulesPanel_, &RulesPanel::editSelectedRule);
    addActions({importRules, exportRules, editRule});
    for (QAction* act : {importRules, exportRules, editRule})
        actions_.insert(act->objectName(), act);

    // Start in list mode with the stored folders-only and instant-preview boxes.
    chkListSearchDirs_->setChecked(scanState_.GetFolders != 0);
    chkSearchDirs_->setChecked(scanState_.GetFolders != 0);
    chkInstantPreview_->setChecked(settings_.InstantPreview != 0);
    listModel_->setInstantPreview(instantPreviewOn());
    MatchGUISettings(false);
    ListMatchButtons();
    ApplyUserFont(this, settings_);
    restoreWindowState();
    setStatus(Ready);
    cmdUndo_ = findChild<QPushButton*>(QStringLiteral("cmdUndo"));
    cmdUndo_->setToolTip(QStringLiteral("Undo last renaming process"));
    connect(cmdUndo_, &QPushButton::clicked, this, &frmMain::undoLastRun);
    updateUndoButton();
    buildToolWindows();
}

frmMain::~frmMain()
{
    delayTimer_.stop();
    overloadTimer_.stop();
    EngineControl.requestStop();
    StopRequested = true;
    // The views and models read and observe the lists, which are members: they go first.
    delete takeCentralWidget();
    delete listModel_;
    delete treeModel_;
}

void frmMain::buildMenus()
{
    listMenu_ = new QMenu(this);
    listAddMenu_ = listMenu_->addMenu(QStringLiteral("Add"));
    listAddMenu_->addActions({action("actAddFiles"), action("actAddFolders"), action("actImportList")});
    listSelectMenu_ = listMenu_->addMenu(QStringLiteral("Select"));
    listSelectMenu_->addActions({action("actCtrlA"), action("actSelectNone"), action("actInvertSelection")});
    listSelectMenu_->addSeparator();
    listSelectMenu_->addActions({action("actSelectChecked"), action("actSelectUnchecked")});
    listCheckMenu_ = listMenu_->addMenu(QStringLiteral("Check"));
    listCheckMenu_->addActions({action("actCheckAll"), action("actUncheckAll"), action("actCheckSelected"),
                                action("actUncheckSelected")});
    listCheckMenu_->addSeparator()->setObjectName(QStringLiteral("sepUncheckInvalid"));
    listCheckMenu_->addAction(action("actUncheckInvalid"));
    listRemoveMenu_ = listMenu_->addMenu(QStringLiteral("Remove"));
    listRemoveMenu_->addActions({action("actRemoveSelected"), action("actCropSelection"), action("actRemoveAll"),
                                 action("actRemoveDeadLinks")});
    listRemoveMenu_->addSeparator()->setObjectName(QStringLiteral("sepRemovePhysically"));
    listRemoveMenu_->addAction(action("actRemovePhysically"));
    listMenu_->addSeparator()->setObjectName(QStringLiteral("sepRefresh"));
    listMenu_->addAction(action("actRefresh"));

    sortMenu_ = new QMenu(this);
    static const std::pair<const char*, DisplaySortMode> sorts[] = {
        {"Name (Ascending)", DisplaySortMode::NameAscending},
        {"Name (Descending)", DisplaySortMode::NameDescending},
        {"Modified (Ascending)", DisplaySortMode::ModifiedAscending},
        {"Modified (Descending)", DisplaySortMode::ModifiedDescending},
        {"Size (Ascending)", DisplaySortMode::SizeAscending},
        {"Size (Descending)", DisplaySortMode::SizeDescending},
        {"Numeric Value (Ascending)", DisplaySortMode::NumericAscending},
        {"Numeric Value (Descending)", DisplaySortMode::NumericDescending},
    };
    for (const auto& [caption, sortMode] : sorts) {
        QAction* act = sortMenu_->addAction(QString::fromLatin1(caption));
        act->setObjectName(QStringLiteral("actSort") + QString::number(int(sortMode)));
        const int value = int(sortMode);
        connect(act, &QAction::triggered, this, [this, value] { sortList(value); });
    }

    treeMenu_ = new QMenu(this);
    treeMenu_->addActions({action("actExpandAll"), action("actCollapseAll")});
    treeMenu_->addSeparator();
    treeCheckMenu_ = treeMenu_->addMenu(QStringLiteral("C&heck Items"));
    treeCheckMenu_->addActions({action("actTreeCheckAll"), action("actTreeUncheckAll"), action("actTreeInvert")});
    treeMenu_->addSeparator();
    treeMenu_->addAction(action("actTreeRename"));
}

void frmMain::buildScanArea(QWidget* area)
{
    auto* frame = new QGroupBox(QStringLiteral(" Scan "), area);
    frame->setObjectName(QStringLiteral("fraScan"));
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);

    auto* folderRow = new QHBoxLayout;
    auto* folderLabel = new QLabel(QStringLiteral("F&older:"));
    txtFolder_ = new QLineEdit;
    txtFolder_->setObjectName(QStringLiteral("txtFolder"));
    txtFolder_->setAcceptDrops(true);
    txtFolder_->installEventFilter(this);
    folderLabel->setBuddy(txtFolder_);
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(txtFolder_, 1);
    layout->addLayout(folderRow);

    treeSplitter_ = new QSplitter(Qt::Horizontal);
    treeSplitter_->setObjectName(QStringLiteral("Resizer1"));
    treeSplitter_->setChildrenCollapsible(false);
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* places = new QHBoxLayout;
    auto* desktop = new QToolButton;
    desktop->setObjectName(QStringLiteral("cmdDesktop"));
    desktop->setText(QStringLiteral("Desktop"));
    desktop->setIcon(QIcon::fromTheme(QStringLiteral("user-desktop")));
    desktop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* home = new QToolButton;
    home->setObjectName(QStringLiteral("cmdHome"));
    home->setText(QStringLiteral("Home"));
    home->setIcon(QIcon::fromTheme(QStringLiteral("user-home")));
    home->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    places->addWidget(desktop);
    places->addWidget(home);
    places->addStretch();
    leftLayout->addLayout(places);
    folderModel_ = new QFileSystemModel(this);
    folderModel_->setIconProvider(folderIcons_.get());
    folderModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folderModel_->setRootPath(QDir::rootPath());
    fldFolder_ = new QTreeView;
    fldFolder_->setObjectName(QStringLiteral("fldFolder"));
    fldFolder_->setModel(folderModel_);
    for (int column = 1; column < folderModel_->columnCount(); ++column)
        fldFolder_->hideColumn(column);
    fldFolder_->header()->hide();
    fldFolder_->setMinimumWidth(TwipsToPixelsX(this, FolderTreeMinTwips));
    leftLayout->addWidget(fldFolder_);
    connect(desktop, &QToolButton::clicked, this, [this] {
        setFolderBox(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    });
    connect(home, &QToolButton::clicked, this, [this] { setFolderBox(QDir::homePath()); });

    treeModel_ = new FileTreeItemModel(tree_, this);
    tvwFiles_ = new QTreeView;
    tvwFiles_->setObjectName(QStringLiteral("tvwFiles"));
    tvwFiles_->setModel(treeModel_);
    tvwFiles_->setHeaderHidden(true);
    tvwFiles_->setUniformRowHeights(true);
    tvwFiles_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvwFiles_->setContextMenuPolicy(Qt::CustomContextMenu);
    tvwFiles_->setAcceptDrops(true);
    treeViewport_ = tvwFiles_->viewport();
    treeViewport_->installEventFilter(this);
    tvwFiles_->setMinimumWidth(TwipsToPixelsX(this, FileTreeMinTwips));
    tvwFiles_->addAction(action("actTreeRename"));
    ToggleChecksWithSpace(tvwFiles_);
    treeSplitter_->addWidget(left);
    treeSplitter_->addWidget(tvwFiles_);
    treeSplitter_->setStretchFactor(1, 1);
    layout->addWidget(treeSplitter_, 1);

    auto* options = new QGridLayout;
    auto* filterLabel = new QLabel(QStringLiteral("Filter:"));
    cboFilter_ = new QComboBox;
    cboFilter_->setObjectName(QStringLiteral("cboFilter"));
    cboFilter_->setEditable(true);
    cboFilter_->setMinimumContentsLength(10);
    filterLabel->setBuddy(cboFilter_);
    chkFilterAttributes_ = CheckBox(QStringLiteral("Filter by Attributes:"), QStringLiteral("chkAttributes"));
    cmdEditFilter_ = Button(QStringLiteral("Edit &Filter"), QStringLiteral("cmdEditFilter"));
    chkIncludeSubfolders_ = CheckBox(QStringLiteral("Include sub-folders"), QStringLiteral("chkIncludeSubfolders"));
    chkSearchDirs_ = CheckBox(QStringLiteral("Folders only"), QStringLiteral("chkSearchDirs"));
    cmdScan_ = Button(QStringLiteral("&Scan"), QStringLiteral("cmdScan"));
    cmdTreeCheck_ = MenuButton(QStringLiteral("Check"), QStringLiteral("cmdTreeCheck"), treeCheckMenu_);
    auto* treeSort = MenuButton(QStringLiteral("Sort by..."), QStringLiteral("cmdTreeSort"), sortMenu_);
    options->addWidget(chkFilterAttributes_, 0, 0);
    options->addWidget(cmdEditFilter_, 0, 1);
    options->addWidget(filterLabel, 0, 3, Qt::AlignRight);
    options->addWidget(cboFilter_, 0, 4);
    options->addWidget(cmdScan_, 0, 5);
    options->addWidget(chkIncludeSubfolders_, 1, 0);
    options->addWidget(chkSearchDirs_, 1, 1);
    options->addWidget(treeSort, 1, 4);
    options->addWidget(cmdTreeCheck_, 1, 5);
    options->setColumnStretch(2, 1);
    layout->addLayout(options);

    MarkUserFont(txtFolder_);
    MarkUserFont(cboFilter_);
    MarkUserFont(tvwFiles_);
}

void frmMain::buildListArea(QWidget* area)
{
    listFrame_ = new QGroupBox(QStringLiteral(" Add Files "), area);
    listFrame_->setObjectName(QStringLiteral("fraList"));
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(listFrame_);
    auto* layout = new QGridLayout(listFrame_);

    listModel_ = new FileListItemModel(list_, this);
    lvwAddFiles_ = new FileListView;
    lvwAddFiles_->setObjectName(QStringLiteral("lvwAddFiles"));
    lvwAddFiles_->setModel(listModel_);
    lvwAddFiles_->setRootIsDecorated(false);
    lvwAddFiles_->setUniformRowHeights(true);
    lvwAddFiles_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwAddFiles_->setSortingEnabled(true);
    lvwAddFiles_->header()->setSortIndicatorShown(false);
    lvwAddFiles_->setContextMenuPolicy(Qt::CustomContextMenu);
    lvwAddFiles_->setAcceptDrops(true);
    listViewport_ = lvwAddFiles_->viewport();
    listViewport_->installEventFilter(this);
    lvwAddFiles_->installEventFilter(this);
    for (const char* key : {"actRemoveSelected", "actRemoveAll", "actSelectNone", "actCheckSelected", "actMoveTop",
                            "actMoveUp", "actMoveDown", "actMoveBottom"})
        lvwAddFiles_->addAction(action(key));
    ToggleChecksWithSpace(lvwAddFiles_);
    layout->addWidget(lvwAddFiles_, 0, 0);

    auto* moves = new QVBoxLayout;
    static const std::pair<const char*, const char*> moveNames[] = {
        {"cmdMoveTop", "actMoveTop"}, {"cmdMoveUp", "actMoveUp"},
        {"cmdMoveDown", "actMoveDown"}, {"cmdMoveBottom", "actMoveBottom"}};
    static const MoveDirection moveDirections[] = {MoveDirection::Top, MoveDirection::Up, MoveDirection::Down,
                                                   MoveDirection::Bottom};
    for (std::size_t i = 0; i < std::size(moveNames); ++i) {
        QAction* act = action(moveNames[i].second);
        auto* button = Button(QString(), QString::fromLatin1(moveNames[i].first));
        button->setIcon(MoveIcon(moveDirections[i]));
        button->setToolTip(act->text());
        button->setAccessibleName(act->text());
        connect(button, &QPushButton::clicked, act, &QAction::trigger);
        moves->addWidget(button);
        moveButtons_ << button;
    }
    moves->addStretch();
    layout->addLayout(moves, 0, 1);

    previewPanel_ = new QWidget;
    auto* previewLayout = new QGridLayout(previewPanel_);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    lblProgress_ = new QLabel(QStringLiteral("Initializing..."));
    lblProgress_->setObjectName(QStringLiteral("lblProgress"));
    MarkUserFont(lblProgress_);
    prgItem_ = new QProgressBar;
    prgItem_->setObjectName(QStringLiteral("prgItem"));
    prgItem_->setTextVisible(false);
    prgTotal_ = new QProgressBar;
    prgTotal_->setObjectName(QStringLiteral("prgTotal"));
    prgTotal_->setTextVisible(false);
    lblPercent_ = new QLabel(QStringLiteral("0%"));
    lblPercent_->setObjectName(QStringLiteral("lblPercent"));
    lblTimeLeft_ = new QLabel(QStringLiteral("Estimating..."));
    lblTimeLeft_->setObjectName(QStringLiteral("lblTimeLeft"));
    cmdStop_ = Button(QStringLiteral("&Stop"), QStringLiteral("cmdStopPreview"));
    cmdStop_->setToolTip(QStringLiteral("Click to stop the instant preview."));
    previewLayout->addWidget(lblProgress_, 0, 0, 1, 2);
    previewLayout->addWidget(lblTimeLeft_, 0, 2, Qt::AlignRight);
    previewLayout->addWidget(prgItem_, 1, 0);
    previewLayout->addWidget(lblPercent_, 1, 1);
    previewLayout->addWidget(cmdStop_, 1, 2, 2, 1);
    previewLayout->addWidget(prgTotal_, 2, 0);
    previewLayout->setColumnStretch(0, 1);
    previewPanel_->hide();
    layout->addWidget(previewPanel_, 1, 0, 1, 2);
    previewSink_ = std::make_unique<WindowProgressSink>(
        WindowProgressSink::Controls{lblProgress_, prgItem_, prgTotal_, lblPercent_, lblTimeLeft_});
    previewSink_->setDoAction([this] { CancelInstantPreview(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MenuButton(QStringLiteral("Add"), QStringLiteral("cmdAdd"), listAddMenu_));
    QPushButton* remove = MenuButton(QStringLiteral("Remove"), QStringLiteral("cmdRemove"), listRemoveMenu_);
    QPushButton* select = MenuButton(QStringLiteral("Select"), QStringLiteral("cmdSelect"), listSelectMenu_);
    QPushButton* check = MenuButton(QStringLiteral("Check"), QStringLiteral("cmdCheck"), listCheckMenu_);
    QPushButton* sort = MenuButton(QStringLiteral("Sort by..."), QStringLiteral("cmdSort"), sortMenu_);
    connect(listRemoveMenu_, &QMenu::aboutToShow, this, &frmMain::ListMatchButtons);
    listButtons_ = {select, check, sort, remove};
    buttons->addWidget(remove);
    buttons->addWidget(select);
    buttons->addWidget(check);
    buttons->addWidget(sort);
    buttons->addStretch();
    layout->addLayout(buttons, 2, 0, 1, 2);
    // The boxes take a row of their own: beside the buttons the list would be
    // wider than the window's minimum width allows.
    auto* boxes = new QHBoxLayout;
    chkListSearchDirs_ = CheckBox(QStringLiteral("Folders Only"), QStringLiteral("chkListSearchDirs"));
    chkInstantPreview_ = CheckBox(QStringLiteral("Instant Preview"), QStringLiteral("chkInstantPreview"));
    boxes->addWidget(chkListSearchDirs_);
    boxes->addWidget(chkInstantPreview_);
    boxes->addStretch();
    layout->addLayout(boxes, 3, 0, 1, 2);
    layout->setRowStretch(0, 1);
    MarkUserFont(lvwAddFiles_);
}

QWidget* frmMain::buildMenuFrame()
{
    auto* frame = new QGroupBox(QStringLiteral(" Menu "));
    frame->setObjectName(QStringLiteral("fraMenu"));
    auto* layout = new QVBoxLayout(frame);
    cmdSwitchMode_ = Button(QStringLiteral("Switch to Scan &Mode"), QStringLiteral("cmdSwitchMode"));
    cmdPreview_ = Button(QStringLiteral("&Preview && Rename"), QStringLiteral("cmdPreview"));
    QFont bold = cmdPreview_->font();
    bold.setBold(true);
    cmdPreview_->setFont(bold);
    connect(cmdSwitchMode_, &QPushButton::clicked, this, &frmMain::switchMode);
    connect(cmdPreview_, &QPushButton::clicked, action("actPreview"), &QAction::trigger);
    layout->addWidget(cmdSwitchMode_);
    layout->addWidget(cmdPreview_);
    // The windows behind these buttons come with their own parts of the program;
    // until they are built the buttons stay off.
    static const std::pair<const char*, const char*> later[] = {
        {"&Undo", "cmdUndo"}, {"Edit I&D3", "cmdEditID3"}, {"&Wizard", "cmdWizard"},
        {"MP3 Tag &Generator", "cmdTagGenerator"}, {"&Options", "cmdOptions"}};
    for (const auto& [text, name] : later) {
        QPushButton* button = Button(QString::fromUtf8(text), QString::fromLatin1(name));
        button->setEnabled(false);
        layout->addWidget(button);
        if (QLatin1StringView(name) == QLatin1StringView("cmdEditID3"))
            cmdEditID3_ = button;
        if (QLatin1StringView(name) == QLatin1StringView("cmdWizard")) {
            button->setEnabled(true);
            connect(button, &QPushButton::clicked, this, [this] { ShowWizard(*this, settings_, scanState_, prompt_); });
        }
    }
    layout->addStretch();
    helpMenu_ = new QMenu(this);
    helpMenu_->setObjectName(QStringLiteral("mnuHelp"));
    layout->addWidget(MenuButton(QStringLiteral("&Help"), QStringLiteral("cmdHelp"), helpMenu_));
    QPushButton* exitButton = Button(QStringLiteral("E&xit"), QStringLiteral("cmdExit"));
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(exitButton);
    return frame;
}

void frmMain::connectSignals()
{
    connect(&delayTimer_, &QTimer::timeout, this, &frmMain::PreviewNames);
    connect(&overloadTimer_, &QTimer::timeout, this, &frmMain::overloadTick);
    connect(cmdStop_, &QPushButton::clicked, this, &frmMain::CancelInstantPreview);
    connect(listModel_, &FileListItemModel::checkStateEdited, this, &frmMain::InstantPreview);
    connect(rulesPanel_, &RulesPanel::rulesChanged, this, &frmMain::InstantPreview);
    connect(lvwAddFiles_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        listMenu_->exec(lvwAddFiles_->viewport()->mapToGlobal(pos));
        ListMatchButtons();
    });
    connect(tvwFiles_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { treeMenu_->exec(tvwFiles_->viewport()->mapToGlobal(pos)); });
    connect(lvwAddFiles_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &frmMain::ListMatchButtons);
    connect(lvwAddFiles_->header(), &QHeaderView::sectionClicked, this, [this] { InstantPreview(); });
    connect(chkInstantPreview_, &QCheckBox::clicked, this, &frmMain::setInstantPreviewBox);
    connect(chkListSearchDirs_, &QCheckBox::clicked, this,
            [this](bool on) { setFoldersOnly(on, chkListSearchDirs_); });
    connect(chkSearchDirs_, &QCheckBox::clicked, this, [this](bool on) { setFoldersOnly(on, chkSearchDirs_); });
    connect(chkFilterAttributes_, &QCheckBox::toggled, this, [this](bool on) {
        scanState_.EnableAttrFilter = on ? 1 : 0;
        cmdEditFilter_->setEnabled(on);
    });
    connect(cmdEditFilter_, &QPushButton::clicked, this, &frmMain::editAttributeFilter);
    connect(cmdScan_, &QPushButton::clicked, this, &frmMain::startScan);
    connect(cboFilter_->lineEdit(), &QLineEdit::returnPressed, this, &frmMain::startScan);
    connect(txtFolder_, &QLineEdit::editingFinished, this, &frmMain::folderBoxEdited);
    connect(fldFolder_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { chooseFolder(index); });
    treeModel_->setRenameHandler([this](qsizetype node, QString& text) {
        if (settings_.WarnBeforeRename &&
            prompt_.ask({QStringLiteral("Rename this file?"), ProgramTitle, PromptIcon::Question,
                         PromptButtons::OkCancel, PromptAnswer::Cancel}) != PromptAnswer::Ok)
            return false;
        text = RenameTreeItem(tree_.itemFolder(node), tree_.nodes()[std::size_t(node)].text, text);
        return !text.isEmpty();
    });
}

// ---- Window state: sizes in twips ----

void frmMain::restoreWindowState()
{
    QSize size(900, 680);
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size.expandedTo(MinimumWindowSize));
    if (settings_.WindowWidth > 0 && settings_.WindowHeight > 0)
        resize(TwipsToPixelsX(this, settings_.WindowWidth), TwipsToPixelsY(this, settings_.WindowHeight));
    if (settings_.Resizer1Left > 0) {
        const int left = TwipsToPixelsX(this, settings_.Resizer1Left);
        treeSplitter_->setSizes({left, qMax(1, width() - left)});
    }
    if (settings_.Resizer2Top > 0) {
        const int top = TwipsToPixelsY(this, settings_.Resizer2Top);
        rulesSplitter_->setSizes({top, qMax(1, height() - top)});
    }
    if (settings_.WindowState == 2 || settings_.MaximizeWindow)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void frmMain::storeWindowState()
{
    settings_.WindowState = isMaximized() ? 2 : 0;
    if (!isMaximized() && !isMinimized()) {
        settings_.WindowWidth = PixelsToTwipsX(this, width());
        settings_.WindowHeight = PixelsToTwipsY(this, height());
    }
    if (const QList<int> sizes = treeSplitter_->sizes(); !sizes.isEmpty() && sizes.first() > 0)
        settings_.Resizer1Left = PixelsToTwipsX(this, sizes.first());
    if (const QList<int> sizes = rulesSplitter_->sizes(); !sizes.isEmpty() && sizes.first() > 0)
        settings_.Resizer2Top = PixelsToTwipsY(this, sizes.first());
    settings_.ScanningMode = listMode() ? 1 : 0;
    settings_.InstantPreview = chkInstantPreview_->isChecked() ? 1 : 0;
    scanState_.GetFolders = foldersOnly() ? 1 : 0;
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (closeHandler_ && !closeHandler_()) {
        event->ignore();
        return;
    }
    if (help_)
        help_->close();
    CancelInstantPreview();
    StopRequested = true;
    storeWindowState();
    event->accept();
}

// ---- Mode switch and MatchGUISettings ----

void frmMain::switchMode()
{
    bool copyTree = false;
    if (SilentSwitch) {
        // An undo switches without asking: the list is rebuilt from its record.
    } else if (listMode() && !list_.empty()) {
        if (prompt_.ask({QStringLiteral("The list is not empty, switch mode and clear list?"), windowTitle(),
                         PromptIcon::Question, PromptButtons::YesNo, PromptAnswer::No}) != PromptAnswer::Yes)
            return;
    } else if (!listMode() && !tree_.empty()) {
        const PromptAnswer answer =
            prompt_.ask({QStringLiteral("The list is not empty, copy the content of the list and switch mode? "
                                        "(Choosing 'No' will clear the list)"),
                         windowTitle(), PromptIcon::Question, PromptButtons::YesNoCancel, PromptAnswer::Cancel});
        if (answer == PromptAnswer::Cancel)
            return;
        copyTree = answer == PromptAnswer::Yes;
    }
    StopRequested = true;
    scanCounters_ = {};
    if (listMode()) {
        CancelInstantPreview();
        setFolderBox(scanState_.Folder);
        cboFilter_->setCurrentText(scanState_.Filter);
        chkSearchDirs_->setChecked(scanState_.GetFolders != 0);
        chkFilterAttributes_->setChecked(scanState_.EnableAttrFilter != 0);
        chkIncludeSubfolders_->setChecked(scanState_.RecursiveScan != 0);
        itemArea_->setCurrentWidget(scanArea_);
        cmdSwitchMode_->setText(QStringLiteral("Switch to List &Mode"));
        mode_ = ModeScan;
    } else {
        scanState_.Filter = cboFilter_->currentText();
        scanState_.Folder = txtFolder_->text();
        scanState_.GetFolders = chkSearchDirs_->isChecked() ? 1 : 0;
        chkListSearchDirs_->setChecked(chkSearchDirs_->isChecked());
        scanState_.RecursiveScan = chkIncludeSubfolders_->isChecked() ? 1 : 0;
        itemArea_->setCurrentIndex(0);
        cmdSwitchMode_->setText(QStringLiteral("Switch to Scan &Mode"));
        mode_ = ModeList;
        lvwAddFiles_->setFocus();
    }
    MatchGUISettings(copyTree);
    if (listMode())
        ListMatchButtons();
    else
        TreeMatchButtons();
}

void frmMain::MatchGUISettings(bool copyTree)
{
    StopRequested = true;
    const bool folders = foldersOnly();
    listFrame_->setTitle(folders ? QStringLiteral(" Add Folders ") : QStringLiteral(" Add Files "));
    action("actAddFiles")->setVisible(!folders);
    action("actRemovePhysically")->setVisible(!folders);
    for (QAction* sort : sortMenu_->actions()) {
        const int value = sort->objectName().mid(7).toInt();
        if (IsSizeMode(DisplaySortMode(value)))
            sort->setVisible(!folders);
    }
    if (listMode()) {
        const ItemList copy = copyTree ? tree_ : ItemList(ItemList::Shape::Tree);
        list_.clear();
        if (copyTree) {
            ItemList::AppendBatch batch(list_);
            copy.forEachItem([this](const QString& folder, const QString& name, bool) {
                list_.appendItem(folder, name, settings_.AutoSelectFiles);
            });
        }
        tree_.clear();
        MatchToInstantPreview();
        if (copyTree) {
            ListMatchButtons();
            InstantPreview();
        }
    } else {
        tree_.clear();
        list_.clear();
        if (folders) {
            savedFilter_ = cboFilter_->currentText();
            cboFilter_->clear();
            cboFilter_->addItems(StandardFilters());
            cboFilter_->setCurrentText(QStringLiteral("*.*"));
        } else {
            cboFilter_->clear();
            cboFilter_->addItems(StandardFilters());
            cboFilter_->setCurrentText(scanState_.Filter);
        }
        cmdPreview_->setText(QStringLiteral("&Preview && Rename"));
    }
}

void frmMain::MatchToInstantPreview()
{
    const bool on = instantPreviewOn();
    listModel_->setInstantPreview(on);
    action("actUncheckInvalid")->setVisible(on);
    action("actRefresh")->setVisible(on);
    cmdPreview_->setText(on ? QStringLiteral("&Rename") : QStringLiteral("&Preview && Rename"));
    ResizeListColumns();
    ListMatchButtons();
}

void frmMain::ResizeListColumns()
{
    // Shares of the list's width as the layout table gives them; the last column
    // stretches to the edge and is never narrower than its caption.
    const int w = lvwAddFiles_->viewport()->width();
    QHeaderView* header = lvwAddFiles_->header();
    header->setStretchLastSection(true);
    if (instantPreviewOn()) {
        // The header keeps a stretched last section at least its default size wide.
        const int caption = header->fontMetrics().horizontalAdvance(QStringLiteral("Validation")) +
                            4 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
        const int validation = std::max({int(0.06 * w), caption, header->defaultSectionSize()});
        const int rest = qMax(0, w - validation);
        static const double shares[] = {0.22, 0.36, 0.36}; // of the width left to "Validation"
        for (int c = 0; c < 3; ++c)
            lvwAddFiles_->setColumnWidth(c, int(shares[c] * rest));
    } else {
        lvwAddFiles_->setColumnWidth(0, int(0.35 * w));
    }
}

void frmMain::ListMatchButtons()
{
    const bool any = listMode() ? !list_.empty() : !tree_.empty();
    for (QPushButton* button : listButtons_ + moveButtons_)
        button->setEnabled(any);
    for (const char* name : {"actRefresh", "actProperties", "actMoveTop", "actMoveUp", "actMoveDown", "actMoveBottom"})
        action(name)->setEnabled(any);
    cmdPreview_->setEnabled(any && !delayTimer_.isActive() && !EngineRunning);
    cmdEditID3_->setEnabled(false);
}

void frmMain::TreeMatchButtons()
{
    const bool any = scanCounters_.foundItems > 0 && !tree_.empty();
    if (tree_.empty())
        setStatus(Ready);
    else if (foldersOnly())
        setStatus(QString::number(scanCounters_.foundItems) + QStringLiteral(" folder(s) found..."));
    else
        setStatus(QString::number(scanCounters_.foundItems) + QStringLiteral(" file(s) found in ") +
                  QString::number(scanCounters_.foundFolders + 1) + QStringLiteral(" folder(s)..."));
    cmdPreview_->setEnabled(any);
    cmdTreeCheck_->setEnabled(any);
    for (const char* name : {"actTreeRename", "actExpandAll", "actCollapseAll", "actProperties"})
        action(name)->setEnabled(any);
    treeCheckMenu_->menuAction()->setVisible(any);
}

void frmMain::setStatus(const QString& text)
{
    statusText_->setText(text);
}

void frmMain::showListStatus()
{
    setStatus(QString::number(list_.itemCount()) + QStringLiteral(" items in list."));
}

bool frmMain::foldersOnly() const
{
    return listMode() ? chkListSearchDirs_->isChecked() : chkSearchDirs_->isChecked();
}

bool frmMain::instantPreviewOn() const
{
    return chkInstantPreview_->isChecked();
}

ScanOptions frmMain::scanOptions(bool recurse, bool attributeFilter) const
{
    ScanOptions options;
    options.recurse = recurse;
    options.foldersOnly = foldersOnly();
    options.attributes = {attributeFilter, scanState_.ShowReadOnly != 0, scanState_.ShowHidden != 0,
                          scanState_.ShowSystem != 0, scanState_.ShowArchive != 0};
    options.autoSelectFiles = settings_.AutoSelectFiles;
    options.doEventsTimeout = settings_.DoEventsTimeout;
    return options;
}

// ---- Instant preview ----

void frmMain::InstantPreview()
{
    if (!listMode() || !instantPreviewOn())
        return;
    if (settings_.DelayPreview <= 0) {
        PreviewNames();
        return;
    }
    cmdPreview_->setEnabled(false);
    CancelInstantPreview();
    delayTimer_.start(settings_.DelayPreview);
}

void frmMain::CancelInstantPreview()
{
    EngineControl.requestStop();
    overloadTimer_.stop();
    delayTimer_.stop();
    // Pending input is processed so that a running preview sees the stop; with
    // none running there is nothing to see it, and the turn would only cost time.
    if (EngineRunning)
        QCoreApplication::processEvents();
}

void frmMain::showPreviewControls(bool on)
{
    previewPanel_->setVisible(on);
    rulesPanel_->setEditingEnabled(!on);
}

void frmMain::PreviewNames()
{
    delayTimer_.stop();
    if (list_.empty() || EngineRunning)
        return;
    ++previewRuns_;
    cmdPreview_->setEnabled(false);
    previewCompleted_ = false;
    setStatus(QStringLiteral("Generating preview, please wait..."));
    lblProgress_->setText(QStringLiteral("Initializing..."));
    lblPercent_->setText(QStringLiteral("0%"));
    lblTimeLeft_->setText(QStringLiteral("Estimating..."));
    prgItem_->setValue(prgItem_->minimum());
    prgTotal_->setValue(prgTotal_->minimum());
    showPreviewControls(true);
    overloadSecs_ = 0;
    overloadAsked_ = false;
    overloadTimer_.start();
    bool completed = false;
    {
        BusyGuard guard(this, {cmdStop_, chkInstantPreview_});
        completed = quelt::PreviewNames(list_, rules_.rules(), *previewSink_, EngineControl, foldersOnly(),
                                        PreviewColoursOf(settings_), settings_.DoEventsTimeout);
    }
    if (completed) {
        previewCompleted_ = true;
        cmdPreview_->setEnabled(!list_.empty());
    }
    showListStatus();
    showPreviewControls(false);
    overloadTimer_.stop();
}

void frmMain::overloadTick()
{
    ++overloadSecs_;
    setStatus(QStringLiteral("Generating... (") + QString::number(overloadSecs_) + QStringLiteral(" seconds)"));
    if (settings_.OverloadTimeout <= 0 || overloadSecs_ != settings_.OverloadTimeout || overloadAsked_)
        return;
    overloadAsked_ = true;
    const PromptAnswer answer = prompt_.ask(
        {QStringLiteral("It seems that the instant preview generation takes too long. Would you like to turn it "
                        "off?\r\n\r\n(You can configure the timeout for the overload sensor from the 'Options' "
                        "window)"),
         QStringLiteral("Instant Preview Overload Sensor"), PromptIcon::Warning, PromptButtons::YesNo,
         PromptAnswer::No});
    if (answer == PromptAnswer::Yes) {
        chkInstantPreview_->setChecked(false);
        setInstantPreviewBox(false);
        overloadTimer_.stop();
    }
}

void frmMain::setInstantPreviewBox(bool on)
{
    if (on) {
        MatchToInstantPreview();
        InstantPreview();
        return;
    }
    EngineControl.requestStop();
    delayTimer_.stop();
    std::vector<bool> all(list_.rows().size(), true);
    for (qsizetype i = 0; i < qsizetype(list_.rows().size()); ++i)
        list_.setRowPreviewQuietly(i, list_.rows()[std::size_t(i)].newName, list_.rows()[std::size_t(i)].validation,
                                   0);
    list_.announceContents();
    MatchToInstantPreview();
    cmdPreview_->setEnabled(!list_.empty());
}

// ---- "&Preview && Rename" ----

void frmMain::previewAndRename()
{
    if (instantPreviewOn() && listMode()) {
        renameFromMainList();
        return;
    }
    const QString caption = QStringLiteral("Preview & Rename");
    CancelInstantPreview();
    bool anyChecked = false;
    (listMode() ? list_ : tree_).forEachItem([&](const QString&, const QString&, bool checked) {
        anyChecked = checked;
        return !checked;
    });
    auto inform = [&](const QString& text) {
        prompt_.ask({text, caption, PromptIcon::Information, PromptButtons::Ok, PromptAnswer::Ok});
    };
    if (!anyChecked) {
        inform(listMode() ? QStringLiteral("Please add and check at least one file/folder...\r\n\r\nUse the Add "
                                           "button to add files/folders to the list and press the Preview & Rename "
                                           "button to continue...")
                          : QStringLiteral("Please select at least one file/folder...\r\n\r\nSelect the folder "
                                           "where the files/folders are placed, press the Scan button to start "
                                           "the retrieval, select \r\nthe files/folders you want to rename and then "
                                           "press the Preview & Rename button to continue..."));
        return;
    }
    if (rules_.checkedCount() == 0) {
        inform(QStringLiteral("Please create at least one rule...\r\n\r\nSelect a rule from the available rules "
                              "and add it to the list, then check the \r\nfiles/folders you want to rename and "
                              "press the Preview & Rename button to continue..."));
        return;
    }
    openPreviewWindow();
}

// ---- List commands ----

void frmMain::addFiles()
{
    if (!listMode() || foldersOnly())
        return;
    CancelInstantPreview();
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("Add File(s) to List"),
                                                            scanState_.Folder,
                                                            QStringLiteral("All Files (*.*) (*)"));
    if (files.isEmpty())
        return;
    {
        ItemList::AppendBatch batch(list_);
        for (const QString& file : files) {
            const SplitPath split = SplitFullPath(file);
            list_.appendItem(split.folder, split.name, settings_.AutoSelectFiles);
        }
    }
    scanState_.Folder = SplitFullPath(files.first()).folder;
    showListStatus();
    InstantPreview();
    ListMatchButtons();
}

void frmMain::addFolders()
{
    if (!listMode())
        return;
    CancelInstantPreview();
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("frmAddFolders"));
    dialog.setWindowTitle(QStringLiteral(" Add Folder(s)"));
    dialog.setMinimumSize(250, 250);
    auto* layout = new QVBoxLayout(&dialog);
    auto* folderBox = new QLineEdit(scanState_.Folder);
    folderBox->setObjectName(QStringLiteral("txtFolder"));
    auto* tree = new QTreeView;
    tree->setObjectName(QStringLiteral("fldFolder"));
    tree->setModel(folderModel_);
    for (int column = 1; column < folderModel_->columnCount(); ++column)
        tree->hideColumn(column);
    tree->header()->hide();
    auto* reveal = new FolderTreeReveal(tree, folderModel_);
    reveal->reveal(scanState_.Folder);
    AcceptFolderDrops(folderBox, [folderBox, reveal](const QString& folder) {
        folderBox->setText(folder);
        reveal->reveal(folder);
    });
    auto* filter = new QComboBox;
    filter->setObjectName(QStringLiteral("cboFilter"));
    filter->setEditable(true);
    filter->addItems(StandardFilters());
    filter->setCurrentText(scanState_.Filter);
    auto* subFolders = CheckBox(QStringLiteral("Add &sub-folders"), QStringLiteral("chkSubfolders"));
    subFolders->setChecked(scanState_.RecursiveScan != 0);
    auto* attributes = CheckBox(QStringLiteral("Filter by attributes:"), QStringLiteral("chkAttributes"));
    attributes->setChecked(scanState_.EnableAttrFilter != 0);
    auto* editFilter = Button(QStringLiteral("&Edit Filter"), QStringLiteral("cmdEditFilter"));
    editFilter->setEnabled(attributes->isChecked());
    connect(attributes, &QCheckBox::toggled, editFilter, &QWidget::setEnabled);
    connect(editFilter, &QPushButton::clicked, this, &frmMain::editAttributeFilter);
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, &dialog,
            [folderBox, this](const QModelIndex& index) { folderBox->setText(folderModel_->filePath(index)); });
    connect(folderBox, &QLineEdit::textChanged, ok,
            [ok](const QString& text) { ok->setEnabled(platform::FolderExists(text)); });
    ok->setEnabled(platform::FolderExists(folderBox->text()));
    // Leaving the folder box after a change: an existing folder moves the tree
    // there; anything else puts the folder before back. Enter moves on to "&OK".
    auto previous = std::make_shared<QString>(folderBox->text());
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, &dialog,
            [folderBox, previous] { *previous = folderBox->text(); });
    connect(folderBox, &QLineEdit::editingFinished, &dialog, [folderBox, reveal, previous] {
        const QString text = folderBox->text();
        if (text == *previous)
            return;
        if (!platform::FolderExists(text)) {
            folderBox->setText(*previous);
            return;
        }
        *previous = text;
        reveal->reveal(text);
    });
    EnterMovesFocusTo(folderBox, ok);
    layout->addWidget(folderBox);
    layout->addWidget(tree, 1);
    layout->addWidget(new QLabel(QStringLiteral("Filter:")));
    layout->addWidget(filter);
    layout->addWidget(subFolders);
    auto* attributeRow = new QHBoxLayout;
    attributeRow->addWidget(attributes);
    attributeRow->addWidget(editFilter);
    layout->addLayout(attributeRow);
    layout->addWidget(buttons);
    MarkUserFont(folderBox);
    MarkUserFont(filter);
    ApplyUserFont(&dialog, settings_);
    dialog.resize(420, 480);

    const bool accepted = dialog.exec() == QDialog::Accepted;
    scanState_.Folder = folderBox->text();
    scanState_.Filter = filter->currentText().isEmpty() ? QStringLiteral("*.*") : filter->currentText();
    scanState_.RecursiveScan = subFolders->isChecked() ? 1 : 0;
    scanState_.EnableAttrFilter = attributes->isChecked() ? 1 : 0;
    if (accepted && platform::FolderExists(scanState_.Folder)) {
        setStatus(QStringLiteral("Scanning ") + scanState_.Folder + QStringLiteral("..."));
        StopRequested = false;
        ScanCounters counters;
        WindowProgressSink sink({statusText_, nullptr, nullptr, nullptr, nullptr});
        sink.setBusy(true);
        {
            BusyGuard guard(this, {});
            ScanFolder(scanState_.Folder, scanState_.Filter, counters, list_,
                       scanOptions(subFolders->isChecked(), attributes->isChecked()), &sink);
        }
        showListStatus();
    }
    ListMatchButtons();
    InstantPreview();
}

void frmMain::importList()
{
    if (!listMode())
        return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Import List From File"),
                                                      scanState_.Folder, QStringLiteral("All Files (*.*) (*)"));
    if (path.isEmpty())
        return;
    if (!ImportListFile(path, list_, foldersOnly(), settings_.AutoSelectFiles))
        prompt_.ask({QStringLiteral("The list file could not be read."), windowTitle(), PromptIcon::Error,
                     PromptButtons::Ok, PromptAnswer::Ok});
    scanState_.Folder = SplitFullPath(path).folder;
    ListMatchButtons();
}

void frmMain::addDroppedPaths(const QStringList& paths)
{
    StopRequested = false;
    if (paths.isEmpty())
        return;
    CancelInstantPreview();
    setStatus(QStringLiteral("Loading to list, please wait..."));
    WindowProgressSink sink({});
    sink.setBusy(true);
    qsizetype added = 0;
    {
        BusyGuard guard(this, {});
        added = AddDroppedPaths(list_, paths, scanOptions(true, false), &sink);
    }
    sink.setBusy(false);
    showListStatus();
    ListMatchButtons();
    if (added > 0)
        InstantPreview();
}

std::vector<bool> frmMain::selectedRows() const
{
    // The view selects whole rows; reading the ranges costs nothing per row, where
    // selectedRows() builds an index for each.
    std::vector<bool> selected(list_.rows().size(), false);
    for (const QItemSelectionRange& range : lvwAddFiles_->selectionModel()->selection()) {
        const int last = std::min(range.bottom(), int(selected.size()) - 1);
        for (int row = std::max(range.top(), 0); row <= last; ++row)
            selected[std::size_t(row)] = true;
    }
    return selected;
}

void frmMain::removeSelected()
{
    CancelInstantPreview();
    list_.removeRows(selectedRows());
    ListMatchButtons();
    showListStatus();
    InstantPreview();
}

void frmMain::cropSelection()
{
    StopRequested = true;
    CancelInstantPreview();
    list_.cropTo(selectedRows());
    InstantPreview();
}

void frmMain::removeAll()
{
    StopRequested = true;
    CancelInstantPreview();
    list_.clear();
    ListMatchButtons();
    setStatus(QStringLiteral("No items in list."));
}

void frmMain::removeDeadLinks()
{
    CancelInstantPreview();
    list_.removeDeadLinks(foldersOnly());
    showListStatus();
    ListMatchButtons();
    InstantPreview();
}

void frmMain::removeFilesPhysically()
{
    if (foldersOnly())
        return;
    CancelInstantPreview();
    if (RemoveFilesPhysically(list_, selectedRows(), prompt_, windowTitle()) > 0) {
        showListStatus();
        ListMatchButtons();
        InstantPreview();
    }
}

void frmMain::selectAll()
{
    lvwAddFiles_->selectAll();
    lvwAddFiles_->setFocus();
}

void frmMain::selectNone()
{
    lvwAddFiles_->clearSelection();
    lvwAddFiles_->setFocus();
}

void frmMain::invertSelection()
{
    const QModelIndex first = listModel_->index(0, 0);
    const QModelIndex last = listModel_->index(listModel_->rowCount() - 1, listModel_->columnCount() - 1);
    if (first.isValid())
        lvwAddFiles_->selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::Toggle);
    ListMatchButtons();
    lvwAddFiles_->setFocus();
}

void frmMain::selectChecked(bool checked)
{
    QItemSelection selection;
    const auto& rows = list_.rows();
    const int lastColumn = listModel_->columnCount() - 1;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= qsizetype(rows.size()); ++i) {
        const bool take = i < qsizetype(rows.size()) && rows[std::size_t(i)].checked == checked;
        if (take && start < 0)
            start = i;
        if (!take && start >= 0) {
            selection.select(listModel_->index(int(start), 0), listModel_->index(int(i - 1), lastColumn));
            start = -1;
        }
    }
    lvwAddFiles_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    lvwAddFiles_->setFocus();
}

void frmMain::checkRows(bool all, bool checked)
{
    if (all)
        list_.checkAll(checked);
    else
        list_.setChecked(selectedRows(), checked);
    lvwAddFiles_->setFocus();
    InstantPreview();
}

void frmMain::uncheckInvalid()
{
    if (list_.uncheckInvalid() > 0)
        InstantPreview();
}

void frmMain::moveRows(MoveDirection direction)
{
    std::vector<bool> selected = selectedRows();
    if (!list_.moveRows(selected, direction).empty())
        InstantPreview();
}

void frmMain::sortList(int modeValue)
{
    CancelInstantPreview();
    ItemList& shown = listMode() ? list_ : tree_;
    setStatus(QStringLiteral("Sorting list, please wait..."));
    WindowProgressSink sink({});
    sink.setBusy(true);
    {
        BusyGuard guard(this, {});
        ProgressMeter meter(sink, settings_.DoEventsTimeout / SortYieldsPerTimeout);
        SortDisplayedList(shown, DisplaySortMode(modeValue), &meter);
    }
    sink.setBusy(false);
    setStatus(Ready);
    InstantPreview();
}

// ---- Scan mode ----

void frmMain::setFolderBox(const QString& folder)
{
    txtFolder_->setText(folder);
    folderBoxBefore_ = folder;
    folderReveal_->reveal(folder);
}

void frmMain::chooseFolder(const QModelIndex& index)
{
    const QString path = folderModel_->filePath(index);
    if (platform::FolderExists(path)) {
        txtFolder_->setText(path);
        folderBoxBefore_ = path;
    }
}

void frmMain::folderBoxEdited()
{
    const QString text = txtFolder_->text();
    if (text == folderBoxBefore_)
        return;
    if (platform::FolderExists(text))
        setFolderBox(text);
    else
        txtFolder_->setText(folderBoxBefore_);
}

void frmMain::scanFolder(const QString& folder)
{
    if (listMode()) {
        list_.clear();
        switchMode();
    }
    setFolderBox(folder);
    startScan();
}

void frmMain::startScan()
{
    if (listMode() || EngineRunning || ScanControl.running)
        return;
    if (cboFilter_->currentText().trimmed().isEmpty())
        cboFilter_->setCurrentText(QStringLiteral("*.*"));
    const QString folder = txtFolder_->text().trimmed();

    QDialog window(this);
    window.setObjectName(QStringLiteral("frmScanning"));
    window.setWindowTitle(QStringLiteral(" Scanning..."));
    auto* layout = new QGridLayout(&window);
    auto* path = new QLabel(folder);
    path->setObjectName(QStringLiteral("lblPath"));
    auto* item = new QLabel;
    item->setObjectName(QStringLiteral("lblItem"));
    auto* count = new QLabel(QStringLiteral("0"));
    count->setObjectName(QStringLiteral("lblCount"));
    for (QLabel* label : {path, item}) {
        label->setTextFormat(Qt::PlainText);
        label->setMinimumWidth(360);
        MarkUserFont(label);
    }
    layout->addWidget(new QLabel(QStringLiteral("Path:")), 0, 0);
    layout->addWidget(path, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Item:")), 1, 0);
    layout->addWidget(item, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Found:")), 2, 0);
    layout->addWidget(count, 2, 1);
    QPushButton* stop = Button(QStringLiteral("S&top!"), QStringLiteral("cmdStop"));
    stop->setDefault(true);
    layout->addWidget(stop, 3, 1, Qt::AlignRight);
    connect(stop, &QPushButton::clicked, &window, [] { StopRequested = true; });
    connect(&window, &QDialog::rejected, &window, [] { StopRequested = true; });
    ApplyUserFont(&window, settings_);

    QTimer ticker;
    ticker.setInterval(settings_.DoEventsTimeout);
    connect(&ticker, &QTimer::timeout, &window, [&] {
        const auto& nodes = tree_.nodes();
        if (nodes.size() >= 2) {
            path->setText(tree_.itemFolder(qsizetype(nodes.size()) - 1));
            item->setText(nodes.back().text);
        }
        count->setText(QString::number(scanCounters_.foundItems));
    });
    QTimer::singleShot(0, &window, [&] {
        window.setWindowTitle(QStringLiteral("Scanning ") + folder + QStringLiteral("..."));
        setStatus(QStringLiteral("Scanning ") + folder + QStringLiteral("..."));
        scanCounters_ = {};
        tree_.clear();
        StopRequested = false;
        ticker.start();
        WindowProgressSink sink({});
        sink.setBusy(true);
        {
            RunningScope running(ScanControl.running);
            ScanFolder(folder, cboFilter_->currentText(), scanCounters_, tree_,
                       scanOptions(chkIncludeSubfolders_->isChecked(), chkFilterAttributes_->isChecked()), &sink);
        }
        ticker.stop();
        tvwFiles_->expandAll();
        // The scan window's own end: status text, controls, folder tree and pointer
        // change before it closes, so the main window repaints once for all of them.
        TreeMatchButtons();
        folderReveal_->reveal(folder);
        sink.setBusy(false);
        window.accept();
    });
    window.exec();
    TreeMatchButtons();
}

void frmMain::editAttributeFilter()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("frmSetFilter"));
    dialog.setWindowTitle(QStringLiteral(" Set Filter"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* frame = new QGroupBox(QStringLiteral(" Do NOT retrieve items marked as: "));
    auto* boxes = new QVBoxLayout(frame);
    qint16* flags[] = {&scanState_.ShowReadOnly, &scanState_.ShowHidden, &scanState_.ShowSystem,
                       &scanState_.ShowArchive};
    static const char* const names[] = {"Read-Only", "Hidden", "System", "Archive"};
    QCheckBox* checks[4];
    for (int i = 0; i < 4; ++i) {
        checks[i] = CheckBox(QString::fromLatin1(names[i]), QStringLiteral("chk") + QString::fromLatin1(names[i]));
        checks[i]->setChecked(*flags[i] != 0);
        boxes->addWidget(checks[i]);
    }
    layout->addWidget(frame);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() == QDialog::Accepted) {
        for (int i = 0; i < 4; ++i)
            *flags[i] = checks[i]->isChecked() ? 1 : 0;
    }
}

bool frmMain::askFoldersModeSwitch(bool on)
{
    const bool empty = listMode() ? list_.empty() : tree_.empty();
    return empty || prompt_.ask({ModeQuestion(on), windowTitle(), PromptIcon::Question, PromptButtons::YesNo,
                                 PromptAnswer::No}) == PromptAnswer::Yes;
}

void frmMain::setFoldersOnly(bool on, QCheckBox* box)
{
    if (!askFoldersModeSwitch(on)) {
        box->setChecked(!on);
        return;
    }
    chkListSearchDirs_->setChecked(on);
    chkSearchDirs_->setChecked(on);
    scanState_.GetFolders = on ? 1 : 0;
    MatchGUISettings(false);
    if (listMode())
        ListMatchButtons();
    else
        TreeMatchButtons();
}

void frmMain::checkTree(int how)
{
    if (how == 2)
        tree_.invertChecked();
    else
        tree_.checkAll(how == 1);
}

void frmMain::treeRenameSelected()
{
    const QModelIndex index = tvwFiles_->currentIndex();
    if (index.isValid() && treeModel_->nodeAt(index) >= 0 && !tree_.nodes()[std::size_t(treeModel_->nodeAt(index))].isFolder)
        tvwFiles_->edit(index);
}

// ---- Keys of the window ----

void frmMain::onF5()
{
    if (listMode()) {
        if (instantPreviewOn())
            PreviewNames();
    } else {
        startScan();
    }
}

void frmMain::onCtrlA()
{
    if (listMode())
        selectAll();
    else if (cmdTreeCheck_->isEnabled())
        treeCheckMenu_->exec(cmdTreeCheck_->mapToGlobal(QPoint(0, cmdTreeCheck_->height())));
}

bool frmMain::loadRulesFile(const QString& path)
{
    const bool loaded = rulesPanel_->importRulesFile(path, false);
    InstantPreview();
    return loaded;
}

// ---- "Refresh" and "&Properties" ----

void frmMain::buildPropertiesAndRefresh()
{
    auto* properties = new QAction(QStringLiteral("&Properties"), this);
    properties->setObjectName(QStringLiteral("actProperties"));
    properties->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)});
    properties->setShortcutContext(Qt::WidgetShortcut);
    connect(properties, &QAction::triggered, this, &frmMain::showProperties);
    actions_.insert(properties->objectName(), properties);
    listMenu_->addSeparator();
    listMenu_->addAction(properties);
    treeMenu_->addAction(properties);
    for (QTreeView* view : {lvwAddFiles_, tvwFiles_}) {
        view->addAction(properties);
        connect(view, &QAbstractItemView::doubleClicked, this, &frmMain::showProperties);
    }
    // A double click on the tree opens the properties; F2 alone edits a name.
    tvwFiles_->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void frmMain::refreshPreview()
{
    if (listMode() && instantPreviewOn())
        PreviewNames();
}

void frmMain::showProperties()
{
    CancelInstantPreview();
    QString path;
    bool several = false;
    if (listMode()) {
        if (list_.empty())
            return;
        const std::vector<bool> selected = selectedRows();
        const auto first = std::find(selected.begin(), selected.end(), true);
        if (first != selected.end()) {
            several = std::find(std::next(first), selected.end(), true) != selected.end();
            const ListRow& row = list_.rows()[std::size_t(first - selected.begin())];
            path = row.folder + row.name;
        }
    } else {
        if (tree_.empty())
            return;
        const auto& nodes = tree_.nodes();
        const auto checkedItems = std::count_if(nodes.begin(), nodes.end(),
                                                [](const TreeNode& node) { return !node.isFolder && node.checked; });
        if (checkedItems >= 2) {
            const PromptAnswer answer = prompt_.ask(
                {QStringLiteral("Multiple items have been checked. Would you like to edit all checked items?\r\n\r\n"
                                "Press Yes to edit all checked items\r\nPress No to edit the selected item only\r\n"
                                "Else, press Cancel to close"),
                 windowTitle(), PromptIcon::Question, PromptButtons::YesNoCancel, PromptAnswer::Cancel});
            if (answer == PromptAnswer::Cancel)
                return;
            several = answer == PromptAnswer::Yes;
        }
        const qsizetype node = treeModel_->nodeAt(tvwFiles_->currentIndex());
        if (!several && node >= 0 && !nodes[std::size_t(node)].isFolder)
            path = tree_.itemFolder(node) + nodes[std::size_t(node)].text;
    }
    // The properties window and the window that sets the attributes of several
    // items come with their own parts of the program: say so, change nothing.
    if (several) {
        prompt_.ask({QStringLiteral("The window that sets the attributes of several items is not part of this "
                                    "build yet."),
                     windowTitle(), PromptIcon::Information, PromptButtons::Ok, PromptAnswer::Ok});
    } else if (path.isEmpty()) {
        return;
    } else if (!platform::PathExists(path)) {
        prompt_.ask({QStringLiteral("Cannot access item!\r\n\r\nIt may be renamed or moved to another location..."),
                     windowTitle(), PromptIcon::Error, PromptButtons::Ok, PromptAnswer::Ok});
    } else {
        prompt_.ask({QStringLiteral("The properties window is not part of this build yet."), windowTitle(),
                     PromptIcon::Information, PromptButtons::Ok, PromptAnswer::Ok});
    }
}

// ---- The folder box and the folder tree ----

void frmMain::connectFolderBox()
{
    EnterMovesFocusTo(txtFolder_, cmdScan_);
    folderReveal_ = new FolderTreeReveal(fldFolder_, folderModel_);
}

// ---- Drops from file managers ----

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    const bool onList = listViewport_ && watched == listViewport_;
    const bool onTree = treeViewport_ && watched == treeViewport_;
    const bool onFolderBox = txtFolder_ && watched == txtFolder_;
    if (!onList && !onTree && !onFolderBox)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (DroppedLocalPaths(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = DroppedLocalPaths(drop->mimeData());
        drop->acceptProposedAction();
        if (onList) {
            addDroppedPaths(paths);
        } else {
            StopRequested = false;
            for (const QString& path : paths) {
                if (StopRequested)
                    break;
                if (platform::FolderExists(path)) {
                    setFolderBox(path);
                    startScan();
                    break;
                }
                if (onFolderBox)
                    break; // only the first dropped item counts
            }
            TreeMatchButtons();
        }
        return true;
    }
    case QEvent::Resize:
        if (onList)
            ResizeListColumns();
        return false;
    default: return false;
    }
}

// ---- The renaming road: preview, renaming from the list, undo ----

class frmMain::RenamingHost : public MainListHost {
public:
    explicit RenamingHost(frmMain& window) : window_(window) {}
    ItemList& itemList() override { return window_.listMode() ? window_.list_ : window_.tree_; }
    void prepareUndoRebuild(ListKind kind, bool folderMode) override
    {
        frmMain& w = window_;
        (w.listMode() ? w.chkListSearchDirs_ : w.chkSearchDirs_)->setChecked(folderMode);
        w.scanState_.GetFolders = folderMode ? 1 : 0;
        const bool wantList = kind == ListKind::FlatList;
        if (wantList == w.listMode()) {
            w.MatchGUISettings(false);
            return;
        }
        w.SilentSwitch = true;
        w.switchMode();
        w.SilentSwitch = false;
        (w.listMode() ? w.chkListSearchDirs_ : w.chkSearchDirs_)->setChecked(folderMode);
        w.MatchGUISettings(false);
    }
    void setStatusText(const QString& text) override { window_.setStatus(text); }
    void listRebuilt() override
    {
        frmMain& w = window_;
        if (w.listMode()) {
            w.showListStatus();
            w.ListMatchButtons();
        } else {
            w.scanCounters_.foundItems = std::int32_t(w.tree_.itemCount());
            w.scanCounters_.foundFolders = std::int32_t(qMax<qsizetype>(0, qsizetype(w.tree_.folderNodes().size()) - 1));
            w.tvwFiles_->expandAll();
            w.TreeMatchButtons();
        }
    }

private:
    frmMain& window_;
};

MainListHost& frmMain::mainListHost()
{
    if (!renamingHost_)
        renamingHost_ = std::make_unique<RenamingHost>(*this);
    return *renamingHost_;
}

void frmMain::updateUndoButton()
{
    if (cmdUndo_)
        cmdUndo_->setEnabled(RenameState().undoEnabled);
}

void frmMain::openPreviewWindow()
{
    frmPreview window(listMode() ? list_ : tree_, rules_.rules(), foldersOnly(),
                      {settings_, prompt_, &mainListHost()}, this);
    connect(&window, &frmPreview::renamingAboutToStart, this, [this] { cmdUndo_->setEnabled(false); });
    window.exec();
    if (window.renamed())
        mainListHost().listRebuilt();
    updateUndoButton();
}

bool frmMain::askToRenameMainList()
{
    if (!settings_.WarnBeforeRename)
        return true;
    std::vector<bool> failed(list_.rows().size(), false);
    bool anyFailed = false;
    for (std::size_t row = 0; row < failed.size(); ++row) {
        const ListRow& r = list_.rows()[row];
        failed[row] = r.checked && r.validation == ValidationFailed;
        anyFailed = anyFailed || failed[row];
    }
    const QString caption = QStringLiteral("Rename");
    if (!anyFailed)
        return prompt_.ask({QStringLiteral("Rename the selected item(s)?"), caption, PromptIcon::Warning,
                            PromptButtons::YesNo, PromptAnswer::No}) == PromptAnswer::Yes;
    const PromptAnswer answer = prompt_.ask(
        {QStringLiteral("One or more items are marked as invalid, continue renaming anyway?\r\n\r\n"
                        "Press 'Yes' to continue anyway...\r\nPress 'No' to unmark the invalid items and "
                        "continue...\r\nPress 'Cancel' to stop the process..."),
         caption, PromptIcon::Warning, PromptButtons::YesNoCancel, PromptAnswer::Cancel});
    if (answer == PromptAnswer::Cancel)
        return false;
    if (answer == PromptAnswer::No) {
        WindowProgressSink busy({});
        busy.setBusy(true);
        list_.setChecked(failed, false);
        // The items of the unchecked rows: the row's own slot, or the slot holding its name.
        PreviewArray& array = ThePreviewArray();
        for (std::size_t row = 0; row < failed.size(); ++row) {
            if (!failed[row])
                continue;
            const ListRow& r = list_.rows()[row];
            auto sameItem = [&r](const PreviewItem& item) { return item.folder == r.folder && item.oldName == r.name; };
            auto it = row < array.size() && sameItem(array[row]) ? array.begin() + qsizetype(row)
                                                                  : std::find_if(array.begin(), array.end(), sameItem);
            if (it != array.end()) {
                it->included = false;
                it->selected = false;
            }
        }
    }
    return true;
}

void frmMain::renameFromMainList()
{
    const QString caption = QStringLiteral("Rename");
    auto inform = [&](const QString& text) {
        prompt_.ask({text, caption, PromptIcon::Information, PromptButtons::Ok, PromptAnswer::Ok});
    };
    if (rules_.checkedCount() == 0) {
        inform(QStringLiteral("Please create at least one rule...\r\n\r\nSelect a rule from the available rules "
                              "and add it to the list, then check the \r\nfiles/folders you want to rename and "
                              "press the Preview & Rename button to continue..."));
        return;
    }
    const auto& rows = list_.rows();
    if (std::none_of(rows.begin(), rows.end(), [](const ListRow& row) { return row.checked; })) {
        inform(QStringLiteral("No items selected. Please select at least one item and then try again..."));
        return;
    }
    // The new names shown must be the ones the run uses: the array must be this
    // list's last preview (a preview window in scan mode replaces it).
    const PreviewArray& shown = ThePreviewArray();
    const bool arrayIsTheList = shown.size() == rows.size()
        && std::equal(rows.begin(), rows.end(), shown.begin(), [](const ListRow& row, const PreviewItem& item) {
               return row.folder == item.folder && row.name == item.oldName;
           });
    if (!previewCompleted_ || delayTimer_.isActive() || !arrayIsTheList)
        PreviewNames();
    if (!previewCompleted_ || !askToRenameMainList())
        return;
    cmdUndo_->setEnabled(false);
    RenameRunContext context;
    context.prompt = &prompt_;
    context.mainList = &mainListHost();
    context.folderMode = foldersOnly();
    PreviewArray& array = ThePreviewArray();
    RunRenamingWindow(array, int(array.size()), RunOrigin::FromMainList, context, settings_, this);
    mainListHost().listRebuilt();
    updateUndoButton();
    PreviewNames();
}

void frmMain::undoLastRun()
{
    CancelInstantPreview();
    const bool ran = UndoLastRun(prompt_, UndoWindowFor(prompt_, &mainListHost(), settings_, this));
    updateUndoButton();
    if (!ran)
        return;
    InstantPreview();
    setStatus(Ready);
}

// ---- Command line of the start and of a second start ----

void frmMain::ProcessCommandLine(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return;
    const CommandLine line = ParseCommandLine(arguments);
    if (line.help) {
        ShowCommandLineOptions(prompt_, this);
        return;
    }
    // A quick rename is carried out only by a start of its own.
    if (line.quickRename)
        return;
    if (!line.error.isEmpty()) {
        prompt_.ask({line.error + QStringLiteral("\r\n\r\n(quelt --help lists the switches)"),
                     QStringLiteral("Command Line Options"), PromptIcon::Error, PromptButtons::Ok, PromptAnswer::Ok});
        return;
    }
    if (!line.folder.isEmpty() && platform::PathExists(line.folder))
        scanFolder(line.folder);
    if (!line.paths.isEmpty()) {
        // Files and folders named bare go to the list, as a drop from a file manager does.
        if (!listMode())
            switchMode();
        if (listMode())
            addDroppedPaths(line.paths);
    }
    if (!line.rulesFile.isEmpty()) {
        // Rules already in the list: the user chooses between appending and replacing.
        rulesPanel_->importRulesFile(line.rulesFile, true);
        InstantPreview();
    }
    if (line.disasterRecovery) {
        CancelInstantPreview();
        RestoreFromDR(prompt_, UndoWindowFor(prompt_, &mainListHost(), settings_, this), true);
        updateUndoButton();
    }
}

// ---- Start-up and shutdown ----

void frmMain::applyStoredState()
{
    setWindowFlag(Qt::WindowStaysOnTopHint, settings_.AlwaysOnTop);
    if (settings_.SaveState) {
        chkInstantPreview_->setChecked(settings_.InstantPreview != 0);
        chkListSearchDirs_->setChecked(settings_.GetFolders != 0);
        chkSearchDirs_->setChecked(settings_.GetFolders != 0);
        if (platform::FolderExists(settings_.Folder))
            setFolderBox(settings_.Folder);
        cboFilter_->setCurrentText(settings_.Filter);
        chkIncludeSubfolders_->setChecked(settings_.RecursiveScan != 0);
        chkFilterAttributes_->setChecked(settings_.EnableAttrFilter != 0);
        cmdEditFilter_->setEnabled(settings_.EnableAttrFilter != 0);
        restoreWindowState();
    } else {
        const QString programFolder = platform::ProgramFolder();
        setFolderBox(programFolder);
        cboFilter_->setCurrentText(QStringLiteral("*.*"));
        chkIncludeSubfolders_->setChecked(false);
        chkFilterAttributes_->setChecked(false);
        chkSearchDirs_->setChecked(false);
        cmdEditFilter_->setEnabled(false);
    }
    listModel_->setInstantPreview(instantPreviewOn());
    MatchToInstantPreview();
}

void frmMain::storeShownState()
{
    settings_.ScanningMode = listMode() ? 1 : 0;
    if (listMode()) {
        settings_.InstantPreview = instantPreviewOn() ? 1 : 0;
        settings_.Folder = scanState_.Folder;
        settings_.RecursiveScan = scanState_.RecursiveScan;
        settings_.Filter = scanState_.Filter;
        settings_.GetFolders = chkListSearchDirs_->isChecked() ? 1 : 0;
    } else {
        settings_.Folder = txtFolder_->text();
        settings_.RecursiveScan = chkIncludeSubfolders_->isChecked() ? 1 : 0;
        settings_.Filter = cboFilter_->currentText();
        settings_.GetFolders = chkSearchDirs_->isChecked() ? 1 : 0;
    }
    settings_.EnableAttrFilter = scanState_.EnableAttrFilter;
    settings_.ShowReadOnly = scanState_.ShowReadOnly;
    settings_.ShowHidden = scanState_.ShowHidden;
    settings_.ShowSystem = scanState_.ShowSystem;
    settings_.ShowArchive = scanState_.ShowArchive;
    if (isMinimized())
        showNormal();
    const qint16 instantPreview = settings_.InstantPreview;
    const qint16 getFolders = scanState_.GetFolders;
    storeWindowState();
    // storeWindowState takes the box of the shown mode; in scan mode the list's box stays as stored.
    if (!listMode())
        settings_.InstantPreview = instantPreview;
    scanState_.GetFolders = getFolders;
}

// ---- Options, tips, about, update check and list export ----

void frmMain::buildToolWindows()
{
    tipCycle_ = new StatusTipCycle(statusTip_);
    startTipCycle();

    if (auto* options = findChild<QPushButton*>(QStringLiteral("cmdOptions"))) {
        options->setEnabled(true);
        connect(options, &QPushButton::clicked, this, &frmMain::openOptions);
    }

    QAction* help = helpMenu_->addAction(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("actHelp"));
    help->setShortcut(QKeySequence::HelpContents);
    connect(help, &QAction::triggered, this, [this] { showHelp(); });
    addAction(help);
    QAction* update = helpMenu_->addAction(QStringLiteral("&Check for new version..."));
    update->setObjectName(QStringLiteral("actCheckUpdate"));
    connect(update, &QAction::triggered, this, [this] {
        CancelInstantPreview();
        frmUpdateCheck(settings_, prompt_, this).exec();
    });
    QAction* web = helpMenu_->addAction(QStringLiteral("&Quelt on the web"));
    web->setObjectName(QStringLiteral("actWebSite"));
    connect(web, &QAction::triggered, this, [] { QDesktopServices::openUrl(QUrl(ProductWebSite)); });
    QAction* about = helpMenu_->addAction(QStringLiteral("&About"));
    about->setObjectName(QStringLiteral("actAbout"));
    connect(about, &QAction::triggered, this, [this] { frmAbout(settings_, this).exec(); });
    // After the help menu: a preview the menu cancelled runs again.
    connect(helpMenu_, &QMenu::aboutToShow, this, &frmMain::CancelInstantPreview);
    connect(helpMenu_, &QMenu::aboutToHide, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (!previewCompleted_ && listMode() && instantPreviewOn())
                InstantPreview();
        });
    });

    const auto exportMenu = [this](QMenu* parent, const char* name) {
        QMenu* menu = parent->addMenu(QStringLiteral("Export List To"));
        menu->setObjectName(QString::fromLatin1(name));
        QAction* text = menu->addAction(QStringLiteral("Text File..."));
        text->setObjectName(QString::fromLatin1(name) + QStringLiteral("Text"));
        connect(text, &QAction::triggered, this, [this] { exportList(false); });
        QAction* html = menu->addAction(QStringLiteral("Web Page (HTML)..."));
        html->setObjectName(QString::fromLatin1(name) + QStringLiteral("Html"));
        connect(html, &QAction::triggered, this, [this] { exportList(true); });
        return menu;
    };
    listMenu_->addSeparator();
    listExportMenu_ = exportMenu(listMenu_, "mnuListExport");
    treeMenu_->addSeparator();
    treeExportMenu_ = exportMenu(treeMenu_, "mnuTreeExport");
    connect(listMenu_, &QMenu::aboutToShow, this,
            [this] { listExportMenu_->menuAction()->setEnabled(!list_.empty()); });
    connect(treeMenu_, &QMenu::aboutToShow, this,
            [this] { treeExportMenu_->menuAction()->setEnabled(!tree_.empty()); });

    rulesPanel_->setEditorContext([this] {
        return frmRuleEditor::Context{foldersOnly(), scanState_.Folder, [this](const QString& page) { showHelp(page); }};
    });
}

void frmMain::showHelp(const QString& page)
{
    QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    if (!help_) {
        const QString folder = HelpFolder();
        if (folder.isEmpty()) {
            prompt_.ask({QStringLiteral("The help pages could not be found."), ProgramTitle, PromptIcon::Error,
                         PromptButtons::Ok, PromptAnswer::Ok});
            return;
        }
        help_ = new frmHelp(folder, owner);
        // Every help window closes when the program ends.
        connect(qApp, &QCoreApplication::aboutToQuit, help_, &QWidget::close);
    } else if (help_->parentWidget() != owner) {
        // A modal window blocks every window but its own.
        help_->setParent(owner, help_->windowFlags());
    }
    if (!page.isEmpty())
        help_->showPage(page);
    help_->show();
    help_->raise();
    help_->activateWindow();
}

QWidget* frmMain::helpWindow() const
{
    return help_;
}

void frmMain::startTipCycle()
{
    if (settings_.ShowTipsOnStatusBar)
        tipCycle_->start(settings_.CycleTips >= 1 && settings_.CycleTips <= 60 ? settings_.CycleTips : 30);
    else
        tipCycle_->stop();
}

void frmMain::openOptions()
{
    QApplication::restoreOverrideCursor();
    StopRequested = true;
    CancelInstantPreview();
    frmOptions options(settings_, prompt_, this);
    if (options.exec() == QDialog::Accepted)
        applyOptions();
    if (!previewCompleted_ && listMode() && instantPreviewOn())
        PreviewNames();
}

void frmMain::applyOptions()
{
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) != settings_.AlwaysOnTop) {
        setWindowFlag(Qt::WindowStaysOnTopHint, settings_.AlwaysOnTop);
        show();
    }
    if (delayTimer_.isActive())
        delayTimer_.start(settings_.DelayPreview);
    startTipCycle();
    ApplyUserFont(this, settings_);
}

void frmMain::exportList(bool html)
{
    // List mode starts in the scan folder; scan mode in the folder chosen in the tree.
    const QString folder = listMode() ? scanState_.Folder : txtFolder_->text();
    const ExportFileAsker asker = exportPathAsker_ ? ExportFileAsker(exportPathAsker_) : SystemExportFileAsker(this);
    ExportList(listMode() ? list_ : tree_, html ? ExportFormat::Html : ExportFormat::Text, folder,
               windowTitle(), prompt_, asker);
}

} // namespace quelt
