#pragma once
// The tag editor's clipboard ("&Copy ID3" / "&Paste ID3"): the checked fields of
// both panels kept for the whole program run, so a tag copied from one file can
// be pasted into the editor of another.

#include "tags/TagEditorFields.h"

#include <QString>
#include <array>
#include <cstdint>

namespace quelt {

struct TagClipboard {
    /// The ID3v1 title, artist, album, year and comment; "_empty_" ("_e_" for the
    /// year) when not set. Indexed by V1Field; genre and track are kept below.
    std::array<QString, V1FieldCount> v1;
    std::uint8_t v1Genre = 148; ///< the genre list's index; 148 (the empty entry) = not set
    std::uint8_t v1Track = 0;   ///< 0 = not set
    /// The ID3v2 texts, indexed by V2Field; "_empty_" when not set.
    std::array<QString, V2FieldCount> v2;
    bool ClipboardFilled = false;
};

/// The clipboard of this program run (empty, not filled, at start).
TagClipboard& ProgramTagClipboard();

/// `EmptyID3`: every text "_empty_" ("_e_" for the ID3v1 year), genre 148, track 0.
void EmptyID3(TagClipboard& clipboard);
/// "&Copy ID3": the clipboard emptied, then every checked field copied in (the
/// ID3v1 genre as its list index, the ID3v1 track as the number its text starts
/// with; a number that a track byte cannot hold, or none, leaves it not set);
/// the clipboard becomes filled.
void CopyID3(const TagEditorFields& fields, TagClipboard& clipboard);
/// "&Paste ID3": every clipboard field that is set goes into its field, which
/// is checked; the others are left alone.
void PasteID3(const TagClipboard& clipboard, TagEditorFields& fields);

} // namespace quelt
