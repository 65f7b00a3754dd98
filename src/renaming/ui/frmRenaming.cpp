#include "renaming/ui/frmRenaming.h"

#include "base/Settings.h"
#include "renaming/ui/RunWindowSupport.h"
#include "renaming/ui/frmReport.h"
#include "ui/UserFont.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace quelt {

frmRenaming::frmRenaming(const Settings& settings, std::function<void(frmRenaming&)> run, QWidget* parent)
    : QDialog(parent), settings_(settings), run_(std::move(run))
{
    setObjectName(QStringLiteral("frmRenaming"));
    setWindowTitle(QStringLiteral(" Renaming..."));
    setModal(true);
    auto* layout = new QGridLayout(this);
    lblAction_ = new QLabel(QStringLiteral("Preparing..."));
    lblAction_->setObjectName(QStringLiteral("lblAction"));
    lblAction_->setTextFormat(Qt::PlainText);
    lblAction_->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    MarkUserFont(lblAction_);
    lblTimeLeft_ = new QLabel(QStringLiteral("Estimating..."));
    lblTimeLeft_->setObjectName(QStringLiteral("lblTimeLeft"));
    prgProgress_ = new QProgressBar;
    prgProgress_->setObjectName(QStringLiteral("pbrProgress"));
    prgProgress_->setTextVisible(false);
    lblPercent_ = new QLabel(QStringLiteral("0%"));
    lblPercent_->setObjectName(QStringLiteral("lblPercent"));
    cmdStop_ = new QPushButton(QStringLiteral("S&top!"));
    cmdStop_->setObjectName(QStringLiteral("cmdStop"));
    cmdStop_->setToolTip(QStringLiteral("Stop the current scan."));
    cmdStop_->setDefault(true);
    layout->addWidget(new QLabel(QStringLiteral("Action:")), 0, 0);
    layout->addWidget(lblAction_, 0, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Time Left:")), 1, 0);
    layout->addWidget(lblTimeLeft_, 1, 1, 1, 2);
    layout->addWidget(prgProgress_, 2, 0, 1, 2);
    layout->addWidget(lblPercent_, 2, 2);
    layout->addWidget(cmdStop_, 3, 2, Qt::AlignRight);
    layout->setColumnStretch(1, 1);
    connect(cmdStop_, &QPushButton::clicked, this, [] { RequestStop(); });
    sink_ = std::make_unique<WindowProgressSink>(
        WindowProgressSink::Controls{lblAction_, prgProgress_, nullptr, lblPercent_, lblTimeLeft_});
    PrepareRunWindow(this, settings_);
}

frmRenaming::~frmRenaming() = default;

void frmRenaming::setStopEnabled(bool enabled)
{
    cmdStop_->setEnabled(enabled);
}

void frmRenaming::showReport(const RenameResult& result, bool folders)
{
    frmReport report(result, folders, settings_, this);
    report.exec();
}

void frmRenaming::finishedRenaming()
{
    finished_ = true;
    accept();
}

void frmRenaming::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (started_ || !run_)
        return;
    started_ = true;
    QTimer::singleShot(0, this, [this] { run_(*this); });
}

void frmRenaming::closeEvent(QCloseEvent* event)
{
    // Only the run closes the window.
    if (!finished_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void frmRenaming::reject()
{
    // Escape is the Stop button's key (it is the cancel button).
    if (finished_)
        QDialog::reject();
    else if (cmdStop_->isEnabled())
        RequestStop();
}

void RunRenamingWindow(PreviewArray& items, int count, RunOrigin origin, const RenameRunContext& context,
                       const Settings& settings, QWidget* parent)
{
    frmRenaming window(settings, [&items, count, origin, context](frmRenaming& host) {
        RunRename(items, count, origin, host.progress(), host, context);
        if (!host.finished())
            host.finishedRenaming();
    }, parent);
    window.exec();
}

} // namespace quelt
