/*
 * Maps text to lower, folded or upper case by scanning for the first ASCII letter that changes and
 * copying only from there on. Any unit at or above 0x80 hands the whole text to Qt's Unicode
 * mapping. The QString overloads pass the string itself, so a text with nothing to change comes
 * back as that string.
 */
#include "base/TextCase.h"

#include <algorithm>

namespace quelt {
namespace {

enum class Mapping { Lower, Folded, Upper };

// `whole`, when given, is the string `text` views: returned as it is when no
// letter changes.
QString MapCase(QStringView text, const QString* whole, Mapping mapping)
{
    // The fallback for non-ASCII text; it restarts from the full text, so any ASCII prefix already
    // copied is dropped.
    auto unicode = [&] {
        QString copy = whole ? *whole : text.toString();
        switch (mapping) {
        case Mapping::Lower:
            return std::move(copy).toLower();
        case Mapping::Folded:
            return std::move(copy).toCaseFolded();
        case Mapping::Upper:
            break;
        }
        return std::move(copy).toUpper();
    };
    // The ASCII letters that change: A-Z, or a-z for upper case.
    const char16_t first = mapping == Mapping::Upper ? u'a' : u'A';
    const char16_t last = mapping == Mapping::Upper ? u'z' : u'Z';
    const char16_t* in = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
    for (; i < size; ++i) {
        if (in[i] >= 0x80)
            return unicode();
        if (in[i] >= first && in[i] <= last)
            break;
    }
    // No letter changes: for Lower, "abc_1" is returned as it is.
    if (i == size)
        return whole ? *whole : text.toString();
    QString out(size, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    // The units before i hold no letter to change, so they are copied unchanged.
    std::copy(in, in + i, o);
    for (; i < size; ++i) {
        const char16_t c = in[i];
        if (c >= 0x80)
            return unicode();
        // Flipping bit 0x20 swaps ASCII case: 'A' (0x41) becomes 'a' (0x61).
        o[i] = c >= first && c <= last ? char16_t(c ^ 0x20) : c;
    }
    return out;
}

} // namespace

QString LowerCase(const QString& text)
{
    return MapCase(text, &text, Mapping::Lower);
}

QString LowerCase(QStringView text)
{
    return MapCase(text, nullptr, Mapping::Lower);
}

QString CaseFolded(const QString& text)
{
    return MapCase(text, &text, Mapping::Folded);
}

QString UpperCase(const QString& text)
{
    return MapCase(text, &text, Mapping::Upper);
}

} // namespace quelt
