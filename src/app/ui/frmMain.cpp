#include "app/ui/frmMain.h"

#include "app/HelpFiles.h"
#include "app/InlinePreview.h"
#include "app/ListCommands.h"
#include "app/ui/FileListView.h"
#include "app/ui/InstantPreviewRunner.h"
#include "app/ui/FileListItemModel.h"
#include "app/ui/FileTreeItemModel.h"
#include "app/ui/ListExportCommand.h"
#include "app/ui/MainRenaming.h"
#include "app/ui/StatusTipCycle.h"
#include "app/ui/frmAbout.h"
#include "app/ui/frmAddFolders.h"
#include "app/ui/frmHelp.h"
#include "app/ui/frmOptions.h"
#include "app/ui/frmScanning.h"
#include "app/ui/frmSetFilter.h"
#include "app/ui/frmUpdateCheck.h"
#include "automation/CommandLine.h"
#include "automation/ui/frmCommandLineHelp.h"
#include "automation/ui/frmWizard.h"
#include "base/PromptShortcuts.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "engine/ItemListSort.h"
#include "engine/PreviewEngine.h"
#include "engine/ScanFolder.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFiles.h"
#include "properties/ui/ItemProperties.h"
#include "renaming/RecoveryFile.h"
#include "renaming/RenameRun.h"
#include "renaming/Undo.h"
#include "renaming/ui/frmUndo.h"
#include "rules/ui/RulesPanel.h"
#include "tags/ui/EditTags.h"
#include "tags/ui/TagGenerator.h"
#include "ui/BusyGuard.h"
#include "ui/CheckBoxKeys.h"
#include "ui/FolderBox.h"
#include "ui/FolderTreeIcons.h"
#include "ui/FolderTreeReveal.h"
#include "ui/MoveIcon.h"
#include "ui/ProgressPanel.h"
#include "ui/Units.h"
#include "ui/UserFont.h"
#include "ui/WindowProgressSink.h"

