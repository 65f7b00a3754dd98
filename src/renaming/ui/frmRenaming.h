#pragma once
// The renaming window " Renaming...": hosts a rename run, shows its progress and
// offers "S&top!", which asks the run to stop before its next item. It refuses
// to be closed by the user; the run's finishedRenaming closes it.

#include "renaming/RenameRun.h"
#include "ui/RunDialog.h"

#include <functional>

class QPushButton;

namespace quelt {

struct Settings;
class ProgressPanel;

class frmRenaming : public RunDialog, public RenameHost {
    Q_OBJECT
public:
    /// `run` is started once, when the window is first shown; without one the
    /// window only hosts a run that its caller starts (silent renaming).
    frmRenaming(const Settings& settings, std::function<void(frmRenaming&)> run, QWidget* parent = nullptr);
    ~frmRenaming() override;

    ProgressSink& progress();

    // RenameHost
    void setStopEnabled(bool enabled) override;
    bool isRenamingWindow() const override { return true; }
    void showReport(const RenameResult& result, bool folders) override;
    void finishedRenaming() override;

protected:
    void startRun() override;
    /// Escape is the Stop button's key (it is the cancel button).
    bool closeRequested(bool byEscape) override;

private:
    const Settings& settings_;
    std::function<void(frmRenaming&)> run_;
    ProgressPanel* progress_ = nullptr;
    QPushButton* cmdStop_ = nullptr;
};

/// Opens the renaming window modally over `parent` and runs the rename of the
/// first `count` items of `items` in it; returns when it has closed.
void RunRenamingWindow(PreviewArray& items, int count, RunOrigin origin, const RenameRunContext& context,
                       const Settings& settings, QWidget* parent);

} // namespace quelt
