/*
 * Maps each options.ini key onto a Settings field through a table of member pointers. ReadSettings
 * starts from the defaults, reads every key the file contains through ReadKey, then Correct brings
 * out-of-range values back. WriteSettings turns every field into text with WrittenValue and sets
 * it in the loaded file before saving. AppSettings and AppScanState are single shared instances;
 * StoreScanState and StoreShownMode copy the scan-mode state into the settings before they are
 * saved.
 */
#include "base/Settings.h"
#include "platform/TextTrim.h"

#include "base/LeadingNumber.h"

#include "platform/FileSystem.h"
#include "platform/ProgramFiles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <variant>

namespace quelt {
namespace {

using platform::IniFile;

constexpr qint32 UnlimitedLogSize = 0;
constexpr qint32 MinLogSize = 100;
constexpr qint32 MaxLogSize = 10000;
constexpr qint16 MinCycleTips = 1;
constexpr qint16 MaxCycleTips = 60;
constexpr qint16 DefaultCycleTips = 30;
constexpr qint32 MinDoEventsTimeout = 100;
constexpr qint32 MaxDoEventsTimeout = 5000;

enum class Text { Trimmed, Untrimmed, OneCharacter };
// How a key writes true: the original keys as "-1", the newer ones as "1".
enum class TrueAs { MinusOne, One };

using Field = std::variant<bool Settings::*, qint16 Settings::*, qint32 Settings::*,
                           QString Settings::*>;

// One row of the table; the variant of member pointers lets one std::visit pick, by the field's
// type, how it is read and written.
struct Key {
    const char16_t* section;
    const char16_t* name;
    Field field;
    Text text = Text::Trimmed;
    TrueAs trueAs = TrueAs::MinusOne;
};

// #name makes the key text the field's own name, so a key and its field cannot disagree; the u""
// prefix makes both strings char16_t, and __VA_OPT__ adds the comma only when a text kind or
// TrueAs is given.
#define QUELT_KEY(section, name, ...) Key{u"" section, u"" #name, &Settings::name __VA_OPT__(,) __VA_ARGS__}

// Every key, in the order a new file gets them.
const Key Keys[] = {
    QUELT_KEY("General", MaximizeWindow),
    QUELT_KEY("General", SaveState),
    QUELT_KEY("General", AskOnExit),
    QUELT_KEY("General", SplashScreen),
    QUELT_KEY("General", ShowTips),
    QUELT_KEY("General", ShowTipsOnStatusBar),
    QUELT_KEY("General", CycleTips),
    QUELT_KEY("General", ShowWizard),
    QUELT_KEY("General", AutoSelectFiles),
    QUELT_KEY("General", ConfirmRuleDeletion),
    QUELT_KEY("General", RulesHelpMode),
    QUELT_KEY("General", AlwaysOnTop),
    QUELT_KEY("General", NaturalOrder, Text::Trimmed, TrueAs::One),
    QUELT_KEY("Instant Preview", OverloadTimeout),
    QUELT_KEY("Instant Preview", DelayPreview),
    QUELT_KEY("Instant Preview", MarkWithColors),
    QUELT_KEY("Instant Preview", ValidColor),
    QUELT_KEY("Instant Preview", InvalidColor),
    QUELT_KEY("Instant Preview", SkippedColor),
    QUELT_KEY("Renaming", AutoRefresh),
    QUELT_KEY("Renaming", CaseSensitive),
    QUELT_KEY("Renaming", WarnBeforeRename),
    QUELT_KEY("Renaming", ReplaceInvalidChars),
    QUELT_KEY("Renaming", ReplaceWith, Text::OneCharacter),
    QUELT_KEY("Renaming", RenameReadOnly),
    QUELT_KEY("Renaming", LongnameMode),
    QUELT_KEY("Renaming", AutoNumberDuplicated, Text::Untrimmed),
    QUELT_KEY("State", ScanningMode),
    QUELT_KEY("State", Folder),
    QUELT_KEY("State", RulesFolder),
    QUELT_KEY("State", RecursiveScan),
    QUELT_KEY("State", EnableAttrFilter),
    QUELT_KEY("State", ShowReadOnly),
    QUELT_KEY("State", ShowHidden),
    QUELT_KEY("State", ShowSystem),
    QUELT_KEY("State", ShowArchive),
    QUELT_KEY("State", Filter),
    QUELT_KEY("State", GetFolders),
    QUELT_KEY("State", AdvancedRules),
    QUELT_KEY("State", WindowState),
    QUELT_KEY("State", WindowHeight),
    QUELT_KEY("State", WindowWidth),
    QUELT_KEY("State", Resizer1Left),
    QUELT_KEY("State", Resizer2Top),
    QUELT_KEY("State", InstantPreview),
    QUELT_KEY("Logging", EnableLogging),
    QUELT_KEY("Logging", SizeLimit),
    QUELT_KEY("Logging", WhenReachMax),
    QUELT_KEY("Language", FontName),
    QUELT_KEY("Language", FontStyle),
    QUELT_KEY("Language", FontCharSet),
    QUELT_KEY("Advanced", DoEventsTimeout),
    QUELT_KEY("Advanced", UpdateURL),
};

#undef QUELT_KEY

// The number at the start of the text (spaces before it are skipped, a fraction
// is rounded half to even); 0 when there is none or it does not fit in T.
template <typename T>
T LeadingNumber(const QString& text)
{
    const QStringView number = LeadingNumberText(text, LeadingBlanks::Spaces, NumberForm::Decimal);
    if (number.isEmpty())
        return 0;
    bool ok = false;
    // With the default rounding mode "2.5" gives 2 and "3.5" gives 4.
    const double value = std::nearbyint(number.toDouble(&ok));
    // Out-of-range values give 0 instead of wrapping: "40000" read into a qint16 field is 0.
    if (!ok || value < double(std::numeric_limits<T>::min())
        || value > double(std::numeric_limits<T>::max()))
        return 0;
    return T(value);
}

using platform::TrimmedOfSpaces;

QString UpToNul(const QString& text)
{
    // Text after a NUL is dropped: "abc", NUL, "def" reads as "abc".
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

QString FirstCharacter(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral(" "); // a one-character field with nothing in it holds a space
    // A surrogate pair is kept whole, so a character outside the Basic Multilingual Plane is not
    // cut in half.
    const bool pair = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate();
    return text.left(pair ? 2 : 1);
}

QString ReadText(const QString& raw, Text kind)
{
    const QString text = UpToNul(raw);
    switch (kind) {
    case Text::Untrimmed:
        return text;
    case Text::OneCharacter:
        return FirstCharacter(TrimmedOfSpaces(text));
    case Text::Trimmed:
        break;
    }
    return TrimmedOfSpaces(text);
}

void ReadKey(const Key& key, const QString& raw, Settings& s)
{
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(s.*member)>;
            // A boolean is read as a 16-bit number, so "-1" and "1" are both true, while "0", text
            // without a number and values beyond qint16 are false.
            if constexpr (std::is_same_v<T, bool>)
                s.*member = LeadingNumber<qint16>(raw) != 0;
            else if constexpr (std::is_same_v<T, QString>)
                s.*member = ReadText(raw, key.text);
            else
                s.*member = LeadingNumber<T>(raw);
        },
        key.field);
}

// Booleans are written as "0" or per the key's TrueAs; an untrimmed key is written as held, so
// trailing spaces of AutoNumberDuplicated survive a save and a load.
QString WrittenValue(const Key& key, const Settings& s)
{
    return std::visit(
        [&](auto member) -> QString {
            using T = std::remove_cvref_t<decltype(s.*member)>;
            if constexpr (std::is_same_v<T, bool>)
                return !(s.*member)                 ? QStringLiteral("0")
                       : key.trueAs == TrueAs::One ? QStringLiteral("1")
                                                   : QStringLiteral("-1");
            else if constexpr (std::is_same_v<T, QString>)
                return key.text == Text::Untrimmed ? s.*member : TrimmedOfSpaces(s.*member);
            else
                return QString::number(s.*member);
        },
        key.field);
}

void Correct(Settings& s, const QString& fallbackFolder)
{
    // CycleTips outside 1 to 60 goes back to its default rather than to the nearer bound: 0
    // becomes 30, not 1.
    if (s.CycleTips < MinCycleTips || s.CycleTips > MaxCycleTips)
        s.CycleTips = DefaultCycleTips;
    // 0 stays as unlimited; any other size is clamped, so 50 becomes 100 and 20000 becomes 10000.
    if (s.SizeLimit != UnlimitedLogSize)
        s.SizeLimit = std::clamp(s.SizeLimit, MinLogSize, MaxLogSize);
    // The timeout is always clamped: 20 ms becomes 100.
    s.DoEventsTimeout = std::clamp(s.DoEventsTimeout, MinDoEventsTimeout, MaxDoEventsTimeout);
    // Checked on disk, so a Folder removed since the last save falls back here.
    if (!platform::PathExists(s.Folder))
        s.Folder = fallbackFolder;
}

} // namespace

