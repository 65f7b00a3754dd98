// The tag editor's multiple-file update over 10,000 songs in a temporary folder
// (a 1,024-byte 2.3.0 tag, 16 KB of audio, an ID3v1.1 tag each): only the header
// and the tags of each file are read. Two cases: the ID3v2 album alone (one
// write inside one page, in place) and the album of both tags (one copy per
// file, synced and renamed). bench/mutagen_update.py times mutagen on the same work.
#include "base/Progress.h"
#include "base/RunControl.h"
#include "base/UserPrompt.h"
#include "metadata/ID3v1.h"
#include "metadata/ID3v2.h"
#include "tags/TagEditorRun.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>
#include <vector>

namespace {

using namespace quelt;

constexpr int SongCount = 10'000;
constexpr int AudioBytes = 16 * 1024;

class Library {
public:
    Library()
    {
        ID3v2Tag v2;
        SetFrameText(v2, QStringLiteral("TIT2"), QStringLiteral("A title of some length"));
        SetFrameText(v2, QStringLiteral("TPE1"), QStringLiteral(u"Artïst"));
        SetFrameText(v2, QStringLiteral("TALB"), QStringLiteral("The album"));
        SetFrameText(v2, QStringLiteral("TRCK"), QStringLiteral("3/12"));
        const QByteArray tagBytes = *FormatID3v2(v2, MinID3v2TagSize);
        ID3v1Tag v1;
        v1.title = QStringLiteral("A title");
        v1.track = 3;
        const QByteArray v1Bytes = FormatID3v1(v1);
        const QByteArray audio(AudioBytes, '\x55');
        for (int i = 0; i < SongCount; ++i) {
            const QString path = dir_.path() + QStringLiteral("/song%1.mp3").arg(i, 5, 10, QLatin1Char('0'));
            std::ofstream out(path.toStdString(), std::ios::binary);
            for (const QByteArray* part : {&tagBytes, &audio, &v1Bytes})
                out.write(part->constData(), part->size());
            items_.push_back({path, true});
        }
    }
    const std::vector<TagEditorItem>& items() const { return items_; }

private:
    QTemporaryDir dir_;
    std::vector<TagEditorItem> items_;
};

const Library& Songs()
{
    static const Library library;
    return library;
}

void RunUpdate(benchmark::State& state, bool bothTags)
{
    FillGenreList();
    const auto& items = Songs().items();
    int round = 0;
    for (auto _ : state) {
        // A new album each round, so every file really changes.
        const QString album = QStringLiteral("Album %1").arg(++round);
        TagEditorFields fields;
        fields[V2Field::Album] = {album, true};
        if (bothTags)
            fields[V1Field::Album] = {album, true};
        ScriptedPrompt prompt({PromptAnswer::Ok});
        NullProgressSink sink;
        ProgressMeter meter(sink);
        RunControl control;
        const TagUpdateSummary summary = UpdateTagFiles(items, fields, {}, prompt, meter, control);
        if (summary.counters.updated != SongCount)
            state.SkipWithError("not every file was updated");
    }
    state.SetItemsProcessed(state.iterations() * SongCount);
}

void BM_MultipleUpdateID3v2Album(benchmark::State& state)
{
    RunUpdate(state, false);
}
BENCHMARK(BM_MultipleUpdateID3v2Album)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MultipleUpdateBothAlbums(benchmark::State& state)
{
    RunUpdate(state, true);
}
BENCHMARK(BM_MultipleUpdateBothAlbums)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
