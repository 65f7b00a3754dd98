#include "renaming/RenameRun.h"

#include "base/PromptShortcuts.h"
#include "base/Settings.h"
#include "platform/FileSystem.h"
#include "platform/NameCodec.h"
#include "base/EventLog.h"
#include "base/TextBuild.h"
#include "renaming/RecoveryFile.h"
#include "renaming/RunShared.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <deque>
#include <optional>
#include <unistd.h>

namespace quelt {

namespace {

const QString NotFoundDescription = QStringLiteral("File not found!");
const QString ProgramFolderDescription =
    QStringLiteral("The program folder, or a folder that holds it, is never renamed");

bool Processed(const PreviewItem& item) { return item.included && item.selected; }

// Log paths are folder + name trimmed of spaces, as every log text is.
QString LogPath(const QString& folder, QStringView name) { return QString(folder).append(name).trimmed(); }

// RenameTarget as a view of the new name, without a string of its own.
QStringView TargetView(const QString& newName)
{
    return newName.endsWith(u'.') ? QStringView(newName).chopped(1) : QStringView(newName);
}

struct Outcome {
    bool renamed = false;
    bool readOnly = false;
    int code = 0;
    QString description;

    static Outcome Renamed() { return {true, false, 0, {}}; }
    static Outcome Failed(int code, const QString& description) { return {false, false, code, description}; }
};

// The folder of the items being renamed, kept open while items of it follow, so
// each call looks up a name instead of the whole path.
class CurrentFolder {
public:
    const platform::FolderHandle& of(const QString& folder)
    {
        if (!handle_ || !SameText(handle_->folder(), folder))
            handle_.emplace(folder);
        return *handle_;
    }

private:
    std::optional<platform::FolderHandle> handle_;
};

// Decides and carries out one rename step: read-only, missing, unchanged, renamed.
// `from` and `to` are the names as their bytes; `check`: the read-only and
// existence checks apply (not to a step out of a cycle's temporary name).
Outcome RenameStep(const platform::FolderHandle& folder, const QByteArray& from, const QByteArray& to,
                   bool renameReadOnly, bool check = true, const platform::ItemPresence* known = nullptr)
{
    // Renames go only through the folder opened for them.
    if (!folder.isOpen())
        return Outcome::Failed(platform::ResultFromErrno(folder.openError()).code,
                               platform::ResultFromErrno(folder.openError()).description);
    // One stat answers both the read-only and the existence question; when
    // read-only items may be renamed, the rename itself tells a missing item.
    if (check && !renameReadOnly) {
        const platform::ItemPresence presence = known ? *known : folder.presence(from);
        if (presence.readOnly)
            return {false, true, platform::FailureCannotAccess, {}};
        if (!presence.exists)
            return Outcome::Failed(platform::FailureNotFound, NotFoundDescription);
    }
    if (from == to) {
        if (renameReadOnly && !folder.presence(from).exists)
            return Outcome::Failed(platform::FailureNotFound, NotFoundDescription);
        return Outcome::Renamed();
    }
    const platform::OpResult r = folder.renameNoReplace(from, to);
    if (r.ok())
        return Outcome::Renamed();
    if (r.code == platform::FailureNotFound && !folder.presence(from).exists)
        return Outcome::Failed(platform::FailureNotFound, NotFoundDescription);
    return Outcome::Failed(r.code, r.description);
}

RenameFailure MakeFailure(const PreviewItem& item, int code, const QString& cause)
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    return RenameFailure{item.folder, item.oldName, code, locale.toString(now.time(), QLocale::LongFormat),
                         locale.toString(now.date(), QLocale::ShortFormat), cause};
}

void LogFailure(const PreviewItem& item, const Outcome& outcome)
{
    const QString path = LogPath(item.folder, item.oldName);
    if (outcome.readOnly)
        LogEvent(QStringLiteral("ERROR"), QStringLiteral("Read-only file: \"%1\"").arg(path));
    else
        LogEvent(QStringLiteral("ERROR"), QStringLiteral("Unable to rename \"%1\" (Error %2: %3)")
                                              .arg(path, QString::number(outcome.code), outcome.description));
}

// Trimming "folder + name" cannot change it: a folder path starts with "/", so
// only the end of a name can hold white space.
bool LogPathIsUntrimmed(const QString& folder, QStringView name)
{
    return folder.startsWith(u'/') && !name.isEmpty() && !name.back().isSpace();
}

// The same answer from the name's bytes, where they settle it: a name ending in
// an ASCII character other than white space. (Every other white space Qt trims is
// a code point above U+007F, whose last byte is not ASCII.)
bool BytesAreUntrimmed(QByteArrayView folder, QByteArrayView name)
{
    if (!folder.startsWith('/') || name.isEmpty())
        return false;
    const unsigned char last = static_cast<unsigned char>(name.back());
    return last < 0x80 && last != ' ' && (last < '\t' || last > '\r');
}

// The line is built from the bytes the rename used, where they are what the log shows.
void LogSuccess(const PreviewItem& item, QStringView target, const platform::FolderHandle& folder,
                QByteArrayView from, QByteArrayView to)
{
    const QByteArray& folderBytes = folder.folderBytes();
    // The bytes settle it for nearly every name, without reading the item's text.
    const bool untrimmed = (BytesAreUntrimmed(folderBytes, from) || LogPathIsUntrimmed(item.folder, item.oldName))
        && (BytesAreUntrimmed(folderBytes, to) || LogPathIsUntrimmed(item.folder, target));
    if (!untrimmed) {
        LogEvent(QStringLiteral("INFO"), QStringLiteral("File successfully renamed from \"")
                     + LogPath(item.folder, item.oldName) + QStringLiteral("\" to \"")
                     + LogPath(item.folder, target) + u'"');
        return;
    }
    LogEventBytes(QStringLiteral("INFO"),
                  {"File successfully renamed from \"", folderBytes, from, "\" to \"", folderBytes, to, "\""});
}

bool AskToStop(UserPrompt& prompt)
{
    return prompt.ask({QStringLiteral("Stop the renaming process?"), QStringLiteral("Preview & Rename"),
                       PromptIcon::Warning, PromptButtons::OkCancel, PromptAnswer::Ok})
        == PromptAnswer::Ok;
}

bool AskToRemoveRenamed(UserPrompt& prompt)
{
    const QString text = QStringLiteral(
        "Would you like to remove the successfully renamed items out of the list?\r\n\r\n"
        "This way you can continue working on the remaining failed items, modify the rules "
        "accordingly and launch the renaming process again.");
    return AskYesNo(prompt, text, QStringLiteral("Renaming"));
}

// An item path as its folder, up to and including the last "/", and the name
// after it. The folder is a number: consecutive items mostly share one, so a
// folder is hashed once per change of folder instead of once per item.
struct PathKey {
    int folder;
    QStringView name;
    friend bool operator==(const PathKey&, const PathKey&) = default;
};

// The processed items of a run by path: an open-addressed table of small slots
// (part of the hash of folder number and name, item), the keys kept apart by
// item. Most targets are no current name at all: their lookup ends at an empty
// slot without comparing a single name.
class PathIndex {
public:
    explicit PathIndex(int count) : keys_(std::size_t(std::max(count, 0)), PathKey{-1, {}})
    {
        std::size_t capacity = 16;
        while (capacity < 2 * keys_.size())
            capacity *= 2;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
    }

