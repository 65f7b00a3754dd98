// The folder scan against a bare readdir loop and against find on the same
// 100,000-file tree, and the item list's operations on 100,000 rows.
//
// The tree is made once under /tmp and reused by later runs.

#include "base/ItemList.h"
#include "engine/ItemListSort.h"
#include "base/MoveSelectedRows.h"
#include "engine/ScanFolder.h"
#include "platform/ListingOrder.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <dirent.h>

using namespace quelt;
namespace fs = std::filesystem;

namespace {

// 20 groups of 50 folders gives 1,000 folders, each holding 100 files: 20 × 50 × 100 = 100,000
// files.
constexpr int GroupCount = 20;
constexpr int FoldersPerGroup = 50; // 1,000 folders of files
constexpr int FilesPerFolder = 100; // 100,000 files
constexpr int RowCount = 100000;

// Ends in a slash, which ReaddirTree relies on when it appends sub-folder names to build paths.
const std::string TreeRoot = "/tmp/quelt-bench-scan/";

const std::string& BenchTree()
{
    // Runs once per process. The .complete marker is written last, so a tree whose build was cut
    // short has no marker and is deleted and made again on the next run; with the marker present
    // the tree is reused as it stands.
    static const std::string root = [] {
        const fs::path done = fs::path(TreeRoot) / ".complete";
        if (!fs::exists(done)) {
            fs::remove_all(TreeRoot);
            char name[64];
            for (int g = 0; g < GroupCount; ++g) {
                for (int f = 0; f < FoldersPerGroup; ++f) {
                    // Makes nested names such as "group 07/album 042", which create_directories
                    // creates in one call; the 64-byte buffer is shared with the file names below.
                    std::snprintf(name, sizeof name, "group %02d/album %03d", g, f);
                    const fs::path folder = fs::path(TreeRoot) / name;
                    fs::create_directories(folder);
                    for (int i = 0; i < FilesPerFolder; ++i) {
                        // For example i = 5 gives "05 - Track title number 5.mp3"; the temporary
                        // ofstream creates an empty file and closes it at the end of the
                        // statement.
                        std::snprintf(name, sizeof name, "%02d - Track title number %d.mp3", i, i);
                        std::ofstream(folder / name);
                    }
                }
            }
            std::ofstream(done).put('1');
        }
        return TreeRoot;
    }();
    return root;
}

// Appends every entry name below folder to names, files and folders alike, skipping only "." and
// "..", so the marker counts too: 100,000 files + 1,020 folders + 1 marker = 101,021 names, within
// reserve(110000). Sub-folders are recognised by d_type alone and walked only after closedir, so
// one directory handle is open at a time. The result is the size of the shared vector, a running
// total, or 0 when the folder cannot be opened.
std::size_t ReaddirTree(const std::string& folder, std::vector<std::string>& names)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    std::vector<std::string> subFolders;
    while (const dirent* entry = ::readdir(dir)) {
        const char* n = entry->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        if (entry->d_type == DT_DIR)
            subFolders.emplace_back(n);
        names.emplace_back(n);
    }
    ::closedir(dir);
    for (const std::string& sub : subFolders)
        ReaddirTree(folder + sub + '/', names);
    return names.size();
}

