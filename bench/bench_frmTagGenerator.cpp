// The tag generating wizard offscreen over 10,000 files: the preview page for the
// preset "%TRACK% - %ARTIST% - %TITLE%.mp3" on both tags (generation, the MPEG
// test of every file, the preview rows) with the longest stretch without input,
// and sorting the preview by a column. DoEventsTimeout is 500 ms. The files are
// empty, so each MPEG test opens a file and finds no audio.

#include "WindowBench.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "tags/ui/frmTagGenerator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

#include <memory>

using namespace quelt;
using quelt::bench::GapMeter;

namespace {

constexpr int Files = 10'000;

struct Fixture {
    QTemporaryDir home;
    QTemporaryDir songs;
    Settings settings;
    ScanState scanState;
    ScriptedPrompt prompt;

    Fixture()
    {
        qputenv("QUELT_HOME", home.path().toUtf8());
        settings.DoEventsTimeout = 500;
        settings.AutoSelectFiles = true;
        AppSettings().DoEventsTimeout = 500;
        AppSettings().EnableLogging = false;
        for (int i = 0; i < Files; ++i) {
            QFile file(songs.path() + QStringLiteral("/%1 - Artist number %2 - A title of some length.mp3").arg(i % 99 + 1).arg(i));
            file.open(QIODevice::WriteOnly);
        }
    }
    /// A wizard on the method page with every file checked and a preset chosen.
    std::unique_ptr<frmTagGenerator> wizardOnMethodPage()
    {
        auto wizard = std::make_unique<frmTagGenerator>(TagWizardScan{songs.path(), QStringLiteral("*.mp3"), false},
                                                        settings, scanState, prompt);
        wizard->show();
        wizard->next();
        wizard->next();
        wizard->findChild<QListWidget*>(QStringLiteral("lstPresets"))->setCurrentRow(1);
        return wizard;
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_TagWizardPreview(benchmark::State& state)
{
    Fixture& f = Shared();
    qint64 gap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<frmTagGenerator> wizard = f.wizardOnMethodPage();
        state.ResumeTiming();
        GapMeter meter;
        wizard->next();
        gap = std::max(gap, meter.maxGapMs());
        if (wizard->page() != 4 || wizard->wizard().records().size() != std::size_t(Files))
            state.SkipWithError("the preview did not show every file");
        state.PauseTiming();
        wizard.reset();
        state.ResumeTiming();
    }
    state.counters["max_gap_ms"] = double(gap);
    state.SetItemsProcessed(state.iterations() * Files);
}
BENCHMARK(BM_TagWizardPreview)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TagWizardPreviewSort(benchmark::State& state)
{
    Fixture& f = Shared();
    std::unique_ptr<frmTagGenerator> wizard = f.wizardOnMethodPage();
    wizard->next();
    auto* view = wizard->findChild<QTreeView*>(QStringLiteral("lvwPreview"));
    int column = 0;
    for (auto _ : state) {
        column = column % 19 + 1;
        view->header()->setSortIndicator(column, Qt::AscendingOrder);
        benchmark::DoNotOptimize(view->model()->index(0, 0).data());
    }
    state.SetItemsProcessed(state.iterations() * Files);
}
BENCHMARK(BM_TagWizardPreviewSort)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
