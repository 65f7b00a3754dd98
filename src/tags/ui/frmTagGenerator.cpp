/*
 * A six-page wizard that generates ID3 tags from file names: pick a folder, check files, choose a
 * preset or hand-made actions, preview the tags, then write them and show a summary. A
 * QStackedWidget holds the pages in Page order; ShowPage sets page_, the banner text and the
 * buttons, and matchNext decides per page whether Next is enabled. next and back drive the moves,
 * and toFiles, toPreview and toUpdate run the wizard_ scan, generation and update inline, yielding
 * through progress sinks while a BusyGuard is held. The flags generating_, updating_ and closing_
 * are shared by these runs, matchNext and reject, so Cancel during a run asks for a stop instead
 * of closing.
 */
#include "tags/ui/frmTagGenerator.h"

#include "base/PromptShortcuts.h"
#include "base/Settings.h"
#include "engine/PreviewEngine.h"
#include "platform/FileSystem.h"
#include "tags/ui/TagActionsWidget.h"
#include "tags/ui/TagPreviewItemModel.h"
#include "ui/BusyGuard.h"
#include "ui/CheckedFilesPage.h"
#include "ui/NamedControl.h"
#include "ui/PlainLabel.h"
#include "ui/ProgramIcon.h"
#include "ui/ProgressPanel.h"
#include "ui/ScanChoicePage.h"
#include "ui/WindowPreparation.h"
#include "ui/WindowProgressSink.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include <optional>

namespace quelt {
namespace {

// Indexed by Page value in ShowPage, so the texts must stay in the same order as the enum and as
// the pages added to pages_.
const char* const PageTexts[] = {
    "This wizard will help you to generate ID3 tags to your mp3 files using their names. First, select the folder "
    "where your files are placed and press the Next button...",
    "The selected folder contains the following files, please check the files you want to include in the generation "
    "process and press the next button...",
    "Select whether you would like to use one of the generating presets during the ID3 import process or "
    "alternatively, create a new set from scratch...",
    "Select which actions to take. In each action you determine which fields you want to generate and from where in "
    "the filename. Pay attention to the order you place the actions...",
    "Here you can see the new ID3 tags! When you are sure you want to apply the generated tags, press the Generate "
    "button... (NOTE: Old tags will be overwritten!)",
    "Finished updating files... Look at the summary to get more details and then press the finish button to close "
    "the wizard...",
};

// Each value is also the stack index of its page, because the constructor adds the pages in
// exactly this order.
enum Page { FolderPage, FilesPage, MethodPage, ActionsPage, PreviewPage, UpdatePage };

// The folder tree's places buttons and folder icons; no tool tips.
ScanChoicePage::Options FolderPageLooks()
{
    // Only places and folder icons are switched on; every other option keeps its default.
    ScanChoicePage::Options looks;
    looks.places = true;
    looks.folderIcons = true;
    return looks;
}

// The scan reports what it reads beside "Check"; no tool tips, no Ctrl+A.
CheckedFilesPage::Options FilesPageLooks()
{
    CheckedFilesPage::Options looks;
    looks.checkCaption = QStringLiteral("Chec&k");
    looks.scanningLabel = true;
    return looks;
}

QRadioButton* Option(const QString& text, const QString& name)
{
    auto* option = new QRadioButton(text);
    option->setObjectName(name);
    return option;
}

// Cuts a path in its middle, so the file name at its end stays in sight.
class MiddleElidingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // A long path such as a deep folder keeps its start and its file name, with the middle
        // replaced by an ellipsis.
        option->textElideMode = Qt::ElideMiddle;
    }
};

// Generation and update report an action and one bar, no total and no time left.
ProgressPanel* OneBarPanel(const QString& firstAction)
{
    auto* panel = new ProgressPanel(ProgressPanel::Shape::Bars, firstAction);
    // Only the action label and the item bar stay visible.
    panel->totalBar()->hide();
    panel->percentLabel()->hide();
    panel->timeLeftLabel()->hide();
    return panel;
}

} // namespace

