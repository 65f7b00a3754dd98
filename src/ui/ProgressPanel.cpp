/*
 * Builds a framed grid of progress labels and bars in one of two shapes and hands the same
 * controls to a WindowProgressSink, which the run drives. The panel itself only lays them out and
 * resets them. The shape picks the object names and the layout. Labelled has no total bar, so the
 * sink is given a null one there.
 */
#include "ui/ProgressPanel.h"

#include "ui/PlainLabel.h"
#include "ui/UserFont.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

namespace quelt {
namespace {

const QString Estimating = QStringLiteral("Estimating...");
const QString NoPercent = QStringLiteral("0%");
/// Room the action line keeps for a name, in average characters.
constexpr int ActionWidthInCharacters = 50;

QProgressBar* Bar(const QString& name)
{
    auto* bar = new QProgressBar;
    bar->setObjectName(name);
    bar->setTextVisible(false);
    return bar;
}

} // namespace

// Members are initialised in declaration order, so the controls exist before sink_ is built from
// them; declaring sink_ above them would hand it null pointers.
ProgressPanel::ProgressPanel(Shape shape, const QString& firstAction, QWidget* parent)
    : QFrame(parent), firstAction_(firstAction), grid_(new QGridLayout(this)),
      action_(PlainLabel(firstAction, shape == Shape::Bars ? QStringLiteral("lblProgress") : QStringLiteral("lblAction"))),
      timeLeft_(PlainLabel(Estimating, QStringLiteral("lblTimeLeft"))),
      percent_(PlainLabel(NoPercent, QStringLiteral("lblPercent"))),
      itemBar_(Bar(shape == Shape::Bars ? QStringLiteral("prgItem") : QStringLiteral("pbrProgress"))),
      totalBar_(shape == Shape::Bars ? Bar(QStringLiteral("prgTotal")) : nullptr),
      sink_(WindowProgressSink::Controls{action_, itemBar_, totalBar_, percent_, timeLeft_})
{
    setObjectName(QStringLiteral("fraProgress"));
    MarkUserFont(action_);
    // Long names are cut by the label, never widen the window.
    action_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    if (shape == Shape::Bars) {
        grid_->addWidget(action_, 0, 0);
        grid_->addWidget(timeLeft_, 0, 1, Qt::AlignRight);
        grid_->addWidget(itemBar_, 1, 0, 1, 2);
        grid_->addWidget(totalBar_, 2, 0);
        grid_->addWidget(percent_, 2, 1, Qt::AlignRight);
        // Column 0 takes the spare width, so the time left and the percent keep their natural
        // width at the right.
        grid_->setColumnStretch(0, 1);
    } else {
        // The Labelled shape always keeps room: with a 7-pixel average character width the action
        // line stays at least 350 pixels wide.
        keepRoomForNames();
        grid_->setContentsMargins(0, 0, 0, 0);
        // The caption labels get no parent here; adding them to the grid puts them in the panel.
        grid_->addWidget(new QLabel(QStringLiteral("Action:")), 0, 0);
        grid_->addWidget(action_, 0, 1, 1, 2);
        grid_->addWidget(new QLabel(QStringLiteral("Time Left:")), 1, 0);
        grid_->addWidget(timeLeft_, 1, 1, 1, 2);
        grid_->addWidget(itemBar_, 2, 0, 1, 2);
        grid_->addWidget(percent_, 2, 2);
        grid_->setColumnStretch(1, 1);
    }
}

ProgressPanel::~ProgressPanel() = default;

void ProgressPanel::keepRoomForNames()
{
    // Uses the label's font metrics at the time of the call, after MarkUserFont in the
    // constructor.
    action_->setMinimumWidth(action_->fontMetrics().averageCharWidth() * ActionWidthInCharacters);
}

void ProgressPanel::reset()
{
    action_->setText(firstAction_);
    timeLeft_->setText(Estimating);
    percent_->setText(NoPercent);
    // The Labelled shape's total bar is null and is skipped.
    for (QProgressBar* bar : {itemBar_, totalBar_})
        if (bar)
            bar->reset();
}

} // namespace quelt
