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
    connect(&timer_, &QTimer::timeout, this, &StatusTipCycle::showRandomTip);
    panel_->installEventFilter(this);
    // A long tip is cut at the window's edge instead of widening the window.
    panel_->setMinimumWidth(1);
    panel_->setToolTip(QStringLiteral("Click to see the next tip"));
}

void StatusTipCycle::start(int seconds)
{
    timer_.setInterval(seconds * 1000);
    timer_.start();
    showRandomTip();
}

void StatusTipCycle::stop()
{
    timer_.stop();
    tip_.clear();
    panel_->clear();
}

void StatusTipCycle::showRandomTip()
{
    tip_ = StatusBarTip(Tips()[std::size_t(RandomTipIndex(*random_))]);
    fitTip();
}

void StatusTipCycle::fitTip()
{
    // A tip longer than the panel ends in an ellipsis; a hidden panel has no width to fit.
    const int width = panel_->contentsRect().width();
    panel_->setText(panel_->isVisible() ? panel_->fontMetrics().elidedText(tip_, Qt::ElideRight, width) : tip_);
}

void StatusTipCycle::showNext()
{
    showRandomTip();
    if (timer_.isActive())
        timer_.start();
}

bool StatusTipCycle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != panel_)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonRelease && timer_.isActive())
        showNext();
    else if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && !tip_.isEmpty())
        fitTip();
    return QObject::eventFilter(watched, event);
}

} // namespace quelt