frmTagGenerator::frmTagGenerator(const TagWizardScan& start, Settings& settings, ScanState& scanState,
                                 UserPrompt& prompt, QWidget* parent)
    : QDialog(parent), settings_(settings), scanState_(scanState), prompt_(prompt)
{
    setObjectName(QStringLiteral("frmTagGenerator"));
    setWindowTitle(TagWizardCaption);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);

    auto* banner = new QHBoxLayout;
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("imgBanner"));
    const int iconSize = style()->pixelMetric(QStyle::PM_LargeIconSize);
    // The banner picture is one and a half times the large icon size, e.g. 32 px becomes 48 px.
    picture->setPixmap(ProgramIcon().pixmap(iconSize * 3 / 2));
    lblDescription_ = PlainLabel(QString(), QStringLiteral("lblDescription"));
    lblDescription_->setWordWrap(true);
    banner->addWidget(picture);
    banner->addWidget(lblDescription_, 1);
    layout->addLayout(banner);

    pages_ = new QStackedWidget;
    pages_->setObjectName(QStringLiteral("stkPages"));
    // The scan page shares scanState_ and settings_ with the rest of the program; the files page
    // shows the wizard's own tree.
    scanPage_ = new ScanChoicePage(FolderPageLooks(), StandardFilters(), scanState_, settings_);
    filesPage_ = new CheckedFilesPage(wizard_.tree(), FilesPageLooks());
    scanPage_->setObjectName(QStringLiteral("fraPage0"));
    filesPage_->setObjectName(QStringLiteral("fraPage1"));
    // These connections keep Next's enabled state current as the folder, the checks or the action
    // editing change.
    connect(scanPage_, &ScanChoicePage::folderChanged, this, &frmTagGenerator::matchNext);
    connect(filesPage_, &CheckedFilesPage::checksChanged, this, &frmTagGenerator::matchNext);
    pages_->addWidget(scanPage_);
    pages_->addWidget(filesPage_);
    pages_->addWidget(buildMethodPage());
    actionsPage_ = new TagActionsWidget(wizard_, prompt_);
    connect(actionsPage_, &TagActionsWidget::editingChanged, this, &frmTagGenerator::matchNext);
    // chkClearAll_ already exists here because buildMethodPage ran when the method page was added
    // above.
    connect(chkClearAll_, &QCheckBox::toggled, actionsPage_, &TagActionsWidget::setClearAll);
    pages_->addWidget(actionsPage_);
    pages_->addWidget(buildPreviewPage());
    pages_->addWidget(buildSummaryPage());
    layout->addWidget(pages_, 1);

    cmdBack_ = NamedButton(QStringLiteral("< &Back"), QStringLiteral("cmdBack"));
    cmdBack_->setEnabled(false);
    cmdNext_ = NamedButton(QStringLiteral("&Next >"), QStringLiteral("cmdNext"));
    cmdNext_->setDefault(true);
    cmdCancel_ = NamedButton(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdBack_);
    buttons->addWidget(cmdNext_);
    buttons->addWidget(cmdCancel_);
    layout->addLayout(buttons);
    connect(cmdNext_, &QPushButton::clicked, this, &frmTagGenerator::next);
    connect(cmdBack_, &QPushButton::clicked, this, &frmTagGenerator::back);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmTagGenerator::reject);

    // The start folder is opened before ShowPage and matchNext, so Next on the folder page
    // reflects whether that folder exists.
    scanPage_->open(start.folder, start.filter, start.includeSubFolders);
    PrepareWindow(this, settings_);
    // 100 average characters by 32 lines, capped at 90% of the screen: 8 px characters and 16 px
    // lines give 800 x 512, which fits a 1280 x 720 screen's cap of 1152 x 648.
    QSize size(fontMetrics().averageCharWidth() * 100, fontMetrics().height() * 32);
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    resize(size);
    ShowPage(FolderPage);
    matchNext();
}

frmTagGenerator::~frmTagGenerator()
{
    // The models watch the wizard's lists, members that go before the window's children do.
    delete filesPage_;
    // The view drops its model before the proxy and source model are deleted, so it never holds a
    // pointer to a deleted model.
    lvwPreview_->setModel(nullptr);
    delete previewSort_;
    delete previewModel_;
    delete actionsPage_;
}

// ---- pages ----

