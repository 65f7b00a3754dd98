/*
 * Tests the settings store. ReadSettings and WriteSettings act on an explicit options.ini path.
 * LoadSettings and SaveSettings act on the global AppSettings and a file in the program folder
 * named by QUELT_HOME. The fixture points QUELT_HOME at a temporary folder and resets AppSettings
 * before and after each test, so no test sees another's state. The table cases check how stored
 * text is parsed, clamped and trimmed. Other tests check folder fallbacks, damaged files and key
 * order, and the ScanState and ShownMode transfers.
 */
#include "base/Settings.h"

#include "platform/NameCodec.h"
#include "platform/ProgramFiles.h"

#include "RowName.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace quelt {
namespace {

using namespace Qt::StringLiterals;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Paths go through the platform name encoding so the POSIX calls and the byte helpers see the same
// file name the code under test uses.
std::string Std(const QString& path) { return platform::EncodeName(path).toStdString(); }

// The bytes of a string literal, NUL characters included.
template <size_t N>
QByteArray Bytes(const char (&literal)[N])
{
    // N - 1 drops only the terminator, so embedded NULs stay: Bytes("Sans\0Serif") is 10 bytes.
    return QByteArray(literal, N - 1);
}

// The file SaveSettings writes from the defaults; FOLDER stands for the program folder.
constexpr const char* DefaultOptionsIni = R"([General]
MaximizeWindow=0
SaveState=-1
AskOnExit=-1
SplashScreen=-1
ShowTips=-1
ShowTipsOnStatusBar=-1
CycleTips=30
ShowWizard=-1
AutoSelectFiles=-1
ConfirmRuleDeletion=0
RulesHelpMode=-1
AlwaysOnTop=0
NaturalOrder=0

[Instant Preview]
OverloadTimeout=30
DelayPreview=2000
MarkWithColors=-1
ValidColor=16711680
InvalidColor=255
SkippedColor=12632256

[Renaming]
AutoRefresh=-1
CaseSensitive=0
WarnBeforeRename=-1
ReplaceInvalidChars=0
ReplaceWith=_
RenameReadOnly=0
LongnameMode=0
AutoNumberDuplicated=

[State]
ScanningMode=1
Folder=FOLDER
RulesFolder=FOLDER
RecursiveScan=0
EnableAttrFilter=0
ShowReadOnly=0
ShowHidden=0
ShowSystem=0
ShowArchive=0
Filter=*.*
GetFolders=0
AdvancedRules=-1
WindowState=0
WindowHeight=-1
WindowWidth=-1
Resizer1Left=-1
Resizer2Top=-1
InstantPreview=1

[Logging]
EnableLogging=-1
SizeLimit=1000
WhenReachMax=1

[Language]
FontName=Arial
FontStyle=400
FontCharSet=1

[Advanced]
DoEventsTimeout=500
UpdateURL=https://quelt.org/release.txt
)";

// The placeholder is replaced before the line endings change, and every LF becomes CRLF because
// the writer ends lines with CRLF.
QByteArray ExpectedDefaultFile(const QString& folder)
{
    QByteArray text = QByteArray(DefaultOptionsIni).replace("FOLDER", platform::EncodeName(folder));
    return text.replace("\n", "\r\n");
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old value is kept so TearDown can put it back after the test repoints the program
        // folder.
        savedHome_ = qgetenv("QUELT_HOME");
        qputenv("QUELT_HOME", platform::EncodeName(home_.path()));
        // AppSettings is global, so it is reset to keep values left by earlier tests out of this
        // one.
        AppSettings() = Settings{};
    }
    void TearDown() override
    {
        qputenv("QUELT_HOME", savedHome_);
        AppSettings() = Settings{};
    }
    QString iniPath() const { return home_.file("options.ini"); }
    void writeIni(const QByteArray& bytes) { WriteBytes(Std(iniPath()), bytes); }
    // The home path is given as the program folder, which is the last fallback for a Folder that
    // is gone.
    Settings read(const QString& fallback = {}) const
    {
        return ReadSettings(iniPath(), home_.path(), fallback);
    }
    // With no file, the defaults have both folder fields set to the program folder, so this is
    // what an empty read must equal.
    Settings defaultsHere() const
    {
        Settings s;
        s.Folder = s.RulesFolder = home_.path();
        return s;
    }

    QByteArray savedHome_;
    TempDir home_;
};

