/*
 * Opens and manages the windows the main window shows over itself, working on frmMain's fields
 * directly. Most of them cancel the instant preview first. The launch path also sets StopRequested
 * under a normal pointer and, once the modal window closes, runs the preview again if it is wanted
 * and did not complete. The constructor starts the status-bar tip cycle and cancels the preview
 * while the help menu is open, requesting it again after the menu hides. It also gives the rules
 * panel a rule-editor context whose help link calls showHelp. The help window is made once, held
 * through a QPointer, and reparented to the active modal window.
 */
#include "app/ui/MainToolWindows.h"

#include "app/HelpFiles.h"
#include "app/ListCommands.h"
#include "app/ui/InstantPreviewRunner.h"
#include "app/ui/ListExportCommand.h"
#include "app/ui/ListPanel.h"
#include "app/ui/ScanPanel.h"
#include "app/ui/StatusTipCycle.h"
#include "app/ui/frmAbout.h"
#include "app/ui/frmHelp.h"
#include "app/ui/frmMain.h"
#include "app/ui/frmOptions.h"
#include "app/ui/frmUpdateCheck.h"
#include "automation/ui/frmWizard.h"
#include "base/PromptShortcuts.h"
#include "base/Settings.h"
#include "engine/ScanFolder.h"
#include "properties/ui/ItemProperties.h"
#include "rules/ui/RulesPanel.h"
#include "tags/ui/EditTags.h"
#include "tags/ui/TagGenerator.h"
#include "ui/FileListItemModel.h"
#include "ui/FileTreeItemModel.h"
#include "ui/NormalPointer.h"
#include "ui/UserFont.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QTreeView>

