/*
 * Tests a regex replace service that follows script (JavaScript) regex rules on top of a
 * PCRE2-based matcher. The Cases table gives a pattern, subject, replacement, flags and an
 * expected result for each row. Each row is run through RegexReplace by Ours, and is also piped as
 * JSON code-unit arrays to node when it is installed, so the two engines can be compared. The
 * other tests call ScriptRegex and TranslateScriptPattern directly. They cover lone surrogates,
 * the multi-line switch, the backtracking step limit reported through an out-flag, error
 * reporting, and the path for patterns that start with a plain character. A last suite compares
 * global replaces with QRegularExpression running the same translated pattern.
 */
#include "engine/RegexService.h"

#include "RowName.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <string_view>

using namespace quelt;
using namespace std::literals;

namespace {

// One table row. The subject is a string view rather than a pointer so that a row built with an sv
// literal, such as the nul escape row, keeps its embedded U+0000 instead of ending there.
struct RegexCase {
    const char* label;
    const char16_t* pattern;
    std::u16string_view subject;
    const char16_t* replacement;
    bool ignoreCase;
    bool global;
    const char16_t* expected; // nullptr: the pattern is an error
    bool scriptDiffers = false; // we keep code points whole or PCRE2 refuses: not compared with node
};

// Rows are compared by full result. For example, "one digit then literal" reads $10 as $1 followed
// by a literal 0 because only one group exists, so b becomes b0 and abc gives ab0c. "leading zero"
// reads $01 as group 1, which puts b back, so abc stays abc. A null expected value means
// RegexReplace must return nothing.
const RegexCase Cases[] = {
    // Plain use on names.
    {"first only", u"a", u"banana", u"o", false, false, u"bonana"},
    {"global", u"a", u"banana", u"o", false, true, u"bonono"},
    {"ignore case", u"A", u"Aaa", u"b", true, true, u"bbb"},
    {"case sensitive", u"a", u"Aaa", u"b", false, true, u"Abb"},
    {"ignore case beyond ASCII", u"\u00c9t\u00e9", u"\u00e9T\u00c9", u"x", true, false, u"x"},
    {"no match", u"z", u"abc", u"x", false, true, u"abc"},
    {"swap groups", u"(\\w+) (\\w+)", u"John Smith", u"$2, $1", false, false, u"Smith, John"},
    // Replacement text.
    {"whole match", u"b+", u"abbc", u"[$&]", false, false, u"a[bb]c"},
    {"before and after", u"b", u"abc", u"<$`|$'>", false, false, u"a<a|c>c"},
    {"dollar dollar", u"b", u"abc", u"$$", false, false, u"a$c"},
    {"dollar zero literal", u"b", u"abc", u"$0", false, false, u"a$0c"},
    {"group beyond count literal", u"(b)", u"abc", u"$2", false, false, u"a$2c"},
    {"two digits when that group exists", u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", u"abcdefghij", u"$10", false, false,
     u"j"},
    {"one digit then literal", u"(b)", u"abc", u"$10", false, false, u"ab0c"},
    {"leading zero", u"(b)", u"abc", u"$01", false, false, u"abc"},
    {"unset group empty", u"(x)?b", u"abc", u"[$1]", false, false, u"a[]c"},
    {"named group", u"(?<y>\\d{4})-(?<m>\\d\\d)", u"2024-05", u"$<m>.$<y>", false, false, u"05.2024"},
    {"unknown name empty", u"(?<y>b)", u"abc", u"[$<z>]", false, false, u"a[]c"},
    {"dollar lt without names", u"(b)", u"abc", u"$<1>", false, false, u"a$<1>c"},
    {"trailing dollar", u"b", u"abc", u"x$", false, false, u"ax$c"},
    {"dollar other", u"b", u"abc", u"$x", false, false, u"a$xc"},
    // Classes and escapes that PCRE2 reads differently.
    {"digits ASCII only", u"\\d", u"1\u0663", u"#", false, true, u"#\u0663"},
    {"word ASCII only", u"\\w", u"a\u00e9", u"#", false, true, u"#\u00e9"},
    {"boundary ASCII only", u"\\bcaf", u"\u00e9caf", u"#", false, true, u"\u00e9#"},
    {"no boundary inside ASCII word", u"\\Bb", u"ab", u"#", false, true, u"a#"},
    {"space includes no-break space", u"\\s", u"a\u00a0b\u3000c d", u"_", false, true, u"a_b_c_d"},
    {"non-space excludes no-break space", u"\\S", u"a\u00a0b", u"_", false, true, u"_\u00a0_"},
    {"space set in class", u"[\\s.]", u"a\u2009b.c", u"_", false, true, u"a_b_c"},
    {"non-space set negated in class", u"[^\\S]", u"a\u00a0b", u"_", false, true, u"a_b"},
    {"dot stops at CR", u".", u"a\rb", u"_", false, true, u"_\r_"},
    {"dollar is the very end", u"a$", u"a\n", u"x", false, true, u"a\n"},
    {"dollar at end", u"a$", u"aa", u"x", false, true, u"ax"},
    {"caret only at start", u"^b", u"a\nb", u"x", false, true, u"a\nb"},
    {"vertical tab only", u"\\v", u"\u000b\n", u"_", false, true, u"_\n"},
    {"unicode escape", u"\\u00e9", u"caf\u00e9", u"e", false, true, u"cafe"},
    {"unicode escape incomplete", u"\\u00", u"u00", u"x", false, true, u"x"},
    {"u with braces is a quantifier", u"\\u{2}", u"uuu", u"x", false, false, u"xu"},
    {"surrogate pair escape", u"\\ud83d\\ude00", u"a\U0001F600b", u"x", false, true, u"axb"},
    {"hex escape", u"\\x41", u"ABA", u"b", false, true, u"bBb"},
    {"hex escape incomplete", u"\\x4", u"x4", u"y", false, true, u"y"},
    {"control escape", u"\\cJ", u"a\nb", u"_", false, true, u"a_b"},
    {"control without letter", u"\\c1", u"\\c1", u"_", false, true, u"_"},
    {"nul escape", u"\\0", u"a\u0000b"sv, u"_", false, true, u"a_b"},
    {"legacy octal", u"\\101", u"ABA", u"_", false, true, u"_B_"},
    {"eight is itself", u"\\8", u"8", u"_", false, true, u"_"},
    {"two-digit backreference falls back to octal", u"(a)\\10", u"a\u0008", u"_", false, true, u"_"},
    {"identity escapes", u"\\h\\p\\e\\Q\\z", u"hpeQz", u"_", false, true, u"_"},
    {"no unicode property in script", u"\\p{L}", u"p{L}a", u"_", false, true, u"_a"},
    {"empty class matches nothing", u"[]", u"abc", u"_", false, true, u"abc"},
    {"negated empty class matches anything", u"[^]", u"a\nb", u"_", false, true, u"___"},
    {"bracket inside class is literal", u"[[:a]]", u"a]", u"_", false, true, u"_"},
    {"hyphen beside a set", u"[\\d-z]", u"5-z", u"_", false, true, u"___"},
    {"brace that is no quantifier", u"a{", u"a{b", u"_", false, true, u"_b"},
    {"brace with missing minimum", u"x{,5}", u"x{,5}", u"_", false, true, u"_"},
    {"braced quantifier", u"a{2}", u"aaa", u"_", false, true, u"_a"},
    {"lone close brace and bracket", u"}]", u"}]", u"_", false, true, u"_"},
    // Group and quantifier semantics.
    {"lookahead", u"foo(?=bar)", u"foobar foobaz", u"X", false, true, u"Xbar foobaz"},
    {"negative lookahead", u"foo(?!bar)", u"foobar foobaz", u"X", false, true, u"foobar Xbaz"},
    {"lookbehind", u"(?<=\\$)\\d+", u"$12 34", u"N", false, true, u"$N 34"},
    {"lazy quantifier", u"<.+?>", u"<a><b>", u"[]", false, false, u"[]<b>"},
    {"greedy quantifier", u"<.+>", u"<a><b>", u"[]", false, false, u"[]"},
    {"negated class", u"[^a-z]", u"ab1c2", u"X", false, true, u"abXcX"},
    {"backreference", u"(\\w)\\1", u"aabcc", u"#", false, true, u"#b#"},
    {"backreference to unset group matches empty", u"(a)?b\\1", u"b", u"X", false, true, u"X"},
    {"forward reference matches empty", u"\\1(a)", u"a", u"X", false, true, u"X"},
    {"named backreference", u"(?<c>\\w)\\k<c>", u"xaay", u"#", false, true, u"x#y"},
    {"k without named groups", u"\\k", u"k", u"_", false, true, u"_"},
    {"ignore case backreference", u"(a)\\1", u"aA", u"_", true, true, u"_"},
    {"quantified lookahead", u"(?=a)*a", u"a", u"_", false, true, u"_"},
    // Empty matches in a global replace.
    {"empty matches everywhere", u"x*", u"abc", u"-", false, true, u"-a-b-c-"},
    {"empty alternative first", u"(?:)|a", u"a", u"-", false, true, u"-a-"},
    {"empty pattern", u"", u"ab", u"-", false, true, u"-a-b-"},
    {"empty match at end only", u"$", u"ab", u"!", false, true, u"ab!"},
    // Errors: the part stays as it was.
    {"open group", u"(a", u"a", u"x", false, true, nullptr},
    {"close group", u"a)", u"a", u"x", false, true, nullptr},
    {"open class", u"[a", u"a", u"x", false, true, nullptr},
    {"nothing to repeat", u"*a", u"a", u"x", false, true, nullptr},
    {"double quantifier", u"a**", u"a", u"x", false, true, nullptr},
    {"possessive quantifier", u"a++", u"a", u"x", false, true, nullptr},
    {"quantifier after quantifier", u"a{2}{3}", u"a", u"x", false, true, nullptr},
    {"inline flags", u"(?i)a", u"a", u"x", false, true, nullptr},
    {"verb", u"(*UTF)a", u"a", u"x", false, true, nullptr},
    {"quantified assertion", u"^*a", u"a", u"x", false, true, nullptr},
    {"quantified lookbehind", u"(?<=a)*b", u"ab", u"x", false, true, nullptr},
    {"range out of order", u"[z-a]", u"a", u"x", false, true, nullptr},
    {"braces out of order", u"a{3,1}", u"a", u"x", false, true, nullptr},
    {"trailing backslash", u"a\\", u"a", u"x", false, true, nullptr},
    {"bad group name", u"(?<>a)", u"a", u"x", false, true, nullptr},
    // Where code points stay whole, or PCRE2 cannot follow.
    {"dot takes a whole pair", u".", u"\U0001F600", u"x", false, true, u"x", true},
    {"empty matches step over pairs", u"", u"\U0001F600", u"-", false, true, u"-\U0001F600-", true},
    {"variable-length lookbehind", u"(?<=a+)b", u"aab", u"x", false, true, nullptr, true},
};

// Builds the subject from data and size rather than from a terminated pointer, so a NUL inside the
// subject survives.
QString Subject(const RegexCase& c)
{
    return QString::fromUtf16(c.subject.data(), qsizetype(c.subject.size()));
}

// Multi-line stays at its default here, so ^ and $ in the table act only at the very start and
// end. An empty optional is the signal for a rejected pattern.
std::optional<QString> Ours(const RegexCase& c)
{
    RegexOptions options;
    options.ignoreCase = c.ignoreCase;
    options.global = c.global;
    return RegexReplace(Subject(c), QString::fromUtf16(c.pattern),
                        QString::fromUtf16(c.replacement), options);
}

// Sends each UTF-16 unit as a JSON number rather than as string text, so NUL and lone surrogates
// reach the script without any text encoding step. For example, é becomes [233].
QJsonArray CodeUnits(const QString& s)
{
    QJsonArray units;
    for (QChar c : s)
        units.append(int(c.unicode()));
    return units;
}

// Inverse of CodeUnits. A value that is not a number reads as 0 through toInt.
QString FromCodeUnits(const QJsonArray& units)
{
    QString s;
    for (const QJsonValue& v : units)
        s.append(QChar(char16_t(v.toInt())));
    return s;
}

} // namespace