#include <algorithm>
#include <numeric>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QShowEvent>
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
#include <QLayout>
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
    connect(action("actTreeCheckAll"), &QAction::triggered, this, [this] { tree_.checkAll(true); });
    connect(action("actTreeUncheckAll"), &QAction::triggered, this, [this] { tree_.checkAll(false); });
    connect(action("actTreeInvert"), &QAction::triggered, this, [this] { tree_.invertChecked(); });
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
    renaming_ = std::make_unique<MainRenaming>(*this);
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
    connect(rulesSplitter_, &QSplitter::splitterMoved, this, [this] { rulesSplitterMoved_ = true; });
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
    preview_->dropRequest();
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
        {"Date Taken (Ascending)", DisplaySortMode::DateTakenAscending},
        {"Date Taken (Descending)", DisplaySortMode::DateTakenDescending},
    };
    for (const auto& [caption, sortMode] : sorts) {
        QAction* act = sortMenu_->addAction(QString::fromLatin1(caption));
        act->setObjectName(QStringLiteral("actSort") + QString::number(int(sortMode)));
        act->setData(QVariant::fromValue(sortMode));
        connect(act, &QAction::triggered, this, [this, mode = sortMode] { sortList(mode); });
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
    auto* folderLabel = new QLabel(QStringLiteral("Fo&lder:"));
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
    connect(treeSplitter_, &QSplitter::splitterMoved, this, [this] { treeSplitterMoved_ = true; });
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
    listModel_->setNaturalOrder(settings_.NaturalOrder);
    lvwAddFiles_ = new FileListView;
    lvwAddFiles_->setObjectName(QStringLiteral("lvwAddFiles"));
    lvwAddFiles_->setModel(listModel_);
    lvwAddFiles_->setRootIsDecorated(false);
    lvwAddFiles_->setUniformRowHeights(true);
    lvwAddFiles_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwAddFiles_->setSortingEnabled(true);
    lvwAddFiles_->header()->setSortIndicatorShown(false);
    // Rows differ mostly near the end of their folders: the middle of a long path goes.
    lvwAddFiles_->setTextElideMode(Qt::ElideMiddle);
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

    preview_ = new InstantPreviewRunner({settings_, prompt_, list_, rules_,
                                         [this](bool running) { rulesPanel_->setEditingEnabled(!running); },
                                         [this] { return foldersOnly(); }, [this](const QString& text) { setStatus(text); }},
                                        this);
    layout->addWidget(preview_->panel(), 1, 0, 1, 2);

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
    preview_->keepUsableWhileRunning(chkInstantPreview_);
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
        if (QLatin1StringView(name) == QLatin1StringView("cmdTagGenerator")) {
            button->setEnabled(true);
            connect(button, &QPushButton::clicked, this, [this] {
                QApplication::restoreOverrideCursor();
                StopRequested = true;
                CancelInstantPreview();
                std::optional<TagWizardScan> scan;
                if (!listMode())
                    scan = TagWizardScan{txtFolder_->text(), cboFilter_->currentText(), chkIncludeSubfolders_->isChecked()};
                ShowTagGenerator({this, prompt_, settings_, scanState_, scan, [this] {
                                      if (!preview_->completed() && listMode() && instantPreviewOn())
                                          PreviewNames();
                                  }, {}});
            });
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
    connect(preview_, &InstantPreviewRunner::busy, this, [this] { cmdPreview_->setEnabled(false); });
    connect(preview_, &InstantPreviewRunner::finished, this, [this](bool completed) {
        if (completed)
            cmdPreview_->setEnabled(!list_.empty());
        showListStatus();
    });
    connect(preview_, &InstantPreviewRunner::turnOffAsked, this, [this] {
        chkInstantPreview_->setChecked(false);
        setInstantPreviewBox(false);
    });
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
    connect(lvwAddFiles_->header(), &QHeaderView::sectionClicked, this, [this] {
        lvwAddFiles_->header()->setSortIndicatorShown(true);
        InstantPreview();
    });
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
    connect(tvwFiles_->selectionModel(), &QItemSelectionModel::currentChanged, this, &frmMain::matchTreeRename);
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
    storedResizer1Left_ = settings_.Resizer1Left;
    storedResizer2Top_ = settings_.Resizer2Top;
    treeSplitterMoved_ = rulesSplitterMoved_ = false;
    placeSplitters();
    if (settings_.WindowState == 2 || settings_.MaximizeWindow)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void frmMain::placeSplitters()
{
    // A splitter shares out its own length, which it knows only once the window
    // is laid out: a position set against the window's size is scaled down when
    // the splitter gets its own. The first show places them again.
    const auto place = [](QSplitter* splitter, int first) {
        const QList<int> sizes = splitter->sizes();
        const int length = std::accumulate(sizes.begin(), sizes.end(), 0);
        splitter->setSizes({first, qMax(1, length - first)});
    };
    if (storedResizer1Left_ > 0 && !treeSplitterMoved_)
        place(treeSplitter_, TwipsToPixelsX(this, storedResizer1Left_));
    if (storedResizer2Top_ > 0 && !rulesSplitterMoved_)
        place(rulesSplitter_, TwipsToPixelsY(this, storedResizer2Top_));
}

void frmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous() && !splittersPlacedShown_) {
        splittersPlacedShown_ = true;
        placeSplitters();
    }
}

void frmMain::storeWindowState()
{
    settings_.WindowState = isMaximized() ? 2 : 0;
    if (!isMaximized() && !isMinimized()) {
        settings_.WindowWidth = PixelsToTwipsX(this, width());
        settings_.WindowHeight = PixelsToTwipsY(this, height());
    }
    // A splitter the user did not move keeps the position read at the start:
    // pixels and twips do not convert back exactly at every scale.
    if (const QList<int> sizes = treeSplitter_->sizes(); !sizes.isEmpty() && sizes.first() > 0)
        settings_.Resizer1Left = treeSplitterMoved_ || storedResizer1Left_ <= 0 ? PixelsToTwipsX(this, sizes.first())
                                                                               : storedResizer1Left_;
    if (const QList<int> sizes = rulesSplitter_->sizes(); !sizes.isEmpty() && sizes.first() > 0)
        settings_.Resizer2Top = rulesSplitterMoved_ || storedResizer2Top_ <= 0 ? PixelsToTwipsY(this, sizes.first())
                                                                             : storedResizer2Top_;
    settings_.ScanningMode = listMode() ? 1 : 0;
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
        if (!AskYesNo(prompt_, QStringLiteral("The list is not empty, switch mode and clear list?"), windowTitle()))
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
        if (IsSizeMode(sort->data().value<DisplaySortMode>()))
            sort->setVisible(!folders);
    }
    if (listMode()) {
        list_.clear();
        if (copyTree)
            list_.appendItemsOf(tree_, settings_.AutoSelectFiles);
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
    cmdPreview_->setEnabled(any && !preview_->waiting() && !EngineRunning);
    cmdEditID3_->setEnabled(any && !foldersOnly());
    action("actListEditID3")->setEnabled(any && !foldersOnly());
    action("actListEditID3")->setVisible(!foldersOnly());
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
    for (const char* name : {"actExpandAll", "actCollapseAll", "actProperties"})
        action(name)->setEnabled(any);
    matchTreeRename();
    cmdEditID3_->setEnabled(any && !foldersOnly());
    action("actTreeEditID3")->setVisible(any && !foldersOnly());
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
    options.naturalOrder = settings_.NaturalOrder;
    return options;
}

