// "Export List To" of a 100,000-item list: building the text file and the web
// page, and writing one atomically.
#include "app/ListExport.h"
#include "base/ItemList.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

using namespace quelt;

namespace {

constexpr int Items = 100'000;

const ItemList& BigList()
{
    // Built once, on the first call. The folder changes every 100 items, giving 1,000 folders.
    // Items with an even index get true.
    static const ItemList list = [] {
        ItemList l(ItemList::Shape::Flat);
        l.reserve(Items);
        for (int i = 0; i < Items; ++i)
            l.appendItem(QStringLiteral("/home/user/music/album %1/").arg(i / 100),
                         QStringLiteral("track %1 & <live>.mp3").arg(i), i % 2 == 0);
        return l;
    }();
    return list;
}

// A fixed footer, so every iteration produces the same text.
const ExportFooter Footer{QStringLiteral("12/05/2026, 10:30:00"), QStringLiteral("Vantelo (Quelt) v1.7.4"),
                          QStringLiteral("https://quelt.org/")};

void BM_TextExport(benchmark::State& state)
{
    const ItemList& list = BigList();
    for (auto _ : state)
        benchmark::DoNotOptimize(TextListExport(list, Footer));
    state.SetItemsProcessed(state.iterations() * Items);
}
BENCHMARK(BM_TextExport)->Unit(benchmark::kMillisecond);

void BM_HtmlExport(benchmark::State& state)
{
    const ItemList& list = BigList();
    for (auto _ : state)
        benchmark::DoNotOptimize(HtmlListExport(list, Footer));
    state.SetItemsProcessed(state.iterations() * Items);
}
BENCHMARK(BM_HtmlExport)->Unit(benchmark::kMillisecond);

void BM_HtmlExportWritten(benchmark::State& state)
{
    // The temporary folder lasts for the whole benchmark. Each iteration builds the HTML again and
    // writes it to the same path, so the time covers building and writing together.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.htm"));
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteExportFile(path, HtmlListExport(BigList(), Footer)));
    state.SetItemsProcessed(state.iterations() * Items);
}
BENCHMARK(BM_HtmlExportWritten)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