namespace {

// Parameterised over RegexCase rows from Cases.
class ScriptCompatibility : public ::testing::TestWithParam<RegexCase> {};

} // namespace

// A row with a null expected value passes only when no result comes back; the unexpected result is
// printed in the failure message.
TEST_P(ScriptCompatibility, Replaces)
{
    const RegexCase& c = GetParam();
    const std::optional<QString> got = Ours(c);
    if (!c.expected) {
        EXPECT_FALSE(got.has_value()) << c.label << ": gave " << got.value_or(QString()).toStdString();
        return;
    }
    // ASSERT stops this row before the dereference below when a valid pattern gave no result.
    ASSERT_TRUE(got.has_value()) << c.label;
    EXPECT_EQ(*got, QString::fromUtf16(c.expected)) << c.label;
}

INSTANTIATE_TEST_SUITE_P(RegexService, ScriptCompatibility, ::testing::ValuesIn(Cases), quelt::test::ByLabel());

// Runs the same table through the system's script engine when one is installed.
TEST(RegexService, AgreesWithNodeWhereInstalled)
{
    // Only this fixed path is tried; anywhere else the test is skipped rather than failed.
    const QString node = QStringLiteral("/usr/bin/node");
    if (!QFileInfo(node).isExecutable())
        GTEST_SKIP() << "node is not installed";
    // Every row is sent, including scriptDiffers rows, so that result index i still matches
    // Cases[i].
    QJsonArray rows;
    for (const RegexCase& c : Cases) {
        QJsonObject row;
        row[u"p"] = CodeUnits(QString::fromUtf16(c.pattern));
        row[u"s"] = CodeUnits(Subject(c));
        row[u"r"] = CodeUnits(QString::fromUtf16(c.replacement));
        // Flags follow RegExp syntax: a row with both ignoreCase and global sends "ig", and a row
        // with neither sends "".
        row[u"f"] = QString::fromLatin1(c.ignoreCase ? "i" : "") + QString::fromLatin1(c.global ? "g" : "");
        rows.append(row);
    }
    // The script collects all of stdin and parses it once at 'end'. For each row it runs
    // String.replace with a new RegExp built from the code units. A constructor throw (an invalid
    // pattern) becomes null, and the results are written as one JSON array in row order.
    const QString script = QStringLiteral(
        "const u = a => String.fromCharCode(...a);"
        "const c = s => Array.from({length: s.length}, (_, i) => s.charCodeAt(i));"
        "let input = ''; process.stdin.on('data', d => input += d); process.stdin.on('end', () => {"
        "  const out = JSON.parse(input).map(r => { try {"
        "    return c(u(r.s).replace(new RegExp(u(r.p), r.f), u(r.r))); } catch (e) { return null; } });"
        "  process.stdout.write(JSON.stringify(out)); });");
    QProcess process;
    process.start(node, {QStringLiteral("-e"), script});
    ASSERT_TRUE(process.waitForStarted());
    process.write(QJsonDocument(rows).toJson(QJsonDocument::Compact));
    // Closing the write side is what fires 'end' in the script. Without it node waits forever and
    // waitForFinished fails after its 60-second limit.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    // Output that is not a JSON array gives an empty array here, which the size check below then
    // reports.
    const QJsonArray results = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    ASSERT_EQ(results.size(), qsizetype(std::size(Cases)));
    for (qsizetype i = 0; i < results.size(); ++i) {
        const RegexCase& c = Cases[i];
        // These rows are known to part from node, so only our table expectation checks them.
        if (c.scriptDiffers)
            continue;
        const std::optional<QString> ours = Ours(c);
        // Null means node threw on the pattern, so ours must refuse it too.
        if (results[i].isNull()) {
            EXPECT_FALSE(ours.has_value()) << c.label << ": node refuses the pattern";
        } else {
            ASSERT_TRUE(ours.has_value()) << c.label << ": node accepts the pattern";
            EXPECT_EQ(*ours, FromCodeUnits(results[i].toArray())) << c.label;
        }
    }
}