// ---- Instant preview ----

void frmMain::InstantPreview()
{
    if (listMode() && instantPreviewOn())
        preview_->request();
}

bool frmMain::previewCompleted() const
{
    return preview_->completed();
}

int frmMain::previewRuns() const
{
    return preview_->runs();
}

void frmMain::CancelInstantPreview()
{
    preview_->cancel();
}

void frmMain::PreviewNames()
{
    preview_->run();
}

void frmMain::setInstantPreviewBox(bool on)
{
    if (on) {
        MatchToInstantPreview();
        InstantPreview();
        return;
    }
    preview_->dropRequest();
    ClearPreviewColumns(list_);
    MatchToInstantPreview();
    cmdPreview_->setEnabled(!list_.empty());
}

// ---- "&Preview && Rename" ----

void frmMain::previewAndRename()
{
    if (instantPreviewOn() && listMode()) {
        renaming_->renameFromList();
        return;
    }
    CancelInstantPreview();
    if (ReadyToPreview(listMode() ? list_ : tree_, rules_.checkedCount(), prompt_))
        renaming_->openPreviewWindow();
}

// ---- List commands ----

void frmMain::addFiles()
{
    if (!listMode() || foldersOnly())
        return;
    CancelInstantPreview();
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("Add File(s) to List"),
                                                            DialogStartFolder(scanState_.Folder),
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
    frmAddFolders dialog({settings_, scanState_, folderModel_, list_, statusText_}, scanOptions(false, false), this);
    dialog.exec();
    if (dialog.scanned())
        showListStatus();
    ListMatchButtons();
    InstantPreview();
}

void frmMain::importList()
{
    if (!listMode())
        return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Import List From File"),
                                                      DialogStartFolder(scanState_.Folder),
                                                      QStringLiteral("All Files (*.*) (*)"));
    if (path.isEmpty())
        return;
    if (!ImportListFile(path, list_, foldersOnly(), settings_.AutoSelectFiles))
        Inform(prompt_, QStringLiteral("The list file could not be read."), windowTitle(), PromptIcon::Error);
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
    if (list_.moveRows(selected, direction).empty())
        return;
    lvwAddFiles_->scrollTo(lvwAddFiles_->currentIndex());
    InstantPreview();
}

void frmMain::sortList(DisplaySortMode mode)
{
    CancelInstantPreview();
    ItemList& shown = listMode() ? list_ : tree_;
    setStatus(QStringLiteral("Sorting list, please wait..."));
    WindowProgressSink sink({});
    sink.setBusy(true);
    {
        BusyGuard guard(this, {});
        ProgressMeter meter(sink, settings_.DoEventsTimeout / SortYieldsPerTimeout);
        SortDisplayedList(shown, mode, &meter, settings_.NaturalOrder);
    }
    sink.setBusy(false);
    // The rows follow the chosen sort now, no longer a column's.
    lvwAddFiles_->header()->setSortIndicatorShown(false);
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

    frmScanning window(folder, tree_, scanCounters_, settings_, this);
    window.run([&] {
        setStatus(QStringLiteral("Scanning ") + folder + QStringLiteral("..."));
        scanCounters_ = {};
        tree_.clear();
        StopRequested = false;
        WindowProgressSink sink({});
        sink.setBusy(true);
        {
            RunningScope running(ScanControl.running);
            ScanFolder(folder, cboFilter_->currentText(), scanCounters_, tree_,
                       scanOptions(chkIncludeSubfolders_->isChecked(), chkFilterAttributes_->isChecked()), &sink);
        }
        tvwFiles_->expandAll();
        // The scan window's own end: status text, controls, folder tree and pointer
        // change before it closes, so the main window repaints once for all of them.
        TreeMatchButtons();
        folderReveal_->reveal(folder);
        sink.setBusy(false);
    });
    TreeMatchButtons();
}

void frmMain::editAttributeFilter()
{
    frmSetFilter(scanState_, settings_, this).exec();
}

bool frmMain::askFoldersModeSwitch(bool on)
{
    const bool empty = listMode() ? list_.empty() : tree_.empty();
    return empty || AskYesNo(prompt_, ModeQuestion(on), windowTitle());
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
    if (listMode()) {
        ListMatchButtons();
        showListStatus();
    } else {
        TreeMatchButtons();
    }
}

