/*
 * Keeps one status line on a stream. Each setter stores its part and redraws. redraw joins the
 * action, the found count, the percent and the time left, cuts the result to 79 columns, and
 * rewrites the line in place with a carriage return and an erase-to-end-of-line. Nothing is drawn
 * unless out_ was a terminal at construction. endLine erases the line before other output: before
 * the report and in the destructor.
 */
#include "automation/ConsoleProgress.h"

#include "automation/ConsolePrompt.h"
#include "renaming/RenameReport.h"

namespace quelt {
namespace {

// Longest progress line written, so that it fits a common terminal width.
constexpr qsizetype MaxLineWidth = 79;

} // namespace

ConsoleProgress::ConsoleProgress(bool showReport, std::FILE* out, std::FILE* reportOut)
    : live_(IsTerminal(out)), showReport_(showReport), out_(out), reportOut_(reportOut)
{
}

ConsoleProgress::~ConsoleProgress()
{
    endLine();
}

void ConsoleProgress::setAction(const QString& text) { action_ = text; redraw(); }
void ConsoleProgress::setPercent(const QString& text) { percent_ = text; redraw(); }
void ConsoleProgress::setTimeLeft(const QString& text) { timeLeft_ = text; redraw(); }

void ConsoleProgress::setItemProgress(qint64 value, qint64 maximum)
{
    // A count shows only when the total is open (maximum 0); setItemProgress(5, 100) gives 0. An
    // unchanged count skips the redraw.
    const qint64 found = maximum == 0 ? value : 0;
    if (found == found_)
        return;
    found_ = found;
    redraw();
}

void ConsoleProgress::showReport(const RenameResult& result, bool folders)
{
    if (!showReport_)
        return;
    endLine();
    std::fputs(FormatReportText(result, folders).toUtf8().constData(), reportOut_);
    std::fflush(reportOut_);
}

void ConsoleProgress::redraw()
{
    if (!live_)
        return;
    QString line = action_.simplified();
    if (found_ > 0)
        line += QStringLiteral("  (%1 found)").arg(found_);
    if (!percent_.isEmpty())
        line += QStringLiteral("  ") + percent_;
    if (!timeLeft_.isEmpty())
        line += QStringLiteral("  ") + timeLeft_;
    if (line.size() > MaxLineWidth)
        line = line.left(MaxLineWidth - 3) + QStringLiteral("...");
    std::fprintf(out_, "\r\033[K%s", line.toUtf8().constData());
    std::fflush(out_);
    lineOpen_ = true;
}

void ConsoleProgress::endLine()
{
    if (lineOpen_) {
        // Erases the text instead of ending it with a newline, so the progress leaves no trace.
        std::fputs("\r\033[K", out_);
        std::fflush(out_);
        lineOpen_ = false;
    }
}

} // namespace quelt
