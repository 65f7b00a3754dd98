/*
 * Runs a windowed start from its command line. RunWindowStart first tries the per-user instance
 * socket: another running instance of this user gets the arguments and this process ends,
 * otherwise it goes on alone. WindowStart::start then loads settings, genres, the main window, the
 * log and fonts in named guarded steps, runs a quick rename on its own without showing the window,
 * and installs the close handler. show() defers activate() to the event loop, where the command
 * line, the tip window and the wizard come once each; takeHandOver carries out later starts'
 * command lines, and both emit commandLineDone for the test hook.
 */
#include "app/ui/WindowStart.h"

#include "app/HandOver.h"
#include "engine/ScanFolder.h"
#include "app/ui/SingleInstance.h"
#include "app/ui/frmMain.h"
#include "app/ui/frmSplash.h"
#include "app/ui/frmTip.h"
#include "automation/ConsoleStart.h"
#include "automation/QuickRenameTasks.h"
#include "automation/SilentRenaming.h"
#include "automation/ui/frmQuickRename.h"
#include "automation/ui/frmSilentPreview.h"
#include "base/EventLog.h"
#include "base/Settings.h"
#include "base/PromptShortcuts.h"
#include "engine/PreviewEngine.h"
#include "metadata/ID3v1.h"
#include "platform/FileSystem.h"
#include "renaming/RenameRun.h"
#include "renaming/Undo.h"
#include "ui/MessageBoxPrompt.h"
#include "ui/UserFont.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace quelt {
namespace {

void PrintError(const QString& text)
{
    std::fprintf(stderr, "quelt: %s\n", text.toUtf8().constData());
}

/// Test hook: with QUELT_TEST_HOOK=print the window prints its mode, its items (one
/// "item<TAB>path" line each) and its rule count to stderr whenever it has
/// carried out a command line; print-and-quit then closes it the ordinary way.
void PrintShownItems(const frmMain& window)
{
    std::fprintf(stderr, "mode\t%s\n", window.mode().toUtf8().constData());
    // Scan mode shows the file tree, the other mode the file list.
    const ItemList& items = window.mode() == ModeScan ? window.fileTree() : window.fileList();
    items.forEachItem([](const QString& folder, const QString& name, bool) {
        std::fprintf(stderr, "item\t%s\n", (folder + name).toUtf8().constData());
    });
    std::fprintf(stderr, "rules\t%lld\n", static_cast<long long>(window.rules().size()));
    std::fflush(stderr);
}

} // namespace

WindowStart::WindowStart(UserPrompt& prompt, QObject* parent) : QObject(parent), prompt_(prompt) {}

WindowStart::~WindowStart() = default;

bool WindowStart::start(const QStringList& arguments)
{
    arguments_ = arguments;
    // The command line is parsed before any settings are loaded.
    const CommandLine line = ParseCommandLine(arguments);
    Settings& settings = AppSettings();

    GuardedStep("settings", [] {
        LoadSettings(QDir::homePath() + u'/');
        AppScanState() = ScanStateFromSettings(AppSettings());
    });
    GuardedStep("genres", [] { FillGenreList(); });
    GuardedStep("main window", [&] {
        // Later steps check window_, since this step can end without a window.
        window_ = std::make_unique<frmMain>(MainWindowServices{settings, AppScanState(), prompt_});
        window_->applyStoredState();
        if (StartsInScanMode(settings, arguments))
            window_->switchMode();
        window_->setWindowTitle(ProgramTitle);
        if (settings.MaximizeWindow)
            window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
    });
    // A window the settings turn off counts as already shown, so activate skips it.
    flags_.TipsShown = !settings.ShowTips;
    flags_.WizardShown = !settings.ShowWizard;
    GuardedStep("event log", [&] {
        OpenLog();
        LogApplicationStarted(settings);
    });
    GuardedStep("fonts", [&] {
        if (window_)
            ApplyUserFont(window_.get(), settings);
    });
    // A quick rename ends the start here: the window is never shown and exitStatus_ carries the
    // result.
    if (line.quickRename) {
        quickRename(line);
        CloseLog();
        return false;
    }
    if (!window_) {
        exitStatus_ = ExitCannotRun;
        return false;
    }
    if (settings.SplashScreen)
        GuardedStep("splash", [this] { showSplash(); });
    GuardedStep("recovery file", [this] {
        if (!OfferRecoveryFileAtStart())
            RenameState().UndoFromRecoveryFile = false;
        window_->updateUndoButton();
    });
    // After SaveAndUnload sets unloading_, further close requests pass without asking or saving
    // again.
    window_->setCloseHandler([this] {
        if (unloading_)
            return true;
        if (!askToQuit())
            return false;
        SaveAndUnload();
        return true;
    });
    return true;
}

bool WindowStart::quickRename(const CommandLine& line)
{
    QuickRenameRequest request = line.request;
    // A named task fills in the request before it is checked.
    if (!request.task.isEmpty()) {
        if (const QString problem = ApplyNamedTask(request); !problem.isEmpty()) {
            // Started from a desktop or file manager, nobody reads stderr.
            Inform(prompt_, problem, ProgramTitle, PromptIcon::Error);
            PrintError(problem);
            exitStatus_ = ExitCannotRun;
            return false;
        }
    }
    if (const QString problem = CheckQuickRenameRequest(request); !problem.isEmpty()) {
        PrintError(problem);
        exitStatus_ = ExitCannotRun;
        return false;
    }
    // This rules value lets the user pick a task instead of running a silent preview.
    if (request.rulesFile == ChooseTaskRules) {
        exitStatus_ = ShowQuickRenameTasks(request, AppSettings(), prompt_);
        return true;
    }
    frmSilentPreview window(request, AppSettings(), prompt_);
    window.exec();
    exitStatus_ = ExitStatusOf(window.outcome());
    return true;
}

