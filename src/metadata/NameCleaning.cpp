#include "metadata/NameCleaning.h"

#include "base/Settings.h"

#include <algorithm>
#include <array>

namespace quelt {
namespace {

// The nine visible characters a name may not hold (besides the control characters).
constexpr char16_t ForbiddenNameChars[] = u"/\\:*?\"<>|";

constexpr std::array<bool, 128> MakeInvalidCharTable()
{
    std::array<bool, 128> table{};
    for (int c = 0; c < 32; ++c)
        table[std::size_t(c)] = true;
    for (const char16_t* p = ForbiddenNameChars; *p; ++p)
        table[*p] = true;
    return table;
}
constexpr std::array<bool, 128> InvalidCharTable = MakeInvalidCharTable();

// C0 (0-31) and C1 (128-159) control characters: invisible in a name.
bool IsControlChar(char16_t c) { return c < 32 || (c >= 0x80 && c <= 0x9F); }
bool IsInvalidNameChar(char16_t c) { return c < 128 ? InvalidCharTable[c] : IsControlChar(c); }

// The character that replaces a forbidden one: the first code point of
// replaceWith, or "_" when that is missing or itself not allowed in a name.
QString ReplacementFor(const ExpansionOptions& options)
{
    const QString& with = options.replaceWith;
    if (with.isEmpty())
        return QStringLiteral("_");
    const qsizetype length = with.size() > 1 && with.at(0).isHighSurrogate() && with.at(1).isLowSurrogate() ? 2 : 1;
    if (length == 1 && IsInvalidNameChar(with.at(0).unicode()))
        return QStringLiteral("_");
    return with.left(length);
}

} // namespace

ExpansionOptions ExpansionOptionsFromSettings()
{
    const Settings& settings = AppSettings();
    return {settings.ReplaceInvalidChars, settings.ReplaceWith, settings.EnableLogging};
}

QString FixInvalidChars(const QString& text)
{
    return FixInvalidChars(text, ExpansionOptionsFromSettings());
}

QString FixInvalidChars(const QString& text, const ExpansionOptions& options)
{
    const auto firstInvalid = std::find_if(text.cbegin(), text.cend(),
                                           [](QChar c) { return IsInvalidNameChar(c.unicode()); });
    if (firstInvalid == text.cend())
        return text;
    const QString replacement = options.replaceInvalidChars ? ReplacementFor(options) : QString();
    QString out;
    out.reserve(text.size());
    out.append(QStringView(text.cbegin(), firstInvalid));
    for (auto it = firstInvalid; it != text.cend(); ++it) {
        const char16_t c = it->unicode();
        if (!IsInvalidNameChar(c))
            out.append(*it);
        else if (!IsControlChar(c))
            out.append(replacement);
    }
    return out;
}

namespace {

// Per ASCII character, what ScanName notes: bit 0 cannot be in a name, bit 1 "%".
constexpr unsigned char InvalidBit = 1;
constexpr unsigned char PercentBit = 2;
constexpr std::array<unsigned char, 128> MakeScanTable()
{
    std::array<unsigned char, 128> table{};
    for (std::size_t c = 0; c < 128; ++c)
        table[c] = InvalidCharTable[c] ? InvalidBit : 0;
    table[u'%'] = PercentBit;
    return table;
}
constexpr std::array<unsigned char, 128> ScanTable = MakeScanTable();

} // namespace

NameScan ScanName(QStringView text)
{
    unsigned found = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        found |= u < 128 ? ScanTable[u] : (IsControlChar(u) ? InvalidBit : 0);
    }
    return {(found & PercentBit) != 0, (found & InvalidBit) != 0};
}

bool IsReservedName(QStringView name)
{
    return name == u"." || name == u"..";
}

QString GetFileExtension(const QString& text)
{
    const qsizetype dot = text.lastIndexOf(u'.');
    return dot < 0 ? QString() : text.mid(dot + 1);
}

QString GetFileTitle(const QString& text)
{
    const qsizetype dot = text.lastIndexOf(u'.');
    return dot < 0 ? text : text.left(dot);
}

} // namespace quelt
