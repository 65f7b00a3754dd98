#pragma once
// What the window benchmarks share: the longest stretch without an event-loop
// turn, and the six rules of the instant-preview and preview-window figures.

#include "engine/RuleLine.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace quelt::bench {

/// The longest time between two turns of the event loop while it lives.
class GapMeter {
public:
    GapMeter()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { maxGap_ = std::max(maxGap_, clock_.restart()); });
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

/// Six find-and-replace rules over names like "01 - Track title number 1.mp3".
inline std::vector<RuleLine> SixRules()
{
    auto rule = [](const char* text) {
        return RuleLine{QStringLiteral("Title & Extension"), QString::fromUtf8(text), QString(), true};
    };
    return {rule("Find and replace text: <Find What=_> <Replace With= > <Apply To=Title>"),
            rule("Find and replace text: <Find What=Track> <Replace With=Song> <Apply To=Title>"),
            rule("Find and replace text: <Find What=number> <Replace With=no.> <Apply To=Title>"),
            rule("Find and replace text: <Find What= - > <Replace With=-> <Apply To=Title>"),
            rule("Find and replace text: <Find What=title> <Replace With=Title> <Apply To=Title>"),
            rule("Find and replace text: <Find What=.mp3> <Replace With=.MP3> <Apply To=Extension>")};
}

} // namespace quelt::bench
