#include "engine/RegexService.h"

#include "base/TextBuild.h"
#include "engine/CodePoints.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <iterator>
#include <new>
#include <vector>

namespace quelt {

namespace {

// Script whitespace (WhiteSpace and LineTerminator) and its complement, as class contents.
constexpr QStringView ScriptSpaceSet =
    u"\\t-\\r \\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}\\x{feff}";
constexpr QStringView ScriptNonSpaceSet =
    u"\\x{0}-\\x{8}\\x{e}-\\x{1f}\\x{21}-\\x{9f}\\x{a1}-\\x{167f}\\x{1681}-\\x{1fff}\\x{200b}-\\x{2027}"
    u"\\x{202a}-\\x{202e}\\x{2030}-\\x{205e}\\x{2060}-\\x{2fff}\\x{3001}-\\x{fefe}\\x{ff00}-\\x{10ffff}";
constexpr QStringView AnyButLineTerminator = u"[^\\n\\r\\x{2028}\\x{2029}]";
constexpr QStringView LineStart = u"(?<![^\\n\\r\\x{2028}\\x{2029}])";
constexpr QStringView LineEnd = u"(?![^\\n\\r\\x{2028}\\x{2029}])";

// A lone surrogate (a name byte that was not UTF-8) cannot be matched by PCRE2,
// which wants valid UTF-16. It is matched as a private-use character of the same
// length instead; replacements take their text from the original subject.
constexpr char32_t LoneSurrogateStandIn = 0xE000;

bool IsLoneSurrogateAt(QStringView s, qsizetype i)
{
    const QChar c = s[i];
    if (c.isHighSurrogate())
        return !(i + 1 < s.size() && s[i + 1].isLowSurrogate());
    if (c.isLowSurrogate())
        return !(i > 0 && s[i - 1].isHighSurrogate());
    return false;
}

QString WithStandIns(const QString& subject)
{
    if (!HasSurrogates(subject))
        return subject;
    QString mapped;
    for (qsizetype i = 0; i < subject.size(); ++i) {
        if (!IsLoneSurrogateAt(subject, i))
            continue;
        if (mapped.isNull())
            mapped = subject;
        mapped[i] = QChar(char16_t(LoneSurrogateStandIn + (subject[i].unicode() - 0xD800)));
    }
    return mapped.isNull() ? subject : mapped;
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsOctal(QChar c) { return c >= u'0' && c <= u'7'; }
bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

QString CodePointEscape(char32_t cp)
{
    if (cp >= 0xD800 && cp <= 0xDFFF)
        cp = LoneSurrogateStandIn + (cp - 0xD800);
    return QStringLiteral("\\x{%1}").arg(uint(cp), 0, 16);
}

// Rewrites script syntax (no "u" flag, with the web-compatibility grammar) as PCRE2.
class PatternTranslator {
public:
    PatternTranslator(QStringView pattern, bool multiLine) : p_(pattern), multiLine_(multiLine) {}

    std::optional<QString> run(QString* error)
    {
        countGroups();
        out_.reserve(p_.size() * 2);
        while (i_ < p_.size() && error_.isEmpty())
            step();
        if (error_.isEmpty() && !groups_.empty())
            error_ = QStringLiteral("missing )");
        if (!error_.isEmpty()) {
            if (error)
                *error = error_;
            return std::nullopt;
        }
        return out_;
    }

private:
    enum class Last { Nothing, Atom, Assertion };

    QStringView p_;
    bool multiLine_;
    qsizetype i_ = 0;
    QString out_;
    QString error_;
    int groupCount_ = 0;
    bool namedGroups_ = false;
    Last last_ = Last::Nothing;
    std::vector<bool> groups_; // per open group: whether the group may be quantified

    QChar at(qsizetype k) const { return k < p_.size() ? p_[k] : QChar(); }

    void fail(const char* message)
    {
        if (error_.isEmpty())
            error_ = QString::fromLatin1(message);
    }

    void countGroups()
    {
        for (qsizetype k = 0; k < p_.size(); ++k) {
            const QChar c = p_[k];
            if (c == u'\\') {
                ++k;
            } else if (c == u'[') {
                for (++k; k < p_.size() && p_[k] != u']'; ++k) {
                    if (p_[k] == u'\\')
                        ++k;
                }
            } else if (c == u'(') {
                if (at(k + 1) != u'?') {
                    ++groupCount_;
                } else if (at(k + 2) == u'<' && at(k + 3) != u'=' && at(k + 3) != u'!') {
                    ++groupCount_;
                    namedGroups_ = true;
                }
            }
        }
    }

    void literal(char32_t cp)
    {
        if (cp < 0x80) {
            const QChar c{char16_t(cp)};
            if (!c.isLetterOrNumber() && cp >= 0x20)
                out_ += u'\\';
            if (cp < 0x20)
                out_ += CodePointEscape(cp);
            else
                out_ += c;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            out_ += CodePointEscape(cp);
        } else {
            out_ += QStringView(QChar::fromUcs4(cp));
        }
    }

    // The code point at i_ (a pair counts as one), advancing past it.
    char32_t takeCodePoint()
    {
        const char32_t cp = CodePointAt(p_, i_);
        i_ += CodePointWidthAt(p_, i_);
        return cp;
    }

    // Length of a quantifier "{n}", "{n,}" or "{n,m}" at k, or 0 when there is none.
    qsizetype bracedQuantifierLength(qsizetype k, bool& ordered) const
    {
        ordered = true;
        qsizetype j = k + 1;
        const qsizetype minStart = j;
        while (IsDigit(at(j)))
            ++j;
        if (j == minStart)
            return 0;
        const QStringView minText = p_.sliced(minStart, j - minStart);
        if (at(j) == u'}')
            return j + 1 - k;
        if (at(j) != u',')
            return 0;
        ++j;
        const qsizetype maxStart = j;
        while (IsDigit(at(j)))
            ++j;
        if (at(j) != u'}')
            return 0;
        if (j > maxStart) {
            bool okMin = false, okMax = false;
            const qulonglong lo = minText.toULongLong(&okMin);
            const qulonglong hi = p_.sliced(maxStart, j - maxStart).toULongLong(&okMax);
            ordered = !(okMin && okMax && lo > hi);
        }
        return j + 1 - k;
    }

    void quantifier(qsizetype length)
    {
        if (last_ != Last::Atom) {
            fail("nothing to repeat");
            return;
        }
        out_ += p_.sliced(i_, length);
        i_ += length;
        if (at(i_) == u'?') {
            out_ += u'?';
            ++i_;
        }
        last_ = Last::Nothing;
    }

    void step()
    {
        const QChar c = p_[i_];
        switch (c.unicode()) {
        case u'\\':
            atomEscape();
            return;
        case u'[':
            characterClass();
            return;
        case u'(':
            openGroup();
            return;
        case u')':
            if (groups_.empty()) {
                fail("unmatched )");
                return;
            }
            out_ += u')';
            ++i_;
            last_ = groups_.back() ? Last::Atom : Last::Assertion;
            groups_.pop_back();
            return;
        case u'|':
            out_ += u'|';
            ++i_;
            last_ = Last::Nothing;
            return;
        case u'^':
            out_ += multiLine_ ? LineStart : QStringView(u"^");
            ++i_;
            last_ = Last::Assertion;
            return;
        case u'$':
            out_ += multiLine_ ? LineEnd : QStringView(u"\\z");
            ++i_;
            last_ = Last::Assertion;
            return;
        case u'.':
            out_ += AnyButLineTerminator;
            ++i_;
            last_ = Last::Atom;
            return;
        case u'*':
        case u'+':
        case u'?':
            quantifier(1);
            return;
        case u'{': {
            bool ordered = true;
            if (const qsizetype length = bracedQuantifierLength(i_, ordered)) {
                if (!ordered)
                    fail("numbers out of order in {} quantifier");
                else
                    quantifier(length);
                return;
            }
            break;
        }
        default:
            break;
        }
        literal(takeCodePoint());
        last_ = Last::Atom;
    }

    void openGroup()
    {
        ++i_;
        if (at(i_) != u'?') {
            out_ += u'(';
            groups_.push_back(true);
            last_ = Last::Nothing;
            return;
        }
        const QChar kind = at(i_ + 1);
        if (kind == u':' || kind == u'=' || kind == u'!') {
            out_ += QStringLiteral("(?") + QString(kind);
            i_ += 2;
            groups_.push_back(true);
        } else if (kind == u'<' && (at(i_ + 2) == u'=' || at(i_ + 2) == u'!')) {
            out_ += QStringLiteral("(?<") + QString(at(i_ + 2));
            i_ += 3;
            groups_.push_back(false);
        } else if (kind == u'<') {
            const qsizetype close = p_.indexOf(u'>', i_ + 2);
            if (close < 0 || close == i_ + 2) {
                fail("invalid capture group name");
                return;
            }
            out_ += QStringLiteral("(?<") + p_.sliced(i_ + 2, close - i_ - 2).toString() + u'>';
            i_ = close + 1;
            groups_.push_back(true);
        } else {
            fail("invalid group");
            return;
        }
        last_ = Last::Nothing;
    }

    // Legacy octal escape starting at i_ (an octal digit): up to three digits,
    // at most \377.
    char32_t takeOctal()
    {
        const int maxDigits = p_[i_] <= u'3' ? 3 : 2;
        char32_t value = 0;
        for (int n = 0; n < maxDigits && IsOctal(at(i_)); ++n, ++i_)
            value = value * 8 + (p_[i_].unicode() - u'0');
        return value;
    }

    // \xHH or \uXXXX (with a following low-surrogate escape joined to its pair);
    // i_ is at the "x" or "u". Returns false when the digits are missing.
    bool takeHexEscape(char32_t& cp)
    {
        const int digits = p_[i_] == u'x' ? 2 : 4;
        char32_t value = 0;
        for (int n = 1; n <= digits; ++n) {
            const int h = HexDigitValue(at(i_ + n));
            if (h < 0)
                return false;
            value = value * 16 + char32_t(h);
        }
        i_ += 1 + digits;
        if (digits == 4 && QChar::isHighSurrogate(value) && at(i_) == u'\\' && at(i_ + 1) == u'u') {
            char32_t low = 0;
            bool ok = true;
            for (int n = 2; n <= 5 && ok; ++n) {
                const int h = HexDigitValue(at(i_ + n));
                ok = h >= 0;
                low = low * 16 + char32_t(h);
            }
            if (ok && QChar::isLowSurrogate(low)) {
                value = QChar::surrogateToUcs4(char16_t(value), char16_t(low));
                i_ += 6;
            }
        }
        cp = value;
        return true;
    }

    // Escapes shared by atoms and classes; i_ is at the character after "\".
    // Returns false when the escape is not one of them.
    bool characterEscape(bool inClass)
    {
        const QChar e = p_[i_];
        switch (e.unicode()) {
        case u't': out_ += u"\\t"; ++i_; return true;
        case u'n': out_ += u"\\n"; ++i_; return true;
        case u'r': out_ += u"\\r"; ++i_; return true;
        case u'f': out_ += u"\\f"; ++i_; return true;
        case u'v': out_ += CodePointEscape(0x0B); ++i_; return true;
        case u'c': {
            const QChar letter = at(i_ + 1);
            const bool control = IsAsciiLetter(letter) || (inClass && (IsDigit(letter) || letter == u'_'));
            if (!control) {
                out_ += u"\\\\"; // a backslash; the "c" follows as itself
                return true;
            }
            out_ += CodePointEscape(letter.unicode() % 32);
            i_ += 2;
            return true;
        }
        case u'x':
        case u'u': {
            char32_t cp = 0;
            if (takeHexEscape(cp)) {
                out_ += CodePointEscape(cp);
            } else {
                out_ += e;
                ++i_;
            }
            return true;
        }
        default:
            return false;
        }
    }

    void atomEscape()
    {
        ++i_;
        if (i_ >= p_.size()) {
            fail("\\ at end of pattern");
            return;
        }
        const QChar e = p_[i_];
        last_ = Last::Atom;
        switch (e.unicode()) {
        case u'd': case u'D': case u'w': case u'W':
            out_ += u'\\' + QString(e);
            ++i_;
            return;
        case u'b': case u'B':
            out_ += u'\\' + QString(e);
            ++i_;
            last_ = Last::Assertion;
            return;
        case u's':
            out_ += u'[' + ScriptSpaceSet.toString() + u']';
            ++i_;
            return;
        case u'S':
            out_ += u'[' + ScriptNonSpaceSet.toString() + u']';
            ++i_;
            return;
        case u'0':
            if (!IsDigit(at(i_ + 1))) {
                out_ += CodePointEscape(0);
                ++i_;
                return;
            }
            out_ += CodePointEscape(takeOctal());
            return;
        case u'k':
            if (namedGroups_) {
                const qsizetype close = at(i_ + 1) == u'<' ? p_.indexOf(u'>', i_ + 2) : -1;
                if (close < 0 || close == i_ + 2) {
                    fail("invalid named reference");
                    return;
                }
                const QString name = p_.sliced(i_ + 2, close - i_ - 2).toString();
                // A group that has not taken part matches the empty text.
                out_ += QStringLiteral("(?(<") + name + QStringLiteral(">)\\k<") + name + QStringLiteral(">|)");
                i_ = close + 1;
                return;
            }
            break;
        default:
            break;
        }
        if (e >= u'1' && e <= u'9') {
            qsizetype j = i_;
            qulonglong number = 0;
            while (IsDigit(at(j)) && number <= qulonglong(groupCount_))
                number = number * 10 + (p_[j++].unicode() - u'0');
            if (number <= qulonglong(groupCount_) && !IsDigit(at(j))) {
                const QString n = QString::number(number);
                out_ += QStringLiteral("(?(") + n + QStringLiteral(")\\g{") + n + QStringLiteral("}|)");
                i_ = j;
                return;
            }
            if (IsOctal(e)) {
                out_ += CodePointEscape(takeOctal());
            } else {
                out_ += e; // \8 and \9 without such a group are the digits themselves
                ++i_;
            }
            return;
        }
        if (characterEscape(false))
            return;
        literal(takeCodePoint());
    }

    bool isSetEscapeAt(qsizetype k) const
    {
        return at(k) == u'\\' && QStringView(u"dDwWsS").contains(at(k + 1));
    }

    void classEscape()
    {
        ++i_;
        if (i_ >= p_.size()) {
            fail("\\ at end of pattern");
            return;
        }
        const QChar e = p_[i_];
        bool set = false;
        switch (e.unicode()) {
        case u'd': case u'D': case u'w': case u'W':
            out_ += u'\\' + QString(e);
            set = true;
            break;
        case u's':
            out_ += ScriptSpaceSet;
            set = true;
            break;
        case u'S':
            out_ += ScriptNonSpaceSet;
            set = true;
            break;
        case u'b':
            out_ += CodePointEscape(0x08);
            break;
        case u'-':
            out_ += u"\\-";
            break;
        default:
            if (IsOctal(e)) {
                out_ += CodePointEscape(takeOctal());
                return;
            }
            if (e == u'8' || e == u'9') {
                out_ += e;
                ++i_;
                return;
            }
            if (!characterEscape(true))
                literal(takeCodePoint());
            return;
        }
        ++i_;
        // A "-" beside a set such as \d is a hyphen, not a range.
        if (set && at(i_) == u'-' && at(i_ + 1) != u']') {
            out_ += u"\\-";
            ++i_;
        }
    }

    void characterClass()
    {
        ++i_;
        const bool negated = at(i_) == u'^';
        if (negated)
            ++i_;
        last_ = Last::Atom;
        if (at(i_) == u']') {
            out_ += negated ? QStringView(u"[\\s\\S]") : QStringView(u"(?!)");
            ++i_;
            return;
        }
        out_ += negated ? QStringView(u"[^") : QStringView(u"[");
        while (error_.isEmpty()) {
            if (i_ >= p_.size()) {
                fail("missing ] for character class");
                return;
            }
            const QChar c = p_[i_];
            if (c == u']') {
                out_ += u']';
                ++i_;
                return;
            }
            if (c == u'\\') {
                classEscape();
            } else if (c == u'[') {
                out_ += u"\\[";
                ++i_;
            } else if (c == u'-' && isSetEscapeAt(i_ + 1)) {
                out_ += u"\\-";
                ++i_;
            } else if (c == u'-' || c == u'^') {
                out_ += c;
                ++i_;
            } else {
                literal(takeCodePoint());
            }
        }
    }
};

// One match as PCRE2 left it: start and end offsets of group 0 and every group.
struct Match {
    const PCRE2_SIZE* offsets = nullptr;
    int setPairs = 0; // pairs PCRE2 set; groups after them did not take part

    // -1 for a group that did not take part.
    qsizetype capturedStart(int group) const
    {
        if (group < 0 || group >= setPairs || offsets[2 * group] == PCRE2_UNSET)
            return -1;
        return qsizetype(offsets[2 * group]);
    }
    qsizetype capturedLength(int group) const
    {
        const qsizetype start = capturedStart(group);
        return start < 0 ? 0 : qsizetype(offsets[2 * group + 1]) - start;
    }
    qsizetype capturedEnd(int group) const { return capturedStart(group) + capturedLength(group); }
};

} // namespace

// A compiled pattern, with its groups' names. Compiled with the options
// QRegularExpression gives PCRE2 (UTF, caseless on request, JIT when the library
// has it) and matched as it matches, so results are the same; called directly,
// a match costs no allocation.
class ScriptRegex::Pattern {
public:
    Pattern(const QString& pattern, bool ignoreCase, QString& error)
    {
        int errorCode = 0;
        PCRE2_SIZE errorOffset = 0;
        const uint32_t options = PCRE2_UTF | (ignoreCase ? PCRE2_CASELESS : 0);
        code_ = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.utf16()), PCRE2_SIZE(pattern.size()), options,
                                 &errorCode, &errorOffset, nullptr);
        if (!code_) {
            error = MessageOf(errorCode);
            return;
        }
        pcre2_jit_compile_16(code_, PCRE2_JIT_COMPLETE); // without JIT the interpreter matches alike
        uint32_t captures = 0;
        pcre2_pattern_info_16(code_, PCRE2_INFO_CAPTURECOUNT, &captures);
        groupCount_ = int(captures);
        readNames();
    }
    ~Pattern() { pcre2_code_free_16(code_); }
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    bool isValid() const { return code_ != nullptr; }
    int groupCount() const { return groupCount_; }
    bool hasNames() const { return !names_.empty(); }

