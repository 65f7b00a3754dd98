/*
 * Stop signals are recorded by a handler that only stores the signal number; TakeStopSignal
 * consumes it, and pollStop turns it into a stop request. Nested scopes share one installation,
 * counted by depth.
 */
#include "base/RunControl.h"

#include <array>
#include <csignal>

namespace quelt {

namespace {

volatile std::sig_atomic_t CaughtSignal = 0;
constexpr std::array<int, 3> StopSignals{SIGINT, SIGTERM, SIGHUP};
int ScopeDepth = 0;
std::array<struct sigaction, StopSignals.size()> FormerActions{};

extern "C" void NoteStopSignal(int signal) { CaughtSignal = signal; }

} // namespace

bool TakeStopSignal()
{
    if (CaughtSignal == 0)
        return false;
    CaughtSignal = 0;
    return true;
}

bool RunControl::pollStop()
{
    if (TakeStopSignal())
        stopRequested = true;
    return stopRequested;
}

StopSignalScope::StopSignalScope()
{
    // Only the outermost scope installs the handler and saves the former actions.
    if (ScopeDepth++ > 0)
        return;
    CaughtSignal = 0;
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < StopSignals.size(); ++i)
        ::sigaction(StopSignals[i], &action, &FormerActions[i]);
}

StopSignalScope::~StopSignalScope()
{
    if (--ScopeDepth > 0)
        return;
    for (std::size_t i = 0; i < StopSignals.size(); ++i)
        ::sigaction(StopSignals[i], &FormerActions[i], nullptr);
    const int pending = CaughtSignal;
    CaughtSignal = 0;
    // Raised once the former handlers are back, so the pending signal gets its earlier behaviour.
    if (pending != 0)
        std::raise(pending);
}

} // namespace quelt
