#include "ui/FolderTreeIcons.h"

#include <QFileInfo>

namespace quelt {

FolderTreeIcons::FolderTreeIcons() : fileIcon_(QFileIconProvider::icon(File)) {}

QIcon FolderTreeIcons::icon(const QFileInfo& info) const
{
    return info.isDir() ? QFileIconProvider::icon(info) : fileIcon_;
}

QString FolderTreeIcons::type(const QFileInfo& info) const
{
    // The tree shows the name column only; the type column is never seen.
    return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
}

} // namespace quelt
