#include "metadata/NameCleaning.h"

#include "base/Settings.h"

#include <algorithm>
#include <array>
#include <iterator>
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
// 16 characters at once, narrowed to bytes: a character above U+00FF becomes
// 0xFF, which like every character from U+00A0 on may stand in a name. Lanes
// are set where a byte is a control character or one of ForbiddenNameChars,
// and where it is "%".
struct ScanLanes {
    __m128i invalid = _mm_setzero_si128();
    __m128i percent = _mm_setzero_si128();

    static __m128i Narrowed(const char16_t* p)
    {
        const __m128i top = _mm_set1_epi16(0xFF);
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
        // min(u, 0xFF) as u - saturated(u - 0xFF); then every lane fits a byte.
        return _mm_packus_epi16(_mm_subs_epu16(a, _mm_subs_epu16(a, top)), _mm_subs_epu16(b, _mm_subs_epu16(b, top)));
    }

    template <std::size_t... I>
    void add(const char16_t* p, std::index_sequence<I...>)
    {
        const __m128i v = Narrowed(p);
        const __m128i zero = _mm_setzero_si128();
        const __m128i last = _mm_set1_epi8(0x1F);
        // A byte is at most 0x1F exactly when the saturated byte - 0x1F is 0; C1
        // controls (0x80-0x9F) likewise after - 0x80.
        const __m128i c0 = _mm_cmpeq_epi8(_mm_subs_epu8(v, last), zero);
        const __m128i c1 = _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(v, _mm_set1_epi8(char(0x80))), last), zero);
        invalid = _mm_or_si128(invalid, _mm_or_si128(c0, c1));
        ((invalid = _mm_or_si128(invalid, _mm_cmpeq_epi8(v, _mm_set1_epi8(char(ForbiddenNameChars[I]))))), ...);
        percent = _mm_or_si128(percent, _mm_cmpeq_epi8(v, _mm_set1_epi8('%')));
    }
};
#endif

} // namespace

// This runs after every rule on every name: sixteen characters per step where
// the processor allows.
NameScan ScanName(QStringView text)
{
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
#if defined(__SSE2__)
    constexpr qsizetype Step = 16;
    const auto forbidden = std::make_index_sequence<std::size(ForbiddenNameChars) - 1>{};
    ScanLanes lanes;
    if (n >= Step) {
        qsizetype i = 0;
        for (; i + Step <= n; i += Step)
            lanes.add(p + i, forbidden);
        if (i < n)
            lanes.add(p + n - Step, forbidden); // the last characters again, with some seen before
    } else if (n > 0) {
        char16_t padded[Step];
        std::fill(std::begin(padded), std::end(padded), u'a'); // a letter: neither invalid nor "%"
        std::copy(p, p + n, padded);
        lanes.add(padded, forbidden);
    }
    return {_mm_movemask_epi8(lanes.percent) != 0, _mm_movemask_epi8(lanes.invalid) != 0};
#else
    bool invalid = false;
    bool percent = false;
    for (qsizetype i = 0; i < n; ++i) {
        invalid = invalid || IsInvalidNameChar(p[i]);
        percent = percent || p[i] == u'%';
    }
    return {percent, invalid};
#endif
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