    // The number of the group called `name`, or -1.
    int groupNamed(QStringView name) const
    {
        for (const auto& [groupName, number] : names_) {
            if (groupName == name)
                return number;
        }
        return -1;
    }

    // Searches `subject` from `offset` (a code point boundary; the subject is
    // valid UTF-16). Nothing when the matcher gave up (step limit or an error);
    // a match with no pairs set when there is no match.
    std::optional<Match> match(QStringView subject, qsizetype offset) const
    {
        Buffers& b = ThreadBuffers(uint32_t(groupCount_) + 1);
        const int rc = pcre2_match_16(code_, reinterpret_cast<PCRE2_SPTR16>(subject.utf16()),
                                      PCRE2_SIZE(subject.size()), PCRE2_SIZE(offset), PCRE2_NO_UTF_CHECK, b.data,
                                      b.context);
        if (rc == PCRE2_ERROR_NOMATCH)
            return Match{};
        if (rc <= 0)
            return std::nullopt;
        return Match{pcre2_get_ovector_pointer_16(b.data), rc};
    }

private:
    // Match data with room for the groups of any pattern matched so far on this
    // thread, and a match context whose JIT stack grows from 32 KiB to 512 KiB
    // (the most QRegularExpression gives a match).
    struct Buffers {
        pcre2_match_data_16* data = nullptr;
        uint32_t pairs = 0;
        pcre2_match_context_16* context = nullptr;
        pcre2_jit_stack_16* stack = nullptr;

