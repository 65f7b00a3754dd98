// The renaming wizard's work without its window: the three-level list and its
// rule lines, and every preset task run end to end on a small tree (scan,
// preview, rename through the rename run) with the names it leaves on disk.
#include "TestSupport.h"

#include "automation/RenamingWizard.h"
#include "automation/WizardPresets.h"
#include "base/Progress.h"
#include "base/Settings.h"
#include "engine/PreviewEngine.h"
#include "platform/ProgramFiles.h"
#include "renaming/RenameRun.h"
#include "renaming/Undo.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <set>

namespace quelt {
namespace {

using test::TempDir;

TEST(WizardLists, CategoriesSubCategoriesAndTasksInTheirOrder)
{
    // Checks the fixed three-level lists: categories, sub-categories in each category, and tasks
    // in each sub-category, all in display order. With the folders-only flag set, only the
    // "General" category is left, because the other categories depend on file contents.
    EXPECT_EQ(WizardCategories(false), (QStringList{QStringLiteral("General"), QStringLiteral("MP3 Files"),
                                                     QStringLiteral("Midi Files"), QStringLiteral("JPEG Files"),
                                                     QStringLiteral("Documents")}));
    EXPECT_EQ(WizardCategories(true), QStringList{QStringLiteral("General")}) << "folders-only mode";
    EXPECT_EQ(WizardSubCategories(QStringLiteral("General")),
              (QStringList{QStringLiteral("Title & Extension"), QStringLiteral("Auto-Numbering"),
                           QStringLiteral("Letters"), QStringLiteral("Spaces")}));
    EXPECT_EQ(WizardSubCategories(QStringLiteral("Midi Files")),
              (QStringList{QStringLiteral("Specification"), QStringLiteral("Track Information")}));
    EXPECT_EQ(WizardTasks(QStringLiteral("General"), QStringLiteral("Title & Extension")).front(),
              QStringLiteral("Set extension to:"));
    // Every MP3 sub-category offers the same eight tasks. The loop checks the count and both ends
    // of each list, so a sub-category that is missing or reordered fails here and names itself in
    // the message.
    for (const QString& sub : WizardSubCategories(QStringLiteral("MP3 Files"))) {
        const QStringList tasks = WizardTasks(QStringLiteral("MP3 Files"), sub);
        ASSERT_EQ(tasks.size(), 8) << sub.toStdString();
        EXPECT_EQ(tasks.front(), QStringLiteral("Rename to Artist - Title"));
        EXPECT_EQ(tasks.back(), QStringLiteral("Rename to PlayTime - Artist - Title"));
    }
    EXPECT_EQ(WizardTasks(QStringLiteral("JPEG Files"), QStringLiteral("Camera Specifications")).size(), 8);
    EXPECT_EQ(WizardTasks(QStringLiteral("Documents"), QStringLiteral("Mixed Information")).size(), 7);
    // The total is the sum per category, in the order above: General 11, MP3 3 sub-categories × 8
    // = 24, Midi 5, JPEG 19, Documents 13, giving 72. This matches the 72 entries of PresetCases,
    // so adding a preset without a case fails here or in CoverEveryPreset.
    EXPECT_EQ(WizardPresets().size(), 11u + 24u + 5u + 19u + 13u);
    // Each preset creates between one and three rule lines. Three is the most used here, by the
    // auto-numbering preset that sorts, edits the title and then numbers.
    for (const WizardPreset& preset : WizardPresets()) {
        EXPECT_GE(preset.rules.size(), 1u);
        EXPECT_LE(preset.rules.size(), 3u);
    }
}

TEST(WizardLists, RuleLinesOfSomePresets)
{
    const WizardPreset* ext = FindWizardPreset(QStringLiteral("General"), QStringLiteral("Title & Extension"),
                                               QStringLiteral("Set extension to:"));
    ASSERT_TRUE(ext);
    // CreateRules puts the value box text ("txt") into the New Text field of the single rule line.
    // The line's category is "Title & Extension", and it applies to the extension only, so
    // "alpha.doc" would become "alpha.txt".
    const std::vector<RuleLine> rules = CreateRules(*ext, QStringLiteral("txt"));
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].category, QStringLiteral("Title & Extension"));
    EXPECT_EQ(rules[0].text, QStringLiteral("Create a new name: <New Text=txt> <Apply To=Extension>"));
    EXPECT_TRUE(rules[0].enabled);
    // This task reads the value box, so the wizard must show it for this task.
    EXPECT_TRUE(WizardTaskTakesValue(ext->task));

