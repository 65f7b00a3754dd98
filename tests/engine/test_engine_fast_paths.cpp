// The shortcuts the preview takes for common text (ASCII names, needles without
// letters, decimal duplicate numbers) give exactly what the general code gives.
#include "engine/CodePoints.h"
#include "engine/FlatTextSet.h"
#include "engine/LettersSpacesRules.h"
#include "engine/NumberCounter.h"
#include "engine/NumberingDuplicates.h"
#include "engine/PreviewRunState.h"

#include "RowName.h"

#include <gtest/gtest.h>

#include <QSet>

#include <set>
#include <string>
#include <vector>

using namespace quelt;

namespace {

// Each test builds the same result two ways and compares them: once through the shortcut and once
// through general code or a plain reference. For case changing, the general path is forced by an
// exception that no test text holds. Case-insensitive FindText is checked against fixed answers,
// and FlatTextSet against std::set. Duplicate numbering is checked against NumberNaively, which
// folds whole candidates and searches a QSet. The counter's blank check is compared with the
// trimmed text that CounterNumberText writes.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Eight case types, each looped over in the first test; CaseOptionsForType's result is
// dereferenced, so each must name a known type.
const char* const CaseTypes[] = {"upper case",     "lower case",     "first letter up", "first letter down",
                                 "word up-down",   "word down-up",   "letter up-down",  "letter down-up"};

// An exception that no text below holds: it sends the changer down its general
// (code point) path, which must agree with the ASCII one.
const QString NeverMatches = Q("\xE2\x98\x83\xE2\x98\x83"); // two snowmen

TEST(CaseChangerAscii, AgreesWithTheGeneralPath)
{
    // Texts cover the empty text, single characters, separators at both ends, runs of separators,
    // digits and punctuation.
    const char* const texts[] = {"",          "a",         " ",          "hello world",   "  two  spaces  ",
                                 "IMG_0001 holiday snap v3", "x.y-z(w)[v]", "mIxEd CaSe_wOrDs", "trailing sep ",
                                 "_lead", "a b c d e f g", "123 abc 4d5", "tab\tand=plus+at@"};
    // nullptr stands for DefaultWordSeparators below, while "" is an empty separator set.
    const char* const separatorSets[] = {nullptr, "", " ", "xyz", "\t "};
    for (const char* type : CaseTypes) {
        for (const char* separators : separatorSets) {
            // -1 and 0 sit at the edges of the limit range, and 5 is above the word count of most
            // texts.
            for (const int limit : {-1, 0, 1, 2, 5}) {
                CaseOptions options = *CaseOptionsForType(Q(type));
                options.separators = separators ? Q(separators) : DefaultWordSeparators;
                options.wordLimit = limit;
                // The copy differs only in its exceptions, so any mismatch comes from the path
                // taken, not from the options.
                CaseOptions general = options;
                general.exceptions = QStringList{NeverMatches};
                const CaseChanger fast(options);
                const CaseChanger slow(general);
                for (const char* text : texts) {
                    // The message names the type, separator set, limit and text, so a failure
                    // points at one combination.
                    EXPECT_EQ(fast.run(Q(text)), slow.run(Q(text)))
                        << type << " / separators " << (separators ? separators : "default") << " / limit " << limit
                        << " / \"" << text << '"';
                }
            }
        }
    }
}

TEST(CaseChangerAscii, NonAsciiTextKeepsFullCaseMapping)
{
    // With default separators, the expected output needs full Unicode case mapping rather than
    // ASCII-only changes.
    CaseOptions options = *CaseOptionsForType(QStringLiteral("first letter up"));
    options.separators = DefaultWordSeparators;
    const CaseChanger changer(options);
    EXPECT_EQ(changer.run(Q("stra\xC3\x9F" "e \xC3\xA9t\xC3\xA9")), Q("Stra\xC3\x9F" "e \xC3\x89t\xC3\xA9"));
    options = *CaseOptionsForType(QStringLiteral("upper case"));
    options.separators = DefaultWordSeparators;
    // The upper-case result is longer than its input, and the last letter is a surrogate pair in
    // QString, so mapping one UTF-16 unit at a time would not give it.
    EXPECT_EQ(CaseChanger(options).run(Q("stra\xC3\x9F" "e \xF0\x90\x90\xA8")), Q("STRASSE \xF0\x90\x90\x80"));
}

// One case-insensitive search: from is the UTF-16 index to start at, and expected is the found
// index or -1 when absent.
struct FindRow {
    const char* label;
    const char* text;
    const char* needle;
    qsizetype from;
    qsizetype expected;
};

class FindTextIgnoringCase : public ::testing::TestWithParam<FindRow> {};

TEST_P(FindTextIgnoringCase, Finds)
{
    const FindRow& row = GetParam();
    EXPECT_EQ(FindText(Q(row.text), Q(row.needle), row.from, Qt::CaseInsensitive), row.expected);
}

// Indexes count UTF-16 units: in the last row the four-byte character takes units 0 and 1, so "#"
// is found at 2.
INSTANTIATE_TEST_SUITE_P(
    Needles, FindTextIgnoringCase,
    ::testing::Values(FindRow{"hash", "a#b#", "#", 0, 1}, FindRow{"hash from", "a#b#", "#", 2, 3},
                      FindRow{"digits and signs", "v1-2_3", "-2_", 0, 2}, FindRow{"absent sign", "abc", "#", 0, -1},
                      FindRow{"letter other case", "aXb", "x", 0, 1},
                      FindRow{"kelvin sign folds to k", "\xE2\x84\xAA" "b", "kb", 0, 0},
                      FindRow{"mixed needle", "ab-CD", "b-c", 0, 1},
                      FindRow{"non-ASCII needle", "\xC3\x89T\xC3\x89", "\xC3\xA9t", 0, 0},
                      FindRow{"not inside a surrogate pair", "\xF0\x9F\x98\x80#", "#", 0, 2}),
    test::ByLabel());

// Every earlier name compared with every candidate, names case-folded by Qt.
// Every `keptEvery`-th name keeps its name instead of its number, as an item
// whose rule is skipped does: its candidate stays free for the next one.
std::vector<QString> NumberNaively(const std::vector<QString>& names, const DuplicateNamer& texts,
                                   const DuplicateNumbering& numbering, std::size_t keptEvery = 0)
{
    std::vector<QString> out;
    QSet<QString> taken;
    for (const QString& name : names) {
        QString result = name;
        // Positions are 1-based, so keptEvery 3 keeps the 3rd, 6th, 9th name; keptEvery 0 keeps
        // none.
        const bool kept = keptEvery && (out.size() + 1) % keptEvery == 0;
        // Only a name whose folded form is already taken is numbered; a kept name stays unchanged
        // even when it clashes.
        if (!kept && taken.contains(name.toCaseFolded())) {
            // The title ends at the last dot, so "a.b.txt" gives title "a.b" and extension "txt".
            const qsizetype dot = name.lastIndexOf(u'.');
            const QString title = dot < 0 ? name : name.left(dot);
            const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
            // The loop ends only at a free candidate, stepping from start by step.
            for (std::int64_t n = numbering.start;; n += numbering.step) {
                QString format = numbering.format;
                // The marker is found ignoring case, so "_%NUMBER%" also works; 8 is the length of
                // "%number%".
                const qsizetype marker = format.indexOf(QStringLiteral("%number%"), 0, Qt::CaseInsensitive);
                format.replace(marker, 8, texts.numberText(n));
                // Title "f", format "(%number%)" and number text "0B" give "f(0B).txt".
                const QString candidate = title + format + u'.' + extension;
                if (!taken.contains(candidate.toCaseFolded())) {
                    result = candidate;
                    break;
                }
            }
        }
        // Every result, numbered or kept, is recorded folded, so later names are compared against
        // it.
        taken.insert(result.toCaseFolded());
        out.push_back(result);
    }
    return out;
}

std::vector<QString> NumberWithNamer(const std::vector<QString>& names, const DuplicateNumbering& numbering,
                                     std::size_t keptEvery = 0)
{
    // The predicate answers false for every name, so only names recorded through addName count as
    // taken.
    DuplicateNamer namer(numbering, [](const QString&) { return false; });
    const QString folder = QStringLiteral("/music/");
    std::vector<QString> out;
    for (const QString& name : names) {
        // All names share one folder, so each can clash with any earlier name.
        const DuplicateNamer::Result r = namer.number(folder, name, name);
        const bool kept = keptEvery && (out.size() + 1) % keptEvery == 0;
        // A candidate is used only when the outcome is Numbered and the item is not kept;
        // otherwise the name stays.
        const QString result = r.outcome == DuplicateNamer::Outcome::Numbered && !kept ? r.name : name;
        // Only the final result is recorded, mirroring taken.insert in NumberNaively, so a
        // candidate not used stays free.
        namer.addName(folder, result);
        out.push_back(result);
    }
    return out;
}

// type, start, width and format feed DuplicateNumbering::FromRule; names are numbered in order and
// must give expected.
struct NumberingRow {
    const char* label;
    const char* type;
    const char* start;
    int width;
    const char* format;
    std::vector<const char*> names;
    std::vector<const char*> expected;
};

class DuplicateCandidates : public ::testing::TestWithParam<NumberingRow> {};

// The namer builds the folded candidate from folded pieces and the number text;
// letters in number texts (hexadecimal, alphabetical) and in titles and formats
// outside ASCII must fold as the whole candidate would.
TEST_P(DuplicateCandidates, FoldLikeTheWholeName)
{
    const NumberingRow& row = GetParam();
    // The step is always "1", so candidates follow start, start+1, and so on.
    const DuplicateNumbering numbering = DuplicateNumbering::FromRule(Q(row.type), Q(row.start), QStringLiteral("1"),
                                                                      row.width, Q(row.format));
    std::vector<QString> names;
    for (const char* n : row.names)
        names.push_back(Q(n));
    std::vector<QString> expected;
    for (const char* e : row.expected)
        expected.push_back(Q(e));
    const std::vector<QString> numbered = NumberWithNamer(names, numbering);
    EXPECT_EQ(numbered, expected);
    // This namer is used only for its numberText in the reference.
    const DuplicateNamer texts(numbering, [](const QString&) { return false; });
    EXPECT_EQ(numbered, NumberNaively(names, texts, numbering));
}

// Hexadecimal row: "f(0A).txt" folds like the taken "f(0a).txt", so the third "f.txt" gets 0B.
// Decimal row: "X.JPG" folds to "x.jpg" and gets 008; the last "x.jpg" finds 008 and 009 taken and
// gets 010. The negative start pads to width 3 as "0-2".
INSTANTIATE_TEST_SUITE_P(
    Numbering, DuplicateCandidates,
    ::testing::Values(
        NumberingRow{"hexadecimal letter meets lower case",
                     "hexadecimal",
                     "A",
                     2,
                     "(%number%)",
                     {"f(0a).txt", "f.txt", "f.txt"},
                     {"f(0a).txt", "f.txt", "f(0B).txt"}},
        NumberingRow{"alphabetical meets lower case",
                     "alphabetical",
                     "A",
                     1,
                     " %number%",
                     {"f a.txt", "F.TXT", "f.txt", "f.txt"},
                     {"f a.txt", "F.TXT", "f B.txt", "f C.txt"}},
        NumberingRow{"decimal with width",
                     "decimal",
                     "8",
                     3,
                     "_%NUMBER%",
                     {"x.jpg", "X.JPG", "x_009.jpg", "x.jpg"},
                     {"x.jpg", "X_008.JPG", "x_009.jpg", "x_010.jpg"}},
        NumberingRow{"titles and formats outside ASCII",
                     "decimal",
                     "1",
                     0,
                     " \xC3\x89%number%\xC3\x89",
                     {"\xC3\x89T\xC3\x89.txt", "\xC3\xA9t\xC3\xA9 \xC3\xA9" "1\xC3\xA9.txt", "\xC3\xA9t\xC3\xA9.TXT"},
                     {"\xC3\x89T\xC3\x89.txt", "\xC3\xA9t\xC3\xA9 \xC3\xA9" "1\xC3\xA9.txt",
                      "\xC3\xA9t\xC3\xA9 \xC3\x89" "2\xC3\x89.TXT"}},
        NumberingRow{"surrogate pairs around the number",
                     "decimal",
                     "1",
                     0,
                     "\xF0\x90\x90\x80%number%\xF0\x90\x90\x80",
                     {"\xF0\x90\x90\xA8.txt", "\xF0\x90\x90\x80.txt", "\xF0\x90\x90\xA8\xF0\x90\x90\xA8" "1\xF0\x90\x90\xA8.txt",
                      "\xF0\x90\x90\xA8.txt"},
                     {"\xF0\x90\x90\xA8.txt", "\xF0\x90\x90\x80\xF0\x90\x90\x80" "1\xF0\x90\x90\x80.txt",
                      "\xF0\x90\x90\xA8\xF0\x90\x90\xA8" "1\xF0\x90\x90\xA8\xF0\x90\x90\x80" "1\xF0\x90\x90\x80.txt",
                      "\xF0\x90\x90\xA8\xF0\x90\x90\x80" "2\xF0\x90\x90\x80.txt"}},
        NumberingRow{"negative decimal start",
                     "decimal",
                     "-2",
                     3,
                     "(%number%)",
                     {"a.txt", "a.txt", "a.txt"},
                     {"a.txt", "a(0-2).txt", "a(0-1).txt"}}),
    test::ByLabel());

// The flat name sets of the duplicate numbering answer as a set of strings does,
// through growth, for texts that are prefixes of one another, the empty text and
// texts that differ only in their last character.
TEST(FlatTextSetTest, AnswersAsAStringSet)
{
    // A set of UTF-16 texts is checked against std::set after every step.
    FlatTextSet<char16_t> flat;
    std::set<std::u16string> reference;
    // The two accented spellings differ in code units and must both be stored, since std::set
    // compares code units without normalising.
    std::vector<std::u16string> texts = {u"", u"a", u"ab", u"abc", u"abd", u"ABC", u"\u00e9t\u00e9", u"e\u0301t\u00e9"};
    for (int i = 0; i < 2000; ++i)
        texts.push_back(u"IMG_" + std::u16string(std::size_t(i % 7), u'x') + char16_t(u'0' + i % 10) + char16_t(0x100 + i));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::u16string& text = texts[i];
        EXPECT_EQ(flat.contains(text), reference.count(text) > 0) << i;
        // insert reports true only for a new text, as set::insert's second does; the repeat must
        // report false.
        EXPECT_EQ(flat.insert(text), reference.insert(text).second) << i;
        EXPECT_FALSE(flat.insert(text)) << i;
        if (i % 3 == 0) {
            // texts[i / 2] is at or before i, so it has already been inserted.
            EXPECT_TRUE(flat.contains(texts[i / 2])) << i;
        }
    }
    EXPECT_EQ(flat.size(), reference.size());
    // "IMG_" is a prefix of stored texts and "abcd" extends "abc"; neither was inserted.
    for (const std::u16string& text : {std::u16string(u"IMG_"), std::u16string(u"abcd"), std::u16string(u"b")})
        EXPECT_FALSE(flat.contains(text));
    // After clear the set must report empty and accept inserts again.
    flat.clear();
    EXPECT_EQ(flat.size(), 0u);
    EXPECT_FALSE(flat.contains(u"a"));
    EXPECT_TRUE(flat.insert(u"a"));
    EXPECT_TRUE(flat.contains(u"a"));
}

