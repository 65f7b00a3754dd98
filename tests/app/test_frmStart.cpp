// The start with windows and its end: the first start without options.ini, the
// stored state on the next start, the quitting question, the command line of the
// start and of a hand-over, the "&Undo" button over a run and over the recovery
// file, and renaming from the main list with instant preview.
#include "app/ui/WindowStart.h"
#include "app/ui/frmMain.h"
#include "app/ui/frmSplash.h"
#include "app/ui/frmTip.h"
#include "automation/ui/frmWizard.h"
#include "base/EventLog.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "engine/PreviewEngine.h"
#include "platform/FileSystem.h"
#include "platform/NameCodec.h"
#include "platform/ProgramFiles.h"
#include "renaming/RecoveryFile.h"
#include "renaming/RenameRun.h"
#include "renaming/ui/frmReport.h"
#include "support/QtTestSupport.h"
#include "ui/KitTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace quelt;
using namespace quelt::test;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

class WindowStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The caller's QUELT_HOME is kept here and put back in TearDown; while the test runs, the
        // program folder of every start is home_.
        savedHome_ = qgetenv("QUELT_HOME");
        qputenv("QUELT_HOME", platform::EncodeName(home_.path()));
        // Settings, scan state and rename state are process-wide and outlive one test, so each is
        // reset here and again in TearDown, letting no test see another's choices.
        AppSettings() = Settings{};
        AppScanState() = ScanState{};
        RenameState() = RenameRunState{};
        // The first test reads events.log from home_, so no log folder left by an earlier test may
        // send the log elsewhere.
        SetLogFolder({});
        // The collector is made before any start so that warnings from the whole test, teardown
        // included, are caught and checked in TearDown.
        warnings_ = std::make_unique<QtWarningCollector>();
    }
    void TearDown() override
    {
        // The close handler set by the start is dropped first, so that closeAllWindows below
        // cannot run the handler, which, as the tests show, can ask the quit question or write
        // options.ini.
        if (start_ && start_->window())
            start_->window()->setCloseHandler({});
        start_.reset();
        // Closes whatever the test left open, such as tips, help or modal windows, before the
        // warnings are read, so warnings raised while closing count too.
        QApplication::closeAllWindows();
        CloseLog();
        QStringList warnings = warnings_->warnings();
        // The offscreen platform notes the window-manager calls it leaves out.
        warnings.removeIf([](const QString& w) { return w.startsWith(Q("This plugin does not support")); });
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
        warnings_.reset();
        AppSettings() = Settings{};
        RenameState() = RenameRunState{};
        qputenv("QUELT_HOME", savedHome_);
    }

    /// Writes options.ini so that no splash and no tip window stop the start.
    void writeOptions(const QByteArray& extra = {})
    {
        // ShowWizard=0 is added only when extra does not set ShowWizard itself, so
        // writeOptions("ShowWizard=-1\r\n") yields one ShowWizard key. extra comes last, so a
        // section header in it, such as [Instant Preview], opens a new section after the [General]
        // keys.
        WriteBytes(platform::EncodeName(home_.file(Q("options.ini"))).toStdString(),
                   "[General]\r\nSplashScreen=0\r\nShowTips=0\r\n"
                       + (extra.contains("ShowWizard=") ? QByteArray() : QByteArray("ShowWizard=0\r\n")) + extra);
    }

    // The answers go to the prompts in the order they are asked. start() must return true, meaning
    // a window start rather than a finished quick rename; the window is then shown and activated
    // as a user would see it.
    frmMain& startWith(const QStringList& arguments = {}, std::vector<PromptAnswer> answers = {})
    {
        // The prompt is replaced before the WindowStart is built on it, so each start begins with
        // its own answers and an empty asked list.
        prompt = ScriptedPrompt(std::move(answers));
        start_ = std::make_unique<WindowStart>(prompt);
        EXPECT_TRUE(start_->start(arguments));
        start_->show();
        start_->activate();
        return *start_->window();
    }
    QString optionsIni() const
    {
        return QString::fromUtf8(ReadBytes(platform::EncodeName(home_.file(Q("options.ini"))).toStdString()));
    }
    template <class T>
    T* child(const char* name) const
    {
        // Looks a child up by object name; findChild gives nullptr when none matches.
        return start_->window()->findChild<T*>(QString::fromLatin1(name));
    }
    void makeFile(const QString& name) const { WriteBytes(platform::EncodeName(work_.file(name)).toStdString(), "x"); }
    bool exists(const QString& name) const { return platform::PathExists(work_.file(name)); }

    TempDir home_;
    TempDir work_;
    ScriptedPrompt prompt;
    std::unique_ptr<WindowStart> start_;

