// "&Wizard", "MP3 Tag &Generator" and "&Options" open their windows the same way:
// the normal pointer over a busy one, the stop request set, a waiting preview
// cancelled, the window modal over the main window, and the preview run again
// afterwards because it did not complete.

#include "app/MainWindowTestSupport.h"
#include "engine/ScanFolder.h"
#include "ui/BusyPointer.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTimer>

namespace quelt {
namespace {

// Filled in by the zero-delay timer while the modal window is open. The defaults fail every check
// if no dialog ever opens: an empty name, no owner, a preview still waiting, and -1 runs.
struct SeenInside {
    QString window;
    QWidget* owner = nullptr;
    bool normalPointer = false;
    bool stopRequested = false;
    bool previewWaiting = true;
    int previewRuns = -1;
};

class LaunchSteps : public test::MainWindowFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(LaunchSteps, CancelThePreviewOpenModalAndPreviewAgain)
{
    // With instant preview on and a 20000 delay, the preview started by the drop is still waiting
    // on tmrDelayPreview when the button is clicked.
    settings.InstantPreview = 1;
    settings.DelayPreview = 20000;
    frmMain& w = open();
    // The underscore rule gives the preview work to do on a_1.txt.
    w.rules().append(RuleLine{QStringLiteral("Title & Extension"),
                              QStringLiteral("Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>"),
                              QString(), true});
    const QString path = dir.filePath(QStringLiteral("a_1.txt"));
    QFile(path).open(QIODevice::WriteOnly);
    w.addDroppedPaths({path});
    auto* delay = w.findChild<QTimer*>(QStringLiteral("tmrDelayPreview"));
    ASSERT_TRUE(delay && delay->isActive()) << "a preview waits for its delay";
    ASSERT_FALSE(w.instantPreview().completed());
    const int before = w.instantPreview().runs();

    SeenInside seen;
    // Cleared first, so that seen.stopRequested can only be true if the launch set it.
    StopRequested = false;
    // click() blocks while the modal window runs its own event loop. The zero timer fires inside
    // that loop, records what it sees there, and rejects the dialog so that click() returns.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = {dialog->objectName(), dialog->parentWidget(),
                QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::ArrowCursor,
                StopRequested, delay->isActive(), w.instantPreview().runs()};
        dialog->reject();
    });
    {
        // The wait pointer is pushed here. The launch must show the arrow while its window is open
        // and leave the wait pointer in place once the window closes.
        BusyPointer busy;
        child<QPushButton>(GetParam())->click();
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor) << "the busy pointer comes back";
    }
    EXPECT_FALSE(seen.window.isEmpty()) << "no modal window opened";
    EXPECT_EQ(seen.owner, &w);
    EXPECT_TRUE(seen.normalPointer);
    EXPECT_TRUE(seen.stopRequested);
    EXPECT_FALSE(seen.previewWaiting) << "the waiting preview is cancelled";
    // Runs unchanged inside the window means the waiting preview was cancelled, not run early.
    EXPECT_EQ(seen.previewRuns, before);
    EXPECT_EQ(w.instantPreview().runs(), before + 1) << "the preview that did not complete runs afterwards";
    EXPECT_TRUE(w.instantPreview().completed());
    // After busy leaves its scope, no override pointer may be left on the stack.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(MainButtons, LaunchSteps, ::testing::Values("cmdWizard", "cmdTagGenerator", "cmdOptions"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Dropping the "cmd" prefix names the cases Wizard, TagGenerator and
                             // Options.
                             return std::string(info.param).substr(3);
                         });

} // namespace
} // namespace quelt