// A candidate given out and recorded is passed over at once by the next equal
// name; one given out and not recorded must be offered again.
TEST(DuplicateCandidatesGivenOut, PassedOverOnlyWhenRecorded)
{
    std::vector<QString> names;
    // Every fifth name is "b.txt" and the rest are "A.txt", so numbers climb while "b.txt"
    // interleaves with its own duplicates.
    for (int i = 0; i < 40; ++i)
        names.push_back(i % 5 == 4 ? QStringLiteral("b.txt") : QStringLiteral("A.txt"));
    // "a(3).TXT" folds like a candidate of the first format, and the last "a.txt" must skip it.
    names.push_back(QStringLiteral("a(3).TXT"));
    names.push_back(QStringLiteral("a.txt"));
    for (const char* format : {"(%number%)", " %NUMBER%"}) {
        // keptEvery 0 keeps no name; 2, 3 and 7 keep names at different rates, so candidates the
        // namer gives out are left unrecorded.
        for (const std::size_t keptEvery : {0, 2, 3, 7}) {
            const DuplicateNumbering numbering =
                DuplicateNumbering::FromRule(Q("decimal"), Q("1"), Q("1"), 0, Q(format));
            const DuplicateNamer texts(numbering, [](const QString&) { return false; });
            EXPECT_EQ(NumberWithNamer(names, numbering, keptEvery), NumberNaively(names, texts, numbering, keptEvery))
                << format << " / kept every " << keptEvery;
        }
    }
}

// "Replace text with auto-number" asks whether the number is blank before it
// writes it (only items holding Find What need the text).
TEST(CounterNumberBlank, AgreesWithTheWrittenNumber)
{
    // The empty type and "roman" are included with the known types, so the blank check is compared
    // on every type given.
    for (const char* type : {"decimal", "hexadecimal", "alphabetical", "", "roman"}) {
        // Current values include empty, whitespace only, signed, padded, a letter and zero.
        for (const char* current : {"", " ", "\t", "5", " 7 ", "-3", "A", "0"}) {
            for (const int width : {-3, 0, 1, 3}) {
                NumberCounter counter;
                counter.type = Q(type);
                counter.current = Q(current);
                counter.width = width;
                // The blank check must give the same answer as writing the text and trimming it,
                // across every combination.
                EXPECT_EQ(CounterNumberIsBlank(counter), CounterNumberText(counter).trimmed().isEmpty())
                    << type << " / \"" << current << "\" / width " << width;
            }
        }
    }
}

} // namespace