private:
    QByteArray savedHome_;
    std::unique_ptr<QtWarningCollector> warnings_;
};

// With no options.ini the defaults apply: splash, tip of the day and wizard all appear. Each
// ActOnWindowLater acts on its window once it shows and sets its flag. The one Yes answers the
// quit question.
TEST_F(WindowStartTest, FirstStartWithoutOptionsIniAndItsFirstExit)
{
    bool splashShown = false;
    ActOnWindowLater<frmSplash>([](frmSplash* splash) { QTest::mouseClick(splash, Qt::LeftButton); }, splashShown);
    bool tipShown = false;
    ActOnWindowLater<frmTip>([](frmTip* tip) { tip->accept(); }, tipShown);
    bool wizardShown = false;
    ActOnWindowLater<frmWizard>([](frmWizard* wizard) { wizard->close(); }, wizardShown);
    frmMain& w = startWith({}, {PromptAnswer::Yes});
    EXPECT_TRUE(splashShown);
    EXPECT_TRUE(tipShown); // the tip of the day at a start without a command line
    EXPECT_TRUE(wizardShown); // and the wizard after it
    EXPECT_EQ(w.mode(), ModeList);
    EXPECT_TRUE(child<QCheckBox>("chkInstantPreview")->isChecked());
    EXPECT_TRUE(AppSettings().EnableLogging);
    // Nothing is written at the start; options.ini first appears at the exit below.
    EXPECT_FALSE(QFile::exists(home_.file(Q("options.ini"))));
    EXPECT_FALSE(child<QPushButton>("cmdUndo")->isEnabled());

    EXPECT_TRUE(w.close());
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, Q("Are you sure?"));
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Question);
    const QString ini = optionsIni();
    // The defaults are written on exit. true is stored as -1 (EnableLogging was on above), and
    // ScanningMode=1 while in list mode, where the next test stores ScanningMode=0 after switching
    // to scan mode.
    for (const char* line : {"[General]", "AskOnExit=-1", "SplashScreen=-1", "[Instant Preview]", "[Renaming]",
                             "[State]", "ScanningMode=1", "InstantPreview=1", "[Logging]", "EnableLogging=-1",
                             "[Language]", "[Advanced]", "DoEventsTimeout=500"})
        EXPECT_TRUE(ini.contains(Q(line))) << line;
    const QString log = QString::fromUtf8(ReadBytes(platform::EncodeName(home_.file(Q("events.log"))).toStdString()));
    EXPECT_TRUE(log.startsWith(LogHeaderLine));
    EXPECT_TRUE(log.contains(Q("] Application started...")));
    EXPECT_TRUE(log.contains(Q("] Application terminated...")));
}

