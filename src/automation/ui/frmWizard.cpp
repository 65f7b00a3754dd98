/*
 * Runs a five-page renaming wizard in a QStackedWidget, and page_ holds the index of the page on
 * show. next() and back() move between pages and set the Back and Next buttons: page 0 picks a
 * folder, page 1 shows what wizard_.scan found, page 2 fills three chained lists (category,
 * sub-category, task), page 3 builds rules from the chosen preset and previews them, and page 4
 * runs the rename and shows its summary once finishedRenaming is called. The dialog passes itself
 * to wizard_ as both ProgressSink and RenameHost, and routes progress to page 3's or page 4's
 * controls by renaming_. The flags previewing_, renaming_ and closing_ let reject() stop a running
 * preview or rename instead of closing under it.
 */
#include "automation/ui/frmWizard.h"

#include "automation/WizardPresets.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "engine/PreviewEngine.h"
#include "engine/RuleCatalogue.h"
#include "engine/ScanFolder.h"
#include "platform/FileSystem.h"
#include "renaming/RenameRun.h"
#include "renaming/ui/PreviewRowsModel.h"
#include "renaming/ui/frmReport.h"
#include "ui/BusyPointer.h"
#include "ui/CheckedFilesPage.h"
#include "ui/NamedControl.h"
#include "ui/PlainLabel.h"
#include "ui/ScanChoicePage.h"
#include "ui/Units.h"
#include "ui/WindowPreparation.h"
#include "ui/WindowProgressSink.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace quelt {
namespace {

const QString WizardCaption = QStringLiteral("  Renaming Wizard");
// Indexed by page number in ShowPage, so it needs one entry for each page added to pages_, in the
// same order.
const char* const PageTexts[] = {
    "This wizard will help you to do a basic renaming task. First, select the folder where your files are placed "
    "and press the Next button...",
    "The selected folder contains the following files, please check the files you want to rename and press the "
    "Next button...",
    "Please follow steps one to three to select the desired renaming task and press the Next button when you're "
    "done...",
    "Here you can see the new look of your files! If you are sure you want to apply the new names press the Rename "
    "button...",
    "Finished renaming files... Look at the summary to get more details and then press the Finish button to close "
    "the wizard...",
};

ScanChoicePage::Options FolderPageLooks()
{
    return {.folderTip = QStringLiteral("The root folder for scanning."),
            .subFoldersTip = QStringLiteral("Search in subfolders..."),
            .attributesTip = QStringLiteral("Show hidden files."),
            .foldersOnly = true};
}

CheckedFilesPage::Options ItemsPageLooks()
{
    return {.treeTip = QStringLiteral("List of files to rename. Only checked files will be processed."),
            .checkCaption = QStringLiteral("Check"),
            .checkTip = QStringLiteral("Check all files. [CTRL+A]"),
            .checkAllShortcut = true};
}

// Bars without text; the progress sinks built below drive them.
QProgressBar* Bar(const QString& name)
{
    auto* bar = new QProgressBar;
    bar->setObjectName(name);
    bar->setTextVisible(false);
    return bar;
}

QListWidget* List(const QString& name)
{
    auto* list = new QListWidget;
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

/// Fills a list and picks its first entry.
void Fill(QListWidget* list, const QStringList& entries)
{
    // Selecting row 0 emits currentRowChanged, which buildTaskPage connects to the next list's
    // loader. So filling the category list fills the sub-categories and then the tasks. With no
    // entries, no row is selected, and Current returns an empty string for this list.
    list->clear();
    list->addItems(entries);
    if (list->count() > 0)
        list->setCurrentRow(0);
}

QString Current(const QListWidget* list)
{
    // Returns an empty QString when nothing is selected, for example in an empty list. The Wizard*
    // lookups that read it then get an empty name.
    return list->currentItem() ? list->currentItem()->text() : QString();
}

} // namespace

// Builds the banner, then the pages, then the button row, and shows page 0 with the caller's scan
// choices. The pages go into the stack in page order, so a stack index equals page_ and the
// PageTexts index.
frmWizard::frmWizard(const WizardStart& start, Settings& settings, ScanState& scanState, UserPrompt& prompt,
                     QWidget* parent)
    : QDialog(parent), settings_(settings), scanState_(scanState), prompt_(prompt)
{
    setObjectName(QStringLiteral("frmWizard"));
    setWindowTitle(WizardCaption);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);

