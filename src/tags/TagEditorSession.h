#pragma once
// The tag editor's start and its walk over the chosen files, without a window:
// the questions and warnings of the three "Edit ID3" commands, the choice of
// the first file and of the next one, and the texts the editor shows about
// the current file.

#include "base/Progress.h"
#include "base/UserPrompt.h"
#include "metadata/MP3Info.h"
#include "tags/TagEditorRun.h"

#include <QString>
#include <optional>
#include <vector>

namespace quelt {

/// What the editor works on from its start to its end.
struct TagEditorState {
    bool EditSeparately = true;    ///< false: "Multiple Files" mode
    int SelectedCount = 0;         ///< the number of chosen items
    qsizetype CurrentIndex = -1;   ///< position of the current item in `items` (from 0)
    /// Every item of the shown list (rows, or the tree's item nodes) in order.
    std::vector<TagEditorItem> items;
};

/// The main window's side of the start: its items, which are chosen, which one is
/// current, and how it shows a status text.
struct TagEditingStart {
    /// The rows (list mode) or item nodes (scan mode), chosen = selected or checked.
    std::vector<TagEditorItem> items;
    bool scanMode = false;
    /// The selected row or node (an index into `items`; -1: none).
    qsizetype current = -1;
    QString mainCaption;
};

/// What the start decided; nullopt from StartTagEditing when the editor does not open.
struct TagEditingDecision {
    TagEditorState state;
    /// The selected node to show in the tree (scan mode without a selection: the
    /// first checked item), -1 when the selection stays.
    qsizetype select = -1;
};

/// `EditTags` up to the opening of the editor: the scan-mode question about
/// several checked items, the question of one file at a time or one tag for
/// all, `VerifyFiles` in "Multiple Files" mode (un-choosing what is no MP3 file,
/// status texts on `sink`, then "Ready..."), the two warnings, and the first
/// file. `start.items` comes back with the chosen marks VerifyFiles left.
std::optional<TagEditingDecision> StartTagEditing(TagEditingStart& start, UserPrompt& prompt, ProgressSink& sink);

/// `FindFirstMP3inList`: from `state.CurrentIndex` on, the first chosen item whose
/// file is an MP3 file (only the current one with `onlyCurrent`); CurrentIndex is
/// left on it. False when there is none.
bool FindFirstMP3inList(TagEditorState& state, bool onlyCurrent);

/// The move of `ProceedToNextItem`: CurrentIndex goes forward to the next chosen
/// item whose file is an MP3 file. False at the end (the editor closes).
bool StepToNextMP3(TagEditorState& state);

/// The " Information " text of `LoadSpecs` for the file described by `info`.
QString MP3InformationText(const MP3Info& info);
/// The " Information " text of "Multiple Files" mode.
QString MultipleFilesInformation();
/// The file name box in "Multiple Files" mode: "n files selected.".
QString FilesSelectedText(int count);

/// The editor's captions for one file at a time and for "Multiple Files" mode.
QString TagEditorCaption(bool editSeparately);

} // namespace quelt
