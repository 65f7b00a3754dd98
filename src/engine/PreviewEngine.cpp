#include "engine/PreviewEngine.h"

#include "base/EventLog.h"
#include "base/ItemList.h"
#include "base/Settings.h"
#include "base/TextBuild.h"
#include "engine/ExistingNames.h"
#include "engine/ListRules.h"
#include "engine/NameParts.h"
#include "engine/NameValidation.h"
#include "engine/NumberingDuplicates.h"
#include "engine/PreviewRunState.h"
#include "engine/RuleCatalogue.h"
#include "engine/RuleOps.h"
#include "engine/RunPlanCheck.h"
#include "metadata/VariableGroups.h"
#include "metadata/Variables.h"

#include <algorithm>

namespace quelt {

namespace {

const QString SortingCategory = QStringLiteral("Sorting");
const QString MiscCategory = QStringLiteral("Miscellaneous");

// What a rule of the list does, decided once per rule.
enum class RuleKind { Operation, SortList, NamesFromList, Unknown };

// A rule of the list as the run applies it: read once, then applied to every item.
struct PreparedRule {
    QString text; // rule text, trimmed
    bool sortingCategory = false;
    RuleKind kind = RuleKind::Unknown;
    CompiledRule compiled; // name and values; the operation for RuleKind::Operation
};

PreparedRule Prepare(const RuleLine& rule)
{
    PreparedRule p;
    const QString category = rule.category.trimmed();
    p.text = rule.text.trimmed();
    p.compiled = CompileRule(p.text);
    const QString& name = p.compiled.name;
    p.sortingCategory = category == SortingCategory;
    if (p.sortingCategory && name == SortTheListRule)
        p.kind = RuleKind::SortList;
    else if (category == MiscCategory && name == NamesFromListRule)
        p.kind = RuleKind::NamesFromList;
    else if (p.compiled.entry && FindRuleSpec(category, name))
        p.kind = RuleKind::Operation;
    return p;
}

QString RuleLabel(const QString& ruleName, int percent)
{
    return QStringLiteral("Processing Rule: \"") + ruleName + QStringLiteral("\" (") + QString::number(percent)
        + QStringLiteral("%)");
}

// No error passes in silence: a step that throws is logged and its item marked
// invalid, and the run goes on with the next step.
void LogFailedStep(const QString& step, PreviewItem& item)
{
    item.invalidate(InvalidReason::UnexpectedError);
    LogEvent(QStringLiteral("ERROR"), QStringLiteral("Generate Preview: Unexpected error in %1 for \"%2\"")
                                          .arg(step, (item.folder + item.oldName).trimmed()));
}

// A name past the bound is cut back to it and its item made invalid: rules that
// double a name, or insert a huge text, then cost a bounded amount of memory.
void StopGrowing(PreviewItem& item)
{
    if (item.newName.size() <= MaxGrowingNameLength)
        return;
    item.newName = item.newName.left(MaxGrowingNameLength); // a copy: the long buffer is freed
    item.invalidate(InvalidReason::GrewTooLong);
}

QString RuleStep(const PreparedRule& rule)
{
    return QStringLiteral("rule \"") + rule.compiled.name + u'"';
}

class PreviewRun {
public:
    PreviewRun(PreviewArray& items, const std::vector<RuleLine>& rules, ProgressSink& sink, RunControl& control,
               bool foldersOnly)
        : items_(items), rules_(rules), view_(sink), control_(control), stop_(control.stopRequested),
          foldersOnly_(foldersOnly), meter_(sink), options_(ExpansionOptionsFromSettings()),
          memo_(StandardVariables())
    {
    }

    qsizetype run(const ItemList& list);

private:
    void build(const ItemList& list);
    void applyRule(qsizetype ruleIndex, PreparedRule rule);
    void applyToItem(qsizetype ruleIndex, PreparedRule& rule, qsizetype i, bool& passEnds);
    void ruleProgress(const PreparedRule& rule, qsizetype i);
    void numberDuplicates();
    void checkNames();
    void checkPlan();

