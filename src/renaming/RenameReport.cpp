/*
 * Turns the outcome of a rename run into text for the user. A fixed table holds error, reason and
 * solution patterns per kind of failure, and ExplainFailure picks the row for a code's kind and
 * fills in the item word and the code. SummarizeReport derives the counts and result lines, and
 * FormatReportText joins them with one explanation block per recorded failure into a plain-text
 * report.
 */
#include "renaming/RenameReport.h"

#include "platform/FailureCodes.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace quelt {
namespace {

using platform::FailureKind;

// One row of patterns for a failure kind; each text is UTF-8 and may hold {item} and {code}.
struct ExplanationRow {
    platform::FailureKind kind;
    const char* error;
    const char* reason;
    const char* solution;
};

// One row for each kind of failure (FailureCodes.h). "{item}" stands for the item
// word, "{code}" for the code.
const std::array<ExplanationRow, 8>& ExplanationTable()
{
    // Built once on the first call. ExplainFailure uses the row it finds without checking for the
    // end, so the kind of any code passed in must have a row here.
    static const std::array<ExplanationRow, 8> table = {{
        {FailureKind::NotFound, "The {item} cannot be found (error #{code})",
         "The {item} has been deleted from disk, moved to another location or renamed.",
         "Make sure the {item} exists in the specified location and try again."},
        {FailureKind::CannotAccess, "Cannot access {item} (error #{code})",
         "The target {item} is write protected or being used/locked by another program.",
         "Remove write protection if possible, close all programs that may use it and try again."},
        {FailureKind::AccessDenied, "Access denied (error #{code})",
         "You do not have permission to modify the target {item}'s name.",
         "Edit the {item}'s security properties to make sure you have sufficient permissions to change it's name and try again."},
        {FailureKind::IoError, "Device I/O error (error #{code})",
         "The target {item} is located on some bad or corrupted device and an I/O error has been occurred during the renaming process.",
         "Make sure the target device is working properly, doesn't contain bad blocks and it's file system isn't fragmented and try again."},
        {FailureKind::AlreadyExists, "File name already exists (error #{code})",
         "The generated new name already exists on the the target device.",
         "Modify the rule set to generate a different name or move the conflicting {item} to other location and try again."},
        {FailureKind::DeviceUnavailable, "Device unavailable (error #{code})",
         "The target device is either not available or cannot be accessed.",
         "Make sure the target device is online and responsive and try again."},
        {FailureKind::OutOfMemory, "Out of memory (error #{code})",
         "You system has low memory and the renaming process cannot be done.",
         "Free enough memory by closing all opened windows and try again."},
        {FailureKind::Unknown, "Unknown error (error #{code})",
         "This is an unknown error and a possible reason cannot be determined.",
         "Please report this error and supply the error code, system details and a description of the renaming task you tried to accomplish."},
    }};
    return table;
}

// Replaces every {item} with the item word and every {code} with the decimal code, e.g. "Cannot
// access {item} (error #{code})" with "folder" and 7 gives "Cannot access folder (error #7)".
QString Fill(const char* pattern, const QString& item, int code)
{
    return QString::fromUtf8(pattern)
        .replace(QLatin1String("{item}"), item)
        .replace(QLatin1String("{code}"), QString::number(code));
}

} // namespace

QString ReportItemWord(bool folders)
{
    return folders ? QStringLiteral("folder") : QStringLiteral("file");
}

FailureExplanation ExplainFailure(int code, bool folders)
{
    const auto& table = ExplanationTable();
    // The code is reduced to its kind first, so many codes share one row and only the filled-in
    // {code} tells them apart.
    const platform::FailureKind kind = platform::KindOfFailure(code);
    const auto row = std::find_if(table.begin(), table.end(), [kind](const ExplanationRow& r) { return r.kind == kind; });
    const QString item = ReportItemWord(folders);
    return {Fill(row->error, item, code), Fill(row->reason, item, code), Fill(row->solution, item, code)};
}

FailureExplanation ExplainFailure(const RenameFailure& failure, bool folders)
{
    FailureExplanation e = ExplainFailure(failure.code, folders);
    // Code 75 and the unknown class stand for several system errors, so their
    // reason is a guess; the system's own description names the real cause.
    const platform::FailureKind kind = platform::KindOfFailure(failure.code);
    const bool reasonIsGuess = kind == FailureKind::CannotAccess || kind == FailureKind::Unknown;
    // The system's description replaces the guessed reason only when one was given; a missing
    // final full stop is added, so "Text file busy" becomes "Text file busy.".
    if (reasonIsGuess && !failure.cause.isEmpty())
        e.reason = failure.cause.endsWith(u'.') ? failure.cause : failure.cause + u'.';
    return e;
}

// The counts come straight from the result. The total is renamed plus failed, so it covers only
// items that were tried. Success means no failures, even when nothing was renamed, and it picks
// the pair of result and help lines.
ReportSummary SummarizeReport(const RenameResult& result, bool folders)
{
    ReportSummary s;
    s.typeOfItems = folders ? QStringLiteral("Folders") : QStringLiteral("Files");
    s.renamed = result.renamedCount;
    s.failed = result.failedCount;
    s.totalSelected = s.renamed + s.failed;
    s.success = s.failed == 0;
    if (s.success) {
        s.resultLine = QStringLiteral("The renaming process has been successfully completed!");
        s.helpLine = QStringLiteral("The operation has been recorded and an undo information created. If for any "
                                    "reason, you want to discard changes, press the Undo button...");
    } else {
        s.resultLine = QStringLiteral("The renaming process has been completed with errors!");
        s.helpLine = QStringLiteral("To view the failed items and a detailed description of the errors and possible "
                                    "solutions, please press the More Details button...");
    }
    return s;
}

QString FormatReportText(const RenameResult& result, bool folders)
{
    const ReportSummary s = SummarizeReport(result, folders);
    QStringList lines = {
        s.resultLine,
        QStringLiteral("Type of Items: %1").arg(s.typeOfItems),
        QStringLiteral("Total Selected Items: %1").arg(s.totalSelected),
        QStringLiteral("Successfully Renamed: %1").arg(s.renamed),
        QStringLiteral("Failed to Rename: %1").arg(s.failed),
    };
    // Lists at most failedCount failures and never more than the failures vector holds; with
    // failedCount 5 and 3 recorded failures, 3 blocks are written.
    const int count = std::min<int>(result.failedCount, int(result.failures.size()));
    for (int i = 0; i < count; ++i) {
        const RenameFailure& f = result.failures[size_t(i)];
        const FailureExplanation e = ExplainFailure(f, folders);
        lines << QString();
        // Folder and name are placed side by side with no separator added, followed by the
        // failure's date and time in brackets after two spaces.
        lines << QStringLiteral("%1%2  [%3 %4]").arg(f.folder, f.name, f.date, f.time);
        lines << QStringLiteral("  Error: %1").arg(e.error);
        lines << QStringLiteral("  Reason: %1").arg(e.reason);
        lines << QStringLiteral("  Solution: %1").arg(e.solution);
    }
    // Lines are joined by LF and the text ends with one; the empty line before each failure block
    // sets it apart from the lines above.
    return lines.join(u'\n') + u'\n';
}

} // namespace quelt
