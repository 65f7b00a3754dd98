#include "engine/RunPlanCheck.h"

#include "base/TextBuild.h"
#include "base/TextCase.h"
#include "engine/ExistingNames.h"

#include <QHash>
#include <QStringView>

#include <algorithm>
#include <vector>

namespace quelt {
namespace {

constexpr int None = -1;

// The name the run gives: one trailing period is dropped.
QStringView TargetOf(const PreviewItem& item)
{
    const QString& name = item.newName;
    return name.endsWith(u'.') ? QStringView(name).chopped(1) : QStringView(name);
}

// The target as the duplicates numbering compares it; the item's own string
// when no letter folds and no period is dropped.
QString FoldedTarget(const PreviewItem& item)
{
    const QString& name = item.newName;
    return CaseFolded(name.endsWith(u'.') ? name.chopped(1) : name);
}

bool Moves(const PreviewItem& item) { return item.included && TargetOf(item) != item.oldName; }

// A table per folder, found through the last folder asked (items come folder by
// folder), keyed by a view into the items' own names.
template <typename Key>
class PerFolder {
public:
    QHash<Key, int>& of(const QString& folder)
    {
        if (!last_ || !SameText(folder, lastFolder_)) {
            lastFolder_ = folder;
            last_ = &tables_[folder];
        }
        return *last_;
    }

private:
    QHash<QString, QHash<Key, int>> tables_;
    QString lastFolder_;
    QHash<Key, int>* last_ = nullptr;
};

class PlanCheck {
public:
    PlanCheck(PreviewArray& items, qsizetype count, ExistingNames& onDisk)
        : items_(items), n_(int(std::min<qsizetype>(count, qsizetype(items.size())))), onDisk_(onDisk),
          freer_(std::size_t(n_), None)
    {
    }

    void run()
    {
        markSameNewNames();
        findFreers();
        markTakenOnDisk();
        followInvalidItems();
    }

private:
    PreviewItem& at(int i) { return items_[std::size_t(i)]; }

    // Items that keep their names claim them first: the run leaves them in place.
    // Then the movers, in array order; a later mover with a name already claimed
    // would meet an existing file.
    void markSameNewNames()
    {
        PerFolder<QString> claimed;
        for (const bool staying : {true, false}) {
            for (int i = 0; i < n_; ++i) {
                PreviewItem& item = at(i);
                if (!item.included || !item.valid || Moves(item) != !staying)
                    continue;
                const QString key = FoldedTarget(item);
                QHash<QString, int>& names = claimed.of(item.folder);
                if (names.contains(key))
                    item.invalidate(InvalidReason::SameNewName);
                else
                    names.insert(key, i);
            }
        }
    }

    // For each mover, the included item whose old name is its target (the run
    // waits for that item to move away).
    void findFreers()
    {
        PerFolder<QStringView> byOldName;
        for (int i = 0; i < n_; ++i) {
            const PreviewItem& item = at(i);
            if (item.included)
                byOldName.of(item.folder).insert(QStringView(item.oldName), i);
        }
        for (int i = 0; i < n_; ++i) {
            const PreviewItem& item = at(i);
            if (!item.valid || !Moves(item))
                continue;
            const int j = byOldName.of(item.folder).value(TargetOf(item), None);
            if (j != i)
                freer_[std::size_t(i)] = j;
        }
    }

    // Movers whose target no item of the run holds: the disk decides.
    void markTakenOnDisk()
    {
        for (int i = 0; i < n_; ++i) {
            PreviewItem& item = at(i);
            if (!item.valid || !Moves(item) || freer_[std::size_t(i)] != None)
                continue;
            const QStringView target = TargetOf(item);
            if (target.compare(item.oldName, Qt::CaseInsensitive) == 0)
                continue; // the item's own file under another letter case
            if (onDisk_.exists(QStringView(item.folder), target))
                item.invalidate(InvalidReason::ExistsOnDisk);
        }
    }

    // A mover waits for its freer; a freer that is invalid or keeps its name
    // frees nothing, and the movers waiting for it fail in turn.
    void followInvalidItems()
    {
        std::vector<int> firstWaiting(std::size_t(n_), None);
        std::vector<int> nextWaiting(std::size_t(n_), None);
        for (int i = n_ - 1; i >= 0; --i) {
            const int j = freer_[std::size_t(i)];
            if (j != None) {
                nextWaiting[std::size_t(i)] = firstWaiting[std::size_t(j)];
                firstWaiting[std::size_t(j)] = i;
            }
        }
        std::vector<int> blocked;
        for (int j = 0; j < n_; ++j) {
            if (firstWaiting[std::size_t(j)] != None && (!at(j).valid || !Moves(at(j))))
                blocked.push_back(j);
        }
        while (!blocked.empty()) {
            const int j = blocked.back();
            blocked.pop_back();
            for (int i = firstWaiting[std::size_t(j)]; i != None; i = nextWaiting[std::size_t(i)]) {
                PreviewItem& item = at(i);
                if (!item.valid)
                    continue;
                item.invalidate(InvalidReason::ExistsOnDisk);
                if (firstWaiting[std::size_t(i)] != None)
                    blocked.push_back(i);
            }
        }
    }

    PreviewArray& items_;
    int n_;
    ExistingNames& onDisk_;
    std::vector<int> freer_;
};

} // namespace

void MarkNamesTheRunCannotGive(PreviewArray& items, qsizetype count, ExistingNames& onDisk)
{
    PlanCheck(items, count, onDisk).run();
}

} // namespace quelt
