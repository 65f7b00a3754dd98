#include "metadata/NameCleaning.h"

#include "base/Settings.h"

#include <algorithm>
#include <array>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    if (!ScanName(text).invalid) // most names: one fast pass, the text itself
        return text;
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

#if defined(__SSE2__)
// 8 characters at once: lanes set where a character is a control character or
// one of ForbiddenNameChars, and where it is "%".
struct ScanLanes {
    __m128i invalid = _mm_setzero_si128();
    __m128i percent = _mm_setzero_si128();

    template <std::size_t... I>
    void add(__m128i v, std::index_sequence<I...>)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i last = _mm_set1_epi16(0x1F);
        // u <= 0x1F exactly when the saturated u - 0x1F is 0; C1 controls likewise after - 0x80.
        const __m128i c0 = _mm_cmpeq_epi16(_mm_subs_epu16(v, last), zero);
        const __m128i c1 = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, _mm_set1_epi16(0x80)), last), zero);
        invalid = _mm_or_si128(invalid, _mm_or_si128(c0, c1));
        ((invalid = _mm_or_si128(invalid, _mm_cmpeq_epi16(v, _mm_set1_epi16(short(ForbiddenNameChars[I]))))), ...);
        percent = _mm_or_si128(percent, _mm_cmpeq_epi16(v, _mm_set1_epi16(short(u'%'))));
    }
};
#endif

} // namespace

// This runs after every rule on every name: eight characters per step where
// the processor allows, the rest one by one.
NameScan ScanName(QStringView text)
{
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool invalid = false;
    bool percent = false;
#if defined(__SSE2__)
    ScanLanes lanes;
    for (; i + 8 <= n; i += 8)
        lanes.add(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)),
                  std::make_index_sequence<std::size(ForbiddenNameChars) - 1>{});
    invalid = _mm_movemask_epi8(lanes.invalid) != 0;
    percent = _mm_movemask_epi8(lanes.percent) != 0;
#endif
    for (; i < n; ++i) {
        invalid = invalid || IsInvalidNameChar(p[i]);
        percent = percent || p[i] == u'%';
    }
    return {percent, invalid};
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
