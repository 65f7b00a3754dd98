/*
 * Builds list mode's panel and binds the main actions to its commands. The panel holds the file
 * list view over a FileListItemModel on the shared ItemList, the move buttons, the menu buttons,
 * and the "Folders Only" and "Instant Preview" boxes. Commands change the ItemList directly, and
 * the model follows through its observer calls. Most commands that change the list first cancel
 * the instant preview through the host. Afterwards they show the count, match the buttons and
 * request a new preview. Services carries the shared list, settings, scan state, prompt, actions
 * and progress panel; Host carries the window's callbacks.
 */
#include "app/ui/ListPanel.h"

#include "app/ListCommands.h"
#include "app/ui/FileListView.h"
#include "app/ui/MainActions.h"
#include "app/ui/frmAddFolders.h"
#include "base/PromptShortcuts.h"
#include "base/Settings.h"
#include "ui/BusyGuard.h"
#include "ui/CheckBoxKeys.h"
#include "ui/ColumnShares.h"
#include "ui/FileListItemModel.h"
#include "ui/FolderBox.h"
#include "ui/MoveIcon.h"
#include "ui/NamedControl.h"
#include "ui/UserFont.h"
#include "ui/WindowProgressSink.h"

#include <functional>

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace quelt {
namespace {

// "Validation" takes its share of the width but never less than its caption;
// the names share what it leaves in these proportions, the rest goes to it.
const std::vector<double> PreviewColumnShares = {0.22, 0.36, 0.36, 0.06};
// The position of "Validation" in PreviewColumnShares, which is handed to ColumnShares with
// RestOfWhole.
constexpr int ValidationColumn = 3;
// The two columns "Path" and "Name" when the instant preview is off.
const std::vector<double> NameColumnShares = {0.35, 0.65};
// A sort yields twice per DoEventsTimeout: its last step, reordering the list and
// the views, cannot yield, and the window still answers within DoEventsTimeout.
constexpr int SortYieldsPerTimeout = 2;

// One move button: its widget name, the action it triggers, and the direction that action moves
// the selected rows.
struct MoveButtonRow {
    const char* button;
    const char* action;
    MoveDirection direction;
};

// The constructor builds the buttons from this table, and connectActions sets the handlers from
// it. A row added here gets both.
constexpr MoveButtonRow MoveButtonTable[] = {
    {"cmdMoveTop", "actMoveTop", MoveDirection::Top},
    {"cmdMoveUp", "actMoveUp", MoveDirection::Up},
    {"cmdMoveDown", "actMoveDown", MoveDirection::Down},
    {"cmdMoveBottom", "actMoveBottom", MoveDirection::Bottom},
};

} // namespace

// The order of the constructor matters: the view and the buttons must exist before connectActions
// binds handlers to them and before the signals below are connected.
ListPanel::ListPanel(const Services& services, Host host, QWidget* parent)
    : QWidget(parent), list_(services.list), settings_(services.settings), scanState_(services.scanState),
      prompt_(services.prompt), actions_(services.actions), host_(std::move(host))
{
    frame_ = new QGroupBox(QStringLiteral(" Add Files "), this);
    frame_->setObjectName(QStringLiteral("fraList"));
    auto* areaLayout = new QVBoxLayout(this);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(frame_);
    auto* layout = new QGridLayout(frame_);

    model_ = new FileListItemModel(list_, this);
    model_->setNaturalOrder(settings_.NaturalOrder);
    view_ = new FileListView;
    view_->setObjectName(QStringLiteral("lvwAddFiles"));
    view_->setModel(model_);
    view_->setRootIsDecorated(false);
    view_->setUniformRowHeights(true);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Sorting is enabled so that a header click calls the model's sort. The indicator stays hidden
    // until a header is clicked.
    view_->setSortingEnabled(true);
    view_->header()->setSortIndicatorShown(false);
    // Rows differ mostly near the end of their folders: the middle of a long path goes.
    view_->setTextElideMode(Qt::ElideMiddle);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->setAcceptDrops(true);
    // Local paths dropped on the list go through addDroppedPaths, the same as any other drop.
    AcceptLocalPathDrops(view_->viewport(), [this](const QStringList& paths) { addDroppedPaths(paths); });
    view_->addActions(actions_.viewActions(true));
    ToggleChecksWithSpace(view_);
    layout->addWidget(view_, 0, 0);
    // ColumnShares keeps the widths in the 0.35 to 0.65 proportion until showPreviewColumns
    // changes the shares.
    columns_ = new ColumnShares(view_, NameColumnShares);

    auto* moves = new QVBoxLayout;
    for (const MoveButtonRow& row : MoveButtonTable) {
        QAction* act = actions_.action(row.action);
        QPushButton* button = NamedButton(QString(), row.button);
        button->setIcon(MoveIcon(row.direction));
        // The button shows only an icon, so its tooltip and accessible name both come from the
        // action's text.
        button->setToolTip(act->text());
        button->setAccessibleName(act->text());
        actions_.bindButton(button, row.action);
        moves->addWidget(button);
    }
    moves->addStretch();
    layout->addLayout(moves, 0, 1);
    // The shared progress panel sits below the list and spans both the list column and the button
    // column.
    layout->addWidget(services.progressPanel, 1, 0, 1, 2);
    buildButtons(layout);
    // Row 0 takes all extra height, so the list grows with the window and the button rows keep
    // their size.
    layout->setRowStretch(0, 1);
    MarkUserFont(view_);
    connectActions();

    // Ticking or clearing a box by hand requests a preview, as any other change to the list does.
    connect(model_, &FileListItemModel::checkStateEdited, this, [this] { host_.requestPreview(); });
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        actions_.menu(MainMenu::List)->exec(view_->viewport()->mapToGlobal(pos));
        // exec() blocks until the menu closes, so the buttons are matched after the chosen command
        // has run.
        host_.matchButtons();
    });
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { host_.matchButtons(); });
    // The model has already sorted the rows by that column; the indicator appears and a preview is
    // requested because the row order changed.
    connect(view_->header(), &QHeaderView::sectionClicked, this, [this] {
        view_->header()->setSortIndicatorShown(true);
        host_.requestPreview();
    });
}

