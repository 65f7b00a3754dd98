// The main window offscreen with 100,000 files: how long each command takes and
// the longest stretch in which the window processed no input (a 5 ms timer that
// records the largest gap between its ticks). DoEventsTimeout is 500 ms.
// Next to each window time: the core's own time for the same work on a copy of
// the list without views (core_ms) and the ratio window / core (ratio); the same
// in processor time of this thread (cpu_ms, core_cpu_ms, cpu_ratio), which other
// programs on a shared machine disturb less.
// A window step runs from the command until the event loop finds nothing left to
// do (the views' delayed layout and the repaint after it included). Neither side
// is charged with what the other or the set-up left behind: pending events, or
// freed blocks whose merging glibc would put off to a later allocation. Before a
// step on the list, the window and the core each get a fresh copy of it that
// shares no text with the other, so that each frees what it drops and neither
// reads texts spread wider through memory.
//
// Uses the 100,000-file tree of bench_scan (1,000 folders of 100 files under
// $TMPDIR/quelt-bench-scan/, /tmp by default), made here when it is missing.

#include "WindowBench.h"
#include "app/InlinePreview.h"
#include "app/ListCommands.h"
#include "app/ui/frmMain.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "engine/ItemListSort.h"
#include "engine/PreviewEngine.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <memory>

using namespace quelt;
using quelt::bench::GapMeter;
using quelt::bench::SixRules;
namespace fs = std::filesystem;

namespace {

// Under TMPDIR: a /tmp that other runs have churned makes the folder tree's
// watch on the parent slow, a cost of the machine rather than of the window.
const std::string TreeRoot = (QDir::tempPath() + QStringLiteral("/quelt-bench-scan/")).toStdString();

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

/// The core's side of a step: prepared untimed (a copy of the list as the window
/// holds it before the step), then timed.
struct CoreStep {
    std::function<void()> prepare = [] {};
    std::function<void()> run;
};

/// Processor time of this thread so far, in nanoseconds.
qint64 ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

/// Wall and processor time of `work`, in nanoseconds.
std::pair<qint64, qint64> TimeNs(const std::function<void()>& work)
{
    QElapsedTimer clock;
    const qint64 cpu = ThreadCpuNs();
    clock.start();
    work();
    return {clock.nsecsElapsed(), ThreadCpuNs() - cpu};
}

double Ratio(qint64 window, qint64 core)
{
    return core > 0 ? double(window) / double(core) : 0.0;
}

/// Event-loop turns after which a step counts as settled even if events keep coming.
constexpr int MaxSettleTurns = 1000;

/// Turns the event loop until a turn finds nothing to do: posted events, due
/// timers (the views' delayed layout) and what they post in turn (the repaint).
void ProcessUntilIdle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int turn = 0; turn < MaxSettleTurns && dispatcher->processEvents(QEventLoop::AllEvents); ++turn) {
    }
}

/// Runs one step once and reports its time, the longest gap of the event loop,
/// and the core's time for the same work with the ratio of the two.
void Measure(benchmark::State& state, Fixture& f, const std::function<void()>& step, const CoreStep& core)
{
    for (auto _ : state) {
        core.prepare();
        ProcessUntilIdle(); // the set-up's events are not the step's
        GapMeter gaps;
        const auto [windowNs, windowCpuNs] = TimeNs([&] {
            step();
            ProcessUntilIdle();
        });
        state.counters["max_gap_ms"] = double(gaps.maxGapMs());
        const auto [coreNs, coreCpuNs] = TimeNs(core.run);
        state.SetIterationTime(double(windowNs) / 1e9);
        state.counters["core_ms"] = double(coreNs) / 1e6;
        state.counters["ratio"] = Ratio(windowNs, coreNs);
        state.counters["cpu_ms"] = double(windowCpuNs) / 1e6;
        state.counters["core_cpu_ms"] = double(coreCpuNs) / 1e6;
        state.counters["cpu_ratio"] = Ratio(windowCpuNs, coreCpuNs);
        state.counters["rows"] = double(f.window->fileList().itemCount() + f.window->fileTree().itemCount());
    }
}

