/*
 * Runs the preview dialog: the constructor builds the help label, a tree view over a
 * PreviewRowsModel that reads ThePreviewArray, a progress panel and the Close and Rename buttons,
 * and startRun then generates the preview into that array and fills the rows. Each row's check
 * mark is copied into its item's selected flag after filling, and into selected and included when
 * Rename is pressed. generating_ and closeAfterGeneration_ tie closing to the engine:
 * closeRequested and DoAction only set the flag, and startRun closes the window once
 * GeneratePreview has returned.
 */
#include "renaming/ui/frmPreview.h"

#include "base/PromptShortcuts.h"
#include "base/Settings.h"
#include "engine/PreviewEngine.h"
#include "renaming/ConfirmRename.h"
#include "renaming/RenameRun.h"
#include "renaming/ui/PreviewRowsModel.h"
#include "renaming/ui/frmRenaming.h"
#include "ui/BusyGuard.h"
#include "ui/BusyPointer.h"
#include "ui/CheckBoxKeys.h"
#include "ui/ColumnShares.h"
#include "ui/PlainLabel.h"
#include "ui/ProgressPanel.h"
#include "ui/Units.h"
#include "ui/UserFont.h"
#include "ui/WindowPreparation.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace quelt {
namespace {

// Shown by startRun each time a preview starts, and measured by keepHelpWholeAtMinimumSize while
// the label is still empty.
const QString HelpText = QStringLiteral(
    "The preview window enables you to predict the renaming results. Look at the list below to examine the new "
    "names and uncheck items you want to skip. On the most right column, you can see the validation column. A "
    "validation event occurs whenever a rule or more could not be completed successfully. Invalid items will be "
    "unchecked automatically.");
const QString NoItemsSelected =
    QStringLiteral("No items selected. Please select at least one item and then try again...");
// Shares of the row list's width: Path, Old name, New name, Validation.
const std::vector<double> PreviewColumnShares = {0.19, 0.38, 0.38, 0.05};
/// Widths of the window at first, in average characters and lines.
constexpr int FirstWidthInCharacters = 130;
constexpr int FirstHeightInLines = 30;
/// Room the help text keeps around its words, in pixels.
constexpr int HelpMargin = 6;

} // namespace

