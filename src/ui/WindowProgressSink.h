#pragma once
// The progress sink of a window: maps a run's reports onto the window's own
// labels and bars (any of them may be absent), switches the busy pointer and
// yields to the event loop, where a Stop button can set the run's stop request.

#include "base/Progress.h"
#include "ui/BusyPointer.h"

#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;

namespace quelt {

class WindowProgressSink : public ProgressSink {
public:
    struct Controls {
        QLabel* action = nullptr;
        QProgressBar* itemBar = nullptr;
        QProgressBar* totalBar = nullptr;
        QLabel* percent = nullptr;
        QLabel* timeLeft = nullptr;
    };

    explicit WindowProgressSink(const Controls& controls);
    ~WindowProgressSink() override;

    /// Called once at the end of a preview that was stopped.
    void setDoAction(std::function<void()> action) { doAction_ = std::move(action); }

    void setAction(const QString& text) override;
    void setItemProgress(qint64 value, qint64 maximum) override;
    void setTotalProgress(qint64 value, qint64 maximum) override;
    void setPercent(const QString& text) override;
    void setTimeLeft(const QString& text) override;
    /// The busy pointer for the whole application; the sink takes back its own
    /// pointer when it ends.
    void setBusy(bool busy) override;
    void yield() override;
    void DoAction() override;

private:
    QPointer<QLabel> action_;
    QPointer<QProgressBar> itemBar_;
    QPointer<QProgressBar> totalBar_;
    QPointer<QLabel> percent_;
    QPointer<QLabel> timeLeft_;
    std::optional<BusyPointer> busy_;
    std::function<void()> doAction_;
};

} // namespace quelt
