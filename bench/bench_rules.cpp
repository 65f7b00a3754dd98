// Title & Extension operations over 100,000 names, as the preview applies one
// rule to every item: compile the rule once, then for each name build the parts,
// apply the rule, rebuild the name.
#include "engine/NameParts.h"
#include "engine/RuleLine.h"
#include "engine/RuleOps.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <vector>

namespace {

using namespace quelt;

// Count of generated names, and the per-iteration item count RunRule reports.
constexpr int NameCount = 100000;

const std::vector<QString>& Names()
{
    // Built on the first call only and shared by every benchmark after it, so generating the names
    // never falls inside a timed loop.
    static const std::vector<QString> names = [] {
        static const char* const stems[] = {"Track", "holiday_photo", "Report (final)", "IMG", "song - live",
                                            "\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80"};
        static const char* const extensions[] = {"mp3", "jpg", "tar.gz", "txt", "JPEG", ""};
        std::vector<QString> v;
        v.reserve(NameCount);
        for (int i = 0; i < NameCount; ++i) {
            // The stem cycles every 6 names and the extension every 36, so each stem meets each
            // extension; for example i = 6 gives stem 0 with extension 1, "Track_6 aa.jpg". The
            // trailing " aa" puts a space and two 'a's in every title.
            QString name = QString::fromUtf8(stems[i % 6]) + u'_' + QString::number(i) + QStringLiteral(" aa");
            const QString ext = QString::fromUtf8(extensions[(i / 6) % 6]);
            // The sixth extension is empty, so those names get no dot at all, for example i = 35,
            // where (35 / 6) % 6 = 5.
            if (!ext.isEmpty())
                name += u'.' + ext;
            v.push_back(name);
        }
        return v;
    }();
    return names;
}

void RunRule(benchmark::State& state, const char* rule, bool ignoreCase)
{
    const QString ruleText = QString::fromUtf8(rule);
    // The rule is compiled once up front only as a check; a text that yields no entry skips the
    // benchmark with an error instead of timing nothing.
    if (!CompileRule(ruleText).entry) {
        state.SkipWithError("no such rule");
        return;
    }
    const std::vector<QString>& names = Names();
    // The run state and the one-element item array are made before the timed loop and reused for
    // every name; ignoreCase goes in negated as the second argument.
    PreviewRunState run = PreviewRunState::ForRun(1, !ignoreCase, false);
    const PreviewArray items(1);
    for (auto _ : state) {
        qsizetype total = 0;
        // Compiling inside the timed loop puts one compilation per pass over all names into each
        // measurement.
        CompiledRule compiled = CompileRule(ruleText); // once per run, as the preview does
        for (const QString& name : names) {
            NameParts parts = NameParts::FromName(name);
            RuleOpContext context{run, 0, items, 0};
            ApplyRule(context, compiled, parts);
            // Summing the rebuilt lengths and handing the total to DoNotOptimize keeps the
            // per-name work from being discarded.
            total += parts.toName().size();
        }
        benchmark::DoNotOptimize(total);
    }
    // Items are names, so the reported rate is names per second over all iterations.
    state.SetItemsProcessed(state.iterations() * qsizetype(names.size()));
}

void BM_FindAndReplace(benchmark::State& state)
{
    // state.range(0) converts to the bool ignoreCase, so Arg(0) and Arg(1) below time the same
    // rule both ways.
    RunRule(state, "Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>", state.range(0));
}
BENCHMARK(BM_FindAndReplace)->Arg(0)->Arg(1)->ArgName("ignoreCase")->Unit(benchmark::kMillisecond);

void BM_FindAndReplaceRightToLeft(benchmark::State& state)
{
    RunRule(state,
            "Find and replace text (Advanced): <Maximum Replacements=2> <Find What=a> <Replace With=x> "
            "<Search Direction=Right to Left> <Apply To=Title & Extension>",
            true);
}
BENCHMARK(BM_FindAndReplaceRightToLeft)->Unit(benchmark::kMillisecond);

void BM_RegexReplace(benchmark::State& state)
{
    RunRule(state,
            "Find and replace using Regular Expression: <Search Pattern=(\\w+)_(\\d+)> <Replace With=$2 - $1> "
            "<Replace All=True> <Apply To=Title>",
            state.range(0));
}
BENCHMARK(BM_RegexReplace)->Arg(0)->Arg(1)->ArgName("ignoreCase")->Unit(benchmark::kMillisecond);

void BM_RegexReplaceSpaces(benchmark::State& state)
{
    RunRule(state,
            "Find and replace using Regular Expression: <Search Pattern=\\s+> <Replace With=_> "
            "<Replace All=True> <Apply To=Title & Extension>",
            true);
}
BENCHMARK(BM_RegexReplaceSpaces)->Unit(benchmark::kMillisecond);

void BM_AddTextAtPosition(benchmark::State& state)
{
    RunRule(state,
            "Add text at position: <New Text=-> <Position=3> <Search Direction=Right to Left> <Apply To=Title>",
            true);
}
BENCHMARK(BM_AddTextAtPosition)->Unit(benchmark::kMillisecond);

void BM_RemoveFromPosition(benchmark::State& state)
{
    RunRule(state,
            "Remove characters from position: <Starting Position=2> <Length=3> <Removal Direction=Left to Right> "
            "<Apply To=Title>",
            true);
}
BENCHMARK(BM_RemoveFromPosition)->Unit(benchmark::kMillisecond);

void BM_RemoveAroundText(benchmark::State& state)
{
    RunRule(state,
            "Remove characters (Advanced): <Number of Characters=1> <Find What=a> <Remove From=Before> "
            "<Apply To=Title>",
            true);
}
BENCHMARK(BM_RemoveAroundText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
