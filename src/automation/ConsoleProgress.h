#pragma once
// Progress of scans, previews, rename and undo runs on the console: one line on
// stderr, rewritten in place, and only when stderr is a terminal.

#include "base/Progress.h"
#include "renaming/RenameResult.h"

#include <QString>
#include <cstdio>

namespace quelt {

class ConsoleProgress : public ProgressSink, public RenameHost {
public:
    /// `showReport`: print the renaming report to stdout when a run asks for it.
    explicit ConsoleProgress(bool showReport, std::FILE* out = stderr, std::FILE* reportOut = stdout);
    ~ConsoleProgress() override;

    void setAction(const QString& text) override;
    void setItemProgress(qint64 value, qint64 maximum) override;
    void setPercent(const QString& text) override;
    void setTimeLeft(const QString& text) override;

    void showReport(const RenameResult& result, bool folders) override;

    /// Ends the progress line, so the next output starts on a line of its own.
    void endLine();

private:
    void redraw();

    bool live_;
    bool showReport_;
    std::FILE* out_;
    std::FILE* reportOut_;
    QString action_;
    QString percent_;
    QString timeLeft_;
    qint64 found_ = 0; // the item value of an open-ended count (a scan)
    bool lineOpen_ = false;
};

} // namespace quelt
