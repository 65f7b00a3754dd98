#pragma once
// The tag editor's work on files, without a window: verifying the chosen items,
// mixing the tags of many files into one ("Multiple Files" mode), and updating
// one file or every chosen file with counters, log lines and the questions the
// user answers through the UserPrompt.

#include "base/Progress.h"
#include "base/RunControl.h"
#include "base/UserPrompt.h"
#include "tags/TagEditorFields.h"
#include "tags/TagWrite.h"

#include <QString>
#include <vector>

namespace quelt {

/// One item of the file list or tree as the editor sees it: its path and whether
/// it is chosen (a selected row, a checked file node).
struct TagEditorItem {
    QString path;
    bool chosen = false;
};

/// Tests each chosen item with IsValidMP3 and un-chooses the invalid ones,
/// showing "Verifying file k of n... Please wait..." as the sink's action; tells
/// the user (caption `mainCaption`) when some but not all were invalid. Returns
/// the number of valid items.
int VerifyFiles(std::vector<TagEditorItem>& items, int passedCount, const QString& mainCaption, UserPrompt& prompt,
                ProgressSink& sink);

/// The tags of "Multiple Files" mode: the last chosen MP3 file's tags with every
/// field emptied that is not the same (trimmed, without regard to case) in all.
struct MixedTags {
    ID3v1Tag id3v1;
    ID3v2Tag id3v2;
    int files = 0;
};
MixedTags MixTags(const std::vector<TagEditorItem>& items);
/// The same, yielding through `meter` at most once per its interval, so a window
/// answers while thousands of tags are read.
MixedTags MixTags(const std::vector<TagEditorItem>& items, ProgressMeter& meter);

/// What an update did so far.
struct TagUpdateCounters {
    int updated = 0;
    int failed = 0;
};

/// The questions an update asks before it writes over an ID3v2 tag it could not
/// rewrite as it is; answers "to all" are remembered for the rest of the run.
class TagOverwriteQuestions {
public:
    TagOverwriteQuestions(UserPrompt& prompt, QString caption) : prompt_(prompt), caption_(std::move(caption)) {}
    /// Asks whether the refused write of `path` may go ahead; updates `options`.
    /// False: keep the file's ID3v2 tag.
    bool allow(const QString& path, ID3v2Refusal refusal, ID3v2WriteOptions& options);

private:
    enum class Standing { Ask, Always, Never };
    UserPrompt& prompt_;
    QString caption_;
    Standing readInPart_ = Standing::Ask;
    Standing version22_ = Standing::Ask;
};

/// Which log lines an update writes: the both-failed line reads "ID3v1 & ID3v2"
/// for one file at a time and "ID3v1 and ID3v2" in "Multiple Files" mode.
enum class TagUpdateMode { SingleFile, MultipleFiles };

/// Updates one file: reads its tags, puts the checked fields in (unless
/// bypassed), writes both tags in one replacement, counts it and logs it. A tag
/// that cannot be rewritten as it is goes through `questions`.
TagWriteResult UpdateTagFile(const QString& path, const TagEditorFields& fields, const ApplyBeforeUpdate& apply,
                             TagUpdateMode mode, TagOverwriteQuestions& questions, TagUpdateCounters& counters);

/// The outcome of an update of many files.
struct TagUpdateSummary {
    bool confirmed = false; ///< the user answered OK to "The changes will affect ..."
    bool stopped = false;   ///< a stop request ended the run early
    TagUpdateCounters counters;
};

/// "&Update" in "Multiple Files" mode: asks for confirmation, then updates every
/// chosen item in order, with the progress (count, percent, time left) at most
/// once per DoEventsTimeout and always after the first file; a stop request ends
/// it after the current file. At the end the failure message when a file failed.
TagUpdateSummary UpdateTagFiles(const std::vector<TagEditorItem>& items, const TagEditorFields& fields,
                                const ApplyBeforeUpdate& apply, UserPrompt& prompt, ProgressMeter& meter,
                                RunControl& control);

/// "&Update" one file at a time: the copy choice of " Apply before update: "
/// (which changes `fields` as the window shows them), the update of the file, and
/// the failure message when it failed.
TagWriteResult UpdateSingleFile(const QString& path, TagEditorFields& fields, const ApplyBeforeUpdate& apply,
                                UserPrompt& prompt, TagUpdateCounters& counters);

/// The message after an update in which `failed` files failed ("Edit Mp3 Tag").
void ReportFailedUpdates(int failed, UserPrompt& prompt);

} // namespace quelt