    /// Adds `item` (below the count) under `key`; an item already there under the
    /// same key is replaced.
    void insert(const PathKey& key, int item)
    {
        const std::size_t hash = HashOf(key);
        const std::uint32_t tag = TagOf(hash);
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.item < 0 || (slot.tag == tag && keys_[std::size_t(slot.item)] == key)) {
                slot = {tag, item};
                keys_[std::size_t(item)] = key;
                return;
            }
        }
    }

    /// The item under `key`, or -1.
    int find(const PathKey& key) const
    {
        const std::size_t hash = HashOf(key);
        const std::uint32_t tag = TagOf(hash);
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.item < 0)
                return -1;
            if (slot.tag == tag && keys_[std::size_t(slot.item)] == key)
                return slot.item;
        }
    }

private:
    struct Slot {
        std::uint32_t tag = 0;
        std::int32_t item = -1;
    };

    static std::size_t HashOf(const PathKey& key)
    {
        return qHash(key.name, 0) ^ (std::size_t(key.folder) * 0x9E3779B97F4A7C15ull);
    }
    static std::uint32_t TagOf(std::size_t hash) { return std::uint32_t(hash >> 32); }

    std::vector<PathKey> keys_;
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

// Keys for folder + name without joining them: a folder that ends in "/" and a
// name without one already are the two parts. Other pairs are joined and cut at
// the last "/", so two pairs that join to the same path give the same key.
class PathKeys {
public:
    PathKey key(const QString& folder, QStringView name)
    {
        if (folder.endsWith(u'/') && !name.contains(u'/'))
            return {folderNumber(folder), name};
        const QString& path = joined_.emplace_back(QString(folder).append(name));
        const qsizetype cut = path.lastIndexOf(u'/') + 1;
        return {folderNumber(QStringView(path).first(cut)), QStringView(path).sliced(cut)};
    }

private:
    int folderNumber(QStringView folder)
    {
        // Consecutive items mostly share one folder string: the same characters.
        const bool sameText = folder.data() == last_.data() && folder.size() == last_.size();
        if (lastNumber_ >= 0 && (sameText || folder == last_))
            return lastNumber_;
        auto it = numbers_.constFind(folder);
        if (it == numbers_.constEnd())
            it = numbers_.insert(folder, int(numbers_.size()));
        last_ = folder;
        lastNumber_ = it.value();
        return lastNumber_;
    }

    std::deque<QString> joined_; // a deque keeps the views into it valid
    QHash<QStringView, int> numbers_;
    QStringView last_;
    int lastNumber_ = -1;
};

// The order of a run with its cycles marked: cycleLength holds, at the position
// where a cycle starts, its number of members (0 elsewhere). A cycle's members
// follow one another: the first moves to a temporary name, the others move in
// turn into the name just freed, and the first moves from the temporary name last.
struct RunPlan {
    std::vector<int> order;
    std::vector<int> cycleLength;
    int cycles = 0;
};