TEST(RegexService, LoneSurrogatesOfUndecodableBytesCanBeMatched)
{
    const QString name = QStringLiteral("a") + QChar(char16_t(0xDC80)) + QStringLiteral("b");
    RegexOptions global;
    global.global = true;
    EXPECT_EQ(RegexReplace(name, QStringLiteral("\\udc80"), QStringLiteral("_"), global), QStringLiteral("a_b"));
    EXPECT_EQ(RegexReplace(name, QStringLiteral("."), QStringLiteral("<$&>"), global),
              QStringLiteral("<a><") + QChar(char16_t(0xDC80)) + QStringLiteral("><b>"));
    EXPECT_EQ(RegexReplace(name, QStringLiteral("b"), QStringLiteral("c"), global),
              QStringLiteral("a") + QChar(char16_t(0xDC80)) + QStringLiteral("c"))
        << "the rest of the name keeps its byte";
    const QString privateUse = QStringLiteral("a") + QChar(char16_t(0xE080));
    EXPECT_EQ(RegexReplace(privateUse, QStringLiteral("\\ue080"), QStringLiteral("_"), global), QStringLiteral("a_"));
}

// With multiLine, ^ also matches after both \r and \n. So in "a\nb\r\nc" it matches at 0, after
// \n, between \r and \n, and after the last \n, giving ">a\n>b\r>\n>c". $ likewise matches before
// \n and at the end.
TEST(RegexService, MultiLineSwitch)
{
    RegexOptions options;
    options.global = true;
    options.multiLine = true;
    EXPECT_EQ(RegexReplace(QStringLiteral("a\nb\r\nc"), QStringLiteral("^"), QStringLiteral(">"), options),
              QStringLiteral(">a\n>b\r>\n>c"));
    EXPECT_EQ(RegexReplace(QStringLiteral("a\nb"), QStringLiteral("$"), QStringLiteral("<"), options),
              QStringLiteral("a<\nb<"));
}

