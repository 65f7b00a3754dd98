#include "renaming/ui/frmUndo.h"

#include "base/Settings.h"
#include "renaming/RenameRun.h"
#include "renaming/ui/RunWindowSupport.h"
#include "ui/UserFont.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace quelt {

frmUndo::frmUndo(UndoRecord& record, UserPrompt& prompt, MainListHost* mainList, const Settings& settings,
                 QWidget* parent)
    : QDialog(parent), record_(record), prompt_(prompt), mainList_(mainList)
{
    setObjectName(QStringLiteral("frmUndo"));
    setWindowTitle(QStringLiteral(" Undo Changes"));
    setModal(true);
    auto* layout = new QGridLayout(this);
    auto* action = new QLabel(QStringLiteral("Preparing..."));
    action->setObjectName(QStringLiteral("lblAction"));
    action->setTextFormat(Qt::PlainText);
    action->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    MarkUserFont(action);
    auto* timeLeft = new QLabel(QStringLiteral("Estimating..."));
    timeLeft->setObjectName(QStringLiteral("lblTimeLeft"));
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("pbrProgress"));
    bar->setTextVisible(false);
    auto* percent = new QLabel(QStringLiteral("0%"));
    percent->setObjectName(QStringLiteral("lblPercent"));
    layout->addWidget(new QLabel(QStringLiteral("Action:")), 0, 0);
    layout->addWidget(action, 0, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Time Left:")), 1, 0);
    layout->addWidget(timeLeft, 1, 1, 1, 2);
    layout->addWidget(bar, 2, 0, 1, 2);
    layout->addWidget(percent, 2, 2);
    layout->setColumnStretch(1, 1);
    sink_ = std::make_unique<WindowProgressSink>(WindowProgressSink::Controls{action, bar, nullptr, percent, timeLeft});
    PrepareRunWindow(this, settings);
}

frmUndo::~frmUndo() = default;

void frmUndo::finishedRenaming()
{
    finished_ = true;
    accept();
}

void frmUndo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (started_)
        return;
    started_ = true;
    QTimer::singleShot(0, this, [this] {
        outcome_ = RunUndo(record_, *sink_, *this, prompt_, mainList_);
        if (!finished_)
            finishedRenaming();
    });
}

void frmUndo::closeEvent(QCloseEvent* event)
{
    if (!finished_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void frmUndo::reject()
{
    if (finished_)
        QDialog::reject();
}

UndoWindowLauncher UndoWindowFor(UserPrompt& prompt, MainListHost* mainList, const Settings& settings,
                                 QWidget* parent)
{
    return [&prompt, mainList, &settings, parent](UndoRecord& record) {
        frmUndo window(record, prompt, mainList, settings, parent);
        window.exec();
    };
}

} // namespace quelt