    PreviewArray& items_;
    const std::vector<RuleLine>& rules_;
    ProgressSink& view_;
    RunControl& control_;
    bool& stop_;
    bool foldersOnly_;
    ProgressMeter meter_;
    ExpansionOptions options_;
    ExpansionMemo memo_;
    QString spareName_; // the buffer new names are built in (NameParts::assignName)
    PreviewRunState state_;
    qsizetype n_ = 0;
    qsizetype enabledRules_ = 0;
};

void PreviewRun::build(const ItemList& list)
{
    items_.clear();
    items_.resize(std::size_t(list.itemCount()));
    list.forEachItem([this](const QString& folder, const QString& name, bool checked) {
        if (n_ >= qsizetype(items_.size()))
            return false;
        PreviewItem& item = items_[std::size_t(n_++)];
        // Items of one folder share one copy of its text: the passes over the
        // array then read one string per folder instead of one per item.
        const PreviewItem* previous = n_ > 1 ? &items_[std::size_t(n_ - 2)] : nullptr;
        item.folder = previous && previous->folder == folder ? previous->folder : folder;
        item.oldName = name;
        item.included = item.selected = item.valid = checked;
        if (checked)
            item.newName = foldersOnly_ ? name + u'.' : name;
        return true;
    });
}

qsizetype PreviewRun::run(const ItemList& list)
{
    view_.yield();
    view_.setAction(QStringLiteral("Preparing to generate preview... "));
    const Settings& settings = AppSettings();
    state_ = PreviewRunState::ForRun(int(rules_.size()), settings.CaseSensitive, settings.LongnameMode);
    const RunningScope engineRunning(EngineRunning);
    const RunningScope running(control_.running);
    stop_ = false;
    build(list);

    enabledRules_ = std::count_if(rules_.begin(), rules_.end(), [](const RuleLine& r) { return r.enabled; });
    if (n_ == 0 || enabledRules_ == 0) {
        view_.setAction(QStringLiteral("Initializing..."));
        return 0;
    }

    view_.setBusy(true);
    meter_.setItemMaximum(n_);
    meter_.setTotalMaximum(n_ * enabledRules_);
    meter_.restartClock();

    for (qsizetype r = 0; r < qsizetype(rules_.size()) && !stop_; ++r) {
        if (!rules_[std::size_t(r)].enabled)
            continue;
        applyRule(r, Prepare(rules_[std::size_t(r)]));
        ++state_.rulesFinished;
    }

    meter_.setItemMaximum(n_);
    meter_.setTotalMaximum(n_);
    view_.setTimeLeft(QStringLiteral("Done!"));
    meter_.restartClock();
    view_.yield();

    numberDuplicates();
    checkNames();
    checkPlan();

    meter_.setItemValue(n_);
    meter_.setTotalValue(n_);
    view_.setAction(QStringLiteral("Preview completed..."));
    view_.setPercent(QStringLiteral("100%"));
    view_.setBusy(false);
    EngineRunning = false;
    control_.running = false;
    if (stop_)
        view_.DoAction();
    return n_;
}

void PreviewRun::applyRule(qsizetype ruleIndex, PreparedRule rule)
{
    // Rules that read a file or set up a counter, a pattern or a case changer once
    // per run do so at their first included item.
    view_.yield();
    NumberCounter& counter = state_.counters[std::size_t(ruleIndex)];
    for (qsizetype i = 0; i < n_; ++i) {
        if (i == 0 || !SameText(items_[std::size_t(i)].folder, items_[std::size_t(i - 1)].folder))
            RestartCounterOnPathChange(counter);
        if (stop_)
            return;
        if (items_[std::size_t(i)].included) {
            bool passEnds = false;
            try {
                applyToItem(ruleIndex, rule, i, passEnds);
            } catch (...) {
                // The item keeps the name it had reached, marked invalid.
                LogFailedStep(RuleStep(rule), items_[std::size_t(i)]);
            }
            if (passEnds)
                return;
        }
        ruleProgress(rule, i);
    }
}

void PreviewRun::applyToItem(qsizetype ruleIndex, PreparedRule& rule, qsizetype i, bool& passEnds)
{
    PreviewItem& item = items_[std::size_t(i)];
    NameParts parts = NameParts::FromName(item.newName);
    const bool wasValid = item.valid;
    const InvalidReason wasReason = item.reason;
    const bool skipping = state_.skipFailedRules;
    QString fallback;
    QString fallbackDetail;
    if (skipping) {
        fallback = item.newName;
        fallbackDetail = item.reasonDetail;
        item.valid = true;
        item.reason = InvalidReason::None;
    }

    switch (rule.kind) {
    case RuleKind::SortList:
        // The sort moves every item; the one in this slot keeps the flag it had.
        item.valid = wasValid;
        item.reason = wasReason;
        if (skipping)
            item.reasonDetail = fallbackDetail;
        ApplySortRule(rule.text, items_, n_, foldersOnly_, meter_, state_, control_);
        passEnds = true;
        return;
    case RuleKind::NamesFromList:
        if (!rule.compiled.prepared) {
            AssignNamesFromList(rule.text, items_, n_, options_);
            rule.compiled.prepared = true;
        }
        parts = NameParts::FromName(item.newName);
        break;
    case RuleKind::Operation: {
        RuleOpContext context{state_, int(ruleIndex), items_, i};
        ApplyRule(context, rule.compiled, parts);
        if (context.failed)
            item.invalidate(InvalidReason::RuleFailed, rule.compiled.name);
        break;
    }
    case RuleKind::Unknown:
        break;
    }

    if (!rule.sortingCategory) {
        parts.assignName(item.newName, spareName_);
        // A name the rules have left as it is on disk is kept character for
        // character: cleaning or expanding it would rename a file no rule changed.
        if (item.newName != item.oldName)
            ConvertTextInPlace(item, options_, memo_);
        StopGrowing(item);
        if (skipping && !item.valid) {
            item.valid = wasValid;
            item.reason = wasReason;
            item.reasonDetail = fallbackDetail;
            item.newName = fallback;
        }
    }
    if (!wasValid) {
        // The first cause stays the item's reason.
        item.valid = false;
        item.reason = wasReason;
        if (skipping)
            item.reasonDetail = fallbackDetail;
    }
}

void PreviewRun::ruleProgress(const PreparedRule& rule, qsizetype i)
{
    if (stop_ || !meter_.due())
        return;
    const qsizetype total = n_ * enabledRules_;
    const qsizetype done = n_ * state_.rulesFinished + i + 1;
    const double left = double(total - done) * meter_.elapsedSeconds() / double(done);
    view_.setTimeLeft(FormatTimeLeft(left));
    meter_.setItemValue(i);
    view_.setAction(RuleLabel(rule.compiled.name, meter_.itemPercent()));
    meter_.setTotalValue(done);
    view_.setPercent(PercentText(meter_.totalValue(), meter_.totalMaximum()));
    meter_.updatedAndYield();
}

void PreviewRun::numberDuplicates()
{
    QString& setting = AppSettings().AutoNumberDuplicated;
    setting = DuplicatesPhaseFormat(setting);
    if (setting.isEmpty())
        return;

    // The format becomes part of names: a separator in it must not reach one.
    const QString format = CleanedNameSetting(setting);
    const std::shared_ptr<ExistingNames> onDisk = state_.existingNames(items_, n_);
    DuplicateNamer namer(DuplicateNumbering::ForPhase(format), *onDisk);
    double left = 0;
    for (qsizetype i = 0; i < n_ && !stop_; ++i) {
        PreviewItem& item = items_[std::size_t(i)];
        if (item.included) {
            try {
                DuplicateNamer::Result result = namer.number(item.folder, item.oldName, item.newName);
                if (result.outcome == DuplicateNamer::Outcome::Numbered)
                    item.newName = std::move(result.name);
                else if (result.outcome == DuplicateNamer::Outcome::NoFreeName)
                    item.invalidate(InvalidReason::NoFreeNumber);
                namer.addName(item.folder, item.newName);
            } catch (...) {
                // As in the rule phase: this item keeps its name, marked invalid.
                LogFailedStep(QStringLiteral("numbering duplicates"), item);
            }
        }
        if (meter_.due()) {
            if (i > 0)
                left = double(n_ - i - 2) * meter_.elapsedSeconds() / double(i + 1);
            meter_.setItemValue(i + 1);
            meter_.setTotalValue(i + 1);
            view_.setAction(QStringLiteral("Finding and Fixing Duplicates... ")
                            + PercentText(meter_.itemValue(), meter_.itemMaximum()));
            view_.setPercent(PercentText(meter_.totalValue(), meter_.totalMaximum()));
            view_.setTimeLeft(FormatTimeLeft(left));
            meter_.updatedAndYield();
        }
    }
}

// An empty title, and the names the disk would refuse (a "/", too long, "." or
// ".."), make the item invalid; all but the first are logged with their reason.
void PreviewRun::checkNames()
{
    for (qsizetype i = 0; i < n_; ++i) {
        PreviewItem& item = items_[std::size_t(i)];
        if (!item.included)
            continue;
        const InvalidReason problem = CheckNewName(item.newName);
        if (problem == InvalidReason::None)
            continue;
        if (item.valid && problem != InvalidReason::EmptyTitle && options_.enableLogging)
            LogEvent(QStringLiteral("ERROR"), QStringLiteral("Generate Preview: %1 for \"%2\"")
                                                  .arg(InvalidReasonText(problem), (item.folder + item.oldName).trimmed()));
        item.invalidate(problem);
    }
}

// Without the duplicates numbering, names the rename run could not give (the
// same new name twice, a name taken on disk) are found before the run, not by it.
void PreviewRun::checkPlan()
{
    if (!AppSettings().AutoNumberDuplicated.isEmpty())
        return;
    MarkNamesTheRunCannotGive(items_, n_, *state_.existingNames(items_, n_));
}

} // namespace

PreviewArray& ThePreviewArray()
{
    static PreviewArray array;
    return array;
}

qsizetype GeneratePreview(PreviewArray& preview, const ItemList& items, const std::vector<RuleLine>& rules,
                          ProgressSink& progress, RunControl& control, bool foldersOnly)
{
    PreviewRun run(preview, rules, progress, control, foldersOnly);
    return run.run(items);
}

qsizetype GeneratePreview(const ItemList& items, const std::vector<RuleLine>& rules, ProgressSink& progress,
                          RunControl& control, bool foldersOnly)
{
    return GeneratePreview(ThePreviewArray(), items, rules, progress, control, foldersOnly);
}

} // namespace quelt
