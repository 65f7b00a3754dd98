/*
 * Tests of the Options dialog: each builds a frmOptions over a fixture-owned Settings and a
 * ScriptedPrompt, swaps the colour, font and URL dialogs for answers held in the fixture, and then
 * drives controls found by object name. OK is expected to copy the edits into the Settings object
 * and write options.ini, while Cancel is expected to change neither. A table of per-page cases
 * runs as a parameterised suite that checks both the in-memory and the re-read settings. The other
 * tests cover corrections of numbers out of range, refused filename characters, controls enabled
 * by their check boxes, and clearing and viewing the log.
 */
#include "app/ui/frmOptions.h"

#include "TestSupport.h"
#include "base/EventLog.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "ui/KitTestSupport.h"
#include "ui/Units.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>
#include <memory>

using namespace quelt;

namespace {

class OptionsTest : public quelt::test::KitTest {
public:
    void SetUp() override
    {
        KitTest::SetUp();
        // The application-wide settings are saved here and put back in TearDown.
        savedApp = AppSettings();
        // A program folder of its own: tests of other binaries run beside this one.
        savedHome = qgetenv("QUELT_HOME");
        // Each test gets a fresh program folder of its own, which the checks that no options.ini
        // exists rely on.
        qputenv("QUELT_HOME", home.path().toLocal8Bit());
        settings.ShowTipsOnStatusBar = true;
        settings.EnableLogging = false; // the window's own log lines stay out of the shared test folder
        // Snapshot taken before the window opens; the Cancel test compares against it.
        before = settings;
        // Tests that change settings call open() again so a new window picks them up.
        open();
    }
    void TearDown() override
    {
        // The window goes first, before the environment and settings it used are restored.
        window.reset();
        qputenv("QUELT_HOME", savedHome);
        AppSettings() = savedApp;
        KitTest::TearDown();
    }
    void open()
    {
        // Assigning destroys any window from an earlier open().
        window = std::make_unique<frmOptions>(settings, prompt);
        frmOptions::Services services;
        // An empty answer stands for a cancelled colour or font dialog; URLs are only recorded and
        // reported as opened.
        services.askColor = [this](const QColor&, QWidget*) { return colourAnswer; };
        services.askFont = [this](const QFont&, QWidget*) { return fontAnswer; };
        services.openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        window->setServices(services);
        window->show();
    }
    template <class T>
    T* child(const char* name) const
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        // A missing control fails the test by name but still returns null.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton, {}, QPoint(4, 4)); }
    void setNumber(const char* name, const QString& text)
    {
        auto* box = child<QLineEdit>(name);
        box->clear();
        // Typing rather than setText, so the box's handlers run as for a user.
        QTest::keyClicks(box, text);
    }
    // Reads options.ini back as the program would at its next start.
    Settings stored() const { return ReadSettings(SettingsFilePath(), QString(), QString()); }

