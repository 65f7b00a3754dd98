// The document summary variables ("doc_author", "doc_date_saved[yyyy-mm-dd]", ...).
#include "metadata/FileSum.h"
#include "metadata/General.h"
#include "metadata/VariableGroups.h"

namespace quelt {
namespace {

// loaded is true only when LoadSummary returned 0. The summary object is kept even on failure,
// because Count still reads it.
struct DocumentRecord {
    bool loaded = false;
    clsFileSum sum;
};

// The summary is loaded by path right after setFilename, so each file's record is read on its own.
DocumentRecord ReadDocument(const QString& path)
{
    DocumentRecord record;
    record.sum.setFilename(path);
    // Texts are read only as far as a name can use them.
    record.loaded = record.sum.LoadSummary(MaxMetadataTextChars) == 0;
    return record;
}

// An unread summary does not resolve. Otherwise the property text is returned as it is, even when
// it is empty.
template <const QString& (clsFileSum::*Property)() const>
VariableValue Text(const DocumentRecord& doc, const VariableRequest&)
{
    if (!doc.loaded)
        return std::nullopt;
    return (doc.sum.*Property)();
}

// A count the document does not have, also of a file whose summary cannot be read
// (not a compound document at all), is 0 and resolves.
template <std::int32_t (clsFileSum::*Property)() const>
VariableValue Count(const DocumentRecord& doc, const VariableRequest&)
{
    return QString::number((doc.sum.*Property)());
}

VariableValue TotalEditTime(const DocumentRecord& doc, const VariableRequest&)
{
    // The edit time is optional: when it is absent, or the summary is unread, the variable does
    // not resolve.
    if (!doc.loaded || !doc.sum.TotalEditTime())
        return std::nullopt;
    return QString::number(*doc.sum.TotalEditTime());
}

VariableValue Version(const DocumentRecord& doc, const VariableRequest&)
{
    if (!doc.loaded)
        return std::nullopt;
    // Each "/" becomes "-", so "1/2" gives "1-2". This keeps the digits apart after the name is
    // cleaned.
    return QString(doc.sum.Version()).replace(u'/', u'-');
}

template <const std::optional<QDateTime>& (clsFileSum::*Property)() const>
VariableValue DatePart(const DocumentRecord& doc, const VariableRequest& request)
{
    // An unread summary or an absent date does not resolve. Only the date part of the stored
    // QDateTime is formatted, in the request's layout, with no conversion between time zones.
    if (!doc.loaded || !(doc.sum.*Property)())
        return std::nullopt;
    return FormatDateLayout((doc.sum.*Property)()->date(), request.layout);
}

template <const std::optional<QDateTime>& (clsFileSum::*Property)() const>
VariableValue TimePart(const DocumentRecord& doc, const VariableRequest& request)
{
    if (!doc.loaded || !(doc.sum.*Property)())
        return std::nullopt;
    return FormatTimeLayout((doc.sum.*Property)()->time(), request.layout);
}

using S = clsFileSum;
// Under the "doc_" prefix these become "doc_author", "doc_date_saved" and so on.
const TableVariableGroup<DocumentRecord>::Row DocumentRows[] = {
    {u"application", &Text<&S::Application>},
    {u"title", &Text<&S::Title>},
    {u"subject", &Text<&S::Subject>},
    {u"author", &Text<&S::Author>},
    {u"manager", &Text<&S::Manager>},
    {u"company", &Text<&S::Company>},
    {u"category", &Text<&S::Category>},
    {u"keywords", &Text<&S::Keywords>},
    {u"comments", &Text<&S::Comments>},
    {u"template", &Text<&S::Template>},
    {u"last_edited_by", &Text<&S::LastEditedBy>},
    {u"presentation_format", &Text<&S::PresentationFormat>},
    {u"revision_num", &Text<&S::RevisionNumber>},
    {u"presentation_notes", &Text<&S::PresentationNotes>},
    {u"byte_count", &Count<&S::ByteCount>},
    {u"char_count", &Count<&S::CharacterCount>},
    {u"allchars_count", &Count<&S::CharacterCountWithSpaces>},
    {u"line_count", &Count<&S::LineCount>},
    {u"page_count", &Count<&S::PageCount>},
    {u"paragraph_count", &Count<&S::ParagraphCount>},
    {u"slide_count", &Count<&S::SlideCount>},
    {u"word_count", &Count<&S::WordCount>},
    {u"multimedia_clips", &Count<&S::MultimediaClips>},
    {u"hidden_slides", &Count<&S::HiddenSlides>},
    {u"total_edit_time", &TotalEditTime},
    {u"version", &Version},
    {u"date_created", &DatePart<&S::DateCreated>, DateLayouts},
    {u"date_printed", &DatePart<&S::DateLastPrinted>, DateLayouts},
    {u"date_saved", &DatePart<&S::DateLastSaved>, DateLayouts},
    {u"time_created", &TimePart<&S::DateCreated>, TimeLayouts},
    {u"time_printed", &TimePart<&S::DateLastPrinted>, TimeLayouts},
    {u"time_saved", &TimePart<&S::DateLastSaved>, TimeLayouts},
};

} // namespace

const VariableGroup& DocumentVariableGroup()
{
    // ReadDocument supplies each file's record to the rows.
    static const TableVariableGroup<DocumentRecord> group(u"doc_", &ReadDocument, DocumentRows,
                                                           RecordLifetime::KeptWithFile);
    return group;
}

} // namespace quelt