void BM_Find(benchmark::State& state)
{
    // -printf '%f\n' writes each base name on its own line, so counting newlines in the piped
    // output gives the entry count; the path is wrapped in single quotes for the shell.
    const std::string command = "find '" + BenchTree() + "' -printf '%f\\n'";
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        FILE* pipe = ::popen(command.c_str(), "r");
        std::size_t lines = 0;
        std::size_t got = 0;
        // Reads the pipe in 64 KiB blocks until fread returns 0 at the end of the output.
        while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            for (std::size_t i = 0; i < got; ++i)
                lines += buffer[i] == '\n';
        }
        ::pclose(pipe);
        benchmark::DoNotOptimize(lines);
        // Set on each iteration, so the counter shows the last pass's value.
        state.counters["entries"] = double(lines);
    }
}
// Real time, since most of this work runs in the find child process rather than in this one.
BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReaddirLoop(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::string> names;
        names.reserve(110000);
        state.counters["entries"] = double(ReaddirTree(BenchTree(), names));
    }
}
BENCHMARK(BM_ReaddirLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration scans the whole tree recursively into a new, empty list of the given shape;
// attributeFilter sets both enableAttrFilter and showReadOnly together.
void ScanBench(benchmark::State& state, ItemList::Shape shape, const char* filter, bool attributeFilter)
{
    ScanOptions options;
    options.recurse = true;
    options.attributes.enableAttrFilter = attributeFilter;
    options.attributes.showReadOnly = attributeFilter;
    const QString root = QString::fromStdString(BenchTree());
    const QString pattern = QString::fromLatin1(filter);
    for (auto _ : state) {
        ItemList list(shape);
        ScanCounters counters;
        // The global StopRequested is cleared before each scan so a value left set earlier does
        // not carry into it.
        StopRequested = false;
        ScanFolder(root, pattern, counters, list, options);
        state.counters["items"] = double(counters.foundItems);
    }
}

void BM_ScanFolderTree(benchmark::State& state) { ScanBench(state, ItemList::Shape::Tree, "*.*", false); }
void BM_ScanFolderList(benchmark::State& state) { ScanBench(state, ItemList::Shape::Flat, "*.*", false); }
// The pattern differs in case from the files' "Track" and ".mp3", so the items counter shows how
// the scan treats case when matching.
void BM_ScanFolderPattern(benchmark::State& state) { ScanBench(state, ItemList::Shape::Tree, "*track*.MP3", false); }
void BM_ScanFolderAttributeFilter(benchmark::State& state) { ScanBench(state, ItemList::Shape::Tree, "*.*", true); }
BENCHMARK(BM_ScanFolderTree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanFolderList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanFolderPattern)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanFolderAttributeFilter)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- One folder of 100,000 files: the listing order's sort at its largest ----

const std::string FlatRoot = "/tmp/quelt-bench-scan-flat/";

// Like BenchTree, with the same marker scheme, but all the files go in a single folder.
const std::string& FlatFolder()
{
    static const std::string root = [] {
        const fs::path done = fs::path(FlatRoot) / ".complete";
        if (!fs::exists(done)) {
            fs::remove_all(FlatRoot);
            fs::create_directories(FlatRoot);
            char name[64];
            for (int i = 0; i < GroupCount * FoldersPerGroup * FilesPerFolder; ++i) {
                // Scrambled numbers, mixed case: neither readdir's order nor sorted.
                std::snprintf(name, sizeof name, "%s photo %06d.jpg", i % 3 ? "holiday" : "Beach", (i * 7919) % 1000003);
                std::ofstream(fs::path(FlatRoot) / name);
            }
            std::ofstream(done).put('1');
        }
        return FlatRoot;
    }();
    return root;
}

