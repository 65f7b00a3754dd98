#pragma once
// The start with windows and its end: the start-up steps in their order (each
// guarded), the first activation that carries out the command line, the quick
// rename with a display, and the ways of quitting with their common end
// SaveAndUnload.

#include "app/StartUp.h"
#include "automation/CommandLine.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace quelt {

class frmMain;
class UserPrompt;

class WindowStart : public QObject {
    Q_OBJECT
public:
    /// Questions and messages of the start and of the main window go to `prompt`.
    explicit WindowStart(UserPrompt& prompt, QObject* parent = nullptr);
    ~WindowStart() override;

    /// The start-up steps for `arguments` (the single-instance hand-over is the
    /// caller's). True when the main window is to be shown; false when the process
    /// ends here (a quick rename ran or could not run), with exitStatus().
    bool start(const QStringList& arguments);
    /// Shows the main window and, from the event loop, carries out the command line.
    void show();
    /// The first activation: the command line of the start, once.
    void activate();
    int exitStatus() const { return exitStatus_; }
    frmMain* window() const { return window_.get(); }
    const StartupFlags& flags() const { return flags_; }

    /// A command line handed over by a second start: the window comes forward
    /// and carries it out.
    void takeHandOver(const QStringList& arguments);

    /// "Are you sure?" when AskOnExit is on; true when the window may close.
    bool askToQuit();
    /// The common end of every way of quitting: the undo record to the recovery
    /// file, the shown state into the settings, the log line, options.ini, the log closed.
    void SaveAndUnload();

Q_SIGNALS:
    /// The window has carried out a command line (the test hook prints then).
    void commandLineDone();

private:
    bool quickRename(const CommandLine& line);
    void showSplash();

    UserPrompt& prompt_;
    QStringList arguments_;
    StartupFlags flags_;
    std::unique_ptr<frmMain> window_;
    int exitStatus_ = 0;
    bool unloading_ = false;
};

/// The whole start with windows, for main(): the single-instance hand-over, the
/// start-up, the event loop. Returns the exit status.
int RunWindowStart(const QStringList& arguments);

} // namespace quelt
