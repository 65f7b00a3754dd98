#pragma once
// Existence tests for the duplicates phase of a preview, which asks for every
// item whether folder + new name (and then each numbered candidate) is on disk.
// Folders that hold many items of the run are listed once and answered from a
// hash set; others are asked with platform::PathExists. Nothing is written to
// disk during a preview, so the answers are the same as asking every time.

#include "base/PreviewItem.h"
#include "engine/FlatTextSet.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>
#include <optional>

namespace quelt {

class ExistingNames {
public:
    /// Items of one folder in the run from which that folder is listed instead of
    /// asked name by name.
    static constexpr qsizetype ListFromItems = 32;

    /// Notes one item of `folder` (ending in "/") for the listing decision.
    void countItem(const QString& folder) { ++itemsPerFolder_[folder]; }
    /// Notes the included items of the first `count` slots of `items`, which
    /// come folder by folder: each run of one folder is counted at once.
    void countIncluded(const PreviewArray& items, qsizetype count);

    /// Whether something is at `path` (lstat semantics: a dangling symlink exists).
    bool exists(const QString& path);
    /// The same for `folder` (ending in "/") + `name`, without building the path
    /// when the folder is listed.
    bool exists(QStringView folder, QStringView name);

private:
    struct Folder {
        std::optional<FlatTextSet<char>> names; // the names' bytes; nothing: ask PathExists
    };
    Folder& folderOf(QStringView folder);
    bool listed(const Folder& folder, QStringView name);

    QHash<QString, qsizetype> itemsPerFolder_;
    QHash<QString, Folder> folders_;
    QString lastFolder_;
    Folder* last_ = nullptr;
    QByteArray listing_; // buffer of a folder's names while they are listed
    QByteArray name_;    // buffer of a name looked up, as bytes
};

} // namespace quelt
