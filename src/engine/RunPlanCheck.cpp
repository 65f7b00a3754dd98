#include "engine/RunPlanCheck.h"

#include "base/TextBuild.h"
#include "base/TextCase.h"
#include "engine/ExistingNames.h"
#include "engine/FlatTextSet.h"

#include <QHash>
#include <QStringView>

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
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

// The target as the duplicates numbering compares it (case-folded), written into
// `out` so that its buffer serves every item.
std::u16string_view FoldedTarget(const PreviewItem& item, QString& out)
{
    const QStringView target = TargetOf(item);
    if (IsAsciiText(target)) {
        out.resize(target.size());
        char16_t* o = reinterpret_cast<char16_t*>(out.data());
        for (qsizetype i = 0; i < target.size(); ++i) {
            const char16_t c = target[i].unicode();
            o[i] = char16_t(c | (char16_t(c - u'A') < 26 ? 0x20 : 0));
        }
    } else {
        out = target.toString().toCaseFolded();
    }
    return {reinterpret_cast<const char16_t*>(out.constData()), std::size_t(out.size())};
}

bool Moves(const PreviewItem& item) { return item.included && TargetOf(item) != item.oldName; }

// A table per folder, found through the last folder asked (items come folder by
// folder). The map's nodes do not move, so the pointer stays good.
template <typename Table>
class PerFolder {
public:
    Table& of(const QString& folder)
    {
        if (!last_ || !SameText(folder, lastFolder_)) {
            lastFolder_ = folder;
            last_ = &tables_[folder];
        }
        return *last_;
    }

private:
    std::unordered_map<QString, Table> tables_;
    QString lastFolder_;
    Table* last_ = nullptr;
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
        PerFolder<FlatTextSet<char16_t>> claimed;
        QString folded;
        for (const bool staying : {true, false}) {
            for (int i = 0; i < n_; ++i) {
                PreviewItem& item = at(i);
                if (!item.included || !item.valid || Moves(item) != !staying)
                    continue;
                if (!claimed.of(item.folder).insert(FoldedTarget(item, folded)))
                    item.invalidate(InvalidReason::SameNewName);
            }
        }
    }

    // Movers whose target is on disk: free when an item of the run moves away from
    // it (the run waits for that item), or when it is the item's own file under
    // another letter case; taken otherwise. Most targets are not on disk, so the
    // items' old names are indexed only once one is.
    void markTakenOnDisk()
    {
        for (int i = 0; i < n_; ++i) {
            PreviewItem& item = at(i);
            if (!item.valid || !Moves(item))
                continue;
            const QStringView target = TargetOf(item);
            if (!onDisk_.exists(QStringView(item.folder), target))
                continue;
            const int j = freerOf(item.folder, target);
            if (j != None && j != i)
                freer_[std::size_t(i)] = j;
            else if (target.compare(item.oldName, Qt::CaseInsensitive) != 0)
                item.invalidate(InvalidReason::ExistsOnDisk);
        }
    }

    // The included item whose old name is `name` in `folder`, or None.
    int freerOf(const QString& folder, QStringView name)
    {
        if (!byOldName_) {
            byOldName_.emplace();
            for (int k = 0; k < n_; ++k) {
                const PreviewItem& item = at(k);
                if (item.included)
                    byOldName_->of(item.folder).insert(QStringView(item.oldName), k);
            }
        }
        return byOldName_->of(folder).value(name, None);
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
    std::optional<PerFolder<QHash<QStringView, int>>> byOldName_;
};

} // namespace

void MarkNamesTheRunCannotGive(PreviewArray& items, qsizetype count, ExistingNames& onDisk)
{
    PlanCheck(items, count, onDisk).run();
}

} // namespace quelt