TEST_F(WindowStartTest, CaptionsAreExactlyTheirOwnTexts)
{
    // The toolkit appends a display name the program sets to the caption of every
    // window and message box ("Undo Changes — Quelt ..."): the program sets none.
    writeOptions();
    startWith({});
    // Qt returns the application name as display name when none is set, so equal names show that
    // the program set none.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

TEST_F(WindowStartTest, NoToTheQuitQuestionKeepsTheWindowAndSavesNothing)
{
    writeOptions();
    // No to the quit question makes close() return false. Since writeOptions wrote no [State], its
    // absence afterwards shows nothing was saved.
    frmMain& w = startWith({}, {PromptAnswer::No});
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(optionsIni().contains(Q("[State]")));
}

// A first start changes the mode, folder, subfolder box and size and exits; a second start with
// cleared settings must bring all four back from options.ini alone.
TEST_F(WindowStartTest, TheStoredStateComesBackOnTheNextStart)
{
    writeOptions("AskOnExit=0\r\n");
    {
        frmMain& w = startWith();
        w.switchMode();
        ASSERT_EQ(w.mode(), ModeScan);
        child<QLineEdit>("txtFolder")->setText(work_.path());
        // setText alone does not emit editingFinished, so it is emitted by hand for the window to
        // take the typed folder.
        child<QLineEdit>("txtFolder")->editingFinished();
        child<QCheckBox>("chkIncludeSubfolders")->setChecked(true);
        w.resize(1000, 760);
        EXPECT_TRUE(w.close());
        EXPECT_TRUE(prompt.asked.empty()); // AskOnExit off
    }
    EXPECT_TRUE(optionsIni().contains(Q("ScanningMode=0")));
    // The start is destroyed and the settings cleared, so the second start can only learn the
    // state from options.ini.
    start_.reset();
    AppSettings() = Settings{};
    frmMain& again = startWith();
    EXPECT_EQ(again.mode(), ModeScan);
    // The folder comes back one character shorter than work_.path(), without its final separator.
    EXPECT_EQ(child<QLineEdit>("txtFolder")->text(), work_.path().chopped(1));
    EXPECT_TRUE(child<QCheckBox>("chkIncludeSubfolders")->isChecked());
    EXPECT_EQ(again.size(), QSize(1000, 760));
}

TEST_F(WindowStartTest, FolderOnTheCommandLineStartsInScanModeAndScans)
{
    writeOptions();
    makeFile(Q("a.txt"));
    frmMain& w = startWith({Q("/folder"), work_.path()});
    EXPECT_EQ(w.mode(), ModeScan);
    EXPECT_TRUE(start_->flags().CommandLineHandled);
    EXPECT_EQ(w.fileTree().itemCount(), 1);
}

// takeHandOver gets the arguments a second start would pass on. The running window ignores a quick
// rename, only comes forward on an empty list, scans on "/folder" and shows the options on "/?".
TEST_F(WindowStartTest, HandOversOfASecondStart)
{
    writeOptions();
    makeFile(Q("a_1.txt"));
    const QString rules = work_.file(Q("r.rls"));
    WriteBytes(platform::EncodeName(rules).toStdString(),
               "#QUELT_RULES_FILE_V2.1\r\nTitle & Extension\r\nFind and replace text: <Find What=_> <Replace With= > "
               "<Apply To=Title>\r\nTrue\r\n\r\n");
    frmMain& w = startWith();
    // A quick rename is handed over and ignored: nothing is renamed.
    start_->takeHandOver({Q("/quickrename"), Q("folder=") + work_.path(), Q("rules=") + rules});
    EXPECT_TRUE(exists(Q("a_1.txt")));
    EXPECT_EQ(w.mode(), ModeList);
    EXPECT_TRUE(prompt.asked.empty());
    // Without arguments the window only comes forward.
    start_->takeHandOver({});
    EXPECT_TRUE(w.fileList().empty());
    // "/folder" scans.
    start_->takeHandOver({Q("/folder"), work_.path()});
    EXPECT_EQ(w.mode(), ModeScan);
    // Two items, because work_ holds a_1.txt and the rules file r.rls.
    EXPECT_EQ(w.fileTree().itemCount(), 2);
    // The help is the "Command Line Options" window.
    start_->takeHandOver({Q("/?")});
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].caption, Q("Command Line Options"));
    EXPECT_TRUE(prompt.asked[0].text.startsWith(Q("Available command line arguments:")));
}

