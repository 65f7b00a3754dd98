#include "engine/NumberingRules.h"

#include "base/TextBuild.h"
#include "engine/CodePoints.h"
#include "engine/ExistingNames.h"
#include "engine/NumberCounter.h"
#include "engine/NumberingDuplicates.h"
#include "engine/RuleLine.h"
#include "engine/RuleOps.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace quelt {

namespace {

bool IsNumberChar(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'.';
}

// The counter of the rule being applied; null when the run state has none for it.
NumberCounter* CounterOf(RuleOpContext& context)
{
    if (context.ruleIndex < 0 || std::size_t(context.ruleIndex) >= context.state.counters.size())
        return nullptr;
    return &context.state.counters[std::size_t(context.ruleIndex)];
}

enum class Placement { WholeTitle, AtPosition, AtEdge, ReplaceText };

void ReadCounterParameters(NumberCounter& counter, const CompiledRule& rule, Placement placement)
{
    counter.type = rule.value(0).keyword;
    counter.start = rule.value(1).text;
    counter.step = rule.value(2).text;
    counter.width = rule.value(3).number;
    counter.reset = rule.value(4).keyword;
    switch (placement) {
    case Placement::AtPosition:
        counter.find = rule.value(5).text;
        counter.where = rule.value(6).keyword;
        break;
    case Placement::AtEdge:
        counter.where = rule.value(5).keyword;
        break;
    case Placement::ReplaceText:
        counter.find = rule.value(5).text;
        break;
    case Placement::WholeTitle:
        break;
    }
    StartCounter(counter);
}

// Replaces the first Find What in the title by the number, which is written only
// when it finds its place; the counter moves on for every item.
void ReplaceWithNumber(RuleOpContext& context, NumberCounter& counter, QString& title)
{
    if (CounterNumberIsBlank(counter)) {
        AdvanceCounter(counter);
        context.failed = true;
        return;
    }
    const qsizetype at =
        counter.find.isEmpty() ? -1 : FindText(title, counter.find, 0, CaseFor(context.state.ignoreCase));
    if (at >= 0)
        title.replace(at, counter.find.size(), CounterNumberText(counter));
    AdvanceCounter(counter);
}

void NumberTitle(RuleOpContext& context, const CompiledRule& rule, NameParts& parts, Placement placement)
{
    NumberCounter* counter = CounterOf(context);
    if (!counter) {
        context.failed = true;
        return;
    }
    if (!counter->started)
        ReadCounterParameters(*counter, rule, placement);
    if (placement == Placement::ReplaceText) {
        ReplaceWithNumber(context, *counter, parts.title);
        return;
    }

    // Only a number that finds no place goes back to the counter.
    const QString before = placement == Placement::AtPosition ? counter->current : QString();
    const QString number = CounterNumberText(*counter);
    AdvanceCounter(*counter);
    if (number.trimmed().isEmpty()) {
        context.failed = true;
        return;
    }

    QString& title = parts.title;
    switch (placement) {
    case Placement::WholeTitle:
        title = number;
        break;
    case Placement::AtEdge:
        title = counter->where == QLatin1String("start") ? number + title : title + number;
        break;
    case Placement::AtPosition: {
        if (counter->find.isEmpty())
            break; // found at the first position, but nothing is inserted
        const qsizetype at = FindText(title, counter->find, 0, CaseFor(context.state.ignoreCase));
        if (at < 0) {
            // Hand the unused number to the next item, exactly as it would have been written.
            counter->current = before;
            context.failed = true;
            return;
        }
        title.insert(counter->where == QLatin1String("before") ? at : at + counter->find.size(), number);
        break;
    }
    case Placement::ReplaceText:
        break; // ReplaceWithNumber
    }
}

void SetTitleAsAutoNumber(RuleOpContext& c, const CompiledRule& t, NameParts& p) { NumberTitle(c, t, p, Placement::WholeTitle); }
void InsertAutoNumberAtPosition(RuleOpContext& c, const CompiledRule& t, NameParts& p) { NumberTitle(c, t, p, Placement::AtPosition); }
void InsertAutoNumberAtEdge(RuleOpContext& c, const CompiledRule& t, NameParts& p) { NumberTitle(c, t, p, Placement::AtEdge); }
void ReplaceTextWithAutoNumber(RuleOpContext& c, const CompiledRule& t, NameParts& p) { NumberTitle(c, t, p, Placement::ReplaceText); }

// Right to left unless the direction is exactly "left to right".
void PadParts(RuleOpContext& context, NameParts& parts, const ApplyTarget& applyTo, int width, int maximum,
              const QString& direction, const QString& pad, unsigned sides)
{
    const bool rightToLeft = direction != QLatin1String("left to right");
    ApplyToParts(parts, applyTo, context.state.fullNames, [&](QString& part) {
        part = PadNumbers(part, width, maximum, rightToLeft, pad, sides);
        return true;
    });
}

// Minimum Width, Maximum Replacements, Search Direction, Apply To.
void AddZeroPadding(RuleOpContext& context, const CompiledRule& rule, NameParts& parts)
{
    static const QString zero = QStringLiteral("0");
    PadParts(context, parts, rule.value(3).target, rule.value(0).number, rule.value(1).number, rule.value(2).keyword,
             zero, PadLeft);
}

// Pad With, Pad Where, Minimum Width, Maximum Replacements, Search Direction, Apply To.
void AddCustomPadding(RuleOpContext& context, const CompiledRule& rule, NameParts& parts)
{
    PadParts(context, parts, rule.value(5).target, rule.value(2).number, rule.value(3).number, rule.value(4).keyword,
             rule.value(0).text, PadSidesOf(rule.value(1).keyword));
}

void StartDuplicateNumbering(NumberCounter& counter, const CompiledRule& rule)
{
    counter.type = rule.value(0).keyword;
    counter.start = rule.value(1).text;
    counter.step = rule.value(2).text;
    counter.width = std::min(rule.value(3).number, MaxNumberWidth);
    counter.format = rule.value(4).text;
    counter.where = rule.value(5).keyword; // Search Where: read, without effect
    counter.started = true;
    counter.duplicates.reset();
}

void AutoNumberDuplicatedNames(RuleOpContext& context, const CompiledRule& rule, NameParts& parts)
{
    NumberCounter* counter = CounterOf(context);
    if (!counter) {
        context.failed = true;
        return;
    }
    if (!counter->started)
        StartDuplicateNumbering(*counter, rule);

    const PreviewArray& items = context.items;
    const qsizetype index = std::clamp<qsizetype>(context.itemIndex, 0, qsizetype(items.size()));
    if (!counter->duplicates || index < counter->duplicatesIndexedUpTo) {
        // Folders with many items are listed once, for this rule and the duplicates phase.
        std::shared_ptr<ExistingNames> onDisk = context.state.existingNames(items, qsizetype(items.size()));
        counter->duplicates = std::make_shared<DuplicateNamer>(
            DuplicateNumbering::FromRule(counter->type, counter->start, counter->step, counter->width, counter->format),
            *onDisk);
        counter->onDisk = std::move(onDisk);
        counter->duplicatesIndexedUpTo = 0;
    }
    // Earlier items hold their final names for this rule once the pass has moved past them.
    DuplicateNamer& namer = *counter->duplicates;
    for (qsizetype k = counter->duplicatesIndexedUpTo; k < index; ++k)
        if (items[std::size_t(k)].included)
            namer.addName(items[std::size_t(k)].folder, items[std::size_t(k)].newName);
    counter->duplicatesIndexedUpTo = index;

    const bool known = index < qsizetype(items.size());
    const QString folder = known ? items[std::size_t(index)].folder : QString();
    const QString oldName = known ? items[std::size_t(index)].oldName : QString();
    const QString newName = known ? items[std::size_t(index)].newName : parts.toName();
    const DuplicateNamer::Result result = namer.number(folder, oldName, newName);
    switch (result.outcome) {
    case DuplicateNamer::Outcome::Numbered:
        parts.full = result.name;
        parts.splitFull();
        break;
    case DuplicateNamer::Outcome::NoFreeName:
        context.failed = true;
        break;
    case DuplicateNamer::Outcome::Unique:
        break;
    }
}

constexpr RuleOpEntry NumberingTable[] = {
    {u"Set title as auto-number", SetTitleAsAutoNumber},
    {u"Insert auto-number at position", InsertAutoNumberAtPosition},
    {u"Insert auto-number at edge of title", InsertAutoNumberAtEdge},
    {u"Replace text with auto-number", ReplaceTextWithAutoNumber},
    {u"Add zero padding to numbers", AddZeroPadding},
    {u"Add custom padding to numbers", AddCustomPadding},
    {u"Auto-number duplicated names", AutoNumberDuplicatedNames},
};

} // namespace

