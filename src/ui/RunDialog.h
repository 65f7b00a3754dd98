#pragma once
// The base of the windows that host one run (renaming, undo, silent renaming,
// preview): the run starts once, from the event loop, after the window was first
// shown; while it has not finished, closing the window or pressing Escape only
// asks the window (closeRequested), which by default refuses, so only the run
// closes it.

#include <QDialog>

namespace quelt {

class RunDialog : public QDialog {
    Q_OBJECT
public:
    explicit RunDialog(QWidget* parent = nullptr);
    ~RunDialog() override;

    /// True once the run has ended and closed the window.
    bool finished() const { return finished_; }
    /// True once the run was started.
    bool started() const { return started_; }
    /// Ends the run's hold on the window and closes it (accepted).
    void finishRun();

protected:
    /// The run; called once, after the window was first shown.
    virtual void startRun() = 0;
    /// The user closes the window (`byEscape`: with Escape) before the run
    /// finished. True lets the window close now.
    virtual bool closeRequested(bool byEscape);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool started_ = false;
    bool finished_ = false;
};

} // namespace quelt
