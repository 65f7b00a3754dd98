// " Edit Mp3 Tag" offscreen in "Multiple Files" mode over 10,000 songs (copies of
// a small ID3v2.3 + ID3v1.1 fixture): the opening with the mixing of every tag,
// and "&Update" of the album into every file. Both report the longest stretch
// without an event-loop turn (max_gap_ms), which must stay near DoEventsTimeout.

#include "WindowBench.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "metadata/ID3v1.h"
#include "tags/ui/frmEditTags.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace quelt;

namespace {

constexpr int SongCount = 10'000;

class Library {
public:
    Library()
    {
        const QString fixture = QStringLiteral(QUELT_FIXTURES "/id3/v23_latin1.mp3");
        for (int i = 0; i < SongCount; ++i) {
            // Names are five-digit zero-padded, as in "song00042.mp3".
            const QString path = dir_.path() + QStringLiteral("/song%1.mp3").arg(i, 5, 10, QLatin1Char('0'));
            // The copy result is not checked, and every path is listed whether or not it was
            // written.
            QFile::copy(fixture, path);
            items_.push_back({path, true});
        }
    }
    // Each call returns a fresh state in "Multiple Files" mode (EditSeparately false) with all
    // songs selected.
    TagEditorState state() const
    {
        TagEditorState s;
        s.EditSeparately = false;
        s.SelectedCount = SongCount;
        s.CurrentIndex = 0;
        s.items = items_;
        return s;
    }

private:
    QTemporaryDir dir_;
    std::vector<TagEditorItem> items_;
};

const Library& Songs()
{
    static const Library library;
    return library;
}

// Opens the editor and runs events until the mixed tag shows.
std::unique_ptr<frmEditTags> OpenEditor(UserPrompt& prompt, const Settings& settings)
{
    auto editor = std::make_unique<frmEditTags>(Songs().state(), prompt, settings);
    editor->show();
    // Each call handles events for at most 5 ms, and the loop repeats until the editor reports it
    // has loaded.
    while (!editor->loaded())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return editor;
}

void BM_OpenMixing10000Tags(benchmark::State& state)
{
    Settings settings;
    ScriptedPrompt prompt;
    qint64 gap = 0;
    for (auto _ : state) {
        bench::GapMeter meter;
        auto editor = OpenEditor(prompt, settings);
        // A new meter is made each iteration, and gap keeps the worst value across all iterations.
        gap = std::max(gap, meter.maxGapMs());
    }
    state.counters["max_gap_ms"] = double(gap);
    // The setting is reported next to max_gap_ms so the two can be compared.
    state.counters["DoEventsTimeout_ms"] = settings.DoEventsTimeout;
    state.SetItemsProcessed(state.iterations() * SongCount);
}
BENCHMARK(BM_OpenMixing10000Tags)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_UpdateAlbumOf10000Files(benchmark::State& state)
{
    Settings settings;
    qint64 gap = 0;
    int round = 0;
    for (auto _ : state) {
        // Opening the editor and typing are untimed, so only the click of Update is measured.
        state.PauseTiming();
        // A fresh prompt is made each iteration, with its single Ok answer not yet used.
        ScriptedPrompt prompt({PromptAnswer::Ok});
        auto editor = OpenEditor(prompt, settings);
        auto* album = editor->findChild<QLineEdit*>(QStringLiteral("txtV2Album"));
        // The round number makes each album text new, so every file really changes.
        album->setText(QStringLiteral("Album %1").arg(++round));
        // setText does not emit textEdited, so the signal is sent by hand for the editor to see
        // the edit.
        Q_EMIT album->textEdited(album->text());
        state.ResumeTiming();
        bench::GapMeter meter;
        editor->findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
        gap = std::max(gap, meter.maxGapMs());
        // This checks that all SongCount files were reported as updated, or the run is marked with
        // an error.
        if (editor->counters().updated != SongCount)
            state.SkipWithError("not every file was updated");
    }
    state.counters["max_gap_ms"] = double(gap);
    state.counters["DoEventsTimeout_ms"] = settings.DoEventsTimeout;
    state.SetItemsProcessed(state.iterations() * SongCount);
}
BENCHMARK(BM_UpdateAlbumOf10000Files)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    // The platform must be chosen before the QApplication is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FillGenreList();
    // The library is built here so copying 10,000 files falls outside every timing.
    Songs(); // made before any measurement
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
