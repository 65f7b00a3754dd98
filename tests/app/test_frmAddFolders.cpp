// The " Add Folder(s)" dialog of list mode: its caption while it scans, Cancel and
// Escape stopping the scan, a folder tree that stays where the user put it, and
// the folder it opens in.

#include "app/ui/frmMain.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "platform/ProgramFiles.h"
#include "MainWindowTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>

#include <functional>

using namespace quelt;

namespace {

// Converts a UTF-8 literal to a QString.
QString Q(const char* text) { return QString::fromUtf8(text); }

class AddFoldersTest : public test::MainWindowFixture {
protected:
    /// Opens the dialog with Ctrl+F and calls `act` once it shows; `act` closes it.
    void withDialog(const std::function<void(QDialog*)>& act)
    {
        // The dialog is modal, so the key click below only returns once it closes; this 10 ms
        // timer fires inside the dialog's event loop and finds it.
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, window.get(), [&] {
            auto* dialog = window->findChild<QDialog*>(Q("frmAddFolders"));
            if (!dialog || !dialog->isVisible())
                return;
            // The timer is stopped before `act` runs, so `act` runs only once, even if it spins
            // the event loop.
            answer.stop();
            act(dialog);
        });
        answer.start();
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        // A timer that is still active means the dialog never showed.
        EXPECT_FALSE(answer.isActive());
    }
};

TEST_F(AddFoldersTest, CaptionCountsTheItemsAndEscapeStopsTheScan)
{
    // 200 folders of 100 files each make a scan long enough to be stopped partway through.
    constexpr int Folders = 200;
    constexpr int FilesEach = 100;
    constexpr int Files = Folders * FilesEach;
    for (int f = 0; f < Folders; ++f) {
        const QString folder = QStringLiteral("d%1/").arg(f);
        ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
        for (int i = 0; i < FilesEach; ++i) {
            QFile file(dir.filePath(folder + QStringLiteral("f%1.txt").arg(i)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    settings.InstantPreview = 0;
    settings.DoEventsTimeout = 1;
    frmMain& w = open();
    QStringList captions;
    withDialog([&](QDialog* dialog) {
        QObject::connect(dialog, &QWidget::windowTitleChanged, dialog, [&captions, dialog](const QString& title) {
            captions << title;
            // Escape is pressed once the caption counts some loaded items; the visibility check
            // keeps later captions from sending keys to a dialog that has already closed.
            if (title.startsWith(Q("Loading... ")) && title != Q("Loading... 0 Items...") && dialog->isVisible())
                QTest::keyClick(dialog, Qt::Key_Escape);
        });
        dialog->findChild<QLineEdit*>(Q("txtFolder"))->setText(dir.path());
        dialog->findChild<QCheckBox*>(Q("chkSubfolders"))->setChecked(true);
        dialog->accept();
    });
    // The first caption is "Initializing...", and the count captions that follow end in "
    // Items...".
    ASSERT_GE(captions.size(), 2);
    EXPECT_EQ(captions.first(), Q("Initializing..."));
    EXPECT_TRUE(captions.last().startsWith(Q("Loading... ")) && captions[1].endsWith(Q(" Items...")))
        << captions.last().toStdString();
    EXPECT_GT(w.fileList().itemCount(), 0);
    // Fewer than the 20,000 files on disk means the scan stopped early.
    EXPECT_LT(w.fileList().itemCount(), Files) << "Escape stopped the scan";
    EXPECT_EQ(scanState.Folder, dir.path());
}

TEST_F(AddFoldersTest, TheFolderTreeStaysWhereTheUserScrolledWhileFoldersChange)
{
    // Zero-padded names f00..f79 sort in numeric order, so f40 lies in the middle of a list that
    // needs scrolling.
    for (int i = 0; i < 80; ++i)
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'))));
    scanState.Folder = dir.filePath(Q("f40"));
    open();
    int before = -1;
    int after = -1;
    QString current;
    withDialog([&](QDialog* dialog) {
        auto* tree = dialog->findChild<QTreeView*>(Q("fldFolder"));
        auto* model = static_cast<QFileSystemModel*>(tree->model());
        // Waits until the tree has selected the saved folder.
        QTRY_COMPARE(model->filePath(tree->currentIndex()), scanState.Folder);
        QTest::qWait(200); // the model finishes reading the folder
        const int centred = tree->verticalScrollBar()->value();
        const QPoint middle = tree->viewport()->rect().center();
        // A delta of 120 is one wheel notch; five notches up move the view away from where it was
        // centred.
        QWheelEvent wheel(middle, tree->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, 120 * 5), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tree->viewport(), &wheel);
        before = tree->verticalScrollBar()->value();
        EXPECT_NE(before, centred);
        // One new folder sorts before, one right after and one after the current folder, so rows
        // are inserted both above and below it.
        for (const char* name : {"a_new", "f40_new", "z_new"})
            QDir(dir.path()).mkdir(Q(name));
        // Waits until the model sees the last new folder, then gives the view time to settle.
        QTRY_VERIFY(model->index(dir.filePath(Q("z_new"))).isValid());
        QTest::qWait(100);
        after = tree->verticalScrollBar()->value();
        current = model->filePath(tree->currentIndex());
        dialog->reject();
    });
    // The scroll position and the selection both survive the inserted rows.
    EXPECT_EQ(after, before);
    EXPECT_EQ(current, scanState.Folder);
}

TEST_F(AddFoldersTest, OpensInTheHomeFolderRatherThanTheProgramFolder)
{
    // The saved folder is the program folder, and the dialog is expected to show the home folder
    // instead.
    scanState.Folder = platform::ProgramFolder();
    open();
    QString shown;
    withDialog([&](QDialog* dialog) {
        shown = dialog->findChild<QLineEdit*>(Q("txtFolder"))->text();
        dialog->reject();
    });
    EXPECT_EQ(shown, QDir::homePath());
}

} // namespace