// One rename on disk as the journal records it.
struct Step {
    enum Role : unsigned char { Single, ToTemporary, Member, FromTemporary };
    int item = -1;
    Role role = Single;
    // The names as text, for the steps of a cycle only: a single step's names
    // are its item's old name and target.
    QString from;
    QString to;
    // The names' bytes, NUL-ended, held by the block or by the checks made
    // before the run (NameStore, ItemChecks).
    QByteArray fromBytes;
    QByteArray toBytes;
    // A single step's target is its new name without a trailing period.
    bool dropsPeriod = false;
    // The step's source as it was when the block was built: the file it renames
    // (recorded in the journal) and, for a single step, its read-only check.
    platform::ItemPresence presence;
};

// The bytes of the names of one block's steps, each followed by a NUL, in large
// pieces that never move while the block is built: a step refers to its names
// without a string of its own.
class NameStore {
public:
    QByteArray add(QByteArrayView bytes)
    {
        const qsizetype needed = bytes.size() + 1;
        if (pieces_.empty() || pieces_.back().capacity() - pieces_.back().size() < needed) {
            pieces_.emplace_back();
            pieces_.back().reserve(std::max(PieceBytes, needed));
        }
        QByteArray& piece = pieces_.back();
        const qsizetype at = piece.size();
        piece.append(bytes);
        piece.append('\0');
        return QByteArray::fromRawData(piece.constData() + at, bytes.size());
    }

    QByteArray add(QStringView name)
    {
        scratch_.resize(0);
        platform::AppendEncodedName(scratch_, name);
        return add(QByteArrayView(scratch_));
    }

private:
    static constexpr qsizetype PieceBytes = 64 * 1024;
    std::vector<QByteArray> pieces_;
    QByteArray scratch_;
};

// The items of one journal block: positions [first, end) of the run order.
struct Block {
    qsizetype first = 0;
    qsizetype end = 0;
    std::vector<Step> steps;
    JournalBlock journal;
    NameStore names;
};

// A name for a cycle's temporary step that no entry of the folder has.
QString TemporaryName(const platform::FolderHandle& folder)
{
    static int counter = 0;
    for (;;) {
        const QString name = QStringLiteral(".quelt-swap-%1-%2").arg(::getpid()).arg(++counter);
        if (!folder.presence(platform::EncodeName(name)).exists)
            return name;
    }
}

class RenamingPhase {
public:
    RenamingPhase(PreviewArray& items, int count, const RunPlan& plan, ProgressSink& sink,
                  const RenameRunContext& context, RenameRunState& state, RecoveryJournal& journal)
        : items_(items), count_(count), plan_(plan), context_(context), state_(state), journal_(journal),
          settings_(AppSettings()), folders_(items, count, context.folderMode), progress_(sink)
    {
    }

    /// Runs the phase; false when the journal failed and the run stopped there.
    bool run();
    /// Every triple written to the journal was carried out.
    bool complete() const { return !stopped_ && !journalFailed_ && stepsWritten_ == state_.undo.journal.size(); }

private:
    Block build(qsizetype position);
    // `source`: the file the step moves, when it is not the one under `from` now.
    void addStep(Block& block, int item, Step::Role role, QStringView from, QStringView to,
                 const platform::ItemPresence* source = nullptr);
    // Carries out a block; false when the user stopped the run.
    bool execute(const Block& block);
    qsizetype renameStretch(const Block& block, qsizetype position, std::size_t next);
    void settleStretch(const Block& block, qsizetype first, qsizetype end, std::size_t& next);
    qsizetype executeOne(const Block& block, qsizetype position, std::size_t& next);
    void showProgress(qsizetype position, int item);
    void renameSingle(const Step& step);
    // Carries out one step (`check`: the read-only and existence checks apply).
    Outcome renameStep(const Step& step, bool check);
    void settleSingle(const Step& step, const Outcome& outcome);
    const CheckedItem* checkedEntry(int item) const;
    void renameCycle(const Step* steps, int members);
    bool confirmStop();
    void recordDone(const Step& step);
    void recordSingle(const Step& step);
    bool isProgramFolder(const Step& step) const;
    void fillDeferredEntries();
    bool runBlocks();
    void succeed(PreviewItem& item, QStringView target, const platform::FolderHandle& folder,
                 const QByteArray& from, const QByteArray& to);
    void fail(const PreviewItem& item, const Outcome& outcome);
    void correctFolders(int self, const PreviewItem& item, const QString& from, const QString& to);

    PreviewArray& items_;
    int count_;
    const RunPlan& plan_;
    const RenameRunContext& context_;
    RenameRunState& state_;
    RecoveryJournal& journal_;
    const Settings& settings_;
    FolderIndex folders_;
    // The program folder and the folders above it: never renamed.
    const std::vector<platform::ItemIdentity> programFolders_ = platform::FolderAndParents(platform::ProgramFolder());
    ProgressMeter progress_;
    CurrentFolder current_;
    CurrentFolder building_;
    QString encodedFolder_;
    QByteArray encodedFolderBytes_;
    std::size_t stepsWritten_ = 0;
    int blocksBuilt_ = 0;
    std::vector<std::size_t> deferred_; // undo.journal entries recordSingle left to fill
    std::vector<Outcome> outcomes_; // of the stretch being renamed
    bool stopped_ = false;
    bool journalFailed_ = false;
};

