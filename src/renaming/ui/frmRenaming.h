#pragma once
// The renaming window " Renaming...": hosts a rename run, shows its progress and
// offers "S&top!", which asks the run to stop before its next item. It refuses
// to be closed by the user; the run's finishedRenaming closes it.

#include "renaming/RenameRun.h"
#include "ui/WindowProgressSink.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quelt {

struct Settings;

class frmRenaming : public QDialog, public RenameHost {
    Q_OBJECT
public:
    /// `run` is started once, when the window is first shown; without one the
    /// window only hosts a run that its caller starts (silent renaming).
    frmRenaming(const Settings& settings, std::function<void(frmRenaming&)> run, QWidget* parent = nullptr);
    ~frmRenaming() override;

    ProgressSink& progress() { return *sink_; }
    bool finished() const { return finished_; }

    // RenameHost
    void setStopEnabled(bool enabled) override;
    bool isRenamingWindow() const override { return true; }
    void showReport(const RenameResult& result, bool folders) override;
    void finishedRenaming() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    const Settings& settings_;
    std::function<void(frmRenaming&)> run_;
    bool started_ = false;
    bool finished_ = false;
    QLabel* lblAction_ = nullptr;
    QLabel* lblTimeLeft_ = nullptr;
    QProgressBar* prgProgress_ = nullptr;
    QLabel* lblPercent_ = nullptr;
    QPushButton* cmdStop_ = nullptr;
    std::unique_ptr<WindowProgressSink> sink_;
};

/// Opens the renaming window modally over `parent` and runs the rename of the
/// first `count` items of `items` in it; returns when it has closed.
void RunRenamingWindow(PreviewArray& items, int count, RunOrigin origin, const RenameRunContext& context,
                       const Settings& settings, QWidget* parent);

} // namespace quelt
