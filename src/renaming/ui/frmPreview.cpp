#include "renaming/ui/frmPreview.h"

#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "engine/PreviewEngine.h"
#include "renaming/RenameRun.h"
#include "renaming/ui/PreviewRowsModel.h"
#include "renaming/ui/RunWindowSupport.h"
#include "renaming/ui/frmRenaming.h"
#include "ui/BusyGuard.h"
#include "ui/CheckBoxKeys.h"
#include "ui/Units.h"
#include "ui/UserFont.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace quelt {
namespace {

const QString HelpText = QStringLiteral(
    "The preview window enables you to predict the renaming results. Look at the list below to examine the new "
    "names and uncheck items you want to skip. On the most right column, you can see the validation column. A "
    "validation event occurs whenever a rule or more could not be completed successfully. Invalid items will be "
    "unchecked automatically.");
const QString RenameCaption = QStringLiteral("Rename");
// Shares of the row list's width: Path, Old name, New name, Validation.
constexpr double ColumnShares[] = {0.19, 0.38, 0.38, 0.05};

QProgressBar* Bar(const QString& name)
{
    auto* bar = new QProgressBar;
    bar->setObjectName(name);
    bar->setTextVisible(false);
    return bar;
}

} // namespace

frmPreview::frmPreview(const ItemList& items, const std::vector<RuleLine>& rules, bool foldersOnly,
                       const PreviewWindowServices& services, QWidget* parent)
    : QDialog(parent), items_(items), rules_(rules), foldersOnly_(foldersOnly), settings_(services.settings),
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
    lblHelp_->setMargin(6);
    layout->addWidget(lblHelp_);

    model_ = new PreviewRowsModel(ThePreviewArray(), this);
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
    lvwPreview_->header()->setStretchLastSection(true);
    // The columns share the list's width; long texts are elided and have tooltips.
    lvwPreview_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical scroll bar appears once the rows fill the list and narrows it.
    connect(lvwPreview_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { resizeColumns(); });
    lvwPreview_->setContextMenuPolicy(Qt::CustomContextMenu);
    ToggleChecksWithSpace(lvwPreview_, PreviewRowsModel::PathColumn);
    MarkUserFont(lvwPreview_);
    layout->addWidget(lvwPreview_, 1);

    auto* status = new QFrame;
    status->setObjectName(QStringLiteral("fraStatus"));
    status->setFrameShape(QFrame::StyledPanel);
    auto* statusLayout = new QGridLayout(status);
    lblProgress_ = PlainLabel(QStringLiteral("Current: Preparing to generate preview..."), QStringLiteral("lblProgress"));
    MarkUserFont(lblProgress_);
    lblTimeLeft_ = PlainLabel(QStringLiteral("Estimating..."), QStringLiteral("lblTimeLeft"));
    lblPercent_ = PlainLabel(QStringLiteral("0%"), QStringLiteral("lblPercent"));
    prgItem_ = Bar(QStringLiteral("prgItem"));
    prgTotal_ = Bar(QStringLiteral("prgTotal"));
    statusLayout->addWidget(lblProgress_, 0, 0);
    statusLayout->addWidget(lblTimeLeft_, 0, 1, Qt::AlignRight);
    statusLayout->addWidget(prgItem_, 1, 0, 1, 2);
    statusLayout->addWidget(prgTotal_, 2, 0);
    statusLayout->addWidget(lblPercent_, 2, 1, Qt::AlignRight);
    statusLayout->setColumnStretch(0, 1);
    layout->addWidget(status);

    auto* buttons = new QHBoxLayout;
    cmdClose_ = new QPushButton(QStringLiteral("&Close"));
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setToolTip(QStringLiteral("Cancel and close this window."));
    cmdClose_->setAutoDefault(false);
    cmdRename_ = new QPushButton(QStringLiteral("&Rename!"));
    cmdRename_->setObjectName(QStringLiteral("cmdRename"));
    cmdRename_->setToolTip(QStringLiteral("Rename the selected files."));
    cmdRename_->setDefault(true);
    QFont bold = cmdRename_->font();
    bold.setBold(true);
    cmdRename_->setFont(bold);
    cmdRename_->setEnabled(false);
    buttons->addStretch();
    buttons->addWidget(cmdClose_);
    buttons->addWidget(cmdRename_);
    layout->addLayout(buttons);

    sink_ = std::make_unique<WindowProgressSink>(
        WindowProgressSink::Controls{lblProgress_, prgItem_, prgTotal_, lblPercent_, lblTimeLeft_});
    sink_->setDoAction([this] { DoAction(); });
    buildCheckMenu();
    connect(cmdClose_, &QPushButton::clicked, this, &frmPreview::reject);
    connect(cmdRename_, &QPushButton::clicked, this, &frmPreview::renameClicked);
    connect(lvwPreview_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { checkMenu_->exec(lvwPreview_->viewport()->mapToGlobal(pos)); });

    PrepareRunWindow(this, settings_);
    const QSize wanted(fontMetrics().averageCharWidth() * 130, fontMetrics().height() * 30);
    resize(wanted.expandedTo(MinimumSize));
}