        Buffers()
        {
            context = pcre2_match_context_create_16(nullptr);
            stack = pcre2_jit_stack_create_16(32 * 1024, 512 * 1024, nullptr);
            if (context && stack)
                pcre2_jit_stack_assign_16(context, nullptr, stack);
        }
        ~Buffers()
        {
            pcre2_match_data_free_16(data);
            pcre2_match_context_free_16(context);
            pcre2_jit_stack_free_16(stack);
        }
        Buffers(const Buffers&) = delete;
        Buffers& operator=(const Buffers&) = delete;
    };

    static Buffers& ThreadBuffers(uint32_t pairs)
    {
        thread_local Buffers buffers;
        if (buffers.pairs < pairs) {
            pcre2_match_data_free_16(buffers.data);
            buffers.data = pcre2_match_data_create_16(pairs, nullptr);
            if (!buffers.data)
                throw std::bad_alloc();
            buffers.pairs = pairs;
        }
        return buffers;
    }

    static QString MessageOf(int errorCode)
    {
        PCRE2_UCHAR16 text[256];
        const int length = pcre2_get_error_message_16(errorCode, text, std::size(text));
        return length < 0 ? QStringLiteral("invalid pattern")
                          : QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
    }

    // The name table: per entry the group number, then the name ending in NUL.
    void readNames()
    {
        uint32_t count = 0;
        uint32_t entrySize = 0;
        PCRE2_SPTR16 table = nullptr;
        pcre2_pattern_info_16(code_, PCRE2_INFO_NAMECOUNT, &count);
        pcre2_pattern_info_16(code_, PCRE2_INFO_NAMEENTRYSIZE, &entrySize);
        pcre2_pattern_info_16(code_, PCRE2_INFO_NAMETABLE, &table);
        for (uint32_t i = 0; i < count && table; ++i) {
            const PCRE2_SPTR16 entry = table + std::size_t(i) * entrySize;
            names_.emplace_back(QString::fromUtf16(reinterpret_cast<const char16_t*>(entry + 1)), int(entry[0]));
        }
    }