    const WizardPreset* express = FindWizardPreset(QStringLiteral("MP3 Files"),
                                                   QStringLiteral("Express Renaming (Recommended)"),
                                                   QStringLiteral("Rename to Artist - Title"));
    ASSERT_TRUE(express);
    // The express preset falls back from the ID3v1 field to the ID3v2 field, and then to a
    // constant. This means a file with either tag still gets a name.
    EXPECT_EQ(express->rules[0].text,
              QStringLiteral("Create a new name: <New Text=%id3v1_artist ELSE id3v2_artist ELSE const=No Artist% - "
                             "%id3v1_title ELSE id3v2_title ELSE const=No Title%> <Apply To=Title>"));
    const WizardPreset* bitrate = FindWizardPreset(QStringLiteral("MP3 Files"),
                                                   QStringLiteral("ID3v2.x Only (Extended tag format)"),
                                                   QStringLiteral("Rename to Bitrate - Artist - Title"));
    ASSERT_TRUE(bitrate);
    // The bitrate preset in the ID3v2-only sub-category uses only id3v2 variables and has no
    // fallback. A file with only a v1 tag therefore gets empty variables, and the run leaves it as
    // it was.
    EXPECT_EQ(bitrate->rules[0].text, QStringLiteral("Create a new name: <New Text=%mp3_bitrate% - %id3v2_artist% - "
                                                     "%id3v2_title%> <Apply To=Title>"));
    const WizardPreset* numbered = FindWizardPreset(QStringLiteral("General"), QStringLiteral("Auto-Numbering"),
                                                    QStringLiteral("Sort by name and add auto-number from the left"));
    ASSERT_TRUE(numbered);
    // The order matters. Sorting comes first so that the auto-number follows name order, and the
    // title edit comes before the number is added.
    ASSERT_EQ(numbered->rules.size(), 3u);
    EXPECT_EQ(numbered->rules[0].category, QStringLiteral("Sorting"));
    EXPECT_EQ(numbered->rules[1].category, QStringLiteral("Title & Extension"));
    EXPECT_EQ(numbered->rules[2].category, QStringLiteral("Auto Numbering"));
}

/// A rename host that records what the run showed.
class RecordingHost : public RenameHost {
public:
    // Reports the run as a wizard run.
    bool isWizard() const override { return true; }
    // Records only the renamed count of each report, so a test can check that exactly one report
    // was shown.
    void showReport(const RenameResult& result, bool) override { reports.push_back(result.renamedCount); }
    // Counts end-of-run notifications; each rename should give exactly one.
    void finishedRenaming() override { ++finished; }
    std::vector<int> reports;
    int finished = 0;
};

void Copy(const QString& from, const QString& to)
{
    // A failed ASSERT here ends only this helper. The calling test carries on but is already
    // marked as failed.
    ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
}

