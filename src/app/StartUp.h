#pragma once
// The parts of start-up and shutdown that need no window: the start mode, the
// log lines, and running each start-up step guarded.

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

namespace quelt {

struct Settings;

/// Flags of the start-up, each set once and never cleared.
struct StartupFlags {
    bool CommandLineHandled = false;
    bool TipsShown = false;
    bool WizardShown = false;
};

/// Scan mode at start: ScanningMode 0, or a command line that holds "/folder"
/// (any case, "--folder" and "--folder=..." too).
bool StartsInScanMode(const Settings& settings, const QStringList& arguments);

/// The empty separator line and "Application started..." when logging is on.
void LogApplicationStarted(const Settings& settings);
/// "Application terminated..." when logging is on.
void LogApplicationTerminated(const Settings& settings);

/// Runs one start-up or shutdown step: a step that fails is skipped (its
/// failure goes to the log as "ERROR") and the rest goes on. Returns whether it ran through.
bool GuardedStep(const char* name, const std::function<void()>& step);

} // namespace quelt