// items_ and rules_ are kept as references and read later by startRun, so both must stay alive as
// long as the window; nothing is generated here.
frmPreview::frmPreview(const ItemList& items, const std::vector<RuleLine>& rules, bool foldersOnly,
                       const PreviewWindowServices& services, QWidget* parent)
    : RunDialog(parent), items_(items), rules_(rules), foldersOnly_(foldersOnly), settings_(services.settings),
      prompt_(services.prompt), mainList_(services.mainList)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Preview & Rename"));
    setMinimumSize(MinimumSize);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);

    lblHelp_ = PlainLabel(QString(), QStringLiteral("lblHelp"));
    lblHelp_->setWordWrap(true);
    lblHelp_->setFrameShape(QFrame::StyledPanel);
    lblHelp_->setMargin(HelpMargin);
    layout->addWidget(lblHelp_);

    // The model holds a reference to the array, so the rows read whatever the engine and the
    // rename run leave in it.
    model_ = new PreviewRowsModel(ThePreviewArray(), this);
    // Without MarkWithColors no colours are set, and the rows keep the view's own text colour.
    if (settings_.MarkWithColors)
        model_->setColours(ColorFromBgr(settings_.ValidColor), ColorFromBgr(settings_.InvalidColor));
    lvwPreview_ = new QTreeView;
    lvwPreview_->setObjectName(QStringLiteral("lvwPreview"));
    lvwPreview_->setModel(model_);
    lvwPreview_->setRootIsDecorated(false);
    lvwPreview_->setUniformRowHeights(true);
    lvwPreview_->setAllColumnsShowFocus(true);
    lvwPreview_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwPreview_->setToolTip(QStringLiteral("Preview of filenames. Only checked files will be renamed."));
    lvwPreview_->header()->setSectionsClickable(false);
    // The columns share the list's width; long texts are elided and have tooltips.
    new ColumnShares(lvwPreview_, PreviewColumnShares, PreviewRowsModel::ValidationColumn);
    lvwPreview_->setContextMenuPolicy(Qt::CustomContextMenu);
    ToggleChecksWithSpace(lvwPreview_, PreviewRowsModel::PathColumn);
    MarkUserFont(lvwPreview_);
    layout->addWidget(lvwPreview_, 1);

    progress_ = new ProgressPanel(ProgressPanel::Shape::Bars, QStringLiteral("Current: Preparing to generate preview..."));
    progress_->setObjectName(QStringLiteral("fraStatus"));
    progress_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(progress_);

    auto* buttons = new QHBoxLayout;
    cmdClose_ = new QPushButton(QStringLiteral("&Close"));
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setToolTip(QStringLiteral("Cancel and close this window."));
    // With Close not auto-default and Rename default, Enter presses Rename.
    cmdClose_->setAutoDefault(false);
    cmdRename_ = new QPushButton(QStringLiteral("&Rename!"));
    cmdRename_->setObjectName(QStringLiteral("cmdRename"));
    cmdRename_->setToolTip(QStringLiteral("Rename the selected files."));
    cmdRename_->setDefault(true);
    QFont bold = cmdRename_->font();
    bold.setBold(true);
    cmdRename_->setFont(bold);
    // Rename stays disabled until startRun has filled the rows of a finished preview.
    cmdRename_->setEnabled(false);
    buttons->addStretch();
    buttons->addWidget(cmdClose_);
    buttons->addWidget(cmdRename_);
    layout->addLayout(buttons);

    // DoAction only raises closeAfterGeneration_; the close itself waits in startRun until the
    // engine returns.
    progress_->sink().setDoAction([this] { DoAction(); });
    buildCheckMenu();
    connect(cmdClose_, &QPushButton::clicked, this, &frmPreview::reject);
    connect(cmdRename_, &QPushButton::clicked, this, &frmPreview::renameClicked);
    connect(lvwPreview_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { checkMenu_->exec(lvwPreview_->viewport()->mapToGlobal(pos)); });

    // PrepareWindow runs first so the user font is in place before the help label and the first
    // size are measured from font metrics.
    PrepareWindow(this, settings_);
    keepHelpWholeAtMinimumSize();
    // A 7-pixel average character and 16-pixel lines give 910 by 480, which expandedTo keeps since
    // it exceeds 450 by 250.
    const QSize wanted(fontMetrics().averageCharWidth() * FirstWidthInCharacters,
                       fontMetrics().height() * FirstHeightInLines);
    resize(wanted.expandedTo(MinimumSize));
}

frmPreview::~frmPreview() = default;

void frmPreview::keepHelpWholeAtMinimumSize()
{
    // The help text wraps into more lines the narrower the window is: at the
    // smallest width it still gets every line, and the smallest size grows to hold it.
    const QMargins margins = layout()->contentsMargins();
    // The label is empty until startRun, so the full help text is swapped in only to measure it,
    // and the shown text is put back.
    const QString shown = lblHelp_->text();
    lblHelp_->setText(HelpText);
    // The width is the smallest window width less the layout's left and right margins, the room
    // the label has at MinimumSize.
    lblHelp_->setMinimumHeight(lblHelp_->heightForWidth(MinimumSize.width() - margins.left() - margins.right()));
    lblHelp_->setText(shown);
    // Either dimension of MinimumSize only grows, to whatever the layout needs with the help
    // label's new minimum height.
    setMinimumSize(MinimumSize.expandedTo(layout()->minimumSize()));
}

void frmPreview::buildCheckMenu()
{
    checkMenu_ = new QMenu(this);
    checkMenu_->setObjectName(QStringLiteral("mnuCheck"));
    QMenu* check = checkMenu_->addMenu(QStringLiteral("&Check"));
    QMenu* uncheck = checkMenu_->addMenu(QStringLiteral("&Uncheck"));
    auto add = [this](QMenu* menu, const char* name, const char* text, auto handler) {
        QAction* act = menu->addAction(QString::fromUtf8(text));
        act->setObjectName(QString::fromLatin1(name));
        connect(act, &QAction::triggered, this, handler);
    };
    add(check, "mnuCheckAll", "&All", [this] { model_->checkAll(true); });
    add(check, "mnuCheckSelected", "&Selected", [this] { model_->checkRows(selectedRows(), true); });
    add(uncheck, "mnuUncheckAll", "&All", [this] { model_->checkAll(false); });
    add(uncheck, "mnuUncheckSelected", "&Selected", [this] { model_->checkRows(selectedRows(), false); });
    checkMenu_->addSeparator();
    add(checkMenu_, "mnuInvert", "&Invert Checked Items", [this] { model_->invertChecks(); });
    checkMenu_->addSeparator();
    add(checkMenu_, "mnuCheckValid", "&Check Only Valid Names", [this] { model_->checkOnlyValid(); });
    // The menu's actions are reachable from the list while the window is open.
    for (QAction* act : checkMenu_->findChildren<QAction*>())
        if (!act->objectName().isEmpty())
            addAction(act);
}

