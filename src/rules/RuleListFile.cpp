/*
 * Reads, checks and writes rule list files and moves their rules into and out of a RulesList.
 * Bytes are decoded by platform::DecodeText and split into lines by LineReader. ParseRulesFile
 * classifies the header, then reads four lines per rule for version 2.1 or three for 2.0.
 * RulesFileProblem and ImportRulesFile turn the resulting kind into a message or an import result,
 * while writing goes back through RulesFileLines, always as version 2.1. The folder helpers store
 * and read the RulesFolder setting that the file dialogs start in.
 */
#include "rules/RuleListFile.h"

#include "base/PromptShortcuts.h"
#include "base/UserPrompt.h"
#include "platform/ProgramFiles.h"
#include "rules/RulesList.h"

namespace quelt {

namespace {

// Walks the lines of a decoded text (CR LF, LF or CR); a final line end does not
// start another line, as platform::SplitLines has it.
class LineReader {
public:
    // Holds a reference, so the text must outlive the reader.
    explicit LineReader(const QString& text) : text_(text) {}

    bool atEnd() const { return position_ >= text_.size(); }

    // Copies the line up to the next CR or LF, then skips one line end, counting CR LF as one. For
    // example, "a\r\nb\n" gives "a", then "b", then false, because after the final LF position_
    // equals the size.
    bool next(QString& line)
    {
        if (atEnd())
            return false;
        const qsizetype n = text_.size();
        qsizetype end = position_;
        while (end < n && text_[end] != u'\r' && text_[end] != u'\n')
            ++end;
        line = text_.mid(position_, end - position_);
        if (end < n && text_[end] == u'\r' && end + 1 < n && text_[end + 1] == u'\n')
            ++end;
        position_ = end + 1;
        return true;
    }

private:
    const QString& text_;
    qsizetype position_ = 0;
};

QString FolderOfPath(const QString& path)
{
    // Only "/" counts as a separator, so a path without one gives an empty folder; the folder
    // keeps its trailing slash.
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

// Fields are single lines in the file.
QString OneLine(QString field)
{
    // Each character is replaced rather than removed, so words on either side stay apart; a CR LF
    // pair becomes two spaces.
    field.replace(u'\r', u' ');
    field.replace(u'\n', u' ');
    return field;
}


// Longest part of an unexpected first line quoted in a message.
constexpr qsizetype QuotedHeaderLength = 40;

struct ByteOrderMark {
    QByteArrayView bytes;
    const char* encoding;
};

// Longer marks first: the UTF-32 LE mark starts with the UTF-16 LE one.
constexpr ByteOrderMark ForeignMarks[] = {
    {QByteArrayView("\xFF\xFE\x00\x00", 4), "UTF-32"},
    {QByteArrayView("\x00\x00\xFE\xFF", 4), "UTF-32"},
    {QByteArrayView("\xFF\xFE", 2), "UTF-16"},
    {QByteArrayView("\xFE\xFF", 2), "UTF-16"},
};

// A text encoding the reader cannot take: a UTF-16 or UTF-32 byte-order mark, or
// NUL bytes in the first line (UTF-16 without a mark).
QString ForeignEncoding(QByteArrayView bytes)
{
    for (const ByteOrderMark& mark : ForeignMarks) {
        if (bytes.startsWith(mark.bytes))
            return QString::fromLatin1(mark.encoding);
    }
    // Only the first line is searched for NUL, up to the first LF byte or over all the data when
    // there is none.
    const qsizetype lineEnd = bytes.indexOf('\n');
    if (bytes.first(lineEnd < 0 ? bytes.size() : lineEnd).contains('\0'))
        return QStringLiteral("UTF-16 or another encoding with NUL bytes");
    return {};
}

// Decodes the data only to quote its first line, trimmed and cut to QuotedHeaderLength characters
// plus "..." when longer.
QString FirstLine(QByteArrayView bytes)
{
    const QString text = platform::DecodeText(bytes);
    LineReader reader(text);
    QString line;
    reader.next(line);
    line = line.trimmed();
    return line.size() > QuotedHeaderLength ? line.left(QuotedHeaderLength) + QStringLiteral("...") : line;
}

} // namespace

QString RulesFileProblem(QByteArrayView bytes)
{
    // The encoding test runs before parsing, because UTF-16 or UTF-32 data would otherwise only
    // show up as an unknown header.
    if (bytes.isEmpty())
        return QStringLiteral("it is empty");
    if (bytes.size() > MaxRulesFileBytes)
        return QStringLiteral("it is larger than %1 MiB").arg(MaxRulesFileBytes >> 20);
    if (const QString encoding = ForeignEncoding(bytes); !encoding.isEmpty())
        return QStringLiteral("it is encoded in %1; rule files are UTF-8 (or Windows-1252)").arg(encoding);
    const ParsedRulesFile parsed = ParseRulesFile(bytes);
    switch (parsed.kind) {
    case RulesFileKind::Rules:
        // A header with no rules after it parses as Rules but is still reported, since it gives
        // nothing to import.
        return parsed.rules.empty() ? QStringLiteral("it holds no rules") : QString();
    case RulesFileKind::OlderGeneration:
        return QStringLiteral("it was made by an older version (header \"%1\"), which this version does not read")
            .arg(RulesFileHeaderOld);
    case RulesFileKind::Unknown:
        return QStringLiteral("its first line is \"%1\", not the header \"%2\" or \"%3\"")
            .arg(FirstLine(bytes), RulesFileHeaderV21, RulesFileHeaderV20);
    // Unreadable falls out of the switch and is reported as a file that stops inside a rule.
    case RulesFileKind::Unreadable:
        break;
    }
    return QStringLiteral("it ends in the middle of a rule");
}

ParsedRulesFile ParseRulesFile(QByteArrayView bytes)
{
    ParsedRulesFile parsed;
    // Data that is too large stays Unreadable with no rules.
    if (bytes.size() > MaxRulesFileBytes)
        return parsed;
    const QString text = platform::DecodeText(bytes);
    LineReader reader(text);
    QString header;
    if (!reader.next(header))
        return parsed; // no first line at all
    header = header.trimmed();
    const bool v21 = header == RulesFileHeaderV21;
    if (!v21 && header != RulesFileHeaderV20) {
        // Any header other than the three known ones returns at once, without reading further
        // lines.
        parsed.kind = header == RulesFileHeaderOld ? RulesFileKind::OlderGeneration : RulesFileKind::Unknown;
        return parsed;
    }

    QString category, ruleText, enabled, comment;
    while (!reader.atEnd()) {
        // A category line is present because atEnd was false; the rule then needs its text and
        // enabled lines, plus a comment line in version 2.1.
        reader.next(category);
        if (!reader.next(ruleText) || !reader.next(enabled) || (v21 && !reader.next(comment)))
            return parsed; // the file ends in the middle of a rule
        RuleLine rule;
        rule.category = category.trimmed();
        rule.text = ruleText.trimmed();
        // Anything but "true" in any case, including an empty line, reads as unchecked.
        rule.enabled = enabled.trimmed().toLower() == QLatin1String("true");
        if (v21)
            rule.comment = comment;
        parsed.rules.push_back(std::move(rule));
    }
    // Reached only when the text ends exactly on a rule boundary.
    parsed.kind = RulesFileKind::Rules;
    return parsed;
}

bool IsRulesFile(const QString& path)
{
    QByteArray bytes;
    // Reading one byte past the limit tells an oversized file apart from one of exactly
    // MaxRulesFileBytes.
    if (!platform::ReadWholeFile(path, bytes, MaxRulesFileBytes + 1) || bytes.size() > MaxRulesFileBytes)
        return false;
    const QString text = platform::DecodeText(bytes);
    LineReader reader(text);
    QString header;
    if (!reader.next(header))
        return false;
    header = header.trimmed();
    return header == RulesFileHeaderV21 || header == RulesFileHeaderV20;
}

QStringList RulesFileLines(const std::vector<RuleLine>& rules)
{
    QStringList lines;
    // Four lines per rule plus the header.
    lines.reserve(qsizetype(rules.size()) * 4 + 1);
    lines.append(RulesFileHeaderV21);
    for (const RuleLine& rule : rules) {
        lines.append(OneLine(rule.category.trimmed()));
        lines.append(OneLine(rule.text.trimmed()));
        // Written capitalised; ParseRulesFile lowercases before comparing, so both forms read back
        // as the same flag.
        lines.append(rule.enabled ? QStringLiteral("True") : QStringLiteral("False"));
        lines.append(OneLine(rule.comment.trimmed()));
    }
    return lines;
}

bool WriteRulesFile(const QString& path, const std::vector<RuleLine>& rules)
{
    return platform::WriteTextFile(path, RulesFileLines(rules));
}

ImportResult ImportRulesFile(const QString& path, RulesList& list, UserPrompt& prompt, const QString& mainCaption,
                             ExistingRules existing)
{
    // The question comes before the file is read, so Cancel leaves the list untouched; No clears
    // the list at once, before it is known whether the file can be read.
    if (!list.empty() && existing == ExistingRules::Ask) {
        const PromptAnswer answer = prompt.ask({ImportAppendQuestion, ImportRulesCaption, PromptIcon::Question,
                                                PromptButtons::YesNoCancel, PromptAnswer::Cancel});
        if (answer == PromptAnswer::No)
            list.clear();
        else if (answer != PromptAnswer::Yes)
            return ImportResult::Cancelled;
    }

    QByteArray bytes;
    ParsedRulesFile parsed;
    // A failed read leaves parsed at its default Unreadable kind, which ends in the load error
    // below.
    if (platform::ReadWholeFile(path, bytes, MaxRulesFileBytes + 1))
        parsed = ParseRulesFile(bytes);
    switch (parsed.kind) {
    case RulesFileKind::Rules:
        // Rules are appended one at a time, so observers are told of one insertion per rule.
        for (RuleLine& rule : parsed.rules)
            list.append(rule);
        return ImportResult::Imported;
    case RulesFileKind::OlderGeneration:
        Inform(prompt, RulesFileOlderVersion, mainCaption, PromptIcon::Warning);
        return ImportResult::OlderGeneration;
    case RulesFileKind::Unknown:
        return ImportResult::NotRulesFile;
    case RulesFileKind::Unreadable:
        break;
    }
    list.clear();
    Inform(prompt, RulesFileLoadError, ProgramTitle, PromptIcon::Error);
    return ImportResult::Failed;
}

bool ExportRulesList(const QString& path, const RulesList& list, UserPrompt& prompt)
{
    if (list.empty())
        return false;
    // The folder is remembered before writing, so it is kept even when the write fails.
    RememberRulesFolder(path);
    if (WriteRulesFile(path, list.rules()))
        return true;
    Inform(prompt, RulesFileSaveError, ProgramTitle, PromptIcon::Error);
    return false;
}

void RememberRulesFolder(const QString& chosenPath)
{
    AppSettings().RulesFolder = FolderOfPath(chosenPath);
}

QString RulesDialogFolder()
{
    // With SaveState off the remembered folder is ignored; the fixed folder ends in "/", as
    // FolderOfPath's result does.
    if (AppSettings().SaveState)
        return AppSettings().RulesFolder;
    return platform::ProgramFolder() + QStringLiteral("rules/");
}

} // namespace quelt
