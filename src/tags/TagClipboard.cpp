/*
 * Keeps one TagClipboard for the program run and moves the tag editor's checked fields into and
 * out of it. "Not set" is marked with sentinels: "_empty_" texts, "_e_" for the ID3v1 year, genre
 * 148 and track 0. EmptyID3 writes them, and PasteID3 skips any field that still holds one.
 * CopyID3 empties the clipboard first, so a field left unchecked at copy time never carries an
 * older value over.
 */
#include "tags/TagClipboard.h"

#include "base/LeadingNumber.h"

namespace quelt {
namespace {

const QString EmptyText = QStringLiteral("_empty_");
const QString EmptyYear = QStringLiteral("_e_");
constexpr std::uint8_t EmptyGenreEntry = 148;

// Trims before comparing, so text such as " _empty_ " also counts as not set.
bool IsSet(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed != EmptyText && trimmed != EmptyYear;
}

} // namespace

TagClipboard& ProgramTagClipboard()
{
    // The lambda runs once, on the first call, so the clipboard starts with sentinels and
    // ClipboardFilled false.
    static TagClipboard clipboard = [] {
        TagClipboard c;
        EmptyID3(c);
        return c;
    }();
    return clipboard;
}

void EmptyID3(TagClipboard& clipboard)
{
    clipboard.v1.fill(EmptyText);
    clipboard.v1[std::size_t(V1Field::Year)] = EmptyYear;
    clipboard.v1Genre = EmptyGenreEntry;
    clipboard.v1Track = 0;
    clipboard.v2.fill(EmptyText);
}

void CopyID3(const TagEditorFields& fields, TagClipboard& clipboard)
{
    EmptyID3(clipboard);
    for (int i = 0; i < V1FieldCount; ++i) {
        const EditorField& field = fields.v1[std::size_t(i)];
        if (!field.checked)
            continue;
        switch (V1Field(i)) {
        case V1Field::Genre: {
            const std::uint8_t genre = GenreIndexOf(field.text);
            // A genre name whose index is above LastGenre is stored as not set.
            clipboard.v1Genre = genre <= LastGenre ? genre : EmptyGenreEntry;
            break;
        }
        case V1Field::Track: {
            const std::int64_t track = LeadingInteger(field.text, LeadingBlanks::WhiteSpace);
            // "12" gives track 12. "0" and "300" both leave the track at 0, which means not set.
            clipboard.v1Track = track > 0 && track <= 255 ? std::uint8_t(track) : 0;
            break;
        }
        default: clipboard.v1[std::size_t(i)] = field.text;
        }
    }
    for (int i = 0; i < V2FieldCount; ++i) {
        if (fields.v2[std::size_t(i)].checked)
            clipboard.v2[std::size_t(i)] = fields.v2[std::size_t(i)].text;
    }
    // Set even when no field was checked, in which case the clipboard holds only sentinels.
    clipboard.ClipboardFilled = true;
}

void PasteID3(const TagClipboard& clipboard, TagEditorFields& fields)
{
    for (int i = 0; i < V1FieldCount; ++i) {
        EditorField& field = fields.v1[std::size_t(i)];
        switch (V1Field(i)) {
        case V1Field::Genre:
            if (clipboard.v1Genre != EmptyGenreEntry)
                field = {GenreList()[clipboard.v1Genre], true};
            break;
        case V1Field::Track:
            if (clipboard.v1Track != 0)
                field = {QString::number(clipboard.v1Track), true};
            break;
        default:
            if (IsSet(clipboard.v1[std::size_t(i)]))
                field = {clipboard.v1[std::size_t(i)], true};
        }
    }
    for (int i = 0; i < V2FieldCount; ++i) {
        if (IsSet(clipboard.v2[std::size_t(i)]))
            fields.v2[std::size_t(i)] = {clipboard.v2[std::size_t(i)], true};
    }
}

} // namespace quelt
