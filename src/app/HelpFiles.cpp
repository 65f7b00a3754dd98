#include "app/HelpFiles.h"

#include "platform/ProgramFiles.h"

#include <QFileInfo>

namespace quelt {

QString HelpFolder()
{
    const QString folder = platform::ResourceFolder() + QStringLiteral("help/");
    return QFileInfo::exists(folder + QStringLiteral("index.html")) ? folder : QString();
}

} // namespace quelt
