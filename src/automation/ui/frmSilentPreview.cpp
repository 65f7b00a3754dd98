/*
 * Drives a quick rename with visible progress. startRun calls SilentRenaming and passes this
 * window as both its progress sink and its rename host. Progress goes to this window's
 * ProgressPanel until the host's beforeRenaming callback hides this window and opens a
 * frmRenaming. From then on progress, the stop button state and the report go to that window,
 * which is finished and destroyed once SilentRenaming returns. ExitStatusOf turns the outcome into
 * the program's exit code.
 */
#include "automation/ui/frmSilentPreview.h"

#include "engine/ScanFolder.h"
#include "automation/ConsoleStart.h"
#include "base/Settings.h"
#include "engine/PreviewEngine.h"
#include "renaming/ui/frmRenaming.h"
#include "renaming/ui/frmReport.h"
#include "ui/BusyPointer.h"
#include "ui/ProgressPanel.h"
#include "ui/WindowPreparation.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace quelt {

frmSilentPreview::frmSilentPreview(QuickRenameRequest& request, const Settings& settings, UserPrompt& prompt,
                                   QWidget* parent)
    : RunDialog(parent), request_(request), settings_(settings), prompt_(prompt)
{
    setObjectName(QStringLiteral("frmSilentPreview"));
    setWindowTitle(QStringLiteral(" Generating new names..."));
    auto* layout = new QVBoxLayout(this);
    progress_ = new ProgressPanel(ProgressPanel::Shape::Bars, QStringLiteral("Preparing..."));
    progress_->keepRoomForNames();
    progress_->grid()->setContentsMargins(0, 0, 0, 0);
    for (QProgressBar* bar : {progress_->itemBar(), progress_->totalBar()})
        bar->setToolTip(QStringLiteral("Click to stop the preview"));
    layout->addWidget(progress_);
    auto* stop = new QPushButton(QStringLiteral("&Stop"));
    stop->setObjectName(QStringLiteral("cmdStop"));
    stop->setToolTip(QStringLiteral("Click to stop the instant preview."));
    stop->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(stop);
    layout->addLayout(buttons);
    connect(stop, &QPushButton::clicked, this, &frmSilentPreview::stop);
    PrepareWindow(this, settings_);
}

frmSilentPreview::~frmSilentPreview() = default;

ProgressSink& frmSilentPreview::current()
{
    // The sink switches as soon as renaming_ exists, so each ProgressSink call lands in whichever
    // window is on screen.
    if (renaming_)
        return renaming_->progress();
    return progress_->sink();
}

void frmSilentPreview::stop()
{
    StopRequested = true;
    EngineControl.requestStop();
}

void frmSilentPreview::showEvent(QShowEvent* event)
{
    CentreOnScreen(this);
    RunDialog::showEvent(event);
}

void frmSilentPreview::startRun()
{
    {
        BusyPointer busy;
        progress_->sink().yield();
        SilentRenamingHost host{prompt_, *this, *this};
        host.beforeRenaming = [this] { openRenamingWindow(); };
        outcome_ = SilentRenaming(request_, host);
    }
    // The renaming window is told the run has finished before it is destroyed, even if the host's
    // finishedRenaming already told it.
    if (renaming_) {
        renaming_->finishedRenaming();
        renaming_.reset();
    }
    finishRun();
}

void frmSilentPreview::openRenamingWindow()
{
    hide();
    // Created without a parent; renaming_ owns it and deletes it after the run.
    renaming_ = std::make_unique<frmRenaming>(settings_, nullptr);
    renaming_->show();
    CentreOnScreen(renaming_.get());
    renaming_->progress().yield();
}

void frmSilentPreview::setStopEnabled(bool enabled)
{
    if (renaming_)
        renaming_->setStopEnabled(enabled);
}

void frmSilentPreview::showReport(const RenameResult& result, bool folders)
{
    // The report's parent is the renaming window when there is one; otherwise the report has no
    // parent.
    frmReport report(result, folders, settings_, renaming_.get());
    report.exec();
}

void frmSilentPreview::finishedRenaming()
{
    if (renaming_)
        renaming_->finishedRenaming();
}

bool frmSilentPreview::closeRequested(bool byEscape)
{
    (void)byEscape;
    stop();
    // Always returns false, so the close box and Escape only request a stop.
    return false;
}

int ExitStatusOf(SilentOutcome outcome)
{
    switch (outcome) {
    case SilentOutcome::Done: return ExitDone;
    case SilentOutcome::CannotStart:
    case SilentOutcome::NothingFound:
    case SilentOutcome::CannotRename: return ExitCannotRun;
    // Any other outcome, Incomplete included, maps to ExitIncomplete.
    default: return ExitIncomplete;
    }
}

} // namespace quelt