    pcre2_code_16* code_ = nullptr;
    int groupCount_ = 0;
    std::vector<std::pair<QString, int>> names_;
};

namespace {

// Appends the expansion of `replacement` for one match, by the script rules:
// $$, $&, $`, $', $n / $nn (two digits when that group exists), $<name>.
void AppendReplacement(QString& out, QStringView replacement, QStringView subject, const Match& m, int groupCount,
                       const ScriptRegex::Pattern* named)
{
    auto appendGroup = [&](qsizetype start, qsizetype length) {
        if (start >= 0)
            out += subject.sliced(start, length);
    };
    const qsizetype n = replacement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = replacement[i];
        if (c != u'$' || i + 1 >= n) {
            out += c;
            continue;
        }
        const QChar d = replacement[i + 1];
        if (d == u'$') {
            out += u'$';
            ++i;
        } else if (d == u'&') {
            appendGroup(m.capturedStart(0), m.capturedLength(0));
            ++i;
        } else if (d == u'`') {
            out += subject.first(m.capturedStart(0));
            ++i;
        } else if (d == u'\'') {
            out += subject.sliced(m.capturedEnd(0));
            ++i;
        } else if (IsDigit(d)) {
            int index = d.unicode() - u'0';
            int digits = 1;
            if (i + 2 < n && IsDigit(replacement[i + 2])) {
                const int two = index * 10 + (replacement[i + 2].unicode() - u'0');
                if (two <= groupCount) {
                    index = two;
                    digits = 2;
                }
            }
            if (index >= 1 && index <= groupCount) {
                appendGroup(m.capturedStart(index), m.capturedLength(index));
                i += digits;
            } else {
                out += u'$';
            }
        } else if (d == u'<' && named) {
            const qsizetype close = replacement.indexOf(u'>', i + 2);
            if (close < 0) {
                out += u'$';
                continue;
            }
            const QStringView name = replacement.sliced(i + 2, close - i - 2);
            if (!name.isEmpty()) {
                const int group = named->groupNamed(name);
                appendGroup(m.capturedStart(group), m.capturedLength(group));
            }
            i = close;
        } else {
            out += u'$';
        }
    }
}

} // namespace

