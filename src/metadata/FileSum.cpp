/*
 * Reads the summary and document summary property sets of an OLE compound file into a clsFileSum,
 * and writes changed texts back. OpenSummaries opens the file, the compound file over it and both
 * root streams, and the small accessors read from each stream's first section. load copies every
 * property into fields. SaveSummary opens the document again and edits only the texts that differ.
 * It writes a copy holding the changed streams, reads the copy back to check the nine writable
 * texts, and only then lets it replace the document.
 */
#include "metadata/FileSum.h"

#include "metadata/ByteSource.h"
#include "metadata/General.h"
#include "metadata/OleCompoundFile.h"
#include "metadata/PropertySet.h"
#include "platform/ItemFile.h"

#include <map>

namespace quelt {
namespace {

using platform::ItemFile;

const QString SummaryStream = QStringLiteral("\u0005SummaryInformation");
const QString DocumentSummaryStream = QStringLiteral("\u0005DocumentSummaryInformation");

enum class Set { Summary, DocumentSummary };

// Property identifiers of the summary information section (PIDSI_*) and of the
// document summary section (PIDDSI_*).
enum SummaryId : std::uint32_t {
    PidTitle = 2, PidSubject = 3, PidAuthor = 4, PidKeywords = 5, PidComments = 6, PidTemplate = 7,
    PidLastAuthor = 8, PidRevNumber = 9, PidEditTime = 10, PidLastPrinted = 11, PidCreated = 12,
    PidLastSaved = 13, PidPageCount = 14, PidWordCount = 15, PidCharCount = 16, PidAppName = 18,
};
enum DocumentId : std::uint32_t {
    PidCategory = 2, PidPresentationFormat = 3, PidByteCount = 4, PidLineCount = 5, PidParagraphCount = 6,
    PidSlideCount = 7, PidNoteCount = 8, PidHiddenCount = 9, PidClipCount = 10, PidManager = 14,
    PidCompany = 15, PidCharCountWithSpaces = 17, PidVersion = 23,
};
// FILETIME counts 100-nanosecond units, 10,000,000 per second, so 36,000,000,000 units of edit
// time become 3600 seconds.
constexpr std::int64_t FileTimeUnitsPerSecond = 10'000'000;
// The limit handed to readStream for each property stream: 16 << 20 = 16,777,216 bytes.
constexpr std::int64_t MaxPropertyStreamBytes = 16 << 20;

// The two property sets of a document, as found in it.
struct Summaries {
    std::optional<PropertySetStream> summary;
    std::optional<PropertySetStream> document;

