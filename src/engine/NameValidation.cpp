/*
 * Decides whether a new name can be written to disk and turns the reason an item is invalid into
 * text for the user. CheckNewName tests for an empty title on the name as given, then runs the
 * other checks on the name with one trailing period removed, and returns the first reason it hits.
 * InvalidReasonText looks the reason up in a fixed table and puts the detail where the text holds
 * "%1". The two settings functions screen and clean setting texts that end up inside new names.
 */
#include "engine/NameValidation.h"

#include "base/Settings.h"
#include "metadata/NameCleaning.h"
#include "platform/NameCodec.h"

#include <array>

namespace quelt {
namespace {

// A UTF-16 code unit never takes more than three bytes in UTF-8 (an escaped byte
// takes one), so shorter names need no encoding to pass the length check.
constexpr qsizetype MaxBytesPerCodeUnit = 3;

bool TooLong(QStringView name)
{
    // Example: 85 code units take at most 255 bytes, so such a name passes without encoding; 86
    // may take 258, so only then is the name encoded and its bytes counted.
    if (name.size() * MaxBytesPerCodeUnit <= MaxNameBytes)
        return false;
    return platform::EncodeName(name).size() > MaxNameBytes;
}

// Characters no file name can hold on Linux: the separator and NUL.
bool HoldsImpossibleCharacter(QStringView name)
{
    return name.contains(u'/') || name.contains(QChar(u'\0'));
}

struct ReasonText {
    InvalidReason reason;
    const char16_t* text; // "%1": the detail
};

constexpr ReasonText ReasonTexts[] = {
    {InvalidReason::RuleFailed, u"the rule \"%1\" does not apply to this name"},
    {InvalidReason::NoValue, u"the variable %1 has no value for this item"},
    {InvalidReason::InvalidCharacter, u"the new name holds a character a file name cannot hold (\"/\")"},
    {InvalidReason::Reserved, u"the new name would be \".\" or \"..\""},
    {InvalidReason::TooLong, u"File name too long: the new name is longer than 255 bytes"},
    {InvalidReason::GrewTooLong, u"the new name grew too long (over 65536 characters) and stopped growing"},
    {InvalidReason::EmptyTitle, u"the new name has an empty title"},
    {InvalidReason::SameNewName, u"the same new name as another item"},
    {InvalidReason::ExistsOnDisk, u"the new name exists on disk"},
    {InvalidReason::NoFreeNumber, u"no free number for the duplicated new name"},
    {InvalidReason::UnexpectedError, u"an unexpected error (see the event log)"},
};

} // namespace

InvalidReason CheckNewName(const QString& newName)
{
    // A last period at index 0 leaves nothing before it, so ".txt" and ".hidden" have an empty
    // title, while "a.txt" does not.
    if (newName.isEmpty() || newName.lastIndexOf(u'.') == 0) // GetFileTitle(newName) is empty
        return InvalidReason::EmptyTitle;
    // "a." is checked as "a", but "a.." keeps one period and is checked as "a.".
    const QStringView onDisk = newName.endsWith(u'.') ? QStringView(newName).chopped(1) : QStringView(newName);
    if (HoldsImpossibleCharacter(onDisk))
        return InvalidReason::InvalidCharacter;
    if (IsReservedName(onDisk))
        return InvalidReason::Reserved;
    if (TooLong(onDisk))
        return InvalidReason::TooLong;
    return InvalidReason::None;
}

QString InvalidReasonText(InvalidReason reason, const QString& detail)
{
    // A reason missing from the table, None among them, falls through to the empty result.
    for (const ReasonText& entry : ReasonTexts) {
        if (entry.reason != reason)
            continue;
        QString text = QString::fromUtf16(entry.text);
        // A text without "%1" is returned as it is and ignores the detail.
        return text.contains(u"%1") ? text.arg(detail) : text;
    }
    return {};
}

QString InvalidReasonText(const PreviewItem& item)
{
    if (item.valid)
        return {};
    if (item.reason == InvalidReason::None)
        return QStringLiteral("a rule or a variable failed for this name");
    return InvalidReasonText(item.reason, item.reasonDetail);
}

QString NameSettingsProblem(const Settings& settings)
{
    // ReplaceWith is checked first, so when both settings are bad only its message is returned.
    if (ScanName(settings.ReplaceWith).invalid)
        return QStringLiteral("The character is not valid in filenames!");
    if (ScanName(settings.AutoNumberDuplicated).invalid)
        return QStringLiteral("The auto-number format holds a character that is not valid in filenames "
                              "(/ \\ : * ? \" < > |)!");
    return {};
}

QString CleanedNameSetting(const QString& text)
{
    return FixInvalidChars(text);
}

} // namespace quelt