QWidget* frmTagGenerator::buildMethodPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("fraPage2"));
    auto* layout = new QVBoxLayout(page);
    optPreset_ = Option(QStringLiteral("Yes. The structure of my filenames fits one of the following presets and I would "
                                       "like to try using it."),
                        QStringLiteral("optPreset"));
    optManual_ = Option(QStringLiteral("No. None of the above presets meets my needs. I want to manually create a set "
                                       "from scratch."),
                        QStringLiteral("optManual"));
    lstPresets_ = new QListWidget;
    lstPresets_->setObjectName(QStringLiteral("lstPresets"));
    lstPresets_->addItems(TagPresetNames());
    // The first preset is selected by default, so the preset choice starts with a current row.
    lstPresets_->setCurrentRow(0);
    optID3v1_ = Option(QStringLiteral("ID3v1.x"), QStringLiteral("optID3v1"));
    optID3v2_ = Option(QStringLiteral("ID3v2.x"), QStringLiteral("optID3v2"));
    optBoth_ = Option(QStringLiteral("ID3v1.x && ID3v2.x"), QStringLiteral("optBoth"));
    optBoth_->setChecked(true);
    auto* versions = new QButtonGroup(page);
    for (QRadioButton* option : {optID3v1_, optID3v2_, optBoth_})
        versions->addButton(option);
    chkClearAll_ = NamedCheckBox(QStringLiteral("Check this option to clear all ID3 tags (v1.x and v2.x) before updating"),
                                 QStringLiteral("chkClearAll"));
    // matchMethod is connected only further down, so this does not call it; the preset box starts
    // enabled, matching the checked preset option.
    optPreset_->setChecked(true);

    auto* presetBox = new QWidget;
    auto* presetLayout = new QGridLayout(presetBox);
    // Indenting by twice the indicator width lines the preset controls up under the text of
    // optPreset_.
    presetLayout->setContentsMargins(style()->pixelMetric(QStyle::PM_IndicatorWidth) * 2, 0, 0, 0);
    // The list spans rows 0 to 3 and row 3 stretches, so the version options stay at the top
    // beside it.
    presetLayout->addWidget(lstPresets_, 0, 0, 4, 1);
    presetLayout->addWidget(optID3v1_, 0, 1);
    presetLayout->addWidget(optID3v2_, 1, 1);
    presetLayout->addWidget(optBoth_, 2, 1);
    presetLayout->setRowStretch(3, 1);
    presetLayout->addWidget(chkClearAll_, 4, 0, 1, 2);
    presetLayout->setColumnStretch(0, 1);
    presetBox_ = presetBox;

    auto* method = new QButtonGroup(page);
    method->addButton(optPreset_);
    method->addButton(optManual_);
    connect(optPreset_, &QRadioButton::toggled, this, &frmTagGenerator::matchMethod);
    layout->addWidget(optPreset_);
    layout->addWidget(presetBox, 1);
    layout->addWidget(optManual_);
    return page;
}

QWidget* frmTagGenerator::buildPreviewPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("fraPage4"));
    auto* layout = new QVBoxLayout(page);
    // The model reads the wizard's records and checks directly; fill refreshes it after the wizard
    // changes them.
    previewModel_ = new TagPreviewItemModel(wizard_.records(), wizard_.checks(), this);
    previewSort_ = new QSortFilterProxyModel(this);
    previewSort_->setSourceModel(previewModel_);
    previewSort_->setSortCaseSensitivity(Qt::CaseInsensitive);
    lvwPreview_ = NamedListView(QStringLiteral("lvwPreview"));
    lvwPreview_->setModel(previewSort_);
    lvwPreview_->setSortingEnabled(true);
    lvwPreview_->setItemDelegateForColumn(0, new MiddleElidingDelegate(lvwPreview_));
    // Column -1 turns sorting off, so rows show in the order the model gives them.
    lvwPreview_->sortByColumn(-1, Qt::AscendingOrder);
    lvwPreview_->header()->setSectionResizeMode(QHeaderView::Interactive);
    const int width = fontMetrics().averageCharWidth();
    lvwPreview_->header()->setDefaultSectionSize(width * 16);
    lvwPreview_->setColumnWidth(0, width * 40);
    connect(previewModel_, &TagPreviewItemModel::checksEdited, this, &frmTagGenerator::matchNext);
    previewProgress_ = OneBarPanel(QStringLiteral("Generating preview... 0%"));
    // closing_ also disables Generate in matchNext; toPreview checks it once the generation
    // returns.
    previewProgress_->sink().setDoAction([this] {
        // A stopped generation closes the wizard.
        closing_ = true;
    });
    layout->addWidget(lvwPreview_, 1);
    layout->addWidget(previewProgress_);
    return page;
}

