/*
 * Tests how the duplicate namer numbers items whose new names collide. A name can collide with an
 * earlier checked item in the same folder, where folders and names are compared ignoring case. It
 * can also collide with a path the disk look-up reports, unless that path is the item's own old
 * name. NumberAsPhase drives the namer the way the duplicates phase does, and a fake disk counts
 * look-ups to bound the cost. A quadratic pairwise reference cross-checks random inputs. The same
 * rule is also run through the numbering rule operations on a temporary folder.
 */
#include "engine/NameParts.h"
#include "engine/NumberingDuplicates.h"
#include "engine/PreviewRunState.h"
#include "engine/RuleLine.h"
#include "engine/RuleOps.h"

#include "RowName.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QSet>

#include <vector>

using namespace quelt;

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

struct Slot {
    const char* folder;
    const char* oldName;
    const char* newName;
    // Defaults to true, so three-field rows are checked items; an unchecked slot gets an empty new
    // name below.
    bool included = true;
};

// A disk holding exactly the given paths (compared exactly, as on a
// case-sensitive file system), counting its look-ups.
struct FakeDisk {
    QSet<QString> paths;
    // Counts every existence query, so tests can assert that the search stops early rather than
    // probing candidates without end.
    mutable long long lookups = 0;
    PathExistsFunction function()
    {
        // Captures this, so the FakeDisk must outlive every use of the returned function.
        return [this](const QString& p) {
            ++lookups;
            return paths.contains(p);
        };
    }
};

PreviewArray MakeItems(const std::vector<Slot>& slots)
{
    PreviewArray items;
    for (const Slot& s : slots) {
        PreviewItem p;
        p.folder = Q(s.folder);
        p.oldName = Q(s.oldName);
        p.newName = s.included ? Q(s.newName) : QString();
        p.included = p.selected = s.included;
        items.push_back(p);
    }
    return items;
}

// The loop of the duplicates phase, as the namer's header describes it.
void NumberAsPhase(PreviewArray& items, const DuplicateNumbering& numbering, PathExistsFunction exists)
{
    // For each checked item, number() is asked first and addName() is called after. Adding first
    // would make every item collide with itself. Every checked item's final name is registered,
    // even an invalid one, so later items still collide with it.
    DuplicateNamer namer(numbering, std::move(exists));
    for (PreviewItem& item : items) {
        if (!item.included)
            continue;
        const auto r = namer.number(item.folder, item.oldName, item.newName);
        // Any other outcome leaves the item's new name as it was.
        if (r.outcome == DuplicateNamer::Outcome::Numbered)
            item.newName = r.name;
        else if (r.outcome == DuplicateNamer::Outcome::NoFreeName)
            item.valid = false;
        namer.addName(item.folder, item.newName);
    }
}

// Keeps item order and includes the empty names of unchecked items, so whole rows can be compared
// at once.
std::vector<QString> NewNames(const PreviewArray& items)
{
    std::vector<QString> out;
    for (const PreviewItem& i : items)
        out.push_back(i.newName);
    return out;
}

std::vector<QString> Strings(std::initializer_list<const char*> texts)
{
    std::vector<QString> out;
    for (const char* t : texts)
        out.push_back(Q(t));
    return out;
}

// Builds a numbering from rule-style text fields: type, start, step, minimum width and format.
DuplicateNumbering Rule(const char* type, const char* start, const char* step, int width, const char* format)
{
    return DuplicateNumbering::FromRule(Q(type), Q(start), Q(step), width, Q(format));
}

struct EqualNamesRow {
    const char* label;
    DuplicateNumbering numbering;
    std::vector<Slot> slots;
    // Exact paths that exist on the fake disk; every other path is reported missing.
    std::vector<const char*> onDisk;
    std::vector<QString> expected;
};

