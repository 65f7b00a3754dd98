#include "engine/ScanFolder.h"

#include "base/Settings.h"
#include "platform/FileSystem.h"
#include "platform/ListingOrder.h"
#include "platform/NameCodec.h"
#include "platform/ProgramFolderFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace quelt {

namespace {

using platform::DirEntry;

const QString PageFileName = QStringLiteral("pagefile.sys");

// The length settles it for nearly every name, without a look at its characters.
bool IsPageFile(const QString& name)
{
    return name.size() == PageFileName.size() && name.compare(PageFileName, Qt::CaseInsensitive) == 0;
}

bool MatchesEverything(const QString& filter)
{
    return filter == u"*" || filter == u"*.*";
}

// What one entry is, worked out only as far as a pass needs it: d_type answers
// most entries without a system call; symbolic links are resolved (stat) only when
// the item pass asks whether they lead to a folder.
class EntryKind {
public:
    EntryKind(const QString& folder, const DirEntry& entry) : folder_(folder), entry_(entry)
    {
        if (entry.type == DirEntry::Type::Unknown)
            resolveUnknown();
    }

    // A real folder (not a link to one): the only kind a recursive scan enters.
    bool isEnterableFolder() const
    {
        return entry_.type == DirEntry::Type::Directory || (unknownResolved_ && unknownIsFolder_);
    }

    // A folder or a link to one, as the item pass counts folders.
    bool isFolder()
    {
        switch (entry_.type) {
        case DirEntry::Type::Directory: return true;
        case DirEntry::Type::Symlink: return platform::FolderExists(path());
        case DirEntry::Type::Unknown: return unknownIsFolder_;
        default: return false;
        }
    }

    QString path() const { return folder_ + entry_.name; }

private:
    // The file system gave no type: lstat tells a folder from a link to one.
    void resolveUnknown()
    {
        struct stat info {};
        unknownResolved_ = ::lstat(platform::SystemPath(path()).constData(), &info) == 0;
        if (!unknownResolved_)
            return;
        if (S_ISDIR(info.st_mode)) {
            unknownIsFolder_ = true;
        } else if (S_ISLNK(info.st_mode)) {
            unknownIsFolder_ = platform::FolderExists(path());
            unknownResolved_ = false; // a link: retrieved as what it leads to, never entered
        }
    }

    const QString& folder_;
    const DirEntry& entry_;
    bool unknownResolved_ = false;
    bool unknownIsFolder_ = false;
};

unsigned ExcludedAttributes(const AttributeFilter& filter)
{
    unsigned mask = 0;
    if (filter.showReadOnly)
        mask |= platform::AttrReadOnly;
    if (filter.showHidden)
        mask |= platform::AttrHidden;
    if (filter.showSystem)
        mask |= platform::AttrSystem;
    if (filter.showArchive)
        mask |= platform::AttrArchive;
    return mask;
}

bool IsHidden(const QString& path, const QString& name)
{
    if (name.startsWith(u'.'))
        return true;
    const platform::AttributeInfo info = platform::ReadAttributes(path);
    return info.ok && (info.attributes & platform::AttrHidden);
}

class Scan {
public:
    Scan(const QString& filter, ScanCounters& counters, ItemList& target, const ScanOptions& options,
         ProgressSink* progress, const RunControl& control)
        : filter_(filter), matchAll_(MatchesEverything(filter)), counters_(counters), target_(target),
          options_(options), stop_(control.stopRequested),
          excluded_(options.attributes.enableAttrFilter ? ExcludedAttributes(options.attributes) : 0)
    {
        if (progress)
            meter_.emplace(*progress, options.doEventsTimeout);
    }