unsigned PadSidesOf(const QString& padWhereLower)
{
    static const QHash<QString, unsigned> sides = {
        {QStringLiteral("left"), PadLeft},
        {QStringLiteral("right"), PadRight},
        {QStringLiteral("left & right"), PadBoth},
    };
    return sides.value(padWhereLower, PadNone);
}

QString PadNumbers(const QString& text, int width, int maximum, bool rightToLeft, const QString& pad, unsigned sides)
{
    width = std::min(width, MaxNumberWidth);
    const QString t = rightToLeft ? ReverseCodePoints(text) : text;
    // In the reversed text the side that ends up on the left is the one after the number.
    const bool padBefore = (sides & (rightToLeft ? PadRight : PadLeft)) != 0;
    const bool padAfter = (sides & (rightToLeft ? PadLeft : PadRight)) != 0;

    const int padSides = (padBefore ? 1 : 0) + (padAfter ? 1 : 0);
    auto appendPadding = [&pad](QString& out, qsizetype copies) {
        for (qsizetype k = 0; k < copies; ++k)
            AppendText(out, pad);
    };

    // Text between the padded numbers is copied a stretch at a time; a text
    // without a number to pad comes back as it is.
    QString out;
    qsizetype copied = 0; // t before this index is in `out`
    qsizetype added = 0;  // padding written so far
    qsizetype met = 0;
    for (qsizetype i = 0; i < t.size();) {
        if (!IsNumberChar(t[i])) {
            ++i;
            continue;
        }
        if (maximum != -1 && met >= maximum)
            break; // every later number is copied as it stands
        qsizetype end = i;
        while (end < t.size() && IsNumberChar(t[end]))
            ++end;
        const qsizetype length = end - i;
        ++met;
        const qsizetype copies = length < width ? width - length : 0;
        const qsizetype padLength = copies * pad.size() * padSides;
        if (i + added + length + padLength > MaxPaddedLength)
            return QString();
        if (padLength > 0) {
            if (out.isNull())
                out.reserve(t.size() + padLength);
            AppendText(out, QStringView(t).sliced(copied, i - copied));
            if (padBefore)
                appendPadding(out, copies);
            AppendText(out, QStringView(t).sliced(i, length));
            if (padAfter)
                appendPadding(out, copies);
            copied = end;
            added += padLength;
        }
        i = end;
    }
    if (copied == 0)
        return rightToLeft ? ReverseCodePoints(t) : text;
    AppendText(out, QStringView(t).sliced(copied));
    return rightToLeft ? ReverseCodePoints(out) : out;
}

std::span<const RuleOpEntry> NumberingOperations()
{
    return NumberingTable;
}

} // namespace quelt
