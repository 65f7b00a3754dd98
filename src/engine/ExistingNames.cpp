#include "engine/ExistingNames.h"

#include "base/TextBuild.h"
#include "platform/FileSystem.h"
#include "platform/NameCodec.h"

#include <algorithm>
#include <vector>

namespace quelt {

namespace {

// Names a listing answers exactly as lstat would: one plain component. Names with
// surrogates (escaped bytes) go to the file-system layer, which owns their encoding.
// `mustBeComponent`: the name was not cut at its path's last "/", so a "/" in it
// refuses it too. One pass without early exit (the compiler checks several
// characters at a time).
bool ListingAnswers(QStringView name, bool mustBeComponent)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    const char16_t slash = mustBeComponent ? u'/' : u'\0';
    unsigned refused = 0;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        refused |= unsigned(u == u'\0') | unsigned(u == slash) | unsigned((u & 0xF800) == 0xD800);
    }
    return refused == 0;
}

} // namespace

ExistingNames::Folder& ExistingNames::folderOf(QStringView folderView)
{
    if (last_ && SameText(folderView, lastFolder_))
        return *last_;
    const QString folder = folderView.toString();
    auto it = folders_.find(folder);
    if (it == folders_.end()) {
        Folder entry;
        if (itemsPerFolder_.value(folder) >= ListFromItems && platform::ListFolderNameBytes(folder, listing_)) {
            const std::string_view all(listing_.constData(), std::size_t(listing_.size()));
            FlatTextSet<char>& names = entry.names.emplace();
            names.reserve(std::size_t(std::count(all.begin(), all.end(), '\0')), all.size());
            for (std::size_t at = 0; at < all.size();) {
                const std::size_t end = all.find('\0', at);
                names.insert(all.substr(at, end - at));
                at = end + 1;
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
        for (; end < count && SameText(items[std::size_t(end)].folder, folder); ++end)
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
    if (slash < 0 || !ListingAnswers(name, false))
        return platform::PathExists(path);
    Folder& folder = folderOf(QStringView(path).first(slash + 1));
    if (!folder.names)
        return platform::PathExists(path);
    return listed(folder, name);
}

// A name the listing answers for (no surrogates: plain UTF-8), looked up by its bytes.
bool ExistingNames::listed(const Folder& folder, QStringView name)
{
    name_.resize(0);
    platform::AppendEncodedName(name_, name);
    return folder.names->contains(std::string_view(name_.constData(), std::size_t(name_.size())));
}

bool ExistingNames::exists(QStringView folder, QStringView name)
{
    if (!folder.endsWith(u'/') || !ListingAnswers(name, true))
        return exists(QString(folder.toString() + name.toString()));
    Folder& entry = folderOf(folder);
    if (!entry.names)
        return platform::PathExists(folder.toString() + name.toString());
    return listed(entry, name);
}

} // namespace quelt
