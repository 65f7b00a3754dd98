/*
 * Files each item index under its folder path, so a folder rename repoints its contents by
 * scanning distinct folders instead of every item. It also decides which run origins rebuild the
 * main list.
 */
#include "renaming/RunShared.h"

#include <QStringList>

namespace quelt {

bool RebuildsMainList(RunOrigin origin)
{
    return origin == RunOrigin::FromPreviewWindow || origin == RunOrigin::FromMainList;
}

FolderIndex::FolderIndex(const PreviewArray& items, qsizetype count, bool enabled)
{
    if (!enabled)
        return;
    // An item whose folder is an empty string is filed under the empty key like any other path.
    for (qsizetype j = 0; j < count; ++j)
        byFolder_[items[std::size_t(j)].folder].push_back(j);
}

void FolderIndex::replacePrefix(PreviewArray& items, qsizetype self, const QString& from, const QString& to)
{
    QStringList inside;
    for (auto it = byFolder_.cbegin(); it != byFolder_.cend(); ++it) {
        if (it.key().startsWith(from))
            inside.append(it.key());
    }
    // Matching keys are gathered first because re-filing them during the scan would modify the
    // hash while it is being iterated.
    for (const QString& folder : inside) {
        std::vector<qsizetype> members = byFolder_.take(folder);
        // With from "/a/" and to "/b/", folder "/a/x/" becomes "/b/x/".
        const QString corrected = to + folder.mid(from.size());
        for (qsizetype j : members) {
            if (j != self)
                items[std::size_t(j)].folder = corrected;
        }
        // Self is re-filed under the corrected key too, although its own folder is left unchanged;
        // the group merges into any group already under that key.
        std::vector<qsizetype>& target = byFolder_[corrected];
        target.insert(target.end(), members.begin(), members.end());
    }
}

bool FolderIndex::hasInside(const QString& prefix) const
{
    for (auto it = byFolder_.cbegin(); it != byFolder_.cend(); ++it) {
        if (it.key().startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace quelt
