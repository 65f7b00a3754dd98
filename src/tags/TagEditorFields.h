#pragma once
// The tag editor's fields without a window: the ID3v1 and ID3v2 field texts
// with their update check marks, filled from tags, copied between the two
// panels, and put into tags before a write under the " Apply before update: "
// choices.

#include "metadata/ID3v1.h"
#include "metadata/ID3v2.h"

#include <QString>
#include <array>

namespace quelt {

/// The fields of the " Edit ID3v1 Tag " panel, in the order the copy buttons pair them.
enum class V1Field { Title, Artist, Album, Year, Genre, Comment, Track };
inline constexpr int V1FieldCount = 7;
/// The fields of the " Edit ID3v2 Tag " panel; the first seven pair with V1Field.
enum class V2Field { Title, Artist, Album, Year, Genre, Comment, Track, Composer, OrigArtist, Copyright, Url, EncodedBy };
inline constexpr int V2FieldCount = 12;

/// The ID3v2 frame each V2Field edits.
QString FrameIdOf(V2Field field);
/// The most characters an ID3v1 field takes (-1: no limit, the track text).
int V1FieldWidth(V1Field field);

struct EditorField {
    QString text;
    bool checked = false; ///< the field is written on update
};

/// Both panels. The ID3v1 genre is its name from GenreList, empty for the empty entry.
struct TagEditorFields {
    std::array<EditorField, V1FieldCount> v1;
    std::array<EditorField, V2FieldCount> v2;

    EditorField& operator[](V1Field f) { return v1[std::size_t(f)]; }
    EditorField& operator[](V2Field f) { return v2[std::size_t(f)]; }
    const EditorField& operator[](V1Field f) const { return v1[std::size_t(f)]; }
    const EditorField& operator[](V2Field f) const { return v2[std::size_t(f)]; }
};

/// " Apply before update: ".
enum class CapitalizationType { FirstLetterUp = 0, Lowercase = 1, Uppercase = 2 };
struct ApplyBeforeUpdate {
    bool capitalize = false; ///< "Capitalize fields:"
    CapitalizationType capitalization = CapitalizationType::FirstLetterUp;
    bool bypassID3v1 = false;
    bool bypassID3v2 = false;
    bool copyID3v1ToID3v2 = false; ///< not offered in Multiple Files mode
    bool copyID3v2ToID3v1 = false;
};

/// Fills the fields from the tags as the editor shows a file: a field whose text
/// changes is checked, an empty field unchecked, any other keeps its check mark.
void FillFields(TagEditorFields& fields, const ID3v1Tag& id3v1, const ID3v2Tag& id3v2);
/// "ID3v1 ==> ID3v2": every checked ID3v1 field into its ID3v2 field, which is checked.
void CopyID3v1ToID3v2(TagEditorFields& fields);
/// "ID3v1 <== ID3v2": every checked ID3v2 field of the seven pairs into its ID3v1
/// field (cut to its width), which is checked; a genre not in the list becomes "Other".
void CopyID3v2ToID3v1(TagEditorFields& fields);
/// "Clear Fields" of one panel: every text emptied and every box unchecked.
void ClearID3v1Fields(TagEditorFields& fields);
void ClearID3v2Fields(TagEditorFields& fields);

/// The capitalization of " Apply before update: " applied to one field text.
QString ApplyFilter(const QString& text, const ApplyBeforeUpdate& apply);

/// Puts every checked field into the tags as an update writes them: ID3v1 texts
/// filtered, trimmed and cut to their width, the track the number its text starts
/// with (an error when above 255), the genre its number (the empty entry 255);
/// ID3v2 texts filtered and trimmed, a listed genre written "(n)" + name. False
/// when a field cannot be stored (an ID3v1 track above 255); the tags are then
/// left as they were.
bool PutFieldsIntoTags(const TagEditorFields& fields, const ApplyBeforeUpdate& apply, ID3v1Tag& id3v1,
                       ID3v2Tag& id3v2);

/// The copy choice of " Apply before update: ", done before an update of one file.
void ApplyCopyChoice(TagEditorFields& fields, const ApplyBeforeUpdate& apply);

} // namespace quelt
