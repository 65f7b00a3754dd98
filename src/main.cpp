// Entry point: reads the command line and starts on the console or with the
// main window.
#include "app/ui/frmMain.h"
#include "automation/CommandLine.h"
#include "automation/ConsoleStart.h"
#include "base/EventLog.h"
#include "base/Settings.h"
#include "platform/NameCodec.h"
#include "ui/MessageBoxPrompt.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

namespace {

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

/// Test hook: with QUELT_TEST_HOOK=print the window, once it has carried out its
/// command line, prints its mode, its items (one "item<TAB>path" line each) and
/// its rule count to stderr; with print-and-quit it then closes itself the
/// ordinary way.
void PrintShownItems(const quelt::frmMain& window)
{
    std::fprintf(stderr, "mode\t%s\n", window.mode().toUtf8().constData());
    const quelt::ItemList& items = window.mode() == quelt::ModeScan ? window.fileTree() : window.fileList();
    items.forEachItem([](const QString& folder, const QString& name, bool) {
        std::fprintf(stderr, "item\t%s\n", (folder + name).toUtf8().constData());
    });
    std::fprintf(stderr, "rules\t%lld\n", static_cast<long long>(window.rules().size()));
    std::fflush(stderr);
}

int RunWindow(const quelt::CommandLine& line)
{
    using namespace quelt;
    LoadSettings(QDir::homePath() + u'/');
    AppScanState() = ScanStateFromSettings(AppSettings());
    OpenLog();
    if (AppSettings().EnableLogging)
        LogEvent(QStringLiteral("INFO"), QStringLiteral("Application started..."));

    MessageBoxPrompt prompt;
    frmMain window({AppSettings(), AppScanState(), prompt});
    window.show();
    QTimer::singleShot(0, &window, [&] {
        if (!line.rulesFile.isEmpty())
            window.loadRulesFile(line.rulesFile);
        if (!line.folder.isEmpty())
            window.scanFolder(line.folder);
        if (!line.paths.isEmpty())
            window.addDroppedPaths(line.paths); // the window starts in list mode
        const QByteArray hook = qgetenv("QUELT_TEST_HOOK");
        if (hook.startsWith("print"))
            PrintShownItems(window);
        if (hook == "print-and-quit")
            window.close();
    });
    const int status = QApplication::exec();
    StoreScanState(AppScanState(), AppSettings());
    SaveSettings();
    if (AppSettings().EnableLogging)
        LogEvent(QStringLiteral("INFO"), QStringLiteral("Application closed..."));
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << quelt::platform::DecodeName(QByteArrayView(argv[i]));

    const quelt::CommandLine line = quelt::ParseCommandLine(arguments);
    if (!line.error.isEmpty()) {
        // One line, so that scripts can show or log the refusal whole.
        std::fprintf(stderr, "quelt: %s (quelt --help lists the switches)\n", line.error.toUtf8().constData());
        return quelt::ExitCannotRun;
    }

    if (quelt::RunsOnConsole(line)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("quelt"));
        return quelt::RunConsole(line);
    }
    if (!HasDisplay() || line.console) {
        std::fputs("quelt: the main window needs a display (DISPLAY or WAYLAND_DISPLAY is not set); "
                   "without one, use /quickrename, /disasterrecovery or --help.\n", stderr);
        return quelt::ExitCannotRun;
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quelt"));
    // Lets the desktop match the windows to the desktop entry (and so to its icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.quelt.Quelt"));
    return RunWindow(line);
}