    quelt::test::TempDir home;
    QByteArray savedHome;
    Settings savedApp;
    Settings settings;
    Settings before;
    ScriptedPrompt prompt;
    std::optional<QColor> colourAnswer;
    std::optional<QFont> fontAnswer;
    QList<QUrl> opened;
    std::unique_ptr<frmOptions> window;
};

// One row per page: what the test does on the page, and the settings it expects
// in memory and in options.ini.
struct PageCase {
    const char* name;
    int tab;
    std::function<void(OptionsTest&)> act;
    std::function<void(const Settings&)> expect;
};

// Makes gtest print the page name instead of the raw struct.
void PrintTo(const PageCase& page, std::ostream* out) { *out << page.name; }

class OptionsPageTest : public OptionsTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(OptionsPageTest, OkStoresThePageAndWritesOptionsIni)
{
    const PageCase& page = GetParam();
    child<QTabWidget>("tabOptions")->setCurrentIndex(page.tab);
    page.act(*this);
    click("cmdOK");
    EXPECT_EQ(window->result(), QDialog::Accepted);
    ASSERT_TRUE(QFile::exists(SettingsFilePath()));
    // The same expectations run on the settings the window wrote into and on those read back from
    // the file.
    page.expect(settings);
    Settings fromFile = stored();
    page.expect(fromFile);
    EXPECT_TRUE(prompt.asked.empty());
}

const PageCase PageCases[] = {
    {"General", 0,
     [](OptionsTest& t) {
         // Each click toggles its box, so the expectations are the opposite of the starting state.
         t.click("chkAskOnExit");
         t.click("chkAlwaysOnTop");
         t.click("chkNaturalOrder");
         t.setNumber("txtCycleTips", QStringLiteral("45"));
     },
     [](const Settings& s) {
         EXPECT_FALSE(s.AskOnExit);
         EXPECT_TRUE(s.AlwaysOnTop);
         EXPECT_TRUE(s.NaturalOrder);
         EXPECT_EQ(s.CycleTips, 45);
         // Set in SetUp and untouched on this page, so it must come through unchanged.
         EXPECT_TRUE(s.ShowTipsOnStatusBar);
     }},
    {"InstantPreview", 1,
     [](OptionsTest& t) {
         t.setNumber("txtDelay", QStringLiteral("0")); // typing checks the box
         t.setNumber("txtOverload", QStringLiteral("12"));
         t.click("chkMarkWithColors");
         // Red for the valid colour; with the answer reset, the invalid colour dialog counts as
         // cancelled.
         t.colourAnswer = QColor(255, 0, 0);
         t.click("cmdValidColor");
         t.colourAnswer.reset();
         t.click("cmdInvalidColor");
     },
     [](const Settings& s) {
         EXPECT_EQ(s.DelayPreview, 0);
         EXPECT_EQ(s.OverloadTimeout, 12);
         EXPECT_FALSE(s.MarkWithColors);
         EXPECT_EQ(s.ValidColor, 255);
         EXPECT_EQ(s.InvalidColor, 255);
     }},
    {"Renaming", 2,
     [](OptionsTest& t) {
         t.click("chkCaseSensitive");
         t.click("chkReplaceInvalidChars");
         t.setNumber("txtReplaceWith", QStringLiteral("-"));
         // The test expects checking the box to give the format "(%number%)".
         t.click("chkAutoNumberDuplicated");
     },
     [](const Settings& s) {
         EXPECT_TRUE(s.CaseSensitive);
         EXPECT_TRUE(s.ReplaceInvalidChars);
         EXPECT_EQ(s.ReplaceWith, QStringLiteral("-"));
         EXPECT_EQ(s.AutoNumberDuplicated, QStringLiteral("(%number%)"));
     }},
    {"Logging", 3,
     [](OptionsTest& t) {
         t.click("chkEnableLogging");
         // Unlimited stores a size limit of 0, and the backup option stores 2 for what happens at
         // the maximum.
         t.click("optUnlimited");
         t.click("optBackup");
     },
     [](const Settings& s) {
         EXPECT_TRUE(s.EnableLogging);
         EXPECT_EQ(s.SizeLimit, 0);
         EXPECT_EQ(s.WhenReachMax, 2);
     }},
    {"Language", 4,
     [](OptionsTest& t) {
         QFont font(QStringLiteral("DejaVu Serif"));
         // The test expects bold to be stored as style 700 and the character set as 1.
         font.setBold(true);
         t.fontAnswer = font;
         t.click("cmdChangeFont");
     },
     [](const Settings& s) {
         EXPECT_EQ(s.FontName, QStringLiteral("DejaVu Serif"));
         EXPECT_EQ(s.FontStyle, 700);
         EXPECT_EQ(s.FontCharSet, 1);
     }},
};

// Names each instance after its page, such as
// Pages/OptionsPageTest.OkStoresThePageAndWritesOptionsIni/General.
INSTANTIATE_TEST_SUITE_P(Pages, OptionsPageTest, ::testing::ValuesIn(PageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, CancelStoresAndWritesNothing)
{
    // Edits on several pages, including a chosen font, must all be dropped by Cancel.
    click("chkAskOnExit");
    setNumber("txtDelay", QStringLiteral("7"));
    QFont font(QStringLiteral("DejaVu Serif"));
    fontAnswer = font;
    click("cmdChangeFont");
    click("cmdCancel");
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_TRUE(settings == before);
    EXPECT_FALSE(QFile::exists(SettingsFilePath()));
}

TEST_F(OptionsTest, CancelledFontDialogKeepsThePendingFont)
{
    fontAnswer.reset();
    click("cmdChangeFont");
    // A cancelled font dialog leaves the pending font name as it was.
    EXPECT_EQ(window->editedSettings().FontName, before.FontName);
}

TEST_F(OptionsTest, OutOfRangeNumbersAreCorrectedWithAMessageAndTheWindowStaysOpen)
{
    child<QTabWidget>("tabOptions")->setCurrentIndex(3);
    click("chkEnableLogging");
    click("optMaximum");
    // 50 is under the 100 KB minimum: OK shows one message, corrects the box to 100, stays on the
    // Logging tab and writes nothing; the second OK accepts 100.
    setNumber("txtSizeLimit", QStringLiteral("50"));
    click("cmdOK");
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_TRUE(prompt.asked[0].text.startsWith(QStringLiteral("The size limit of the log must be between 100 and 10000 KB.")));
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Options"));
    EXPECT_EQ(child<QLineEdit>("txtSizeLimit")->text(), QStringLiteral("100"));
    EXPECT_EQ(child<QTabWidget>("tabOptions")->currentIndex(), 3);
    EXPECT_FALSE(QFile::exists(SettingsFilePath()));

    click("cmdOK");
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(settings.SizeLimit, 100);
}

TEST_F(OptionsTest, TipPeriodOutOfRangeBecomesThirtySilentlyAndTheWindowCloses)
{
    for (const char* typed : {"90", "0"}) {
        SCOPED_TRACE(typed);
        // A new window per value: 90 and 0 both become 30 with no message, and the dialog still
        // closes.
        open();
        setNumber("txtCycleTips", QString::fromLatin1(typed));
        click("cmdOK");
        EXPECT_TRUE(prompt.asked.empty());
        EXPECT_EQ(child<QLineEdit>("txtCycleTips")->text(), QStringLiteral("30"));
        EXPECT_EQ(window->result(), QDialog::Accepted);
        EXPECT_EQ(settings.CycleTips, 30);
        EXPECT_TRUE(settings.ShowTipsOnStatusBar);
    }
}

TEST_F(OptionsTest, TipPeriodIsStoredAsTypedWhileTheCycleIsOff)
{
    click("chkCycleTips");
    EXPECT_FALSE(child<QLineEdit>("txtCycleTips")->isEnabled());
    // setText, since the box is disabled and would ignore typed keys.
    child<QLineEdit>("txtCycleTips")->setText(QStringLiteral("90"));
    click("cmdOK");
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_EQ(settings.CycleTips, 90);
    // Written as typed; reading the settings at the next start brings it back to 30.
    EXPECT_TRUE(quelt::test::ReadBytes(SettingsFilePath().toStdString()).contains("CycleTips=90"));
    EXPECT_EQ(stored().CycleTips, 30);
    EXPECT_FALSE(stored().ShowTipsOnStatusBar);
}

TEST_F(OptionsTest, ACharacterNamesCannotHoldIsRefusedInTheReplacementBox)
{
    // The character is refused while typing, not on OK; the test expects the box to read "_"
    // afterwards.
    setNumber("txtReplaceWith", QStringLiteral("?"));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("The character is not valid in filenames!"));
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Error);
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Options"));
    EXPECT_EQ(child<QLineEdit>("txtReplaceWith")->text(), QStringLiteral("_"));
}

