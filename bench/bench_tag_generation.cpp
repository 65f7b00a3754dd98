// Tag generation for 10,000 file names: the preset "%TRACK% - %ARTIST% -
// %TITLE%.mp3" for both tags (six actions per name), records and preview rows.
// The files do not exist, so the MPEG test of each path costs one failed stat.
#include "engine/TagGeneration.h"
#include "metadata/ID3v1.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace quelt;

constexpr int NameCount = 10'000;

void BM_GenerateTags(benchmark::State& state)
{
    FillGenreList();
    std::vector<TagGenerationNode> nodes{{true, QStringLiteral("/nonexistent/music/"), false}};
    for (int i = 0; i < NameCount; ++i)
        nodes.push_back({false, QStringLiteral("%1 - Artist number %2 - A title of some length.mp3").arg(i % 99 + 1).arg(i), true});
    const TagActionList actions = PresetActions(1, PresetTags::Both);
    for (auto _ : state) {
        NullProgressSink sink;
        ProgressMeter meter(sink);
        RunControl control;
        const std::vector<GeneratedTags> records = GenerateTags(nodes, actions, meter, control);
        qsizetype cells = 0;
        for (const GeneratedTags& r : records)
            cells += r.previewRow().size();
        benchmark::DoNotOptimize(cells);
    }
    state.SetItemsProcessed(state.iterations() * NameCount);
}
BENCHMARK(BM_GenerateTags)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
