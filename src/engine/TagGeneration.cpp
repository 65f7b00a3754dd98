/*
 * Derives ID3 tag values from file names. Each action names a field and cuts a piece of the name
 * between an `after` text and a `before` text. GenerateTags walks the nodes in order: a folder
 * node sets the path prefix, and each checked file runs every action through ExtractField. The
 * shared `position` lets a "from last" action continue where the previous one stopped, and
 * StoreValue files the trimmed piece into the ID3v1 or ID3v2 fields by its index in TagFieldNames.
 * Action lists come from presets or from a text file with a header line and four lines per action,
 * which ReadTagGenerationFile and WriteTagGenerationFile read and write.
 */
#include "engine/TagGeneration.h"

#include "base/LeadingNumber.h"
#include "metadata/ID3v1.h"
#include "metadata/MP3Info.h"
#include "platform/ProgramFiles.h"

#include <QFileInfo>
#include <algorithm>

namespace quelt {
namespace {

// ID3v1 texts are cut to this many characters, for example a 35-character title keeps its first
// 30.
constexpr int V1TextWidth = 30;
constexpr int V1YearWidth = 4;
constexpr std::uint8_t NoGeneratedGenre = 148;
// One action in the file takes four lines: field, before, after, from last, in TagAction's order.
constexpr int LinesPerAction = 4;
constexpr int NodesPerYield = 5;

// Where each of the 19 fields goes: an ID3v1 text (index into v1Texts), the
// ID3v1 genre or track, or an ID3v2 text (index into v2Texts).
enum class Target { V1Text, V1Genre, V1Track, V2Text };
struct FieldTarget {
    Target target;
    int index;
    int width; // ID3v1 texts: the most characters kept
};
// Indexed by a field's position in TagFieldNames, so the two lists must keep the same order and
// length. There are seven ID3v1 fields (title, artist, album, year, genre, track, comment), then
// twelve ID3v2 texts, 0 to 11.
constexpr std::array<FieldTarget, 19> FieldTargets = {{
    {Target::V1Text, 0, V1TextWidth}, {Target::V1Text, 1, V1TextWidth}, {Target::V1Text, 2, V1TextWidth},
    {Target::V1Text, 3, V1YearWidth}, {Target::V1Genre, 0, 0},          {Target::V1Track, 0, 0},
    {Target::V1Text, 4, V1TextWidth}, {Target::V2Text, 0, 0},           {Target::V2Text, 1, 0},
    {Target::V2Text, 2, 0},           {Target::V2Text, 3, 0},           {Target::V2Text, 4, 0},
    {Target::V2Text, 5, 0},           {Target::V2Text, 6, 0},           {Target::V2Text, 7, 0},
    {Target::V2Text, 8, 0},           {Target::V2Text, 9, 0},           {Target::V2Text, 10, 0},
    {Target::V2Text, 11, 0},
}};

// A preset's actions by field name without the tag version.
struct PresetAction {
    const char* field;
    // Text that ends the field; the piece stops just before it.
    const char* before;
    // Text searched for first; the piece starts right after it.
    const char* after;
    // Continue from where the previous action stopped instead of from the name's start.
    bool fromLast;
};
using Preset = std::vector<PresetAction>;

const std::vector<Preset>& Presets()
{
    // Ordered like TagPresetNames. For "(%TRACK%) ..." the track lies after "(" and before ")";
    // later fields continue from there.
    static const std::vector<Preset> presets = {
        {{"Artist", "-", "", false}, {"Title", ".mp3", "", true}},
        {{"Track", "-", "", false}, {"Artist", "-", "", true}, {"Title", ".mp3", "", true}},
        {{"Track", ")", "(", false}, {"Artist", "-", "", true}, {"Title", ".mp3", "", true}},
        {{"Title", ".mp3", "", false}},
        {{"Track", ".mp3", "Track ", false}},
        {{"Track", "-", "", false}, {"Title", ".mp3", "", true}},
        {{"Artist", "-", "", false}, {"Title", "(", "", true}, {"Year", ")", "(", true}},
        {{"Title", "-", "", false}, {"Artist", ".mp3", "", true}},
    };
    return presets;
}

int FieldIndex(const QString& field)
{
    const QStringList& names = TagFieldNames();
    for (int i = 0; i < names.size(); ++i) {
        // Field names match without regard to case; an unknown name gives -1.
        if (names[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void StoreValue(GeneratedTags& tags, const QString& field, const QString& value)
{
    // An empty piece leaves the field as an earlier action set it.
    if (value.isEmpty())
        return;
    // The tag is told by the field name's first five letters.
    const QString version = field.left(5).toLower();
    if (version == u"id3v1")
        tags.v1Generated = true;
    else if (version == u"id3v2")
        tags.v2Generated = true;
    const int index = FieldIndex(field);
    if (index < 0)
        return;
    const FieldTarget& t = FieldTargets[std::size_t(index)];
    // Trimming drops the blanks around separators, so "Artist " from "Artist - Title" is stored as
    // "Artist".
    const QString text = value.trimmed();
    switch (t.target) {
    case Target::V1Text: tags.v1Texts[std::size_t(t.index)] = text.left(t.width); break;
    case Target::V1Genre: tags.v1Genre = GenreIndexOf(text); break;
    case Target::V1Track: {
        const std::int64_t track = LeadingInteger(text, LeadingBlanks::WhiteSpace);
        // The track must fit one byte: 300 is stored as 255 and values below 0 as 0.
        tags.v1Track = std::uint8_t(std::clamp<std::int64_t>(track, 0, 255));
        break;
    }
    case Target::V2Text: tags.v2Texts[std::size_t(t.index)] = text; break;
    }
}

QString FailedLine(const QString& path, int line, const QString& why)
{
    return QStringLiteral("\"%1\" is not a tag generation list (line %2: %3).").arg(path).arg(line).arg(why);
}

} // namespace

// Positions in this list are the field indexes used by FieldTargets, StoreValue and the preview
// columns.
const QStringList& TagFieldNames()
{
    static const QStringList names = {
        QStringLiteral("ID3v1 Title"),    QStringLiteral("ID3v1 Artist"),    QStringLiteral("ID3v1 Album"),
        QStringLiteral("ID3v1 Year"),     QStringLiteral("ID3v1 Genre"),     QStringLiteral("ID3v1 Track"),
        QStringLiteral("ID3v1 Comment"),  QStringLiteral("ID3v2 Title"),     QStringLiteral("ID3v2 Artist"),
        QStringLiteral("ID3v2 Album"),    QStringLiteral("ID3v2 Year"),      QStringLiteral("ID3v2 Genre"),
        QStringLiteral("ID3v2 Track"),    QStringLiteral("ID3v2 Comment"),   QStringLiteral("ID3v2 Composer"),
        QStringLiteral("ID3v2 Orig. Artist"), QStringLiteral("ID3v2 Copyright"), QStringLiteral("ID3v2 URL"),
        QStringLiteral("ID3v2 Encoded By"),
    };
    return names;
}

const QStringList& GeneratedFrameIds()
{
    // The twelve frame ids follow the ID3v2 field names in the same order.
    static const QStringList ids = {
        QStringLiteral("TIT2"), QStringLiteral("TPE1"), QStringLiteral("TALB"), QStringLiteral("TYER"),
        QStringLiteral("TCON"), QStringLiteral("TRCK"), QStringLiteral("COMM"), QStringLiteral("TCOM"),
        QStringLiteral("TOPE"), QStringLiteral("TCOP"), QStringLiteral("WXXX"), QStringLiteral("TENC"),
    };
    return ids;
}

const QStringList& TagPresetNames()
{
    static const QStringList names = {
        QStringLiteral("%ARTIST% - %TITLE%.mp3"),         QStringLiteral("%TRACK% - %ARTIST% - %TITLE%.mp3"),
        QStringLiteral("(%TRACK%) %ARTIST% - %TITLE%.mp3"), QStringLiteral("%TITLE%.mp3"),
        QStringLiteral("Track %TRACK%.mp3"),              QStringLiteral("%TRACK% - %TITLE%.mp3"),
        QStringLiteral("%ARTIST% - %TITLE% (%YEAR%).mp3"), QStringLiteral("%TITLE% - %ARTIST%.mp3"),
    };
    return names;
}

TagActionList PresetActions(int index, PresetTags tags)
{
    TagActionList actions;
    // An index outside the presets gives an empty list.
    if (index < 0 || index >= int(Presets().size()))
        return actions;
    QStringList versions;
    // ID3v1 actions come first; with both tags every preset action appears twice. Index 0 then
    // gives ID3v1 Artist, ID3v1 Title, ID3v2 Artist and ID3v2 Title.
    if (tags != PresetTags::ID3v2)
        versions.append(QStringLiteral("ID3v1"));
    if (tags != PresetTags::ID3v1)
        versions.append(QStringLiteral("ID3v2"));
    for (const QString& version : versions) {
        for (const PresetAction& a : Presets()[std::size_t(index)]) {
            actions.push_back({version + u' ' + QLatin1String(a.field), QLatin1String(a.before),
                               QLatin1String(a.after), a.fromLast ? QStringLiteral("True") : QStringLiteral("False")});
        }
    }
    return actions;
}

// `position` is 1-based. For "Artist - Title.mp3", Artist (before "-") gives "Artist " and sets
// position 9. Title (before ".mp3", from last) then starts at index 8, ends at 14 where ".mp3"
// begins, gives " Title" and sets position 19.
QString ExtractField(const QString& name, const QString& before, const QString& after, bool fromLast, int* position)
{
    // Names of zero or one character give nothing and leave `position` untouched.
    if (name.size() <= 1)
        return {};
    if (!fromLast)
        *position = 1;
    // A position past the end is clamped, so a later search starts at the end and finds nothing.
    const qsizetype from = std::clamp<qsizetype>(*position - 1, 0, name.size());
    qsizetype start = from; // 0-based from here on
    if (!after.isEmpty()) {
        const qsizetype found = name.indexOf(after, from, Qt::CaseInsensitive);
        // When `after` is not found, the piece starts at the current position instead of failing.
        if (found >= 0)
            start = found + after.size();
    }
    qsizetype end = name.size();
    if (!before.isEmpty()) {
        end = name.indexOf(before, start, Qt::CaseInsensitive);
        // When `before` is not found, the piece is empty and `position` stays as it was.
        if (end < 0)
            return {};
    }
    *position = int(end + before.size() + 1);
    return name.mid(start, end - start);
}

QStringList GeneratedTags::previewRow() const
{
    // Twenty columns in all, one per TagPreviewColumns entry; a track of 0 shows as an empty cell.
    QStringList row{path, v1Texts[0], v1Texts[1], v1Texts[2], v1Texts[3], GenreList()[v1Genre],
                    v1Track == 0 ? QString() : QString::number(v1Track), v1Texts[4]};
    for (const QString& text : v2Texts)
        row.append(text);
    return row;
}

const QStringList& TagPreviewColumns()
{
    static const QStringList columns = QStringList{QStringLiteral("Filename")} + TagFieldNames();
    return columns;
}

std::vector<GeneratedTags> GenerateTags(const std::vector<TagGenerationNode>& nodes, const TagActionList& actions,
                                        ProgressMeter& meter, RunControl& control)
{
    std::vector<GeneratedTags> records;
    if (nodes.empty())
        return records;
    RunningScope running(control.running);
    // The stop request is cleared here, so a stop left from an earlier run does not end this one.
    control.stopRequested = false;
    ProgressSink& sink = meter.sink();
    sink.setBusy(true);
    meter.setItemMaximum(qint64(nodes.size()));
    QString folder;
    qint64 done = 0;
    for (const TagGenerationNode& node : nodes) {
        // A folder node's text is the prefix for the file nodes that follow, up to the next folder
        // node.
        if (node.isFolder) {
            folder = node.text;
        } else if (node.checked) {
            GeneratedTags tags;
            tags.path = folder + node.text;
            tags.isMP3 = IsValidMP3(tags.path);
            // Each file starts its actions at the beginning of its name.
            int position = 1;
            for (const TagAction& action : actions) {
                // Any text other than "false", in any case, counts as true.
                const bool fromLast = action.fromLast.toLower() != u"false";
                StoreValue(tags, action.field, ExtractField(node.text, action.before, action.after, fromLast, &position));
            }
            records.push_back(std::move(tags));
        }
        // Folder and unchecked nodes count too, so progress runs over all nodes.
        ++done;
        if (done % NodesPerYield == 0)
            meter.yield();
        // On a stop, the node just handled is kept and the loop ends before the progress update.
        if (control.pollStop())
            break;
        meter.setItemValue(done);
        sink.setItemProgress(done, meter.itemMaximum());
        sink.setAction(QStringLiteral("Generating preview... %1%").arg(meter.itemPercent()));
    }
    sink.setBusy(false);
    if (control.stopRequested)
        sink.DoAction();
    return records;
}

std::optional<TagActionList> ReadTagGenerationFile(const QString& path, QString* error)
{
    QStringList lines;
    if (!platform::ReadTextFile(path, lines)) {
        *error = QStringLiteral("File could not be loaded!");
        return std::nullopt;
    }
    // A last line break gives no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty() || lines.first().trimmed() != TagGenerationHeader) {
        *error = FailedLine(path, 1, QStringLiteral("the first line is not \"%1\"").arg(TagGenerationHeader));
        return std::nullopt;
    }
    TagActionList actions;
    for (qsizetype at = 1; at < lines.size(); at += LinesPerAction) {
        const int lineNumber = int(at + 1);
        if (at + LinesPerAction > lines.size()) {
            *error = FailedLine(path, lineNumber, QStringLiteral("an action needs four lines"));
            return std::nullopt;
        }
        TagAction action{lines[at], lines[at + 1], lines[at + 2], lines[at + 3]};
        const int field = FieldIndex(action.field);
        if (field < 0) {
            *error = FailedLine(path, lineNumber, QStringLiteral("unknown field \"%1\"").arg(action.field));
            return std::nullopt;
        }
        // The field is stored in its canonical spelling, whatever case the file used.
        action.field = TagFieldNames()[field];
        const QString fromLast = action.fromLast.trimmed().toLower();
        if (fromLast != u"true" && fromLast != u"false") {
            *error = FailedLine(path, lineNumber + 3, QStringLiteral("\"%1\" is neither True nor False").arg(action.fromLast));
            return std::nullopt;
        }
        action.fromLast = fromLast == u"true" ? QStringLiteral("True") : QStringLiteral("False");
        actions.push_back(std::move(action));
    }
    return actions;
}

bool WriteTagGenerationFile(const QString& path, const TagActionList& actions)
{
    // The header comes first, then four lines per action, exactly as ReadTagGenerationFile expects
    // them.
    QStringList lines{TagGenerationHeader};
    for (const TagAction& a : actions)
        lines << a.field << a.before << a.after << a.fromLast;
    return platform::WriteTextFile(path, lines);
}

} // namespace quelt