void RenamingPhase::addStep(Block& block, int item, Step::Role role, QStringView from, QStringView to,
                            const platform::ItemPresence* source)
{
    const QString& folder = items_[std::size_t(item)].folder;
    if (folder != encodedFolder_ || encodedFolderBytes_.isEmpty()) {
        encodedFolder_ = folder;
        encodedFolderBytes_ = platform::EncodeName(folder);
    }
    Step step;
    step.item = item;
    step.role = role;
    const CheckedItem* checked = nullptr;
    if (role != Step::Single) {
        step.from = from.toString();
        step.to = to.toString();
        step.fromBytes = block.names.add(from);
    } else {
        step.dropsPeriod = to.size() != items_[std::size_t(item)].newName.size();
        // The checks made before the run already hold the old name's bytes.
        checked = checkedEntry(item);
        step.fromBytes = checked ? context_.checked->bytesOf(std::size_t(item)) : block.names.add(from);
    }
    step.toBytes = block.names.add(to);
    if (source)
        step.presence = *source;
    else if (checked)
        step.presence = checked->presence;
    else
        step.presence = building_.of(items_[std::size_t(item)].folder).presence(step.fromBytes);
    AppendEscapedLine(block.journal.triples, encodedFolderBytes_);
    AppendEscapedLine(block.journal.triples, step.fromBytes);
    AppendEscapedLine(block.journal.triples, step.toBytes);
    AppendIdentityLine(block.journal.identities, step.presence.identity, encodedFolderBytes_, step.fromBytes,
                       step.toBytes);
    block.steps.push_back(std::move(step));
}

Block RenamingPhase::build(qsizetype position)
{
    Block block;
    block.first = position;
    const qsizetype positions = qsizetype(plan_.order.size());
    int taken = 0;
    const int size = RecoveryJournal::BlockSize(blocksBuilt_++);
    while (position < positions && taken < size) {
        const int members = plan_.cycleLength[std::size_t(position)];
        if (members > 0) {
            const int first = plan_.order[std::size_t(position)];
            const PreviewItem& head = items_[std::size_t(first)];
            const QString temporary = TemporaryName(building_.of(head.folder));
            addStep(block, first, Step::ToTemporary, head.oldName, temporary);
            // The step from the temporary name moves the file the first step moved there.
            const platform::ItemPresence moved = block.steps.back().presence;
            for (int m = 1; m < members; ++m) {
                const int i = plan_.order[std::size_t(position + m)];
                const PreviewItem& item = items_[std::size_t(i)];
                addStep(block, i, Step::Member, item.oldName, RenameTarget(item.newName));
            }
            addStep(block, first, Step::FromTemporary, temporary, RenameTarget(head.newName), &moved);
            position += members;
            taken += members;
            // Folders renamed in a cycle move the items inside them.
            if (context_.folderMode)
                break;
            continue;
        }
        const int i = plan_.order[std::size_t(position)];
        const PreviewItem& item = items_[std::size_t(i)];
        ++position;
        ++taken;
        if (!Processed(item))
            continue;
        const QStringView target = TargetView(item.newName);
        addStep(block, i, Step::Single, item.oldName, target);
        // The triples of the items inside a renamed folder need its new path: they
        // go into the next block, written after this one is carried out.
        if (context_.folderMode && target != item.oldName && folders_.hasInside(item.folder + item.oldName + u'/'))
            break;
    }
    block.end = position;
    stepsWritten_ += block.steps.size();
    return block;
}

bool RenamingPhase::confirmStop()
{
    if (!state_.control.pollStop())
        return false;
    FlushLog();
    if (AskToStop(*context_.prompt))
        return true;
    state_.control.stopRequested = false;
    return false;
}

void RenamingPhase::recordDone(const Step& step)
{
    state_.undo.journal.push_back(
        {items_[std::size_t(step.item)].folder, step.from, step.to, step.item, step.presence.identity});
}

bool RenamingPhase::isProgramFolder(const Step& step) const
{
    const platform::ItemIdentity& identity = step.presence.identity;
    return identity.known() && std::find(programFolders_.begin(), programFolders_.end(), identity) != programFolders_.end();
}

// Outside folder mode an item's folder and old name stay as they are and its new
// name becomes the target, so the entry of a single step is filled from the item
// after the run, in one pass, instead of in the loop of renames.
void RenamingPhase::recordSingle(const Step& step)
{
    const int i = step.item;
    const PreviewItem& item = items_[std::size_t(i)];
    if (context_.folderMode) {
        state_.undo.journal.push_back({item.folder, item.oldName, RenameTarget(item.newName), i, step.presence.identity});
        return;
    }
    deferred_.push_back(state_.undo.journal.size());
    state_.undo.journal.push_back({{}, {}, {}, i, step.presence.identity});
}

void RenamingPhase::fillDeferredEntries()
{
    for (const std::size_t k : deferred_) {
        RecoveryEntry& entry = state_.undo.journal[k];
        const PreviewItem& item = items_[std::size_t(entry.item)];
        entry.folder = item.folder;
        entry.oldName = item.oldName;
        entry.newName = item.newName;
    }
}

void RenamingPhase::correctFolders(int self, const PreviewItem& item, const QString& from, const QString& to)
{
    if (context_.folderMode && from != to)
        folders_.replacePrefix(items_, self, item.folder + from + u'/', item.folder + to + u'/');
}

