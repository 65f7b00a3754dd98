#pragma once
// The one run protocol of every long loop (scan, preview, sorting, rename, undo,
// tag and attribute runs): a RunControl whose stop request the loop reads at its
// next step, and a progress sink (base/Progress.h) that the loop reports to and
// yields through.

namespace quelt {

/// Stop buttons only set stopRequested; the loop reads it at its next step. One
/// thread: plain flags, no locks.
struct RunControl {
    /// Set by a Stop button (or closing, mode switch, exit); whoever starts a run
    /// decides whether to clear it first.
    bool stopRequested = false;
    /// Set while the loop runs, so that its host refuses a second start.
    bool running = false;

    void requestStop() { stopRequested = true; }
    /// Reads the stop request, taking in a stop signal caught meanwhile
    /// (StopSignalScope).
    bool pollStop();
};

/// While it lives, SIGINT, SIGTERM and SIGHUP do not end the process: the handler
/// only sets a flag that RunControl::pollStop() turns into a stop request, so a
/// run stops between two of its steps. At its end the former handlers come back,
/// and a signal caught but not taken is raised again for them.
class StopSignalScope {
public:
    StopSignalScope();
    ~StopSignalScope();
    StopSignalScope(const StopSignalScope&) = delete;
    StopSignalScope& operator=(const StopSignalScope&) = delete;
};

/// True once when a stop signal was caught since the last call.
bool TakeStopSignal();

/// Sets `running` for the lifetime of the scope, however the run ends.
class RunningScope {
public:
    explicit RunningScope(bool& running) : running_(running) { running_ = true; }
    ~RunningScope() { running_ = false; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    bool& running_;
};

} // namespace quelt
