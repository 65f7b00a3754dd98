#pragma once
// What folder boxes and item views share: they take a folder dropped from a file manager
// (text/uri-list; the first dropped item counts, and only when it is an existing
// folder; drops without local files are left to the box itself), and Enter moves
// on to the button that uses the folder instead of pressing a dialog's default
// button.

#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;
class QMimeData;
class QWidget;

namespace quelt {

/// The local paths of a drop, in order.
QStringList DroppedLocalPaths(const QMimeData* mime);

/// The first dropped item when it is an existing folder, else an empty text.
QString FirstDroppedFolder(const QMimeData* mime);

/// Makes `box` take folder drops: `onFolder` gets the dropped folder.
void AcceptFolderDrops(QWidget* box, std::function<void(const QString&)> onFolder);

/// Makes `target` take drops of files and folders from a file manager: a drag
/// that carries local paths is accepted and `onDrop` gets its paths in order;
/// other drags are left to `target` itself.
void AcceptLocalPathDrops(QWidget* target, std::function<void(const QStringList&)> onDrop);

/// Enter (or Return) in `box` gives the focus to `next`; leaving the box then
/// finishes its editing as usual.
void EnterMovesFocusTo(QLineEdit* box, QWidget* next);

} // namespace quelt