namespace quelt {
namespace {

// Used when tips cycle but CycleTips lies outside 1 to LongestCycleSeconds.
constexpr int DefaultCycleSeconds = 30;
constexpr int LongestCycleSeconds = 60;

} // namespace

MainToolWindows::MainToolWindows(frmMain& window) : QObject(&window), window_(window)
{
    tipCycle_ = new StatusTipCycle(window_.statusTip_);
    startTipCycle();

    QMenu* help = window_.actions_->menu(MainMenu::Help);
    // After the help menu: a preview the menu cancelled runs again.
    connect(help, &QMenu::aboutToShow, window_.preview_, &InstantPreviewRunner::cancel);
    connect(help, &QMenu::aboutToHide, this, [this] {
        // The zero-delay timer puts the check off to a later pass of the event loop; the preview
        // is requested only when it is incomplete and still wanted.
        QTimer::singleShot(0, this, [this] {
            if (!window_.preview_->completed() && window_.instantPreviewWanted())
                window_.preview_->request();
        });
    });
    // The context is built at each call, so the editor gets the folders-only state and scan folder
    // of that moment.
    window_.rulesPanel_->setEditorContext([this] {
        return frmRuleEditor::Context{window_.foldersOnly(), window_.scanState_.Folder,
                                      [this](const QString& page) { showHelp(page); }};
    });
}

// ---- Launching other windows ----

void MainToolWindows::launch(const std::function<void()>& open)
{
    {
        // The inner braces end the pointer's scope once the modal window has closed, before the
        // preview runs again.
        NormalPointer pointer;
        StopRequested = true;
        window_.preview_->cancel();
        open();
    }
    previewAgainIfIncomplete();
}

void MainToolWindows::previewAgainIfIncomplete()
{
    // Runs the preview at once rather than requesting it.
    if (!window_.preview_->completed() && window_.instantPreviewWanted())
        window_.preview_->run();
}

void MainToolWindows::openOptions()
{
    launch([this] {
        frmOptions options(window_.settings_, window_.prompt_, &window_);
        if (options.exec() == QDialog::Accepted)
            applyOptions();
    });
}

void MainToolWindows::applyOptions()
{
    const Settings& settings = window_.settings_;
    // Changing a window flag hides a shown window in Qt, so show() brings it back; this happens
    // only when the option changed.
    if (bool(window_.windowFlags() & Qt::WindowStaysOnTopHint) != settings.AlwaysOnTop) {
        window_.setWindowFlag(Qt::WindowStaysOnTopHint, settings.AlwaysOnTop);
        window_.show();
    }
    // The rest is applied on every accepted Options window.
    window_.preview_->applyDelay();
    window_.listPanel_->model()->setNaturalOrder(settings.NaturalOrder);
    startTipCycle();
    ApplyUserFont(&window_, settings);
}

void MainToolWindows::openTagGenerator()
{
    launch([this] {
        std::optional<TagWizardScan> scan;
        // In list mode no scan is passed; scan mode passes the panel's folder, filter and
        // subfolder choice.
        if (!window_.listMode())
            scan = TagWizardScan{window_.scanPanel_->folder(), window_.scanPanel_->filter(),
                                 window_.scanPanel_->includeSubfolders()};
        ShowTagGenerator({&window_, window_.prompt_, window_.settings_, window_.scanState_, scan, {}, {}});
    });
}

void MainToolWindows::openWizard()
{
    launch([this] { showWizard(); });
}

WizardStart MainToolWindows::wizardStart() const
{
    // List mode: the scan state. Scan mode: its boxes, which the scan state takes only when the mode changes.
    const bool folders = window_.foldersOnly();
    if (window_.listMode()) {
        const ScanState& state = window_.scanState_;
        // A nonzero RecursiveScan means subfolders are included.
        return {state.Folder, state.Filter, state.RecursiveScan != 0, folders};
    }
    const ScanPanel& scan = *window_.scanPanel_;
    return {scan.folder(), scan.filter(), scan.includeSubfolders(), folders};
}

void MainToolWindows::showWizard()
{
    ShowWizard({&window_, window_.settings_, window_.scanState_, window_.prompt_, wizardStart(),
                [this] {
                    // Called when the wizard completes a run: both lists are emptied; the second
                    // callback updates the undo button.
                    window_.list_.clear();
                    window_.tree_.clear();
                },
                [this] { window_.updateUndoButton(); }});
}

// ---- The item windows: properties and the tag editor ----

MainToolWindows::ChosenItems MainToolWindows::chosenItems() const
{
    // List mode: the selected rows, with no current node.
    if (window_.listMode())
        return {window_.list_, window_.listPanel_->selectedRows()};
    const ScanPanel& scan = *window_.scanPanel_;
    // Scan mode: no rows, only the node at the view's current index.
    return {window_.tree_, {}, scan.model()->nodeAt(scan.view()->currentIndex())};
}

void MainToolWindows::showProperties()
{
    frmMain& w = window_;
    w.preview_->cancel();
    ChosenItems chosen = chosenItems();
    // The first callback updates the undo button and refreshes the preview after a change; the
    // second selects a shown item by its position.
    ShowItemProperties({&w, w.prompt_, w.settings_, chosen.list, std::move(chosen.selectedRows), chosen.currentNode,
                        w.foldersOnly(),
                        [&w] {
                            w.updateUndoButton();
                            w.refreshPreview();
                        },
                        [&w](qsizetype position) { w.selectShownItem(position); }});
}

void MainToolWindows::editTags()
{
    frmMain& w = window_;
    w.preview_->cancel();
    ChosenItems chosen = chosenItems();
    // After an edit the preview runs again; the other callbacks select an item, deselect rows of
    // the list and set the status text.
    EditTags({&w, w.prompt_, w.settings_, chosen.list, std::move(chosen.selectedRows), chosen.currentNode,
              [&w] { w.preview_->run(); }, [&w](qsizetype position) { w.selectShownItem(position); },
              [&w](const std::vector<bool>& rows) { w.listPanel_->deselectRows(rows); },
              [&w](const QString& text) { w.setStatus(text); }});
}

// ---- About, update check, help, tips and list export ----

void MainToolWindows::showAbout()
{
    frmAbout(window_.settings_, &window_).exec();
}

void MainToolWindows::checkForUpdate()
{
    window_.preview_->cancel();
    frmUpdateCheck(window_.settings_, window_.prompt_, &window_).exec();
}

void MainToolWindows::showHelp(const QString& page)
{
    // The active modal window, if any, owns the help window; otherwise the main window does.
    QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &window_;
    if (!help_) {
        const QString folder = HelpFolder();
        // No help folder: no window is made, so a later call looks again.
        if (folder.isEmpty()) {
            Inform(window_.prompt_, QStringLiteral("The help pages could not be found."), ProgramTitle, PromptIcon::Error);
            return;
        }
        help_ = new frmHelp(folder, owner);
        // Every help window closes when the program ends.
        connect(qApp, &QCoreApplication::aboutToQuit, help_, &QWidget::close);
    } else if (help_->parentWidget() != owner) {
        // A modal window blocks every window but its own.
        help_->setParent(owner, help_->windowFlags());
    }
    // An empty page keeps the page already shown.
    if (!page.isEmpty())
        help_->showPage(page);
    help_->show();
    help_->raise();
    help_->activateWindow();
}

QWidget* MainToolWindows::helpWindow() const
{
    return help_;
}

void MainToolWindows::closeHelp()
{
    if (help_)
        help_->close();
}

void MainToolWindows::startTipCycle()
{
    const Settings& settings = window_.settings_;
    // Example: CycleTips 45 cycles every 45 seconds; 0 or 90 falls back to 30.
    if (!settings.ShowTipsOnStatusBar)
        tipCycle_->stop();
    else if (settings.CycleTips >= 1 && settings.CycleTips <= LongestCycleSeconds)
        tipCycle_->start(settings.CycleTips);
    else
        tipCycle_->start(DefaultCycleSeconds);
}

void MainToolWindows::exportList(bool html)
{
    const bool list = window_.listMode();
    // List mode starts in the scan folder; scan mode in the folder chosen in the tree.
    const QString folder = DialogStartFolder(list ? window_.scanState_.Folder : window_.scanPanel_->folder());
    // A set asker, as tests use, replaces the system save dialog.
    const ExportFileAsker asker = exportPathAsker_ ? ExportFileAsker(exportPathAsker_) : SystemExportFileAsker(&window_);
    // The shown mode's list is exported, with the window title passed along.
    ExportList(list ? window_.list_ : window_.tree_, html ? ExportFormat::Html : ExportFormat::Text, folder,
               window_.windowTitle(), window_.prompt_, asker);
}

} // namespace quelt