// A pattern that backtracks without end gives up at the step limit and says so;
// patterns that can end still work on names of full length.
namespace {

// The subject is a QString so rows can build long runs of repeated letters at load time.
struct BacktrackRow {
    const char* label;
    const char16_t* pattern;
    QString subject;
    const char16_t* replacement;
    std::optional<QString> result; // nothing: the limit was hit
};

const QString As(254, u'a');
const QString A120(120, u'a');
const QString B120(120, u'b');

// Nested quantifiers that must fail at the end hit the limit. "nested plus that matches" finds b,
// so the whole subject becomes x. "word pair on one long word" has no space, so nothing matches,
// the subject comes back unchanged and the limit is not hit. "three wildcards" reverses the three
// dash-separated parts through $3-$2-$1.
const BacktrackRow BacktrackRows[] = {
    {"alternation", u"^(a|aa)*$", QString(40, u'a') + u'!', u"x", std::nullopt},
    {"nested plus", u"(a+)+$", As + u'b', u"x", std::nullopt},
    {"nested plus that matches", u"(a+)+b", As + u'b', u"x", QStringLiteral("x")},
    {"word pair on one long word", u"(\\w+)\\s(\\w+)", As, u"x", As},
    {"three wildcards", u"^(.*)-(.*)-(.*)$", A120 + u'-' + B120 + QStringLiteral("-c"), u"$3-$2-$1",
     QStringLiteral("c-") + B120 + u'-' + A120},
};

class Backtracking : public ::testing::TestWithParam<BacktrackRow> {};

} // namespace