// The default file has 53 keys (13+6+8+18+3+3+2 by section), one '=' each, so a key dropped or
// written twice changes the count.
TEST_F(SettingsTest, NoFileGivesTheDefaultsAndSaveWritesAllKeysInOrder)
{
    LoadSettings({});
    EXPECT_EQ(AppSettings(), defaultsHere());
    ASSERT_TRUE(SaveSettings());
    const QByteArray written = ReadBytes(Std(iniPath()));
    EXPECT_EQ(written, ExpectedDefaultFile(home_.path()));
    EXPECT_EQ(written.count('='), 53);
}

TEST_F(SettingsTest, DefaultsWrittenReadBackUnchanged)
{
    ASSERT_TRUE(WriteSettings(defaultsHere(), iniPath()));
    EXPECT_EQ(read(), defaultsHere());
}

// Turns any field into QString so one ReadCase shape serves int, bool and text fields; bools
// become "true" or "false".
template <typename T>
QString Text(const T& value)
{
    if constexpr (std::is_same_v<T, QString>)
        return value;
    else if constexpr (std::is_same_v<T, bool>)
        return value ? "true" : "false";
    else
        return QString::number(value);
}

// Expands to two arguments, filling both ReadCase::field and ReadCase::get from one field name.
#define FIELD(name) #name, [](const Settings& s) { return Text(s.name); }

struct ReadCase {
    const char* label;
    const char* section;
    const char* key;
    // Stored as bytes so rows can hold NULs, non-UTF-8 text and 400-digit runs.
    QByteArray stored;
    const char* field;
    // Pulls the field under test out of the Settings that were read.
    std::function<QString(const Settings&)> get;
    QString expected;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.section << "/" << c.key << "=" << c.stored.toStdString() << " -> " << c.field;
}

class ValuesAreReadAndCorrected : public SettingsTest, public ::testing::WithParamInterface<ReadCase> {};

// Each row writes a file with a single key, so every other field must come back at its default.
TEST_P(ValuesAreReadAndCorrected, Field)
{
    const ReadCase& c = GetParam();
    writeIni(QByteArray("[") + c.section + "]\r\n" + c.key + "=" + c.stored + "\r\n");
    EXPECT_EQ(c.get(read()), c.expected);
}

