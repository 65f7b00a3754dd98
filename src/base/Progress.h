#pragma once
// The progress side of the run protocol: the sink a host implements (windows map
// it onto their labels and bars, the console onto one line, tests record it), the
// meter through which every loop updates it at most once per DoEventsTimeout,
// and the one formatter of percentages and of "HH:MM:SS".

#include <QElapsedTimer>
#include <QString>

#include <ctime>

namespace quelt {

/// What a run tells its host. Every call has a no-op default, so a host offers
/// only what it shows.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    /// What the run does now ("Processing Rule: ...", "Renaming '...'").
    virtual void setAction(const QString& text) { (void)text; }
    /// The item bar: progress within the current step. A maximum of 0 means the
    /// end is not known (a scan counting what it found).
    virtual void setItemProgress(qint64 value, qint64 maximum) { (void)value, (void)maximum; }
    /// The total bar: progress of the whole run (runs with one bar leave it alone).
    virtual void setTotalProgress(qint64 value, qint64 maximum) { (void)value, (void)maximum; }
    /// The percent text next to the bars ("42%").
    virtual void setPercent(const QString& text) { (void)text; }
    /// The time left ("HH:MM:SS", "Estimating...", "Done!").
    virtual void setTimeLeft(const QString& text) { (void)text; }
    /// Busy pointer on or off.
    virtual void setBusy(bool busy) { (void)busy; }
    /// Lets the host process its input once (windows: QCoreApplication::processEvents);
    /// a Stop button sets the run's RunControl from here.
    virtual void yield() {}
    /// Called once at the end of a preview that was stopped.
    virtual void DoAction() {}
};

/// A sink that shows nothing (silent runs, benchmarks).
class NullProgressSink : public ProgressSink {};

/// Integer part of 100 * value / maximum; 0 for a maximum of 0 or below.
int ProgressPercent(qint64 value, qint64 maximum);
/// ProgressPercent followed by "%".
QString PercentText(qint64 value, qint64 maximum);

/// How a time left is shown as "HH:MM:SS". The preview rounds to the nearest
/// second and lets the hours go past 24; the rename and undo runs drop the part
/// of a second and show a time of day (wrapping after 24 hours).
enum class TimeLeftStyle { NearestSecond, TimeOfDay };

/// Seconds as "HH:MM:SS"; a negative or non-finite time is 00:00:00.
QString FormatTimeLeft(double seconds, TimeLeftStyle style = TimeLeftStyle::NearestSecond);

/// The estimate of a loop after `handled` of `count` steps in `elapsedSeconds`:
/// (count - handled) * elapsed / handled; 0 before the first step and after the last.
double SecondsLeft(qint64 count, qint64 handled, double elapsedSeconds);

/// The action of a step on one item: prefix + " '" + trimmed name + "'".
QString QuotedAction(const QString& prefix, const QString& name);

/// The sink of one run with the bars' values and maxima, the run's clock and the
/// throttle: a loop updates the host only when due(), then calls updatedAndYield().
class ProgressMeter {
public:
    /// The throttle interval is the DoEventsTimeout setting.
    explicit ProgressMeter(ProgressSink& sink);
    /// The throttle interval is `doEventsTimeout` ms (below 0: every step is due).
    ProgressMeter(ProgressSink& sink, int doEventsTimeout);

    ProgressSink& sink() { return sink_; }

    void setItemValue(qint64 value);
    void setItemMaximum(qint64 maximum);
    void setTotalValue(qint64 value);
    void setTotalMaximum(qint64 maximum);
    qint64 itemValue() const { return itemValue_; }
    qint64 itemMaximum() const { return itemMaximum_; }
    qint64 totalValue() const { return totalValue_; }
    qint64 totalMaximum() const { return totalMaximum_; }
    int itemPercent() const { return ProgressPercent(itemValue_, itemMaximum_); }
    int totalPercent() const { return ProgressPercent(totalValue_, totalMaximum_); }

    /// True when more than DoEventsTimeout ms have passed since the last update.
    bool due() const { return CoarseMilliseconds() - lastUpdate_ > timeout_; }
    /// Notes an update, then yields once.
    void updatedAndYield();
    /// The step display of the runs with one bar (rename, undo, list rebuild):
    /// item bar `value` of `maximum`, its percent, the action, the time left of
    /// value + 1 steps handled since restart() (whole seconds, time of day);
    /// then notes the update and yields once.
    void showStep(qint64 value, qint64 maximum, const QString& action);
    void yield() { sink_.yield(); }

    /// Seconds since the run's clock was (re)started.
    double elapsedSeconds() const { return double(clock_.nsecsElapsed()) / 1e9; }
    void restartClock() { clock_.restart(); }
    /// Restarts the run's clock and the throttle (a new phase).
    void restart();

private:
    ProgressSink& sink_;
    int timeout_;
    QElapsedTimer clock_;
    qint64 lastUpdate_ = 0; // CoarseMilliseconds() of the last update

    // A monotonic clock in milliseconds, as fine as the system tick (a few ms):
    // due() is asked for every item of a run, and this clock costs a few
    // nanoseconds where a precise one costs tens.
    static qint64 CoarseMilliseconds()
    {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
        return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
    }
    qint64 itemMaximum_ = 0;
    qint64 itemValue_ = 0;
    qint64 totalMaximum_ = 0;
    qint64 totalValue_ = 0;
};

} // namespace quelt
