// Capitalization, padding, auto-numbering and duplicate numbering over 100,000
// names, applied the way the preview driver applies a rule.
#include "engine/NameParts.h"
#include "engine/NumberCounter.h"
#include "engine/NumberingDuplicates.h"
#include "engine/PreviewRunState.h"
#include "engine/RuleLine.h"
#include "engine/RuleOps.h"
#include "platform/FileSystem.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int ItemCount = 100000;

const QString& Folder()
{
    // The folder lasts until exit. The path is returned with a trailing slash, ready to join to
    // names.
    static QTemporaryDir dir; // an empty folder, so the disk tests really look
    static const QString path = dir.path() + u'/';
    return path;
}

// Every item is in the same folder. With allEqual, every newName is "a.txt"; otherwise, newName
// starts equal to oldName.
quelt::PreviewArray MakeItems(bool allEqual)
{
    quelt::PreviewArray items(ItemCount);
    for (int i = 0; i < ItemCount; ++i) {
        quelt::PreviewItem& item = items[std::size_t(i)];
        item.folder = Folder();
        item.oldName = QStringLiteral("track %1 of the album - some artist.mp3").arg(i);
        item.newName = allEqual ? QStringLiteral("a.txt") : item.oldName;
        item.included = item.selected = true;
    }
    return items;
}

void ApplyRule(benchmark::State& bench, const QString& ruleText, bool allEqual)
{
    // Compiles the rule once, only to check it, before any items are built. A rule with no entry
    // ends the benchmark with an error.
    if (!quelt::CompileRule(ruleText).entry) {
        bench.SkipWithError("unknown rule");
        return;
    }
    // Prepared once. Each iteration copies it, builds a new run state and compiles the rule again,
    // all outside the timing, so counters and names start the same every time.
    const quelt::PreviewArray prepared = MakeItems(allEqual);
    for (auto _ : bench) {
        bench.PauseTiming();
        quelt::PreviewArray items = prepared;
        auto state = quelt::PreviewRunState::ForRun(1, false, false);
        quelt::CompiledRule rule = quelt::CompileRule(ruleText);
        bench.ResumeTiming();
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Restarts the counter at the first item and whenever the folder changes. All items
            // share Folder(), so only item 0 triggers this here.
            if (i == 0 || items[i].folder != items[i - 1].folder)
                quelt::RestartCounterOnPathChange(state.counters[0]);
            quelt::NameParts parts = quelt::NameParts::FromName(items[i].newName);
            quelt::RuleOpContext context{state, 0, items, qsizetype(i)};
            // The rule works on parts split from the current newName, and the result is joined
            // back into the name.
            quelt::ApplyRule(context, rule, parts);
            items[i].newName = parts.toName();
            // Only clears valid, never sets it, so an earlier failure stands.
            items[i].valid = items[i].valid && !context.failed;
        }
        benchmark::DoNotOptimize(items.back().newName);
    }
    bench.SetItemsProcessed(bench.iterations() * ItemCount);
}

void BM_Capitalization(benchmark::State& s)
{
    ApplyRule(s, QStringLiteral("Change capitalization: <Capitalization Type=First Letter Up> <Apply To=Title>"), false);
}
void BM_CapitalizationAdvancedRightToLeft(benchmark::State& s)
{
    ApplyRule(s, QStringLiteral("Change capitalization (Advanced): <Capitalization Type=LeTtEr uP-DoWn> "
                                "<Apply To=Title & Extension> <Number of Words=3> <Search Direction=Right to Left>"),
              false);
}
void BM_ZeroPadding(benchmark::State& s)
{
    ApplyRule(s, QStringLiteral("Add zero padding to numbers: <Minimum Width=6> <Maximum Replacements=-1> "
                                "<Search Direction=Right to Left> <Apply To=Title>"),
              false);
}
void BM_SetTitleAsAutoNumber(benchmark::State& s)
{
    ApplyRule(s, QStringLiteral("Set title as auto-number: <Numbering Type=Hexadecimal> <Start With=1> "
                                "<Increment By=1> <Minimum Width=5> <Reset on Path Change=True>"),
              false);
}
void BM_InsertAutoNumberAtPosition(benchmark::State& s)
{
    ApplyRule(s, QStringLiteral("Insert auto-number at position: <Numbering Type=Decimal> <Start With=1> "
                                "<Increment By=1> <Minimum Width=6> <Reset on Path Change=True> <Find What=OF> "
                                "<Insert Where=After>"),
              false);
}

// The rule numbers repeated new names, using the format " (%number%)".
const QString DuplicatesRule = QStringLiteral(
    "Auto-number duplicated names: <Numbering Type=Decimal> <Start With=1> <Increment By=1> <Minimum Width=1> "
    "<Numbering Format= (%number%)> <Search Where=New Names>");

// All 100,000 names are "a.txt", so every name after the first is a duplicate to number.
void BM_DuplicatedNamesRuleAllEqual(benchmark::State& s) { ApplyRule(s, DuplicatesRule, true); }
// All names are distinct, so the rule finds no duplicates and the cost is the search alone.
void BM_DuplicatedNamesRuleDistinct(benchmark::State& s) { ApplyRule(s, DuplicatesRule, false); }

// The duplicates phase without the rule machinery. Each iteration builds a new namer inside the
// timing.
void BM_DuplicatesPhaseAllEqual(benchmark::State& bench)
{
    const quelt::PreviewArray prepared = MakeItems(true);
    for (auto _ : bench) {
        bench.PauseTiming();
        quelt::PreviewArray items = prepared;
        bench.ResumeTiming();
        quelt::DuplicateNamer namer(quelt::DuplicateNumbering::ForPhase(QStringLiteral("(%number%)")),
                                    &quelt::platform::PathExists);
        for (quelt::PreviewItem& item : items) {
            const auto r = namer.number(item.folder, item.oldName, item.newName);
            // Only a Numbered outcome changes the name. Either way, the final name is added, so
            // later items are numbered against it.
            if (r.outcome == quelt::DuplicateNamer::Outcome::Numbered)
                item.newName = r.name;
            namer.addName(item.folder, item.newName);
        }
        benchmark::DoNotOptimize(items.back().newName);
    }
    bench.SetItemsProcessed(bench.iterations() * ItemCount);
}

} // namespace

// Registered after the namespace closes, with the same unit as the others.
BENCHMARK(BM_Capitalization)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CapitalizationAdvancedRightToLeft)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZeroPadding)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetTitleAsAutoNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAutoNumberAtPosition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuplicatedNamesRuleAllEqual)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuplicatedNamesRuleDistinct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuplicatesPhaseAllEqual)->Unit(benchmark::kMillisecond);

// Supplies main, which parses the benchmark flags and runs every benchmark registered above.
BENCHMARK_MAIN();
