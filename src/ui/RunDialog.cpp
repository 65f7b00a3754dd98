#include "ui/RunDialog.h"

#include <QCloseEvent>
#include <QTimer>

namespace quelt {

RunDialog::RunDialog(QWidget* parent) : QDialog(parent) {}

RunDialog::~RunDialog() = default;

void RunDialog::finishRun()
{
    finished_ = true;
    accept();
}

bool RunDialog::closeRequested(bool byEscape)
{
    (void)byEscape;
    return false;
}

void RunDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (started_)
        return;
    started_ = true;
    // From the event loop, so the window is painted before the run takes over.
    QTimer::singleShot(0, this, [this] { startRun(); });
}

void RunDialog::closeEvent(QCloseEvent* event)
{
    if (finished_ || closeRequested(false))
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void RunDialog::reject()
{
    if (finished_ || closeRequested(true))
        QDialog::reject();
}

} // namespace quelt