// replace takes the subject, the replacement, the global flag and an optional out-flag. The flag
// must be set exactly when the result is empty, so giving up is never mixed up with an invalid
// pattern.
TEST_P(Backtracking, EndsOrHitsTheStepLimit)
{
    const BacktrackRow& row = GetParam();
    const ScriptRegex regex(QString::fromUtf16(row.pattern), false, false);
    ASSERT_TRUE(regex.isValid()) << row.label;
    bool limitHit = false;
    EXPECT_EQ(regex.replace(row.subject, QString::fromUtf16(row.replacement), true, &limitHit), row.result)
        << row.label;
    EXPECT_EQ(limitHit, !row.result.has_value()) << row.label;
}

INSTANTIATE_TEST_SUITE_P(RegexService, Backtracking, ::testing::ValuesIn(BacktrackRows), quelt::test::ByLabel());

// RegexReplace passes the step-limit failure on as an empty result, just like a rejected pattern.
TEST(RegexService, RunawayBacktrackingThroughReplaceGivesNothing)
{
    RegexOptions options;
    options.global = true;
    EXPECT_EQ(RegexReplace(As + u'b', QStringLiteral("(a+)+$"), QStringLiteral("x"), options), std::nullopt);
}

// Errors show up at both levels. TranslateScriptPattern returns nothing and fills the message.
// ScriptRegex reports invalid with a message, and replace on it returns nothing.
TEST(RegexService, TranslationReportsWhy)
{
    QString error;
    EXPECT_FALSE(TranslateScriptPattern(u"(?i)a", false, &error));
    EXPECT_FALSE(error.isEmpty());
    const ScriptRegex bad(QStringLiteral("[z-a]"), false, false);
    EXPECT_FALSE(bad.isValid());
    EXPECT_FALSE(bad.errorString().isEmpty());
    EXPECT_FALSE(bad.replace(QStringLiteral("a"), QStringLiteral("b"), true));
}

