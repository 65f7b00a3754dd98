/*
 * Looks up the program's icon in the desktop theme by its id. The fallback is one icon built from
 * four bundled PNG sizes.
 */
#include "ui/ProgramIcon.h"

namespace quelt {
namespace {

const QString IconName = QStringLiteral("io.github.quelt.Quelt");
constexpr int BuiltInSizes[] = {32, 64, 128, 256};

QIcon BuiltInIcon()
{
    QIcon icon;
    // Each file is registered at its own size, so Qt can pick the nearest one for the size asked.
    for (int size : BuiltInSizes)
        icon.addFile(QStringLiteral(":/icons/quelt-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

QIcon ProgramIcon()
{
    return QIcon::fromTheme(IconName, BuiltInIcon());
}

} // namespace quelt
