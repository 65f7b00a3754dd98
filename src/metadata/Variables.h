#pragma once
// Expansion of variable references ("%file_modified_date[yyyy-mm-dd]%",
// "%id3v1_artist ELSE const=No Artist%") in new names. The variables themselves are
// listed in VariableGroups.h, which is also where new groups are added; the name,
// size, date and page-title helpers the variables use have their own headers,
// included here for the callers that reuse them.

#include "base/PreviewItem.h"
#include "metadata/DateVariables.h"
#include "metadata/FileSizeText.h"
#include "metadata/HtmlTitle.h"
#include "metadata/NameCleaning.h"

#include <QString>

#include <memory>

namespace quelt {

class VariableSet;

/// Expands every variable reference in item.newName for the item's file
/// (item.folder + item.oldName) and cleans the result with FixInvalidChars.
/// The returned copy has the new text and valid = item.valid && every reference
/// resolved && the new name is not "." or "..". A reference without a closing "%"
/// leaves the text unexpanded (only cleaned) and valid unchanged, and logs
/// "ConvertText: Unexpected error #1" at level "ERROR" when logging is on.
/// Never throws; reads each group of file facts at most once per call.
PreviewItem ConvertText(const PreviewItem& item, const ExpansionOptions& options);
/// ConvertText on the item itself: newName and valid become those of the copy
/// ConvertText would return. Spares the copy of the record for callers that
/// expand every item after every rule.
void ConvertTextInPlace(PreviewItem& item, const ExpansionOptions& options);
/// ConvertText with the options of AppSettings().
PreviewItem ConvertText(const PreviewItem& item);

/// ConvertText over another set of variable groups (tests).
PreviewItem ConvertText(const PreviewItem& item, const ExpansionOptions& options,
                        const VariableSet& variables);
/// ConvertTextInPlace over another set of variable groups.
void ConvertTextInPlace(PreviewItem& item, const ExpansionOptions& options, const VariableSet& variables);

/// What ConvertTextInPlace keeps from one call to the next while it expands many
/// items over one set of variables: each distinct reference text ("%...%") is read
/// once (its alternatives, variables, layouts and parameters), and the buffers of a
/// call serve the next. Results are those of ConvertTextInPlace without it. One
/// object per thread; it must not outlive its VariableSet.
class ExpansionMemo {
public:
    explicit ExpansionMemo(const VariableSet& variables);
    ExpansionMemo(const ExpansionMemo&) = delete;
    ExpansionMemo& operator=(const ExpansionMemo&) = delete;
    ~ExpansionMemo();

    const VariableSet& variables() const { return variables_; }

    /// Reference texts kept at most; beyond, the memo starts afresh.
    static constexpr qsizetype MaxReferences = 1024;

    struct State; // the references read so far and the buffers (Variables.cpp)
    State& state() { return *state_; }

private:
    const VariableSet& variables_;
    std::unique_ptr<State> state_;
};

/// ConvertTextInPlace over the memo's variables, reading each reference once.
void ConvertTextInPlace(PreviewItem& item, const ExpansionOptions& options, ExpansionMemo& memo);

/// Numbers of the failure line "ConvertText: Unexpected error #N".
enum ExpansionFailure : int {
    UnclosedReference = 1, // a "%" without a closing "%" after it
    InternalError = 2,     // an exception inside the expansion (such as out of memory)
};

} // namespace quelt
