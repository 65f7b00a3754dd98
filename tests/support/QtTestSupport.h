#pragma once
// Shared by the tests of every subsystem: a guard that collects Qt's warnings
// (so a test can fail on them), and a progress sink that records what a run
// showed and can stop the run at a given yield.

#include "base/Progress.h"
#include "base/RunControl.h"

#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <utility>

namespace quelt::test {

/// While it lives, Qt's warnings (anything above info) are collected instead of
/// printed; the previous handler comes back at its end.
class QtWarningCollector {
public:
    QtWarningCollector()
    {
        collected().clear();
        previous_ = qInstallMessageHandler(&Record);
    }
    ~QtWarningCollector() { qInstallMessageHandler(previous_); }
    QtWarningCollector(const QtWarningCollector&) = delete;
    QtWarningCollector& operator=(const QtWarningCollector&) = delete;

    const QStringList& warnings() const { return collected(); }
    QString text() const { return collected().join(u'\n'); }

private:
    static QStringList& collected()
    {
        static QStringList warnings;
        return warnings;
    }
    static void Record(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            collected() << message;
    }

    QtMessageHandler previous_ = nullptr;
};

/// Records everything a run tells its host.
class RecordingSink : public ProgressSink {
public:
    void setAction(const QString& text) override { actions.append(text); }
    void setItemProgress(qint64 value, qint64 maximum) override { item = {value, maximum}; }
    void setTotalProgress(qint64 value, qint64 maximum) override { total = {value, maximum}; }
    void setPercent(const QString& text) override { percents.append(text); }
    void setTimeLeft(const QString& text) override { timeLefts.append(text); }
    void setBusy(bool on) override { busy = on; }
    void yield() override
    {
        ++yields;
        if (onYield)
            onYield();
        if (yields == stopAtYield && stopControl)
            stopControl->requestStop();
    }
    void DoAction() override { ++doActions; }

    /// Asks `control` to stop at yield number `yield`.
    void stopAt(int yield, RunControl& control)
    {
        stopAtYield = yield;
        stopControl = &control;
    }
    QString lastPercent() const { return percents.isEmpty() ? QString() : percents.last(); }
    QString lastTimeLeft() const { return timeLefts.isEmpty() ? QString() : timeLefts.last(); }

    QStringList actions, percents, timeLefts;
    std::pair<qint64, qint64> item{-1, -1}, total{-1, -1};
    bool busy = false;
    int yields = 0;
    int doActions = 0;
    std::function<void()> onYield;

private:
    int stopAtYield = -1;
    RunControl* stopControl = nullptr;
};

} // namespace quelt::test
