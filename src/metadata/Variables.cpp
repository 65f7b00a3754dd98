#include "metadata/Variables.h"
#include "platform/TextTrim.h"

#include "base/EventLog.h"
#include "base/LeadingNumber.h"
#include "base/TextBuild.h"
#include "base/TextCase.h"
#include "metadata/VariableGroups.h"
#include "platform/NameCodec.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace quelt {
namespace {

using platform::TrimSpaces;

// Position of an ASCII word (given in lower case) in a text, letters compared
// without regard to case; -1 when absent. Faster than a Unicode case fold, and
// keywords are plain ASCII.
qsizetype IndexOfAsciiWord(QStringView text, QLatin1StringView lowerWord, qsizetype from = 0)
{
    const qsizetype n = lowerWord.size();
    const char16_t first = lowerWord.front().unicode();
    for (qsizetype i = from; i + n <= text.size(); ++i) {
        if ((text[i].unicode() | 0x20) != first)
            continue;
        qsizetype k = 1;
        while (k < n) {
            const char16_t c = text[i + k].unicode();
            const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c | 0x20) : c;
            if (lower != lowerWord[k].unicode())
                break;
            ++k;
        }
        if (k == n)
            return i;
    }
    return -1;
}

// The whole part of a number, clamped to [low, high].
int WholeNumberIn(double value, int low, int high)
{
    if (std::isnan(value))
        return low;
    return int(std::clamp(std::trunc(value), double(low), double(high)));
}

// Parameters split off an alternative at its first "=", chosen by a keyword in the
// text before that "=", in this order.
enum class ParameterKind { TrackIndex, Constant, Length };
struct ParameterKeyword {
    QLatin1StringView keyword;
    ParameterKind kind;
};
constexpr ParameterKeyword ParameterKeywords[] = {
    {QLatin1StringView("midi_track"), ParameterKind::TrackIndex},
    {QLatin1StringView("const"), ParameterKind::Constant},
    {QLatin1StringView("random"), ParameterKind::Length},
};

// One alternative of a reference, read once: the variable it names, with its
// layout and parameters; no entry when it can never resolve.
struct Alternative {
    const VariableSet::Entry* entry = nullptr;
    VariableLayout layout = VariableLayout::None;
    QString constant;
    int trackIndex = -1;
    int length = 0;
};
using Reference = std::vector<Alternative>;

// The variable an alternative names after its parameter is split off: a lower-case
// name, with an optional "[layout]" that the variable must accept.
void ReadVariableName(const VariableSet& variables, const QString& lowerName, Alternative& alternative)
{
    QStringView base = lowerName;
    if (lowerName.endsWith(u']')) {
        const qsizetype open = lowerName.indexOf(u'[');
        if (open >= 0) {
            const auto layout = LayoutFromText(QStringView(lowerName).sliced(open + 1, lowerName.size() - open - 2));
            if (!layout)
                return;
            alternative.layout = *layout;
            base = base.first(open);
        }
    }
    const VariableSet::Entry* entry = variables.find(base.size() == lowerName.size() ? lowerName : base.toString());
    if (entry && (entry->info.layouts & LayoutBit(alternative.layout)))
        alternative.entry = entry;
}

Alternative ReadAlternative(const VariableSet& variables, QStringView text)
{
    Alternative alternative;
    QStringView name = text;
    const qsizetype equals = text.indexOf(u'=');
    if (equals >= 0) {
        const QStringView head = text.first(equals);
        const QStringView parameter = text.sliced(equals + 1);
        for (const ParameterKeyword& p : ParameterKeywords) {
            if (IndexOfAsciiWord(head, p.keyword) < 0)
                continue;
            switch (p.kind) {
            case ParameterKind::TrackIndex:
                alternative.trackIndex = WholeNumberIn(LeadingDecimal(parameter, LeadingBlanks::Spaces, NumberForm::Scientific),
                                                       std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max());
                break;
            case ParameterKind::Constant:
                alternative.constant = parameter.toString();
                break;
            case ParameterKind::Length:
                alternative.length = WholeNumberIn(LeadingDecimal(parameter, LeadingBlanks::Spaces, NumberForm::Scientific), 0, MaxRandomLength);
                break;
            }
            name = TrimSpaces(head);
            break;
        }
    }
    ReadVariableName(variables, LowerCase(name), alternative);
    return alternative;
}