// Worked cases. With "/d/a (1).txt" on disk, the second item skips "a (1).txt" and takes "a
// (2).txt"; the third then finds (1) on disk and (2) taken, so it gets "a (3).txt". With title
// "x%NUMBER%", the candidate "x%NUMBER%-%number%.t" has its first marker, the one in the title,
// replaced by 5. Hexadecimal start f at width 2 gives "0F" and then "10". Alphabetical Z is
// followed by AA, space-padded on the left to width 3.
const EqualNamesRow EqualNamesRows[] = {
    {"three equal names", Rule("decimal", "1", "1", 1, " (%number%)"),
     {{"/d/", "1", "a.txt"}, {"/d/", "2", "a.txt"}, {"/d/", "3", "a.txt"}},
     {},
     Strings({"a.txt", "a (1).txt", "a (2).txt"})},
    {"a candidate on disk is skipped", Rule("decimal", "1", "1", 1, " (%number%)"),
     {{"/d/", "1", "a.txt"}, {"/d/", "2", "a.txt"}, {"/d/", "3", "a.txt"}},
     {"/d/a (1).txt"},
     Strings({"a.txt", "a (2).txt", "a (3).txt"})},
    {"a name on disk that is another item's", Rule("decimal", "1", "1", 1, " (%number%)"),
     {{"/d/", "1", "a.txt"}},
     {"/d/a.txt"},
     Strings({"a (1).txt"})},
    {"an item keeping its own name", Rule("decimal", "1", "1", 1, " (%number%)"),
     {{"/d/", "a.txt", "a.txt"}, {"/d/", "A.TXT", "a.txt"}},
     {"/d/a.txt", "/d/A.TXT"},
     Strings({"a.txt", "a (1).txt"})},
    {"a case change of its own name", Rule("decimal", "1", "1", 1, " (%number%)"),
     {{"/d/", "a.txt", "A.txt"}},
     {"/d/a.txt", "/d/A.txt"},
     Strings({"A.txt"})},
    {"names differing in case collide", Rule("decimal", "1", "1", 1, "_%number%"),
     {{"/d/", "1", "a.txt"}, {"/d/", "2", "A.TXT"}, {"/d/", "3", "a_1.txt"}},
     {},
     Strings({"a.txt", "A_1.TXT", "a_1_1.txt"})},
    {"other folders do not collide", Rule("decimal", "1", "1", 1, "_%number%"),
     {{"/d/", "1", "a.txt"}, {"/e/", "2", "a.txt"}, {"/D/", "3", "a.txt"}},
     {},
     Strings({"a.txt", "a.txt", "a_1.txt"})},
    {"unchecked items do not count", Rule("decimal", "1", "1", 1, "_%number%"),
     {{"/d/", "1", "a.txt", false}, {"/d/", "2", "a.txt"}},
     {},
     {QString(), Q("a.txt")}},
    {"hexadecimal padded", Rule("hexadecimal", "f", "1", 2, "_%number%"),
     {{"/d/", "1", "a"}, {"/d/", "2", "a"}, {"/d/", "3", "a"}},
     {},
     Strings({"a", "a_0F.", "a_10."})},
    {"alphabetical padded on the left", Rule("alphabetical", "Z", "1", 3, "_%number%"),
     {{"/d/", "1", "a.x"}, {"/d/", "2", "a.x"}, {"/d/", "3", "a.x"}},
     {},
     Strings({"a.x", "a_  Z.x", "a_ AA.x"})},
    {"first marker in any case, also in the title", Rule("decimal", "5", "5", 1, "-%number%"),
     {{"/d/", "1", "x%NUMBER%.t"}, {"/d/", "2", "x%NUMBER%.t"}},
     {},
     Strings({"x%NUMBER%.t", "x5-%number%.t"})},
};

class EqualNamesInOneFolder : public ::testing::TestWithParam<EqualNamesRow> {};

// Every row expects all items to stay valid, since each one has a free name within reach.
TEST_P(EqualNamesInOneFolder, AreNumbered)
{
    const EqualNamesRow& row = GetParam();
    FakeDisk disk;
    for (const char* p : row.onDisk)
        disk.paths.insert(Q(p));
    PreviewArray items = MakeItems(row.slots);
    NumberAsPhase(items, row.numbering, disk.function());
    EXPECT_EQ(NewNames(items), row.expected) << row.label;
    for (const PreviewItem& item : items)
        EXPECT_TRUE(item.valid) << row.label;
}

