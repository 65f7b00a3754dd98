// " Collection Attributes" over 10,000 files in one folder: loading what they
// share (attributes, stamps, and the summary test of each file), and applying a
// manual modified date with read-only set and cleared, event log on.

#include "attributes/CollectionAttributes.h"
#include "base/EventLog.h"
#include "base/Settings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace quelt;
namespace fs = std::filesystem;

namespace {

constexpr int FileCount = 10000;
// The process id keeps concurrent runs apart. The trailing slash is needed because the paths below
// are built by plain concatenation.
const std::string Root = "/tmp/quelt-bench-collection-" + std::to_string(::getpid()) + "/";

struct Bench {
    std::vector<CollectionItem> items;
    Bench()
    {
        // This clears anything a crashed earlier run with the same id left behind.
        fs::remove_all(Root);
        fs::create_directories(Root + "files");
        fs::create_directories(Root + "home");
        ::setenv("QUELT_HOME", (Root + "home").c_str(), 1);
        // The log folder must be set before OpenLog, and it ends with a slash like the other
        // folders.
        SetLogFolder(QString::fromStdString(Root + "home/"));
        OpenLog();
        const QString folder = QString::fromStdString(Root + "files/");
        for (int i = 0; i < FileCount; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%05d.txt", i);
            // Each file gets different content ("picture 42" for i = 42).
            std::ofstream(Root + "files/" + name) << "picture " << i;
            items.push_back({folder, QString::fromLatin1(name)});
        }
    }
    ~Bench()
    {
        // The log is closed before its folder is deleted.
        CloseLog();
        fs::remove_all(Root);
    }
};

Bench& TheBench()
{
    static Bench bench;
    return bench;
}

void BM_LoadDetails(benchmark::State& state)
{
    Bench& bench = TheBench();
    NullProgressSink sink;
    for (auto _ : state) {
        RunControl control;
        benchmark::DoNotOptimize(LoadDetails(bench.items, false, sink, control));
    }
    state.SetItemsProcessed(state.iterations() * FileCount);
}
BENCHMARK(BM_LoadDetails)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Apply(benchmark::State& state)
{
    Bench& bench = TheBench();
    NullProgressSink sink;
    ScriptedPrompt prompt;
    // The choice alternates, so every iteration changes each file instead of reapplying the values
    // it already has.
    bool readOnly = true;
    for (auto _ : state) {
        CollectionChoice choice;
        // Slot 0 is set or cleared together with the readOnly flag.
        choice.attributes[0] = readOnly ? AttributeChoice::Set : AttributeChoice::Clear;
        choice.stamps[StampModified].dateChecked = true;
        choice.stamps[StampModified].date = readOnly ? QDate(2020, 1, 2) : QDate(2021, 3, 4);
        RunControl control;
        benchmark::DoNotOptimize(ApplyCollectionAttributes(bench.items, choice, {&prompt, false}, sink, control));
        readOnly = !readOnly;
    }
    state.SetItemsProcessed(state.iterations() * FileCount);
}
// With an even count of four, the run ends on Clear and the 2021 date.
BENCHMARK(BM_Apply)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

BENCHMARK_MAIN();
