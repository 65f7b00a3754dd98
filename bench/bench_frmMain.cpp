// The main window offscreen with 100,000 files: how long each command takes and
// the longest stretch in which the window processed no input (a 5 ms timer that
// records the largest gap between its ticks). DoEventsTimeout is 500 ms.
//
// Uses the 100,000-file tree of bench_scan (1,000 folders of 100 files under
// /tmp/quelt-bench-scan/), made here when it is missing.

#include "app/ui/frmMain.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

using namespace quelt;
namespace fs = std::filesystem;

namespace {

const std::string TreeRoot = "/tmp/quelt-bench-scan/";

void MakeTree()
{
    if (fs::exists(fs::path(TreeRoot) / ".complete"))
        return;
    fs::remove_all(TreeRoot);
    char name[64];
    for (int g = 0; g < 20; ++g)
        for (int f = 0; f < 50; ++f) {
            std::snprintf(name, sizeof name, "group %02d/album %03d", g, f);
            const fs::path folder = fs::path(TreeRoot) / name;
            fs::create_directories(folder);
            for (int i = 0; i < 100; ++i) {
                std::snprintf(name, sizeof name, "%02d - Track title number %d.mp3", i, i);
                std::ofstream(folder / name);
            }
        }
    std::ofstream(fs::path(TreeRoot) / ".complete").put('1');
}

/// The longest time between two turns of the event loop while it lives.
class GapMeter {
public:
    GapMeter()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            maxGap_ = std::max(maxGap_, clock_.restart());
        });
        clock_.start();
        timer_.start();
    }
    qint64 maxGapMs()
    {
        maxGap_ = std::max(maxGap_, clock_.elapsed());
        return maxGap_;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 maxGap_ = 0;
};

std::vector<RuleLine> SixRules()
{
    auto rule = [](const char* category, const char* text) {
        return RuleLine{QString::fromUtf8(category), QString::fromUtf8(text), QString(), true};
    };
    return {rule("Title & Extension", "Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>"),
            rule("Title & Extension", "Find and replace text: <Find What=Track> <Replace With=Song> <Apply To=Title>"),
            rule("Title & Extension", "Find and replace text: <Find What=number> <Replace With=no.> <Apply To=Title>"),
            rule("Title & Extension", "Find and replace text: <Find What= - > <Replace With=-> <Apply To=Title>"),
            rule("Title & Extension", "Find and replace text: <Find What=title> <Replace With=Title> <Apply To=Title>"),
            rule("Title & Extension", "Find and replace text: <Find What=.mp3> <Replace With=.MP3> <Apply To=Extension>")};
}

struct Fixture {
    Settings settings;
    ScanState scanState;
    ScriptedPrompt prompt;
    std::unique_ptr<frmMain> window;

    Fixture()
    {
        settings.InstantPreview = 0;
        settings.DelayPreview = 2000;
        settings.OverloadTimeout = 0;
        settings.DoEventsTimeout = 500;
        AppSettings().DoEventsTimeout = 500;
        window = std::make_unique<frmMain>(MainWindowServices{settings, scanState, prompt});
        window->show();
        QCoreApplication::processEvents();
    }
    void trigger(const char* action) { window->findChild<QAction*>(QString::fromLatin1(action))->trigger(); }
};

/// Runs one step once and reports its time and the longest gap of the event loop.
void Measure(benchmark::State& state, Fixture& f, const std::function<void()>& step)
{
    for (auto _ : state) {
        GapMeter gaps;
        QElapsedTimer clock;
        clock.start();
        step();
        QCoreApplication::processEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.counters["max_gap_ms"] = double(gaps.maxGapMs());
        state.counters["rows"] = double(f.window->fileList().itemCount() + f.window->fileTree().itemCount());
    }
}

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_AddFolderDrop(benchmark::State& state)
{
    MakeTree();
    Fixture& f = Shared();
    Measure(state, f, [&] {
        f.trigger("actRemoveAll");
        f.window->addDroppedPaths({QString::fromStdString(TreeRoot)});
    });
}

void BM_CheckAll(benchmark::State& state)
{
    Fixture& f = Shared();
    Measure(state, f, [&] { f.trigger("actUncheckAll"); f.trigger("actCheckAll"); });
}

void BM_SortByName(benchmark::State& state)
{
    Fixture& f = Shared();
    Measure(state, f, [&] { f.trigger("actSort1"); f.trigger("actSort0"); });
}

void BM_SortBySize(benchmark::State& state)
{
    Fixture& f = Shared();
    Measure(state, f, [&] { f.trigger("actSort8"); });
}

void BM_InstantPreviewSixRules(benchmark::State& state)
{
    Fixture& f = Shared();
    for (const RuleLine& rule : SixRules())
        f.window->rules().append(rule);
    f.window->findChild<QCheckBox*>(QStringLiteral("chkInstantPreview"))->setChecked(true);
    Measure(state, f, [&] { f.window->PreviewNames(); });
    state.counters["completed"] = f.window->previewCompleted() ? 1 : 0;
}

void BM_RemoveHalf(benchmark::State& state)
{
    Fixture& f = Shared();
    f.window->findChild<QCheckBox*>(QStringLiteral("chkInstantPreview"))->setChecked(false);
    auto* view = f.window->findChild<QTreeView*>(QStringLiteral("lvwAddFiles"));
    const int rows = view->model()->rowCount();
    view->selectionModel()->select(QItemSelection(view->model()->index(0, 0), view->model()->index(rows / 2 - 1, 1)),
                                   QItemSelectionModel::ClearAndSelect);
    Measure(state, f, [&] { f.trigger("actRemoveSelected"); });
}

void BM_ScanIntoTree(benchmark::State& state)
{
    Fixture& f = Shared();
    f.trigger("actRemoveAll");
    f.scanState.RecursiveScan = 1;
    f.window->switchMode();
    f.window->findChild<QCheckBox*>(QStringLiteral("chkIncludeSubfolders"))->setChecked(true);
    Measure(state, f, [&] { f.window->scanFolder(QString::fromStdString(TreeRoot)); });
}

// In this order: each step works on what the one before left.
BENCHMARK(BM_AddFolderDrop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_CheckAll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_SortBySize)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_InstantPreviewSixRules)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_RemoveHalf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ScanIntoTree)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Shared().window.reset();
    benchmark::Shutdown();
    return 0;
}
