/*
 * Changes the letter case of names word by word, trims or collapses spaces, and registers these
 * operations in a table of rename rules. A CaseChanger takes its CaseOptions in once: separators
 * go into a lookup set, and exceptions become code point vectors. Its run() then walks each text,
 * tracking the word count, the alternation state and whether a letter starts a word. ASCII text
 * read left to right without exceptions takes runAscii over UTF-16 units; all other text goes
 * through the code point buffers t_ and out_, which are reused between calls. The prepare
 * functions build the changer from the separators, exceptions and flags held in the run state when
 * the rule is prepared.
 */
#include "engine/LettersSpacesRules.h"

#include "base/TextCase.h"
#include "engine/CodePoints.h"
#include "engine/RuleLine.h"
#include "engine/RuleOps.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace quelt {

// Code points below 128 are marked in the flat table that contains() indexes directly; all others
// go into a list that contains() scans one by one.
CaseChanger::SeparatorSet::SeparatorSet(const QString& separators)
{
    for (char32_t cp : ToCodePoints(separators)) {
        if (cp < 128)
            ascii_[cp] = true;
        else
            other_.push_back(cp);
    }
}

// An empty exception would match with length 0, and matchException stops at the first match, so
// every exception after it would be hidden. Skipping it avoids that. run() matches exceptions
// against the reversed text for right-to-left runs and folds the text when ignoring case, so each
// exception is stored reversed and folded in the same way.
CaseChanger::CaseChanger(const CaseOptions& options) : o_(options), separators_(options.separators)
{
    for (const QString& e : options.exceptions) {
        CodePoints cps = ToCodePoints(e);
        if (cps.empty())
            continue;
        if (o_.rightToLeft)
            std::reverse(cps.begin(), cps.end());
        if (o_.ignoreCase)
            std::transform(cps.begin(), cps.end(), cps.begin(), FoldCodePoint);
        exceptions_.push_back(std::move(cps));
    }
}

namespace {

// Only the 26 ASCII letters change; every other unit comes back as it is, which is why runAscii is
// only taken for ASCII text.
char16_t AsciiCased(char16_t c, bool upper)
{
    if (upper && c >= u'a' && c <= u'z')
        return char16_t(c - 32);
    if (!upper && c >= u'A' && c <= u'Z')
        return char16_t(c + 32);
    return c;
}

} // namespace

QString CaseChanger::run(const QString& text) const
{
    // ASCII text read left to right without exceptions, the common case, is
    // changed in place: a character is a code point and maps to one character.
    if (!o_.rightToLeft && exceptions_.empty() && IsAsciiText(text))
        return runAscii(text);
    FillCodePoints(text);
    // For right to left, the text is reversed, walked left to right, and the result is reversed
    // back at the end, so word counting starts from the right end.
    if (o_.rightToLeft)
        std::reverse(t_.begin(), t_.end());
    out_.clear();
    // The eight extra slots leave room for case mappings that turn one character into several.
    out_.reserve(t_.size() + 8);

    const std::size_t len = t_.size();
    const bool modeUp = o_.mode == CaseMode::Up;
    // upperState starts in the mode's case and is never reset per word. prev and next start at 0
    // and keep their last values at the ends of the text.
    bool upperState = modeUp;
    bool seenWord = false;
    long long words = 0;
    char32_t prev = 0;
    char32_t next = 0;
    std::size_t p = 0;
    // The walk stops as soon as words reaches wordLimit, and the rest is copied unchanged
    // afterwards. Example: "aa bb cc", upper case, limit 1. The space after "aa" counts word 1,
    // the loop stops at the first "b", and the result is "AA bb cc". A limit of 0 changes nothing.
    while (p < len && (o_.wordLimit == -1 || words < o_.wordLimit)) {
        if (const std::size_t matched = exceptions_.empty() ? 0 : matchException(p)) {
            out_.insert(out_.end(), t_.begin() + std::ptrdiff_t(p), t_.begin() + std::ptrdiff_t(p + matched));
            p += matched;
            seenWord = true;
            // When skipped words do not count, this decrement cancels the increment that the
            // separator after the exception will make.
            if (!o_.countSkipped)
                --words;
            if (o_.rule == LetterRule::AlternatingWords)
                upperState = !upperState;
            continue;
        }
        const char32_t cur = t_[p];
        if (p > 0)
            prev = t_[p - 1];
        if (p + 1 < len)
            next = t_[p + 1];
        if (!separators_.contains(cur)) {
            // In the reversed text, a word's original first letter is its last one here, so right
            // to left tests the following character instead of the preceding one.
            const bool first = o_.rightToLeft ? (p + 1 == len || separators_.contains(next))
                                              : (p == 0 || separators_.contains(prev));
            switch (o_.rule) {
            case LetterRule::WholeWords:
                appendCased(cur, modeUp);
                break;
            case LetterRule::FirstLetters:
                // With mode Down this gives first letters in lower case and the rest in upper
                // case: "ab cd" becomes "aB cD".
                appendCased(cur, first == modeUp);
                break;
            case LetterRule::AlternatingWords:
                appendCased(cur, upperState);
                break;
            // Example, "letter up-down" on "abc def": a→A (first), b→B, c→c, d→D (first), e→E,
            // f→f, giving "ABc DEf". The state carries over from word to word.
            case LetterRule::AlternatingLetters:
                if (first) {
                    appendCased(cur, modeUp);
                } else {
                    appendCased(cur, upperState);
                    upperState = !upperState;
                }
                break;
            }
            seenWord = true;
        } else {
            // A separator closes a word only after some word was seen and when the next character
            // is not a separator. A run of separators therefore counts once, and leading
            // separators count nothing.
            if (seenWord && !separators_.contains(next)) {
                ++words;
                if (o_.rule == LetterRule::AlternatingWords)
                    upperState = !upperState;
            }
            out_.push_back(cur);
        }
        ++p;
    }
    // Copies whatever the word limit left untouched, or nothing when the walk reached the end.
    out_.insert(out_.end(), t_.begin() + std::ptrdiff_t(p), t_.end());
    if (o_.rightToLeft)
        std::reverse(out_.begin(), out_.end());
    return textOfOutput();
}