    auto* banner = new QHBoxLayout;
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("imgBanner"));
    const int iconSize = style()->pixelMetric(QStyle::PM_LargeIconSize);
    picture->setPixmap(QIcon::fromTheme(QStringLiteral("io.github.quelt.Quelt"),
                                        style()->standardIcon(QStyle::SP_FileDialogContentsView))
                           .pixmap(iconSize * 3 / 2));
    lblDescription_ = PlainLabel(QString(), QStringLiteral("lblDescription"));
    lblDescription_->setWordWrap(true);
    banner->addWidget(picture);
    banner->addWidget(lblDescription_, 1);
    layout->addLayout(banner);

    pages_ = new QStackedWidget;
    pages_->setObjectName(QStringLiteral("stkPages"));
    scanPage_ = new ScanChoicePage(FolderPageLooks(), StandardFilters(), scanState_, settings_);
    scanPage_->setObjectName(QStringLiteral("fraPage0"));
    pages_->addWidget(scanPage_);
    // The items page shows wizard_.tree(), which the scan on page 1 fills. This shared tree is why
    // the destructor deletes the page first.
    itemsPage_ = new CheckedFilesPage(wizard_.tree(), ItemsPageLooks());
    itemsPage_->setObjectName(QStringLiteral("fraPage1"));
    pages_->addWidget(itemsPage_);
    pages_->addWidget(buildTaskPage());
    pages_->addWidget(buildPreviewPage());
    pages_->addWidget(buildSummaryPage());
    layout->addWidget(pages_, 1);

    chkShowWizard_ = NamedCheckBox(QStringLiteral("Show wizard on startup"), QStringLiteral("chkShowWizard"));
    chkShowWizard_->setChecked(settings_.ShowWizard);
    cmdBack_ = NamedButton(QStringLiteral("< &Back"), QStringLiteral("cmdBack"));
    cmdBack_->setEnabled(false);
    cmdNext_ = NamedButton(QStringLiteral("&Next >"), QStringLiteral("cmdNext"));
    cmdNext_->setDefault(true);
    cmdCancel_ = NamedButton(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkShowWizard_);
    buttons->addStretch();
    buttons->addWidget(cmdBack_);
    buttons->addWidget(cmdNext_);
    buttons->addWidget(cmdCancel_);
    layout->addLayout(buttons);

    // Next is checked again whenever the folder or the check marks change. matchNext acts only on
    // pages 0 and 1.
    connect(scanPage_, &ScanChoicePage::folderChanged, this, &frmWizard::matchNext);
    connect(itemsPage_, &CheckedFilesPage::checksChanged, this, &frmWizard::matchNext);
    // The setting changes on every toggle, so it holds even if the wizard is cancelled.
    connect(chkShowWizard_, &QCheckBox::toggled, this, [this](bool on) { settings_.ShowWizard = on; });
    connect(cmdNext_, &QPushButton::clicked, this, &frmWizard::next);
    connect(cmdBack_, &QPushButton::clicked, this, &frmWizard::back);
    // Asks the engine to stop before reject(). During a rename, reject() only asks the run to stop
    // and leaves the window open.
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        EngineControl.requestStop();
        reject();
    });

    // Opening: the main window's scan choices; the attribute filter of the scan state.
    scanPage_->open(start.folder, start.filter, start.includeSubFolders, start.foldersOnly);
    PrepareWindow(this, settings_);
    // The pages' lists shrink to fit: the window never starts taller or wider than its screen.
    QSize size(fontMetrics().averageCharWidth() * 90, fontMetrics().height() * 30);
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    resize(size);
    // ShowPage sets page_ to 0 first, so matchNext tests whether the folder exists.
    ShowPage(0);
    matchNext();
}