void WindowStart::showSplash()
{
    // Shown modally; a click or key handled while it is still being shown ends it
    // before a loop would start, so the loop runs only while it is visible.
    frmSplash splash;
    QEventLoop loop;
    connect(&splash, &QDialog::finished, &loop, &QEventLoop::quit);
    splash.show();
    if (splash.isVisible())
        loop.exec();
}

void WindowStart::show()
{
    window_->show();
    // With a zero delay, activate runs once the event loop has started and the window is shown.
    QTimer::singleShot(0, this, &WindowStart::activate);
}

void WindowStart::activate()
{
    if (!window_)
        return;
    window_->setWindowTitle(ProgramTitle);
    if (!arguments_.isEmpty() && !flags_.CommandLineHandled) {
        // Every flag is set, so a handled command line also keeps the tip window and the wizard
        // away.
        flags_ = {true, true, true};
        window_->ProcessCommandLine(arguments_);
    }
    if (!flags_.TipsShown && AppSettings().ShowTips) {
        flags_.TipsShown = true;
        frmTip tip(AppSettings(), window_.get());
        tip.exec();
    }
    if (!flags_.WizardShown && AppSettings().ShowWizard) {
        flags_.WizardShown = true;
        window_->tools().showWizard();
    }
    // Emitted even without arguments, so the test hook prints after every start.
    Q_EMIT commandLineDone();
}

void WindowStart::takeHandOver(const QStringList& arguments)
{
    if (!window_)
        return;
    if (window_->isMinimized())
        window_->showNormal();
    window_->raise();
    window_->activateWindow();
    if (arguments.isEmpty())
        return;
    // A modal window (a run, a question) is open: the command line waits for it.
    if (QApplication::activeModalWidget()) {
        // Tried again every 200 ms until no modal window is open.
        QTimer::singleShot(200, this, [this, arguments] { takeHandOver(arguments); });
        return;
    }
    window_->ProcessCommandLine(arguments);
    Q_EMIT commandLineDone();
}

bool WindowStart::askToQuit()
{
    // A running instant preview is cancelled before the question, even when the answer turns out
    // to be no.
    window_->instantPreview().cancel();
    if (!AppSettings().AskOnExit)
        return true;
    return AskYesNo(prompt_, QStringLiteral("Are you sure?"), ProgramTitle);
}

void WindowStart::SaveAndUnload()
{
    // Set first, so a close during saving passes the close handler unasked.
    unloading_ = true;
    Settings& settings = AppSettings();
    GuardedStep("undo record", [] { SaveUndoAtExit(); });
    // Scan and engine are asked to stop after the undo record is saved and before the window state
    // and settings are.
    StopRequested = true;
    EngineControl.requestStop();
    GuardedStep("window state", [this] { window_->storeShownState(); });
    LogApplicationTerminated(settings);
    GuardedStep("settings", [] { SaveSettings(); });
    CloseLog();
}

int RunWindowStart(const QStringList& arguments)
{
    // Made for every start, but a quick rename never starts it.
    InstanceServer server(InstanceSocketPath());
    // A quick rename is never handed over: it runs here, beside a running window,
    // or says why it cannot. Nor does it become the instance others hand over to.
    if (!ParseCommandLine(arguments).quickRename) {
        switch (server.start()) {
        case InstanceServer::Start::OtherRunning:
            // The hand-over carries this process's current directory with the arguments.
            if (SendToRunningInstance(server.name(), ArgumentsForHandOver(arguments, QDir::currentPath())))
                return ExitDone;
            PrintError(QStringLiteral("the running Quelt window did not take the command line (socket \"%1\")")
                           .arg(server.name()));
            return ExitCannotRun;
        case InstanceServer::Start::Foreign:
            PrintError(QStringLiteral("a process of another user listens on \"%1\"; nothing was handed to it, "
                                      "and this window runs on its own")
                           .arg(server.name()));
            break;
        case InstanceServer::Start::Listening:
        // Failed to listen: the window runs without taking hand-overs.
        case InstanceServer::Start::Failed:
            break;
        }
    }

    MessageBoxPrompt prompt;
    WindowStart start(prompt);
    if (!start.start(arguments))
        return start.exitStatus();
    const QByteArray hook = qgetenv("QUELT_TEST_HOOK");
    QObject::connect(&start, &WindowStart::commandLineDone, &start, [&start, hook] {
        // Only a hook value starting with "print" prints; "print-and-quit" then closes the window
        // the ordinary way.
        if (!hook.startsWith("print"))
            return;
        PrintShownItems(*start.window());
        if (hook == "print-and-quit")
            start.window()->close();
    });
    // Arguments from later starts reach takeHandOver; under the test hook their count is printed
    // first.
    QObject::connect(&server, &InstanceServer::commandLineReceived, &start, [&start](const QStringList& arguments) {
        if (qEnvironmentVariableIsSet("QUELT_TEST_HOOK"))
            std::fprintf(stderr, "handover\t%lld\n", static_cast<long long>(arguments.size()));
        start.takeHandOver(arguments);
    });
    start.show();
    return QApplication::exec();
}

} // namespace quelt