void RenamingPhase::succeed(PreviewItem& item, QStringView target, const platform::FolderHandle& folder,
                            const QByteArray& from, const QByteArray& to)
{
    item.renameDone = true;
    if (settings_.EnableLogging)
        LogSuccess(item, target, folder, from, to);
    // The target mostly is the new name itself.
    if (target.data() != item.newName.constData() || target.size() != item.newName.size())
        item.newName = target.toString();
    ++state_.result.renamedCount;
}

void RenamingPhase::fail(const PreviewItem& item, const Outcome& outcome)
{
    if (settings_.EnableLogging)
        LogFailure(item, outcome);
    state_.result.failures.push_back(MakeFailure(item, outcome.code, outcome.description));
    ++state_.result.failedCount;
}

// Compares the strings' data, not their text: an entry made from the list this
// preview was generated from shares both with its item.
const CheckedItem* RenamingPhase::checkedEntry(int i) const
{
    const ItemChecks* checked = context_.checked;
    const CheckedItem* entry = checked && !context_.folderMode ? checked->entry(std::size_t(i)) : nullptr;
    if (!entry)
        return nullptr;
    const PreviewItem& item = items_[std::size_t(i)];
    const bool same = entry->name.data() == item.oldName.constData() && entry->name.size() == item.oldName.size()
        && entry->folder.data() == item.folder.constData() && entry->folder.size() == item.folder.size();
    return same ? entry : nullptr;
}

void RenamingPhase::renameSingle(const Step& step)
{
    settleSingle(step, renameStep(step, true));
}

Outcome RenamingPhase::renameStep(const Step& step, bool check)
{
    if (isProgramFolder(step))
        return Outcome::Failed(platform::FailureCannotAccess, ProgramFolderDescription);
    const PreviewItem& item = items_[std::size_t(step.item)];
    return RenameStep(current_.of(item.folder), step.fromBytes, step.toBytes, settings_.RenameReadOnly, check,
                      step.role == Step::Single ? &step.presence : nullptr);
}

void RenamingPhase::settleSingle(const Step& step, const Outcome& outcome)
{
    PreviewItem& item = items_[std::size_t(step.item)];
    if (!outcome.renamed) {
        fail(item, outcome);
        return;
    }
    recordSingle(step);
    // The names' texts are not read here: the loop keeps to the bytes of the step.
    const QStringView target = step.dropsPeriod ? TargetView(item.newName) : QStringView(item.newName);
    succeed(item, target, current_.of(item.folder), step.fromBytes, step.toBytes);
    correctFolders(step.item, item, item.oldName, item.newName);
}

// A cycle either completes or is taken back at once: a failed step undoes the
// steps before it, and every member fails with that step's error.
void RenamingPhase::renameCycle(const Step* steps, int members)
{
    const int stepCount = members + 1;
    int done = 0;
    Outcome failure;
    for (; done < stepCount; ++done) {
        const Step& step = steps[done];
        const PreviewItem& item = items_[std::size_t(step.item)];
        const Outcome outcome = renameStep(step, step.role != Step::FromTemporary);
        if (!outcome.renamed) {
            failure = outcome;
            break;
        }
        correctFolders(step.item, item, step.from, step.to);
    }
    if (done == stepCount) {
        for (int k = 0; k < stepCount; ++k)
            recordDone(steps[k]);
        for (int k = 0; k < stepCount; ++k) {
            const Step& step = steps[k];
            if (step.role == Step::ToTemporary)
                continue;
            PreviewItem& item = items_[std::size_t(step.item)];
            const Step& start = step.role == Step::FromTemporary ? steps[0] : step;
            succeed(item, step.to, current_.of(item.folder), start.fromBytes, step.toBytes);
        }
        return;
    }
    for (int k = done - 1; k >= 0; --k) {
        const Step& step = steps[k];
        const PreviewItem& item = items_[std::size_t(step.item)];
        const platform::OpResult back = current_.of(item.folder).renameNoReplace(step.toBytes, step.fromBytes);
        if (back.ok()) {
            correctFolders(step.item, item, step.to, step.from);
            continue;
        }
        // The step stays made: the record keeps it so the undo can still take it back.
        LogEvent(QStringLiteral("ERROR"), QStringLiteral("Unable to restore the name of \"%1\" (Error %2: %3)")
                                              .arg(LogPath(item.folder, step.from), QString::number(back.code),
                                                   back.description));
        for (int kept = 0; kept <= k; ++kept)
            recordDone(steps[kept]);
        break;
    }
    for (int k = 1; k < stepCount; ++k)
        fail(items_[std::size_t(steps[k].item)], failure);
}

bool RenamingPhase::execute(const Block& block)
{
    std::size_t next = 0;
    qsizetype position = block.first;
    while (position < block.end) {
        if (confirmStop())
            return false;
        // Outside folder mode a stretch of single steps is renamed first, one
        // system call after the other, then recorded and logged in one pass: each
        // loop stays small, and neither waits on what the other brings into the
        // caches.
        if (!context_.folderMode && plan_.cycleLength[std::size_t(position)] == 0) {
            const qsizetype end = renameStretch(block, position, next);
            settleStretch(block, position, end, next);
            position = end;
        } else {
            position = executeOne(block, position, next);
        }
    }
    return true;
}

