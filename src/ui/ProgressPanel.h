#pragma once
// The progress controls of a window that runs something long, and the progress
// sink that drives them. Two shapes:
//  - Bars: the action line with the time left beside it, the item bar, and the
//    total bar with the percent beside it (preview windows);
//  - Labelled: "Action:" and "Time Left:" rows, one bar with the percent beside
//    it (renaming and undo windows).
// The controls carry their usual names (lblProgress or lblAction, lblTimeLeft,
// prgItem and prgTotal or pbrProgress, lblPercent) so tests find them.

#include "ui/WindowProgressSink.h"

#include <QFrame>

class QGridLayout;
class QLabel;
class QProgressBar;

namespace quelt {

class ProgressPanel : public QFrame {
    Q_OBJECT
public:
    enum class Shape { Bars, Labelled };

    /// `firstAction` is the action line's text until the run reports one.
    ProgressPanel(Shape shape, const QString& firstAction, QWidget* parent = nullptr);
    ~ProgressPanel() override;

    WindowProgressSink& sink() { return sink_; }
    QLabel* actionLabel() const { return action_; }
    QLabel* timeLeftLabel() const { return timeLeft_; }
    QLabel* percentLabel() const { return percent_; }
    QProgressBar* itemBar() const { return itemBar_; }
    /// Absent (nullptr) in the Labelled shape.
    QProgressBar* totalBar() const { return totalBar_; }
    /// The panel's grid, for a window that places a button beside the bars.
    QGridLayout* grid() const { return grid_; }

    /// The action line keeps room for a name (the Labelled shape always does),
    /// so a small window does not cut every name short.
    void keepRoomForNames();
    /// The texts and bars of a run that has not started.
    void reset();

private:
    QString firstAction_;
    QGridLayout* grid_ = nullptr;
    QLabel* action_ = nullptr;
    QLabel* timeLeft_ = nullptr;
    QLabel* percent_ = nullptr;
    QProgressBar* itemBar_ = nullptr;
    QProgressBar* totalBar_ = nullptr;
    WindowProgressSink sink_;
};

} // namespace quelt