void BM_FindFlat(benchmark::State& state)
{
    // Output goes to /dev/null and only system's return value is kept, so this times find's
    // listing without counting entries.
    const std::string command = "find '" + FlatFolder() + "' -printf '%f\\n' > /dev/null";
    for (auto _ : state)
        benchmark::DoNotOptimize(std::system(command.c_str()));
}
BENCHMARK(BM_FindFlat)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReaddirLoopFlat(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::string> names;
        names.reserve(110000);
        state.counters["entries"] = double(ReaddirTree(FlatFolder(), names));
    }
}
BENCHMARK(BM_ReaddirLoopFlat)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScanFolderFlat(benchmark::State& state)
{
    ScanOptions options;
    const QString root = QString::fromStdString(FlatFolder());
    for (auto _ : state) {
        ItemList list(ItemList::Shape::Flat);
        ScanCounters counters;
        StopRequested = false;
        ScanFolder(root, QStringLiteral("*.*"), counters, list, options);
        state.counters["items"] = double(counters.foundItems);
    }
}
BENCHMARK(BM_ScanFolderFlat)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sort alone, on the listing of that folder: listing order (0) and natural
// number order (1).
void BM_SortInListingOrder(benchmark::State& state)
{
    const bool natural = state.range(0) != 0;
    std::vector<platform::DirEntry> listed;
    // The folder is listed once, before the timed loop.
    platform::ListFolder(QString::fromStdString(FlatFolder()), listed);
    for (auto _ : state) {
        // Each pass sorts a fresh copy made while timing is paused, so every sort starts from the
        // unsorted listing rather than from the previous pass's result.
        state.PauseTiming();
        std::vector<platform::DirEntry> entries = listed;
        state.ResumeTiming();
        platform::SortInListingOrder(entries, natural);
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["entries"] = double(listed.size());
}
BENCHMARK(BM_SortInListingOrder)->ArgName("natural")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The item list on 100,000 rows ----

ItemList MakeRows(ItemList::Shape shape)
{
    // Changes folder every 100 rows, "/music/album 0/" for rows 0 to 99; the name's first number
    // is (i × 7919) mod 100, so i = 3 gives 23757 mod 100 = 57 and "57 - Track 3.mp3". The third
    // argument is true on even rows only.
    ItemList list(shape);
    list.reserve(RowCount);
    QString folder;
    for (int i = 0; i < RowCount; ++i) {
        if (i % FilesPerFolder == 0)
            folder = QStringLiteral("/music/album %1/").arg(i / FilesPerFolder);
        list.appendItem(folder, QStringLiteral("%1 - Track %2.mp3").arg((i * 7919) % 100).arg(i), i % 2 == 0);
    }
    return list;
}

std::vector<bool> EveryNth(int n)
{
    // Marks rows 0, n, 2n and so on: EveryNth(3) marks 33,334 of the 100,000 rows and EveryNth(10)
    // marks 10,000.
    std::vector<bool> selected(RowCount);
    for (int i = 0; i < RowCount; i += n)
        selected[std::size_t(i)] = true;
    return selected;
}

void BM_AppendRows(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeRows(ItemList::Shape(state.range(0))).itemCount());
}
BENCHMARK(BM_AppendRows)->Arg(int(ItemList::Shape::Flat))->Arg(int(ItemList::Shape::Tree))->Unit(benchmark::kMillisecond);

void BM_MoveRows(benchmark::State& state)
{
    ItemList list = MakeRows(ItemList::Shape::Flat);
    std::vector<bool> selected = EveryNth(10);
    // With row 0 cleared, the 9,999 selected rows are 10, 20, …, 99,990.
    selected[0] = false;
    const MoveDirection direction = MoveDirection(state.range(0));
    // Up is undone by Down; any other direction, Top among the arguments below, is undone by
    // Bottom.
    const MoveDirection back = direction == MoveDirection::Up ? MoveDirection::Down : MoveDirection::Bottom;
    // Each iteration moves the rows there and back, since a second move the same
    // way would find them at the edge.
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.moveRows(selected, direction));
        benchmark::DoNotOptimize(list.moveRows(selected, back));
    }
}
BENCHMARK(BM_MoveRows)
    ->ArgName("direction")
    ->Arg(int(MoveDirection::Up))
    ->Arg(int(MoveDirection::Top))
    ->Unit(benchmark::kMillisecond);

void BM_RemoveEveryThirdRow(benchmark::State& state)
{
    // Built once; each iteration copies it with timing paused, so the operation always starts from
    // the full 100,000 rows.
    const ItemList source = MakeRows(ItemList::Shape::Flat);
    const std::vector<bool> selected = EveryNth(3);
    for (auto _ : state) {
        state.PauseTiming();
        ItemList list = source;
        state.ResumeTiming();
        benchmark::DoNotOptimize(list.removeRows(selected));
    }
}
BENCHMARK(BM_RemoveEveryThirdRow)->Unit(benchmark::kMillisecond);

