/*
 * Reads, compares and writes MP3 tags for the tag editor. VerifyFiles un-chooses items that fail
 * IsValidMP3. MixTags folds every chosen valid file's tags into one set, emptying the fields that
 * differ. UpdateTagFile reads a file's tags, puts the checked fields in with PutFieldsIntoTags and
 * writes them with WriteTags; when the ID3v2 write is refused, it asks through
 * TagOverwriteQuestions and writes that tag again. UpdateSingleFile and UpdateTagFiles wrap
 * UpdateTagFile, each with one TagOverwriteQuestions per run so a Cancel answer lasts for the rest
 * of it. TagUpdateCounters gather the outcomes that ReportFailedUpdates turns into the failure
 * message.
 */
#include "tags/TagEditorRun.h"

#include "base/EventLog.h"
#include "base/PromptShortcuts.h"
#include "base/Settings.h"
#include "metadata/MP3Info.h"
#include "platform/FileSystem.h"

#include <algorithm>

namespace quelt {
namespace {

const QString EditorCaption = QStringLiteral("Edit Mp3 Tag");
// An ID3v1 track text above 255 cannot be stored: the update of that file ends
// with the unexpected-error line, under the number of an overflow.
constexpr int OverflowCode = 6;

void Log(const QString& level, const QString& text)
{
    // AppSettings() is read on every call, so turning logging on or off takes effect from the next
    // line.
    if (AppSettings().EnableLogging)
        LogEvent(level, text);
}

QString Quoted(const QString& path)
{
    return u'"' + path + u'"';
}

// Writes one line per update: INFO on success, otherwise ERROR naming the tag that failed. With
// id3v1Status 0 and id3v2Status 5 the line reads "Unable to update ID3v2 tag of "x" (Error #5)".
void LogOutcome(const QString& path, const TagWriteResult& result, TagUpdateMode mode)
{
    if (result.succeeded()) {
        Log(QStringLiteral("INFO"), QStringLiteral("ID3 tag of ") + Quoted(path) + QStringLiteral(" successfuly updated."));
        return;
    }
    QString prefix;
    int status = result.id3v1Status;
    // When both tags failed, the number shown is the ID3v1 status; only the wording of the line
    // depends on the mode.
    if (result.id3v1Status != 0 && result.id3v2Status != 0) {
        prefix = mode == TagUpdateMode::MultipleFiles ? QStringLiteral("Unable to update ID3v1 and ID3v2 tag of ")
                                                      : QStringLiteral("Unable to update ID3v1 & ID3v2 tag of ");
    } else if (result.id3v1Status != 0) {
        prefix = QStringLiteral("Unable to update ID3v1 tag of ");
    } else {
        prefix = QStringLiteral("Unable to update ID3v2 tag of ");
        status = result.id3v2Status;
    }
    Log(QStringLiteral("ERROR"), prefix + Quoted(path) + QStringLiteral(" (Error #%1)").arg(status));
}

// Trimming and ignoring case make " Rock" and "rock " the same text, so stray spaces or case alone
// never empty a mixed field.
bool SameText(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Empties every field of `current` that differs from `previous`.
void CompareDetails(const MixedTags& previous, MixedTags& current)
{
    // `previous` already holds the mix of the earlier files, so a field emptied once is compared
    // as empty from then on and stays empty.
    ID3v1Tag& v1 = current.id3v1;
    const ID3v1Tag& old = previous.id3v1;
    for (auto member : {&ID3v1Tag::title, &ID3v1Tag::artist, &ID3v1Tag::album, &ID3v1Tag::year, &ID3v1Tag::comment}) {
        if (!SameText(v1.*member, old.*member))
            (v1.*member).clear();
    }
    // Track and genre are compared as numbers: differing tracks become 0, and differing genres
    // become NoGenre with no name.
    if (v1.track != old.track)
        v1.track = 0;
    if (v1.genre != old.genre) {
        v1.genre = NoGenre;
        v1.genreName.clear();
    }
    // Only the twelve editor frames, reached through FrameIdOf, are compared; every other frame
    // keeps the later file's content.
    for (int i = 0; i < V2FieldCount; ++i) {
        const QString id = FrameIdOf(V2Field(i));
        if (!SameText(GetFrameText(current.id3v2, id), GetFrameText(previous.id3v2, id)))
            SetFrameText(current.id3v2, id, QString());
    }
}

QString RefusalQuestion(const QString& path, ID3v2Refusal refusal)
{
    // Any refusal other than Version22 gets the read-in-part text; allow() passes only these two
    // kinds.
    if (refusal == ID3v2Refusal::Version22) {
        return QStringLiteral("The ID3v2 tag of ") + Quoted(path)
               + QStringLiteral(" has version 2.2, which is not written back as it is.\n\n"
                                "Convert it to version 2.3? Frames that version 2.3 does not know are dropped.\n\n"
                                "Press Yes to convert it, No to leave this tag unchanged, "
                                "Cancel to leave every such tag of this update unchanged.");
    }
    return QStringLiteral("The ID3v2 tag of ") + Quoted(path)
           + QStringLiteral(" could be read only in part.\n\n"
                            "Writing it replaces the tag by the frames that could be read; "
                            "what could not be read is lost.\n\n"
                            "Press Yes to write it anyway, No to leave this tag unchanged, "
                            "Cancel to leave every such tag of this update unchanged.");
}

} // namespace

// `position` counts only chosen items, while `passedCount` is the caller's total, shown as n in "k
// of n" without being checked. With 3 chosen and 1 invalid, that item is un-chosen, the message is
// shown and 2 is returned; when none are valid, no message is shown here.
int VerifyFiles(std::vector<TagEditorItem>& items, int passedCount, const QString& mainCaption, UserPrompt& prompt,
                ProgressSink& sink)
{
    int position = 0;
    int valid = 0;
    int invalid = 0;
    for (TagEditorItem& item : items) {
        if (!item.chosen)
            continue;
        ++position;
        if (IsValidMP3(item.path)) {
            ++valid;
        } else {
            item.chosen = false;
            ++invalid;
        }
        sink.setAction(QStringLiteral("Verifying file %1 of %2... Please wait...").arg(position).arg(passedCount));
    }
    if (invalid > 0 && valid > 0) {
        Inform(prompt,
               QStringLiteral("Some of the files you've selected are not valid MP3 files! \n"
                              "These files are deselected automatically and won't be included in the edit..."),
               mainCaption);
    }
    return valid;
}

MixedTags MixTags(const std::vector<TagEditorItem>& items)
{
    // The meter reports to a NullProgressSink, so the mix is read without any visible progress.
    NullProgressSink sink;
    ProgressMeter meter(sink, 0);
    return MixTags(items, meter);
}

MixedTags MixTags(const std::vector<TagEditorItem>& items, ProgressMeter& meter)
{
    MixedTags mixed;
    // The meter is checked before every item, chosen or not, so long lists of unchosen items still
    // yield.
    meter.restart();
    for (const TagEditorItem& item : items) {
        if (meter.due())
            meter.updatedAndYield();
        if (!item.chosen || !IsValidMP3(item.path))
            continue;
        // The first valid file (files == 0) is taken as it is; each later one is compared against
        // the mix so far.
        MixedTags current{ReadID3v1(item.path), ReadID3v2(item.path), mixed.files + 1};
        if (mixed.files > 0)
            CompareDetails(mixed, current);
        // After CompareDetails, `current` is the new mix. With no valid file, the default
        // MixedTags with files 0 is returned.
        mixed = std::move(current);
    }
    return mixed;
}

bool TagOverwriteQuestions::allow(const QString& path, ID3v2Refusal refusal, ID3v2WriteOptions& options)
{
    // Only these two refusals can be overridden; any other keeps the file's ID3v2 tag unchanged.
    if (refusal != ID3v2Refusal::ReadInPart && refusal != ID3v2Refusal::Version22)
        return false;
    // Each refusal kind has its own standing, so cancelling the version 2.2 question leaves the
    // read-in-part question still asked.
    Standing& standing = refusal == ID3v2Refusal::Version22 ? version22_ : readInPart_;
    if (standing == Standing::Ask) {
        // The default button is No. Yes allows this file, No refuses this file only, and Cancel
        // also sets Never so later refusals of the same kind return false without asking.
        const PromptAnswer answer = prompt_.ask({RefusalQuestion(path, refusal), caption_, PromptIcon::Question,
                                                 PromptButtons::YesNoCancel, PromptAnswer::No});
        if (answer == PromptAnswer::Cancel)
            standing = Standing::Never;
        if (answer != PromptAnswer::Yes)
            return false;
    } else if (standing == Standing::Never) {
        return false;
    }
    (refusal == ID3v2Refusal::Version22 ? options.convertVersion22 : options.replaceReadInPart) = true;
    return true;
}

TagWriteResult UpdateTagFile(const QString& path, const TagEditorFields& fields, const ApplyBeforeUpdate& apply,
                             TagUpdateMode mode, TagOverwriteQuestions& questions, TagUpdateCounters& counters)
{
    // A missing file is counted and logged here and returns FileNotFoundCode for both tags, with
    // no write and no LogOutcome line.
    if (!platform::PathExists(path)) {
        ++counters.failed;
        Log(QStringLiteral("ERROR"), QStringLiteral("File not found: Unable to update ID3 tag of ") + Quoted(path));
        return {FileNotFoundCode, FileNotFoundCode, ID3v2Refusal::None};
    }
    ID3v1Tag id3v1 = ReadID3v1(path);
    ID3v2Tag id3v2 = ReadID3v2(path);
    // When a field cannot be stored, nothing is written and both statuses carry OverflowCode.
    if (!PutFieldsIntoTags(fields, apply, id3v1, id3v2)) {
        ++counters.failed;
        Log(QStringLiteral("ERROR"), QStringLiteral("UpdateID3Tag: Unexpected error #%1").arg(OverflowCode));
        return {OverflowCode, OverflowCode, ID3v2Refusal::None};
    }
    TagWriteRequest request;
    // A bypassed tag is given as null, which, as in the retry below, leaves it out of the write.
    request.id3v1 = apply.bypassID3v1 ? nullptr : &id3v1;
    request.id3v2 = apply.bypassID3v2 ? nullptr : &id3v2;
    TagWriteResult result = WriteTags(path, request);
    if (result.refusal != ID3v2Refusal::None && questions.allow(path, result.refusal, request.options)) {
        // The ID3v1 tag went in with the first write; now only the ID3v2 tag.
        const int id3v1Status = result.id3v1Status;
        request.id3v1 = nullptr;
        result = WriteTags(path, request);
        result.id3v1Status = id3v1Status;
    }
    if (result.succeeded())
        ++counters.updated;
    else
        ++counters.failed;
    LogOutcome(path, result, mode);
    return result;
}

TagWriteResult UpdateSingleFile(const QString& path, TagEditorFields& fields, const ApplyBeforeUpdate& apply,
                                UserPrompt& prompt, TagUpdateCounters& counters)
{
    // The copy choice runs first so the written fields, and the window showing `fields`, hold the
    // copied texts.
    ApplyCopyChoice(fields, apply);
    // A fresh TagOverwriteQuestions makes a Cancel answer last only for this call.
    TagOverwriteQuestions questions(prompt, EditorCaption);
    const TagWriteResult result = UpdateTagFile(path, fields, apply, TagUpdateMode::SingleFile, questions, counters);
    // The message counts every failure held in `counters`, not only this call's.
    ReportFailedUpdates(counters.failed, prompt);
    return result;
}

TagUpdateSummary UpdateTagFiles(const std::vector<TagEditorItem>& items, const TagEditorFields& fields,
                                const ApplyBeforeUpdate& apply, UserPrompt& prompt, ProgressMeter& meter,
                                RunControl& control)
{
    TagUpdateSummary summary;
    const auto chosen = std::count_if(items.begin(), items.end(), [](const TagEditorItem& i) { return i.chosen; });
    // On Cancel nothing is touched and `confirmed` stays false.
    if (!AskOkCancel(prompt, QStringLiteral("The changes will affect %1 file/s. Are you sure?").arg(chosen),
                     EditorCaption))
        return summary;
    summary.confirmed = true;

    RunningScope running(control.running);
    ProgressSink& sink = meter.sink();
    sink.setBusy(true);
    meter.setItemMaximum(chosen);
    meter.setItemValue(0);
    sink.setItemProgress(0, chosen);
    sink.setPercent(QStringLiteral("0%"));
    sink.setTimeLeft(QStringLiteral("Estimating..."));
    meter.restart();
    // The progress is reset and the window yields once, so 0% and "Estimating..." show before the
    // first file.
    meter.yield();

    // "Copy ID3v1 to ID3v2" and its reverse are not offered in this mode.
    ApplyBeforeUpdate applied = apply;
    // A copy choice would change `fields`, which are shared by every file of the run.
    applied.copyID3v1ToID3v2 = applied.copyID3v2ToID3v1 = false;
    TagOverwriteQuestions questions(prompt, EditorCaption);
    qint64 processed = 0;
    for (const TagEditorItem& item : items) {
        if (!item.chosen)
            continue;
        // A stop is checked before each file: the file in progress finishes and the remaining ones
        // are left untouched.
        if (control.pollStop()) {
            summary.stopped = true;
            break;
        }
        UpdateTagFile(item.path, fields, applied, TagUpdateMode::MultipleFiles, questions, summary.counters);
        ++processed;
        if (processed == 1 || meter.due()) {
            meter.setItemValue(processed);
            sink.setItemProgress(processed, chosen);
            sink.setPercent(PercentText(processed, chosen));
            sink.setTimeLeft(FormatTimeLeft(SecondsLeft(chosen, processed, meter.elapsedSeconds()),
                                            TimeLeftStyle::TimeOfDay));
            meter.updatedAndYield();
        }
    }
    // The final progress shows how many files were processed, so a stop after 4 of 10 files leaves
    // "4 of 10" and PercentText(4, 10).
    sink.setItemProgress(processed, chosen);
    sink.setPercent(PercentText(processed, chosen));
    sink.setBusy(false);
    ReportFailedUpdates(summary.counters.failed, prompt);
    return summary;
}

void ReportFailedUpdates(int failed, UserPrompt& prompt)
{
    // Zero or a negative count shows nothing.
    if (failed <= 0)
        return;
    Inform(prompt,
           QStringLiteral("%1 file/s could not be updated!\n\n"
                          "(the file/s may have the read only attribute set or are opened by another application)")
               .arg(failed),
           EditorCaption, PromptIcon::Error);
}

} // namespace quelt
