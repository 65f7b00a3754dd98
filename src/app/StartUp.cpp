/*
 * Decides at start-up whether the program enters scan mode, writes the start and end lines of the
 * event log, and runs each start-up step so that a thrown exception is logged instead of escaping.
 * The two log functions read only the EnableLogging flag. GuardedStep reads no settings and can be
 * called in any order.
 */
#include "app/StartUp.h"

#include "base/EventLog.h"
#include "base/Settings.h"

#include <algorithm>

namespace quelt {

bool StartsInScanMode(const Settings& settings, const QStringList& arguments)
{
    // ScanningMode 0 decides on its own; the arguments are only looked at for any other mode.
    if (settings.ScanningMode == 0)
        return true;
    // Example: "--FOLDER=C:/x" passes the prefix test because case is ignored; "-folder" and
    // "folder" pass none of the three tests.
    return std::any_of(arguments.begin(), arguments.end(), [](const QString& argument) {
        return argument.compare(QLatin1String("/folder"), Qt::CaseInsensitive) == 0
            || argument.compare(QLatin1String("--folder"), Qt::CaseInsensitive) == 0
            || argument.startsWith(QLatin1String("--folder="), Qt::CaseInsensitive);
    });
}

void LogApplicationStarted(const Settings& settings)
{
    if (!settings.EnableLogging)
        return;
    // The empty "NOTHING" event is written before the start line, so each run's lines begin after
    // it.
    LogEvent(QStringLiteral("NOTHING"), QString());
    LogEvent(QStringLiteral("INFO"), QStringLiteral("Application started..."));
}

void LogApplicationTerminated(const Settings& settings)
{
    if (settings.EnableLogging)
        LogEvent(QStringLiteral("INFO"), QStringLiteral("Application terminated..."));
}

bool GuardedStep(const char* name, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        LogEvent(QStringLiteral("ERROR"),
                 QStringLiteral("Start-up step \"%1\" failed: %2").arg(QLatin1String(name), QString::fromUtf8(e.what())));
    } catch (...) {
        LogEvent(QStringLiteral("ERROR"), QStringLiteral("Start-up step \"%1\" failed.").arg(QLatin1String(name)));
    }
    return false;
}

} // namespace quelt
