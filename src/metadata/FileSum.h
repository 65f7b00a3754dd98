#pragma once
// The summary and statistics properties of an OLE compound document (title,
// author, counts, dates, ...): read all at once, a few changed by callers, and
// the changed ones written back through a new copy of the document that then
// replaces it, so a failed write leaves the document as it was.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace quelt {

class clsFileSum {
public:
    /// SaveSummary's answer when no document is open.
    static constexpr int NotOpenCode = 9999;

    const QString& Filename() const { return filename_; }
    void setFilename(const QString& path) { filename_ = path; }

    /// Opens Filename and reads every property. 0 on success, otherwise the
    /// failure's code (53 missing, 70 not readable, 321 not a compound document).
    int LoadSummary();
    /// LoadSummary for callers that only read (names): every text is cut to its
    /// first `maxTextChars` code units, read from no more bytes than they take,
    /// and the object stays closed (SaveSummary answers NotOpenCode), so a cut
    /// text is never written back.
    int LoadSummary(qsizetype maxTextChars);
    /// Writes Title, Subject, Author, Manager, Company, Category, Keywords,
    /// Comments and LastEditedBy where they differ from the document's current
    /// values; nothing when none differs. 0, NotOpenCode, or the failure's code.
    int SaveSummary();
    /// Forgets the open document; SaveSummary then answers NotOpenCode.
    void CloseFile() { opened_ = false; }

    const QString& Application() const { return application_; }
    const QString& Title() const { return title_; }
    const QString& Subject() const { return subject_; }
    const QString& Author() const { return author_; }
    const QString& Manager() const { return manager_; }
    const QString& Company() const { return company_; }
    const QString& Category() const { return category_; }
    const QString& Keywords() const { return keywords_; }
    const QString& Comments() const { return comments_; }
    const QString& Template() const { return template_; }
    const QString& LastEditedBy() const { return lastEditedBy_; }
    const QString& PresentationFormat() const { return presentationFormat_; }
    const QString& RevisionNumber() const { return revisionNumber_; }
    const QString& Version() const { return version_; }
    const QString& PresentationNotes() const { return presentationNotes_; }
    std::int32_t HiddenSlides() const { return hiddenSlides_.toInt(); }
    std::int32_t ByteCount() const { return byteCount_; }
    std::int32_t CharacterCount() const { return characterCount_; }
    std::int32_t CharacterCountWithSpaces() const { return characterCountWithSpaces_; }
    std::int32_t LineCount() const { return lineCount_; }
    std::int32_t PageCount() const { return pageCount_; }
    std::int32_t ParagraphCount() const { return paragraphCount_; }
    std::int32_t SlideCount() const { return slideCount_; }
    std::int32_t WordCount() const { return wordCount_; }
    std::int32_t MultimediaClips() const { return multimediaClips_; }
    const std::optional<QDateTime>& DateCreated() const { return dateCreated_; }
    const std::optional<QDateTime>& DateLastPrinted() const { return dateLastPrinted_; }
    const std::optional<QDateTime>& DateLastSaved() const { return dateLastSaved_; }
    /// Total editing time in seconds.
    const std::optional<std::int64_t>& TotalEditTime() const { return totalEditTime_; }
    /// The user-defined properties: name and value.
    const std::vector<std::pair<QString, QVariant>>& CustomProperties() const { return customProperties_; }

    void setTitle(const QString& v) { title_ = v; }
    void setSubject(const QString& v) { subject_ = v; }
    void setAuthor(const QString& v) { author_ = v; }
    void setManager(const QString& v) { manager_ = v; }
    void setCompany(const QString& v) { company_ = v; }
    void setCategory(const QString& v) { category_ = v; }
    void setKeywords(const QString& v) { keywords_ = v; }
    void setComments(const QString& v) { comments_ = v; }
    void setLastEditedBy(const QString& v) { lastEditedBy_ = v; }

private:
    void clear();
    int load(qsizetype maxTextChars);

    QString filename_;
    QString openedPath_;
    bool opened_ = false;
    QString application_, title_, subject_, author_, manager_, company_, category_, keywords_, comments_,
        template_, lastEditedBy_, presentationFormat_, revisionNumber_, version_, presentationNotes_, hiddenSlides_;
    std::int32_t byteCount_ = 0, characterCount_ = 0, characterCountWithSpaces_ = 0, lineCount_ = 0,
                 pageCount_ = 0, paragraphCount_ = 0, slideCount_ = 0, wordCount_ = 0, multimediaClips_ = 0;
    std::optional<QDateTime> dateCreated_, dateLastPrinted_, dateLastSaved_;
    std::optional<std::int64_t> totalEditTime_;
    std::vector<std::pair<QString, QVariant>> customProperties_;
};

} // namespace quelt