Settings& AppSettings()
{
    // Created on first call and shared by every caller for the rest of the program.
    static Settings settings;
    return settings;
}

ScanState& AppScanState()
{
    static ScanState state;
    return state;
}

ScanState ScanStateFromSettings(const Settings& s)
{
    // Positional: the order must follow the fields of ScanState.
    return {s.Folder,     s.Filter,     s.RecursiveScan, s.EnableAttrFilter, s.ShowReadOnly,
            s.ShowHidden, s.ShowSystem, s.ShowArchive,   s.GetFolders};
}

void StoreScanState(const ScanState& state, Settings& s)
{
    s.Folder = state.Folder;
    s.Filter = state.Filter;
    s.RecursiveScan = state.RecursiveScan;
    s.EnableAttrFilter = state.EnableAttrFilter;
    s.ShowReadOnly = state.ShowReadOnly;
    s.ShowHidden = state.ShowHidden;
    s.ShowSystem = state.ShowSystem;
    s.ShowArchive = state.ShowArchive;
    s.GetFolders = state.GetFolders;
}

void StoreShownMode(const ShownMode& shown, const ScanState& state, Settings& s)
{
    s.ScanningMode = shown.listMode ? 1 : 0;
    // List mode does not show scan mode's own folder, filter and recursion boxes, so those come
    // from the kept scan state.
    if (shown.listMode) {
        s.InstantPreview = shown.instantPreview ? 1 : 0;
        s.Folder = state.Folder;
        s.RecursiveScan = state.RecursiveScan;
        s.Filter = state.Filter;
    } else {
        s.Folder = shown.folder;
        s.RecursiveScan = shown.recursive ? 1 : 0;
        s.Filter = shown.filter;
    }
    s.GetFolders = shown.foldersOnly ? 1 : 0;
    s.EnableAttrFilter = state.EnableAttrFilter;
    s.ShowReadOnly = state.ShowReadOnly;
    s.ShowHidden = state.ShowHidden;
    s.ShowSystem = state.ShowSystem;
    s.ShowArchive = state.ShowArchive;
}