// The alternatives of a body ("a ELSE b ELSE const=c") in order. One character on
// each side of ELSE is dropped; once "const=" has appeared, the rest of the body
// is the last alternative, so a constant may hold "ELSE".
Reference ReadReference(const VariableSet& variables, QStringView body)
{
    static constexpr QLatin1StringView Else("else");
    Reference reference;
    const qsizetype constAt = IndexOfAsciiWord(body, QLatin1StringView("const="));
    qsizetype start = 0;
    for (;;) {
        const qsizetype elseAt = IndexOfAsciiWord(body, Else, start);
        const bool last = elseAt < 0 || (constAt >= 0 && constAt < elseAt);
        const QStringView alternative =
            last ? body.sliced(start) : body.sliced(start, std::max<qsizetype>(0, elseAt - 1 - start));
        reference.push_back(ReadAlternative(variables, TrimSpaces(alternative)));
        if (last)
            return reference;
        start = std::min(body.size(), elseAt + Else.size() + 1);
    }
}

// A record a group has read for the item during one ConvertText call.
struct RecordSlot {
    bool loaded = false;
    std::shared_ptr<const void> record;
};

} // namespace

struct ExpansionMemo::State {
    QHash<QString, std::shared_ptr<const Reference>> references;
    std::vector<RecordSlot> records; // of the current call, by group index
    QString body;                    // buffer of the reference being read

    // The folder of the last item, opened once its second item in a row comes,
    // so that a single expansion costs no extra system call.
    QString lastFolder;
    std::optional<platform::FolderHandle> folder;
    QByteArray name; // buffer of the item's name as bytes

    const platform::FolderHandle* folderOf(const QString& itemFolder)
    {
        if (!SameText(itemFolder, lastFolder)) {
            lastFolder = itemFolder;
            folder.reset();
            return nullptr;
        }
        if (!folder)
            folder.emplace(itemFolder);
        return &*folder;
    }

    // Good until the next call, which may start the memo afresh.
    const Reference& reference(const VariableSet& variables, const QString& text)
    {
        if (const auto found = references.constFind(text); found != references.cend())
            return **found;
        if (references.size() >= MaxReferences)
            references.clear();
        auto read = std::make_shared<const Reference>(ReadReference(variables, text));
        references.insert(text, read);
        return *read;
    }
};

ExpansionMemo::ExpansionMemo(const VariableSet& variables) : variables_(variables), state_(std::make_unique<State>())
{
}

ExpansionMemo::~ExpansionMemo() = default;

namespace {

struct Expansion {
    bool closed = true;       // false: a reference had no closing "%"
    bool allResolved = true;
    QString unresolved; // the first reference without a value, with its "%" signs
    QString text;
};

class Expander {
public:
    // Room reserved for the values of a text, so that a date or a short tag
    // value does not make the result grow again.
    static constexpr qsizetype ExpectedValueLength = 32;

    Expander(const PreviewItem& item, ExpansionMemo& memo)
        : item_(item), variables_(memo.variables()), state_(memo.state())
    {
        for (RecordSlot& slot : state_.records)
            slot = {};
    }
    ~Expander()
    {
        // The records belong to this call only.
        for (RecordSlot& slot : state_.records)
            slot = {};
    }

    Expansion run(const QString& text)
    {
        Expansion result;
        QString& out = result.text;
        out.reserve(text.size() + ExpectedValueLength);
        const QStringView view(text);
        const qsizetype n = view.size();
        qsizetype nulCheckedUpTo = 0;
        qsizetype i = 0;
        while (i < n) {
            const qsizetype percent = view.indexOf(u'%', i);
            if (percent < 0) {
                AppendText(out, view.sliced(i));
                break;
            }
            AppendText(out, view.sliced(i, percent - i));
            if (percent == n - 1) {
                out.append(u'%');
                break;
            }
            if (view[percent + 1] == u'%') {
                out.append(u'%');
                i = percent + 2;
                continue;
            }
            QString& body = state_.body;
            body.resize(0); // keeps the buffer, unlike clear()
            const qsizetype end = referenceEnd(view, percent + 1, body);
            if (end < 0) {
                result.closed = false;
                return result;
            }
            if (const VariableValue value = resolve(state_.reference(variables_, body)))
                AppendText(out, *value);
            else if (std::exchange(result.allResolved, false))
                result.unresolved = QChar(u'%') + body + QChar(u'%');
            const qsizetype nul = out.indexOf(QChar(u'\0'), nulCheckedUpTo);
            if (nul >= 0)
                out.truncate(nul);
            nulCheckedUpTo = out.size();
            i = end;
        }
        return result;
    }

private:
    // Collects the body of a reference that starts at `from` (after its "%") into
    // `body`, a doubled "%" standing for one; returns the position after the
    // closing "%", or -1 when there is none.
    static qsizetype referenceEnd(QStringView text, qsizetype from, QString& body)
    {
        qsizetype j = from;
        for (;;) {
            const qsizetype close = text.indexOf(u'%', j);
            if (close < 0)
                return -1;
            AppendText(body, text.sliced(j, close - j));
            if (close + 1 < text.size() && text[close + 1] == u'%') {
                body.append(u'%');
                j = close + 2;
                continue;
            }
            return close + 1;
        }
    }

