// The preview window offscreen over 100,000 items: how long filling its rows takes
// (engine included) and the longest stretch without input; scrolling the list
// from top to bottom; and the memory its rows add to the preview array.
// DoEventsTimeout is 500 ms. The items need no files: the rules only read names.

#include "WindowBench.h"
#include "base/ItemList.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "engine/PreviewEngine.h"
#include "renaming/ui/PreviewRowsModel.h"
#include "renaming/ui/frmPreview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include <fstream>
#include <memory>
#include <unistd.h>

using namespace quelt;
using quelt::bench::GapMeter;
using quelt::bench::SixRules;

namespace {

// The item count: 1,000 folders of 100 names each.
constexpr int Items = 100000;


/// Resident memory of the process in bytes.
double ResidentBytes()
{
    // The second field of statm is the resident page count, which is then multiplied by the page
    // size.
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE));
}


struct Fixture {
    Settings settings;
    ScriptedPrompt prompt;
    ItemList items{ItemList::Shape::Flat};
    std::vector<RuleLine> rules = SixRules();
    std::unique_ptr<frmPreview> window;

    Fixture()
    {
        // Both the window's settings and the global ones get the same timeout.
        settings.DoEventsTimeout = 500;
        AppSettings().DoEventsTimeout = 500;
        // The batch is open until the constructor ends, so all 100,000 appends share it.
        ItemList::AppendBatch batch(items);
        char name[64];
        for (int i = 0; i < Items; ++i) {
            // For i = 12345 this gives "45 - Track_title number 12345.mp3" in "/music/album 123/".
            // The underscore and "Track" give the rules something to replace.
            std::snprintf(name, sizeof name, "%02d - Track_title number %d.mp3", i % 100, i);
            items.appendItem(QStringLiteral("/music/album %1/").arg(i / 100), QString::fromLatin1(name), true);
        }
    }
    QTreeView* view() const { return window->view(); }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_FillPreviewWindow(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        // The previous window and its rows are freed before the baseline memory is taken.
        f.window.reset();
        // The array as the engine leaves it, before the window's rows exist.
        GeneratePreview(f.items, f.rules, *std::make_unique<NullProgressSink>());
        // The baseline is taken after the engine has run, so rss_delta_MB counts what the window's
        // rows add.
        const double before = ResidentBytes();
        GapMeter gaps;
        QElapsedTimer clock;
        clock.start();
        f.window = std::make_unique<frmPreview>(f.items, f.rules, false, PreviewWindowServices{f.settings, f.prompt});
        f.window->resize(900, 600);
        f.window->show();
        auto* rename = f.window->findChild<QPushButton*>(QStringLiteral("cmdRename"));
        // Rename becoming enabled marks the end of filling. Each wait blocks for at most 5 ms.
        while (!rename->isEnabled())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // One more pass handles what the last step posted.
        QCoreApplication::processEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.counters["max_gap_ms"] = double(gaps.maxGapMs());
        state.counters["rows"] = f.window->model()->rowCount();
        state.counters["model_MB"] = double(f.window->model()->rowBytes()) / 1e6;
        state.counters["rss_delta_MB"] = (ResidentBytes() - before) / 1e6;
    }
}

void BM_ScrollTopToBottom(benchmark::State& state)
{
    Fixture& f = Shared();
    // This uses the window the fill benchmark left, so it must run second.
    QScrollBar* bar = f.view()->verticalScrollBar();
    for (auto _ : state) {
        GapMeter gaps;
        QElapsedTimer clock;
        clock.start();
        bar->setValue(0);
        const int steps = 400;
        for (int s = 0; s <= steps; ++s) {
            // The product is taken in 64 bits because maximum × 400 could overflow int. s runs
            // from 0 to 400, which gives 401 positions ending at the bottom.
            bar->setValue(int(qint64(bar->maximum()) * s / steps));
            // repaint paints at once, so each position is drawn before moving on.
            f.view()->viewport()->repaint();
            QCoreApplication::processEvents();
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.counters["max_gap_ms"] = double(gaps.maxGapMs());
        state.counters["pages"] = steps;
    }
}

// Registration order is run order, and the scroll needs the filled window.
BENCHMARK(BM_FillPreviewWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ScrollTopToBottom)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The window is destroyed while the QApplication still exists, because the static fixture
    // would otherwise outlive it.
    Shared().window.reset();
    benchmark::Shutdown();
    return 0;
}