    void folder(QString path)
    {
        if (!path.endsWith(u'/'))
            path += u'/';
        if (counters_.foundFolders == 0)
            target_.forgetLastFolder();

        // One listing serves both passes: the sub-folders to enter, then the items.
        // A folder that cannot be opened lists nothing; one whose reading fails
        // half-way still gives the entries read before the failure.
        std::vector<DirEntry> entries;
        platform::ListFolder(path, entries);
        programFiles_.leaveOut(path, entries);
        platform::SortInListingOrder(entries, options_.naturalOrder);

        std::vector<QString> subFolders;
        if (options_.recurse)
            collectSubFolders(path, entries, subFolders);
        if (!stop_) {
            // Without a filter nearly every entry becomes an item.
            if (matchAll_ && !options_.foldersOnly)
                reserveFor(entries.size());
            collectItems(path, entries);
        }
        entries = {};

        for (const QString& sub : subFolders) {
            if (stop_)
                return;
            folder(path + sub + u'/');
        }
    }

private:
    // The step from one entry to the next: false once a stop is asked for; yields
    // to the window when DoEventsTimeout has passed since the last time.
    bool nextStep(const QString& path)
    {
        if (stop_)
            return false;
        if (meter_ && meter_->due()) {
            meter_->sink().setAction(path);
            meter_->sink().setItemProgress(counters_.foundItems, 0);
            target_.announceAppended();
            meter_->updatedAndYield();
        }
        return !stop_;
    }

    void collectSubFolders(const QString& path, const std::vector<DirEntry>& entries, std::vector<QString>& subFolders)
    {
        for (const DirEntry& entry : entries) {
            if (!nextStep(path))
                return;
            const EntryKind kind(path, entry);
            if (!kind.isEnterableFolder())
                continue;
            // Hidden sub-folders stay out with the hidden flag set, also when the
            // attribute filter is off.
            if (options_.attributes.showHidden && IsHidden(kind.path(), entry.name))
                continue;
            subFolders.push_back(entry.name);
            ++counters_.foundFolders;
        }
    }

    // Room for every entry of a folder at once, so a large folder does not grow
    // the list a dozen times; the room at least doubles each time, so many small
    // folders still cost a few reallocations only.
    void reserveFor(std::size_t entries)
    {
        const qsizetype needed = target_.itemCount() + qsizetype(entries);
        if (needed <= reserved_)
            return;
        reserved_ = std::max(needed, 2 * reserved_);
        target_.reserve(reserved_);
    }

    void collectItems(const QString& path, const std::vector<DirEntry>& entries)
    {
        for (const DirEntry& entry : entries) {
            if (!nextStep(path))
                return;
            if (!matchAll_ && !filter_.matches(entry.name))
                continue;
            EntryKind kind(path, entry);
            if (kind.isFolder() != options_.foldersOnly)
                continue;
            if (excluded_ != 0 && isExcluded(kind.path(), entry.name))
                continue;
            if (IsPageFile(entry.name))
                continue;
            ++counters_.foundItems;
            target_.appendItem(path, entry.name, options_.autoSelectFiles);
        }
    }

    bool isExcluded(const QString& path, const QString& name) const
    {
        if ((excluded_ & platform::AttrHidden) && name.startsWith(u'.'))
            return true;
        const platform::AttributeInfo info = platform::ReadAttributes(path);
        return info.ok && (info.attributes & excluded_) != 0;
    }

    const platform::NameFilter filter_;
    const bool matchAll_;
    ScanCounters& counters_;
    ItemList& target_;
    const ScanOptions& options_;
    const bool& stop_;
    const unsigned excluded_;
    const platform::ProgramFolderFiles programFiles_;
    std::optional<ProgressMeter> meter_;
    qsizetype reserved_ = 0;
};

} // namespace

void ScanFolder(const QString& path, const QString& filter, ScanCounters& counters, ItemList& target,
                const ScanOptions& options, ProgressSink* progress, RunControl& control)
{
    const RunningScope running(control.running);
    const ItemList::AppendBatch batch(target);
    Scan(filter, counters, target, options, progress, control).folder(path);
}

ScanOptions ScanOptionsFrom(const Settings& settings, const ScanState& state)
{
    ScanOptions options;
    options.attributes = {state.EnableAttrFilter != 0, state.ShowReadOnly != 0, state.ShowHidden != 0,
                          state.ShowSystem != 0, state.ShowArchive != 0};
    options.autoSelectFiles = settings.AutoSelectFiles;
    options.doEventsTimeout = settings.DoEventsTimeout;
    options.naturalOrder = settings.NaturalOrder;
    return options;
}

QStringList StandardFilters()
{
    QStringList filters{"*.*",   "*.mp3", "*.exe", "*.zip", "*.txt", "*.bat", "*.com", "*.wav", "*.mov",
                        "*.avi", "*.mpg", "*.jpg", "*.gif", "*.bmp", "*.doc", "*.rtf", "*.pdf"};
    filters.sort();
    return filters;
}

} // namespace quelt
