#include "engine/NameValidation.h"

#include "metadata/NameCleaning.h"
#include "platform/NameCodec.h"

namespace quelt {
namespace {

// A UTF-16 code unit never takes more than three bytes in UTF-8 (an escaped byte
// takes one), so shorter names need no encoding to pass the length check.
constexpr qsizetype MaxBytesPerCodeUnit = 3;

bool TooLong(QStringView name)
{
    if (name.size() * MaxBytesPerCodeUnit <= MaxNameBytes)
        return false;
    return platform::EncodeName(name).size() > MaxNameBytes;
}

} // namespace

NameProblem CheckNewName(const QString& newName)
{
    if (newName.isEmpty() || newName.lastIndexOf(u'.') == 0) // GetFileTitle(newName) is empty
        return NameProblem::EmptyTitle;
    const QStringView onDisk = newName.endsWith(u'.') ? QStringView(newName).chopped(1) : QStringView(newName);
    if (IsReservedName(onDisk))
        return NameProblem::Reserved;
    if (TooLong(onDisk))
        return NameProblem::TooLong;
    return NameProblem::None;
}

QString NameProblemText(NameProblem problem)
{
    switch (problem) {
    case NameProblem::None: return {};
    case NameProblem::EmptyTitle: return QStringLiteral("the new name has no title");
    case NameProblem::Reserved: return QStringLiteral("the new name would be \".\" or \"..\"");
    case NameProblem::TooLong:
        return QStringLiteral("File name too long (the new name is over %1 bytes)").arg(MaxNameBytes);
    }
    return {};
}

} // namespace quelt
