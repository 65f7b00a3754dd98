#pragma once
// Folder boxes that take a folder dropped from a file manager (text/uri-list):
// the first dropped item counts, and only when it is an existing folder. Drops
// without local files are left to the box itself (plain text).

#include <QString>
#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;

namespace quelt {

/// The local paths of a drop, in order.
QStringList DroppedLocalPaths(const QMimeData* mime);

/// The first dropped item when it is an existing folder, else an empty text.
QString FirstDroppedFolder(const QMimeData* mime);

/// Makes `box` take folder drops: `onFolder` gets the dropped folder.
void AcceptFolderDrops(QWidget* box, std::function<void(const QString&)> onFolder);

} // namespace quelt