// Ranges clamp per field: SizeLimit 50 becomes 100 and 10001 becomes 10000, while 0 stays 0.
// Out-of-range values that don't fit the field's integer type read as 0 instead: WindowHeight
// 32768 and ValidColor 4294967295 both give 0. Fractions round half to even, so 2.5 gives 2 and
// 3.5 gives 4. The exponent is ignored, so 1e3 gives 1. Text fields are unquoted and then trimmed,
// but AutoNumberDuplicated keeps its leading space. Texts are cut at a NUL, and bytes that are not
// UTF-8 are read as Latin-1.
INSTANTIATE_TEST_SUITE_P(
    SettingsTest, ValuesAreReadAndCorrected,
    ::testing::Values(
        ReadCase{"CycleTips_0", "General", "CycleTips", "0", FIELD(CycleTips), "30"},
        ReadCase{"CycleTips_61", "General", "CycleTips", "61", FIELD(CycleTips), "30"},
        ReadCase{"CycleTips_Minus4", "General", "CycleTips", "-4", FIELD(CycleTips), "30"},
        ReadCase{"CycleTips_1", "General", "CycleTips", "1", FIELD(CycleTips), "1"},
        ReadCase{"CycleTips_60", "General", "CycleTips", "60", FIELD(CycleTips), "60"},
        ReadCase{"CycleTips_Empty", "General", "CycleTips", "", FIELD(CycleTips), "30"},
        ReadCase{"SizeLimit_50", "Logging", "SizeLimit", "50", FIELD(SizeLimit), "100"},
        ReadCase{"SizeLimit_Minus3", "Logging", "SizeLimit", "-3", FIELD(SizeLimit), "100"},
        ReadCase{"SizeLimit_0", "Logging", "SizeLimit", "0", FIELD(SizeLimit), "0"},
        ReadCase{"SizeLimit_100", "Logging", "SizeLimit", "100", FIELD(SizeLimit), "100"},
        ReadCase{"SizeLimit_10001", "Logging", "SizeLimit", "10001", FIELD(SizeLimit), "10000"},
        ReadCase{"SizeLimit_2000000", "Logging", "SizeLimit", "2000000", FIELD(SizeLimit), "10000"},
        ReadCase{"SizeLimit_99999999999", "Logging", "SizeLimit", "99999999999", FIELD(SizeLimit), "0"},
        ReadCase{"DoEventsTimeout_10", "Advanced", "DoEventsTimeout", "10", FIELD(DoEventsTimeout), "100"},
        ReadCase{"DoEventsTimeout_0", "Advanced", "DoEventsTimeout", "0", FIELD(DoEventsTimeout), "100"},
        ReadCase{"DoEventsTimeout_6000", "Advanced", "DoEventsTimeout", "6000", FIELD(DoEventsTimeout), "5000"},
        ReadCase{"DoEventsTimeout_250", "Advanced", "DoEventsTimeout", "250", FIELD(DoEventsTimeout), "250"},
        ReadCase{"WindowHeight_32767", "State", "WindowHeight", "32767", FIELD(WindowHeight), "32767"},
        ReadCase{"WindowHeight_32768", "State", "WindowHeight", "32768", FIELD(WindowHeight), "0"},
        ReadCase{"WindowHeight_Minus32768", "State", "WindowHeight", "-32768", FIELD(WindowHeight), "-32768"},
        ReadCase{"WindowHeight_Minus32769", "State", "WindowHeight", "-32769", FIELD(WindowHeight), "0"},
        ReadCase{"WindowWidth_12abc", "State", "WindowWidth", "12abc", FIELD(WindowWidth), "12"},
        ReadCase{"WindowWidth_abc", "State", "WindowWidth", "abc", FIELD(WindowWidth), "0"},
        ReadCase{"WindowWidth_Plus7", "State", "WindowWidth", "+7", FIELD(WindowWidth), "7"},
        ReadCase{"WindowWidth_2Point5", "State", "WindowWidth", "2.5", FIELD(WindowWidth), "2"},
        ReadCase{"WindowWidth_3Point5", "State", "WindowWidth", "3.5", FIELD(WindowWidth), "4"},
        ReadCase{"WindowWidth_Minus", "State", "WindowWidth", "-", FIELD(WindowWidth), "0"},
        ReadCase{"WindowWidth_1e3", "State", "WindowWidth", "1e3", FIELD(WindowWidth), "1"},
        ReadCase{"WindowWidth_FourHundredNines", "State", "WindowWidth", QByteArray(400, '9'), FIELD(WindowWidth), "0"},
        ReadCase{"WhenReachMax_7", "Logging", "WhenReachMax", "7", FIELD(WhenReachMax), "7"},
        ReadCase{"ValidColor_4294967295", "Instant Preview", "ValidColor", "4294967295", FIELD(ValidColor), "0"},
        ReadCase{"ValidColor_Minus2147483648", "Instant Preview", "ValidColor", "-2147483648", FIELD(ValidColor), "-2147483648"},
        ReadCase{"CaseSensitive_Minus1", "Renaming", "CaseSensitive", "-1", FIELD(CaseSensitive), "true"},
        ReadCase{"CaseSensitive_1", "Renaming", "CaseSensitive", "1", FIELD(CaseSensitive), "true"},
        ReadCase{"CaseSensitive_yes", "Renaming", "CaseSensitive", "yes", FIELD(CaseSensitive), "false"},
        ReadCase{"CaseSensitive_40000", "Renaming", "CaseSensitive", "40000", FIELD(CaseSensitive), "false"},
        ReadCase{"SaveState_Empty", "General", "SaveState", "", FIELD(SaveState), "false"},
        ReadCase{"ReplaceWith_Empty", "Renaming", "ReplaceWith", "", FIELD(ReplaceWith), " "},
        ReadCase{"ReplaceWith_abc", "Renaming", "ReplaceWith", "abc", FIELD(ReplaceWith), "a"},
        ReadCase{"ReplaceWith_QuotedSpaces", "Renaming", "ReplaceWith", "\" - \"", FIELD(ReplaceWith), "-"},
        ReadCase{"ReplaceWith_OutsideTheBmp", "Renaming", "ReplaceWith", "\xF0\x9F\x8E\xB5x", FIELD(ReplaceWith), u"\U0001F3B5"_s},
        ReadCase{"AutoNumberDuplicated_QuotedLeadingSpace", "Renaming", "AutoNumberDuplicated", "\" (%number%)\"", FIELD(AutoNumberDuplicated), " (%number%)"},
        ReadCase{"AutoNumberDuplicated_CutAtNul", "Renaming", "AutoNumberDuplicated", Bytes("_%number%\0junk"), FIELD(AutoNumberDuplicated), "_%number%"},
        ReadCase{"FontName_QuotedSpaces", "Language", "FontName", "\"  Verdana  \"", FIELD(FontName), "Verdana"},
        ReadCase{"FontName_CutAtNul", "Language", "FontName", Bytes("Sans\0Serif"), FIELD(FontName), "Sans"},
        ReadCase{"FontName_Latin1", "Language", "FontName", "Caf\xE9", FIELD(FontName), u"Caf\u00E9"_s},
        ReadCase{"Filter_ThreeHundredChars", "State", "Filter", QByteArray(300, 'f'), FIELD(Filter), QString(255, u'f')},
        ReadCase{"filter_SectionAndKeyInAnyCase", "state", "filter", "*.mp3", FIELD(Filter), "*.mp3"},
        ReadCase{"RulesFolder_MissingFolderKept", "State", "RulesFolder", "/no/such/folder/", FIELD(RulesFolder), "/no/such/folder/"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.label); });

