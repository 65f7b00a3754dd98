// Cost of one event log line, as the rename run writes one per item.
#include "base/Settings.h"
#include "base/EventLog.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_LogEventInfo(benchmark::State& state)
{
    // The directory lives only for this function, so the log must be closed and unset before it
    // goes.
    QTemporaryDir dir;
    quelt::SetLogFolder(dir.path() + u'/');
    // The size limit comes from the argument and runs once at 0 and once at 1000.
    quelt::AppSettings().SizeLimit = int(state.range(0));
    quelt::AppSettings().WhenReachMax = 1;
    quelt::OpenLog();
    const QString text = QStringLiteral("Renamed \"/home/user/Music/Artist - Title.mp3\" to "
                                        "\"/home/user/Music/01 Title.mp3\"");
    for (auto _ : state)
        quelt::LogEvent(QStringLiteral("INFO"), text);
    quelt::CloseLog();
    // This resets the folder so no later code writes into the deleted directory.
    quelt::SetLogFolder({});
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogEventInfo)->Arg(0)->Arg(1000);

} // namespace

int main(int argc, char** argv)
{
    // The application object exists before any benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
