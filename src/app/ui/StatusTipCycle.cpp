#include "app/ui/StatusTipCycle.h"

#include "app/Tips.h"

#include <QEvent>
#include <QLabel>
#include <QRandomGenerator>

namespace quelt {

StatusTipCycle::StatusTipCycle(QLabel* panel, QRandomGenerator* random)
    : QObject(panel), panel_(panel), random_(random ? random : QRandomGenerator::global())
{
    setObjectName(QStringLiteral("tmrTips"));
    timer_.setParent(this);
    connect(&timer_, &QTimer::timeout, this, [this] {
        panel_->setText(StatusBarTip(Tips()[std::size_t(RandomTipIndex(*random_))]));
    });
    panel_->installEventFilter(this);
    // A long tip is cut at the window's edge instead of widening the window.
    panel_->setMinimumWidth(1);
    panel_->setToolTip(QStringLiteral("Click to see the next tip"));
}

void StatusTipCycle::start(int seconds)
{
    timer_.setInterval(seconds * 1000);
    timer_.start();
    panel_->setText(StatusBarTip(Tips()[std::size_t(RandomTipIndex(*random_))]));
}

void StatusTipCycle::stop()
{
    timer_.stop();
    panel_->clear();
}

void StatusTipCycle::showNext()
{
    panel_->setText(StatusBarTip(Tips()[std::size_t(RandomTipIndex(*random_))]));
    if (timer_.isActive())
        timer_.start();
}

bool StatusTipCycle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panel_ && event->type() == QEvent::MouseButtonRelease && timer_.isActive())
        showNext();
    return QObject::eventFilter(watched, event);
}

} // namespace quelt