INSTANTIATE_TEST_SUITE_P(DuplicateNamer, EqualNamesInOneFolder, ::testing::ValuesIn(EqualNamesRows),
                         quelt::test::ByLabel());

struct EndlessSearchRow {
    const char* label;
    DuplicateNumbering numbering;
};

// Each row yields a second candidate equal to the first. With no marker, "-copy" never changes.
// Step 0 repeats the number. The largest 64-bit start cannot advance. The unknown type is expected
// to behave the same way.
const EndlessSearchRow EndlessSearchRows[] = {
    {"no marker", Rule("decimal", "1", "1", 1, "-copy")},
    {"step 0", Rule("decimal", "1", "0", 1, "-%number%")},
    {"counter at its limit", Rule("decimal", "9223372036854775807", "1", 1, "-%number%")},
    {"unknown type", Rule("roman", "1", "1", 1, "-%number%")},
};

class CandidateThatCannotChange : public ::testing::TestWithParam<EndlessSearchRow> {};

// The first item keeps "a.txt" and the second takes the first candidate. The third item's only
// candidate is then taken, so it must fail fast: invalid, with its name kept.
TEST_P(CandidateThatCannotChange, EndsTheSearch)
{
    const EndlessSearchRow& row = GetParam();
    FakeDisk disk;
    PreviewArray items = MakeItems({{"/d/", "1", "a.txt"}, {"/d/", "2", "a.txt"}, {"/d/", "3", "a.txt"}});
    NumberAsPhase(items, row.numbering, disk.function());
    EXPECT_TRUE(items[0].valid && items[1].valid) << row.label;
    EXPECT_NE(items[1].newName, QStringLiteral("a.txt")) << row.label;
    EXPECT_FALSE(items[2].valid) << row.label;
    EXPECT_EQ(items[2].newName, QStringLiteral("a.txt")) << row.label;
    // Fewer than 20 look-ups shows the search ends once the candidate stops changing, instead of
    // running to the attempt bound.
    EXPECT_LT(disk.lookups, 20) << row.label;
}

INSTANTIATE_TEST_SUITE_P(DuplicateNamer, CandidateThatCannotChange, ::testing::ValuesIn(EndlessSearchRows),
                         quelt::test::ByLabel());

TEST(DuplicateNamer, SearchEndsAfterTheAttemptBound)
{
    PreviewArray items = MakeItems({{"/d/", "1", "a.txt"}});
    // Every path exists. The lone item's "a.txt" is on disk and differs from its old name "1", so
    // it needs numbering, and no candidate is ever free.
    NumberAsPhase(items, Rule("decimal", "1", "1", 1, "-%number%"), [](const QString&) { return true; });
    EXPECT_FALSE(items[0].valid);
    // A failed search leaves the original new name in place.
    EXPECT_EQ(items[0].newName, QStringLiteral("a.txt"));
}

TEST(DuplicateNamer, ManyEqualNamesCostAFewLookupsEach)
{
    constexpr int Count = 20000;
    FakeDisk disk;
    // Item k gets "a (k).txt" up to 6. From 7 on it gets "a (k+1).txt", because "a (7).txt" is on
    // disk, so the last item (index 19999) gets "a (20000).txt".
    disk.paths.insert(QStringLiteral("/d/a (7).txt"));
    PreviewArray items = MakeItems(std::vector<Slot>(Count, Slot{"/d/", "old", "a.txt"}));
    NumberAsPhase(items, DuplicateNumbering::ForPhase(QStringLiteral(" (%number%)")), disk.function());
    EXPECT_EQ(items[0].newName, QStringLiteral("a.txt"));
    EXPECT_EQ(items[6].newName, QStringLiteral("a (6).txt"));
    EXPECT_EQ(items[7].newName, QStringLiteral("a (8).txt"));
    EXPECT_EQ(items[Count - 1].newName, QStringLiteral("a (%1).txt").arg(Count));
    QSet<QString> distinct;
    for (const PreviewItem& item : items) {
        EXPECT_TRUE(item.valid);
        distinct.insert(item.newName);
    }
    EXPECT_EQ(distinct.size(), Count);
    // Under four disk look-ups per item on average means the search for each item does not start
    // over from the first number.
    EXPECT_LT(disk.lookups, 4LL * Count);
}

