// Operations of the "Title & Extension" rules, "Set maximum name length" and the
// three settings rules of "Miscellaneous" that change how later rules work.
// Positions and lengths count code points (see CodePoints.h).

#include "base/TextBuild.h"
#include "engine/CodePoints.h"
#include "engine/RegexService.h"
#include "engine/RuleLine.h"
#include "engine/RuleOps.h"
#include "platform/ProgramFiles.h"

#include <QStringBuilder>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <limits>

namespace quelt {

namespace {

// Takes the values of a compiled rule one after the other, in catalogue order.
class ParamReader {
public:
    // Keeps a reference to the rule, so the rule must outlive the reader. Every accessor takes the
    // next value whichever field it returns, so the calls must follow the order of the rule's
    // values in the catalogue.
    explicit ParamReader(const CompiledRule& rule) : rule_(rule) {}
    const QString& text() { return next().text; }
    int number() { return next().number; }
    const QString& keyword() { return next().keyword; }
    const ApplyTarget& target() { return next().target; }

private:
    const RuleValue& next() { return rule_.value(index_++); }

    const CompiledRule& rule_;
    std::size_t index_ = 0;
};

const QString LeftToRight = QStringLiteral("left to right");
const QString RightToLeft = QStringLiteral("right to left");
const QString TrueKeyword = QStringLiteral("true");

// Reads the run state at each call, so a "Set the text comparison type" rule earlier in the list
// changes how every later rule compares.
Qt::CaseSensitivity CaseOf(const RuleOpContext& context)
{
    return CaseFor(context.state.ignoreCase);
}

// Hands the full-names setting to ApplyToNameParts; when that call reports false, the rule is
// marked failed for this item.
void Dispatch(RuleOpContext& context, NameParts& parts, const ApplyTarget& target, auto&& op)
{
    if (!ApplyToNameParts(parts, target, context.state.fullNames, op))
        context.failed = true;
}

// Every occurrence of `find`, left to right without overlap, up to `limit`.
QString ReplaceLeftToRight(const QString& text, const QString& find, const QString& with, Qt::CaseSensitivity cs,
                           qsizetype limit)
{
    QString out;
    qsizetype copied = 0;
    qsizetype count = 0;
    // Each search starts at `copied`, the end of the last match in the original text, so matches
    // never overlap and inserted text is never searched. Example: "aaaa", find "aa", with "b"
    // gives matches at 0 and 2, so the result is "bb".
    for (qsizetype at = FindText(text, find, 0, cs); at >= 0 && count < limit;
         at = FindText(text, find, copied, cs), ++count) {
        out += QStringView(text).sliced(copied, at - copied);
        out += with;
        copied = at + find.size();
    }
    // With no match the original string is returned as it is.
    if (count == 0)
        return text;
    // The tail after the last replaced occurrence.
    out += QStringView(text).sliced(copied);
    return out;
}

// Candidates from the last possible position down to the first; each match is
// replaced in place and the walk goes on one character to its left.
QString ReplaceRightToLeft(QString text, const QString& find, const QString& with, Qt::CaseSensitivity cs,
                           qsizetype limit)
{
    // An empty search text, or one longer than the text, changes nothing.
    if (find.isEmpty() || find.size() > text.size())
        return text;
    qsizetype count = 0;
    // Starts at the last index where a whole match fits. Example: "aaa", find "aa", with "x"
    // matches at 1 first and gives "ax". At index 0 "ax" no longer matches, while left to right
    // gives "xa".
    for (qsizetype at = text.size() - find.size(); at >= 0 && count < limit; --at) {
        if (!TextAt(text, at, find, cs))
            continue;
        text.replace(at, find.size(), with);
        ++count;
    }
    return text;
}

void CreateNewName(RuleOpContext& context, const CompiledRule& rule, NameParts& parts)
{
    ParamReader read(rule);
    // A reference into the rule, which lives through the lambda's use.
    const QString& newText = read.text();
    Dispatch(context, parts, read.target(), [&](QString& part, NamePart) {
        part = newText;
        return true;
    });
}

void FindAndReplace(RuleOpContext& context, const CompiledRule& rule, NameParts& parts)
{
    ParamReader read(rule);
    const QString& find = read.text();
    const QString& with = read.text();
    const Qt::CaseSensitivity cs = CaseOf(context);
    Dispatch(context, parts, read.target(), [&](QString& part, NamePart) {
        // No limit on the number of replacements.
        part = ReplaceLeftToRight(part, find, with, cs, std::numeric_limits<qsizetype>::max());
        return true;
    });
}

void FindAndReplaceAdvanced(RuleOpContext& context, const CompiledRule& rule, NameParts& parts)
{
    ParamReader read(rule);
    // The count comes first among the values, and 0 or a negative count still replaces once.
    const qsizetype maximum = std::max(read.number(), 1);
    const QString& find = read.text();
    const QString& with = read.text();
    // Any keyword other than "right to left" replaces left to right.
    const bool rightToLeft = read.keyword() == RightToLeft;
    const Qt::CaseSensitivity cs = CaseOf(context);
    Dispatch(context, parts, read.target(), [&](QString& part, NamePart) {
        part = rightToLeft ? ReplaceRightToLeft(part, find, with, cs, maximum)
                           : ReplaceLeftToRight(part, find, with, cs, maximum);
        return true;
    });
}

// The pattern is compiled once per run, with the comparison type in force when
// the rule is reached.
void CompileRegex(CompiledRule& rule, const PreviewRunState& state)
{
    rule.data.emplace<ScriptRegex>(rule.value(0).text, state.ignoreCase, false);
}

void RegexReplaceRule(RuleOpContext& context, const CompiledRule& rule, NameParts& parts)
{
    ParamReader read(rule);
    // Read only to move past the pattern value.
    read.text(); // Search Pattern: compiled by CompileRegex
    const QString& with = read.text();
    const bool global = read.keyword() == TrueKeyword;
    const ApplyTarget& applyTo = read.target();
    // Without a compiled regex in the rule's data the rule changes nothing and does not fail.
    const ScriptRegex* regex = std::get_if<ScriptRegex>(&rule.data);
    if (!regex)
        return;
    // This rule treats title and extension separately even in full-name mode.
    // A search that gives up at the step limit fails the rule for this item: the
    // name must not pass as done while the pattern was never decided.
    bool limitHit = false;
    // The false flag keeps title and extension apart. A replace that gives nullopt leaves the part
    // as it was.
    ApplyToParts(parts, applyTo, false, [&](QString& part) {
        if (std::optional<QString> replaced = regex->replace(part, with, global, &limitHit))
            part = std::move(*replaced);
        return true;
    });
    if (limitHit)
        context.failed = true;
}

void AttachText(RuleOpContext& context, const CompiledRule& rule, NameParts& parts)
{
    ParamReader read(rule);
    const QString& insert = read.text();
    // Any keyword other than "start" attaches at the end.
    const bool atStart = read.keyword() == QLatin1String("start");
    Dispatch(context, parts, read.target(), [&](QString& part, NamePart) {
        part = atStart ? JoinText({insert, part}) : JoinText({part, insert});
        return true;
    });
}

void AddTextAtPosition(RuleOpContext& context, const CompiledRule& rule, NameParts& parts)
{
    ParamReader read(rule);
    const QString& insert = read.text();
    const qsizetype position = read.number();
    const bool leftToRight = read.keyword() == LeftToRight;
    Dispatch(context, parts, read.target(), [&](QString& part, NamePart) {
        const qsizetype n = CodePointCount(part);
        // The position is clamped to 1..n+1 and counted in code points. Example: "abc" with
        // position 10 gives p = 4. Left to right that inserts after "c"; right to left it steps 3
        // code points back from the end and inserts before "a".
        const qsizetype p = std::clamp<qsizetype>(position, 1, n + 1);
        const qsizetype at = leftToRight ? CodePointOffset(part, p - 1) : CodePointOffsetFromEnd(part, p - 1);
        part.insert(at, insert);
        return true;
    });
}

void RemoveFromPosition(RuleOpContext& context, const CompiledRule& rule, NameParts& parts)
{
    ParamReader read(rule);
    // Start values of 0 or below act as 1 for the kept prefix, but they still shorten the drop.
    // Example: start 0 and length 3 give dropEnd 2.
    const qsizetype start = read.number();
    const qsizetype length = std::max(read.number(), 0);
    const bool rightToLeft = read.keyword() == RightToLeft;
    Dispatch(context, parts, read.target(), [&](QString& part, NamePart) {
        const qsizetype n = CodePointCount(part);
        // A start past the last code point reports the part as failed.
        if (start > n)
            return false;
        // Counted from the chosen edge: keep `keep` code points, drop up to `length` after them.
        const qsizetype keep = std::max<qsizetype>(start - 1, 0);
        // Example: "abcdef", start 2, length 3 gives keep 1 and dropEnd 4. Left to right that
        // removes "bcd" and leaves "aef"; right to left it removes "cde" and leaves "abf".
        const qsizetype dropEnd = std::clamp<qsizetype>(start - 1 + length, keep, n);
        auto offset = [&](qsizetype count) {
            return rightToLeft ? CodePointOffsetFromEnd(part, count) : CodePointOffset(part, count);
        };
        const qsizetype a = offset(keep);
        const qsizetype b = offset(dropEnd);
        // Counted from the end, offset(keep) lies right of offset(dropEnd), hence the min and abs.
        part.remove(std::min(a, b), std::abs(b - a));
        return true;
    });
}

void RemoveFromEdge(RuleOpContext& context, const CompiledRule& rule, NameParts& parts)
{
    ParamReader read(rule);
    const qsizetype count = std::max(read.number(), 0);
    const bool fromStart = read.keyword() == QLatin1String("start");
    Dispatch(context, parts, read.target(), [&](QString& part, NamePart which) {
        const qsizetype n = CodePointCount(part);
        // An extension may be removed completely, but a title must keep at least one code point.
        // Removing 3 from the title "abc" fails, while removing 3 from the extension "txt" leaves
        // "".
        const bool enough = which == NamePart::Extension ? n >= count : n > count;
        if (!enough)
            return false;
        part = fromStart ? RightCodePoints(part, n - count).toString() : LeftCodePoints(part, n - count).toString();
        return true;
    });
}

void RemoveAroundText(RuleOpContext& context, const CompiledRule& rule, NameParts& parts)
{
    ParamReader read(rule);
    const qsizetype count = std::max(read.number(), 0);
    const QString& find = read.text();
    const bool before = read.keyword() == QLatin1String("before");
    const Qt::CaseSensitivity cs = CaseOf(context);
    Dispatch(context, parts, read.target(), [&](QString& part, NamePart) {
        // An empty search text leaves the part untouched and counts as success.
        if (find.isEmpty())
            return true;
        qsizetype resume = 0;
        for (qsizetype at = FindText(part, find, 0, cs); at >= 0; at = FindText(part, find, resume, cs)) {
            if (before) {
                // A negative result means fewer than `count` code points stand before the
                // occurrence, and the part is reported as failed.
                const qsizetype from = StepBackCodePoints(part, at, count);
                if (from < 0)
                    return false;
                part.remove(from, at - from);
                // The search goes on where the occurrence stood before it moved left:
                // `count` characters past its end.
                resume = StepForwardCodePoints(part, from + find.size(), count);
                // When fewer than `count` code points follow, no further occurrence is handled and
                // the part succeeds.
                if (resume < 0)
                    return true;
            } else {
                const qsizetype end = at + find.size();
                // Example: "a-123-456", find "-", count 2 removes "12" and then "45", which gives
                // "a-3-6". The next search resumes right after each kept occurrence.
                const qsizetype to = StepForwardCodePoints(part, end, count);
                if (to < 0)
                    return false;
                part.remove(end, to - end);
                resume = end;
            }
        }
        return true;
    });
}

// The text between the margins replaced by `insert` (the clear rule inserts nothing).
void BetweenMargins(RuleOpContext& context, const CompiledRule& rule, NameParts& parts, bool replacing)
{
    // Values come in the order left margin, its keyword, right margin, its keyword, then the
    // inserted text (only when replacing), then the target.
    ParamReader read(rule);
    const QString& left = read.text();
    const bool removeLeft = read.keyword() == TrueKeyword;
    const QString& right = read.text();
    const bool removeRight = read.keyword() == TrueKeyword;
    const QString insert = replacing ? read.text() : QString();
    const Qt::CaseSensitivity cs = CaseOf(context);
    Dispatch(context, parts, read.target(), [&](QString& part, NamePart) {
        // An empty left margin stands for the start of the part. A left margin that is not found
        // leaves the part unchanged and still succeeds.
        const qsizetype p1 = left.isEmpty() ? 0 : FindText(part, left, 0, cs);
        if (p1 < 0)
            return true;
        const qsizetype afterLeft = p1 + left.size();
        // The right margin is searched only after the left one; when empty it stands for the end
        // of the part.
        const qsizetype p2 = right.isEmpty() ? part.size() : FindText(part, right, afterLeft, cs);
        if (p2 < 0)
            return true;
        // Example: "a[bc]d" with margins "[" and "]", only the right one removed and insert "X",
        // gives p1 1 and p2 4. The result is "a[" + "X" + "d", so "a[Xd".
        const qsizetype headEnd = removeLeft ? p1 : afterLeft;
        const qsizetype tailStart = removeRight ? p2 + right.size() : p2;
        part = part.first(headEnd) + insert + part.sliced(std::min(tailStart, part.size()));
        return true;
    });
}

void ClearBetweenMargins(RuleOpContext& context, const CompiledRule& rule, NameParts& parts)
{
    BetweenMargins(context, rule, parts, false);
}

void ReplaceBetweenMargins(RuleOpContext& context, const CompiledRule& rule, NameParts& parts)
{
    BetweenMargins(context, rule, parts, true);
}

// The piece of one line of a text file the rule gives every item; "" on any error.
QString ReadLinePiece(const QString& fileName, int lineNumber, int startFrom, int length)
{
    QStringList lines;
    // An empty file name or a file that cannot be read gives "".
    if (fileName.isEmpty() || !platform::ReadTextFile(fileName, lines))
        return QString();
    const qsizetype index = std::max(lineNumber, 1) - 1;
    if (index >= lines.size())
        return QString();
    const QString& line = lines[index];
    // Example: line "Hello world", start 7, length 3 skips 6 code points and gives "wor". A start
    // past the end of the line gives "", and a negative length gives "".
    const qsizetype skip = std::max(startFrom, 1) - 1;
    if (skip > CodePointCount(line))
        return QString();
    return LeftCodePoints(MidCodePoints(line, skip), std::max(length, 0)).toString();
}

// Read once per run, at the rule's first item; every item of the run gets the same text.
void ReadLineOnce(CompiledRule& rule, const PreviewRunState&)
{
    // Takes the first four values: file name, line, start and length.
    ParamReader read(rule);
    const QString& fileName = read.text();
    const int lineNumber = read.number();
    const int startFrom = read.number();
    const int length = read.number();
    // Stores the piece as a QString in the rule's data, where SetAsLineFromFile reads it.
    rule.data = ReadLinePiece(fileName, lineNumber, startFrom, length);
}

void SetAsLineFromFile(RuleOpContext& context, const CompiledRule& rule, NameParts& parts)
{
    const QString* text = std::get_if<QString>(&rule.data);
    const QString lineText = text ? *text : QString();
    // The target is the fifth value, after the four that ReadLineOnce consumed. If the data holds
    // no QString, every targeted part becomes empty.
    Dispatch(context, parts, rule.value(4).target, [&](QString& part, NamePart) {
        part = lineText;
        return true;
    });
}

void SetMaximumLength(RuleOpContext& context, const CompiledRule& rule, NameParts& parts)
{
    ParamReader read(rule);
    const qsizetype maximum = read.number();
    const ApplyTarget& applyTo = read.target();
    // A maximum below 1 fails the rule for the item without touching the name.
    if (maximum < 1) {
        context.failed = true;
        return;
    }
    Dispatch(context, parts, applyTo, [&](QString& part, NamePart) {
        // Converts the code point count to a UTF-16 index, so a surrogate pair is never split.
        part.truncate(CodePointOffset(part, maximum));
        return true;
    });
}

void SetComparisonType(RuleOpContext& context, const CompiledRule& rule, NameParts&)
{
    ParamReader read(rule);
    // "true" makes comparisons case-sensitive, and any other keyword makes them ignore case. The
    // setting holds for the rules after this one in the run.
    context.state.ignoreCase = read.keyword() != TrueKeyword;
}

void SetFullNames(RuleOpContext& context, const CompiledRule& rule, NameParts&)
{
    ParamReader read(rule);
    // Changes how Dispatch applies every later "Title & Extension" rule in the run.
    context.state.fullNames = read.keyword() == TrueKeyword;
}

void SetSkipFailedRules(RuleOpContext& context, const CompiledRule& rule, NameParts&)
{
    ParamReader read(rule);
    // Only stored in the run state here; other code reads it.
    context.state.skipFailedRules = read.keyword() == TrueKeyword;
}

// Each entry pairs a catalogue rule name with its operation. The optional third member prepares
// the rule's data once per run, as CompileRegex and ReadLineOnce do. The array size has to equal
// the number of entries.
constexpr std::array<RuleOpEntry, 16> Operations = {{
    {u"Create a new name", CreateNewName},
    {u"Find and replace text", FindAndReplace},
    {u"Find and replace text (Advanced)", FindAndReplaceAdvanced},
    {u"Find and replace using Regular Expression", RegexReplaceRule, CompileRegex},
    {u"Attach text to edge of name", AttachText},
    {u"Add text at position", AddTextAtPosition},
    {u"Remove characters from position", RemoveFromPosition},
    {u"Remove characters from edge of name", RemoveFromEdge},
    {u"Remove characters (Advanced)", RemoveAroundText},
    {u"Clear text between margins", ClearBetweenMargins},
    {u"Replace text between margins", ReplaceBetweenMargins},
    {u"Set as line from text file", SetAsLineFromFile, ReadLineOnce},
    {u"Set maximum name length", SetMaximumLength},
    {u"Set the text comparison type", SetComparisonType},
    {u"Make 'Title & Extension' affect full names", SetFullNames},
    {u"Skip rule if causing validation error", SetSkipFailedRules},
}};

} // namespace

// The span points at a table with static storage, so it stays valid for the whole program.
std::span<const RuleOpEntry> TitleExtensionOperations()
{
    return Operations;
}

} // namespace quelt
