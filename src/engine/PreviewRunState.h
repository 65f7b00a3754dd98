#pragma once
// State of one preview run, read and changed by the rules in rule order.

#include "engine/ExistingNames.h"
#include "engine/NumberCounter.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace quelt {

inline const QString DefaultWordSeparators = QStringLiteral(" _,.;()[]-=+@");

struct PreviewRunState {
    bool ignoreCase = true;      // !CaseSensitive setting
    bool fullNames = false;      // LongnameMode setting
    bool skipFailedRules = false;
    QString separators = DefaultWordSeparators;
    QStringList exceptions;
    bool countSkipped = true;
    std::vector<NumberCounter> counters;          // one per rule of the rules list
    bool sizesKnown = false;
    bool stop = false;
    qint64 rulesFinished = 0; // enabled rules finished so far (for the total bar)
    /// What is on disk, shared by "Auto-number duplicated names" and the duplicates
    /// phase (nothing is written during a preview): each folder is listed once per run.
    std::shared_ptr<ExistingNames> onDisk;
    qsizetype onDiskCounted = -1; // slots whose included items onDisk has counted

    /// onDisk, made and counted over the first `count` slots of `items` at the first call.
    std::shared_ptr<ExistingNames> existingNames(const PreviewArray& items, qsizetype count)
    {
        if (!onDisk || onDiskCounted != count) {
            onDisk = std::make_shared<ExistingNames>();
            onDisk->countIncluded(items, count);
            onDiskCounted = count;
        }
        return onDisk;
    }

    /// Fresh state for a run over `ruleCount` rules.
    static PreviewRunState ForRun(int ruleCount, bool caseSensitive, bool longNameMode)
    {
        PreviewRunState s;
        s.ignoreCase = !caseSensitive;
        s.fullNames = longNameMode;
        s.counters.resize(ruleCount);
        return s;
    }
};

} // namespace quelt