// "<other>" stands for an existing folder, "<home>" for the program folder.
struct FolderCase {
    // stored is the Folder value written to the file, fallback is passed to ReadSettings, and
    // expected is the Folder that must come back.
    const char* label;
    QString stored, fallback, expected;
};

void PrintTo(const FolderCase& c, std::ostream* os)
{
    *os << c.label;
}

class FolderThatIsGone : public SettingsTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(FolderThatIsGone, BecomesTheFallback)
{
    TempDir other;
    // The temporary paths are known only at run time, so placeholders in the table are swapped in
    // here.
    const auto fill = [&](QString text) {
        return text.replace(QStringLiteral("<other>"), other.path()).replace(QStringLiteral("<home>"), home_.path());
    };
    const FolderCase& c = GetParam();
    // LF endings here show that the reader accepts them as well as CRLF.
    writeIni("[State]\nFolder=" + platform::EncodeName(fill(c.stored)) + "\n");
    EXPECT_EQ(read(c.fallback).Folder, fill(c.expected));
}

INSTANTIATE_TEST_SUITE_P(SettingsTest, FolderThatIsGone,
                         ::testing::Values(FolderCase{"existing folder stays", "<other>", "/fallback/", "<other>"},
                                           FolderCase{"missing folder", "/no/such/place/", "/fallback/", "/fallback/"},
                                           FolderCase{"no fallback: the program folder", "/no/such/place/", "", "<home>"},
                                           FolderCase{"empty", "\"\"", "/fallback/", "/fallback/"}),
                         quelt::test::ByLabel());

