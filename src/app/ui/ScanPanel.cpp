/*
 * Builds the scan-mode panel: a " Scan " group box holding the folder box, a splitter with the
 * folder side (place buttons over a directory-only QFileSystemModel tree) and the file tree over
 * FileTreeItemModel, and a two-row options grid. The folder box, folder tree and folderBefore_
 * move together: setFolderBox sets the text, remembers it as the value to revert to and reveals it
 * in the tree, while hand edits naming no existing folder fall back to folderBefore_. scan() fills
 * the shared ItemList and ScanCounters through ScanFolder inside the frmScanning window, and the
 * Host gets status text and button updates. The constructor creates every widget before connecting
 * them and creates folderReveal_ last, so setFolderBox may only be called once construction is
 * done.
 */
#include "app/ui/ScanPanel.h"

#include "app/ListCommands.h"
#include "app/ui/MainActions.h"
#include "app/ui/frmScanning.h"
#include "base/ItemList.h"
#include "base/PromptShortcuts.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "engine/PreviewEngine.h"
#include "platform/FileSystem.h"
#include "ui/CheckBoxKeys.h"
#include "ui/FileTreeItemModel.h"
#include "ui/FolderBox.h"
#include "ui/FolderTreeIcons.h"
#include "ui/FolderTreeReveal.h"
#include "ui/NamedControl.h"
#include "ui/Units.h"
#include "ui/UserFont.h"
#include "ui/WindowProgressSink.h"
#include "ui/frmSetFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace quelt {
namespace {

// Splitter limits in twips.
constexpr int FolderTreeMinTwips = 2750;
// Minimum widths of the two splitter sides, turned into pixels with TwipsToPixelsX when the views
// are built.
constexpr int FileTreeMinTwips = 2000;

// A flat place button with a theme icon and its text beside it; a theme without that icon leaves
// the button with its text alone.
QToolButton* PlaceButton(const QString& text, const QString& name, const QString& icon)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(QIcon::fromTheme(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

} // namespace

// folderIcons_ is made in the initializer list so it exists when buildFolderSide hands it to the
// folder model.
ScanPanel::ScanPanel(const Services& services, Host host, QWidget* parent)
    : QWidget(parent), tree_(services.tree), counters_(services.counters), settings_(services.settings),
      scanState_(services.scanState), prompt_(services.prompt), actions_(services.actions), host_(std::move(host)),
      folderIcons_(std::make_unique<FolderTreeIcons>())
{
    // The outer layout has no margins so the group box fills the whole panel.
    auto* frame = new QGroupBox(QStringLiteral(" Scan "), this);
    frame->setObjectName(QStringLiteral("fraScan"));
    auto* areaLayout = new QVBoxLayout(this);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);

    auto* folderRow = new QHBoxLayout;
    auto* folderLabel = new QLabel(QStringLiteral("Fo&lder:"));
    folder_ = new QLineEdit;
    folder_->setObjectName(QStringLiteral("txtFolder"));
    // Paths dropped on the folder box go to takeDrop, which uses only the first of them there.
    AcceptLocalPathDrops(folder_, [this](const QStringList& paths) { takeDrop(paths, DropOn::FolderBox); });
    folderLabel->setBuddy(folder_);
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(folder_, 1);
    layout->addLayout(folderRow);

    // With collapsing off, neither side can be dragged below its minimum width.
    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->setObjectName(QStringLiteral("Resizer1"));
    splitter_->setChildrenCollapsible(false);
    QWidget* left = buildFolderSide();

    model_ = new FileTreeItemModel(tree_, this);
    view_ = new QTreeView;
    view_->setObjectName(QStringLiteral("tvwFiles"));
    view_->setModel(model_);
    view_->setHeaderHidden(true);
    view_->setUniformRowHeights(true);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->setAcceptDrops(true);
    // Drag events reach a scroll area's viewport, not the view itself, so the drop handler sits
    // there.
    AcceptLocalPathDrops(view_->viewport(), [this](const QStringList& paths) { takeDrop(paths, DropOn::Tree); });
    view_->setMinimumWidth(TwipsToPixelsX(this, FileTreeMinTwips));
    view_->addActions(actions_.viewActions(false));
    // A double click on the tree opens the properties; F2 alone edits a name.
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ToggleChecksWithSpace(view_);
    splitter_->addWidget(left);
    splitter_->addWidget(view_);
    // Extra width goes to the file tree; the folder side keeps its own width.
    splitter_->setStretchFactor(1, 1);
    layout->addWidget(splitter_, 1);
    buildOptions(layout);

    // buildOptions must have run first, since it creates filter_.
    MarkUserFont(folder_);
    MarkUserFont(filter_);
    MarkUserFont(view_);
    // connectControls uses the widgets of both sides and of the options grid, so it runs after all
    // of them exist.
    connectControls();
    connectActions();
    EnterMovesFocusTo(folder_, scan_);
    // Created last because it needs folderTree_ and folderModel_; setFolderBox uses it, so nothing
    // may reach setFolderBox before this line.
    folderReveal_ = new FolderTreeReveal(folderTree_, folderModel_);
}

ScanPanel::~ScanPanel()
{
    // The views observe the models: they go first.
    delete view_;
    delete model_;
    delete folderTree_;
    // Deleting the folder model here, before the members are destroyed, makes it go while
    // folderIcons_ still exists; otherwise the model would be deleted as a child only after the
    // icon provider is gone.
    delete folderModel_;
}

QWidget* ScanPanel::buildFolderSide()
{
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* places = new QHBoxLayout;
    QToolButton* desktop =
        PlaceButton(QStringLiteral("Desktop"), QStringLiteral("cmdDesktop"), QStringLiteral("user-desktop"));
    QToolButton* home = PlaceButton(QStringLiteral("Home"), QStringLiteral("cmdHome"), QStringLiteral("user-home"));
    places->addWidget(desktop);
    places->addWidget(home);
    places->addStretch();
    leftLayout->addLayout(places);
    folderModel_ = new QFileSystemModel(this);
    folderModel_->setIconProvider(folderIcons_.get());
    // Only directories and drive roots are listed, without the "." and ".." entries.
    folderModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folderModel_->setRootPath(QDir::rootPath());
    folderTree_ = new QTreeView;
    folderTree_->setObjectName(QStringLiteral("fldFolder"));
    folderTree_->setModel(folderModel_);
    // Only the name column is shown; the model's size, type and date columns are hidden.
    for (int column = 1; column < folderModel_->columnCount(); ++column)
        folderTree_->hideColumn(column);
    folderTree_->header()->hide();
    folderTree_->setMinimumWidth(TwipsToPixelsX(this, FolderTreeMinTwips));
    leftLayout->addWidget(folderTree_);
    connect(desktop, &QToolButton::clicked, this,
            [this] { setFolderBox(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)); });
    connect(home, &QToolButton::clicked, this, [this] { setFolderBox(QDir::homePath()); });
    return left;
}

