/*
 * Hosts a rename run in a modal dialog with a progress panel and a Stop button, and serves as the
 * RenameHost that RunRename reports to. startRun calls the run callback, and the window closes
 * only through finishedRenaming, which calls finishRun. RunRenamingWindow wraps RunRename in a
 * callback that makes sure finishedRenaming has been called.
 */
#include "renaming/ui/frmRenaming.h"

#include "base/Settings.h"
#include "renaming/ui/frmReport.h"
#include "ui/ProgressPanel.h"
#include "ui/WindowPreparation.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quelt {

frmRenaming::frmRenaming(const Settings& settings, std::function<void(frmRenaming&)> run, QWidget* parent)
    : RunDialog(parent), settings_(settings), run_(std::move(run))
{
    setObjectName(QStringLiteral("frmRenaming"));
    setWindowTitle(QStringLiteral(" Renaming..."));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    progress_ = new ProgressPanel(ProgressPanel::Shape::Labelled, QStringLiteral("Preparing..."));
    layout->addWidget(progress_);
    cmdStop_ = new QPushButton(QStringLiteral("S&top!"));
    cmdStop_->setObjectName(QStringLiteral("cmdStop"));
    cmdStop_->setToolTip(QStringLiteral("Stop the current scan."));
    cmdStop_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdStop_);
    layout->addLayout(buttons);
    connect(cmdStop_, &QPushButton::clicked, this, [] { RequestStop(); });
    PrepareWindow(this, settings_);
}

frmRenaming::~frmRenaming() = default;

ProgressSink& frmRenaming::progress()
{
    return progress_->sink();
}

void frmRenaming::setStopEnabled(bool enabled)
{
    cmdStop_->setEnabled(enabled);
}

void frmRenaming::showReport(const RenameResult& result, bool folders)
{
    // The report runs modally over this window, so the run that called showReport waits until it
    // is closed.
    frmReport report(result, folders, settings_, this);
    report.exec();
}

void frmRenaming::finishedRenaming()
{
    finishRun();
}

void frmRenaming::startRun()
{
    if (run_)
        run_(*this);
}

bool frmRenaming::closeRequested(bool byEscape)
{
    // Escape requests a stop only while Stop is enabled, and the result is always false, so the
    // user's close request is refused.
    if (byEscape && cmdStop_->isEnabled())
        RequestStop();
    return false;
}

void RunRenamingWindow(PreviewArray& items, int count, RunOrigin origin, const RenameRunContext& context,
                       const Settings& settings, QWidget* parent)
{
    // items is captured by reference and context by copy; the window lives on this stack frame.
    frmRenaming window(settings, [&items, count, origin, context](frmRenaming& host) {
        RunRename(items, count, origin, host.progress(), host, context);
        // When RunRename ends without finishing the window itself, it is finished here so exec can
        // return.
        if (!host.finished())
            host.finishedRenaming();
    }, parent);
    window.exec();
}

} // namespace quelt