QWidget* frmTagGenerator::buildSummaryPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("fraPage5"));
    auto* layout = new QVBoxLayout(page);
    lblSummaryTitle_ = PlainLabel(QStringLiteral("Summary"), QStringLiteral("lblSummaryTitle"));
    QFont bold = lblSummaryTitle_->font();
    bold.setBold(true);
    lblSummaryTitle_->setFont(bold);
    txtSummary_ = new QPlainTextEdit;
    txtSummary_->setObjectName(QStringLiteral("txtSummary"));
    txtSummary_->setReadOnly(true);
    updateProgress_ = OneBarPanel(QStringLiteral("Preparing..."));
    updateProgress_->actionLabel()->setObjectName(QStringLiteral("lblAction"));
    updateProgress_->itemBar()->setObjectName(QStringLiteral("pbrProgress"));
    layout->addWidget(lblSummaryTitle_);
    layout->addWidget(txtSummary_, 1);
    layout->addWidget(updateProgress_);
    return page;
}

// ---- moving between pages ----

void frmTagGenerator::ShowPage(int page)
{
    page_ = page;
    pages_->setCurrentIndex(page);
    lblDescription_->setText(QString::fromUtf8(PageTexts[page]));
    cmdBack_->setEnabled(page != FolderPage);
    // The same button reads "Generate >" on the preview page and "Finish" on the summary page.
    cmdNext_->setText(page == PreviewPage ? QStringLiteral("&Generate >")
                                          : page == UpdatePage ? QStringLiteral("&Finish") : QStringLiteral("&Next >"));
    // On the summary page Cancel is shown only while updating, when it asks the update to stop.
    cmdCancel_->setVisible(page != UpdatePage || updating_);
    matchNext();
}

void frmTagGenerator::setFolder(const QString& folder)
{
    scanPage_->setFolder(folder);
}

void frmTagGenerator::matchNext()
{
    // Page signals are connected before cmdNext_ is created, so a call that arrives earlier has
    // nothing to set.
    if (!cmdNext_)
        return;
    switch (page_) {
    case FolderPage:
        cmdNext_->setEnabled(platform::FolderExists(scanPage_->folder()));
        break;
    case FilesPage:
        cmdNext_->setEnabled(wizard_.anyFileChecked());
        break;
    case PreviewPage:
        cmdNext_->setEnabled(!generating_ && !closing_);
        break;
    case UpdatePage:
        cmdNext_->setEnabled(!updating_);
        break;
    // The method and actions pages land here: Next is disabled while an action is being edited.
    default:
        cmdNext_->setEnabled(!actionsPage_->editing());
        break;
    }
}

void frmTagGenerator::matchMethod()
{
    presetBox_->setEnabled(optPreset_->isChecked());
}

void frmTagGenerator::next()
{
    switch (page_) {
    case FolderPage:
        ShowPage(FilesPage);
        toFiles();
        break;
    case FilesPage:
        ShowPage(MethodPage);
        break;
    case MethodPage:
        // The preset path skips the actions page; presetUsed_ makes Back return to the method page
        // and clear the preset's actions.
        if (optPreset_->isChecked()) {
            const PresetTags tags = optID3v1_->isChecked() ? PresetTags::ID3v1
                                    : optID3v2_->isChecked() ? PresetTags::ID3v2
                                                             : PresetTags::Both;
            // The current row indexes the list filled from TagPresetNames.
            wizard_.usePreset(lstPresets_->currentRow(), tags);
            actionsPage_->refresh();
            presetUsed_ = true;
            toPreview();
        } else {
            presetUsed_ = false;
            ShowPage(ActionsPage);
            actionsPage_->refresh();
        }
        break;
    case ActionsPage:
        // The manual path needs at least one action; without one the wizard stays on this page.
        if (wizard_.actions().empty()) {
            Inform(prompt_, QStringLiteral("You must select at least one rule!"), TagWizardMessageCaption);
            return;
        }
        toPreview();
        break;
    case PreviewPage:
        toUpdate();
        break;
    case UpdatePage:
        accept();
        break;
    }
}

void frmTagGenerator::back()
{
    if (updating_) {
        // While writing, the guard leaves Back usable, and it asks the update to stop instead of
        // changing page.
        updateControl_.requestStop();
        return;
    }
    switch (page_) {
    case FilesPage:
        // Leaving the files page sets StopRequested, as reject does on the same page.
        StopRequested = true;
        ShowPage(FolderPage);
        break;
    case MethodPage:
        ShowPage(FilesPage);
        break;
    case ActionsPage:
        actionsPage_->endEditing();
        ShowPage(MethodPage);
        break;
    case PreviewPage:
        if (presetUsed_) {
            // The preset's actions are cleared so that a manual choice afterwards starts from an
            // empty list.
            wizard_.clearActions();
            actionsPage_->refresh();
            ShowPage(MethodPage);
        } else {
            ShowPage(ActionsPage);
            actionsPage_->refresh();
        }
        break;
    case UpdatePage:
        ShowPage(PreviewPage);
        break;
    default:
        break;
    }
}