/// The options of a drop: all sub-folders, no attribute filter.
ScanOptions DropOptions()
{
    ScanOptions options;
    options.recurse = true;
    return options;
}

/// The core's list and tree, copies of the window's taken before each step.
ItemList CoreList{ItemList::Shape::Flat};
ItemList CoreTree{ItemList::Shape::Tree};

/// A text that shares no data with `text`.
QString Unshared(const QString& text)
{
    return QString(text.constData(), text.size());
}

/// A copy of a flat list that shares no text with it, folders shared among rows
/// as in the original: each side then frees the texts it drops, as the program
/// alone would, where a plain copy would leave the freeing to the last owner.
ItemList UnsharedCopy(const ItemList& list)
{
    ItemList copy(ItemList::Shape::Flat);
    {
        ItemList::AppendBatch batch(copy);
        const QChar* folderData = nullptr;
        QString folder;
        for (const ListRow& row : list.rows()) {
            if (row.folder.constData() != folderData) {
                folderData = row.folder.constData();
                folder = Unshared(row.folder);
            }
            copy.appendItem(folder, Unshared(row.name), row.checked);
        }
    }
    for (qsizetype i = 0; i < qsizetype(list.rows().size()); ++i) {
        const ListRow& row = list.rows()[std::size_t(i)];
        copy.setRowPreviewQuietly(i, Unshared(row.newName), row.validation, row.colour);
    }
    return copy;
}

/// The core side of a step on a copy of the window's list; the window's list is
/// made afresh the same way first. `restore` puts back what the window lost with
/// its new list (a selection).
CoreStep OnListCopy(Fixture& f, std::function<void(ItemList&)> work, std::function<void()> restore = [] {})
{
    return {[&f, restore] {
                f.window->fileList() = UnsharedCopy(f.window->fileList());
                CoreList = UnsharedCopy(f.window->fileList());
                restore();
            },
            [work] { work(CoreList); }};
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
    }, {[] { CoreList.clear(); }, [] {
        NullProgressSink sink;
        RunControl control;
        AddDroppedPaths(CoreList, {QString::fromStdString(TreeRoot)}, DropOptions(), &sink, control);
    }});
}

void BM_CheckAll(benchmark::State& state)
{
    Fixture& f = Shared();
    Measure(state, f, [&] { f.trigger("actUncheckAll"); f.trigger("actCheckAll"); },
            OnListCopy(f, [](ItemList& list) { list.checkAll(false); list.checkAll(true); }));
}

void BM_SortByName(benchmark::State& state)
{
    Fixture& f = Shared();
    Measure(state, f, [&] { f.trigger("actSort1"); f.trigger("actSort0"); },
            OnListCopy(f, [](ItemList& list) {
                SortDisplayedList(list, DisplaySortMode::NameDescending);
                SortDisplayedList(list, DisplaySortMode::NameAscending);
            }));
}

void BM_SortBySize(benchmark::State& state)
{
    Fixture& f = Shared();
    Measure(state, f, [&] { f.trigger("actSort8"); },
            OnListCopy(f, [](ItemList& list) { SortDisplayedList(list, DisplaySortMode::SizeAscending); }));
}

void BM_InstantPreviewSixRules(benchmark::State& state)
{
    Fixture& f = Shared();
    for (const RuleLine& rule : SixRules())
        f.window->rules().append(rule);
    f.window->findChild<QCheckBox*>(QStringLiteral("chkInstantPreview"))->setChecked(true);
    Measure(state, f, [&] { f.window->instantPreview().run(); }, OnListCopy(f, [&f](ItemList& list) {
        NullProgressSink sink;
        RunControl control;
        PreviewNames(list, f.window->rules().rules(), sink, control, false, PreviewColoursOf(f.settings),
                     f.settings.DoEventsTimeout);
    }));
    state.counters["completed"] = f.window->instantPreview().completed() ? 1 : 0;
}

