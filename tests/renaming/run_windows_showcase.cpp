// Shows one window of the renaming road in a still state on a real display, for
// scripts/screenshot:
//   run_windows_showcase renaming          the renaming window part-way
//   run_windows_showcase undo              the undo window part-way
//   run_windows_showcase report            the report of a run with failures (collapsed)
//   run_windows_showcase report-expanded   the same after "More &Details >>"
//   run_windows_showcase report-ok         the report of a run without failures
//   run_windows_showcase silent            the silent preview window part-way
//   run_windows_showcase splash            the splash window (it stays open here)
//   run_windows_showcase help              the "Command Line Options" window
#include "app/ui/frmSplash.h"
#include "automation/CommandLine.h"
#include "automation/ui/frmCommandLineHelp.h"
#include "automation/ui/frmSilentPreview.h"
#include "base/Settings.h"
#include "renaming/ui/frmRenaming.h"
#include "renaming/ui/frmReport.h"
#include "renaming/ui/frmUndo.h"
#include "ui/MessageBoxPrompt.h"
#include "ui/WindowProgressSink.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace quelt;

namespace {

RenameResult ResultWithFailures()
{
    RenameResult result;
    result.renamedCount = 37;
    const std::pair<const char*, int> failures[] = {
        {"Concert - live take.mp3", 58}, {"holiday photo 0042.jpg", 70}, {"report (final).doc", 75},
        {"old notes.txt", 53}};
    for (const auto& [name, code] : failures)
        result.failures.push_back({QStringLiteral("/home/user/Documents/"), QString::fromUtf8(name), code,
                                   QStringLiteral("14:32:07"), QStringLiteral("12/12/2026"), QString()});
    result.failedCount = int(result.failures.size());
    return result;
}

/// The windows as they look part-way, without starting their work when shown.
template <class Window>
struct Still : Window {
    using Window::Window;
    void showEvent(QShowEvent* event) override { QDialog::showEvent(event); }
};

void ShowProgress(ProgressSink& sink, const QString& action)
{
    sink.setAction(action);
    sink.setItemProgress(420, 1000);
    sink.setTotalProgress(1420, 6000);
    sink.setPercent(QStringLiteral("42%"));
    sink.setTimeLeft(QStringLiteral("00:00:07"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("renaming");
    Settings settings;
    MessageBoxPrompt prompt;
    if (what == QLatin1String("renaming")) {
        frmRenaming window(settings, nullptr);
        ShowProgress(window.progress(), QStringLiteral("Renaming 'Concert - live take.mp3'"));
        window.show();
        return app.exec();
    }
    if (what == QLatin1String("undo")) {
        UndoRecord record;
        Still<frmUndo> window(record, prompt, nullptr, settings);
        WindowProgressSink sink({window.findChild<QLabel*>(QStringLiteral("lblAction")),
                                 window.findChild<QProgressBar*>(QStringLiteral("pbrProgress")), nullptr,
                                 window.findChild<QLabel*>(QStringLiteral("lblPercent")),
                                 window.findChild<QLabel*>(QStringLiteral("lblTimeLeft"))});
        ShowProgress(sink, QStringLiteral("Restoring 'Concert - live take.mp3'"));
        window.show();
        return app.exec();
    }
    if (what.startsWith(QLatin1String("report"))) {
        const bool ok = what == QLatin1String("report-ok");
        RenameResult result = ok ? RenameResult{{}, 41, 0} : ResultWithFailures();
        frmReport window(result, false, settings);
        window.show();
        if (what == QLatin1String("report-expanded"))
            QTimer::singleShot(0, [&window] {
                window.findChild<QPushButton*>(QStringLiteral("cmdDetails"))->click();
            });
        return app.exec();
    }
    if (what == QLatin1String("silent")) {
        QuickRenameRequest request;
        Still<frmSilentPreview> window(request, settings, prompt);
        ShowProgress(window, QStringLiteral("Processing Rule: Find and replace text"));
        window.show();
        return app.exec();
    }
    if (what == QLatin1String("splash")) {
        Still<frmSplash> splash;
        splash.show();
        return app.exec();
    }
    ShowCommandLineOptions(prompt, nullptr);
    return 0;
}
