/*
 * Describes the variables menu as one constant table, walked from top to bottom: a Submenu row
 * opens a submenu that holds the rows up to its matching EndSubmenu, and each Date or Time row
 * stands for one entry per date or time layout. VariablesMenuTexts walks the same table and uses
 * LayoutVariableText for the layout rows, so the menu and the list of insertable texts come from a
 * single source and stay in the same order. LiteralMenuCaption prepares captions that must be
 * shown exactly as written.
 */
#include "rules/VariablesMenu.h"

#include <array>

namespace quelt {

namespace {

using K = VariableMenuKind;
using R = FolderRole;

// The order here is the order of the entries in every Date submenu and in VariablesMenuTexts. Each
// name is also inserted verbatim between the brackets, so "curr_date" with "dd-mm-yyyy" inserts
// "%curr_date[dd-mm-yyyy]%".
constexpr std::array<QStringView, 3> DateLayoutNames = {u"dd-mm-yyyy", u"mm-dd-yyyy", u"yyyy-mm-dd"};
// Each Time row expands to these two layouts, in this order, so "curr_time" yields
// "%curr_time[hh-mm]%" and then "%curr_time[hh-mm-ss]%".
constexpr std::array<QStringView, 2> TimeLayoutNames = {u"hh-mm", u"hh-mm-ss"};

// Submenu and EndSubmenu rows must pair up and nest properly, or the items land in the wrong
// submenu. Variable rows hold the full text to insert, percent signs included, and suffixes such
// as "=0" or "=10" are inserted as written. Date and Time rows hold only the bare name, because
// LayoutVariableText adds the percent signs and the layout. A role on a Submenu row applies to
// that row, while its children keep Always. Only rows with FolderCaption use the fifth field.
constexpr VariableMenuItem MenuTable[] = {
    {K::Title, u"Select a variable", {}},
    {K::Separator, {}, {}},
    {K::Submenu, u"Time", {}},
    {K::Time, u"System - Current", u"curr_time"},
    {K::Time, u"File - Created", u"file_created_time", R::FilesOnly},
    {K::Time, u"File - Accessed", u"file_accessed_time", R::FilesOnly},
    {K::Time, u"File - Modified", u"file_modified_time", R::FolderCaption, u"Folder - Modified"},
    {K::EndSubmenu, {}, {}},
    {K::Submenu, u"Date", {}},
    {K::Date, u"System - Current", u"curr_date"},
    {K::Date, u"File - Created", u"file_created_date", R::FilesOnly},
    {K::Date, u"File - Accessed", u"file_accessed_date", R::FilesOnly},
    {K::Date, u"File - Modified", u"file_modified_date", R::FolderCaption, u"Folder - Modified"},
    {K::EndSubmenu, {}, {}},
    {K::Separator, {}, {}},
    {K::Variable, u"File size (bytes)", u"%size_bytes%", R::FilesOnly},
    {K::Variable, u"File size (fixed)", u"%fixed_size%", R::FilesOnly},
    {K::Variable, u"Current file extension", u"%file_ext%", R::FolderCaption, u"Current folder extension"},
    {K::Variable, u"Current file title (without extension)", u"%file_title%", R::FolderCaption,
     u"Current folder title (without extension)"},
    {K::Variable, u"Parent folder", u"%parent_folder%"},
    {K::Separator, {}, {}, R::FilesOnly},

    {K::Submenu, u"MP3 Files", {}, R::FilesOnly},
    {K::Submenu, u"ID3v1", {}},
    {K::Variable, u"Title", u"%id3v1_title%"},
    {K::Variable, u"Artist", u"%id3v1_artist%"},
    {K::Variable, u"Album", u"%id3v1_album%"},
    {K::Variable, u"Year", u"%id3v1_year%"},
    {K::Variable, u"Track", u"%id3v1_track%"},
    {K::Variable, u"Genre", u"%id3v1_genre%"},
    {K::Variable, u"Comment", u"%id3v1_comment%"},
    {K::EndSubmenu, {}, {}},
    {K::Submenu, u"ID3v2", {}},
    {K::Variable, u"Title", u"%id3v2_title%"},
    {K::Variable, u"Artist", u"%id3v2_artist%"},
    {K::Variable, u"Album", u"%id3v2_album%"},
    {K::Variable, u"Year", u"%id3v2_year%"},
    {K::Variable, u"Track", u"%id3v2_track%"},
    {K::Variable, u"Genre", u"%id3v2_genre%"},
    {K::Variable, u"Comment", u"%id3v2_comment%"},
    {K::Variable, u"Composer", u"%id3v2_composer%"},
    {K::Variable, u"Original Artist", u"%id3v2_origartist%"},
    {K::Variable, u"Copyright", u"%id3v2_copyright%"},
    {K::Variable, u"URL", u"%id3v2_url%"},
    {K::Variable, u"Encoded By", u"%id3v2_encodedby%"},
    {K::EndSubmenu, {}, {}},
    {K::Submenu, u"Specification", {}},
    {K::Variable, u"Bitrate", u"%mp3_bitrate%"},
    {K::Variable, u"Frequency", u"%mp3_frequency%"},
    {K::Variable, u"Channels", u"%mp3_channels%"},
    {K::Variable, u"Play Time", u"%mp3_playtime%"},
    {K::EndSubmenu, {}, {}},
    {K::EndSubmenu, {}, {}},

    {K::Submenu, u"HTML Files", {}, R::FilesOnly},
    {K::Variable, u"Title", u"%html_title%"},
    {K::EndSubmenu, {}, {}},

    {K::Submenu, u"MIDI Files", {}, R::FilesOnly},
    {K::Variable, u"Format", u"%midi_format%"},
    {K::Variable, u"Number of Tracks", u"%midi_tracks%"},
    {K::Variable, u"Time Division", u"%midi_timediv%"},
    {K::Submenu, u"Karaoke", {}},
    {K::Variable, u"Has Lyrics (True/False)", u"%midi_kar_lyrics%"},
    {K::Variable, u"Title", u"%midi_kar_title%"},
    {K::Variable, u"Artist", u"%midi_kar_artist%"},
    {K::Variable, u"Copyright", u"%midi_kar_copyright%"},
    {K::EndSubmenu, {}, {}},
    {K::Submenu, u"Track Information", {}},
    {K::Variable, u"Title", u"%midi_track_title=0%"},
    {K::Variable, u"Comment", u"%midi_track_comment=0%"},
    {K::Variable, u"Marker", u"%midi_track_marker=0%"},
    {K::Variable, u"Copyright", u"%midi_track_copyright=0%"},
    {K::Variable, u"Instrument", u"%midi_track_instrument=0%"},
    {K::Variable, u"Cue Point", u"%midi_track_cuepoint=0%"},
    {K::Variable, u"Tempo (BPM)", u"%midi_track_tempo=0%"},
    {K::EndSubmenu, {}, {}},
    {K::EndSubmenu, {}, {}},

    {K::Submenu, u"JPEG Files", {}, R::FilesOnly},
    {K::Submenu, u"Image Specification", {}},
    {K::Variable, u"Width", u"%jpeg_width%"},
    {K::Variable, u"Height", u"%jpeg_height%"},
    {K::Variable, u"X-Resolution", u"%jpeg_xres%"},
    {K::Variable, u"Y-Resolution", u"%jpeg_yres%"},
    {K::Date, u"Date Modified", u"jpeg_date"},
    {K::Time, u"Time Modified", u"jpeg_time"},
    {K::EndSubmenu, {}, {}},
    {K::Submenu, u"Camera Specification", {}},
    {K::Variable, u"Owner", u"%jpeg_owner%"},
    {K::Variable, u"Manufacturer", u"%jpeg_manufacturer%"},
    {K::Variable, u"Model", u"%jpeg_model%"},
    {K::Variable, u"Description", u"%jpeg_desc%"},
    {K::Variable, u"Software", u"%jpeg_software%"},
    {K::Variable, u"Copyright", u"%jpeg_copyright%"},
    {K::Variable, u"Exposure Time [seconds]", u"%jpeg_exp-time%"},
    {K::Variable, u"F-Number", u"%jpeg_fnum%"},
    {K::Variable, u"Exposure Program", u"%jpeg_exp-prog%"},
    {K::Variable, u"ISO Speed", u"%jpeg_iso-speed%"},
    {K::Variable, u"Shutter Speed [milliseconds]", u"%jpeg_shutter-speed%"},
    {K::Variable, u"Aperture", u"%jpeg_aperture%"},
    {K::Variable, u"Brightness", u"%jpeg_brightness%"},
    {K::Variable, u"Exposure Bias", u"%jpeg_exposure-bias%"},
    {K::Variable, u"Subject Distance [meters]", u"%jpeg_subject-distance%"},
    {K::Variable, u"Metering Mode", u"%jpeg_metering-mode%"},
    {K::Variable, u"Light Source", u"%jpeg_light-source%"},
    {K::Variable, u"Flash Used", u"%jpeg_flash%"},
    {K::Variable, u"Focal Length [millimeters]", u"%jpeg_focal-length%"},
    {K::Date, u"Date Picture Taken", u"jpeg_date-taken"},
    {K::Time, u"Time Picture Taken", u"jpeg_time-taken"},
    {K::EndSubmenu, {}, {}},
    {K::EndSubmenu, {}, {}},

    {K::Submenu, u"Video Files", {}, R::FilesOnly},
    {K::Date, u"Date Recorded", u"video_date"},
    {K::Time, u"Time Recorded", u"video_time"},
    {K::EndSubmenu, {}, {}},

    {K::Submenu, u"Documents", {}},
    {K::Submenu, u"Summary", {}},
    {K::Variable, u"Application", u"%doc_application%"},
    {K::Variable, u"Title", u"%doc_title%"},
    {K::Variable, u"Subject", u"%doc_subject%"},
    {K::Variable, u"Author", u"%doc_author%"},
    {K::Variable, u"Manager", u"%doc_manager%"},
    {K::Variable, u"Company", u"%doc_company%"},
    {K::Variable, u"Category", u"%doc_category%"},
    {K::Variable, u"Keywords", u"%doc_keywords%"},
    {K::Variable, u"Comments", u"%doc_comments%"},
    {K::Variable, u"Template", u"%doc_template%"},
    {K::EndSubmenu, {}, {}},
    {K::Submenu, u"Statistics", {}},
    {K::Variable, u"Byte Count", u"%doc_byte_count%"},
    {K::Variable, u"Character Count", u"%doc_char_count%"},
    {K::Variable, u"Character Count with Spaces", u"%doc_allchars_count%"},
    {K::Variable, u"Line Count", u"%doc_line_count%"},
    {K::Variable, u"Page Count", u"%doc_page_count%"},
    {K::Variable, u"Paragraph Count", u"%doc_paragraph_count%"},
    {K::Variable, u"Slide Count", u"%doc_slide_count%"},
    {K::Variable, u"Word Count", u"%doc_word_count%"},
    {K::Variable, u"Hidden Slides", u"%doc_hidden_slides%"},
    {K::Variable, u"Total Edit Time", u"%doc_total_edit_time%"},
    {K::Variable, u"Last Edited By", u"%doc_last_edited_by%"},
    {K::Variable, u"Presentation Format", u"%doc_presentation_format%"},
    {K::Variable, u"Presentation Notes", u"%doc_presentation_notes%"},
    {K::Variable, u"Revision Number", u"%doc_revision_num%"},
    {K::Variable, u"Multimedia Clips", u"%doc_multimedia_clips%"},
    {K::Variable, u"Version", u"%doc_version%"},
    {K::EndSubmenu, {}, {}},
    {K::Submenu, u"Created", {}},
    {K::Date, u"Date", u"doc_date_created"},
    {K::Time, u"Time", u"doc_time_created"},
    {K::EndSubmenu, {}, {}},
    {K::Submenu, u"Last Printed", {}},
    {K::Date, u"Date", u"doc_date_printed"},
    {K::Time, u"Time", u"doc_time_printed"},
    {K::EndSubmenu, {}, {}},
    {K::Submenu, u"Last Saved", {}},
    {K::Date, u"Date", u"doc_date_saved"},
    {K::Time, u"Time", u"doc_time_saved"},
    {K::EndSubmenu, {}, {}},
    {K::EndSubmenu, {}, {}},

    {K::Separator, {}, {}},
    {K::Submenu, u"Misc.", {}},
    {K::Variable, u"Random Letters", u"%random_letters=10%"},
    {K::Variable, u"Random Numbers", u"%random_numbers=10%"},
    {K::Variable, u"Random Letters & Numbers", u"%random_letters_numbers=10%"},
    {K::EndSubmenu, {}, {}},
};

} // namespace

// The table has static storage, so the returned span stays valid for the whole run of the program.
std::span<const VariableMenuItem> VariablesMenuItems()
{
    return MenuTable;
}

// The span views the static layout array, so its order matches the entries VariablesMenuTexts
// produces for each Date row.
std::span<const QStringView> DateMenuLayouts()
{
    return DateLayoutNames;
}

// The span views the static time layout array, so it stays valid like the other table views.
std::span<const QStringView> TimeMenuLayouts()
{
    return TimeLayoutNames;
}

// Neither part is checked or escaped. For example, name "file_modified_time" with layout
// "hh-mm-ss" gives "%file_modified_time[hh-mm-ss]%".
QString LayoutVariableText(QStringView name, QStringView layout)
{
    QString text;
    text.append(u'%').append(name).append(u'[').append(layout).append(QStringLiteral("]%"));
    return text;
}

// A Variable row adds one text, a Date row three and a Time row two, all in table order. The
// folder role is ignored, so texts hidden in folders-only mode are still listed.
QStringList VariablesMenuTexts()
{
    QStringList texts;
    for (const VariableMenuItem& item : MenuTable) {
        switch (item.kind) {
        case VariableMenuKind::Variable:
            texts << item.variable.toString();
            break;
        case VariableMenuKind::Date:
            for (QStringView layout : DateLayoutNames)
                texts << LayoutVariableText(item.variable, layout);
            break;
        case VariableMenuKind::Time:
            for (QStringView layout : TimeLayoutNames)
                texts << LayoutVariableText(item.variable, layout);
            break;
        // Title, Separator, Submenu and EndSubmenu rows insert nothing, so they add no text.
        default:
            break;
        }
    }
    return texts;
}

// For example, "Random Letters & Numbers" becomes "Random Letters && Numbers", which Qt shows with
// a single ampersand instead of underlining the "N".
QString LiteralMenuCaption(QStringView caption)
{
    QString shown = caption.toString();
    // Every ampersand is doubled, including ones that are already doubled, so "&&" becomes "&&&&".
    shown.replace(u'&', QStringLiteral("&&"));
    return shown;
}

} // namespace quelt