void frmTagGenerator::toFiles()
{
    // Next stays disabled during the scan; the final matchNext enables it once a file is checked.
    cmdNext_->setEnabled(false);
    filesPage_->beginScan();
    {
        // The scan yields while it reads; "&Cancel" stops it and closes the wizard.
        const BusyGuard guard(this, {cmdCancel_});
        WindowProgressSink sink({filesPage_->scanningLabel()});
        // The scan uses the page's folder, filter and sub-folder choice and the AutoSelectFiles
        // setting.
        wizard_.scan({scanPage_->folder(), scanPage_->filter(), scanPage_->includeSubFolders()}, scanState_,
                     settings_.AutoSelectFiles, &sink);
    }
    filesPage_->scanningLabel()->clear();
    scanPage_->fillEmptyFilter();
    filesPage_->showScanned();
    filesPage_->view()->setFocus();
    matchNext();
}

void frmTagGenerator::toPreview()
{
    ShowPage(PreviewPage);
    previewProgress_->reset();
    // No rows of an earlier generation while this one yields.
    wizard_.clearRecords();
    // Filling with the emptied records removes the old rows from the view before the generation
    // yields.
    previewModel_->fill();
    // Set before matchNext so Generate is disabled, and so reject turns Cancel into a stop request
    // for EngineControl.
    generating_ = true;
    matchNext();
    {
        const BusyGuard guard(this, {cmdCancel_});
        ProgressMeter meter(previewProgress_->sink());
        wizard_.generate(meter, EngineControl);
    }
    generating_ = false;
    if (closing_) {
        // QDialog::reject is called directly because this class's reject override would only
        // request another stop.
        QDialog::reject();
        return;
    }
    previewModel_->fill();
    // After the refill the view goes back to the generation order, even if the user sorted the
    // earlier rows.
    lvwPreview_->sortByColumn(-1, Qt::AscendingOrder);
    matchNext();
    lvwPreview_->setFocus();
}

void frmTagGenerator::toUpdate()
{
    const TagGenerationUpdateOptions options = actionsPage_->clearOptions();
    // If the user declines, the wizard stays on the preview page and nothing is written.
    if (!TagGenerationWizard::askToGenerate(prompt_, options.clearID3v1))
        return;
    // Set before ShowPage so Cancel stays visible on the summary page and Next is disabled.
    updating_ = true;
    ShowPage(UpdatePage);
    lblSummaryTitle_->setText(QStringLiteral("Please wait..."));
    txtSummary_->clear();
    updateProgress_->reset();
    {
        // Both Cancel and Back stay usable; during the update each of them only requests a stop.
        const BusyGuard guard(this, {cmdCancel_, cmdBack_});
        ProgressMeter meter(updateProgress_->sink());
        wizard_.update(options, prompt_, meter, updateControl_);
    }
    // Cleared before finishedUpdating so its matchNext enables Finish.
    updating_ = false;
    finishedUpdating();
}

void frmTagGenerator::finishedUpdating()
{
    // An aborted update closes the wizard without showing a summary.
    if (wizard_.outcome().aborted) {
        QDialog::reject();
        return;
    }
    lblSummaryTitle_->setText(QStringLiteral("Summary"));
    txtSummary_->setPlainText(wizard_.outcome().summary());
    cmdCancel_->hide();
    // Back is enabled so the user can return to the preview page from the summary.
    cmdBack_->setEnabled(true);
    matchNext();
    cmdNext_->setFocus();
}

void frmTagGenerator::setFileAsker(TagListFileAsker asker)
{
    actionsPage_->setFileAsker(std::move(asker));
}

// ---- closing ----

void frmTagGenerator::storeScanState()
{
    scanPage_->storeScanState();
}

void frmTagGenerator::reject()
{
    // "&Cancel", Escape and the close box: a running write asks whether to stop,
    // a running generation stops at its next file and then closes the wizard.
    if (updating_) {
        updateControl_.requestStop();
        return;
    }
    if (generating_) {
        EngineControl.requestStop();
        return;
    }
    // The same flag is set as when Back leaves the files page.
    if (page_ == FilesPage)
        StopRequested = true;
    QDialog::reject();
}

void frmTagGenerator::done(int result)
{
    // QDialog::accept and QDialog::reject both end in done, so the scan state is stored however
    // the wizard closes.
    storeScanState();
    QDialog::done(result);
}

} // namespace quelt