frmWizard::~frmWizard()
{
    // The items page watches the wizard's list, a member that goes before the
    // window's children do.
    delete itemsPage_;
}

QWidget* frmWizard::buildTaskPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("fraPage2"));
    auto* layout = new QVBoxLayout(page);
    lstCategories_ = List(QStringLiteral("lstCategories"));
    lstSubCategories_ = List(QStringLiteral("lstSubCategories"));
    lstTasks_ = List(QStringLiteral("lstTasks"));
    txtValue_ = new QLineEdit;
    txtValue_->setObjectName(QStringLiteral("txtValue"));
    txtValue_->hide();
    // textEdited fires only on user edits, never on setText, so putting back the filtered text
    // does not fire this handler again.
    connect(txtValue_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString kept = FilterKeys(KeyFilter::NameChars, text);
        if (kept != text)
            txtValue_->setText(kept);
    });
    // Each label goes above its list, and the three lists share the spare height.
    const struct {
        const char* text;
        QListWidget* list;
    } steps[] = {{"Select the main category of the task you want to accomplish:", lstCategories_},
                 {"Select a sub-category in order to minimize the possible tasks:", lstSubCategories_},
                 {"Select the desired task from the list below:", lstTasks_}};
    for (const auto& step : steps) {
        auto* label = new QLabel(QString::fromUtf8(step.text));
        label->setBuddy(step.list);
        layout->addWidget(label);
        layout->addWidget(step.list, 1);
    }
    layout->addWidget(txtValue_);
    connect(lstCategories_, &QListWidget::currentRowChanged, this, &frmWizard::LoadSubCategory);
    connect(lstSubCategories_, &QListWidget::currentRowChanged, this, &frmWizard::LoadTasks);
    // The value box is shown only for tasks that WizardTaskTakesValue accepts. toPage3 still
    // passes its text to createRules whether the box is visible or not.
    connect(lstTasks_, &QListWidget::currentRowChanged, this, [this] {
        const bool value = WizardTaskTakesValue(Current(lstTasks_));
        txtValue_->setVisible(value);
    });
    return page;
}

QWidget* frmWizard::buildPreviewPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("fraPage3"));
    auto* layout = new QGridLayout(page);
    // The model shows the shared preview array. Colours are set only when MarkWithColors is on,
    // converted from the BGR values in settings_.
    previewModel_ = new PreviewRowsModel(ThePreviewArray(), this);
    if (settings_.MarkWithColors)
        previewModel_->setColours(ColorFromBgr(settings_.ValidColor), ColorFromBgr(settings_.InvalidColor));
    previewSort_ = new QSortFilterProxyModel(this);
    previewSort_->setSourceModel(previewModel_);
    previewSort_->setSortCaseSensitivity(Qt::CaseInsensitive);
    lvwPreview_ = new QTreeView;
    lvwPreview_->setObjectName(QStringLiteral("lvwPreview"));
    lvwPreview_->setModel(previewSort_);
    lvwPreview_->setRootIsDecorated(false);
    lvwPreview_->setUniformRowHeights(true);
    lvwPreview_->setAllColumnsShowFocus(true);
    lvwPreview_->setSortingEnabled(true);
    // Column -1 means no sort column, so rows keep the model's order until the user clicks a
    // header.
    lvwPreview_->sortByColumn(-1, Qt::AscendingOrder);
    lvwPreview_->setToolTip(QStringLiteral("Preview of filenames. Only checked files will be renamed."));
    auto* current = PlainLabel(QStringLiteral("Current: Idle..."), QStringLiteral("lblCurrent"));
    auto* total = PlainLabel(QStringLiteral("Total: 0%"), QStringLiteral("lblTotal"));
    QProgressBar* item = Bar(QStringLiteral("prgItem"));
    QProgressBar* all = Bar(QStringLiteral("prgTotal"));
    layout->addWidget(lvwPreview_, 0, 0, 1, 2);
    layout->addWidget(current, 1, 0);
    layout->addWidget(item, 1, 1);
    layout->addWidget(total, 2, 0);
    layout->addWidget(all, 2, 1);
    layout->setRowStretch(0, 1);
    layout->setColumnStretch(1, 1);
    // The preview sink has no percent or time-left control. setPercent writes the preview's
    // percentage into lblTotal itself.
    previewSink_ = std::make_unique<WindowProgressSink>(WindowProgressSink::Controls{current, item, all, nullptr, nullptr});
    return page;
}