// Every field is set away from its default so that any field left out of writing or reading shows
// up. Folder must exist, because a missing Folder is replaced on reading, while RulesFolder is
// kept even if missing.
TEST_F(SettingsTest, EveryFieldSurvivesARoundTrip)
{
    TempDir folder;
    Settings s;
    s.MaximizeWindow = true;
    s.SaveState = false;
    s.AskOnExit = false;
    s.SplashScreen = false;
    s.ShowTips = false;
    s.ShowTipsOnStatusBar = false;
    s.CycleTips = 5;
    s.ShowWizard = false;
    s.AutoSelectFiles = false;
    s.ConfirmRuleDeletion = true;
    s.RulesHelpMode = false;
    s.AlwaysOnTop = true;
    s.NaturalOrder = true;
    s.OverloadTimeout = 0;
    s.DelayPreview = 0;
    s.MarkWithColors = false;
    s.ValidColor = 0x00123456;
    s.InvalidColor = 0;
    s.SkippedColor = 0x00FFFFFF;
    s.AutoRefresh = false;
    s.CaseSensitive = true;
    s.WarnBeforeRename = false;
    s.ReplaceInvalidChars = true;
    s.ReplaceWith = u"\u00E9"_s;
    s.RenameReadOnly = true;
    s.LongnameMode = true;
    s.AutoNumberDuplicated = " (%number%) ";
    s.ScanningMode = 0;
    s.Folder = folder.path();
    s.RulesFolder = u"/rules/caf\u00E9/"_s;
    s.RecursiveScan = 1;
    s.EnableAttrFilter = 1;
    s.ShowReadOnly = 1;
    s.ShowHidden = 1;
    s.ShowSystem = 1;
    s.ShowArchive = 1;
    s.Filter = "*.mp3";
    s.GetFolders = 1;
    s.AdvancedRules = false;
    s.WindowState = 2;
    s.WindowHeight = 9000;
    s.WindowWidth = 12000;
    s.Resizer1Left = 3000;
    s.Resizer2Top = 4000;
    s.InstantPreview = 0;
    s.EnableLogging = false;
    s.SizeLimit = 0;
    s.WhenReachMax = 2;
    s.FontName = "DejaVu Sans";
    s.FontStyle = 700;
    s.FontCharSet = 204;
    s.DoEventsTimeout = 5000;
    ASSERT_TRUE(WriteSettings(s, iniPath()));
    EXPECT_EQ(read(), s);
}

// Trimmed FontName shows surrounding spaces are dropped, while AutoNumberDuplicated is quoted so
// its spaces survive.
TEST_F(SettingsTest, TextsAreWrittenTrimmedExceptTheNumberFormat)
{
    Settings s = defaultsHere();
    s.FontName = "  Arial  ";
    s.AutoNumberDuplicated = " #%number% ";
    ASSERT_TRUE(WriteSettings(s, iniPath()));
    const QByteArray written = ReadBytes(Std(iniPath()));
    EXPECT_TRUE(written.contains("\r\nFontName=Arial\r\n"));
    EXPECT_TRUE(written.contains("\r\nAutoNumberDuplicated=\" #%number% \"\r\n"));
}

// In the default file, true booleans are written as -1, but NaturalOrder must be 0 or 1. The
// AlwaysOnTop line also pins its position.
TEST_F(SettingsTest, NaturalOrderIsStoredAsZeroOrOne)
{
    Settings s = defaultsHere();
    s.NaturalOrder = true;
    ASSERT_TRUE(WriteSettings(s, iniPath()));
    const QByteArray written = ReadBytes(Std(iniPath()));
    EXPECT_TRUE(written.contains("\r\nAlwaysOnTop=0\r\nNaturalOrder=1\r\n"));
    EXPECT_TRUE(read().NaturalOrder);
    s.NaturalOrder = false;
    ASSERT_TRUE(WriteSettings(s, iniPath()));
    EXPECT_TRUE(ReadBytes(Std(iniPath())).contains("\r\nNaturalOrder=0\r\n"));
    EXPECT_FALSE(read().NaturalOrder);
}

// Each damaged file must give the defaults plus whatever keys came before the damage. The
// half-written "Fil" key is ignored. The leading BOM is skipped, and the Filter after the NULs is
// not read.
TEST_F(SettingsTest, UnreadableOrDamagedFilesGiveWhatCouldBeRead)
{
    QByteArray junk;
    for (int i = 0; i < 8192; ++i)
        junk.append(char((i * 40503u + 7) >> 3));
    writeIni(junk);
    EXPECT_EQ(read(), defaultsHere()) << "binary junk";

    writeIni("[General]\r\nCycleTips=12\r\nAskOnExit=0\r\n[State]\r\nFil");
    Settings expected = defaultsHere();
    expected.CycleTips = 12;
    expected.AskOnExit = false;
    EXPECT_EQ(read(), expected) << "truncated";

    writeIni(Bytes("\xEF\xBB\xBF[General]\nCycleTips=9\n\0\0\0\0[State]\nFilter=*.txt\n"));
    expected = defaultsHere();
    expected.CycleTips = 9;
    EXPECT_EQ(read(), expected) << "NUL bytes";

    ::unlink(Std(iniPath()).c_str());
    // A folder standing where the file should be must read as no file, not as an error.
    ASSERT_EQ(::mkdir(Std(iniPath()).c_str(), 0755), 0);
    EXPECT_EQ(read(), defaultsHere()) << "a folder in its place";
}