    // The first alternative that resolves.
    VariableValue resolve(const Reference& reference)
    {
        for (const Alternative& alternative : reference) {
            if (VariableValue value = valueOf(alternative))
                return value;
        }
        return std::nullopt;
    }

    VariableValue valueOf(const Alternative& alternative)
    {
        const VariableSet::Entry* entry = alternative.entry;
        if (!entry)
            return std::nullopt;
        const VariableGroup& group = *variables_.groups()[std::size_t(entry->group)];
        const VariableRequest request{item_, alternative.layout, alternative.constant, alternative.trackIndex,
                                      alternative.length};
        VariableValue value = group.value(entry->row, record(group, entry->group), request);
        if (!value)
            return std::nullopt;
        if (!(entry->info.flags & KeepSpaces)) {
            const QStringView trimmed = TrimSpaces(*value);
            if (trimmed.size() != value->size()) // most values need no trimming: no copy then
                *value = trimmed.toString();
        }
        if (value->isEmpty() && !(entry->info.flags & EmptyResolves))
            return std::nullopt;
        return value;
    }

    // The group's record for the item, read at most once per call.
    const void* record(const VariableGroup& group, qsizetype index)
    {
        if (state_.records.size() <= std::size_t(index))
            state_.records.resize(std::size_t(index) + 1);
        RecordSlot& slot = state_.records[std::size_t(index)];
        if (!slot.loaded) {
            const platform::FolderHandle* folder = group.loadsByName() ? state_.folderOf(item_.folder) : nullptr;
            if (folder) {
                state_.name.resize(0);
                platform::AppendEncodedName(state_.name, item_.oldName);
                slot.record = group.loadByName(*folder, state_.name);
            } else {
                slot.record = group.load(path());
            }
            slot.loaded = true;
        }
        return slot.record.get();
    }

    const QString& path()
    {
        if (path_.isNull())
            path_ = item_.folder + item_.oldName;
        return path_;
    }

    const PreviewItem& item_;
    const VariableSet& variables_;
    ExpansionMemo::State& state_;
    QString path_;
};

void LogFailure(int number, const ExpansionOptions& options)
{
    if (options.enableLogging)
        LogEvent(QStringLiteral("ERROR"), QStringLiteral("ConvertText: Unexpected error #") + QString::number(number));
}

// Cleans the item's text as it stands of characters a name cannot hold; also
// what a failed expansion does, so that a stray "%" never lets a "/" reach the
// rename.
void CleanInPlace(PreviewItem& item, const ExpansionOptions& options)
{
    QString cleaned = FixInvalidChars(item.newName, options);
    if (IsReservedName(cleaned))
        item.invalidate(InvalidReason::Reserved);
    item.newName = std::move(cleaned);
}

} // namespace

PreviewItem ConvertText(const PreviewItem& item)
{
    return ConvertText(item, ExpansionOptionsFromSettings());
}

PreviewItem ConvertText(const PreviewItem& item, const ExpansionOptions& options)
{
    return ConvertText(item, options, StandardVariables());
}

PreviewItem ConvertText(const PreviewItem& item, const ExpansionOptions& options, const VariableSet& variables)
{
    PreviewItem out = item;
    ConvertTextInPlace(out, options, variables);
    return out;
}

void ConvertTextInPlace(PreviewItem& item, const ExpansionOptions& options)
{
    ConvertTextInPlace(item, options, StandardVariables());
}

void ConvertTextInPlace(PreviewItem& item, const ExpansionOptions& options, const VariableSet& variables)
{
    ExpansionMemo memo(variables);
    ConvertTextInPlace(item, options, memo);
}

void ConvertTextInPlace(PreviewItem& item, const ExpansionOptions& options, ExpansionMemo& memo)
{
    try {
        const NameScan scan = ScanName(item.newName);
        if (!scan.percent) {
            if (scan.invalid)
                CleanInPlace(item, options);
            else if (IsReservedName(item.newName))
                item.invalidate(InvalidReason::Reserved); // what CleanInPlace does to a name it leaves as it is
            return;
        }
        const Expansion expansion = Expander(item, memo).run(item.newName);
        if (!expansion.closed) {
            LogFailure(UnclosedReference, options);
            CleanInPlace(item, options);
            return;
        }
        QString cleaned = FixInvalidChars(expansion.text, options);
        if (!expansion.allResolved)
            item.invalidate(InvalidReason::NoValue, expansion.unresolved);
        if (IsReservedName(cleaned))
            item.invalidate(InvalidReason::Reserved);
        item.newName = std::move(cleaned);
    } catch (...) {
        // The item is changed only by the last statements above, which do not throw.
        LogFailure(InternalError, options);
    }
}

} // namespace quelt