ListPanel::~ListPanel()
{
    // The view observes the model: it goes first.
    delete view_;
    // Both are deleted here, before the QWidget base destroys the remaining children, so the order
    // the comment above asks for always holds.
    delete model_;
}

void ListPanel::connectActions()
{
    // Adding files and importing act only while the host reports the panel shown. Adding files
    // also does nothing with "Folders Only" checked.
    const std::pair<const char*, std::function<void()>> handlers[] = {
        {"actAddFiles",
         [this] {
             if (host_.shown() && !foldersOnly())
                 addFiles();
         }},
        {"actImportList",
         [this] {
             if (host_.shown())
                 importList();
         }},
        {"actRemoveSelected", [this] { removeSelected(); }},
        {"actCropSelection", [this] { cropSelection(); }},
        {"actRemoveAll", [this] { removeAll(); }},
        {"actRemoveDeadLinks", [this] { removeDeadLinks(); }},
        {"actRemovePhysically", [this] { removeFilesPhysically(); }},
        {"actSelectNone", [this] { selectNone(); }},
        {"actInvertSelection", [this] { invertSelection(); }},
        {"actUncheckInvalid", [this] { uncheckInvalid(); }},
        {"actSelectChecked", [this] { selectChecked(true); }},
        {"actSelectUnchecked", [this] { selectChecked(false); }},
        {"actCheckAll", [this] { checkRows(true, true); }},
        {"actUncheckAll", [this] { checkRows(true, false); }},
        {"actCheckSelected", [this] { checkRows(false, true); }},
        {"actUncheckSelected", [this] { checkRows(false, false); }},
    };
    for (const auto& [name, handler] : handlers)
        actions_.setHandler(name, handler);
    // Each handler captures its direction by value, so all four share moveRows.
    for (const MoveButtonRow& row : MoveButtonTable)
        actions_.setHandler(row.action, [this, direction = row.direction] { moveRows(direction); });
}

void ListPanel::buildButtons(QGridLayout* layout)
{
    auto* buttons = new QHBoxLayout;
    // Unlike the four buttons below, the Add button is not passed to addControl.
    buttons->addWidget(NamedMenuButton(QStringLiteral("Add"), "cmdAdd", actions_.menu(MainMenu::ListAdd)));
    static const std::tuple<const char*, const char*, MainMenu> menuButtons[] = {
        {"Remove", "cmdRemove", MainMenu::ListRemove},
        {"Select", "cmdSelect", MainMenu::ListSelect},
        {"Check", "cmdCheck", MainMenu::ListCheck},
        {"Sort by...", "cmdSort", MainMenu::Sort},
    };
    for (const auto& [text, name, menu] : menuButtons) {
        QPushButton* button = NamedMenuButton(QString::fromLatin1(text), name, actions_.menu(menu));
        actions_.addControl(button);
        buttons->addWidget(button);
    }
    // The button states are brought up to date just before the Remove menu opens.
    connect(actions_.menu(MainMenu::ListRemove), &QMenu::aboutToShow, this, [this] { host_.matchButtons(); });
    buttons->addStretch();
    layout->addLayout(buttons, 2, 0, 1, 2);
    // The boxes take a row of their own: beside the buttons the list would be
    // wider than the window's minimum width allows.
    auto* boxes = new QHBoxLayout;
    foldersOnly_ = NamedCheckBox(QStringLiteral("Folders Only"), "chkListSearchDirs");
    instantPreview_ = NamedCheckBox(QStringLiteral("Instant Preview"), "chkInstantPreview");
    boxes->addWidget(foldersOnly_);
    boxes->addWidget(instantPreview_);
    boxes->addStretch();
    layout->addLayout(boxes, 3, 0, 1, 2);
}

