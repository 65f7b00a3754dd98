// Reading the metadata of 10,000 JPEGs (EXIF with GPS and a thumbnail), 1,000
// word-processor documents, 1,000 spreadsheets and 1,000 MIDI files, copied into
// a temporary folder from the test fixtures; and a 2 GB sparse picture and
// document, which must cost what small ones cost.
#include "metadata/FileSum.h"
#include "metadata/JPEGInfo.h"
#include "metadata/MIDIInfo.h"
#include "metadata/VariableGroups.h"
#include "metadata/Variables.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace quelt;

constexpr int PictureCount = 10000;
constexpr int DocumentCount = 1000;
constexpr int SongCount = 1000;
constexpr int Mp3Count = 10000;
// 2 << 30 = 2,147,483,648 bytes.
constexpr qint64 BigFileSize = 2LL << 30;

// Reads a file from the QUELT_FIXTURES folder. If the file cannot be opened, the result is an
// empty QByteArray, and every copy made from it is an empty file.
QByteArray Fixture(const char* name)
{
    QFile file(QStringLiteral(QUELT_FIXTURES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Folder {
public:
    // All copies go into one temporary folder: 10,000 + 1,000 + 1,000 + 1,000 + 10,000 = 23,000
    // small files, plus the two big ones.
    Folder()
    {
        add("jpeg/exif_thumbnail.jpg", "jpg", PictureCount, pictures_);
        add("ole/writer.doc", "doc", DocumentCount, documents_);
        add("ole/calc.xls", "xls", DocumentCount, spreadsheets_);
        add("midi/song.mid", "mid", SongCount, songs_);
        add("id3/v24_appended.mp3", "mp3", Mp3Count, mp3s_);
        bigPicture_ = big("jpeg/exif_le.jpg", "big.jpg");
        bigDocument_ = big("ole/writer.doc", "big.doc");
    }
    const std::vector<QString>& pictures() const { return pictures_; }
    const std::vector<QString>& documents() const { return documents_; }
    const std::vector<QString>& spreadsheets() const { return spreadsheets_; }
    const std::vector<QString>& songs() const { return songs_; }
    const std::vector<QString>& mp3s() const { return mp3s_; }
    const QString& bigPicture() const { return bigPicture_; }
    const QString& bigDocument() const { return bigDocument_; }

private:
    // Reads the fixture once and writes count copies named f<i>.<extension>, such as f0.jpg and
    // f0.doc. The indexes restart with each call, and the extension keeps the names apart. A path
    // is pushed even when its file could not be opened.
    void add(const char* fixture, const char* extension, int count, std::vector<QString>& paths)
    {
        const QByteArray bytes = Fixture(fixture);
        for (int i = 0; i < count; ++i) {
            const QString path = dir_.path() + QStringLiteral("/f%1.%2").arg(i).arg(QLatin1String(extension));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
            paths.push_back(path);
        }
    }

    // The fixture followed by zeros up to 2 GB, sparse on disk.
    QString big(const char* fixture, const char* name)
    {
        const QString path = dir_.path() + u'/' + QLatin1String(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(Fixture(fixture));
            // The bytes after the fixture read as zeros. On a file system with sparse files, that
            // tail takes no disk blocks.
            file.resize(BigFileSize);
        }
        return path;
    }

    // Removes the folder and every file in it when the Folder is destroyed at exit.
    QTemporaryDir dir_;
    std::vector<QString> pictures_, documents_, spreadsheets_, songs_, mp3s_;
    QString bigPicture_, bigDocument_;
};

const Folder& Files()
{
    // The first call creates every file.
    static const Folder folder;
    return folder;
}

void BM_ReadJPEGInfo(benchmark::State& state)
{
    const auto& paths = Files().pictures();
    for (auto _ : state) {
        for (const QString& path : paths)
            benchmark::DoNotOptimize(GetExifValue(ReadJPEGInfo(path), QStringLiteral("9003")));
    }
    // The item count is the number of paths per iteration times the iterations, so 10,000 per
    // iteration here.
    state.SetItemsProcessed(state.iterations() * std::int64_t(paths.size()));
}
BENCHMARK(BM_ReadJPEGInfo)->Unit(benchmark::kMillisecond);

// A fresh clsFileSum per path, so nothing read from one file carries over to the next. Both the
// load result and Author() are kept from being optimized away.
void LoadSummaries(benchmark::State& state, const std::vector<QString>& paths)
{
    for (auto _ : state) {
        for (const QString& path : paths) {
            clsFileSum sum;
            sum.setFilename(path);
            benchmark::DoNotOptimize(sum.LoadSummary());
            benchmark::DoNotOptimize(sum.Author());
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(paths.size()));
}

void BM_LoadSummaryDoc(benchmark::State& state)
{
    LoadSummaries(state, Files().documents());
}
BENCHMARK(BM_LoadSummaryDoc)->Unit(benchmark::kMillisecond);

void BM_LoadSummaryXls(benchmark::State& state)
{
    LoadSummaries(state, Files().spreadsheets());
}
BENCHMARK(BM_LoadSummaryXls)->Unit(benchmark::kMillisecond);

void BM_ReadMIDIInfo(benchmark::State& state)
{
    const auto& paths = Files().songs();
    for (auto _ : state) {
        for (const QString& path : paths)
            benchmark::DoNotOptimize(ReadMIDIInfo(path).Tracks.size());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(paths.size()));
}
BENCHMARK(BM_ReadMIDIInfo)->Unit(benchmark::kMillisecond);

// No item count is set, so the reported time is for the pair of big files.
void BM_ReadBigFiles(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadJPEGInfo(Files().bigPicture()).EntryCount);
        clsFileSum sum;
        sum.setFilename(Files().bigDocument());
        benchmark::DoNotOptimize(sum.LoadSummary());
    }
}
BENCHMARK(BM_ReadBigFiles)->Unit(benchmark::kMicrosecond);

// The new names of 10,000 JPEGs, 10,000 MP3s, 1,000 documents and 1,000 MIDI files
// from one template, as a preview expands them: one variable of each metadata
// group, or (the reference) a template without variables.
std::vector<PreviewItem> PreviewItems(const QString& text)
{
    // Covers 10,000 + 10,000 + 1,000 + 1,000 = 22,000 items; the spreadsheets are left out. Each
    // newName starts as the template text, which ConvertText then expands.
    std::vector<PreviewItem> items;
    for (const auto* paths : {&Files().pictures(), &Files().mp3s(), &Files().documents(), &Files().songs()}) {
        for (const QString& path : *paths) {
            // Splits at the last slash. For example, "/tmp/x/f3.jpg" gives the folder "/tmp/x/"
            // with its slash, and the name "f3.jpg".
            const qsizetype slash = path.lastIndexOf(u'/');
            PreviewItem item;
            item.folder = path.first(slash + 1);
            item.oldName = path.sliced(slash + 1);
            item.newName = text;
            items.push_back(std::move(item));
        }
    }
    return items;
}

// One variable from each metadata group, each with an ELSE fallback.
const QString EveryGroup = QStringLiteral(
    "%id3v1_title ELSE const=-% %id3v2_artist ELSE const=-% %mp3_bitrate ELSE const=-% "
    "%jpeg_date-taken[yyyy-mm-dd] ELSE const=-% %midi_format ELSE const=-% %doc_author ELSE const=-%");

void ExpandAll(benchmark::State& state, const QString& text, bool forgetBetweenRuns)
{
    const std::vector<PreviewItem> items = PreviewItems(text);
    ExpansionOptions options;
    options.enableLogging = false;
    // Clears the records left by an earlier benchmark in the same process, so every benchmark
    // starts from none.
    KeptRecords().clear();
    if (!forgetBetweenRuns) { // a run before, whose records the measured runs use
        for (const PreviewItem& item : items)
            benchmark::DoNotOptimize(ConvertText(item, options).newName.size());
    }
    for (auto _ : state) {
        // Clearing the records before each iteration, outside the timing, makes every measured run
        // read every file again.
        if (forgetBetweenRuns) {
            state.PauseTiming();
            KeptRecords().clear();
            state.ResumeTiming();
        }
        for (const PreviewItem& item : items)
            benchmark::DoNotOptimize(ConvertText(item, options).newName.size());
    }
    // Counts the 22,000 items once per iteration.
    state.SetItemsProcessed(state.iterations() * std::int64_t(items.size()));
}

// Every file read: the first preview over the files.
void BM_PreviewEveryGroupFirstRun(benchmark::State& state)
{
    ExpandAll(state, EveryGroup, true);
}
BENCHMARK(BM_PreviewEveryGroupFirstRun)->Unit(benchmark::kMillisecond);

// The records kept from the run before: a later preview over unchanged files.
void BM_PreviewEveryGroupKept(benchmark::State& state)
{
    ExpandAll(state, EveryGroup, false);
}
BENCHMARK(BM_PreviewEveryGroupKept)->Unit(benchmark::kMillisecond);

void BM_PreviewWithoutVariables(benchmark::State& state)
{
    // A template with no variables reads no metadata, so it gives the cost of the expansion alone.
    ExpandAll(state, QStringLiteral("plain name"), false);
}
BENCHMARK(BM_PreviewWithoutVariables)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
