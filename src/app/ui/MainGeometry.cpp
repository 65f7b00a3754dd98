/*
 * Restores and stores the main window's size, its maximized state and the positions of its two
 * splitters through the Settings fields, converting pixels to twips on store and twips to pixels
 * on restore. restore() runs first and places the splitters from the stored twips;
 * placeOnFirstShow() places them once more on the first show, when each splitter's sizes hold its
 * real length. The splitterMoved connections set one flag per splitter, and both placeSplitters()
 * and store() read these flags: a moved splitter is never placed again, and only a moved one is
 * written back from its pixels.
 */
#include "app/ui/MainGeometry.h"

#include "base/Settings.h"
#include "ui/Units.h"

#include <QScreen>
#include <QSplitter>
#include <QWidget>

#include <numeric>

namespace quelt {
namespace {

// The fallback size: it is shrunk to the screen's available area and grown to the window's
// minimum, and a stored size then replaces it.
constexpr QSize DefaultWindowSize(900, 680);
// The WindowState value that store() writes for a maximized window and that restore() reads as
// maximized; store() writes 0 otherwise.
constexpr int MaximizedState = 2;

} // namespace

MainGeometry::MainGeometry(QWidget* window, QSplitter* treeSplitter, QSplitter* rulesSplitter, Settings& settings)
    : QObject(window), window_(window), treeSplitter_(treeSplitter), rulesSplitter_(rulesSplitter),
      settings_(settings)
{
    // Each flag goes true on a move of its own splitter and is cleared only by restore().
    connect(treeSplitter_, &QSplitter::splitterMoved, this, [this] { treeSplitterMoved_ = true; });
    connect(rulesSplitter_, &QSplitter::splitterMoved, this, [this] { rulesSplitterMoved_ = true; });
}

void MainGeometry::restore()
{
    QSize size = DefaultWindowSize;
    if (const QScreen* screen = window_->screen())
        size = size.boundedTo(screen->availableGeometry().size());
    // expandedTo comes last, so the minimum size wins even over a smaller screen; a stored width
    // or height of zero leaves this size in place.
    window_->resize(size.expandedTo(window_->minimumSize()));
    if (settings_.WindowWidth > 0 && settings_.WindowHeight > 0)
        window_->resize(TwipsToPixelsX(window_, settings_.WindowWidth), TwipsToPixelsY(window_, settings_.WindowHeight));
    // Kept apart from the settings so that store() can write an unmoved splitter back exactly as
    // read.
    storedResizer1Left_ = settings_.Resizer1Left;
    storedResizer2Top_ = settings_.Resizer2Top;
    // A restore starts over: any move made before it no longer counts.
    treeSplitterMoved_ = rulesSplitterMoved_ = false;
    placeSplitters();
    // Either the state stored at the last store() or the MaximizeWindow option maximizes the
    // window, after its normal size is set.
    if (settings_.WindowState == MaximizedState || settings_.MaximizeWindow)
        window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
}

void MainGeometry::placeOnFirstShow()
{
    // Only the first call places the splitters; later shows leave them where they are.
    if (placedShown_)
        return;
    placedShown_ = true;
    placeSplitters();
}

void MainGeometry::placeSplitters()
{
    // A splitter shares out its own length, which it knows only once the window
    // is laid out: a position set against the window's size is scaled down when
    // the splitter gets its own. The first show places them again.
    const auto place = [](QSplitter* splitter, int first) {
        const QList<int> sizes = splitter->sizes();
        // Example: sizes {300, 500} give a length of 800, and a first pane of 250 px gives {250,
        // 550}; if the first pane is longer than the length, qMax keeps the second pane at 1 px.
        const int length = std::accumulate(sizes.begin(), sizes.end(), 0);
        splitter->setSizes({first, qMax(1, length - first)});
    };
    // A stored value of zero or less places nothing, so the splitter keeps its own division.
    if (storedResizer1Left_ > 0 && !treeSplitterMoved_)
        place(treeSplitter_, TwipsToPixelsX(window_, storedResizer1Left_));
    if (storedResizer2Top_ > 0 && !rulesSplitterMoved_)
        place(rulesSplitter_, TwipsToPixelsY(window_, storedResizer2Top_));
}

void MainGeometry::store()
{
    settings_.WindowState = window_->isMaximized() ? MaximizedState : 0;
    // Only a normal window's size is stored, so a maximized or minimized close keeps the last
    // normal size.
    if (!window_->isMaximized() && !window_->isMinimized()) {
        settings_.WindowWidth = PixelsToTwipsX(window_, window_->width());
        settings_.WindowHeight = PixelsToTwipsY(window_, window_->height());
    }
    // A splitter with no panes or a collapsed first pane leaves the stored value as it was.
    if (const QList<int> sizes = treeSplitter_->sizes(); !sizes.isEmpty() && sizes.first() > 0)
        settings_.Resizer1Left = treeSplitterMoved_ || storedResizer1Left_ <= 0
                                     ? PixelsToTwipsX(window_, sizes.first())
                                     : storedResizer1Left_;
    if (const QList<int> sizes = rulesSplitter_->sizes(); !sizes.isEmpty() && sizes.first() > 0)
        settings_.Resizer2Top = rulesSplitterMoved_ || storedResizer2Top_ <= 0 ? PixelsToTwipsY(window_, sizes.first())
                                                                             : storedResizer2Top_;
}

} // namespace quelt