// Steps one match may take (PCRE2's match limit). Patterns that backtrack
// without end, such as (a+)+$ on a long name, give up after about a
// millisecond instead of tens; ordinary patterns on names need far fewer.
constexpr int MatchStepLimit = 10000;
const QString MatchLimitPrefix = QStringLiteral("(*LIMIT_MATCH=%1)").arg(MatchStepLimit);

// The character every match of a script pattern starts with, when the pattern
// begins with a plain ASCII character that is not quantified to allow zero and
// has no alternatives; 0 otherwise. With ignoreCase only characters without
// other cases qualify (no letters).
static char16_t RequiredFirstChar(QStringView pattern, bool ignoreCase)
{
    static constexpr QStringView Special = u"\\^$.|?*+()[]{}/";
    if (pattern.isEmpty() || pattern.contains(u'|'))
        return 0;
    const char16_t c = pattern[0].unicode();
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    if (c <= 0x20 || c >= 0x7F || Special.contains(QChar(c)) || (ignoreCase && letter))
        return 0;
    if (pattern.size() > 1 && QStringView(u"*?{").contains(pattern[1]))
        return 0;
    return c;
}

std::optional<QString> TranslateScriptPattern(QStringView pattern, bool multiLine, QString* error)
{
    return PatternTranslator(pattern, multiLine).run(error);
}