void BM_RemoveHalf(benchmark::State& state)
{
    Fixture& f = Shared();
    f.window->findChild<QCheckBox*>(QStringLiteral("chkInstantPreview"))->setChecked(false);
    auto* view = f.window->findChild<QTreeView*>(QStringLiteral("lvwAddFiles"));
    const int rows = view->model()->rowCount();
    const auto selectHalf = [view, rows] {
        view->selectionModel()->select(
            QItemSelection(view->model()->index(0, 0), view->model()->index(rows / 2 - 1, 1)),
            QItemSelectionModel::ClearAndSelect);
    };
    std::vector<bool> half(std::size_t(rows), false);
    std::fill(half.begin(), half.begin() + rows / 2, true);
    Measure(state, f, [&] { f.trigger("actRemoveSelected"); },
            OnListCopy(f, [half](ItemList& list) { list.removeRows(half); }, selectHalf));
}

/// The core's scan of the bench tree into `tree`.
void CoreScan(ItemList& tree)
{
    NullProgressSink sink;
    ScanCounters counters;
    RunControl control;
    ScanFolder(QString::fromStdString(TreeRoot), QStringLiteral("*.*"), counters, tree, DropOptions(), &sink, control);
}

/// Processor milliseconds the kernel takes to start watching `folder` for
/// changes, as the folder tree does for every folder it opens. It walks every
/// name of the folder it remembers, names of removed files included: for a /tmp
/// that test runs have churned, a large share of the window's scan time, which
/// the core never pays.
double WatchStartCpuMs(const char* folder)
{
    const int watcher = inotify_init1(IN_CLOEXEC);
    if (watcher < 0)
        return -1;
    const qint64 before = ThreadCpuNs();
    inotify_add_watch(watcher, folder,
                      IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_DELETE_SELF);
    const double ms = double(ThreadCpuNs() - before) / 1e6;
    close(watcher);
    return ms;
}

void BM_ScanIntoTree(benchmark::State& state)
{
    Fixture& f = Shared();
    f.trigger("actRemoveAll");
    f.scanState.RecursiveScan = 1;
    f.window->switchMode();
    f.window->findChild<QCheckBox*>(QStringLiteral("chkIncludeSubfolders"))->setChecked(true);
    // The folder tree opens the tree's parent to show it; measured apart, untimed.
    const double parentWatchCpuMs = WatchStartCpuMs(fs::path(TreeRoot).parent_path().parent_path().c_str());
    Measure(state, f, [&] { f.window->scanFolder(QString::fromStdString(TreeRoot)); },
            {[] { CoreTree.clear(); }, [] { CoreScan(CoreTree); }});
    state.counters["parent_watch_cpu_ms"] = parentWatchCpuMs;
}

/// "&Scan" on the folder the last scan filled the tree from: the folder tree shows
/// it already, and the tree of the last scan goes first, on both sides.
void BM_RescanIntoTree(benchmark::State& state)
{
    Fixture& f = Shared();
    auto* scan = f.window->findChild<QPushButton*>(QStringLiteral("cmdScan"));
    const auto rescan = [] {
        CoreTree.clear();
        CoreScan(CoreTree);
    };
    Measure(state, f, [scan] { scan->click(); }, {rescan, rescan});
}

// In this order: each step works on what the one before left.
BENCHMARK(BM_AddFolderDrop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_CheckAll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_SortBySize)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_InstantPreviewSixRules)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_RemoveHalf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ScanIntoTree)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_RescanIntoTree)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Small freed blocks are merged with their neighbours at once instead of at
    // some later large allocation, which would charge one side with what the
    // other freed (several milliseconds after a list of 100,000 rows went).
    mallopt(M_MXFAST, 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Shared().window.reset();
    CoreList.clear();
    CoreTree.clear();
    benchmark::Shutdown();
    return 0;
}