// run() for ASCII text, left to right, without exceptions: the same walk over
// UTF-16 units, written straight into the result.
QString CaseChanger::runAscii(QStringView text) const
{
    const qsizetype len = text.size();
    // Every unit of the uninitialized string is written, either in one of the loops or by the
    // final copy, because ASCII case mapping keeps one unit for one unit.
    QString result(len, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    const char16_t* t = text.utf16();
    const bool modeUp = o_.mode == CaseMode::Up;
    const bool unlimited = o_.wordLimit == -1;
    if (unlimited && (o_.rule == LetterRule::WholeWords || o_.rule == LetterRule::FirstLetters)) {
        // Without a word limit these two rules need no word count: a letter's case
        // depends only on whether a separator (or the start) comes before it.
        const bool firstLetters = o_.rule == LetterRule::FirstLetters;
        // The start of the text counts as a separator, so the first letter is a first letter.
        // Example: "first letter up" on "hi yo" gives "Hi Yo".
        bool afterSeparator = true;
        for (qsizetype p = 0; p < len; ++p) {
            const char16_t cur = t[p];
            const bool separator = separators_.contains(cur);
            out[p] = separator ? cur : AsciiCased(cur, firstLetters ? afterSeparator == modeUp : modeUp);
            afterSeparator = separator;
        }
        return result;
    }
    bool upperState = modeUp;
    bool seenWord = false;
    long long words = 0;
    // Whether the characters before, at and after p are separators, each looked
    // up once as p moves on; past the last character "next" keeps its last value.
    bool prevIsSeparator = false;
    bool curIsSeparator = len > 0 && separators_.contains(t[0]);
    // Mirrors next starting at 0 in run(), so both paths see the same "next" at the last character
    // of a one-character text.
    bool nextIsSeparator = separators_.contains(0);
    qsizetype p = 0;
    for (; p < len && (unlimited || words < o_.wordLimit); ++p) {
        const char16_t cur = t[p];
        if (p > 0) {
            prevIsSeparator = curIsSeparator;
            curIsSeparator = nextIsSeparator;
        }
        if (p + 1 < len)
            nextIsSeparator = separators_.contains(t[p + 1]);
        if (!curIsSeparator) {
            const bool first = p == 0 || prevIsSeparator;
            bool upper = modeUp;
            switch (o_.rule) {
            case LetterRule::WholeWords:
                break;
            case LetterRule::FirstLetters:
                upper = first == modeUp;
                break;
            case LetterRule::AlternatingWords:
                upper = upperState;
                break;
            case LetterRule::AlternatingLetters:
                if (!first) {
                    upper = upperState;
                    upperState = !upperState;
                }
                break;
            }
            out[p] = AsciiCased(cur, upper);
            seenWord = true;
        } else {
            if (seenWord && !nextIsSeparator) {
                ++words;
                if (o_.rule == LetterRule::AlternatingWords)
                    upperState = !upperState;
            }
            out[p] = cur;
        }
    }
    // Copies the units after the point where the word limit stopped the loop.
    std::copy(t + p, t + len, out + p);
    return result;
}

// ToCodePoints into the buffer kept from the last text.
void CaseChanger::FillCodePoints(QStringView text) const
{
    t_.clear();
    // The UTF-16 length is an upper bound on the number of code points.
    t_.reserve(std::size_t(text.size()));
    // A surrogate pair advances by two and becomes one code point, so prev, next and exception
    // matches never fall inside a pair.
    for (qsizetype i = 0; i < text.size(); i += CodePointWidthAt(text, i))
        t_.push_back(CodePointAt(text, i));
}

// FromCodePoints(out_), written into a string of the right length at once.
QString CaseChanger::textOfOutput() const
{
    // Counting the units first lets the string be allocated once at its exact length.
    qsizetype units = 0;
    for (const char32_t cp : out_)
        units += QChar::requiresSurrogates(cp) ? 2 : 1;
    QString text(units, Qt::Uninitialized);
    QChar* w = text.data();
    for (const char32_t cp : out_) {
        if (QChar::requiresSurrogates(cp)) {
            *w++ = QChar(QChar::highSurrogate(cp));
            *w++ = QChar(QChar::lowSurrogate(cp));
        } else {
            *w++ = QChar(char16_t(cp));
        }
    }
    return text;
}

// Length of the first exception that stands at p, or 0.
std::size_t CaseChanger::matchException(std::size_t p) const
{
    // Exceptions are tried in list order, and the first one that fits wins even if a later one is
    // longer.
    for (const CodePoints& e : exceptions_) {
        // p is below the size of t_ whenever this runs, so the subtraction does not wrap, and the
        // check keeps the comparison inside t_.
        if (e.size() > t_.size() - p)
            continue;
        bool equal = true;
        for (std::size_t j = 0; j < e.size() && equal; ++j)
            equal = (o_.ignoreCase ? FoldCodePoint(t_[p + j]) : t_[p + j]) == e[j];
        if (equal)
            return e.size();
    }
    return 0;
}

void CaseChanger::appendCasedOther(char32_t cp, bool upper) const
{
    // A lone surrogate has no case and is copied as it is.
    if (IsSurrogateCodePoint(cp)) {
        out_.push_back(cp);
        return;
    }
    const QString one = QString::fromUcs4(&cp, 1);
    // Qt's full mapping may return several characters for one.
    std::vector<char32_t> mapped = ToCodePoints(upper ? one.toUpper() : one.toLower());
    // The output is reversed back at the end: keep a multi-character mapping in order.
    if (o_.rightToLeft)
        std::reverse(mapped.begin(), mapped.end());
    out_.insert(out_.end(), mapped.begin(), mapped.end());
}

namespace {

// The case changer of a capitalization rule, made once per run from its type and
// the separators, exceptions and comparison type in force when it is reached; none
// for an unknown Capitalization Type, which changes nothing.
void MakeCaseChanger(CompiledRule& rule, const PreviewRunState& state, std::optional<CaseOptions> options)
{
    if (!options)
        return;
    // The type supplies only the rule and mode, plus word limit and direction for the advanced
    // rule; the other fields are overwritten from the run state.
    options->separators = state.separators;
    options->exceptions = state.exceptions;
    options->countSkipped = state.countSkipped;
    options->ignoreCase = state.ignoreCase;
    rule.data.emplace<CaseChanger>(*options);
}

// "Change capitalization": Capitalization Type, Apply To.
void PrepareSimpleCase(CompiledRule& rule, const PreviewRunState& state)
{
    MakeCaseChanger(rule, state, CaseOptionsForType(rule.value(0).keyword));
}

// "Change capitalization (Advanced)": Capitalization Type, Apply To, Number of
// Words, Search Direction (right to left unless exactly "left to right").
void PrepareAdvancedCase(CompiledRule& rule, const PreviewRunState& state)
{
    std::optional<CaseOptions> options = CaseOptionsForType(rule.value(0).keyword);
    if (options) {
        // value(2) is the Number of Words, where -1 changes all words.
        options->wordLimit = rule.value(2).number;
        options->rightToLeft = rule.value(3).keyword != QLatin1String("left to right");
    }
    MakeCaseChanger(rule, state, options);
}

void ChangeCapitalization(RuleOpContext& context, const CompiledRule& rule, NameParts& parts)
{
    const CaseChanger* changer = std::get_if<CaseChanger>(&rule.data);
    // An unknown Capitalization Type leaves no CaseChanger in rule.data, so the name parts stay as
    // they are.
    if (!changer)
        return;
    // Each part chosen by Apply To (value 1) goes through the one changer built when the rule was
    // prepared.
    ApplyToParts(parts, rule.value(1).target, context.state.fullNames, [changer](QString& part) {
        part = changer->run(part);
        return true;
    });
}

void SetWordSeparators(RuleOpContext& context, const CompiledRule& rule, NameParts&)
{
    // Only the run state changes; the name parts are left alone.
    context.state.separators = rule.value(0).text;
}

void SetExceptionsList(RuleOpContext& context, const CompiledRule& rule, NameParts&)
{
    // Count Skipped is on only for the exact keyword "true"; any other value turns it off.
    context.state.countSkipped = rule.value(1).keyword == QLatin1String("true");
    context.state.exceptions = ParseExceptionsList(rule.value(0).text);
}

void RemoveSpacesRule(RuleOpContext& context, const CompiledRule& rule, NameParts& parts)
{
    // An unknown Type gives SpaceTrim::None, which returns each part whole.
    const SpaceTrim trim = SpaceTrimOf(rule.value(0).keyword);
    ApplyToParts(parts, rule.value(1).target, context.state.fullNames, [trim](QString& part) {
        part = RemoveSpaces(part, trim);
        return true;
    });
}

void ConvertMultipleSpaces(RuleOpContext& context, const CompiledRule& rule, NameParts& parts)
{
    ApplyToParts(parts, rule.value(0).target, context.state.fullNames, [](QString& part) {
        part = CollapseSpaces(part);
        return true;
    });
}

// Each entry holds the rule name, its operation and, for the two capitalization rules, the prepare
// step that builds the changer.
constexpr RuleOpEntry LetterAndSpaceTable[] = {
    {u"Change capitalization", ChangeCapitalization, PrepareSimpleCase},
    {u"Change capitalization (Advanced)", ChangeCapitalization, PrepareAdvancedCase},
    {u"Set word separators", SetWordSeparators},
    {u"Set exceptions list", SetExceptionsList},
    {u"Remove spaces", RemoveSpacesRule},
    {u"Convert multiple spaces into one", ConvertMultipleSpaces},
};

} // namespace

std::optional<CaseOptions> CaseOptionsForType(const QString& typeLower)
{
    struct Type {
        LetterRule rule;
        CaseMode mode;
    };
    // The static table is built once, on the first call.
    static const QHash<QString, Type> types = {
        {QStringLiteral("upper case"), {LetterRule::WholeWords, CaseMode::Up}},
        {QStringLiteral("lower case"), {LetterRule::WholeWords, CaseMode::Down}},
        {QStringLiteral("first letter up"), {LetterRule::FirstLetters, CaseMode::Up}},
        {QStringLiteral("first letter down"), {LetterRule::FirstLetters, CaseMode::Down}},
        {QStringLiteral("word up-down"), {LetterRule::AlternatingWords, CaseMode::Up}},
        {QStringLiteral("word down-up"), {LetterRule::AlternatingWords, CaseMode::Down}},
        {QStringLiteral("letter up-down"), {LetterRule::AlternatingLetters, CaseMode::Up}},
        {QStringLiteral("letter down-up"), {LetterRule::AlternatingLetters, CaseMode::Down}},
    };
    const auto it = types.constFind(typeLower);
    if (it == types.cend())
        return std::nullopt;
    // Fields other than rule and mode keep their defaults here; MakeCaseChanger fills them from
    // the run state.
    CaseOptions options;
    options.rule = it->rule;
    options.mode = it->mode;
    return options;
}

QString ChangeCase(const QString& text, const CaseOptions& options)
{
    return CaseChanger(options).run(text);
}

QStringList ParseExceptionsList(const QString& words)
{
    // The list is the text between colons of Words + ":"; empty pieces drop out.
    return words.split(u':', Qt::SkipEmptyParts);
}

SpaceTrim SpaceTrimOf(const QString& typeLower)
{
    static const QHash<QString, SpaceTrim> kinds = {
        {QStringLiteral("leading"), SpaceTrim::Leading},
        {QStringLiteral("trailing"), SpaceTrim::Trailing},
        {QStringLiteral("leading & trailing"), SpaceTrim::Both},
    };
    return kinds.value(typeLower, SpaceTrim::None);
}

QString RemoveSpaces(const QString& text, SpaceTrim trim)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Example: "  ab " with Both gives "ab". Text that is all spaces gives an empty string,
    // because end stops at begin.
    if (trim == SpaceTrim::Leading || trim == SpaceTrim::Both)
        while (begin < end && text[begin] == u' ')
            ++begin;
    if (trim == SpaceTrim::Trailing || trim == SpaceTrim::Both)
        while (end > begin && text[end - 1] == u' ')
            --end;
    return text.mid(begin, end - begin);
}

QString CollapseSpaces(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The test looks at the input's previous character, so every space after the first of a
        // run is dropped: "a   b" becomes "a b", and a leading run keeps one space.
        if (text[i] == u' ' && i > 0 && text[i - 1] == u' ')
            continue;
        out.append(text[i]);
    }
    return out;
}

std::span<const RuleOpEntry> LetterAndSpaceOperations()
{
    // The table is a namespace-scope constant with static storage, so the span stays valid for the
    // whole program.
    return LetterAndSpaceTable;
}

} // namespace quelt
