// Entry point: reads the command line and starts on the console or with the
// main window.
#include "app/ui/WindowStart.h"
#include "automation/CommandLine.h"
#include "automation/ConsoleStart.h"
#include "platform/NameCodec.h"
#include "ui/ProgramIcon.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>

namespace {

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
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

    // Without a display (or with --console) the commands that can run without
    // windows run on the console; a dry run, "-h", "--help" and "--version" always do.
    const bool console = !HasDisplay() || line.console || line.dryRun || line.printHelp || line.version;
    if (console && quelt::RunsOnConsole(line)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("quelt"));
        return quelt::RunConsole(line);
    }
    if (console) {
        std::fputs("quelt: the main window needs a display (DISPLAY or WAYLAND_DISPLAY is not set); "
                   "without one, use /quickrename, /disasterrecovery or --help.\n", stderr);
        return quelt::ExitCannotRun;
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quelt"));
    // Lets the desktop match the windows to the desktop entry (and so to its icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.quelt.Quelt"));
    // The program's icon, for desktops that take it from the window.
    QApplication::setWindowIcon(quelt::ProgramIcon());
    return quelt::RunWindowStart(arguments);
}