// A pattern that starts with a plain character is not run where that character
// does not occur; wrapped in a group it takes the general way. Both must agree,
// also on the step limit.
TEST(RegexService, PatternsStartingWithAPlainCharacterAgreeWithTheGeneralWay)
{
    // Each pattern is run bare and inside (?:…). The group turns off the plain-first-character
    // path, so the two runs must match on result and on the limit flag. The patterns cover
    // optional and starred first characters, a lookahead, a group for $1, and nested plus that
    // fails at the end.
    const QString patterns[] = {QStringLiteral("_[0-9]+"), QStringLiteral("_"), QStringLiteral("a+b"),
                                QStringLiteral("-x?"), QStringLiteral("#"), QStringLiteral("1{2}"),
                                QStringLiteral("k"), QStringLiteral("s+"), QStringLiteral("_\\d+$"),
                                QStringLiteral("x+(?=y)"), QStringLiteral(" a"), QStringLiteral("x(a+)+$"),
                                QStringLiteral("a(a+)+$"), QStringLiteral("_?"), QStringLiteral("_*"),
                                QStringLiteral("<(b)>")};
    // The subjects include an empty string, a subject with no match, case-folding letters beyond
    // ASCII (the Kelvin sign and long s), a lone high surrogate, and 30 a's followed by b to drive
    // the nested-plus patterns into the step limit.
    const QString subjects[] = {QStringLiteral("IMG_00012 holiday_7"), QStringLiteral("a_b_c_"), QString(),
                                QStringLiteral("no match"), QString::fromUtf16(u"KKk\u212A \u017Fs S"),
                                QStringLiteral("___"), QString::fromUtf16(u"x\xD800_1"), QStringLiteral("aaab xxy"),
                                QStringLiteral("-x-"), QStringLiteral("11 1 111"), QStringLiteral("<b><B>"),
                                QString(30, u'a') + u'b'};
    for (const QString& pattern : patterns) {
        for (const bool ignoreCase : {false, true}) {
            const ScriptRegex direct(pattern, ignoreCase, false);
            const ScriptRegex grouped(QStringLiteral("(?:") + pattern + u')', ignoreCase, false);
            ASSERT_TRUE(direct.isValid() && grouped.isValid()) << pattern.toStdString();
            for (const QString& subject : subjects) {
                for (const bool global : {false, true}) {
                    bool directLimit = false;
                    bool groupedLimit = false;
                    // In "<$&$1>", $1 stays literal text when the pattern has no group, so one
                    // replacement serves patterns with and without groups.
                    EXPECT_EQ(direct.replace(subject, QStringLiteral("<$&$1>"), global, &directLimit),
                              grouped.replace(subject, QStringLiteral("<$&$1>"), global, &groupedLimit))
                        << pattern.toStdString() << " on " << subject.toStdString() << (ignoreCase ? " i" : "")
                        << (global ? " g" : "");
                    EXPECT_EQ(directLimit, groupedLimit) << pattern.toStdString() << " on " << subject.toStdString();
                }
            }
        }
    }
}

