/*
 * Converts between the tag editor's two field panels and the ID3v1 and ID3v2 tags. FillFields
 * loads both panels from the tags, the copy functions move checked fields from one panel to the
 * other, and PutFieldsIntoTags writes the checked fields back, with optional capitalisation. The
 * copy loops pair entry i of each panel for i below V1FieldCount, so those V2Field entries line up
 * with V1Field. PutFieldsIntoTags works on copies and assigns both tags only at the end, so a bad
 * track number leaves both tags unchanged.
 */
#include "tags/TagEditorFields.h"

#include "base/LeadingNumber.h"
#include "engine/LettersSpacesRules.h"
#include "engine/PreviewRunState.h"

namespace quelt {
namespace {

// Indexed by V2Field, so the order must follow that enum.
constexpr std::array<const char16_t*, V2FieldCount> FrameIds = {
    u"TIT2", u"TPE1", u"TALB", u"TYER", u"TCON", u"COMM", u"TRCK", u"TCOM", u"TOPE", u"TCOP", u"WXXX", u"TENC",
};
// Character limits indexed by V1Field. A value of -1 means no cut, used for genre and track, which
// are stored as numbers.
constexpr std::array<int, V1FieldCount> V1Widths = {30, 30, 30, 4, -1, 28, -1};
constexpr std::uint8_t OtherGenre = 12;
constexpr std::uint8_t EmptyGenreEntry = 148;

// Checks the field when its text changes and unchecks it when the new text is empty. "" to "Song"
// checks it, "Song" to "Song" keeps its check state, and "Song" to "" unchecks it.
void SetText(EditorField& field, const QString& text)
{
    if (field.text != text)
        field.checked = true;
    field.text = text;
    if (field.text.isEmpty())
        field.checked = false;
}

QString CutToWidth(const QString& text, V1Field field)
{
    const int width = V1FieldWidth(field);
    return width < 0 ? text : text.left(width);
}

const CaseChanger& FirstLetterUpChanger()
{
    // Built once from the "first letter up" options, with the separators replaced by
    // DefaultWordSeparators.
    static const CaseChanger changer = [] {
        CaseOptions options = *CaseOptionsForType(QStringLiteral("first letter up"));
        options.separators = DefaultWordSeparators;
        return CaseChanger(options);
    }();
    return changer;
}

QString V1FieldText(const ID3v1Tag& tag, V1Field field)
{
    switch (field) {
    case V1Field::Title: return tag.title.trimmed();
    case V1Field::Artist: return tag.artist.trimmed();
    case V1Field::Album: return tag.album.trimmed();
    case V1Field::Year: return tag.year.trimmed();
    // Index 148 and above read as no genre and give empty text.
    case V1Field::Genre: return tag.genre < EmptyGenreEntry ? GenreList()[tag.genre] : QString();
    case V1Field::Comment: return tag.comment.trimmed();
    // Track 0 means none and gives empty text.
    case V1Field::Track: return tag.track == 0 ? QString() : QString::number(tag.track);
    }
    return {};
}

// Genre and Track have no text member, so they return null. Callers must handle both before
// dereferencing, as PutFieldsIntoTags does.
QString* V1TextOf(ID3v1Tag& tag, V1Field field)
{
    switch (field) {
    case V1Field::Title: return &tag.title;
    case V1Field::Artist: return &tag.artist;
    case V1Field::Album: return &tag.album;
    case V1Field::Year: return &tag.year;
    case V1Field::Comment: return &tag.comment;
    case V1Field::Genre:
    case V1Field::Track: return nullptr;
    }
    return nullptr;
}

} // namespace

QString FrameIdOf(V2Field field)
{
    return QString::fromUtf16(FrameIds[std::size_t(field)]);
}

int V1FieldWidth(V1Field field)
{
    return V1Widths[std::size_t(field)];
}

void FillFields(TagEditorFields& fields, const ID3v1Tag& id3v1, const ID3v2Tag& id3v2)
{
    for (int i = 0; i < V1FieldCount; ++i)
        SetText(fields.v1[i], V1FieldText(id3v1, V1Field(i)));
    for (int i = 0; i < V2FieldCount; ++i) {
        const V2Field field = V2Field(i);
        const FrameTextMode mode = field == V2Field::Genre ? FrameTextMode::GenreName : FrameTextMode::Plain;
        SetText(fields.v2[i], GetFrameText(id3v2, FrameIdOf(field), mode));
    }
}

void CopyID3v1ToID3v2(TagEditorFields& fields)
{
    for (int i = 0; i < V1FieldCount; ++i) {
        if (fields.v1[i].checked)
            fields.v2[i] = {fields.v1[i].text, true};
    }
}

void CopyID3v2ToID3v1(TagEditorFields& fields)
{
    for (int i = 0; i < V1FieldCount; ++i) {
        if (!fields.v2[i].checked)
            continue;
        const V1Field field = V1Field(i);
        QString text = fields.v2[i].text;
        if (field == V1Field::Genre) {
            const std::uint8_t genre = GenreIndexOf(text);
            // An unknown genre name maps to OtherGenre, so the ID3v1 field always holds a name
            // from the list.
            text = GenreList()[genre > LastGenre ? OtherGenre : genre];
        }
        // A 40-character title keeps its first 30 characters and is checked.
        fields.v1[i] = {CutToWidth(text, field), true};
    }
}

void ClearID3v1Fields(TagEditorFields& fields)
{
    // Each field becomes empty and unchecked.
    fields.v1.fill({});
}

void ClearID3v2Fields(TagEditorFields& fields)
{
    fields.v2.fill({});
}

QString ApplyFilter(const QString& text, const ApplyBeforeUpdate& apply)
{
    if (!apply.capitalize)
        return text;
    switch (apply.capitalization) {
    case CapitalizationType::FirstLetterUp: return FirstLetterUpChanger().run(text);
    case CapitalizationType::Lowercase: return text.toLower();
    case CapitalizationType::Uppercase: return text.toUpper();
    }
    return text;
}

void ApplyCopyChoice(TagEditorFields& fields, const ApplyBeforeUpdate& apply)
{
    // When both copy choices are set, ID3v1 to ID3v2 runs and the other is skipped.
    if (apply.copyID3v1ToID3v2)
        CopyID3v1ToID3v2(fields);
    else if (apply.copyID3v2ToID3v1)
        CopyID3v2ToID3v1(fields);
}

bool PutFieldsIntoTags(const TagEditorFields& fields, const ApplyBeforeUpdate& apply, ID3v1Tag& id3v1,
                       ID3v2Tag& id3v2)
{
    ID3v1Tag v1 = id3v1;
    for (int i = 0; i < V1FieldCount; ++i) {
        const EditorField& f = fields.v1[i];
        if (!f.checked)
            continue;
        const V1Field field = V1Field(i);
        if (field == V1Field::Track) {
            // A track outside 0..255 returns false before either tag is assigned. Track 0 is
            // accepted and written as 0.
            const std::int64_t track = LeadingInteger(f.text, LeadingBlanks::WhiteSpace);
            if (track < 0 || track > 255)
                return false;
            v1.track = std::uint8_t(track);
        } else if (field == V1Field::Genre) {
            // Blank text writes NoGenre. Otherwise the index is written, and genreName stays empty
            // for an index beyond LastGenre.
            v1.genre = f.text.trimmed().isEmpty() ? NoGenre : GenreIndexOf(f.text);
            v1.genreName = v1.genre <= LastGenre ? GenreList()[v1.genre] : QString();
        } else {
            *V1TextOf(v1, field) = CutToWidth(ApplyFilter(f.text, apply).trimmed(), field);
        }
    }
    ID3v2Tag v2 = id3v2;
    for (int i = 0; i < V2FieldCount; ++i) {
        const EditorField& f = fields.v2[i];
        if (!f.checked)
            continue;
        const V2Field field = V2Field(i);
        // Capitalisation runs before trimming, and the genre lookup below uses the unfiltered
        // text.
        QString text = ApplyFilter(f.text, apply).trimmed();
        if (field == V2Field::Genre) {
            const std::uint8_t genre = GenreIndexOf(f.text);
            // A genre found at index 5 turns "Name" into "(5)Name". Unknown genres are written as
            // plain text.
            if (genre <= LastGenre)
                text = QStringLiteral("(%1)").arg(genre) + text;
        }
        SetFrameText(v2, FrameIdOf(field), text);
    }
    // Both tags are replaced only after every checked field has been accepted.
    id3v1 = std::move(v1);
    id3v2 = std::move(v2);
    return true;
}

} // namespace quelt