    // Standard properties come only from a stream's first section. A missing stream, or one with
    // no sections, gives nullptr, which the accessors below read as absent.
    const PropertySection* section(Set set) const
    {
        const auto& stream = set == Set::Summary ? summary : document;
        return stream && !stream->sections.empty() ? &stream->sections.front() : nullptr;
    }
};

struct OpenDocument {
    // file is declared before ole, so it is built first and destroyed last. ole is opened over a
    // FileSource that refers to it.
    ItemFile file;
    OleCompoundFile ole;
    Summaries sets;
};

// Opens a document and parses its property sets. A stream that is there but
// cannot be read is a failure: writing over it could lose what it holds.
int OpenSummaries(const QString& path, OpenDocument& doc)
{
    if (!doc.file.open(path))
        return doc.file.error();
    if (const int status = doc.ole.open(FileSource(doc.file)))
        return status;
    // A missing stream is not an error and leaves `into` empty. A stream that is found but cannot
    // be read or parsed fails the whole open with InvalidFileFormatCode, and after a summary
    // failure the document summary stream is never looked at.
    const auto load = [&](const QString& name, std::optional<PropertySetStream>& into) {
        const int index = doc.ole.findRootStream(name);
        if (index < 0)
            return true;
        const auto bytes = doc.ole.readStream(index, MaxPropertyStreamBytes);
        if (!bytes)
            return false;
        into = ParsePropertySetStream(*bytes);
        return into.has_value();
    };
    if (!load(SummaryStream, doc.sets.summary) || !load(DocumentSummaryStream, doc.sets.document))
        return InvalidFileFormatCode;
    return 0;
}

// A missing section or property gives an empty text. SaveSummary therefore treats an absent
// property and an empty one as equal, and writes nothing when asked to set an empty value that is
// not there. A maxChars of -1 reads the text uncut.
QString TextOf(const Summaries& sets, Set set, std::uint32_t id, qsizetype maxChars = -1)
{
    const PropertySection* s = sets.section(set);
    return s ? PropertyText(*s, id, maxChars).value_or(QString()) : QString();
}

std::optional<std::int64_t> IntegerOf(const Summaries& sets, Set set, std::uint32_t id)
{
    const PropertySection* s = sets.section(set);
    return s ? PropertyInteger(*s, id) : std::nullopt;
}

std::optional<QDateTime> DateOf(const Summaries& sets, std::uint32_t id)
{
    const PropertySection* s = sets.section(Set::Summary);
    const auto time = s ? PropertyFileTime(*s, id) : std::nullopt;
    return time ? FileTimeToDateTime(*time) : std::nullopt;
}

} // namespace

void clsFileSum::clear()
{
    // filename_, openedPath_ and opened_ are kept; every property returns to empty, zero or unset.
    application_ = title_ = subject_ = author_ = manager_ = company_ = category_ = keywords_ = comments_ =
        template_ = lastEditedBy_ = presentationFormat_ = revisionNumber_ = version_ = presentationNotes_ =
            hiddenSlides_ = QString();
    byteCount_ = characterCount_ = characterCountWithSpaces_ = lineCount_ = pageCount_ = paragraphCount_ =
        slideCount_ = wordCount_ = multimediaClips_ = 0;
    dateCreated_ = dateLastPrinted_ = dateLastSaved_ = std::nullopt;
    totalEditTime_ = std::nullopt;
    customProperties_.clear();
}

int clsFileSum::LoadSummary()
{
    return load(-1);
}

int clsFileSum::LoadSummary(qsizetype maxTextChars)
{
    // A negative cap becomes 0, so that -1 stays the uncut case of the other overload. opened_ is
    // then cleared whatever load returned.
    const int status = load(std::max<qsizetype>(maxTextChars, 0));
    opened_ = false;
    return status;
}

int clsFileSum::load(qsizetype maxTextChars)
{
    // The object is closed and cleared before opening, so a failed load leaves the defaults in
    // place and SaveSummary answering NotOpenCode.
    opened_ = false;
    clear();
    OpenDocument doc;
    if (const int status = OpenSummaries(filename_, doc))
        return status;
    opened_ = true;
    // SaveSummary writes to the path read here, even if setFilename changes Filename later.
    openedPath_ = filename_;
    const Summaries& s = doc.sets;

    const std::pair<QString*, std::pair<Set, std::uint32_t>> texts[] = {
        {&application_, {Set::Summary, PidAppName}}, {&title_, {Set::Summary, PidTitle}},
        {&subject_, {Set::Summary, PidSubject}}, {&author_, {Set::Summary, PidAuthor}},
        {&manager_, {Set::DocumentSummary, PidManager}}, {&company_, {Set::DocumentSummary, PidCompany}},
        {&category_, {Set::DocumentSummary, PidCategory}}, {&keywords_, {Set::Summary, PidKeywords}},
        {&comments_, {Set::Summary, PidComments}}, {&template_, {Set::Summary, PidTemplate}},
        {&lastEditedBy_, {Set::Summary, PidLastAuthor}},
        {&presentationFormat_, {Set::DocumentSummary, PidPresentationFormat}},
        {&revisionNumber_, {Set::Summary, PidRevNumber}},
    };
    // Application, Template, PresentationFormat and RevisionNumber are read here but are not among
    // the texts SaveSummary writes.
    for (const auto& [field, where] : texts)
        *field = TextOf(s, where.first, where.second, maxTextChars);

    const std::pair<std::int32_t*, std::pair<Set, std::uint32_t>> counts[] = {
        {&byteCount_, {Set::DocumentSummary, PidByteCount}}, {&characterCount_, {Set::Summary, PidCharCount}},
        {&characterCountWithSpaces_, {Set::DocumentSummary, PidCharCountWithSpaces}},
        {&lineCount_, {Set::DocumentSummary, PidLineCount}}, {&pageCount_, {Set::Summary, PidPageCount}},
        {&paragraphCount_, {Set::DocumentSummary, PidParagraphCount}},
        {&slideCount_, {Set::DocumentSummary, PidSlideCount}}, {&wordCount_, {Set::Summary, PidWordCount}},
        {&multimediaClips_, {Set::DocumentSummary, PidClipCount}},
    };
    for (const auto& [field, where] : counts)
        *field = std::int32_t(IntegerOf(s, where.first, where.second).value_or(0));
    // Notes and hidden slides stay empty texts when absent, and HiddenSlides() then gives 0
    // through toInt.
    if (const auto notes = IntegerOf(s, Set::DocumentSummary, PidNoteCount))
        presentationNotes_ = QString::number(*notes);
    if (const auto hidden = IntegerOf(s, Set::DocumentSummary, PidHiddenCount))
        hiddenSlides_ = QString::number(*hidden);
    // The application's version: major in the high word, minor in the low one.
    if (const auto v = IntegerOf(s, Set::DocumentSummary, PidVersion))
        version_ = QStringLiteral("%1.%2").arg((std::uint32_t(*v) >> 16) & 0xFFFF).arg(std::uint32_t(*v) & 0xFFFF);

    dateCreated_ = DateOf(s, PidCreated);
    dateLastPrinted_ = DateOf(s, PidLastPrinted);
    dateLastSaved_ = DateOf(s, PidLastSaved);
    if (const PropertySection* summary = s.section(Set::Summary)) {
        if (const auto edit = PropertyFileTime(*summary, PidEditTime))
            totalEditTime_ = std::int64_t(*edit / FileTimeUnitsPerSecond);
    }
    if (s.document) {
        // Every section with the user-defined format ID is read, and a later one replaces an
        // earlier one's list.
        for (const PropertySection& section : s.document->sections) {
            if (section.fmtid == UserDefinedFmtid())
                customProperties_ = UserDefinedProperties(section, maxTextChars);
        }
    }
    return 0;
}

int clsFileSum::SaveSummary()
{
    if (!opened_)
        return NotOpenCode;
    struct WritableProperty {
        QString clsFileSum::*member;
        Set set;
        std::uint32_t id;
    };
    // The nine properties callers may set, in the order they are compared and written.
    const WritableProperty writable[] = {
        {&clsFileSum::title_, Set::Summary, PidTitle},
        {&clsFileSum::subject_, Set::Summary, PidSubject},
        {&clsFileSum::author_, Set::Summary, PidAuthor},
        {&clsFileSum::manager_, Set::DocumentSummary, PidManager},
        {&clsFileSum::company_, Set::DocumentSummary, PidCompany},
        {&clsFileSum::category_, Set::DocumentSummary, PidCategory},
        {&clsFileSum::keywords_, Set::Summary, PidKeywords},
        {&clsFileSum::comments_, Set::Summary, PidComments},
        {&clsFileSum::lastEditedBy_, Set::Summary, PidLastAuthor},
    };
    // The document is parsed again instead of reusing load's data, so each text is compared with
    // what the file holds now.
    OpenDocument doc;
    if (const int status = OpenSummaries(openedPath_, doc))
        return status;
    Summaries& sets = doc.sets;
    bool summaryChanged = false, documentChanged = false;
    for (const WritableProperty& p : writable) {
        const QString& wanted = this->*p.member;
        // Texts that already match are skipped. When none differs, the method returns 0 without
        // creating a copy.
        if (TextOf(sets, p.set, p.id) == wanted)
            continue;
        auto& stream = p.set == Set::Summary ? sets.summary : sets.document;
        // A set the document lacks is created by NewPropertySetStream with that set's format ID.
        if (!stream)
            stream = NewPropertySetStream(p.set == Set::Summary ? SummaryInformationFmtid() : DocumentSummaryFmtid());
        // This check comes before anything is written, so the failure leaves the document
        // untouched.
        if (stream->sections.empty())
            return InvalidFileFormatCode;
        SetPropertyText(stream->sections.front(), p.id, wanted);
        (p.set == Set::Summary ? summaryChanged : documentChanged) = true;
    }
    if (!summaryChanged && !documentChanged)
        return 0;

    // Only the changed streams go to writeCopy, keyed by stream name.
    std::map<QString, QByteArray> replaced;
    if (summaryChanged)
        replaced[SummaryStream] = FormatPropertySetStream(*sets.summary);
    if (documentChanged)
        replaced[DocumentSummaryStream] = FormatPropertySetStream(*sets.document);

    ItemFile copy;
    if (!copy.createTemporaryBeside(openedPath_))
        return FileAccessCode;
    if (const int status = doc.ole.writeCopy(copy, replaced)) {
        copy.discardTemporary();
        return status;
    }
    // The copy must read back with the values written before it replaces the document.
    OpenDocument check;
    if (OpenSummaries(copy.tempPath(), check) != 0) {
        copy.discardTemporary();
        return InvalidFileFormatCode;
    }
    // All nine texts are compared, changed or not. A copy that lost or altered any of them is
    // discarded, and the document stays as it was.
    for (const WritableProperty& p : writable) {
        if (TextOf(check.sets, p.set, p.id) != this->*p.member) {
            copy.discardTemporary();
            return InvalidFileFormatCode;
        }
    }
    check.file.close();
    doc.file.close();
    if (!copy.replace(openedPath_))
        return copy.error();
    return 0;
}

} // namespace quelt