// Renames the single steps from `position` on, keeping their outcomes, until a
// cycle, the end of the block, a stop request or a due progress step; returns the
// position after the last one taken.
qsizetype RenamingPhase::renameStretch(const Block& block, qsizetype position, std::size_t next)
{
    outcomes_.clear();
    while (position < block.end && plan_.cycleLength[std::size_t(position)] == 0) {
        const PreviewItem& item = items_[std::size_t(plan_.order[std::size_t(position)])];
        ++position;
        if (Processed(item))
            outcomes_.push_back(renameStep(block.steps[next++], true));
        if (state_.control.pollStop() || progress_.due())
            break;
    }
    return position;
}

// Records the outcomes of renameStretch for positions [first, end).
void RenamingPhase::settleStretch(const Block& block, qsizetype first, qsizetype end, std::size_t& next)
{
    UndoRecord& undo = state_.undo;
    std::size_t made = 0;
    for (qsizetype position = first; position < end; ++position) {
        const int i = plan_.order[std::size_t(position)];
        undo.order.push_back(i);
        PreviewItem& item = items_[std::size_t(i)];
        item.renameDone = false;
        if (Processed(item))
            settleSingle(block.steps[next++], outcomes_[made++]);
        showProgress(position, i);
    }
}

// Carries out the item or the cycle at `position`; returns the position after it.
qsizetype RenamingPhase::executeOne(const Block& block, qsizetype position, std::size_t& next)
{
    UndoRecord& undo = state_.undo;
    const int members = plan_.cycleLength[std::size_t(position)];
    const int i = plan_.order[std::size_t(position)];
    if (members > 0) {
        for (int m = 0; m < members; ++m) {
            const int member = plan_.order[std::size_t(position + m)];
            undo.order.push_back(member);
            items_[std::size_t(member)].renameDone = false;
        }
        renameCycle(&block.steps[next], members);
        next += std::size_t(members) + 1;
        position += members - 1;
    } else {
        undo.order.push_back(i);
        PreviewItem& item = items_[std::size_t(i)];
        item.renameDone = false;
        if (Processed(item))
            renameSingle(block.steps[next++]);
    }
    showProgress(position, i);
    return position + 1;
}

void RenamingPhase::showProgress(qsizetype position, int item)
{
    if (!progress_.due())
        return;
    FlushLog();
    progress_.showStep(position, count_, QuotedAction(QStringLiteral("Renaming"), items_[std::size_t(item)].oldName));
}

// Each block reaches the disk before its first rename; outside folder mode the
// next block is written while this one is renamed.
bool RenamingPhase::run()
{
    const bool written = runBlocks();
    fillDeferredEntries();
    return written;
}

bool RenamingPhase::runBlocks()
{
    // Log lines reach the file in blocks and at each progress step.
    const LogBatch logBatch;
    state_.undo.order.reserve(plan_.order.size());
    state_.undo.journal.reserve(plan_.order.size());
    deferred_.reserve(context_.folderMode ? 0 : plan_.order.size());
    const qsizetype positions = qsizetype(plan_.order.size());
    Block block = build(0);
    bool written = journal_.submit(block.journal) && journal_.waitWritten();
    while (written) {
        const bool ahead = !context_.folderMode && block.end < positions;
        Block next;
        if (ahead) {
            // The journal's thread builds the next block from the items and writes
            // it while this one is renamed: the build reads only items of the next
            // block, which the renames of this one leave alone.
            written = journal_.submit(std::function<JournalBlock()>([this, &next, from = block.end] {
                next = build(from);
                return next.journal;
            }));
        }
        // An item's read-only check is made at its turn unless the checks made
        // ahead (RenameRunContext::checked) have reached it by then.
        if (!execute(block)) {
            // The block being built ahead is not left to a thread that outlives it.
            journal_.waitWritten();
            stopped_ = true;
            break;
        }
        if (block.end >= positions)
            break;
        if (!ahead) {
            next = build(block.end);
            written = journal_.submit(next.journal);
        }
        written = written && journal_.waitWritten();
        block = std::move(next);
    }
    journalFailed_ = !written;
    return written;
}

// Copies the items into the undo record and, for the origins that rebuild it,
// refills the main list with the names now on disk.
void RebuildPhase(const PreviewArray& items, int count, RunOrigin origin, ProgressSink& view, RenameHost& host,
                  const RenameRunContext& context, bool removeRenamed, RenameRunState& state)
{
    view.setBusy(true);
    view.setItemProgress(0, count);
    view.setPercent(QStringLiteral("0%"));
    view.setTimeLeft(QStringLiteral("Estimating..."));
    view.setAction(QStringLiteral("Cleaning list..."));
    view.yield();

    // A silent run has no window to show the list in: it is not rebuilt.
    ItemList* list = nullptr;
    if (RebuildsMainList(origin) && context.mainList) {
        ItemList& shown = context.mainList->itemList();
        state.undo.listKind = shown.isTree() ? ListKind::Tree : ListKind::FlatList;
        if (!context.silent) {
            list = &shown;
            list->clear();
        }
    }
    if (host.isRenamingWindow())
        host.setStopEnabled(false);
    view.setItemProgress(0, count);
    view.setAction(QStringLiteral("Preparing to rebuild list..."));
    ProgressMeter progress(view);

    // A silent run ends with the program: no window undoes it from memory, and its
    // record is the journal, so it keeps no copy of the items.
    if (!context.silent)
        state.undo.items.assign(items.begin(), items.begin() + count);
    if (list)
        RebuildFromPreview(list, items, count, RebuildOptions{removeRenamed, true}, &progress);

    view.setItemProgress(count, count);
    view.setAction(QStringLiteral("Done!"));
    view.setPercent(QStringLiteral("100%"));
    view.setTimeLeft(QStringLiteral("Done!"));
    view.setBusy(false);
}

