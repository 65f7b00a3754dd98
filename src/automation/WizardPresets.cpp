/*
 * Builds the wizard's catalogue of preset rename tasks from three static tables. Each preset is a
 * category, a sub-category, a task label and its rule lines. RuleTable rows carry explicit rules,
 * MP3 patterns are expanded once for each tag variant, and NewNameTable rows each become a single
 * create-a-new-name rule. BuildPresets runs once on the first call of WizardPresets() and reorders
 * everything by the Structure table, which also drives the category and sub-category lists. The
 * query functions search that cached vector by exact text, and CreateRules copies a preset's rules
 * and fills in its {value} placeholder.
 */
#include "automation/WizardPresets.h"

#include <array>
#include <utility>

namespace quelt {
namespace {

// The category under which every generated create-a-new-name rule is filed, and which several
// RuleTable rules use too.
constexpr const char* TitleExtension = "Title & Extension";

// One rule line: the category it is filed under and its full rule text, with parameters in
// <Name=Value> form.
struct RuleRow {
    const char* category;
    const char* text;
};

// Array slots after the last rule given are value-initialised, which makes their category null and
// lets BuildPresets skip them.
struct PresetRow {
    const char* category;
    const char* subCategory;
    const char* task;
    std::array<RuleRow, 3> rules; // unused rules have a null category
};

/// A task of one "Create a new name" rule on the title, {text} given.
struct NewNameRow {
    const char* category;
    const char* subCategory;
    const char* task;
    const char* text;
};

// Shared by both auto-numbering tasks, so the two sort the list the same way before numbering.
constexpr const char* SortByName = "Sort the list: <Sorting Type=Name (Ascending)> <Sorting Source=Old Name>";

// The first entry's {value} placeholder is filled by CreateRules from the user's input;
// WizardTaskTakesValue decides which task asks for that value.
const PresetRow RuleTable[] = {
    {"General", "Title & Extension", "Set extension to:",
     {{{TitleExtension, "Create a new name: <New Text={value}> <Apply To=Extension>"}}}},
    {"General", "Title & Extension", "Add the creation time and date from the left",
     {{{TitleExtension, "Attach text to edge of name: <Insert What=%file_created_date[dd-mm-yyyy]% - "
                        "%file_created_time[hh-mm]% - > <Insert Where=Start> <Apply To=Title>"}}}},
    {"General", "Title & Extension", "Replace spaces with underscores",
     {{{TitleExtension, "Find and replace text: <Find What= > <Replace With=_> <Apply To=Title>"}}}},
    {"General", "Title & Extension", "Replace underscores with spaces",
     {{{TitleExtension, "Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>"}}}},
    {"General", "Auto-Numbering", "Sort by name and set as auto-number",
     {{{"Sorting", SortByName},
       {"Auto Numbering", "Set title as auto-number: <Numbering Type=Decimal> <Start With=1> <Increment By=1> "
                          "<Minimum Width=2> <Reset On Path Change=True>"}}}},
    {"General", "Auto-Numbering", "Sort by name and add auto-number from the left",
     {{{"Sorting", SortByName},
       {TitleExtension, "Attach text to edge of name: <Insert What= - > <Insert Where=Start> <Apply To=Title>"},
       {"Auto Numbering", "Insert auto-number at edge of title: <Numbering Type=Decimal> <Start With=1> "
                          "<Increment By=1> <Minimum Width=2> <Reset On Path Change=True> <Insert Where=Start>"}}}},
    {"General", "Letters", "Make first letter up",
     {{{"Letters", "Change capitalization: <Capitalization Type=First Letter Up> <Apply To=Title>"}}}},
    {"General", "Letters", "Make all letters lowercase",
     {{{"Letters", "Change capitalization: <Capitalization Type=lower case> <Apply To=Title>"}}}},
    {"General", "Letters", "Make only the first word's letter up, else down",
     {{{"Letters", "Change capitalization: <Capitalization Type=lower case> <Apply To=Title>"},
       {"Letters", "Change capitalization (Advanced): <Capitalization Type=First Letter Up> <Apply To=Title> "
                   "<Number Of Words=1> <Search Direction=Left to Right>"}}}},
    {"General", "Spaces", "Remove trailing and leading spaces",
     {{{"Spaces", "Remove spaces: <Type=Leading & Trailing> <Apply To=Title & Extension>"}}}},
    {"General", "Spaces", "Convert multiple spaces into one",
     {{{"Spaces", "Convert multiple spaces into one: <Apply To=Title & Extension>"}}}},
    {"Midi Files", "Specification", "Add the number of tracks from the left of the name",
     {{{TitleExtension, "Attach text to edge of name: <Insert What=%midi_tracks% - > <Insert Where=Start> "
                        "<Apply To=Title>"}}}},
    {"Midi Files", "Specification", "Add the tempo (in bpm) from the left of the name",
     {{{TitleExtension, "Attach text to edge of name: <Insert What=%midi_track_tempo=0% - > <Insert Where=Start> "
                        "<Apply To=Title>"}}}},
};

// The MP3 tasks: one pattern per task, in which {A}, {T}, {L} and {K} stand for
// artist, title, album and track; each sub-category gives the letters its variables.
struct Mp3Pattern {
    const char* task;
    const char* pattern;
};
// Each pattern is expanded once for each Mp3Variants entry, so eight patterns and three variants
// give 24 presets. The %mp3_bitrate% and %mp3_playtime% variables are left as they stand by every
// variant.
const Mp3Pattern Mp3Patterns[] = {
    {"Rename to Artist - Title", "{A} - {T}"},
    {"Rename to Title - Artist", "{T} - {A}"},
    {"Rename to Album - Artist - Title", "{L} - {A} - {T}"},
    {"Rename to Track - Artist - Title", "{K} - {A} - {T}"},
    {"Rename to Artist - Track - Title", "{A} - {K} - {T}"},
    {"Rename to Track - Title", "{K} - {T}"},
    {"Rename to Bitrate - Artist - Title", "%mp3_bitrate% - {A} - {T}"},
    {"Rename to PlayTime - Artist - Title", "%mp3_playtime% - {A} - {T}"},
};
// Four letter-to-variable pairs, substituted as plain text in this order.
struct Mp3Variant {
    const char* subCategory;
    std::array<std::pair<const char*, const char*>, 4> letters;
};
// In the first variant each letter becomes a chain that falls back from the ID3v1 tag to ID3v2 and
// then to a constant; the other two variants read one tag version only.
const Mp3Variant Mp3Variants[] = {
    {"Express Renaming (Recommended)",
     {{{"{A}", "%id3v1_artist ELSE id3v2_artist ELSE const=No Artist%"},
       {"{T}", "%id3v1_title ELSE id3v2_title ELSE const=No Title%"},
       {"{L}", "%id3v1_album ELSE id3v2_album ELSE const=No Album%"},
       {"{K}", "%id3v1_track ELSE id3v2_track ELSE const=No Track%"}}}},
    {"ID3v1.x Only (Normal tag format)",
     {{{"{A}", "%id3v1_artist%"}, {"{T}", "%id3v1_title%"}, {"{L}", "%id3v1_album%"}, {"{K}", "%id3v1_track%"}}}},
    {"ID3v2.x Only (Extended tag format)",
     {{{"{A}", "%id3v2_artist%"}, {"{T}", "%id3v2_title%"}, {"{L}", "%id3v2_album%"}, {"{K}", "%id3v2_track%"}}}},
};

// Each text becomes the New Text of a create-a-new-name rule applied to the title. The final order
// comes from Structure, so a row whose category or sub-category is not listed there is dropped.
const NewNameRow NewNameTable[] = {
    {"Midi Files", "Track Information", "Rename to Track 00 - Track 01", "%midi_track_title=0% - %midi_track_title=1%"},
    {"Midi Files", "Track Information", "Rename to Comment - Track 00 - Track 01",
     "%midi_track_comment=0% - %midi_track_title=0% - %midi_track_title=1%"},
    {"Midi Files", "Track Information", "Rename to Marker - Track 00 - Track 01",
     "%midi_track_marker=0% - %midi_track_title=0% - %midi_track_title=1%"},

    {"JPEG Files", "Mixed Information (Recommended)", "[Model - Image Width x Image Height] Original Name",
     "[%jpeg_model% - %jpeg_width% x %jpeg_height%] %file_title%"},
    {"JPEG Files", "Mixed Information (Recommended)", "[Manufacturer - Image Width x Image Height] Original Name",
     "[%jpeg_manufacturer% - %jpeg_width% x %jpeg_height%] %file_title%"},
    {"JPEG Files", "Mixed Information (Recommended)", "Original Date - Image Width x Image Height",
     "%jpeg_date-taken% - %jpeg_width% x %jpeg_height%"},
    {"JPEG Files", "Mixed Information (Recommended)", "[FN=F-Number; SH=Shutter Speed] Original Name",
     "[FN=%jpeg_fnum%; SH=%jpeg_shutter-speed%] %file_title%"},
    {"JPEG Files", "Mixed Information (Recommended)", "[FL=Focal-Length; Image Width x Image Height] Original Name",
     "[FL=%jpeg_focal-length%; %jpeg_width% x %jpeg_height%] %file_title%"},
    {"JPEG Files", "Mixed Information (Recommended)", "[FN=F-Number; SH=Shutter Speed; ISO=ISO Speed] Original Name",
     "[FN=%jpeg_fnum%; SH=%jpeg_shutter-speed%; ISO=%jpeg_iso-speed%] %file_title%"},
    {"JPEG Files", "Mixed Information (Recommended)",
     "[FL=Focal-Length; FN=F-Number; SH=Shutter Speed; ISO=ISO Speed] Original Name",
     "[FL=%jpeg_focal-length%; FN=%jpeg_fnum%; SH=%jpeg_shutter-speed%; ISO=%jpeg_iso-speed%] %file_title%"},
    {"JPEG Files", "Mixed Information (Recommended)", "[Flash=Yes/No] Original Date - Image Width x Image Height",
     "[Flash=%jpeg_flash%] %jpeg_date-taken% - %jpeg_width% x %jpeg_height%"},
    {"JPEG Files", "Image Specifications", "[Image Width x Image Height] Original Name",
     "[%jpeg_width% x %jpeg_height%] %file_title%"},
    {"JPEG Files", "Image Specifications", "[Image Modification Date] Original Name", "[%jpeg_date%] %file_title%"},
    {"JPEG Files", "Image Specifications", "[Image X-Resolution x Image Y-Resolution] Original Name",
     "[%jpeg_xres% x %jpeg_yres%] %file_title%"},
    {"JPEG Files", "Camera Specifications", "[Model] Original Name", "[%jpeg_model%] %file_title%"},
    {"JPEG Files", "Camera Specifications", "[Manufacturer] Original Date", "[%jpeg_manufacturer%] %file_title%"},
    {"JPEG Files", "Camera Specifications", "[Owner] Original Name", "[%jpeg_owner%] %file_title%"},
    {"JPEG Files", "Camera Specifications", "[FN=F-Number] Original Name", "[FN=%jpeg_fnum%] %file_title%"},
    {"JPEG Files", "Camera Specifications", "[FL=Focal Length] Original Name", "[FL=%jpeg_focal-length%] %file_title%"},
    {"JPEG Files", "Camera Specifications", "[SH=Shutter Speed] Original Name",
     "[SH=%jpeg_shutter-speed%] %file_title%"},
    {"JPEG Files", "Camera Specifications", "[ISO=ISO Speed] Original Name", "[ISO=%jpeg_iso-speed%] %file_title%"},
    {"JPEG Files", "Camera Specifications", "[Flash=Yes/No] Original Name", "[Flash=%jpeg_flash%] %file_title%"},

    {"Documents", "Summary Information Only", "Rename to Title", "%doc_title%"},
    {"Documents", "Summary Information Only", "Rename to Author - Title", "%doc_author% - %doc_title%"},
    {"Documents", "Summary Information Only", "Rename to Company - Title", "%doc_company% - %doc_title%"},
    {"Documents", "Summary Information Only", "Rename to Company - Author - Title",
     "%doc_company% - %doc_author% - %doc_title%"},
    {"Documents", "Summary Information Only", "Rename to Category - Author - Title",
     "%doc_category% - %doc_author% - %doc_title%"},
    {"Documents", "Summary Information Only", "Rename to Title [Application]", "%doc_title% [%doc_application%]"},
    {"Documents", "Mixed Information", "Rename to Date Created [dd-mm-yyyy] - Title",
     "%doc_date_created[dd-mm-yyyy]% - %doc_title%"},
    {"Documents", "Mixed Information", "Rename to Date Saved [dd-mm-yyyy] - Title",
     "%doc_date_saved[dd-mm-yyyy]% - %doc_title%"},
    {"Documents", "Mixed Information", "Rename to Title [Revision Number]", "%doc_title% [%doc_revision_num%]"},
    {"Documents", "Mixed Information", "Rename to Title [Page Count]", "%doc_title% [%doc_page_count%]"},
    {"Documents", "Mixed Information", "Rename to Title [Paragraph Count]", "%doc_title% [%doc_paragraph_count%]"},
    {"Documents", "Mixed Information", "Rename to Title [Word Count]", "%doc_title% [%doc_word_count%]"},
    {"Documents", "Mixed Information", "Rename to Author - Title [Last Edited By]",
     "%doc_author% - %doc_title% [%doc_last_edited_by%]"},
};

/// The order of the categories and their sub-categories.
const std::pair<const char*, std::array<const char*, 4>> Structure[] = {
    {"General", {"Title & Extension", "Auto-Numbering", "Letters", "Spaces"}},
    {"MP3 Files",
     {"Express Renaming (Recommended)", "ID3v1.x Only (Normal tag format)", "ID3v2.x Only (Extended tag format)"}},
    {"Midi Files", {"Specification", "Track Information"}},
    {"JPEG Files", {"Mixed Information (Recommended)", "Image Specifications", "Camera Specifications"}},
    {"Documents", {"Summary Information Only", "Mixed Information"}},
};

// Every rule is created enabled, with an empty third field.
RuleLine Rule(const QString& category, const QString& text)
{
    return RuleLine{category, text, QString(), true};
}

// The text is inserted as it stands, without escaping, between the fixed rule prefix and the title
// suffix.
QString NewNameRule(const QString& text)
{
    return QStringLiteral("Create a new name: <New Text=") + text + QStringLiteral("> <Apply To=Title>");
}

std::vector<WizardPreset> BuildPresets()
{
    std::vector<WizardPreset> all;
    // RuleTable rows keep each rule's own category, unlike the generated presets, which all file
    // their single rule under TitleExtension.
    for (const PresetRow& row : RuleTable) {
        WizardPreset preset{QString::fromUtf8(row.category), QString::fromUtf8(row.subCategory),
                            QString::fromUtf8(row.task), {}};
        for (const RuleRow& rule : row.rules) {
            if (rule.category)
                preset.rules.push_back(Rule(QString::fromUtf8(rule.category), QString::fromUtf8(rule.text)));
        }
        all.push_back(std::move(preset));
    }
    for (const Mp3Variant& variant : Mp3Variants) {
        for (const Mp3Pattern& pattern : Mp3Patterns) {
            // For the ID3v1 variant and the pattern "{K} - {A} - {T}" this yields "%id3v1_track% -
            // %id3v1_artist% - %id3v1_title%".
            QString text = QString::fromUtf8(pattern.pattern);
            for (const auto& [letter, variable] : variant.letters)
                text.replace(QLatin1String(letter), QLatin1String(variable));
            // MP3 presets are all filed under MP3 Files with the variant's name as the
            // sub-category, so each pattern label appears once per variant.
            all.push_back({QStringLiteral("MP3 Files"), QString::fromUtf8(variant.subCategory),
                           QString::fromUtf8(pattern.task), {Rule(QString::fromUtf8(TitleExtension), NewNameRule(text))}});
        }
    }
    for (const NewNameRow& row : NewNameTable) {
        all.push_back({QString::fromUtf8(row.category), QString::fromUtf8(row.subCategory), QString::fromUtf8(row.task),
                       {Rule(QString::fromUtf8(TitleExtension), NewNameRule(QString::fromUtf8(row.text)))}});
    }
    // In the order of the lists: category, then sub-category, then the tables' order.
    std::vector<WizardPreset> ordered;
    // A preset is copied once for each Structure slot that names its category and sub-category. A
    // pair listed twice would duplicate it, and a pair listed nowhere leaves it out.
    ordered.reserve(all.size());
    for (const auto& [category, subCategories] : Structure) {
        for (const char* sub : subCategories) {
            // Sub-category arrays with fewer than four names have null trailing slots: MP3 Files
            // has three names and Midi Files two.
            if (!sub)
                continue;
            // Scanning every preset for each sub-category keeps the tables' own order within that
            // sub-category.
            for (const WizardPreset& preset : all) {
                if (preset.category == QLatin1String(category) && preset.subCategory == QLatin1String(sub))
                    ordered.push_back(preset);
            }
        }
    }
    return ordered;
}

} // namespace

const std::vector<WizardPreset>& WizardPresets()
{
    // Built on the first call only; C++ initialises a function-local static just once, even when
    // first calls are concurrent.
    static const std::vector<WizardPreset> presets = BuildPresets();
    return presets;
}

// With foldersOnly set, the loop stops after adding the first entry of Structure, General.
QStringList WizardCategories(bool foldersOnly)
{
    QStringList categories;
    for (const auto& [category, subCategories] : Structure) {
        (void)subCategories;
        categories << QString::fromUtf8(category);
        if (foldersOnly)
            break;
    }
    return categories;
}

// An unknown category returns an empty list, and null slots in Structure are skipped.
QStringList WizardSubCategories(const QString& category)
{
    QStringList subs;
    for (const auto& [name, subCategories] : Structure) {
        if (category != QLatin1String(name))
            continue;
        for (const char* sub : subCategories) {
            if (sub)
                subs << QString::fromUtf8(sub);
        }
    }
    return subs;
}

// Labels come in the order BuildPresets left them; an unknown pair gives an empty list.
QStringList WizardTasks(const QString& category, const QString& subCategory)
{
    QStringList tasks;
    // The comparisons are exact, so a label that differs in case or spacing finds nothing.
    for (const WizardPreset& preset : WizardPresets()) {
        if (preset.category == category && preset.subCategory == subCategory)
            tasks << preset.task;
    }
    return tasks;
}

// Returns a pointer into the static vector, which stays valid for the rest of the program; nullptr
// when no preset matches all three texts.
const WizardPreset* FindWizardPreset(const QString& category, const QString& subCategory, const QString& task)
{
    for (const WizardPreset& preset : WizardPresets()) {
        if (preset.category == category && preset.subCategory == subCategory && preset.task == task)
            return &preset;
    }
    return nullptr;
}

// Decided from the task label alone, without the category or sub-category.
bool WizardTaskTakesValue(const QString& task)
{
    return task == WizardSetExtensionTask;
}

// Works on a copy, so the cached preset keeps its placeholder. Every {value} occurrence is
// replaced, and a rule without one stays unchanged.
std::vector<RuleLine> CreateRules(const WizardPreset& preset, const QString& value)
{
    std::vector<RuleLine> rules = preset.rules;
    for (RuleLine& rule : rules) {
        rule.text.replace(QLatin1String("{value}"), value);
        // Forces every returned rule on, whatever the preset stored.
        rule.enabled = true;
    }
    return rules;
}

} // namespace quelt