bool frmMain::currentTreeNodeIsItem() const
{
    const qsizetype node = treeModel_->nodeAt(tvwFiles_->currentIndex());
    return node >= 0 && !tree_.nodes()[std::size_t(node)].isFolder;
}

void frmMain::matchTreeRename()
{
    action("actTreeRename")->setEnabled(scanCounters_.foundItems > 0 && currentTreeNodeIsItem());
}

void frmMain::treeRenameSelected()
{
    if (currentTreeNodeIsItem())
        tvwFiles_->edit(tvwFiles_->currentIndex());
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
    // "Edit I&D3", "Edit &ID3" (list) and "&Edit ID3" (tree): the tag editor.
    auto* listEditID3 = new QAction(QStringLiteral("Edit &ID3"), this);
    listEditID3->setObjectName(QStringLiteral("actListEditID3"));
    auto* treeEditID3 = new QAction(QStringLiteral("&Edit ID3"), this);
    treeEditID3->setObjectName(QStringLiteral("actTreeEditID3"));
    listMenu_->insertAction(properties, listEditID3);
    treeMenu_->insertAction(properties, treeEditID3);
    actions_.insert(listEditID3->objectName(), listEditID3);
    actions_.insert(treeEditID3->objectName(), treeEditID3);
    const auto editID3 = [this] {
        CancelInstantPreview();
        EditTags({this, prompt_, settings_, listMode() ? list_ : tree_, listMode() ? selectedRows() : std::vector<bool>{},
                  listMode() ? -1 : treeModel_->nodeAt(tvwFiles_->currentIndex()), [this] { PreviewNames(); },
                  [this](qsizetype position) { selectShownItem(position); },
                  [this](const std::vector<bool>& rows) {
                      for (std::size_t r = 0; r < rows.size(); ++r)
                          if (rows[r])
                              lvwAddFiles_->selectionModel()->select(listModel_->index(int(r), 0),
                                                                     QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
                  },
                  [this](const QString& text) { setStatus(text); }});
    };
    for (QAction* edit : {listEditID3, treeEditID3})
        connect(edit, &QAction::triggered, this, editID3);
    connect(cmdEditID3_, &QPushButton::clicked, this, editID3);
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
    ShowItemProperties({this, prompt_, settings_, listMode() ? list_ : tree_,
                        listMode() ? selectedRows() : std::vector<bool>{},
                        listMode() ? -1 : treeModel_->nodeAt(tvwFiles_->currentIndex()), foldersOnly(),
                        [this] {
                            updateUndoButton();
                            refreshPreview();
                        },
                        [this](qsizetype position) { selectShownItem(position); }});
}

void frmMain::selectShownItem(qsizetype position)
{
    QTreeView* view = listMode() ? lvwAddFiles_ : tvwFiles_;
    const QModelIndex index = listMode() ? listModel_->index(int(position), 0) : treeModel_->indexOfNode(position);
    if (!index.isValid())
        return;
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(index);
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
        Inform(prompt_, line.error + QStringLiteral("\r\n\r\n(quelt --help lists the switches)"),
               QStringLiteral("Command Line Options"), PromptIcon::Error);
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
    StoreShownMode({listMode(), instantPreviewOn(), foldersOnly(), txtFolder_->text(), cboFilter_->currentText(),
                    chkIncludeSubfolders_->isChecked()},
                   scanState_, settings_);
    if (isMinimized())
        showNormal();
    storeWindowState();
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
            if (!preview_->completed() && listMode() && instantPreviewOn())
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
            Inform(prompt_, QStringLiteral("The help pages could not be found."), ProgramTitle, PromptIcon::Error);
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
    if (!preview_->completed() && listMode() && instantPreviewOn())
        PreviewNames();
}

void frmMain::applyOptions()
{
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) != settings_.AlwaysOnTop) {
        setWindowFlag(Qt::WindowStaysOnTopHint, settings_.AlwaysOnTop);
        show();
    }
    preview_->applyDelay();
    listModel_->setNaturalOrder(settings_.NaturalOrder);
    startTipCycle();
    ApplyUserFont(this, settings_);
}

void frmMain::exportList(bool html)
{
    // List mode starts in the scan folder; scan mode in the folder chosen in the tree.
    const QString folder = DialogStartFolder(listMode() ? scanState_.Folder : txtFolder_->text());
    const ExportFileAsker asker = exportPathAsker_ ? ExportFileAsker(exportPathAsker_) : SystemExportFileAsker(this);
    ExportList(listMode() ? list_ : tree_, html ? ExportFormat::Html : ExportFormat::Text, folder,
               windowTitle(), prompt_, asker);
}

} // namespace quelt