ScriptRegex::ScriptRegex(const QString& pattern, bool ignoreCase, bool multiLine)
{
    const std::optional<QString> translated = TranslateScriptPattern(pattern, multiLine, &error_);
    if (!translated)
        return;
    // PCRE2 reads the start-of-pattern limit before the pattern itself; the script
    // syntax has no way to write one, so a pattern cannot lift it.
    auto compiled = std::make_shared<const Pattern>(MatchLimitPrefix + *translated, ignoreCase, error_);
    if (!compiled->isValid())
        return;
    pattern_ = std::move(compiled);
    firstChar_ = RequiredFirstChar(pattern, ignoreCase);
    valid_ = true;
}

std::optional<QString> ScriptRegex::replace(const QString& subject, const QString& replacement, bool global,
                                            bool* limitHit) const
{
    if (!valid_)
        return std::nullopt;
    const QString searched = WithStandIns(subject);
    const Pattern* named = pattern_->hasNames() ? pattern_.get() : nullptr;
    QString result;
    qsizetype copied = 0; // subject text up to here is in the result
    qsizetype offset = 0;
    while (offset <= searched.size()) {
        if (firstChar_ && searched.indexOf(QChar(firstChar_), offset) < 0) {
            if (offset == 0)
                return subject;
            break;
        }
        // `searched` is valid UTF-16 (no lone surrogates) and every offset is at a
        // code point boundary, so the library's check of the subject is skipped.
        const std::optional<Match> m = pattern_->match(searched, offset);
        if (!m) {
            // The matcher gave up (step limit): whether the pattern matches is unknown.
            if (limitHit)
                *limitHit = true;
            return std::nullopt;
        }
        if (m->setPairs == 0) {
            if (offset == 0)
                return subject; // no match at all: the subject as it is, not a copy
            break;
        }
        const qsizetype start = m->capturedStart(0);
        const qsizetype end = m->capturedEnd(0);
        if (result.isNull())
            result.reserve(subject.size() + replacement.size());
        AppendText(result, QStringView(subject).sliced(copied, start - copied));
        AppendReplacement(result, replacement, subject, *m, pattern_->groupCount(), named);
        copied = end;
        if (!global)
            break;
        // After an empty match the search goes on one character further.
        offset = end > start ? end : end + (end < searched.size() ? CodePointWidthAt(searched, end) : 1);
    }
    AppendText(result, QStringView(subject).sliced(copied));
    return result;
}

std::optional<QString> RegexReplace(const QString& subject, const QString& pattern, const QString& replacement,
                                    const RegexOptions& options)
{
    return ScriptRegex(pattern, options.ignoreCase, options.multiLine).replace(subject, replacement, options.global);
}

} // namespace quelt
