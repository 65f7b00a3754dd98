#include "automation/ui/frmSilentPreview.h"

#include "engine/ScanFolder.h"
#include "automation/ConsoleStart.h"
#include "base/Settings.h"
#include "engine/PreviewEngine.h"
#include "renaming/ui/RunWindowSupport.h"
#include "renaming/ui/frmRenaming.h"
#include "renaming/ui/frmReport.h"
#include "ui/UserFont.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace quelt {

frmSilentPreview::frmSilentPreview(QuickRenameRequest& request, const Settings& settings, UserPrompt& prompt,
                                   QWidget* parent)
    : QDialog(parent), request_(request), settings_(settings), prompt_(prompt)
{
    setObjectName(QStringLiteral("frmSilentPreview"));
    setWindowTitle(QStringLiteral(" Generating new names..."));
    auto* layout = new QGridLayout(this);
    auto* action = new QLabel(QStringLiteral("Preparing..."));
    action->setObjectName(QStringLiteral("lblProgress"));
    action->setTextFormat(Qt::PlainText);
    action->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    MarkUserFont(action);
    auto* timeLeft = new QLabel(QStringLiteral("Estimating..."));
    timeLeft->setObjectName(QStringLiteral("lblTimeLeft"));
    auto* percent = new QLabel(QStringLiteral("0%"));
    percent->setObjectName(QStringLiteral("lblPercent"));
    QProgressBar* bars[2];
    const char* names[] = {"prgItem", "prgTotal"};
    for (int i = 0; i < 2; ++i) {
        bars[i] = new QProgressBar;
        bars[i]->setObjectName(QString::fromLatin1(names[i]));
        bars[i]->setTextVisible(false);
        bars[i]->setToolTip(QStringLiteral("Click to stop the preview"));
    }
    auto* stop = new QPushButton(QStringLiteral("&Stop"));
    stop->setObjectName(QStringLiteral("cmdStop"));
    stop->setToolTip(QStringLiteral("Click to stop the instant preview."));
    stop->setDefault(true);
    layout->addWidget(action, 0, 0);
    layout->addWidget(timeLeft, 0, 1, Qt::AlignRight);
    layout->addWidget(bars[0], 1, 0, 1, 2);
    layout->addWidget(bars[1], 2, 0);
    layout->addWidget(percent, 2, 1, Qt::AlignRight);
    layout->addWidget(stop, 3, 1, Qt::AlignRight);
    layout->setColumnStretch(0, 1);
    connect(stop, &QPushButton::clicked, this, &frmSilentPreview::stop);
    sink_ = std::make_unique<WindowProgressSink>(
        WindowProgressSink::Controls{action, bars[0], bars[1], percent, timeLeft});
    PrepareRunWindow(this, settings_);
}

frmSilentPreview::~frmSilentPreview() = default;

ProgressSink& frmSilentPreview::current()
{
    if (renaming_)
        return renaming_->progress();
    return *sink_;
}

void frmSilentPreview::stop()
{
    StopRequested = true;
    EngineControl.requestStop();
}

void frmSilentPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentreOnScreen(this);
    if (started_)
        return;
    started_ = true;
    QTimer::singleShot(0, this, &frmSilentPreview::run);
}

void frmSilentPreview::run()
{
    sink_->setBusy(true);
    sink_->yield();
    SilentRenamingHost host{prompt_, *this, *this};
    host.beforeRenaming = [this] { openRenamingWindow(); };
    outcome_ = SilentRenaming(request_, host);
    sink_->setBusy(false);
    done_ = true;
    if (renaming_) {
        renaming_->finishedRenaming();
        renaming_.reset();
    }
    accept();
}

void frmSilentPreview::openRenamingWindow()
{
    hide();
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
    frmReport report(result, folders, settings_, renaming_.get());
    report.exec();
}

void frmSilentPreview::finishedRenaming()
{
    if (renaming_)
        renaming_->finishedRenaming();
}

void frmSilentPreview::closeEvent(QCloseEvent* event)
{
    if (done_) {
        QDialog::closeEvent(event);
        return;
    }
    stop();
    event->ignore();
}

void frmSilentPreview::reject()
{
    if (done_)
        QDialog::reject();
    else
        stop();
}

int ExitStatusOf(SilentOutcome outcome)
{
    switch (outcome) {
    case SilentOutcome::Done: return ExitDone;
    case SilentOutcome::CannotStart:
    case SilentOutcome::NothingFound:
    case SilentOutcome::CannotRename: return ExitCannotRun;
    default: return ExitIncomplete;
    }
}

} // namespace quelt