void BM_CropToEveryThirdRow(benchmark::State& state)
{
    const ItemList source = MakeRows(ItemList::Shape::Flat);
    const std::vector<bool> selected = EveryNth(3);
    for (auto _ : state) {
        state.PauseTiming();
        ItemList list = source;
        state.ResumeTiming();
        benchmark::DoNotOptimize(list.cropTo(selected));
    }
}
BENCHMARK(BM_CropToEveryThirdRow)->Unit(benchmark::kMillisecond);

void BM_InvertChecked(benchmark::State& state)
{
    ItemList list = MakeRows(ItemList::Shape(state.range(0)));
    // Runs on the same list every iteration, so each call works on the previous call's result.
    for (auto _ : state)
        list.invertChecked();
}
BENCHMARK(BM_InvertChecked)->Arg(int(ItemList::Shape::Flat))->Arg(int(ItemList::Shape::Tree))->Unit(benchmark::kMicrosecond);

void BM_ForEachItem(benchmark::State& state)
{
    const ItemList list = MakeRows(ItemList::Shape(state.range(0)));
    for (auto _ : state) {
        qsizetype checked = 0;
        list.forEachItem([&](const QString& folder, const QString& name, bool mark) {
            // Uses all three callback arguments so their reads are not optimised away.
            checked += mark + (folder.size() > name.size());
        });
        benchmark::DoNotOptimize(checked);
    }
}
BENCHMARK(BM_ForEachItem)->Arg(int(ItemList::Shape::Flat))->Arg(int(ItemList::Shape::Tree))->Unit(benchmark::kMicrosecond);

void BM_SortDisplayedList(benchmark::State& state)
{
    const ItemList source = MakeRows(ItemList::Shape::Flat);
    const DisplaySortMode mode = DisplaySortMode(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ItemList list = source;
        state.ResumeTiming();
        benchmark::DoNotOptimize(SortDisplayedList(list, mode));
    }
}
BENCHMARK(BM_SortDisplayedList)
    ->ArgName("mode")
    ->Arg(int(DisplaySortMode::NameAscending))
    ->Arg(int(DisplaySortMode::NameDescending))
    ->Arg(int(DisplaySortMode::NumericAscending))
    ->Unit(benchmark::kMillisecond);

void BM_SortByColumn(benchmark::State& state)
{
    const ItemList source = MakeRows(ItemList::Shape::Flat);
    for (auto _ : state) {
        state.PauseTiming();
        ItemList list = source;
        state.ResumeTiming();
        benchmark::DoNotOptimize(list.sortByColumn(1, true));
    }
}
BENCHMARK(BM_SortByColumn)->Unit(benchmark::kMillisecond);

void BM_RebuildFromPreview(benchmark::State& state)
{
    // 100,000 preview items in folders of 100 rows, with selected and renameDone both true on even
    // rows only.
    PreviewArray items(RowCount);
    for (int i = 0; i < RowCount; ++i) {
        PreviewItem& item = items[std::size_t(i)];
        item.folder = QStringLiteral("/music/album %1/").arg(i / FilesPerFolder);
        item.oldName = QStringLiteral("old %1.mp3").arg(i);
        item.newName = QStringLiteral("new %1.mp3").arg(i);
        item.selected = item.renameDone = i % 2 == 0;
    }
    // The list is made once and rebuilt every iteration, so after the first pass each call starts
    // from the previous rebuild.
    ItemList list(ItemList::Shape(state.range(0)));
    for (auto _ : state) {
        RebuildFromPreview(list, items, RowCount, false);
        benchmark::DoNotOptimize(list.itemCount());
    }
}
BENCHMARK(BM_RebuildFromPreview)->Arg(int(ItemList::Shape::Flat))->Arg(int(ItemList::Shape::Tree))->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