bool ListPanel::foldersOnly() const
{
    return foldersOnly_->isChecked();
}

bool ListPanel::instantPreviewOn() const
{
    return instantPreview_->isChecked();
}

void ListPanel::showFoldersTitle(bool folders)
{
    frame_->setTitle(folders ? QStringLiteral(" Add Folders ") : QStringLiteral(" Add Files "));
}

void ListPanel::showPreviewColumns(bool on)
{
    model_->setInstantPreview(on);
    if (on)
        columns_->setShares(PreviewColumnShares, ValidationColumn, ColumnShares::ShareOf::RestOfWhole);
    else
        columns_->setShares(NameColumnShares);
}

void ListPanel::showCount()
{
    // Example: with 12 items the status reads "12 items in list.".
    host_.setStatus(QString::number(list_.itemCount()) + QStringLiteral(" items in list."));
}

// ---- Adding ----

void ListPanel::addDroppedPaths(const QStringList& paths)
{
    // StopRequested is cleared even for an empty drop, so a stop asked for earlier cannot end this
    // add.
    StopRequested = false;
    if (paths.isEmpty())
        return;
    host_.cancelPreview();
    host_.setStatus(QStringLiteral("Loading to list, please wait..."));
    qsizetype added = 0;
    {
        // The guard keeps no control usable, so the window does not take input until the add ends.
        BusyGuard guard(window(), {});
        WindowProgressSink sink({});
        added = AddDroppedPaths(list_, paths, host_.scanOptions(true, false), &sink);
    }
    showCount();
    host_.matchButtons();
    // A preview is requested only when the drop added at least one item.
    if (added > 0)
        host_.requestPreview();
}

void ListPanel::addFolders(QFileSystemModel* folders, QLabel* status)
{
    host_.cancelPreview();
    frmAddFolders dialog({settings_, scanState_, folders, list_, status}, host_.scanOptions(false, false), window());
    dialog.exec();
    // The count is shown only after a scan. The buttons are matched and a preview is requested
    // even when the dialog was cancelled.
    if (dialog.scanned())
        showCount();
    host_.matchButtons();
    host_.requestPreview();
}

void ListPanel::addFiles()
{
    host_.cancelPreview();
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("Add File(s) to List"),
                                                            DialogStartFolder(scanState_.Folder),
                                                            QStringLiteral("All Files (*.*) (*)"));
    if (files.isEmpty())
        return;
    {
        // The appends run inside one AppendBatch, so the model hears of them per batch step
        // instead of one by one.
        ItemList::AppendBatch batch(list_);
        for (const QString& file : files) {
            const SplitPath split = SplitFullPath(file);
            list_.appendItem(split.folder, split.name, settings_.AutoSelectFiles);
        }
    }
    // The folder of the first chosen file becomes the start folder of the next file dialog.
    scanState_.Folder = SplitFullPath(files.first()).folder;
    showCount();
    host_.requestPreview();
    host_.matchButtons();
}

void ListPanel::importList()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Import List From File"),
                                                      DialogStartFolder(scanState_.Folder),
                                                      QStringLiteral("All Files (*.*) (*)"));
    if (path.isEmpty())
        return;
    if (!ImportListFile(path, list_, foldersOnly(), settings_.AutoSelectFiles))
        Inform(prompt_, QStringLiteral("The list file could not be read."), window()->windowTitle(),
               PromptIcon::Error);
    // The folder is remembered whether or not the file could be read.
    scanState_.Folder = SplitFullPath(path).folder;
    host_.matchButtons();
}

// ---- Sorting ----

void ListPanel::sortList(ItemList& shown, DisplaySortMode mode)
{
    host_.cancelPreview();
    host_.setStatus(QStringLiteral("Sorting list, please wait..."));
    {
        BusyGuard guard(window(), {});
        WindowProgressSink sink({});
        // Example: with a DoEventsTimeout of 100 ms, the meter yields every 50 ms.
        ProgressMeter meter(sink, settings_.DoEventsTimeout / SortYieldsPerTimeout);
        SortDisplayedList(shown, mode, &meter, settings_.NaturalOrder);
    }
    // The rows follow the chosen sort now, no longer a column's.
    view_->header()->setSortIndicatorShown(false);
    host_.setStatus(QStringLiteral("Ready..."));
    host_.requestPreview();
}

// ---- Removing ----