std::vector<int> frmPreview::selectedRows() const
{
    std::vector<int> rows;
    // The view has the model directly, with no proxy between, so each selected view row is also
    // the model row.
    for (const QModelIndex& index : lvwPreview_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    return rows;
}

void frmPreview::startRun()
{
    lblHelp_->setText(HelpText);
    // Rows are dropped before generating because the engine rewrites the array they read.
    model_->clear();
    cmdRename_->setEnabled(false);
    generating_ = true;
    {
        BusyGuard guard(this, {cmdClose_});
        // count_ becomes the number the engine returns, which fill later takes as its limit.
        count_ = GeneratePreview(items_, rules_, progress_->sink(), EngineControl, foldersOnly_);
    }
    generating_ = false;
    progress_->sink().setBusy(false);
    // A stop the user confirmed, or one the engine reported through DoAction, closes the window
    // here without filling rows or enabling Rename.
    if (closeAfterGeneration_) {
        QDialog::reject();
        return;
    }
    fillRows();
    cmdRename_->setEnabled(true);
    lvwPreview_->setFocus();
}

void frmPreview::fillRows()
{
    // The model takes the rows in one reset.
    BusyPointer busy;
    // Only included items get rows; items without a row keep their previous selected flag.
    model_->fill(count_);
    PreviewArray& array = ThePreviewArray();
    for (int row = 0; row < model_->rowCount(); ++row)
        array[std::size_t(model_->itemOf(row))].selected = model_->isChecked(row);
}

void frmPreview::DoAction()
{
    closeAfterGeneration_ = true;
}

bool frmPreview::closeRequested(bool byEscape)
{
    (void)byEscape;
    if (!generating_)
        return true;
    // Either answer returns false so the dialog stays open while the engine runs; after OK,
    // startRun closes it once GeneratePreview returns, whether the engine saw the stop request or
    // finished first.
    if (AskOkCancel(prompt_, QStringLiteral("Abort operation?"), windowTitle())) {
        EngineControl.requestStop();
        // The engine reads the request at its next progress step; when it ends
        // before one, the window still closes as the user asked.
        closeAfterGeneration_ = true;
    }
    return false;
}

bool frmPreview::confirmRename()
{
    // An empty preview and one with every row unchecked get the same message.
    if (model_->rowCount() == 0 || !model_->anyChecked()) {
        Inform(prompt_, NoItemsSelected, windowTitle().trimmed());
        return false;
    }
    // Passed to ConfirmRename as its way of leaving out invalid items: each row it unchecks also
    // drops its item from the array's included and selected flags.
    const auto uncheckInvalid = [this] {
        BusyPointer busy;
        PreviewArray& array = ThePreviewArray();
        for (qsizetype item : model_->uncheckInvalid()) {
            array[std::size_t(item)].included = false;
            array[std::size_t(item)].selected = false;
        }
    };
    // Any answer other than Cancelled goes on to the rename.
    return ConfirmRename(prompt_, settings_, model_->anyCheckedInvalid(), uncheckInvalid)
        != RenameConfirmation::Cancelled;
}

void frmPreview::renameClicked()
{
    // Rename pressed during generation does nothing, nor does a refused confirmation.
    if (generating_ || !confirmRename())
        return;
    PreviewArray& array = ThePreviewArray();
    // An unchecked row's item ends up with both selected and included false.
    for (int row = 0; row < model_->rowCount(); ++row) {
        PreviewItem& item = array[std::size_t(model_->itemOf(row))];
        item.selected = model_->isChecked(row);
        item.included = item.selected;
    }
    Q_EMIT renamingAboutToStart();
    renamed_ = true;
    RenameRunContext context;
    context.prompt = &prompt_;
    context.mainList = mainList_;
    context.folderMode = foldersOnly_;
    // The rows read the array the run is about to change.
    model_->clear();
    // Blocks until the renaming window has closed; count_ is narrowed to int for the call, and the
    // preview then closes with accept.
    RunRenamingWindow(array, int(count_), RunOrigin::FromPreviewWindow, context, settings_, this);
    accept();
}

} // namespace quelt
