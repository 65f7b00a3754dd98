#include "app/HelpFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quelt {

namespace {

const QString IndexPage = QStringLiteral("index.html");

} // namespace

QString InstalledHelpFolder(const QString& executableFolder)
{
    const QString folder = QDir::cleanPath(executableFolder + QStringLiteral("/../share/quelt/help")) + u'/';
    return QFileInfo::exists(folder + IndexPage) ? folder : QString();
}

QString HelpFolder()
{
    if (QString installed = InstalledHelpFolder(QCoreApplication::applicationDirPath()); !installed.isEmpty())
        return installed;
    const QString sources = QStringLiteral(QUELT_HELP_SOURCE_DIR);
    return QFileInfo::exists(sources + IndexPage) ? sources : QString();
}

} // namespace quelt