// Column 2 stretches, pushing the filter, Scan, Sort and Check controls to the right edge while
// the check boxes stay at the left.
void ScanPanel::buildOptions(QLayout* frameLayout)
{
    auto* options = new QGridLayout;
    auto* filterLabel = new QLabel(QStringLiteral("Filter:"));
    filter_ = new QComboBox;
    filter_->setObjectName(QStringLiteral("cboFilter"));
    filter_->setEditable(true);
    filter_->setMinimumContentsLength(10);
    filterLabel->setBuddy(filter_);
    attributes_ = NamedCheckBox(QStringLiteral("Filter by Attributes:"), "chkAttributes");
    editFilter_ = NamedButton(QStringLiteral("Edit &Filter"), "cmdEditFilter");
    subfolders_ = NamedCheckBox(QStringLiteral("Include sub-folders"), "chkIncludeSubfolders");
    foldersOnly_ = NamedCheckBox(QStringLiteral("Folders only"), "chkSearchDirs");
    scan_ = NamedButton(QStringLiteral("&Scan"), "cmdScan");
    treeCheck_ = NamedButton(QStringLiteral("Check"), "cmdTreeCheck");
    // popUpCheckMenu opens this same menu.
    treeCheck_->setMenu(actions_.menu(MainMenu::TreeCheck));
    actions_.addControl(treeCheck_);
    QPushButton* treeSort = NamedButton(QStringLiteral("Sort by..."), "cmdTreeSort");
    treeSort->setMenu(actions_.menu(MainMenu::Sort));
    options->addWidget(attributes_, 0, 0);
    options->addWidget(editFilter_, 0, 1);
    options->addWidget(filterLabel, 0, 3, Qt::AlignRight);
    options->addWidget(filter_, 0, 4);
    options->addWidget(scan_, 0, 5);
    options->addWidget(subfolders_, 1, 0);
    options->addWidget(foldersOnly_, 1, 1);
    options->addWidget(treeSort, 1, 4);
    options->addWidget(treeCheck_, 1, 5);
    options->setColumnStretch(2, 1);
    // The caller passes the frame's QVBoxLayout, so the cast to QBoxLayout holds.
    static_cast<QBoxLayout*>(frameLayout)->addLayout(options);
}