// A run that cannot open its journal renames nothing: it says why in the log and
// to the user, and leaves the last run's undo as it was.
void RefuseWithoutJournal(ProgressSink& view, RenameHost& host, UserPrompt& prompt, RenameRunState& state)
{
    const QString path = RecoveryFilePath();
    LogEvent(QStringLiteral("ERROR"),
             QStringLiteral("Disaster Recovery: Unable to write \"%1\", no items were renamed.").arg(path.trimmed()));
    FlushLog();
    state.result = RenameResult{};
    state.result.status = RenameStatus::RecoveryFileUnavailable;
    if (state.UndoFromRecoveryFile && !platform::PathExists(path)) {
        state.UndoFromRecoveryFile = false;
        state.undoEnabled = false;
    }
    view.setBusy(false);
    view.setAction(QStringLiteral("Done!"));
    Inform(prompt, QStringLiteral("Disaster Recovery data could not be written! No items were renamed."),
           QStringLiteral("Disaster Recovery"), PromptIcon::Error);
    state.control.running = false;
    host.finishedRenaming();
}

// A journal write that fails mid-run stops the run: nothing more is renamed
// without its record.
void TellJournalFailed(UserPrompt& prompt, RenameRunState& state)
{
    state.result.status = RenameStatus::RecoveryFileFailed;
    LogEvent(QStringLiteral("ERROR"),
             QStringLiteral("Disaster Recovery: Unable to write \"%1\", the renaming was stopped.")
                 .arg(RecoveryFilePath().trimmed()));
    FlushLog();
    Inform(prompt, QStringLiteral("Disaster Recovery data could not be written! The renaming was stopped."),
           QStringLiteral("Disaster Recovery"), PromptIcon::Error);
}

} // namespace

QByteArray ItemChecks::bytesOf(std::size_t i) const
{
    const CheckedItem& item = items[i];
    return QByteArray::fromRawData(bytes_ + item.bytesAt, item.bytesSize);
}

void CheckItems(ItemChecks& checks)
{
    // Room for the longest encodings (3 bytes a UTF-16 code, and a NUL), taken at
    // once: the buffer never moves while the run reads the names already in it.
    qsizetype room = 1;
    for (const CheckedItem& item : checks.items)
        room += 3 * item.name.size() + 1;
    QByteArray& bytes = checks.nameBytes_;
    bytes.clear();
    bytes.reserve(room);
    checks.bytes_ = bytes.constData();

    std::optional<platform::FolderHandle> folder;
    QStringView opened; // the folder text the handle was opened for
    for (std::size_t i = 0; i < checks.items.size(); ++i) {
        if (checks.stop_.load(std::memory_order_relaxed))
            return;
        CheckedItem& item = checks.items[i];
        // Items of one folder mostly share its string: the same characters.
        const bool sameText = item.folder.data() == opened.data() && item.folder.size() == opened.size();
        if (!folder || (!sameText && item.folder != opened))
            folder.emplace(item.folder.toString());
        opened = item.folder;
        item.bytesAt = bytes.size();
        platform::AppendEncodedName(bytes, item.name);
        item.bytesSize = bytes.size() - item.bytesAt;
        bytes.append('\0');
        // The room taken above holds every name: the buffer cannot have moved.
        if (bytes.constData() != checks.bytes_)
            return;
        item.presence = folder->presence(checks.bytesOf(i));
        checks.checked_.store(i + 1, std::memory_order_release);
    }
}

void MainListHost::prepareUndoRebuild(ListKind kind, bool folderMode)
{
    (void)folderMode;
    itemList().reset(kind == ListKind::Tree ? ItemList::Shape::Tree : ItemList::Shape::Flat);
}

void BasicMainList::prepareUndoRebuild(ListKind kind, bool folderMode)
{
    foldersOnly = folderMode;
    MainListHost::prepareUndoRebuild(kind, folderMode);
}

RenameRunState& RenameState()
{
    static RenameRunState state;
    return state;
}

void RequestStop() { RenameState().control.requestStop(); }

QString RenameTarget(const QString& newName)
{
    return newName.endsWith(u'.') ? newName.chopped(1) : newName;
}