TEST_F(OptionsTest, ControlsFollowTheirBoxes)
{
    settings.EnableLogging = false;
    settings.AutoNumberDuplicated.clear();
    settings.OverloadTimeout = 0;
    // Reopens so the window is built from these settings, which leave the dependent controls
    // disabled.
    open();
    EXPECT_FALSE(child<QLineEdit>("txtOverload")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>("chkOverload")->isChecked());
    EXPECT_FALSE(child<QRadioButton>("optUnlimited")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>("txtFormat")->isEnabled());
    child<QTabWidget>("tabOptions")->setCurrentIndex(3);
    click("chkEnableLogging");
    EXPECT_TRUE(child<QRadioButton>("optUnlimited")->isEnabled());
    child<QTabWidget>("tabOptions")->setCurrentIndex(2);
    click("chkAutoNumberDuplicated");
    EXPECT_TRUE(child<QLineEdit>("txtFormat")->isEnabled());
}

TEST_F(OptionsTest, ClearLogsAsksAndDeletesEveryLogFile)
{
    quelt::test::TempDir dir;
    SetLogFolder(dir.path());
    AppSettings().EnableLogging = true;
    OpenLog();
    LogEvent(QStringLiteral("INFO"), QStringLiteral("line"));
    // events1.log is expected to count as a log file and other.txt not to.
    quelt::test::WriteBytes(dir.file(QStringLiteral("events1.log")).toStdString(), "old\r\n");
    quelt::test::WriteBytes(dir.file(QStringLiteral("other.txt")).toStdString(), "keep\r\n");
    child<QTabWidget>("tabOptions")->setCurrentIndex(3);

    // Answering No leaves every log file in place.
    prompt = ScriptedPrompt({PromptAnswer::No});
    click("cmdClearLogs");
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("events1.log"))));

    prompt = ScriptedPrompt({PromptAnswer::Yes});
    click("cmdClearLogs");
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("Clear all log files?"));
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Clear logs"));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("events1.log"))));
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("other.txt"))));
    // The log is open again: a new one with only its header.
    CloseLog();
    EXPECT_FALSE(quelt::test::ReadBytes(dir.file(QStringLiteral("events.log")).toStdString()).contains("line"));

    // View Log goes through the openUrl service with the local events.log.
    click("cmdViewLog");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(dir.file(QStringLiteral("events.log"))));
    CloseLog();
    // Puts the log folder back for the tests that follow.
    SetLogFolder(QString());
}

} // namespace

// A separator in the auto-number format would reach new names: OK refuses it.
TEST_F(OptionsTest, AFormatWithASeparatorIsRefusedOnOk)
{
    child<QTabWidget>("tabOptions")->setCurrentIndex(2);
    // The click toggles, so it is made only when the box is still unchecked.
    if (!child<QCheckBox>("chkAutoNumberDuplicated")->isChecked())
        click("chkAutoNumberDuplicated");
    // A format with path separators is refused on OK with an error, the window stays open and
    // nothing is written.
    child<QLineEdit>("txtFormat")->setText(QStringLiteral("/../../X%number%"));
    click("cmdOK");
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_TRUE(prompt.asked[0].text.contains(QStringLiteral("not valid in filenames")));
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Error);
    EXPECT_FALSE(QFile::exists(SettingsFilePath()));

    // A format without separators is accepted and stored as typed, leading space included.
    child<QLineEdit>("txtFormat")->setText(QStringLiteral(" (%number%)"));
    click("cmdOK");
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(settings.AutoNumberDuplicated, QStringLiteral(" (%number%)"));
}