std::vector<bool> ListPanel::selectedRows() const
{
    // The view selects whole rows; reading the ranges costs nothing per row, where
    // selectedRows() builds an index for each.
    std::vector<bool> selected(list_.rows().size(), false);
    for (const QItemSelectionRange& range : view_->selectionModel()->selection()) {
        // Ranges are clamped to the list's rows. Example: with 5 rows, a range from 3 to 9 marks
        // only rows 3 and 4.
        const int last = std::min(range.bottom(), int(selected.size()) - 1);
        for (int row = std::max(range.top(), 0); row <= last; ++row)
            selected[std::size_t(row)] = true;
    }
    return selected;
}

void ListPanel::removeSelected()
{
    host_.cancelPreview();
    // The mask has one entry per row of the list, in row order.
    list_.removeRows(selectedRows());
    host_.matchButtons();
    showCount();
    host_.requestPreview();
}

void ListPanel::cropSelection()
{
    // Setting StopRequested first asks any running operation that watches it to end before the
    // list is cropped.
    StopRequested = true;
    host_.cancelPreview();
    list_.cropTo(selectedRows());
    host_.requestPreview();
}

void ListPanel::removeAll()
{
    StopRequested = true;
    host_.cancelPreview();
    list_.clear();
    host_.matchButtons();
    // The status reads empty directly, without going through showCount.
    host_.setStatus(QStringLiteral("No items in list."));
}

void ListPanel::removeDeadLinks()
{
    host_.cancelPreview();
    list_.removeDeadLinks(foldersOnly());
    showCount();
    host_.matchButtons();
    host_.requestPreview();
}

void ListPanel::removeFilesPhysically()
{
    // With "Folders Only" checked the command does nothing, not even cancel the preview.
    if (foldersOnly())
        return;
    host_.cancelPreview();
    // The count, the buttons and the preview are updated only when at least one file was removed.
    if (RemoveFilesPhysically(list_, selectedRows(), prompt_, window()->windowTitle()) > 0) {
        showCount();
        host_.matchButtons();
        host_.requestPreview();
    }
}

// ---- Selecting, checking, moving ----

void ListPanel::selectAll()
{
    view_->selectAll();
    view_->setFocus();
}

void ListPanel::selectNone()
{
    view_->clearSelection();
    view_->setFocus();
}

void ListPanel::invertSelection()
{
    // The whole rectangle of rows and columns is toggled in one call. On an empty list the first
    // index is invalid, so nothing is selected.
    const QModelIndex first = model_->index(0, 0);
    const QModelIndex last = model_->index(model_->rowCount() - 1, model_->columnCount() - 1);
    if (first.isValid())
        view_->selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::Toggle);
    host_.matchButtons();
    view_->setFocus();
}

void ListPanel::selectChecked(bool checked)
{
    QItemSelection selection;
    const auto& rows = list_.rows();
    const int lastColumn = model_->columnCount() - 1;
    qsizetype start = -1;
    // The loop runs one step past the last row so that a run of matches reaching the end is closed
    // too. Example: with rows T, T, F, T and checked true, the ranges are 0 to 1 and 3 to 3.
    for (qsizetype i = 0; i <= qsizetype(rows.size()); ++i) {
        const bool take = i < qsizetype(rows.size()) && rows[std::size_t(i)].checked == checked;
        if (take && start < 0)
            start = i;
        if (!take && start >= 0) {
            selection.select(model_->index(int(start), 0), model_->index(int(i - 1), lastColumn));
            start = -1;
        }
    }
    // ClearAndSelect replaces the old selection; when no row matches, the selection is simply
    // cleared.
    view_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    view_->setFocus();
}

void ListPanel::checkRows(bool all, bool checked)
{
    // All rows go through checkAll; otherwise only the selected rows, as a mask, get the new mark.
    if (all)
        list_.checkAll(checked);
    else
        list_.setChecked(selectedRows(), checked);
    view_->setFocus();
    host_.requestPreview();
}

void ListPanel::uncheckInvalid()
{
    if (list_.uncheckInvalid() > 0)
        host_.requestPreview();
}

void ListPanel::moveRows(MoveDirection direction)
{
    std::vector<bool> selected = selectedRows();
    // An empty result means nothing moved, so the view neither scrolls nor asks for a preview.
    // Otherwise the current index has followed its row through the layout change, and the view
    // scrolls to it.
    if (list_.moveRows(selected, direction).empty())
        return;
    view_->scrollTo(view_->currentIndex());
    host_.requestPreview();
}

void ListPanel::deselectRows(const std::vector<bool>& rows)
{
    // Each marked position is deselected as a whole row; a position beyond the model gives an
    // invalid index.
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r])
            view_->selectionModel()->select(model_->index(int(r), 0),
                                            QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

void ListPanel::selectRow(qsizetype position)
{
    const QModelIndex index = model_->index(int(position), 0);
    // A position outside the model gives an invalid index, and nothing changes.
    if (!index.isValid())
        return;
    // The row becomes the current one and the only one selected.
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
}

} // namespace quelt