// Straight from the pairwise wording: every earlier item and every number is
// compared again for each item.
void NumberPairwise(PreviewArray& items, const DuplicateNamer& texts, const DuplicateNumbering& numbering,
                    const QSet<QString>& disk, int bound)
{
    auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    auto earlierHolds = [&](std::size_t i, const QString& name) {
        for (std::size_t k = 0; k < i; ++k)
            if (items[k].included && same(items[k].folder, items[i].folder) && same(items[k].newName, name))
                return true;
        return false;
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        PreviewItem& item = items[i];
        if (!item.included)
            continue;
        const bool needs = earlierHolds(i, item.newName)
                           || (disk.contains(item.folder + item.newName) && !same(item.newName, item.oldName));
        if (!needs)
            continue;
        // The title and extension split at the last dot: "a.tar.gz" gives title "a.tar" and
        // extension "gz". A name with no dot has an empty extension.
        const qsizetype dot = item.newName.lastIndexOf(u'.');
        const QString title = dot < 0 ? item.newName : item.newName.left(dot);
        const QString ext = dot < 0 ? QString() : item.newName.mid(dot + 1);
        std::int64_t n = numbering.start;
        bool found = false;
        for (int attempt = 0; attempt < bound && !found; ++attempt) {
            // The dot is always appended, so "b" with format " (%number%)" yields "b (1).".
            QString candidate = title + numbering.format + u'.' + ext;
            // The first marker in any case is found, even inside the title; 8 is the length of
            // "%number%".
            const qsizetype at = candidate.indexOf(QStringLiteral("%number%"), 0, Qt::CaseInsensitive);
            if (at >= 0)
                candidate.replace(at, 8, texts.numberText(n));
            if (!disk.contains(item.folder + candidate) && !earlierHolds(i, candidate)) {
                item.newName = candidate;
                found = true;
            }
            // Advances after each attempt, including the successful one, which no longer matters
            // once found is set.
            n = SaturatingAdd(n, numbering.step);
        }
        if (!found)
            item.valid = false;
    }
}

TEST(DuplicateNamer, SameResultsAsComparingEveryPair)
{
    const char* names[] = {"a.txt", "A.TXT", "a (1).txt", "a (2).TXT", "b", "b.", "b (1)", "a.txt", "a.txt"};
    const char* folders[] = {"/x/", "/X/", "/y/"};
    const QSet<QString> disk = {QStringLiteral("/x/a (2).txt"), QStringLiteral("/y/b (1)"), QStringLiteral("/x/a.txt"),
                                QStringLiteral("/X/A (1).TXT"), QStringLiteral("/y/a.txt")};
    const DuplicateNumbering numberings[] = {
        Rule("decimal", "1", "1", 1, " (%number%)"),
        Rule("decimal", "0", "2", 3, "(%Number%)"),
        Rule("hexadecimal", "9", "1", 1, " (%number%)"),
        Rule("alphabetical", "Y", "1", 2, " (%number%)"),
        DuplicateNumbering::ForPhase(QStringLiteral("(%number%)")),
    };
    // A fixed seed makes the same pseudo-random sequence, and so the same 150-item inputs, on
    // every run. Bits 16 to 30 of the state are returned.
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (const DuplicateNumbering& numbering : numberings) {
        for (int round = 0; round < 5; ++round) {
            std::vector<Slot> slots;
            for (int i = 0; i < 150; ++i)
                slots.push_back({folders[next() % 3], next() % 4 == 0 ? "a.txt" : "old", names[next() % 9],
                                 next() % 8 != 0});
            PreviewArray fast = MakeItems(slots);
            PreviewArray slow = fast;
            NumberAsPhase(fast, numbering, [&disk](const QString& p) { return disk.contains(p); });
            // This namer gets an empty look-up function and is used only for numberText, so both
            // sides format numbers identically. The reference queries the disk set directly.
            NumberPairwise(slow, DuplicateNamer(numbering, {}), numbering, disk, 1000);
            ASSERT_EQ(NewNames(fast), NewNames(slow)) << "round " << round;
            for (std::size_t i = 0; i < fast.size(); ++i)
                ASSERT_EQ(fast[i].valid, slow[i].valid) << i;
        }
    }
}