QWidget* frmWizard::buildSummaryPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("fraPage4"));
    auto* layout = new QGridLayout(page);
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("imgSummary"));
    const int iconSize = style()->pixelMetric(QStyle::PM_LargeIconSize);
    picture->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(iconSize));
    lblSummaryTitle_ = PlainLabel(QStringLiteral("Summary"), QStringLiteral("lblSummaryTitle"));
    QFont bold = lblSummaryTitle_->font();
    bold.setBold(true);
    lblSummaryTitle_->setFont(bold);
    txtSummary_ = new QPlainTextEdit;
    txtSummary_->setObjectName(QStringLiteral("txtSummary"));
    txtSummary_->setReadOnly(true);
    auto* action = PlainLabel(QStringLiteral("Preparing..."), QStringLiteral("lblAction"));
    auto* timeLeft = PlainLabel(QStringLiteral("Estimating..."), QStringLiteral("lblTimeLeft"));
    auto* percent = PlainLabel(QStringLiteral("0%"), QStringLiteral("lblPercent"));
    QProgressBar* bar = Bar(QStringLiteral("prgRename"));
    layout->addWidget(picture, 0, 0);
    layout->addWidget(lblSummaryTitle_, 0, 1, 1, 2);
    layout->addWidget(txtSummary_, 1, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Action:")), 2, 0);
    layout->addWidget(action, 2, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Time Left:")), 3, 0);
    layout->addWidget(timeLeft, 3, 1, 1, 2);
    layout->addWidget(bar, 4, 0, 1, 2);
    layout->addWidget(percent, 4, 2);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(1, 1);
    // The rename sink has no second bar, so both item and total progress reach prgRename through
    // this sink.
    renameSink_ = std::make_unique<WindowProgressSink>(WindowProgressSink::Controls{action, bar, nullptr, percent, timeLeft});
    return page;
}

// Sets page_ before anything else reads it. Any page outside 0 to 4 would index past PageTexts.
void frmWizard::ShowPage(int page)
{
    page_ = page;
    pages_->setCurrentIndex(page);
    lblDescription_->setText(QString::fromUtf8(PageTexts[page]));
}

void frmWizard::setFolder(const QString& folder)
{
    scanPage_->setFolder(folder);
}

// Pages 2 to 4 leave Next as the step that showed them set it.
void frmWizard::matchNext()
{
    switch (page_) {
    case 0:
        cmdNext_->setEnabled(platform::FolderExists(scanPage_->folder()));
        break;
    case 1:
        cmdNext_->setEnabled(wizard_.anyItemChecked());
        break;
    default:
        break;
    }
}

// Pressing Next on the summary page (Finish) goes past page 4, stores the scan state and accepts.
// Back is enabled only when arriving at page 1 or 2. Step 4 does not call ShowPage: toPage4
// switches pages only after the user confirms, so declining leaves the wizard on page 3.
void frmWizard::next()
{
    const int to = page_ + 1;
    if (to > 4) {
        storeScanState();
        accept();
        return;
    }
    cmdBack_->setEnabled(to == 1 || to == 2);
    switch (to) {
    case 1:
        ShowPage(1);
        toPage1();
        itemsPage_->view()->setFocus();
        break;
    case 2:
        ShowPage(2);
        LoadCategories();
        lstCategories_->setFocus();
        break;
    case 3:
        ShowPage(3);
        toPage3();
        break;
    case 4:
        toPage4();
        break;
    }
}

// Next stays disabled while the scan runs, and the busy pointer covers only the scan. Afterwards
// matchNext enables Next if any item came back checked; the AutoSelectFiles setting is passed to
// the scan.
void frmWizard::toPage1()
{
    cmdNext_->setEnabled(false);
    itemsPage_->beginScan();
    WizardScan scan{scanPage_->folder(), scanPage_->filter(), scanPage_->includeSubFolders(),
                    scanPage_->foldersOnly()};
    {
        const BusyPointer busy;
        wizard_.scan(scan, scanState_, settings_.AutoSelectFiles, nullptr);
    }
    scanPage_->fillEmptyFilter();
    itemsPage_->showScanned();
    matchNext();
}

void frmWizard::LoadCategories()
{
    Fill(lstCategories_, WizardCategories(scanPage_->foldersOnly()));
}

void frmWizard::LoadSubCategory()
{
    Fill(lstSubCategories_, WizardSubCategories(Current(lstCategories_)));
}

void frmWizard::LoadTasks()
{
    Fill(lstTasks_, WizardTasks(Current(lstCategories_), Current(lstSubCategories_)));
}

// Next stays disabled until a preview has filled the model. When no preset matches the three
// selections, the preview stays empty and Next stays disabled.
void frmWizard::toPage3()
{
    cmdNext_->setText(QStringLiteral("&Rename >"));
    cmdNext_->setEnabled(false);
    const WizardPreset* preset = FindWizardPreset(Current(lstCategories_), Current(lstSubCategories_),
                                                  Current(lstTasks_));
    previewModel_->clear();
    if (!preset)
        return;
    wizard_.createRules(*preset, txtValue_->text());
    // previewing_ brackets the preview so that reject() knows to stop the engine. If the window
    // was closed meanwhile, closing_ is set and the model is left untouched.
    previewing_ = true;
    wizard_.preview(*this, EngineControl);
    previewing_ = false;
    if (closing_)
        return;
    previewModel_->fill(wizard_.previewCount());
    // The preview lets events run, so the user may have gone back; Next is enabled only if page 3
    // is still showing.
    cmdNext_->setEnabled(page_ == 3);
}

void frmWizard::toPage4()
{
    // If the user declines, the wizard stays on page 3 with its buttons unchanged.
    if (!RenamingWizard::askToRename(prompt_, windowTitle(), previewModel_->anyCheckedInvalid()))
        return;
    // Takes each preview row's item and check mark in model row order, before the page changes.
    std::vector<WizardPreviewRow> marks;
    marks.reserve(std::size_t(previewModel_->rowCount()));
    for (int row = 0; row < previewModel_->rowCount(); ++row)
        marks.push_back({previewModel_->itemOf(row), previewModel_->isChecked(row)});
    ShowPage(4);
    cmdNext_->setText(QStringLiteral("&Finish"));
    cmdNext_->setEnabled(false);
    cmdBack_->setEnabled(false);
    lblSummaryTitle_->setText(QStringLiteral("Please wait..."));
    txtSummary_->clear();
    // Set before rename, so sink() sends progress to page 4's controls. The run ends by calling
    // finishedRenaming on this host.
    renaming_ = true;
    wizard_.rename(marks, prompt_, *this, *this);
}

void frmWizard::finishedRenaming()
{
    renaming_ = false;
    // On a stopped run, renaming_ is already false, so reject() goes on to close. closing_ is also
    // set for toPage3's check.
    if (RenameState().control.stopRequested) {
        closing_ = true;
        reject();
        return;
    }
    cmdNext_->setEnabled(true);
    cmdNext_->setFocus();
    lblSummaryTitle_->setText(QStringLiteral("Summary"));
    txtSummary_->setPlainText(RenamingWizard::summary(wizard_.processed(), RenameState().result));
    // Cancel is hidden, so after a completed run Finish is the button that leaves.
    cmdCancel_->hide();
    cmdBack_->setEnabled(false);
    if (onRenamed_)
        onRenamed_();
}

void frmWizard::showReport(const RenameResult& result, bool folders)
{
    // When a report shower is set, it replaces the modal frmReport.
    if (reportShower_) {
        reportShower_(result, folders);
        return;
    }
    frmReport report(result, folders, settings_, this);
    report.exec();
}

// Back from page 0 does nothing. Each target page restores the Next state it had: going back to
// page 0 sets StopRequested, and going back to page 2 restores "Next" and asks the engine to stop,
// since a preview may still be running.
void frmWizard::back()
{
    const int to = page_ - 1;
    if (to < 0)
        return;
    ShowPage(to);
    cmdBack_->setEnabled(to == 1 || to == 2);
    if (to == 0) {
        StopRequested = true;
        matchNext();
    } else if (to == 1) {
        matchNext();
    } else if (to == 2) {
        cmdNext_->setText(QStringLiteral("&Next >"));
        cmdNext_->setEnabled(true);
        EngineControl.requestStop();
    } else if (to == 3) {
        cmdNext_->setText(QStringLiteral("&Rename >"));
        cmdNext_->setEnabled(true);
    }
}

ProgressSink& frmWizard::sink()
{
    // The sink is chosen by renaming_ on each call, so progress from the run and from the preview
    // never reach the wrong page.
    return renaming_ ? static_cast<ProgressSink&>(*renameSink_) : static_cast<ProgressSink&>(*previewSink_);
}

void frmWizard::setAction(const QString& text) { sink().setAction(text); }
void frmWizard::setItemProgress(qint64 value, qint64 maximum) { sink().setItemProgress(value, maximum); }
void frmWizard::setTotalProgress(qint64 value, qint64 maximum) { sink().setTotalProgress(value, maximum); }
void frmWizard::setTimeLeft(const QString& text) { sink().setTimeLeft(text); }
void frmWizard::setBusy(bool busy) { sink().setBusy(busy); }
void frmWizard::yield() { sink().yield(); }

// While previewing, the percentage goes to lblTotal, found by its object name, as "Total: " plus
// the text, for example "Total: 40%".
void frmWizard::setPercent(const QString& text)
{
    if (renaming_)
        renameSink_->setPercent(text);
    else if (auto* total = findChild<QLabel*>(QStringLiteral("lblTotal")))
        total->setText(QStringLiteral("Total: ") + text);
}

void frmWizard::storeScanState()
{
    scanPage_->storeScanState();
}

// Storing the scan state here and in next() means it is written back on every way the window
// closes.
void frmWizard::reject()
{
    // The close box (through QDialog's closeEvent), Escape and "&Cancel".
    if (renaming_) {
        // The run asks whether to stop; the window stays until it has ended.
        RequestStop();
        return;
    }
    // Leaving page 1 this way sets StopRequested.
    if (page_ == 1)
        StopRequested = true;
    if (previewing_) {
        // The engine is asked to stop, and closing_ tells toPage3 not to fill the model once the
        // preview returns.
        EngineControl.requestStop();
        closing_ = true;
    }
    storeScanState();
    QDialog::reject();
}

// Runs the wizard modally. The closed callback is called after exec returns, whether the wizard
// was accepted or rejected.
void ShowWizard(const WizardRequest& request)
{
    frmWizard wizard(request.start, request.settings, request.scanState, request.prompt, request.owner);
    if (request.renamed)
        wizard.setOnRenamed(request.renamed);
    wizard.exec();
    if (request.closed)
        request.closed();
}

} // namespace quelt
