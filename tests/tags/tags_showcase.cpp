// Shows a window of the tag editor on a real display, for scripts/screenshot:
//   tags_showcase mixing     "Mixing tags, please wait..." over a mixing that lasts a minute
//   tags_showcase update FILE...   " Edit Mp3 Tag" in "Multiple Files" mode, held in the
//                            middle of its update (the progress bar, percent and time left)
#include "base/Progress.h"
#include "base/Settings.h"
#include "tags/ui/frmEditTags.h"
#include "tags/ui/frmMixingTags.h"
#include "ui/MessageBoxPrompt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace quelt;

namespace {

// Answers OK to the update's question, then holds the window still at its first yield.
class HoldingPrompt : public UserPrompt {
public:
    PromptAnswer ask(const PromptRequest&) override
    {
        QTimer::singleShot(0, [] {
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 60'000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        });
        return PromptAnswer::Ok;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FillGenreList();
    const QStringList args = app.arguments().mid(1);
    Settings settings;
    if (args.value(0) == QStringLiteral("mixing")) {
        frmMixingTags window(
            [](ProgressMeter& meter) {
                QElapsedTimer clock;
                clock.start();
                while (clock.elapsed() < 60'000)
                    meter.yield();
            },
            settings);
        window.exec();
        return 0;
    }
    if (args.value(0) == QStringLiteral("update")) {
        TagEditorState state;
        state.EditSeparately = false;
        state.CurrentIndex = 0;
        for (const QString& file : args.mid(1))
            state.items.push_back({QFileInfo(file).absoluteFilePath(), true});
        state.SelectedCount = int(state.items.size());
        HoldingPrompt prompt;
        frmEditTags window(state, prompt, settings);
        window.show();
        QTimer::singleShot(1500, &window, [&window] {
            auto* album = window.findChild<QLineEdit*>(QStringLiteral("txtV2Album"));
            album->setText(QStringLiteral("Showcase album"));
            window.findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
        });
        return window.exec();
    }
    return 2;
}