void ScanPanel::connectControls()
{
    // For a scroll area the requested position is in viewport coordinates, so it is mapped from
    // the viewport.
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { actions_.menu(MainMenu::Tree)->exec(view_->viewport()->mapToGlobal(pos)); });
    // The attribute filter is written to the scan state as soon as it toggles, which is why
    // storeScanState leaves it out.
    connect(attributes_, &QCheckBox::toggled, this, [this](bool on) {
        scanState_.EnableAttrFilter = on ? 1 : 0;
        editFilter_->setEnabled(on);
    });
    connect(editFilter_, &QPushButton::clicked, this, [this] { frmSetFilter(scanState_, settings_, window()).exec(); });
    connect(scan_, &QPushButton::clicked, this, [this] { scan(); });
    connect(filter_->lineEdit(), &QLineEdit::returnPressed, this, [this] { scan(); });
    // editingFinished comes on Enter and when the box loses focus.
    connect(folder_, &QLineEdit::editingFinished, this, &ScanPanel::folderBoxEdited);
    connect(folderTree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { chooseFolder(index); });
    // Returning false rejects the edit; on success `text` is replaced by what RenameTreeItem gives
    // back for the node's folder and old name, and an empty result counts as a failed rename.
    model_->setRenameHandler([this](qsizetype node, QString& text) {
        if (settings_.WarnBeforeRename &&
            !AskOkCancel(prompt_, QStringLiteral("Rename this file?"), ProgramTitle, PromptIcon::Question))
            return false;
        text = RenameTreeItem(tree_.itemFolder(node), tree_.nodes()[std::size_t(node)].text, text);
        return !text.isEmpty();
    });
}

void ScanPanel::connectActions()
{
    // Handlers are bound to actions by object name.
    actions_.setHandler("actTreeRename", [this] { renameSelected(); });
    actions_.setHandler("actExpandAll", [this] { view_->expandAll(); });
    actions_.setHandler("actCollapseAll", [this] { view_->collapseAll(); });
    actions_.setHandler("actTreeCheckAll", [this] { tree_.checkAll(true); });
    actions_.setHandler("actTreeUncheckAll", [this] { tree_.checkAll(false); });
    actions_.setHandler("actTreeInvert", [this] { tree_.invertChecked(); });
}

// ---- The boxes and the scan state ----

bool ScanPanel::foldersOnly() const
{
    return foldersOnly_->isChecked();
}

QString ScanPanel::folder() const
{
    return folder_->text();
}

QString ScanPanel::filter() const
{
    return filter_->currentText();
}

bool ScanPanel::includeSubfolders() const
{
    return subfolders_->isChecked();
}

void ScanPanel::showScanState(const ScanState& state)
{
    setFolderBox(state.Folder);
    filter_->setCurrentText(state.Filter);
    foldersOnly_->setChecked(state.GetFolders != 0);
    // setChecked emits toggled only when the state changes, and the toggled handler then writes
    // EnableAttrFilter back and enables Edit Filter.
    attributes_->setChecked(state.EnableAttrFilter != 0);
    subfolders_->setChecked(state.RecursiveScan != 0);
}

void ScanPanel::storeScanState(ScanState& state) const
{
    // EnableAttrFilter is not copied: the toggled handler keeps it current.
    state.Filter = filter_->currentText();
    state.Folder = folder_->text();
    state.GetFolders = foldersOnly_->isChecked() ? 1 : 0;
    state.RecursiveScan = subfolders_->isChecked() ? 1 : 0;
}

void ScanPanel::refillFilters(bool foldersOnly, const QString& filter)
{
    // The current text is remembered only on the way into folders-only mode, before clear() wipes
    // it.
    if (foldersOnly)
        filterBeforeFolders_ = filter_->currentText();
    filter_->clear();
    filter_->addItems(StandardFilters());
    // Example: in folders-only mode the box shows "*.*" whatever `filter` is; otherwise it shows
    // `filter`.
    filter_->setCurrentText(foldersOnly ? QStringLiteral("*.*") : filter);
}

void ScanPanel::showStartOptions(const Settings& settings)
{
    foldersOnly_->setChecked(settings.GetFolders != 0);
    // A stored folder that no longer exists leaves the folder box as it was.
    if (platform::FolderExists(settings.Folder))
        setFolderBox(settings.Folder);
    filter_->setCurrentText(settings.Filter);
    subfolders_->setChecked(settings.RecursiveScan != 0);
    attributes_->setChecked(settings.EnableAttrFilter != 0);
    // Set directly because setChecked does not emit toggled when the box already had this state.
    editFilter_->setEnabled(settings.EnableAttrFilter != 0);
}

void ScanPanel::showDefaultOptions(const QString& folder)
{
    setFolderBox(folder);
    filter_->setCurrentText(QStringLiteral("*.*"));
    subfolders_->setChecked(false);
    attributes_->setChecked(false);
    foldersOnly_->setChecked(false);
    editFilter_->setEnabled(false);
}

void ScanPanel::popUpCheckMenu()
{
    if (treeCheck_->isEnabled())
        actions_.menu(MainMenu::TreeCheck)->exec(treeCheck_->mapToGlobal(QPoint(0, treeCheck_->height())));
}

