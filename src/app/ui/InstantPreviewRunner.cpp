/*
 * Schedules and runs list mode's instant preview. request() either runs at once or restarts the
 * single-shot delay timer, whose timeout calls run(). run() shows the progress panel, locks the
 * rules, starts the one-second overload timer, and calls PreviewNames synchronously under a
 * BusyGuard. Events therefore reach the window only from inside that call. cancel() and "&Stop"
 * set the stop request on the global EngineControl, and the global EngineRunning tells whether a
 * preview is under way. The overload ticks count seconds and ask once per run whether to turn the
 * preview off.
 */
#include "app/ui/InstantPreviewRunner.h"

#include "app/InlinePreview.h"
#include "base/PromptShortcuts.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "engine/PreviewEngine.h"
#include "rules/RulesList.h"
#include "ui/BusyGuard.h"
#include "ui/ProgressPanel.h"

#include <QApplication>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>

namespace quelt {
namespace {

// Each tick counts as one second, both in the status text and against OverloadTimeout.
constexpr int OverloadTick = 1000; // ms

const QString Initializing = QStringLiteral("Initializing...");

} // namespace

InstantPreviewRunner::InstantPreviewRunner(const Services& services, QWidget* window)
    : QObject(window), services_(services), window_(window)
{
    delay_.setParent(this);
    overload_.setParent(this);
    delay_.setObjectName(QStringLiteral("tmrDelayPreview"));
    // A single shot: each request restarts the one wait. Example: with a DelayPreview of 500 and
    // changes at 0 ms and 300 ms, one run happens at 800 ms.
    delay_.setSingleShot(true);
    overload_.setObjectName(QStringLiteral("tmrOverload"));
    overload_.setInterval(OverloadTick);
    connect(&delay_, &QTimer::timeout, this, &InstantPreviewRunner::run);
    connect(&overload_, &QTimer::timeout, this, &InstantPreviewRunner::overloadTick);
    buildPanel();
}

InstantPreviewRunner::~InstantPreviewRunner()
{
    delay_.stop();
    overload_.stop();
}

void InstantPreviewRunner::buildPanel()
{
    // The panel is made without a parent; it gets one when the window puts panel() into its
    // layout.
    panel_ = new ProgressPanel(ProgressPanel::Shape::Bars, Initializing);
    // The panel sits inside the list frame, flush with the list above it.
    panel_->grid()->setContentsMargins(0, 0, 0, 0);
    stop_ = new QPushButton(QStringLiteral("&Stop"));
    stop_->setObjectName(QStringLiteral("cmdStopPreview"));
    stop_->setToolTip(QStringLiteral("Click to stop the instant preview."));
    // "&Stop" goes into a new column to the right of the panel's grid and spans rows 1 and 2.
    panel_->grid()->addWidget(stop_, 1, panel_->grid()->columnCount(), 2, 1);
    panel_->hide();
    panel_->sink().setDoAction([this] { cancel(); });
    connect(stop_, &QPushButton::clicked, this, &InstantPreviewRunner::cancel);
}

void InstantPreviewRunner::request()
{
    // When the preview is not wanted, the change is ignored entirely: no busy signal and no stop.
    if (!services_.wanted())
        return;
    // A DelayPreview of 0 or less runs the preview at once; run() itself stops any waiting delay.
    if (services_.settings.DelayPreview <= 0) {
        run();
        return;
    }
    Q_EMIT busy();
    // A running preview is told to stop before the new wait begins, so the latest change
    // supersedes it.
    cancel();
    delay_.start(services_.settings.DelayPreview);
}

void InstantPreviewRunner::cancel()
{
    EngineControl.requestStop();
    overload_.stop();
    delay_.stop();
    // Pending input is processed so that a running preview sees the stop; with
    // none running there is nothing to see it, and the turn would only cost time.
    if (EngineRunning)
        QCoreApplication::processEvents();
}

void InstantPreviewRunner::dropRequest()
{
    EngineControl.requestStop();
    delay_.stop();
}

void InstantPreviewRunner::applyDelay()
{
    // Only a waiting request is restarted; with none waiting, applying new options never starts a
    // preview.
    if (delay_.isActive())
        delay_.start(services_.settings.DelayPreview);
}

void InstantPreviewRunner::showPanel(bool on)
{
    panel_->setVisible(on);
    services_.lockRules(on);
}

void InstantPreviewRunner::run()
{
    delay_.stop();
    // Returns without a run, and without counting one, when the list is empty or a preview is
    // already running. The second case arises when run() is reached again through events processed
    // inside PreviewNames.
    if (services_.list.empty() || EngineRunning)
        return;
    ++runs_;
    Q_EMIT busy();
    completed_ = false;
    services_.setStatus(QStringLiteral("Generating preview, please wait..."));
    // The rules frame is disabled while the preview runs, which takes the focus
    // from the rules list; the user's keys must reach it again afterwards.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    panel_->reset();
    showPanel(true);
    // The overload sensor restarts from zero and may ask again on each run.
    overloadSecs_ = 0;
    overloadAsked_ = false;
    overload_.start();
    bool completed = false;
    {
        // "&Stop" must stay usable under the busy guard, or a running preview could not be
        // cancelled.
        QList<QObject*> keep{stop_};
        if (keep_)
            keep << keep_;
        // The guard ends with this block, so the window is freed before the panel hides and
        // finished is emitted.
        BusyGuard guard(window_, keep);
        completed = PreviewNames(services_.list, services_.rules.rules(), panel_->sink(), EngineControl,
                                 services_.foldersOnly(), PreviewColoursOf(services_.settings),
                                 services_.settings.DoEventsTimeout);
    }
    // completed_ was false for the whole run, so completed() reads false while a preview is going.
    completed_ = completed;
    showPanel(false);
    overload_.stop();
    Q_EMIT finished(completed);
    // Focus is given back only when the widget still exists, can take focus, and lost it during
    // the run.
    if (focus && focus->isEnabled() && focus->isVisible() && QApplication::focusWidget() != focus)
        focus->setFocus(Qt::OtherFocusReason);
}

void InstantPreviewRunner::overloadTick()
{
    ++overloadSecs_;
    services_.setStatus(QStringLiteral("Generating... (") + QString::number(overloadSecs_) +
                        QStringLiteral(" seconds)"));
    const int timeout = services_.settings.OverloadTimeout;
    // The question comes exactly on the tick that equals the timeout, and only once per run; a
    // timeout of 0 or less turns the sensor off. Example: an OverloadTimeout of 10 asks on the
    // tenth tick.
    if (timeout <= 0 || overloadSecs_ != timeout || overloadAsked_)
        return;
    overloadAsked_ = true;
    if (AskYesNo(services_.prompt,
                 QStringLiteral("It seems that the instant preview generation takes too long. Would you like to turn "
                                "it off?\r\n\r\n(You can configure the timeout for the overload sensor from the "
                                "'Options' window)"),
                 QStringLiteral("Instant Preview Overload Sensor"), PromptIcon::Warning)) {
        // On Yes the ticks and their status text stop, and the window turns the preview off
        // through turnOffAsked. On No the seconds keep counting without another question.
        overload_.stop();
        Q_EMIT turnOffAsked();
    }
}

} // namespace quelt
