#pragma once
// The silent preview window " Generating new names...": carries out a quick rename
// with a display. It shows the scan and the preview; the renaming window takes
// over for the rename run, and the report follows when the task asks for it.
// "&Stop" and the close box stop the scan and the preview.

#include "automation/SilentRenaming.h"
#include "base/Progress.h"
#include "renaming/RenameResult.h"
#include "ui/RunDialog.h"

#include <memory>

namespace quelt {

struct Settings;
class ProgressPanel;
class UserPrompt;
class frmRenaming;

class frmSilentPreview : public RunDialog, public ProgressSink, public RenameHost {
    Q_OBJECT
public:
    frmSilentPreview(QuickRenameRequest& request, const Settings& settings, UserPrompt& prompt,
                     QWidget* parent = nullptr);
    ~frmSilentPreview() override;

    /// How the quick rename ended (valid once the window has closed).
    SilentOutcome outcome() const { return outcome_; }

    // ProgressSink: this window's controls, then the renaming window's.
    void setAction(const QString& text) override { current().setAction(text); }
    void setItemProgress(qint64 value, qint64 maximum) override { current().setItemProgress(value, maximum); }
    void setTotalProgress(qint64 value, qint64 maximum) override { current().setTotalProgress(value, maximum); }
    void setPercent(const QString& text) override { current().setPercent(text); }
    void setTimeLeft(const QString& text) override { current().setTimeLeft(text); }
    void setBusy(bool busy) override { current().setBusy(busy); }
    void yield() override { current().yield(); }

    // RenameHost: the renaming window's.
    void setStopEnabled(bool enabled) override;
    void showReport(const RenameResult& result, bool folders) override;
    void finishedRenaming() override;

protected:
    void showEvent(QShowEvent* event) override;
    void startRun() override;
    /// The close box and Escape stop the scan and the preview.
    bool closeRequested(bool byEscape) override;

private:
    ProgressSink& current();
    void stop();
    void openRenamingWindow();

    QuickRenameRequest& request_;
    const Settings& settings_;
    UserPrompt& prompt_;
    SilentOutcome outcome_ = SilentOutcome::Incomplete;
    ProgressPanel* progress_ = nullptr;
    std::unique_ptr<frmRenaming> renaming_;
};

/// The exit status of a quick rename that ended so.
int ExitStatusOf(SilentOutcome outcome);

} // namespace quelt