frmPreview::~frmPreview() = default;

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
    for (const QModelIndex& index : lvwPreview_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    return rows;
}

void frmPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    resizeColumns();
    if (started_)
        return;
    started_ = true;
    QTimer::singleShot(0, this, &frmPreview::generate);
}

void frmPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    resizeColumns();
}

void frmPreview::resizeColumns()
{
    // "Validation" takes its share but never less than its caption; the other
    // three share the rest in their proportions, so no scroll bar appears.
    const int w = lvwPreview_->viewport()->width();
    QHeaderView* header = lvwPreview_->header();
    const int caption = header->sectionSizeHint(PreviewRowsModel::ValidationColumn);
    const int validation = std::max({int(ColumnShares[PreviewRowsModel::ValidationColumn] * w), caption,
                                     header->minimumSectionSize()});
    const int rest = std::max(0, w - validation);
    const double shares = ColumnShares[0] + ColumnShares[1] + ColumnShares[2];
    for (int c = 0; c < PreviewRowsModel::ValidationColumn; ++c)
        lvwPreview_->setColumnWidth(c, int(ColumnShares[c] / shares * rest));
}

void frmPreview::generate()
{
    lblHelp_->setText(HelpText);
    model_->clear();
    cmdRename_->setEnabled(false);
    generating_ = true;
    {
        BusyGuard guard(this, {cmdClose_});
        count_ = GeneratePreview(items_, rules_, *sink_, EngineControl, foldersOnly_);
    }
    generating_ = false;
    sink_->setBusy(false);
    if (closeAfterGeneration_) {
        QDialog::reject();
        return;
    }
    // A busy pointer while the rows are made (the model takes them in one reset).
    sink_->setBusy(true);
    model_->fill(count_);
    PreviewArray& array = ThePreviewArray();
    for (int row = 0; row < model_->rowCount(); ++row)
        array[std::size_t(model_->itemOf(row))].selected = model_->isChecked(row);
    sink_->setBusy(false);
    cmdRename_->setEnabled(true);
    lvwPreview_->setFocus();
}

void frmPreview::DoAction()
{
    closeAfterGeneration_ = true;
}

bool frmPreview::mayClose()
{
    if (!generating_)
        return true;
    const PromptAnswer answer = prompt_.ask({QStringLiteral("Abort operation?"), windowTitle(), PromptIcon::Warning,
                                             PromptButtons::OkCancel, PromptAnswer::Cancel});
    if (answer == PromptAnswer::Ok) {
        EngineControl.requestStop();
        // The engine reads the request at its next progress step; when it ends
        // before one, the window still closes as the user asked.
        closeAfterGeneration_ = true;
    }
    return false;
}

void frmPreview::closeEvent(QCloseEvent* event)
{
    if (mayClose())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void frmPreview::reject()
{
    if (mayClose())
        QDialog::reject();
}

bool frmPreview::confirmRename()
{
    if (model_->rowCount() == 0 || !model_->anyChecked()) {
        prompt_.ask({QStringLiteral("No items selected. Please select at least one item and then try again..."),
                     windowTitle().trimmed(), PromptIcon::Information, PromptButtons::Ok, PromptAnswer::Ok});
        return false;
    }
    if (!settings_.WarnBeforeRename)
        return true;
    if (!model_->anyCheckedInvalid())
        return prompt_.ask({QStringLiteral("Rename the selected item(s)?"), RenameCaption, PromptIcon::Warning,
                            PromptButtons::YesNo, PromptAnswer::No})
            == PromptAnswer::Yes;
    const PromptAnswer answer = prompt_.ask(
        {QStringLiteral("One or more items are marked as invalid, continue renaming anyway?\r\n\r\n"
                        "Press 'Yes' to continue anyway...\r\nPress 'No' to unmark the invalid items and "
                        "continue...\r\nPress 'Cancel' to stop the process..."),
         RenameCaption, PromptIcon::Warning, PromptButtons::YesNoCancel, PromptAnswer::Cancel});
    if (answer == PromptAnswer::Cancel)
        return false;
    if (answer == PromptAnswer::No) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        PreviewArray& array = ThePreviewArray();
        for (qsizetype item : model_->uncheckInvalid()) {
            array[std::size_t(item)].included = false;
            array[std::size_t(item)].selected = false;
        }
        QApplication::restoreOverrideCursor();
    }
    return true;
}

void frmPreview::renameClicked()
{
    if (generating_ || !confirmRename())
        return;
    PreviewArray& array = ThePreviewArray();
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
    RunRenamingWindow(array, int(count_), RunOrigin::FromPreviewWindow, context, settings_, this);
    accept();
}

} // namespace quelt
