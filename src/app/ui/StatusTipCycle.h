#pragma once
// The tip cycle of the status bar: every CycleTips seconds a tip drawn at random
// appears in the tip panel as TIP: "tip"; a click on the panel shows the next
// one at once and starts the period again. A tip longer than the panel is cut
// with an ellipsis.

#include <QObject>
#include <QString>
#include <QTimer>

class QLabel;
class QRandomGenerator;

namespace quelt {

class StatusTipCycle : public QObject {
    Q_OBJECT
public:
    /// `panel` shows the tips; `random` draws them (the global generator when null).
    explicit StatusTipCycle(QLabel* panel, QRandomGenerator* random = nullptr);

    /// Runs the cycle with a period of `seconds` and shows a tip at once.
    void start(int seconds);
    /// Stops the cycle and clears the panel.
    void stop();
    /// Shows a tip drawn at random (and restarts the period while running).
    void showNext();
    bool isRunning() const { return timer_.isActive(); }
    int interval() const { return timer_.interval(); }
    /// The whole text of the tip shown (the panel may show it cut).
    QString tip() const { return tip_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRandomTip();
    void fitTip();

    QLabel* panel_;
    QString tip_;
    QRandomGenerator* random_;
    QTimer timer_;
};

} // namespace quelt