struct PhaseFormatRow {
    const char* label;
    const char* setting;
    const char* expected;
};

// An empty setting stays empty, and a setting holding the marker in any case is kept. Anything
// else, even a single space, becomes "(%number%)".
const PhaseFormatRow PhaseFormatRows[] = {
    {"empty stays empty", "", ""},
    {"marker kept", "(%number%)", "(%number%)"},
    {"marker in capitals kept", "_%NUMBER%", "_%NUMBER%"},
    {"text without a marker", "-copy", "(%number%)"},
    {"a space", " ", "(%number%)"},
};

class DuplicatesPhaseFormatOf : public ::testing::TestWithParam<PhaseFormatRow> {};

TEST_P(DuplicatesPhaseFormatOf, Setting)
{
    const PhaseFormatRow& row = GetParam();
    EXPECT_EQ(DuplicatesPhaseFormat(Q(row.setting)), Q(row.expected)) << row.setting;
}

INSTANTIATE_TEST_SUITE_P(DuplicatesPhaseFormat, DuplicatesPhaseFormatOf, ::testing::ValuesIn(PhaseFormatRows),
                         quelt::test::ByLabel());

TEST(DuplicatesPhase, ExtensionlessNamesKeepTheCandidateDot)
{
    PreviewArray items = MakeItems({{"/d/", "1", "a.txt"}, {"/d/", "2", "a.txt"}, {"/d/", "3", "a.txt"},
                                    {"/d/", "4", "b"}, {"/d/", "5", "b"}});
    // Passing "-copy" yields the format "(%number%)". The two "b" items show that the phase keeps
    // the trailing dot of an extensionless candidate: "b(1).".
    NumberAsPhase(items, DuplicateNumbering::ForPhase(DuplicatesPhaseFormat(QStringLiteral("-copy"))), {});
    EXPECT_EQ(NewNames(items), Strings({"a.txt", "a(1).txt", "a(2).txt", "b", "b(1)."}));
}

TEST(DuplicatesPhase, SeveralDotsNumberBeforeTheLastOne)
{
    PreviewArray items = MakeItems({{"/d/", "1", "a.tar.gz"}, {"/d/", "2", "a.tar.gz"}, {"/d/", "3", "A.TAR.GZ"}});
    NumberAsPhase(items, DuplicateNumbering::ForPhase(QStringLiteral("(%number%)")), {});
    // "A.TAR.GZ" collides with "a.tar.gz" ignoring case, and its "A.TAR(1).GZ" collides with
    // "a.tar(1).gz", so it takes 2.
    EXPECT_EQ(NewNames(items), Strings({"a.tar.gz", "a.tar(1).gz", "A.TAR(2).GZ"}));
}

// The rule through its operation, on a real folder.
class DuplicatedNamesRule : public ::testing::Test {
protected:
    // Applies the rules one at a time to every item in order. Each rule therefore sees the names
    // left by earlier rules, and later items see earlier items already renamed through the shared
    // items array. The items are rebuilt on every call, while files made with Touch stay in the
    // folder across calls.
    std::vector<QString> Run(const QStringList& rules, const std::vector<std::pair<QString, QString>>& oldAndNew)
    {
        items.clear();
        for (const auto& [oldName, newName] : oldAndNew) {
            PreviewItem p;
            p.folder = dir.path();
            p.oldName = oldName;
            p.newName = newName;
            p.included = p.selected = true;
            items.push_back(p);
        }
        state = PreviewRunState::ForRun(int(rules.size()), false, false);
        for (int r = 0; r < rules.size(); ++r) {
            CompiledRule rule = CompileRule(rules[r]);
            bool known = false;
            for (const RuleOpEntry& e : NumberingOperations())
                known = known || &e == rule.entry;
            EXPECT_TRUE(known);
            if (!known)
                return {};
            for (std::size_t i = 0; i < items.size(); ++i) {
                NameParts parts = NameParts::FromName(items[i].newName);
                RuleOpContext context{state, r, items, qsizetype(i)};
                ApplyRule(context, rule, parts);
                items[i].newName = parts.toName();
                // A rule reporting failure marks the item invalid but still stores the name it
                // left in parts.
                if (context.failed)
                    items[i].valid = false;
            }
        }
        return NewNames(items);
    }
    // Writes a one-byte file in the temporary folder so that the rule's disk check finds that
    // name.
    void Touch(const char* name) { test::WriteBytes(dir.file(Q(name)).toStdString(), "x"); }

