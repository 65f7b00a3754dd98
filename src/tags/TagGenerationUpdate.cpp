/*
 * Writes the tag rows of the generating wizard into their files. UpdateTags goes through the rows
 * with their check flags; for each checked row, UpdateRow reads the file's tags, optionally clears
 * them, lays the row's non-empty values over them and writes them. As in the editor, a refused
 * ID3v2 write goes through one TagOverwriteQuestions shared by the whole run. Progress shows only
 * when the meter is due, a stop asks before it aborts, and a message follows only when a row
 * failed or the run was aborted.
 */
#include "tags/TagGenerationUpdate.h"

#include "base/EventLog.h"
#include "base/PromptShortcuts.h"
#include "base/Settings.h"
#include "metadata/General.h"
#include "metadata/ID3v1.h"
#include "metadata/ID3v2.h"
#include "metadata/MP3Info.h"
#include "platform/FileSystem.h"
#include "tags/TagEditorRun.h"
#include "tags/TagWrite.h"

#include <algorithm>

namespace quelt {
namespace {

const QString WizardCaption = QStringLiteral("Tag Generating Wizard");

void Log(const QString& level, const QString& text)
{
    if (AppSettings().EnableLogging)
        LogEvent(level, text);
}

QString Quoted(const QString& path)
{
    return u'"' + path + u'"';
}

void PutRowIntoTags(const GeneratedTags& row, ID3v1Tag& v1, ID3v2Tag& v2)
{
    // The texts map in order to title, artist, album, year and comment; only non-empty texts
    // overwrite, so an empty cell keeps the file's value.
    QString* const v1Texts[] = {&v1.title, &v1.artist, &v1.album, &v1.year, &v1.comment};
    for (std::size_t i = 0; i < row.v1Texts.size(); ++i) {
        if (!row.v1Texts[i].isEmpty())
            *v1Texts[i] = row.v1Texts[i];
    }
    // A genre above LastGenre leaves the file's genre as it is; otherwise the name comes from
    // GenreList.
    if (row.v1Genre <= LastGenre) {
        v1.genre = row.v1Genre;
        v1.genreName = GenreList()[row.v1Genre];
    }
    // A track of 0 keeps the file's track.
    if (row.v1Track != 0)
        v1.track = row.v1Track;
    for (int i = 0; i < GeneratedV2FieldCount; ++i) {
        if (!row.v2Texts[std::size_t(i)].isEmpty())
            SetFrameText(v2, GeneratedFrameIds()[i], row.v2Texts[std::size_t(i)]);
    }
}

void ClearFrames(ID3v2Tag& v2)
{
    // Only the frames the wizard generates are emptied; every other frame is kept.
    for (const QString& id : GeneratedFrameIds())
        SetFrameText(v2, id, QString());
}

void LogResult(const QString& path, const TagWriteResult& result)
{
    if (result.succeeded()) {
        Log(QStringLiteral("INFO"), QStringLiteral("ID3 tag of ") + Quoted(path) + QStringLiteral(" successfully updated."));
        return;
    }
    // When both tags failed, the number shown is the ID3v1 status.
    QString which = QStringLiteral("ID3v1 & ID3v2");
    int status = result.id3v1Status;
    if (result.id3v1Status == 0) {
        which = QStringLiteral("ID3v2");
        status = result.id3v2Status;
    } else if (result.id3v2Status == 0) {
        which = QStringLiteral("ID3v1");
    }
    Log(QStringLiteral("ERROR"),
        QStringLiteral("Unable to update %1 tag of ").arg(which) + Quoted(path) + QStringLiteral(" (Error #%1)").arg(status));
}

// Writes one row's tags; true when both writes succeeded.
bool UpdateRow(const GeneratedTags& row, const TagGenerationUpdateOptions& options, TagOverwriteQuestions& questions)
{
    const QString& path = row.path;
    if (!platform::PathExists(path) || !IsValidMP3(path)) {
        // No write took place: the number says why (missing, or no MPEG audio).
        const int status = platform::PathExists(path) ? InvalidFileFormatCode : FileNotFoundCode;
        Log(QStringLiteral("ERROR"),
            QStringLiteral("Unable to update ID3 tag of ") + Quoted(path) + QStringLiteral(" (Error #%1)").arg(status));
        return false;
    }
    ID3v1Tag v1 = ReadID3v1(path);
    ID3v2Tag v2 = ReadID3v2(path);
    // The tags are cleared before the row is laid over them, so a cleared field that the row
    // leaves empty is written empty.
    if (options.clearID3v1)
        ClearID3v1(v1);
    if (options.clearID3v2)
        ClearFrames(v2);
    PutRowIntoTags(row, v1, v2);
    TagWriteRequest request{&v1, &v2, {}};
    TagWriteResult result = WriteTags(path, request);
    // As in the editor, the retry writes only the ID3v2 tag and keeps the first write's ID3v1
    // status.
    if (result.refusal != ID3v2Refusal::None && questions.allow(path, result.refusal, request.options)) {
        const int id3v1Status = result.id3v1Status;
        request.id3v1 = nullptr;
        result = WriteTags(path, request);
        result.id3v1Status = id3v1Status;
    }
    LogResult(path, result);
    return result.succeeded();
}

} // namespace

QString TagGenerationOutcome::summary() const
{
    return QStringLiteral("Total tags updated: %1\n\nTags updated successfully: %2 files\nFailed to update: %3 files")
        .arg(checkedRows)
        .arg(updated)
        .arg(failed);
}

TagGenerationOutcome UpdateTags(const std::vector<GeneratedTags>& rows, const std::vector<bool>& checked,
                                const TagGenerationUpdateOptions& options, UserPrompt& prompt, ProgressMeter& meter,
                                RunControl& control)
{
    TagGenerationOutcome outcome;
    // Rows and flags beyond the shorter of the two lists are ignored.
    const std::size_t count = std::min(rows.size(), checked.size());
    outcome.checkedRows = int(std::count(checked.begin(), checked.begin() + qsizetype(count), true));
    RunningScope running(control.running);
    ProgressSink& sink = meter.sink();
    sink.setBusy(true);
    meter.setItemMaximum(qint64(count));
    TagOverwriteQuestions questions(prompt, WizardCaption);
    for (std::size_t i = 0; i < count && !outcome.aborted; ++i) {
        if (checked[i]) {
            if (UpdateRow(rows[i], options, questions))
                ++outcome.updated;
            else
                ++outcome.failed;
        }
        // The progress counts every row passed, checked or not, and is shown only when the meter
        // is due.
        if (meter.due()) {
            meter.setItemValue(qint64(i + 1));
            sink.setItemProgress(qint64(i + 1), qint64(count));
            sink.setAction(QStringLiteral("Updating... %1%").arg(meter.itemPercent()));
            meter.updatedAndYield();
        }
        // The flag is cleared after either answer: Cancel continues the run, and a later stop asks
        // again.
        if (control.pollStop()) {
            const PromptAnswer answer = prompt.ask({QStringLiteral("Stop updating tags?"), QStringLiteral(" Tag Generating Wizard"),
                                                    PromptIcon::Warning, PromptButtons::OkCancel, PromptAnswer::Ok});
            if (answer == PromptAnswer::Ok)
                outcome.aborted = true;
            control.stopRequested = false;
        }
    }
    // The progress is set to full even after an abort.
    sink.setItemProgress(qint64(count), qint64(count));
    sink.setAction(QStringLiteral("Done... 100%"));
    sink.setBusy(false);
    // The message is shown only with failures or an abort: 10 checked rows with 2 failed give
    // "Update process completed with errors..." followed by "2 tag/s could not be updated!".
    QString text = outcome.aborted ? QStringLiteral("Update process aborted! %1 of %2 file/s updated.")
                                         .arg(outcome.updated)
                                         .arg(outcome.checkedRows)
                                   : QStringLiteral("Update process completed with errors...");
    if (outcome.failed > 0)
        text += QStringLiteral("\n\n%1 tag/s could not be updated!").arg(outcome.failed);
    if (outcome.failed > 0 || outcome.aborted)
        Inform(prompt, text, WizardCaption, PromptIcon::Error);
    return outcome;
}

} // namespace quelt