TEST_F(WindowStartTest, RenameFromTheListWithInstantPreviewThenUndo)
{
    // Both [Instant Preview] values are 0 here; run() is then expected to have completed at once,
    // as the ASSERT below checks.
    writeOptions("[Instant Preview]\r\nDelayPreview=0\r\nOverloadTimeout=0\r\n");
    makeFile(Q("a_1.txt"));
    makeFile(Q("b_2.txt"));
    // The prompts checked below come in this order: the rename question, the undo question and the
    // note that the undo completed.
    frmMain& w = startWith({}, {PromptAnswer::Yes, PromptAnswer::Ok});
    // The rule replaces "_" with a space in the title only, so a_1.txt becomes "a 1.txt" and
    // b_2.txt becomes "b 2.txt".
    w.rules().append({Q("Title & Extension"), Q("Find and replace text: <Find What=_> <Replace With= > "
                                                "<Apply To=Title>"), QString(), true});
    w.addDroppedPaths({work_.file(Q("a_1.txt")), work_.file(Q("b_2.txt"))});
    w.instantPreview().run();
    ASSERT_TRUE(w.instantPreview().completed());
    QPushButton* rename = child<QPushButton>("cmdPreview");
    EXPECT_EQ(rename->text(), Q("&Rename"));
    bool reportShown = false;
    // The report opens after the rename; clicking its Close button when it shows lets the click on
    // Rename return.
    ActOnWindowLater<frmReport>(
        [](frmReport* report) {
            QTest::mouseClick(report->findChild<QPushButton*>(Q("cmdClose")), Qt::LeftButton);
        },
        reportShown);
    QTest::mouseClick(rename, Qt::LeftButton);
    EXPECT_TRUE(reportShown);
    ASSERT_GE(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, Q("Rename the selected item(s)?"));
    EXPECT_TRUE(exists(Q("a 1.txt")));
    EXPECT_TRUE(exists(Q("b 2.txt")));
    // The list shows the names on disk, previewed again.
    ASSERT_EQ(w.fileList().rows().size(), 2u);
    EXPECT_EQ(w.fileList().rows()[0].name, Q("a 1.txt"));
    QPushButton* undo = child<QPushButton>("cmdUndo");
    ASSERT_TRUE(undo->isEnabled());

    // The undo asks about both items, renames them back, reports success and disables itself, and
    // the list shows the old names again.
    QTest::mouseClick(undo, Qt::LeftButton);
    ASSERT_EQ(prompt.asked.size(), 3u);
    EXPECT_EQ(prompt.asked[1].text, Q("Undo changes of 2 item(s)?"));
    EXPECT_EQ(prompt.asked[2].text, Q("Undo process has been completed successfully!"));
    EXPECT_TRUE(exists(Q("a_1.txt")));
    EXPECT_TRUE(exists(Q("b_2.txt")));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(w.fileList().rows()[0].name, Q("a_1.txt"));
}

TEST_F(WindowStartTest, ARecoveryFileAtStartIsOfferedByUndo)
{
    writeOptions();
    makeFile(Q("new.txt"));
    // The entry says old.txt in work_ was renamed to new.txt; only new.txt exists on disk, so the
    // undo has something to restore.
    ASSERT_TRUE(WriteRecoveryFile(RecoveryFilePath(), 1, {{work_.path(), Q("old.txt"), Q("new.txt")}}));
    startWith({}, {PromptAnswer::Ok});
    QPushButton* undo = child<QPushButton>("cmdUndo");
    ASSERT_TRUE(undo->isEnabled());
    EXPECT_TRUE(RenameState().UndoFromRecoveryFile);
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_TRUE(exists(Q("old.txt")));
    EXPECT_FALSE(undo->isEnabled());
    // The recovery file is removed once its renames are undone.
    EXPECT_FALSE(QFile::exists(RecoveryFilePath()));
}

