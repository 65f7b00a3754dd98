/*
 * Forwards each report of a run to the window's labels and bars. Each control is held by a
 * QPointer, so a control that was never given or has since been destroyed is simply skipped. The
 * busy pointer sits in an optional and exists only between setBusy(true) and setBusy(false) or the
 * end of the sink.
 */
#include "ui/WindowProgressSink.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include <limits>

namespace quelt {
namespace {

/// QProgressBar counts in int; larger values are scaled down together.
void ShowOnBar(QProgressBar* bar, qint64 value, qint64 maximum)
{
    if (!bar)
        return;
    constexpr qint64 Largest = std::numeric_limits<int>::max();
    // For a maximum of 5,000,000,000, scale is 5e9 / 2,147,483,647 + 1 = 3, so the range becomes
    // 0..1,666,666,666 and fits in int.
    const qint64 scale = maximum > Largest ? maximum / Largest + 1 : 1;
    // A maximum of 0 is a run of unknown length: a busy bar.
    bar->setRange(0, int(qMax<qint64>(maximum, 0) / scale));
    // The value is clamped to 0..maximum before scaling, so a negative value shows as 0 and an
    // overshoot shows as full.
    bar->setValue(int(qBound<qint64>(0, value, qMax<qint64>(maximum, 0)) / scale));
}

} // namespace

WindowProgressSink::WindowProgressSink(const Controls& controls)
    : action_(controls.action), itemBar_(controls.itemBar), totalBar_(controls.totalBar),
      percent_(controls.percent), timeLeft_(controls.timeLeft)
{
}

WindowProgressSink::~WindowProgressSink() = default;

void WindowProgressSink::setAction(const QString& text)
{
    if (action_)
        action_->setText(text);
}

void WindowProgressSink::setItemProgress(qint64 value, qint64 maximum)
{
    ShowOnBar(itemBar_, value, maximum);
}

void WindowProgressSink::setTotalProgress(qint64 value, qint64 maximum)
{
    ShowOnBar(totalBar_, value, maximum);
}

void WindowProgressSink::setPercent(const QString& text)
{
    if (percent_)
        percent_->setText(text);
}

void WindowProgressSink::setTimeLeft(const QString& text)
{
    if (timeLeft_)
        timeLeft_->setText(text);
}

void WindowProgressSink::setBusy(bool busy)
{
    // A repeated setBusy(true) keeps the one pointer already held instead of stacking another.
    if (busy && !busy_)
        busy_.emplace();
    else if (!busy)
        busy_.reset();
}

void WindowProgressSink::yield()
{
    QCoreApplication::processEvents();
}

void WindowProgressSink::DoAction()
{
    if (doAction_)
        doAction_();
}

} // namespace quelt
