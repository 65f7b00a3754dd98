#pragma once
// Building texts from pieces with one copy per piece, for loops that build a
// name per item: QString's own append and operator% carry more bookkeeping
// per call than the copy of a short piece costs.

#include <QString>
#include <QStringView>

#include <algorithm>
#include <initializer_list>

namespace quelt {

/// a == b, answered at once when both view the same characters: the folder
/// texts a run compares item by item are mostly one shared string.
inline bool SameText(QStringView a, QStringView b)
{
    return (a.data() == b.data() && a.size() == b.size()) || a == b;
}

namespace detail {

inline qsizetype TotalSize(std::initializer_list<QStringView> pieces)
{
    qsizetype size = 0;
    for (const QStringView piece : pieces)
        size += piece.size();
    return size;
}

// Writes the pieces one after the other into `out`, which holds their total size.
inline void CopyPieces(QString& out, std::initializer_list<QStringView> pieces)
{
    char16_t* at = reinterpret_cast<char16_t*>(out.data());
    for (const QStringView piece : pieces)
        at = std::copy(piece.utf16(), piece.utf16() + piece.size(), at);
}

} // namespace detail

/// The pieces one after the other, in one allocation.
inline QString JoinText(std::initializer_list<QStringView> pieces)
{
    QString out(detail::TotalSize(pieces), Qt::Uninitialized);
    detail::CopyPieces(out, pieces);
    return out;
}

/// `out` becomes the pieces one after the other; no allocation while `out` is
/// unshared and has room. No piece may view `out` itself.
inline void FillText(QString& out, std::initializer_list<QStringView> pieces)
{
    out.resize(detail::TotalSize(pieces));
    detail::CopyPieces(out, pieces);
}

/// Appends `piece` to `out`; no allocation while `out` is unshared and has room.
/// `piece` must not view `out` itself: growing `out` may move its text.
inline void AppendText(QString& out, QStringView piece)
{
    if (piece.isEmpty())
        return;
    const qsizetype at = out.size();
    out.resize(at + piece.size());
    std::copy(piece.utf16(), piece.utf16() + piece.size(), reinterpret_cast<char16_t*>(out.data()) + at);
}

} // namespace quelt
