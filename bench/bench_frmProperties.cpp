// "Single Item Properties" offscreen on a 24-megapixel JPEG: the time from
// opening the window to its first paint (the picture still decoding), the time
// until the "Preview" page shows the picture, and the memory the picture adds
// (decoded at the size of the page, never whole).

#include "base/ItemList.h"
#include "base/Settings.h"
#include "base/UserPrompt.h"
#include "properties/ui/PicturePreviewWidget.h"
#include "properties/ui/frmProperties.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace quelt;

namespace {

// The folder name carries the process id, so two benchmark processes running at once write to
// different folders. The fixture's destructor removes the folder at exit.
const std::string Folder = "/tmp/quelt-bench-properties-" + std::to_string(::getpid()) + "/";

// Gets the resident set size in bytes. The second field of /proc/self/statm is the count of
// resident pages, and it is multiplied by the page size. If the file cannot be read, both fields
// stay 0 and the result is 0.
double ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE));
}

// Waits for the first paint of `widget`.
class PaintSpy : public QObject {
public:
    // Set by the first Paint event the filter sees. The filter returns false, so the window still
    // handles the event and paints.
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

struct Fixture {
    Settings settings;
    ScriptedPrompt prompt;
    ItemList list{ItemList::Shape::Flat};
    Fixture()
    {
        std::filesystem::create_directories(Folder);
        // 6000 x 4000, with detail so the JPEG is of a camera's size.
        QImage picture(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&picture);
        for (int y = 0; y < 4000; y += 40)
            for (int x = 0; x < 6000; x += 40)
                painter.fillRect(x, y, 40, 40, QColor::fromHsv((x / 40 * 7 + y / 40 * 13) % 360, 200, 220));
        // Ends painting before saving, so the saved JPEG holds every tile.
        painter.end();
        picture.save(QString::fromStdString(Folder + "photo.jpg"), "JPEG", 90);
        list.appendItem(QString::fromStdString(Folder), QStringLiteral("photo.jpg"), false);
    }
    ~Fixture() { std::filesystem::remove_all(Folder); }
};

Fixture& Shared()
{
    // Built once per process. main calls this after the QApplication exists, so the fixture is
    // built before any benchmark runs and outside the timing.
    static Fixture fixture;
    return fixture;
}

void BM_OpenOn24MegapixelJpeg(benchmark::State& state)
{
    Fixture& f = Shared();
    double firstPaint = 0, pictureShown = 0, added = 0;
    for (auto _ : state) {
        // Memory is measured as the resident size after the picture is shown, less this value.
        const double before = ResidentBytes();
        QElapsedTimer clock;
        clock.start();
        ItemNavigator navigator(f.list, 0);
        frmProperties window(navigator, f.prompt, f.settings, false);
        PaintSpy spy;
        window.installEventFilter(&spy);
        window.resize(900, 700);
        window.show();
        // Polls the event loop in 5 ms slices until the spy sees a paint. The time includes
        // building the window.
        while (!spy.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        firstPaint += double(clock.nsecsElapsed()) / 1e6;
        // Index 2 of tabPages is taken to be the Preview page.
        window.findChild<QTabWidget*>(QStringLiteral("tabPages"))->setCurrentIndex(2);
        QEventLoop loop;
        QObject::connect(window.preview(), &PicturePreviewWidget::pictureShown, &loop, &QEventLoop::quit);
        // The loop runs only while no image is held. If the picture was already shown before the
        // connect, exec() would wait for a signal that never comes.
        if (window.preview()->image().isNull())
            loop.exec();
        // Uses the same clock as the first paint, so this time includes it.
        pictureShown += double(clock.nsecsElapsed()) / 1e6;
        added += ResidentBytes() - before;
    }
    // Each counter is a sum over the iterations divided by their count, which is 5 here.
    state.counters["first_paint_ms"] = firstPaint / double(state.iterations());
    state.counters["picture_shown_ms"] = pictureShown / double(state.iterations());
    state.counters["memory_added_MB"] = added / double(state.iterations()) / 1e6;
}
BENCHMARK(BM_OpenOn24MegapixelJpeg)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Set before the QApplication is built, so Qt picks the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Shared();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