// ---- The folder box and the folder tree ----

void ScanPanel::setFolderBox(const QString& folder)
{
    // No existence check here; folderBefore_ becomes the text folderBoxEdited falls back to.
    folder_->setText(folder);
    folderBefore_ = folder;
    folderReveal_->reveal(folder);
}

void ScanPanel::chooseFolder(const QModelIndex& index)
{
    // The tree already shows this folder, so only the box and folderBefore_ change, without a
    // reveal.
    const QString path = folderModel_->filePath(index);
    if (platform::FolderExists(path)) {
        folder_->setText(path);
        folderBefore_ = path;
    }
}

void ScanPanel::folderBoxEdited()
{
    const QString text = folder_->text();
    // Unchanged text returns early, so leaving the box without editing does not reveal the folder
    // again.
    if (text == folderBefore_)
        return;
    // Example: with "/home/a" remembered, typing "/nope" puts "/home/a" back; typing an existing
    // "/home/b" is taken and revealed.
    if (platform::FolderExists(text))
        setFolderBox(text);
    else
        folder_->setText(folderBefore_);
}

// ---- Scanning ----

void ScanPanel::scan()
{
    // No scan while the tree is hidden, the preview engine runs or another scan is on.
    if (!host_.shown() || EngineRunning || ScanControl.running)
        return;
    // A blank filter is treated as "*.*".
    if (filter_->currentText().trimmed().isEmpty())
        filter_->setCurrentText(QStringLiteral("*.*"));
    // The folder is only trimmed here, not checked for existence.
    const QString folder = folder_->text().trimmed();

    frmScanning window(folder, tree_, counters_, settings_, this->window());
    // The lambda runs inside the scan window and captures `folder` and the panel by reference.
    window.run([&] {
        host_.setStatus(QStringLiteral("Scanning ") + folder + QStringLiteral("..."));
        // Counters and tree are emptied first, so the result holds only this scan.
        counters_ = {};
        tree_.clear();
        // Cleared so a stop asked for earlier does not end this scan at once.
        StopRequested = false;
        WindowProgressSink sink({});
        sink.setBusy(true);
        {
            // The braces end the RunningScope right after ScanFolder, before the tree is expanded.
            RunningScope running(ScanControl.running);
            ScanFolder(folder, filter_->currentText(), counters_, tree_,
                       host_.scanOptions(subfolders_->isChecked(), attributes_->isChecked()), &sink);
        }
        view_->expandAll();
        // The scan window's own end: status text, controls, folder tree and pointer
        // change before it closes, so the main window repaints once for all of them.
        host_.matchButtons();
        folderReveal_->reveal(folder);
        sink.setBusy(false);
    });
    // Called again after the scan window has closed.
    host_.matchButtons();
}

// ---- The tree's nodes ----

bool ScanPanel::currentNodeIsItem() const
{
    // nodeAt gives a negative value for an index with no node, which counts as no item.
    const qsizetype node = model_->nodeAt(view_->currentIndex());
    return node >= 0 && !tree_.nodes()[std::size_t(node)].isFolder;
}

void ScanPanel::renameSelected()
{
    // Only item nodes are edited; folder nodes are left alone.
    if (currentNodeIsItem())
        view_->edit(view_->currentIndex());
}

void ScanPanel::selectNode(qsizetype position)
{
    const QModelIndex index = model_->indexOfNode(position);
    // A position with no index in the model leaves the selection as it is.
    if (!index.isValid())
        return;
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
}

void ScanPanel::showCount()
{
    // Example: 12 items and 2 found folders give "12 file(s) found in 3 folder(s)..."; in
    // folders-only mode the same scan gives "12 folder(s) found...".
    if (tree_.empty())
        host_.setStatus(QStringLiteral("Ready..."));
    else if (foldersOnly())
        host_.setStatus(QString::number(counters_.foundItems) + QStringLiteral(" folder(s) found..."));
    else
        host_.setStatus(QString::number(counters_.foundItems) + QStringLiteral(" file(s) found in ") +
                        QString::number(counters_.foundFolders + 1) + QStringLiteral(" folder(s)..."));
}

// ---- Drops from file managers ----

void ScanPanel::takeDrop(const QStringList& paths, DropOn target)
{
    // Example: dropping a file and then "/music" on the tree skips the file and scans "/music";
    // dropped on the folder box, the file comes first and ends the loop, so nothing is scanned.
    StopRequested = false;
    for (const QString& path : paths) {
        if (StopRequested)
            break;
        if (platform::FolderExists(path)) {
            setFolderBox(path);
            scan();
            break;
        }
        if (target == DropOn::FolderBox)
            break; // only the first dropped item counts
    }
    // Buttons are matched even when nothing was scanned.
    host_.matchButtons();
}

} // namespace quelt
