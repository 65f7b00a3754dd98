/*
 * Turns progress into text (a whole percent and "HH:MM:SS") and keeps a ProgressMeter that caches
 * both bars' values and maxima, passing every change to the sink as a value/maximum pair. The
 * meter's clock and throttle start at construction and again on restart(); showStep builds its
 * time-left estimate from that clock and ends with updatedAndYield(), which resets the throttle.
 */
#include "base/Progress.h"

#include "base/Settings.h"

#include <cmath>

namespace quelt {

namespace {
constexpr qint64 SecondsPerDay = 24 * 60 * 60;

// NearestSecond turns 59.5 s into 60. TimeOfDay floors and wraps at a day: 90061.7 s gives 90061 %
// 86400 = 3661, shown as 01:01:01.
qint64 WholeSeconds(double seconds, TimeLeftStyle style)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    if (style == TimeLeftStyle::NearestSecond)
        return qint64(std::llround(seconds));
    return qint64(std::floor(seconds)) % SecondsPerDay;
}
} // namespace

int ProgressPercent(qint64 value, qint64 maximum)
{
    if (maximum <= 0)
        return 0;
    return int((value * 100) / maximum);
}

QString PercentText(qint64 value, qint64 maximum)
{
    return QString::number(ProgressPercent(value, maximum)) + u'%';
}

QString FormatTimeLeft(double seconds, TimeLeftStyle style)
{
    const qint64 total = WholeSeconds(seconds, style);
    // Hours are not wrapped here, so 90000 s in NearestSecond shows as 25:00:00.
    return QStringLiteral("%1:%2:%3")
        .arg(total / 3600, 2, 10, QLatin1Char('0'))
        .arg((total / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

double SecondsLeft(qint64 count, qint64 handled, double elapsedSeconds)
{
    if (handled <= 0 || count <= handled || elapsedSeconds <= 0)
        return 0;
    // Example: 10 of 40 steps handled in 5 s gives 30 * 5 / 10 = 15 s.
    return double(count - handled) * elapsedSeconds / double(handled);
}

QString QuotedAction(const QString& prefix, const QString& name)
{
    return prefix + QStringLiteral(" '") + name.trimmed() + u'\'';
}

ProgressMeter::ProgressMeter(ProgressSink& sink) : ProgressMeter(sink, AppSettings().DoEventsTimeout) {}

ProgressMeter::ProgressMeter(ProgressSink& sink, int doEventsTimeout) : sink_(sink), timeout_(doEventsTimeout)
{
    restart();
}

void ProgressMeter::restart()
{
    clock_.start();
    lastUpdate_ = CoarseMilliseconds();
}

void ProgressMeter::setItemValue(qint64 value)
{
    itemValue_ = value;
    sink_.setItemProgress(itemValue_, itemMaximum_);
}

void ProgressMeter::setItemMaximum(qint64 maximum)
{
    itemMaximum_ = maximum;
    sink_.setItemProgress(itemValue_, itemMaximum_);
}

void ProgressMeter::setTotalValue(qint64 value)
{
    totalValue_ = value;
    sink_.setTotalProgress(totalValue_, totalMaximum_);
}

void ProgressMeter::setTotalMaximum(qint64 maximum)
{
    totalMaximum_ = maximum;
    sink_.setTotalProgress(totalValue_, totalMaximum_);
}

void ProgressMeter::updatedAndYield()
{
    lastUpdate_ = CoarseMilliseconds();
    sink_.yield();
}

void ProgressMeter::showStep(qint64 value, qint64 maximum, const QString& action)
{
    // Set without notifying, so setItemValue sends the new value and the new maximum in one call.
    itemMaximum_ = maximum;
    setItemValue(value);
    sink_.setPercent(PercentText(value, maximum));
    sink_.setAction(action);
    // value + 1 counts the step being shown as done: step 0 of 10 after 2 s gives (10 - 1) * 2 / 1
    // = 18 s, and the last step gives 0.
    sink_.setTimeLeft(FormatTimeLeft(SecondsLeft(maximum, value + 1, elapsedSeconds()), TimeLeftStyle::TimeOfDay));
    updatedAndYield();
}

} // namespace quelt
