#pragma once
// The folder-path correction of folder mode, shared by the rename run and the
// undo run.

#include "base/PreviewItem.h"
#include "renaming/RenameResult.h"

#include <QHash>
#include <QString>
#include <vector>

namespace quelt {

/// Finds the items that lie inside a folder by their folder path, so a renamed
/// folder costs a look at each distinct folder rather than at every item.
class FolderIndex {
public:
    /// Indexes the first `count` items; an empty index when `enabled` is false.
    FolderIndex(const PreviewArray& items, qsizetype count, bool enabled);

    /// For every item except `self` whose folder begins with `from` (exact
    /// comparison), replaces that beginning by `to`.
    void replacePrefix(PreviewArray& items, qsizetype self, const QString& from, const QString& to);
    /// Whether some indexed item's folder begins with `prefix`.
    bool hasInside(const QString& prefix) const;

private:
    QHash<QString, std::vector<qsizetype>> byFolder_;
};

/// Whether a run of this origin rebuilds the main list (the preview window and the
/// main list do; the wizard and the recovery file leave it alone).
bool RebuildsMainList(RunOrigin origin);

} // namespace quelt
