#include "engine/ExistingNames.h"

#include "platform/FileSystem.h"

#include <algorithm>
#include <vector>

namespace quelt {

namespace {

// Names a listing answers exactly as lstat would: one plain component. Names with
// surrogates (escaped bytes) go to the file-system layer, which owns their encoding.
bool ListingAnswers(QStringView name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name) {
        if (c.isSurrogate() || c == u'\0')
            return false;
    }
    return true;
}

// ListingAnswers for a name that is also a single component (holds no "/"), in one pass.
bool ListingAnswersComponent(QStringView name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u == u'/' || u == u'\0' || QChar::isSurrogate(u))
            return false;
    }
    return true;
}

} // namespace

ExistingNames::Folder& ExistingNames::folderOf(QStringView folderView)
{
    if (last_ && folderView == lastFolder_)
        return *last_;
    const QString folder = folderView.toString();
    auto it = folders_.find(folder);
    if (it == folders_.end()) {
        Folder entry;
        if (itemsPerFolder_.value(folder) >= ListFromItems) {
            std::vector<platform::DirEntry> listed;
            if (platform::ListFolder(folder, listed)) {
                QSet<QString> names;
                names.reserve(qsizetype(listed.size()));
                for (platform::DirEntry& e : listed)
                    names.insert(std::move(e.name));
                entry.names = std::move(names);
            }
        }
        it = folders_.insert(folder, std::move(entry));
    }
    lastFolder_ = folder;
    last_ = &it.value();
    return *last_;
}

void ExistingNames::countIncluded(const PreviewArray& items, qsizetype count)
{
    count = std::min<qsizetype>(count, qsizetype(items.size()));
    for (qsizetype i = 0; i < count;) {
        const QString& folder = items[std::size_t(i)].folder;
        qsizetype included = 0;
        qsizetype end = i;
        for (; end < count && items[std::size_t(end)].folder == folder; ++end)
            included += items[std::size_t(end)].included ? 1 : 0;
        if (included > 0)
            itemsPerFolder_[folder] += included;
        i = end;
    }
}

bool ExistingNames::exists(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QStringView name = QStringView(path).sliced(slash + 1);
    if (slash < 0 || !ListingAnswers(name))
        return platform::PathExists(path);
    Folder& folder = folderOf(QStringView(path).first(slash + 1));
    if (!folder.names)
        return platform::PathExists(path);
    // The look-up only reads the name: a view of `path` serves without a copy.
    return folder.names->contains(QString::fromRawData(name.data(), name.size()));
}

bool ExistingNames::exists(QStringView folder, QStringView name)
{
    if (!folder.endsWith(u'/') || !ListingAnswersComponent(name))
        return exists(QString(folder.toString() + name.toString()));
    Folder& entry = folderOf(folder);
    if (!entry.names)
        return platform::PathExists(folder.toString() + name.toString());
    return entry.names->contains(QString::fromRawData(name.data(), name.size()));
}

} // namespace quelt
