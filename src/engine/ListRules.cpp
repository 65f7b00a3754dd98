/*
 * Runs two list-wide rules over the preview items: a sort rule and a rule that gives items new
 * names from the lines of a text file. ApplySortRule reads its parameters from the rule text and
 * passes them to SortPreviewArray. AssignNamesFromList reads its parameters and the file, and
 * AssignNamesFromLines then walks lines and items side by side. For each line it takes the last
 * path component, fixes invalid characters, and writes the result to the whole name, the title or
 * the extension.
 */
#include "engine/ListRules.h"

#include "engine/PreviewRunState.h"
#include "engine/RuleLine.h"
#include "engine/Sorting.h"
#include "metadata/Variables.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFiles.h"

#include <algorithm>

namespace quelt {

namespace {

// Lists made on Windows hold paths with "\", ours with "/".
QString AfterLastSeparator(const QString& line)
{
    // The larger index picks whichever separator comes later, and -1 means neither was found.
    // Example: "C:\a/b.txt" gives "b.txt".
    const qsizetype cut = std::max(line.lastIndexOf(u'/'), line.lastIndexOf(u'\\'));
    return cut < 0 ? line : line.mid(cut + 1);
}

QString Joined(const QString& title, const QString& extension)
{
    return title + u'.' + extension;
}

} // namespace

void ApplySortRule(const QString& ruleText, PreviewArray& items, qsizetype count, bool foldersOnly,
                   ProgressMeter& meter, PreviewRunState& state, const RunControl& control)
{
    qsizetype position = 0;
    const QString type = Keyword(ReadNextParam(ruleText, position));
    const QString source = Keyword(ReadNextParam(ruleText, position));
    const bool naturalOrder = Keyword(ReadNextParam(ruleText, position)) == QLatin1String("true"); // absent: off
    const std::optional<SortMode> mode = SortModeOf(type);
    // An unknown Type sorts nothing, and size modes are skipped when only folders are listed.
    if (!mode || (foldersOnly && IsSizeMode(*mode)))
        return;
    // The old names are used only when Source is exactly "old name".
    SortPreviewArray(items, count, *mode, source == QLatin1String("old name"), naturalOrder,
                     RuleName(ruleText.trimmed()), meter, state, control);
}

void AssignNamesFromLines(const QStringList& lines, int readFromLine, int insertFrom, const QString& applyToLower,
                          PreviewArray& items, qsizetype count, const ExpansionOptions& options)
{
    count = std::min<qsizetype>(count, qsizetype(items.size()));
    // Read From Line and Insert From count from 1, and values of 0 or below start at the first
    // line or item. Example: 2 and 3 put lines[1] on items[2].
    qsizetype line = std::clamp<qsizetype>(qsizetype(readFromLine) - 1, 0, lines.size());
    qsizetype target = std::max<qsizetype>(qsizetype(insertFrom) - 1, 0);
    while (line < lines.size() && target < count) {
        const QString name = FixInvalidChars(AfterLastSeparator(lines[line++]), options);
        // An empty name skips the line without using up an item.
        if (name.isEmpty())
            continue;
        PreviewItem& item = items[std::size_t(target++)];
        // An excluded item still uses up the line that was meant for it.
        if (!item.included)
            continue;
        // Any other Apply To value leaves the item unchanged, though it still uses up a line.
        if (applyToLower == QLatin1String("title & extension"))
            item.newName = name;
        else if (applyToLower == QLatin1String("title"))
            item.newName = Joined(GetFileTitle(name), GetFileExtension(item.newName));
        else if (applyToLower == QLatin1String("extension"))
            item.newName = Joined(GetFileTitle(item.newName), GetFileExtension(name));
    }
}

void AssignNamesFromList(const QString& ruleText, PreviewArray& items, qsizetype count,
                         const ExpansionOptions& options)
{
    qsizetype position = 0;
    const QString inputFile = ReadNextParam(ruleText, position);
    const int readFromLine = LeadingNumber(ReadNextParam(ruleText, position));
    const int insertFrom = LeadingNumber(ReadNextParam(ruleText, position));
    const QString applyTo = Keyword(ReadNextParam(ruleText, position));
    if (inputFile == NotFound || !platform::PathExists(inputFile))
        return;
    QStringList lines;
    platform::ReadTextFile(inputFile, lines); // an unreadable file simply gives no names
    AssignNamesFromLines(lines, readFromLine, insertFrom, applyTo, items, count, options);
}

} // namespace quelt