TEST_F(WindowStartTest, QuickRenameWithADisplayShowsItsWindowsAndEnds)
{
    writeOptions();
    makeFile(Q("a_1.txt"));
    makeFile(Q("b_2.txt"));
    // The rules file goes in home_, not work_, so the folder holds only the two text files and the
    // report total is 2.
    const QString rules = home_.file(Q("r.rls"));
    WriteBytes(platform::EncodeName(rules).toStdString(),
               "#QUELT_RULES_FILE_V2.1\r\nTitle & Extension\r\nFind and replace text: <Find What=_> <Replace With= > "
               "<Apply To=Title>\r\nTrue\r\n\r\n");
    bool reportShown = false;
    QString reportTotal;
    ActOnWindowLater<frmReport>(
        [&reportTotal](frmReport* report) {
            reportTotal = report->findChild<QLabel*>(Q("lblTotal"))->text();
            QTest::mouseClick(report->findChild<QPushButton*>(Q("cmdClose")), Qt::LeftButton);
        },
        reportShown);
    start_ = std::make_unique<WindowStart>(prompt);
    // false from start() means the program ends without the main window; exitStatus() gives the
    // status it ends with.
    EXPECT_FALSE(start_->start({Q("/quickrename"), Q("folder=") + work_.path(), Q("rules=") + rules,
                                Q("showreport=on")}));
    EXPECT_EQ(start_->exitStatus(), 0);
    EXPECT_TRUE(reportShown);
    EXPECT_EQ(reportTotal, Q("2"));
    EXPECT_TRUE(exists(Q("a 1.txt")));
    EXPECT_TRUE(exists(Q("b 2.txt")));
    EXPECT_TRUE(QFile::exists(RecoveryFilePath())); // every silent rename leaves its record
    EXPECT_FALSE(start_->window()->isVisible());    // the main window never showed
    EXPECT_FALSE(optionsIni().contains(Q("[State]"))); // and nothing was saved
}

TEST_F(WindowStartTest, ChoosingATaskOpensTheTasksWindowAndTheProgramEndsAfterIt)
{
    writeOptions();
    start_ = std::make_unique<WindowStart>(prompt);
    QString shown;
    // The tasks window is modal: look at it and press "&Cancel" once it is up.
    QTimer::singleShot(200, [&shown] {
        if (QWidget* window = QApplication::activeModalWidget()) {
            shown = window->windowTitle();
            if (auto* cancel = window->findChild<QPushButton*>(Q("cmdCancel")))
                cancel->click();
        }
    });
    EXPECT_FALSE(start_->start({Q("/quickrename"), Q("folder=") + work_.path(), Q("rules=$choose_task$")}));
    EXPECT_EQ(shown, Q(" QuickRename with Quelt"));
    EXPECT_EQ(start_->exitStatus(), 0);
    ASSERT_EQ(prompt.asked.size(), 1u);
    // The one prompt is the note that no task exists yet; home_ is fresh, so it holds no tasks.
    EXPECT_EQ(prompt.asked[0].text, Q("Tasks list is empty. To add a task, right-click ==> New Task"));
    EXPECT_FALSE(start_->window()->isVisible()); // the main window never showed
}

TEST_F(WindowStartTest, TheWizardIsOfferedAtStartOnlyWithoutACommandLine)
{
    writeOptions("ShowWizard=-1\r\n");
    QString shown;
    // The wizard is modal and start() waits for it, so a timer is armed before each start to note
    // its title and close it.
    auto closeWizardLater = [&shown] {
        QTimer::singleShot(100, [&shown] {
            if (QWidget* window = QApplication::activeModalWidget()) {
                shown = window->windowTitle();
                window->close();
            }
        });
    };
    closeWizardLater();
    startWith();
    EXPECT_EQ(shown, Q("  Renaming Wizard"));
    EXPECT_TRUE(start_->flags().WizardShown);
    // The first window is closed before startWith replaces start_ with a new start.
    start_->window()->close();

    shown.clear();
    closeWizardLater();
    startWith({Q("/folder"), work_.path()});
    EXPECT_TRUE(shown.isEmpty()) << "a command line suppresses the wizard";
    // Gives the second start's 100 ms timer time to fire while shown still exists, so it cannot
    // act after the test has ended.
    QTest::qWait(150);
}

// A key closes the splash at once; left alone, it must close itself within SplashTime plus 2
// seconds of slack.
TEST(SplashTest, AKeyClosesItAndOtherwiseItClosesItself)
{
    QtWarningCollector warnings;
    {
        frmSplash splash;
        splash.show();
        QTest::keyClick(&splash, Qt::Key_Space);
        EXPECT_FALSE(splash.isVisible());
    }
    {
        frmSplash splash;
        splash.show();
        // WaitFor keeps checking the condition until it holds or the time runs out.
        EXPECT_TRUE(WaitFor([&] { return !splash.isVisible(); }, frmSplash::SplashTime + 2000));
    }
    QStringList left = warnings.warnings();
    left.removeIf([](const QString& w) { return w.startsWith(Q("This plugin does not support")); });
    EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
}

} // namespace