QString SettingsFilePath() { return platform::ProgramFolder() + QStringLiteral("options.ini"); }

Settings ReadSettings(const QString& iniPath, const QString& defaultFolder,
                      const QString& fallbackFolder)
{
    IniFile ini;
    ini.load(iniPath);
    Settings s;
    // Set before the keys are read, so a Folder or RulesFolder key in the file overrides these.
    s.Folder = defaultFolder;
    s.RulesFolder = defaultFolder;
    for (const Key& key : Keys) {
        const QString section = QString::fromUtf16(key.section);
        const QString name = QString::fromUtf16(key.name);
        if (ini.contains(section, name))
            ReadKey(key, ini.value(section, name), s);
    }
    // Correct runs after all keys are read, so it checks the values from the file; an empty
    // fallbackFolder means defaultFolder.
    Correct(s, fallbackFolder.isEmpty() ? defaultFolder : fallbackFolder);
    return s;
}

bool WriteSettings(const Settings& settings, const QString& iniPath)
{
    IniFile ini;
    ini.load(iniPath);
    // Every key of the table is written, including those that still hold their default.
    for (const Key& key : Keys)
        ini.setValue(QString::fromUtf16(key.section), QString::fromUtf16(key.name),
                     WrittenValue(key, settings));
    return ini.save(iniPath);
}

void LoadSettings(const QString& fallbackFolder)
{
    const QString programFolder = platform::ProgramFolder();
    // The same path as SettingsFilePath, with the program folder also serving as the default
    // Folder and RulesFolder.
    AppSettings() = ReadSettings(programFolder + QStringLiteral("options.ini"), programFolder, fallbackFolder);
}

bool SaveSettings() { return WriteSettings(AppSettings(), SettingsFilePath()); }

} // namespace quelt