namespace {

RunPlan PlanRun(const PreviewArray& items, int count)
{
    constexpr int None = -1;
    // The item each processed item must wait for: the one whose current name it takes.
    PathKeys keys;
    PathIndex byPath(count);
    for (int i = 0; i < count; ++i) {
        const PreviewItem& item = items[std::size_t(i)];
        if (Processed(item))
            byPath.insert(keys.key(item.folder, item.oldName), i);
    }
    std::vector<int> waitsFor(std::size_t(count), None);
    for (int i = 0; i < count; ++i) {
        const PreviewItem& item = items[std::size_t(i)];
        if (!Processed(item))
            continue;
        const QStringView target = TargetView(item.newName);
        if (target == item.oldName)
            continue;
        const int j = byPath.find(keys.key(item.folder, target));
        if (j != i)
            waitsFor[std::size_t(i)] = j;
    }

    enum Mark : unsigned char { Unseen, OnPath, Placed };
    std::vector<Mark> mark(std::size_t(count), Unseen);
    RunPlan plan;
    std::vector<int>& order = plan.order;
    order.reserve(std::size_t(count));
    plan.cycleLength.reserve(std::size_t(count));
    std::vector<int> path;
    for (int i = 0; i < count; ++i) {
        if (mark[std::size_t(i)] != Unseen)
            continue;
        // Follow what i waits for until an item that waits for nothing, one already
        // placed, or the start of a cycle on this path.
        path.clear();
        int x = i;
        while (x != None && mark[std::size_t(x)] == Unseen) {
            mark[std::size_t(x)] = OnPath;
            path.push_back(x);
            x = waitsFor[std::size_t(x)];
        }
        auto chainEnd = path.end();
        if (x != None && mark[std::size_t(x)] == OnPath) {
            // A cycle goes first: its first member, then each member whose target
            // the one before it freed.
            chainEnd = std::find(path.begin(), path.end(), x);
            plan.cycleLength.resize(order.size(), 0);
            plan.cycleLength.push_back(int(path.end() - chainEnd));
            ++plan.cycles;
            order.push_back(*chainEnd);
            for (auto it = path.end(); it != chainEnd + 1;)
                order.push_back(*--it);
        }
        for (auto it = chainEnd; it != path.begin();)
            order.push_back(*--it);
        for (int placed : path)
            mark[std::size_t(placed)] = Placed;
    }
    plan.cycleLength.resize(order.size(), 0);
    return plan;
}

} // namespace

std::vector<int> RenameOrder(const PreviewArray& items, int count) { return PlanRun(items, count).order; }

void RunRename(PreviewArray& items, int count, RunOrigin origin, ProgressSink& view, RenameHost& host,
               const RenameRunContext& context)
{
    RenameRunState& state = RenameState();
    if (state.control.running)
        return;
    count = std::clamp(count, 0, int(items.size()));
    ScriptedPrompt noPrompt;
    RenameRunContext ctx = context;
    if (!ctx.prompt)
        ctx.prompt = &noPrompt;

    state.control.running = true;
    state.control.stopRequested = false;
    view.setBusy(true);
    view.setItemProgress(0, count);
    view.yield();

    // A stop signal ends the renaming between two steps, never inside a block.
    const StopSignalScope signals;
    // Without the journal a crash would leave renames nobody can undo.
    const RunPlan plan = PlanRun(items, count);
    const int journalCount = count + plan.cycles;
    RecoveryJournal journal;
    if (!journal.begin(RecoveryFilePath(), journalCount)) {
        RefuseWithoutJournal(view, host, *ctx.prompt, state);
        return;
    }

    state.UndoFromRecoveryFile = false;
    state.recoveryFileCurrent = false;
    state.result = RenameResult{};
    state.result.failures.reserve(std::size_t(count));
    state.undo = UndoRecord{};
    for (int i = 0; i < count; ++i) {
        items[std::size_t(i)].renameDone = false;
        items[std::size_t(i)].restoreDone = false;
    }

    RenamingPhase phase(items, count, plan, view, ctx, state, journal);
    if (!phase.run())
        TellJournalFailed(*ctx.prompt, state);
    if (state.undo.journal.empty() && !ctx.silent) {
        // A journal without a single rename offers nothing to restore.
        journal.close();
        DeleteRecoveryFile(RecoveryFilePath());
    } else {
        state.recoveryFileCurrent = journal.finish(phase.complete(), journalCount, state.undo.journal);
        if (!state.recoveryFileCurrent)
            LogEvent(QStringLiteral("ERROR"),
                     QStringLiteral("Disaster Recovery: Unable to write \"%1\"; it still holds every rename of the run.")
                         .arg(RecoveryFilePath().trimmed()));
    }

    state.recoveryFile = platform::ReadItemIdentity(RecoveryFilePath());

    view.setBusy(false);
    view.setAction(QStringLiteral("Done!"));
    view.yield();

    const RenameResult& result = state.result;
    if (!ctx.silent || ctx.showReport)
        host.showReport(result, ctx.folderMode);
    const bool removeRenamed = !ctx.silent && result.failedCount > 0 && result.renamedCount > 0
        && !host.isWizard() && AskToRemoveRenamed(*ctx.prompt);

    RebuildPhase(items, count, origin, view, host, ctx, removeRenamed, state);

    UndoRecord& undo = state.undo;
    undo.itemCount = count;
    undo.renamedCount = result.renamedCount;
    undo.folderMode = ctx.folderMode;
    undo.origin = origin;
    state.undoEnabled = result.renamedCount > 0;
    state.control.running = false;
    host.finishedRenaming();
}

} // namespace quelt