void Touch(const QString& path)
{
    // Opening for writing creates an empty file; the QFile destructor closes it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

/// The small tree of one kind of preset.
void MakeTree(const QString& kind, const QString& folder)
{
    // The folder ends with '/', because the file names below are appended to it directly. mkpath
    // also creates any missing parents.
    QDir().mkpath(folder);
    const QString fixtures = QStringLiteral(QUELT_FIXTURES "/");
    // The three plain names cover the General tasks. One has a single inner space, one has a
    // double space plus an underscore, and one has a leading space; there are two extensions. An
    // unknown kind leaves the folder empty.
    if (kind == QLatin1String("plain")) {
        Touch(folder + QStringLiteral("alpha one.doc"));
        Touch(folder + QStringLiteral("Beta  gamma_delta.txt"));
        Touch(folder + QStringLiteral(" padded.txt"));
    } else if (kind == QLatin1String("mp3")) {
        Copy(fixtures + QStringLiteral("id3/v24_utf8.mp3"), folder + QStringLiteral("song.mp3"));
        Copy(fixtures + QStringLiteral("id3/v11_eyed3.mp3"), folder + QStringLiteral("v1.mp3"));
    } else if (kind == QLatin1String("midi")) {
        Copy(fixtures + QStringLiteral("midi/song.mid"), folder + QStringLiteral("tune.mid"));
    } else if (kind == QLatin1String("jpeg")) {
        Copy(fixtures + QStringLiteral("jpeg/exif_le.jpg"), folder + QStringLiteral("photo.jpg"));
    } else if (kind == QLatin1String("doc")) {
        Copy(fixtures + QStringLiteral("ole/writer.doc"), folder + QStringLiteral("letter.doc"));
    }
}

QStringList Names(const QString& folder)
{
    // Lists files only, including hidden ones, so files in sub-folders are not counted. Name order
    // is case-sensitive, so " padded.txt" sorts before "Beta  gamma_delta.txt", which sorts before
    // "alpha one.doc".
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString KindOf(const WizardPreset& preset)
{
    // Every category other than the four file-type categories, including "General", gets the plain
    // tree.
    if (preset.category == QLatin1String("MP3 Files"))
        return QStringLiteral("mp3");
    if (preset.category == QLatin1String("Midi Files"))
        return QStringLiteral("midi");
    if (preset.category == QLatin1String("JPEG Files"))
        return QStringLiteral("jpeg");
    if (preset.category == QLatin1String("Documents"))
        return QStringLiteral("doc");
    return QStringLiteral("plain");
}

struct PresetCase {
    // These are raw UTF-8 strings, converted with QString::fromUtf8 at each use, so the non-ASCII
    // expected names compare exactly.
    const char* category;
    const char* subCategory;
    const char* task;
    std::vector<const char*> names; // on disk after the run, in QDir's name order; "{created}" is the creation date and time
};

// Each preset on its tree: plain files for "General" (with "md" in the value box),
// tagged copies of the fixtures for the others, whose values the fixtures'
// reference dumps (mutagen, mido, exiftool, olefile) give. A preset whose
// variables are empty for a file leaves that file as it was (its new name is invalid).
const PresetCase PresetCases[] = {
    {"General", "Title & Extension", "Set extension to:", {" padded.md", "Beta  gamma_delta.md", "alpha one.md"}},
    {"General", "Title & Extension", "Add the creation time and date from the left", {"{created} -  padded.txt", "{created} - Beta  gamma_delta.txt", "{created} - alpha one.doc"}},
    {"General", "Title & Extension", "Replace spaces with underscores", {"Beta__gamma_delta.txt", "_padded.txt", "alpha_one.doc"}},
    {"General", "Title & Extension", "Replace underscores with spaces", {" padded.txt", "Beta  gamma delta.txt", "alpha one.doc"}},
    {"General", "Auto-Numbering", "Sort by name and set as auto-number", {"01.txt", "02.doc", "03.txt"}},
    {"General", "Auto-Numbering", "Sort by name and add auto-number from the left", {"01 -  padded.txt", "02 - alpha one.doc", "03 - Beta  gamma_delta.txt"}},
    {"General", "Letters", "Make first letter up", {" Padded.txt", "Alpha One.doc", "Beta  Gamma_Delta.txt"}},
    {"General", "Letters", "Make all letters lowercase", {" padded.txt", "alpha one.doc", "beta  gamma_delta.txt"}},
    {"General", "Letters", "Make only the first word's letter up, else down", {" Padded.txt", "Alpha one.doc", "Beta  gamma_delta.txt"}},
    {"General", "Spaces", "Remove trailing and leading spaces", {"Beta  gamma_delta.txt", "alpha one.doc", "padded.txt"}},
    {"General", "Spaces", "Convert multiple spaces into one", {" padded.txt", "Beta gamma_delta.txt", "alpha one.doc"}},
    {"MP3 Files", "Express Renaming (Recommended)", "Rename to Artist - Title", {"Eyed3 Artist - Eyed3 Title.mp3", "日本語のアーティスト - Ψυχή 🎵 Song.mp3"}},
    {"MP3 Files", "Express Renaming (Recommended)", "Rename to Title - Artist", {"Eyed3 Title - Eyed3 Artist.mp3", "Ψυχή 🎵 Song - 日本語のアーティスト.mp3"}},
    {"MP3 Files", "Express Renaming (Recommended)", "Rename to Album - Artist - Title", {"Eyed3 Album - Eyed3 Artist - Eyed3 Title.mp3", "Альбом - 日本語のアーティスト - Ψυχή 🎵 Song.mp3"}},
    {"MP3 Files", "Express Renaming (Recommended)", "Rename to Track - Artist - Title", {"11 - Eyed3 Artist - Eyed3 Title.mp3", "7 - 日本語のアーティスト - Ψυχή 🎵 Song.mp3"}},
    {"MP3 Files", "Express Renaming (Recommended)", "Rename to Artist - Track - Title", {"Eyed3 Artist - 11 - Eyed3 Title.mp3", "日本語のアーティスト - 7 - Ψυχή 🎵 Song.mp3"}},
    {"MP3 Files", "Express Renaming (Recommended)", "Rename to Track - Title", {"11 - Eyed3 Title.mp3", "7 - Ψυχή 🎵 Song.mp3"}},
    {"MP3 Files", "Express Renaming (Recommended)", "Rename to Bitrate - Artist - Title", {"8Kbps - Eyed3 Artist - Eyed3 Title.mp3", "8Kbps - 日本語のアーティスト - Ψυχή 🎵 Song.mp3"}},
    {"MP3 Files", "Express Renaming (Recommended)", "Rename to PlayTime - Artist - Title", {"00-01 - Eyed3 Artist - Eyed3 Title.mp3", "00-01 - 日本語のアーティスト - Ψυχή 🎵 Song.mp3"}},
    {"MP3 Files", "ID3v1.x Only (Normal tag format)", "Rename to Artist - Title", {"Eyed3 Artist - Eyed3 Title.mp3", "song.mp3"}},
    {"MP3 Files", "ID3v1.x Only (Normal tag format)", "Rename to Title - Artist", {"Eyed3 Title - Eyed3 Artist.mp3", "song.mp3"}},
    {"MP3 Files", "ID3v1.x Only (Normal tag format)", "Rename to Album - Artist - Title", {"Eyed3 Album - Eyed3 Artist - Eyed3 Title.mp3", "song.mp3"}},
    {"MP3 Files", "ID3v1.x Only (Normal tag format)", "Rename to Track - Artist - Title", {"11 - Eyed3 Artist - Eyed3 Title.mp3", "song.mp3"}},
    {"MP3 Files", "ID3v1.x Only (Normal tag format)", "Rename to Artist - Track - Title", {"Eyed3 Artist - 11 - Eyed3 Title.mp3", "song.mp3"}},
    {"MP3 Files", "ID3v1.x Only (Normal tag format)", "Rename to Track - Title", {"11 - Eyed3 Title.mp3", "song.mp3"}},
    {"MP3 Files", "ID3v1.x Only (Normal tag format)", "Rename to Bitrate - Artist - Title", {"8Kbps - Eyed3 Artist - Eyed3 Title.mp3", "song.mp3"}},
    {"MP3 Files", "ID3v1.x Only (Normal tag format)", "Rename to PlayTime - Artist - Title", {"00-01 - Eyed3 Artist - Eyed3 Title.mp3", "song.mp3"}},
    {"MP3 Files", "ID3v2.x Only (Extended tag format)", "Rename to Artist - Title", {"v1.mp3", "日本語のアーティスト - Ψυχή 🎵 Song.mp3"}},
    {"MP3 Files", "ID3v2.x Only (Extended tag format)", "Rename to Title - Artist", {"v1.mp3", "Ψυχή 🎵 Song - 日本語のアーティスト.mp3"}},
    {"MP3 Files", "ID3v2.x Only (Extended tag format)", "Rename to Album - Artist - Title", {"v1.mp3", "Альбом - 日本語のアーティスト - Ψυχή 🎵 Song.mp3"}},
    {"MP3 Files", "ID3v2.x Only (Extended tag format)", "Rename to Track - Artist - Title", {"7 - 日本語のアーティスト - Ψυχή 🎵 Song.mp3", "v1.mp3"}},
    {"MP3 Files", "ID3v2.x Only (Extended tag format)", "Rename to Artist - Track - Title", {"v1.mp3", "日本語のアーティスト - 7 - Ψυχή 🎵 Song.mp3"}},
    {"MP3 Files", "ID3v2.x Only (Extended tag format)", "Rename to Track - Title", {"7 - Ψυχή 🎵 Song.mp3", "v1.mp3"}},
    {"MP3 Files", "ID3v2.x Only (Extended tag format)", "Rename to Bitrate - Artist - Title", {"8Kbps - 日本語のアーティスト - Ψυχή 🎵 Song.mp3", "v1.mp3"}},
    {"MP3 Files", "ID3v2.x Only (Extended tag format)", "Rename to PlayTime - Artist - Title", {"00-01 - 日本語のアーティスト - Ψυχή 🎵 Song.mp3", "v1.mp3"}},
    {"Midi Files", "Specification", "Add the number of tracks from the left of the name", {"02 - tune.mid"}},
    {"Midi Files", "Specification", "Add the tempo (in bpm) from the left of the name", {"100bpm - tune.mid"}},
    {"Midi Files", "Track Information", "Rename to Track 00 - Track 01", {"Conductor - Melodie été.mid"}},
    {"Midi Files", "Track Information", "Rename to Comment - Track 00 - Track 01", {"tune.mid"}},
    {"Midi Files", "Track Information", "Rename to Marker - Track 00 - Track 01", {"Verse - Conductor - Melodie été.mid"}},
    {"JPEG Files", "Mixed Information (Recommended)", "[Model - Image Width x Image Height] Original Name", {"[Test Camera - 16 x 12] photo.jpg"}},
    {"JPEG Files", "Mixed Information (Recommended)", "[Manufacturer - Image Width x Image Height] Original Name", {"[Canon - 16 x 12] photo.jpg"}},
    {"JPEG Files", "Mixed Information (Recommended)", "Original Date - Image Width x Image Height", {"24-12-2025 - 16 x 12.jpg"}},
    {"JPEG Files", "Mixed Information (Recommended)", "[FN=F-Number; SH=Shutter Speed] Original Name", {"[FN=2.8; SH=3.91] photo.jpg"}},
    {"JPEG Files", "Mixed Information (Recommended)", "[FL=Focal-Length; Image Width x Image Height] Original Name", {"[FL=35.0; 16 x 12] photo.jpg"}},
    {"JPEG Files", "Mixed Information (Recommended)", "[FN=F-Number; SH=Shutter Speed; ISO=ISO Speed] Original Name", {"[FN=2.8; SH=3.91; ISO=200] photo.jpg"}},
    {"JPEG Files", "Mixed Information (Recommended)", "[FL=Focal-Length; FN=F-Number; SH=Shutter Speed; ISO=ISO Speed] Original Name", {"[FL=35.0; FN=2.8; SH=3.91; ISO=200] photo.jpg"}},
    {"JPEG Files", "Mixed Information (Recommended)", "[Flash=Yes/No] Original Date - Image Width x Image Height", {"[Flash=Yes] 24-12-2025 - 16 x 12.jpg"}},
    {"JPEG Files", "Image Specifications", "[Image Width x Image Height] Original Name", {"[16 x 12] photo.jpg"}},
    {"JPEG Files", "Image Specifications", "[Image Modification Date] Original Name", {"[02-01-2026] photo.jpg"}},
    {"JPEG Files", "Image Specifications", "[Image X-Resolution x Image Y-Resolution] Original Name", {"[300 x 300] photo.jpg"}},
    {"JPEG Files", "Camera Specifications", "[Model] Original Name", {"[Test Camera] photo.jpg"}},
    {"JPEG Files", "Camera Specifications", "[Manufacturer] Original Date", {"[Canon] photo.jpg"}},
    {"JPEG Files", "Camera Specifications", "[Owner] Original Name", {"[Ann Owner] photo.jpg"}},
    {"JPEG Files", "Camera Specifications", "[FN=F-Number] Original Name", {"[FN=2.8] photo.jpg"}},
    {"JPEG Files", "Camera Specifications", "[FL=Focal Length] Original Name", {"[FL=35.0] photo.jpg"}},
    {"JPEG Files", "Camera Specifications", "[SH=Shutter Speed] Original Name", {"[SH=3.91] photo.jpg"}},
    {"JPEG Files", "Camera Specifications", "[ISO=ISO Speed] Original Name", {"[ISO=200] photo.jpg"}},
    {"JPEG Files", "Camera Specifications", "[Flash=Yes/No] Original Name", {"[Flash=Yes] photo.jpg"}},
    {"Documents", "Summary Information Only", "Rename to Title", {"Writer title éè €.doc"}},
    {"Documents", "Summary Information Only", "Rename to Author - Title", {"Ann Author - Writer title éè €.doc"}},
    {"Documents", "Summary Information Only", "Rename to Company - Title", {"letter.doc"}},
    {"Documents", "Summary Information Only", "Rename to Company - Author - Title", {"letter.doc"}},
    {"Documents", "Summary Information Only", "Rename to Category - Author - Title", {"letter.doc"}},
    {"Documents", "Summary Information Only", "Rename to Title [Application]", {"letter.doc"}},
    {"Documents", "Mixed Information", "Rename to Date Created [dd-mm-yyyy] - Title", {"04-03-2025 - Writer title éè €.doc"}},
    {"Documents", "Mixed Information", "Rename to Date Saved [dd-mm-yyyy] - Title", {"02-01-2026 - Writer title éè €.doc"}},
    {"Documents", "Mixed Information", "Rename to Title [Revision Number]", {"Writer title éè € [7].doc"}},
    {"Documents", "Mixed Information", "Rename to Title [Page Count]", {"Writer title éè € [0].doc"}},
    {"Documents", "Mixed Information", "Rename to Title [Paragraph Count]", {"Writer title éè € [0].doc"}},
    {"Documents", "Mixed Information", "Rename to Title [Word Count]", {"Writer title éè € [0].doc"}},
    {"Documents", "Mixed Information", "Rename to Author - Title [Last Edited By]", {"Ann Author - Writer title éè € [Bob Editor].doc"}},
};

class WizardPresetRun : public ::testing::TestWithParam<PresetCase> {
protected:
    // Points the program's home at a fresh temporary folder for each case, so settings and the
    // run's journal never touch a real home. The TempDir member exists before SetUp runs and is
    // removed after TearDown.
    void SetUp() override { qputenv("QUELT_HOME", home.path().toUtf8()); }
    void TearDown() override { qunsetenv("QUELT_HOME"); }
    TempDir home;
};

/// "{created}" as the date and time variables show them for a file made just now.
QRegularExpression NamePattern(const QString& name)
{
    // Escaping the whole name first makes dots, brackets and spaces match literally. The escaped
    // "{created}" is then swapped for today's date as dd-MM-yyyy, followed by " - " and two pairs
    // of digits for the time. The time itself is not pinned down, because it depends on when the
    // file was made.
    QString pattern = QRegularExpression::escape(name);
    pattern.replace(QRegularExpression::escape(QStringLiteral("{created}")),
                    QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" - \\d\\d-\\d\\d"));
    // Anchoring requires the whole name to match, so extra text before or after the expected name
    // fails.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

TEST_P(WizardPresetRun, RenamesTheTreeToItsNames)
{
    const PresetCase& c = GetParam();
    const WizardPreset* preset = FindWizardPreset(QString::fromUtf8(c.category), QString::fromUtf8(c.subCategory),
                                                  QString::fromUtf8(c.task));
    ASSERT_TRUE(preset);
    TempDir dir;
    // A sub-folder of the temporary folder holds the tree, with a trailing '/' as MakeTree needs.
    const QString folder = dir.path() + QStringLiteral("d/");
    MakeTree(KindOf(*preset), folder);
    // The names before the run give the number of items the scan must find.
    const QStringList before = Names(folder);

    RenamingWizard wizard;
    WizardScan scan;
    scan.folder = folder;
    // The third argument true makes the scanned items start checked. WizardRun passes false and
    // gets none checked, so the anyItemChecked check below guards the preview against running with
    // nothing selected.
    ASSERT_EQ(wizard.scan(scan, ScanState{}, true, nullptr), before.size());
    ASSERT_TRUE(wizard.anyItemChecked());
    // Every case passes "md". The expected names show that only "Set extension to:" uses it.
    wizard.createRules(*preset, QStringLiteral("md"));
    NullProgressSink none;
    // The preview must give one row per scanned file, including files whose new name is invalid;
    // those are the ones the expected names list unchanged.
    const std::vector<WizardPreviewRow> rows = wizard.preview(none, EngineControl);
    ASSERT_EQ(rows.size(), std::size_t(before.size()));
    RecordingHost host;
    ScriptedPrompt prompt;
    // The prompt has no scripted answers. If the run asked anything, it would show up in
    // prompt.asked, and the next check would fail.
    wizard.rename(rows, prompt, none, host);
    EXPECT_TRUE(prompt.asked.empty()) << "a wizard run asks nothing after the report";
    EXPECT_EQ(host.reports.size(), 1u) << "the report is shown as in any run";
    EXPECT_EQ(host.finished, 1);

    const QStringList after = Names(folder);
    // Checking the count first keeps the indexed loop in bounds. The joined list shows what is
    // actually on disk.
    ASSERT_EQ(after.size(), qsizetype(c.names.size())) << after.join(u'|').toStdString();
    // Names are compared by position. Both lists are in QDir name order, which is why each case
    // lists its expected names in that order rather than by source file.
    for (std::size_t i = 0; i < c.names.size(); ++i)
        EXPECT_TRUE(NamePattern(QString::fromUtf8(c.names[i])).match(after[qsizetype(i)]).hasMatch())
            << after[qsizetype(i)].toStdString() << " is not " << c.names[i];
}

// Task texts contain spaces, brackets and other symbols that gtest does not allow in test names,
// so each case is named "p" plus its index in PresetCases.
INSTANTIATE_TEST_SUITE_P(EveryPreset, WizardPresetRun, ::testing::ValuesIn(PresetCases),
                         [](const ::testing::TestParamInfo<PresetCase>& info) {
                             return "p" + std::to_string(info.index);
                         });

TEST(WizardPresetCases, CoverEveryPreset)
{
    // The key joins category, sub-category and task with '|'. This way, the same task text under
    // two sub-categories, as in the three MP3 groups, gives distinct keys.
    std::set<QString> covered;
    for (const PresetCase& c : PresetCases)
        covered.insert(QString::fromUtf8(c.category) + u'|' + QString::fromUtf8(c.subCategory) + u'|'
                       + QString::fromUtf8(c.task));
    for (const WizardPreset& preset : WizardPresets())
        EXPECT_TRUE(covered.count(preset.category + u'|' + preset.subCategory + u'|' + preset.task))
            << preset.task.toStdString();
}

class WizardRun : public ::testing::Test {
protected:
    // Four files with underscores, one of them in "sub". This way, "Replace underscores with
    // spaces" changes each file, and what stays unchanged shows what the run skipped.
    void SetUp() override
    {
        qputenv("QUELT_HOME", home.path().toUtf8());
        folder = dir.path() + QStringLiteral("d/");
        QDir().mkpath(folder + QStringLiteral("sub"));
        for (const char* name : {"a_1.txt", "b_2.txt", "c_3.txt", "sub/d_4.txt"})
            Touch(folder + QString::fromUtf8(name));
        // Both tests in this fixture use this preset. The second test looks up its own preset as
        // well.
        preset = FindWizardPreset(QStringLiteral("General"), QStringLiteral("Title & Extension"),
                                  QStringLiteral("Replace underscores with spaces"));
    }
    void TearDown() override { qunsetenv("QUELT_HOME"); }

    TempDir home;
    TempDir dir;
    QString folder;
    const WizardPreset* preset = nullptr;
    // Discards progress output, for both the preview and the rename.
    NullProgressSink none;
};

TEST_F(WizardRun, UncheckedItemsAndRowsStayAndTheRunIsUndoneLikeAnyOther)
{
    RenamingWizard wizard;
    // The fields are folder, filter, a flag that includes sub-folders (4 items here against 3 in
    // the next test, which passes false), and a fourth flag. The filter is empty on purpose.
    WizardScan scan{folder, QString(), true, false};
    // The third argument false leaves every scanned item unchecked.
    ASSERT_EQ(wizard.scan(scan, ScanState{}, false, nullptr), 4);
    EXPECT_EQ(wizard.scanChoices().filter, QStringLiteral("*.*")) << "an empty filter becomes *.*";
    EXPECT_FALSE(wizard.anyItemChecked()) << "AutoSelectFiles off";
    // Checking the first folder node checks its three files; the sub-folder's file stays unchecked.
    wizard.tree().checkNode(0, true);
    EXPECT_TRUE(wizard.anyItemChecked());
    wizard.createRules(*preset);
    // Only the three checked files in the first folder make rows. The sub-folder's file is not in
    // the preview.
    std::vector<WizardPreviewRow> rows = wizard.preview(none, EngineControl);
    ASSERT_EQ(rows.size(), 3u);
    rows[1].checked = false; // the user unchecks b_2.txt on page 3
    RecordingHost host;
    ScriptedPrompt prompt;
    wizard.rename(rows, prompt, none, host);
    // Processed counts only the rows still checked at rename time, so the unchecked b_2.txt is not
    // counted.
    EXPECT_EQ(wizard.processed(), 2);
    // The unchecked row keeps its underscore, and the file in "sub" was never part of the run.
    EXPECT_EQ(Names(folder), (QStringList{QStringLiteral("a 1.txt"), QStringLiteral("b_2.txt"), QStringLiteral("c 3.txt")}));
    EXPECT_EQ(Names(folder + QStringLiteral("sub")), QStringList{QStringLiteral("d_4.txt")});
    // summary builds its text from the processed count and the last run's result in RenameState.
    // Its lines are joined by CRLF, with a blank line after the total.
    EXPECT_EQ(RenamingWizard::summary(wizard.processed(), RenameState().result),
              QStringLiteral("Total items processed: 2\r\n\r\nRenamed successfully: 2 files\r\nFailed to rename: 0 files"));
    // The journal is written under the home set in SetUp.
    EXPECT_TRUE(QFile::exists(home.path() + QStringLiteral("drinfo.dat"))) << "the run keeps its journal";
    // The run's undo record is marked as coming from the wizard and is enabled, like any other
    // run.
    EXPECT_EQ(RenameState().undo.origin, RunOrigin::FromWizard);
    EXPECT_TRUE(RenameState().undoEnabled);

    ScriptedPrompt undoPrompt;
    RecordingHost undoHost;
    // Undo restores only the two names the run changed; b_2.txt was never touched, so the folder
    // is back to its original three names.
    RunUndo(RenameState().undo, none, undoHost, undoPrompt, nullptr);
    EXPECT_EQ(Names(folder), (QStringList{QStringLiteral("a_1.txt"), QStringLiteral("b_2.txt"), QStringLiteral("c_3.txt")}));
}

TEST_F(WizardRun, InvalidNamesAreUncheckedRowsAndTheSummaryCountsFailures)
{
    RenamingWizard wizard;
    // The "*.txt" filter and the sub-folder flag off give three items, all checked because the
    // third argument is true.
    ASSERT_EQ(wizard.scan({folder, QStringLiteral("*.txt"), false, false}, ScanState{}, true, nullptr), 3);
    const WizardPreset* ext = FindWizardPreset(QStringLiteral("General"), QStringLiteral("Title & Extension"),
                                               QStringLiteral("Set extension to:"));
    // Each file would get the extension "md", so a_1.txt would become a_1.md.
    wizard.createRules(*ext, QStringLiteral("md"));
    // A name taken on disk before the preview is invalid there and its row starts unchecked.
    Touch(folder + QStringLiteral("b_2.md"));
    // b_2.txt would become b_2.md, which already exists, so its row is invalid and starts
    // unchecked. The other two rows start checked.
    std::vector<WizardPreviewRow> rows = wizard.preview(none, EngineControl);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].checked);
    EXPECT_FALSE(rows[1].checked);
    EXPECT_TRUE(rows[2].checked);
    // A name taken after the preview fails in the run, and the summary counts it.
    Touch(folder + QStringLiteral("c_3.md"));
    RecordingHost host;
    ScriptedPrompt prompt;
    // Two checked rows are processed. a_1.txt is renamed, but c_3.txt fails because c_3.md now
    // exists, so the summary reports 1 renamed and 1 failed.
    wizard.rename(rows, prompt, none, host);
    EXPECT_EQ(RenamingWizard::summary(wizard.processed(), RenameState().result),
              QStringLiteral("Total items processed: 2\r\n\r\nRenamed successfully: 1 files\r\nFailed to rename: 1 files"));

}

TEST(WizardQuestion, AddsTheWarningWhenACheckedRowIsInvalid)
{
    // The answers are used in order, Yes for the first question and No for the second, and
    // askToRename returns true only on Yes.
    ScriptedPrompt prompt({PromptAnswer::Yes, PromptAnswer::No});
    EXPECT_TRUE(RenamingWizard::askToRename(prompt, QStringLiteral("  Renaming Wizard"), false));
    // The third argument true means some checked row is invalid, and the question then adds the
    // warning after a blank line.
    EXPECT_FALSE(RenamingWizard::askToRename(prompt, QStringLiteral("  Renaming Wizard"), true));
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[0].text, QStringLiteral("Rename the selected item(s)?"));
    // The caption is given with two leading spaces, but the prompt receives it without them.
    EXPECT_EQ(prompt.asked[0].caption, QStringLiteral("Renaming Wizard"));
    // The question always uses the warning icon and Yes/No buttons, even when no row is invalid.
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Warning);
    EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompt.asked[1].text, QStringLiteral("Rename the selected item(s)?\r\n\r\nWarning! Some of the items "
                                                   "you have checked are marked as invalid..."));
}

} // namespace
} // namespace quelt
