#pragma once
// Writing the tags generated from file names: each checked preview row's
// non-empty fields go over the file's existing tags (read first, so fields not
// generated keep their values), both tags in one replacement, with counters,
// log lines, the stop question, the closing message and the summary.

#include "base/Progress.h"
#include "base/RunControl.h"
#include "base/UserPrompt.h"
#include "engine/TagGeneration.h"

#include <QString>
#include <vector>

namespace quelt {

struct TagGenerationUpdateOptions {
    bool clearID3v1 = false; ///< "Clear every ID3v1 tag before updating"
    bool clearID3v2 = false; ///< "Clear every ID3v2 tag before updating"
};

struct TagGenerationOutcome {
    int checkedRows = 0;
    int updated = 0;
    int failed = 0;
    bool aborted = false;
    /// The summary page's text.
    QString summary() const;
};

/// Writes the tags of every row whose `checked` entry is true, in order. A stop
/// request asks "Stop updating tags?"; OK ends the run after the row, Cancel
/// withdraws the request. Shows the closing message when a row failed or the run
/// was aborted.
TagGenerationOutcome UpdateTags(const std::vector<GeneratedTags>& rows, const std::vector<bool>& checked,
                                const TagGenerationUpdateOptions& options, UserPrompt& prompt, ProgressMeter& meter,
                                RunControl& control);

} // namespace quelt