// The engine is called directly: every global replace must give what the same
// translated pattern and step limit give through QRegularExpression, groups that
// did not take part, names, case, code points, no match, and giving up alike
// (also where the matcher needs a larger stack than its first one).
namespace {

// A row for the comparison with QRegularExpression. Rows carry no expected value, because the Qt
// result is the reference.
struct EngineRow {
    const char* label;
    const char16_t* pattern;
    QString subject;
    bool ignoreCase;
};

// "deep repetition" and "deeper repetition" use thousands of repeats so the matcher has to grow
// past its first stack. "runaway backtracking" must give nothing from both sides.
const EngineRow EngineRows[] = {
    {"plain", u"_[0-9]+", QStringLiteral("IMG_00012 holiday_7"), false},
    {"optional group unset", u"(\\w+)\\s(\\w+)?", QStringLiteral("one two  three "), false},
    {"named groups and alternatives", u"(?<y>\\d{4})-(?<m>\\d\\d)|(x)", QStringLiteral("2024-05 x 1999-12"), false},
    {"ignoring case beyond ASCII", u"k+", QString::fromUtf16(u"KKk\u212A k"), true},
    {"pair and accent ignoring case", u"\u00e9.", QString::fromUtf16(u"\u00c9\U0001F600\u00e9x"), true},
    {"empty matches step over a pair", u"", QString::fromUtf16(u"a\U0001F600b"), false},
    {"deep repetition", u"(a|b)*c", QString(3000, u'a') + u'c', false},
    {"deeper repetition", u"(a|b)*c", QString(60000, u'b') + u'c', false},
    {"runaway backtracking", u"(a+)+$", QString(40, u'a') + u'b', false},
};

// A reference global replace. Each match is written as <whole|g1|g2…>, with empty text for a group
// that did not take part, matching the spelling built in the test. The match limit set through the
// PCRE2 verb must equal ScriptRegex's step limit for the limit rows to agree. A match that is not
// valid, such as one stopped by the limit, gives nothing.
std::optional<QString> ReplacedThroughQt(const EngineRow& row, const QString& translated, int groups)
{
    const QRegularExpression qt(QStringLiteral("(*LIMIT_MATCH=10000)") + translated,
                                row.ignoreCase ? QRegularExpression::CaseInsensitiveOption
                                               : QRegularExpression::NoPatternOption);
    const QString& subject = row.subject;
    QString out;
    qsizetype copied = 0;
    for (qsizetype offset = 0; offset <= subject.size();) {
        const QRegularExpressionMatch m = qt.match(subject, offset);
        if (!m.isValid())
            return std::nullopt;
        if (!m.hasMatch())
            break;
        // Copies the text between the last match end and this match start, then the match itself.
        out += subject.sliced(copied, m.capturedStart() - copied) + u'<' + m.captured(0);
        for (int g = 1; g <= groups; ++g)
            out += u'|' + m.captured(g);
        out += u'>';
        copied = m.capturedEnd();
        // After an empty match the search moves on one unit, or two at a high surrogate, so a pair
        // is never split. For "a😀b" with an empty pattern, offsets go 0, 1, then 3, then 4.
        const bool pair = copied < subject.size() && subject[copied].isHighSurrogate();
        offset = m.capturedEnd() > m.capturedStart() ? copied : copied + (pair ? 2 : 1);
    }
    return out + subject.sliced(copied);
}

class AgainstQt : public ::testing::TestWithParam<EngineRow> {};

} // namespace

TEST_P(AgainstQt, GlobalReplaceFindsWhatQRegularExpressionFinds)
{
    const EngineRow& row = GetParam();
    const QString pattern = QString::fromUtf16(row.pattern);
    const std::optional<QString> translated = TranslateScriptPattern(pattern, false);
    ASSERT_TRUE(translated);
    // The group count comes from compiling the translated pattern, so named groups are counted as
    // numbered ones.
    const int groups = QRegularExpression(*translated).captureCount();
    // For two groups this builds "<$&|$1|$2>", the same layout ReplacedThroughQt writes.
    QString spelled = QStringLiteral("<$&");
    for (int g = 1; g <= groups; ++g)
        spelled += QStringLiteral("|$%1").arg(g);
    spelled += u'>';

    const ScriptRegex regex(pattern, row.ignoreCase, false);
    ASSERT_TRUE(regex.isValid());
    bool limitHit = false;
    const std::optional<QString> ours = regex.replace(row.subject, spelled, true, &limitHit);
    const std::optional<QString> qt = ReplacedThroughQt(row, *translated, groups);
    EXPECT_EQ(ours, qt);
    // The limit flag must be set exactly when Qt's match turned invalid.
    EXPECT_EQ(limitHit, !qt.has_value());
}

INSTANTIATE_TEST_SUITE_P(RegexService, AgainstQt, ::testing::ValuesIn(EngineRows), quelt::test::ByLabel());