    test::TempDir dir;
    PreviewRunState state;
    PreviewArray items;
};

const QString DuplicatesRule = QStringLiteral(
    "Auto-number duplicated names: <Numbering Type=Decimal> <Start With=1> <Increment By=1> <Minimum Width=1> "
    "<Numbering Format= (%number%)> <Search Where=Old Names>");

TEST_F(DuplicatedNamesRule, NumbersAgainstEarlierItemsAndTheDisk)
{
    EXPECT_EQ(Run({DuplicatesRule}, {{"x1.txt", "a.txt"}, {"x2.txt", "a.txt"}, {"x3.txt", "a.txt"}}),
              Strings({"a.txt", "a (1).txt", "a (2).txt"}));
    // From here on "a (1).txt" exists, so numbering skips it; "b.txt" created next also stays for
    // the later calls.
    Touch("a (1).txt");
    EXPECT_EQ(Run({DuplicatesRule}, {{"x1.txt", "a.txt"}, {"x2.txt", "a.txt"}, {"x3.txt", "a.txt"}}),
              Strings({"a.txt", "a (2).txt", "a (3).txt"}));
    // Its own name on disk is no collision; another file's is.
    Touch("b.txt");
    EXPECT_EQ(Run({DuplicatesRule}, {{"b.txt", "b.txt"}, {"c.txt", "b.txt"}}), Strings({"b.txt", "b (1).txt"}));
    // An extension-less name loses the candidate's final dot.
    EXPECT_EQ(Run({DuplicatesRule}, {{"1", "n"}, {"2", "n"}}), Strings({"n", "n (1)"}));
    // Only the last dot starts the extension.
    EXPECT_EQ(Run({DuplicatesRule}, {{"x.tar.gz", "a.tar.gz"}, {"y.tar.gz", "a.tar.gz"}}),
              Strings({"a.tar.gz", "a.tar (1).gz"}));
}

TEST_F(DuplicatedNamesRule, SeesNamesLeftByEarlierRules)
{
    const QString title = QStringLiteral("Set title as auto-number: <Numbering Type=Decimal> <Start With=1> "
                                         "<Increment By=0> <Minimum Width=2> <Reset on Path Change=False>");
    // Step 0 at width 2 titles every item "01". The two "01.mp3" names collide, giving "01
    // (1).mp3", while "01.ogg" differs by extension.
    EXPECT_EQ(Run({title, DuplicatesRule}, {{"p.mp3", "p.mp3"}, {"q.mp3", "q.mp3"}, {"r.ogg", "r.ogg"}}),
              Strings({"01.mp3", "01 (1).mp3", "01.ogg"}));
    for (const PreviewItem& item : items)
        EXPECT_TRUE(item.valid);
}

TEST_F(DuplicatedNamesRule, NoFreeNameMakesTheItemInvalid)
{
    const QString rule = QStringLiteral("Auto-number duplicated names: <Numbering Type=Decimal> <Start With=1> "
                                        "<Increment By=0> <Minimum Width=1> <Numbering Format=-%number%> "
                                        "<Search Where=New Names>");
    // With step 0, the second item takes "a-1.txt". The third item's only candidate is then taken,
    // so it keeps "a.txt" and is marked invalid.
    EXPECT_EQ(Run({rule}, {{"1", "a.txt"}, {"2", "a.txt"}, {"3", "a.txt"}}), Strings({"a.txt", "a-1.txt", "a.txt"}));
    EXPECT_FALSE(items[2].valid);
}

} // namespace