// Both the file path being a folder and a program folder under a plain file must make SaveSettings
// return false. TearDown restores QUELT_HOME.
TEST_F(SettingsTest, SaveFailsWhenTheFileCannotBeWritten)
{
    ASSERT_EQ(::mkdir(Std(iniPath()).c_str(), 0755), 0);
    EXPECT_FALSE(SaveSettings()) << "a folder named options.ini";

    WriteBytes(Std(home_.file("plain")), "x");
    qputenv("QUELT_HOME", platform::EncodeName(home_.file("plain/sub")));
    EXPECT_FALSE(SaveSettings()) << "program folder cannot be created";
}

// Unknown sections and keys must stay in place, with known keys after them and a blank line
// between sections. The count is 55: the 53 known keys plus mine and unknown.
TEST_F(SettingsTest, SaveKeepsTheOtherContentsOfTheFile)
{
    writeIni("[Extra]\r\nmine=1\r\n[General]\r\nCycleTips=7\r\nunknown=kept\r\n");
    LoadSettings({});
    EXPECT_EQ(AppSettings().CycleTips, 7);
    AppSettings().CycleTips = 8;
    ASSERT_TRUE(SaveSettings());
    const QByteArray written = ReadBytes(Std(iniPath()));
    EXPECT_TRUE(written.startsWith("[Extra]\r\nmine=1\r\n\r\n[General]\r\nCycleTips=8\r\nunknown=kept\r\n"
                                   "MaximizeWindow=0\r\n"));
    EXPECT_EQ(written.count('='), 55);
}

// StoreScanState and ScanStateFromSettings must be inverses, and default Settings must map to a
// default ScanState.
TEST_F(SettingsTest, ScanStateTravelsThroughTheSettings)
{
    Settings s;
    ScanState state;
    state.Folder = "/music/";
    state.Filter = "*.mp3";
    state.RecursiveScan = 1;
    state.ShowHidden = 1;
    state.GetFolders = 1;
    StoreScanState(state, s);
    EXPECT_EQ(s.Folder, "/music/");
    EXPECT_EQ(s.ShowHidden, 1);
    EXPECT_EQ(ScanStateFromSettings(s), state);
    EXPECT_EQ(ScanStateFromSettings(Settings{}), ScanState{});
}

// GetFolders reads 1 in both cases though the state holds 0, so it is not taken from the state.
// EnableAttrFilter and ShowSystem do come from the state. InstantPreview is preset to 0 to show
// which case writes it.
TEST_F(SettingsTest, ShownModeStoresTheBoxesOfTheModeShown)
{
    ScanState state;
    state.Folder = "/list/";
    state.Filter = "*.txt";
    state.RecursiveScan = 1;
    state.EnableAttrFilter = 1;
    state.ShowSystem = 1;
    state.GetFolders = 0;
    const ShownMode list{true, true, true, "/shown/", "*.mp3", false};
    const ShownMode scan{false, true, true, "/shown/", "*.mp3", false};
    const struct {
        ShownMode shown;
        qint16 scanningMode;
        QString folder;
        QString filter;
        qint16 recursive;
        qint16 instantPreview;
    } cases[] = {
        {list, 1, "/list/", "*.txt", 1, 1},
        // Scan mode: its own boxes, and the list's "Instant Preview" as stored.
        {scan, 0, "/shown/", "*.mp3", 0, 0},
    };
    for (const auto& c : cases) {
        Settings s;
        s.InstantPreview = 0;
        StoreShownMode(c.shown, state, s);
        EXPECT_EQ(s.ScanningMode, c.scanningMode);
        EXPECT_EQ(s.Folder, c.folder);
        EXPECT_EQ(s.Filter, c.filter);
        EXPECT_EQ(s.RecursiveScan, c.recursive);
        EXPECT_EQ(s.InstantPreview, c.instantPreview);
        EXPECT_EQ(s.GetFolders, 1);
        EXPECT_EQ(s.EnableAttrFilter, 1);
        EXPECT_EQ(s.ShowSystem, 1);
    }
}

// The exact title string is pinned here.
TEST(ProgramTitleTest, IsTheApplicationTitle)
{
    EXPECT_EQ(ProgramTitle, "Vantelo (Quelt) v1.7.4");
}

} // namespace
} // namespace quelt
