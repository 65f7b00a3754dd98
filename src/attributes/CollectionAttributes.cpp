/*
 * Reads and writes attributes, time stamps and document summary fields for many items at once.
 * LoadDetails walks the items and hands each existing one to ProcessItemProps, which merges its
 * attribute bits, stamps and summary fields into one CollectionDetails; a value is kept only while
 * every merged item agrees on it. ApplyCollectionAttributes first renames, in one journalled run,
 * the items whose hidden state changes, and gives them their new names. It then calls ApplyToItem
 * on each item, which writes attributes, then summary fields, then stamps, and returns one
 * UpdateRow. Both walks poll RunControl for a stop and update progress only when the ProgressMeter
 * says an update is due.
 */
#include "attributes/CollectionAttributes.h"

#include "base/EventLog.h"
#include "base/Settings.h"
#include "metadata/DateVariables.h"
#include "metadata/FileSum.h"
#include "metadata/JPEGInfo.h"
#include "attributes/JournalledRename.h"
#include "renaming/RenameRun.h"

#include <QElapsedTimer>

namespace quelt {

// The order must match the window's boxes and the choice arrays; index 1 is hidden, which
// HiddenChoice relies on.
const std::array<unsigned, AttributeCount> CollectionAttributeBits{
    platform::AttrReadOnly, platform::AttrHidden, platform::AttrSystem, platform::AttrArchive};

namespace {

const QChar Quote = QLatin1Char('"');

// Trims the path before wrapping it in double quotes, for log messages.
QString Quoted(const QString& path) { return Quote + path.trimmed() + Quote; }

bool Logging() { return AppSettings().EnableLogging; }

// Drops the message when logging is off in the settings.
void Log(const QString& level, const QString& text)
{
    if (Logging())
        LogEvent(level, text);
}

// The summary's fields in the order of the "Document" page.
using FieldGetter = const QString& (clsFileSum::*)() const;
using FieldSetter = void (clsFileSum::*)(const QString&);
// Each entry pairs a getter with its setter, in DocumentField order. Both CloneSummary overloads
// walk this table, so index i of a DocumentFields array always means the i-th entry here.
constexpr std::array<std::pair<FieldGetter, FieldSetter>, DocumentFieldCount> SummaryFields{{
    {&clsFileSum::Title, &clsFileSum::setTitle},
    {&clsFileSum::Subject, &clsFileSum::setSubject},
    {&clsFileSum::Author, &clsFileSum::setAuthor},
    {&clsFileSum::Category, &clsFileSum::setCategory},
    {&clsFileSum::Keywords, &clsFileSum::setKeywords},
    {&clsFileSum::Comments, &clsFileSum::setComments},
}};

// Drops the milliseconds so times merge and compare to the second; 10:15:07.842 becomes 10:15:07.
QTime WholeSecond(const QTime& time) { return QTime(time.hour(), time.minute(), time.second()); }

const platform::FileTime& StampOf(const platform::FileTimes& times, int stamp)
{
    // Any stamp other than StampCreated or StampModified selects the accessed time.
    return stamp == StampCreated ? times.created : stamp == StampModified ? times.modified : times.accessed;
}

// For each of the four bits, the first item sets OnAll or OnNone, and a later item that disagrees
// turns it Mixed. Mixed then stays, because no item's state equals it. Example: read-only on for
// the first item and off for the second gives AttributeMixed.
void MergeAttributes(CollectionDetails& details, const platform::AttributeInfo& info, bool first)
{
    for (int i = 0; i < AttributeCount; ++i) {
        const int state = (info.attributes & CollectionAttributeBits[std::size_t(i)]) ? AttributeOnAll : AttributeOnNone;
        int& shared = details.attributes[std::size_t(i)];
        if (first)
            shared = state;
        else if (shared != state)
            shared = AttributeMixed;
    }
    // Changeable bits build up as a union over the items, and hidden is always added.
    details.changeable |= info.changeable | platform::AttrHidden;
}

// An item whose stamps can't be read counts as having no date and no time. Once a shared value is
// reset to none, any later item differs from it, so it stays none.
void MergeTimes(CollectionDetails& details, const QString& path, bool first)
{
    const std::optional<platform::FileTimes> times = ReadFileStamps(path);
    for (int stamp = 0; stamp < StampCount; ++stamp) {
        std::optional<QDate> date;
        std::optional<QTime> time;
        if (times) {
            const QDateTime local = LocalDateTime(StampOf(*times, stamp));
            date = local.date();
            time = WholeSecond(local.time());
        }
        auto& sharedDate = details.dates[std::size_t(stamp)];
        auto& sharedTime = details.times[std::size_t(stamp)];
        if (first) {
            sharedDate = date;
            sharedTime = time;
            continue;
        }
        // Date and time are compared separately. Items made on the same day at different times
        // keep the shared date but lose the time.
        if (sharedDate != date)
            sharedDate.reset();
        if (sharedTime != time)
            sharedTime.reset();
    }
}

// An unreadable summary only sets invalidDocuments and is not counted. The first readable document
// seeds the fields through documentCount, not through `first`, so an unreadable first item doesn't
// stop the next document from seeding.
void MergeDocument(CollectionDetails& details, const QString& path)
{
    clsFileSum summary;
    summary.setFilename(path);
    if (summary.LoadSummary() != 0) {
        details.invalidDocuments = true;
        return;
    }
    const DocumentFields fields = CloneSummary(summary);
    summary.CloseFile();
    if (details.documentCount++ == 0) {
        details.document = fields;
        details.documentShared.fill(true);
        return;
    }
    for (int i = 0; i < DocumentFieldCount; ++i) {
        // A field that differs is cleared and marked unshared. It stays unshared even if a later
        // document has an empty value that matches the cleared text.
        if (details.document[std::size_t(i)] != fields[std::size_t(i)]) {
            details.document[std::size_t(i)].clear();
            details.documentShared[std::size_t(i)] = false;
        }
    }
}

// The EXIF date "YYYY:MM:DD HH:MM:SS": the date before the first space, the time
// after the last one, each piece at its fixed place.
std::optional<QDateTime> ExifDateTime(const QString& value)
{
    // The date is characters 0–3, 5–6 and 8–9 before the first space; the time is characters 0–1,
    // 3–4 and 6–7 after the last space. A text without a space, or with any piece that isn't a
    // number, gives none.
    const QString text = value.trimmed();
    const qsizetype firstSpace = text.indexOf(QLatin1Char(' '));
    const qsizetype lastSpace = text.lastIndexOf(QLatin1Char(' '));
    if (firstSpace < 0)
        return std::nullopt;
    const QString date = text.left(firstSpace);
    const QString time = text.mid(lastSpace + 1);
    bool ok[6] = {};
    const int year = date.mid(0, 4).toInt(&ok[0]);
    const int month = date.mid(5, 2).toInt(&ok[1]);
    const int day = date.mid(8, 2).toInt(&ok[2]);
    const int hour = time.mid(0, 2).toInt(&ok[3]);
    const int minute = time.mid(3, 2).toInt(&ok[4]);
    const int second = time.mid(6, 2).toInt(&ok[5]);
    for (bool b : ok) {
        if (!b)
            return std::nullopt;
    }
    const QDateTime result(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
    // Numbers that form no real date or time, such as month 13, make the QDateTime invalid and
    // give none.
    if (!result.isValid())
        return std::nullopt;
    return result;
}

std::optional<platform::FileTime> PictureStamp(const QString& path, const QString& tag)
{
    const JPEGInfo info = ReadJPEGInfo(path);
    // A negative status or a picture without EXIF data gives none, as does an unparsable date
    // value.
    if (info.Status < 0 || !info.ExifPresent)
        return std::nullopt;
    const std::optional<QDateTime> time = ExifDateTime(GetExifValue(info, tag));
    if (!time)
        return std::nullopt;
    return FileTimeOf(*time);
}

std::optional<platform::FileTime> DocumentStamp(const QString& path, SetByMode mode)
{
    clsFileSum summary;
    summary.setFilename(path);
    if (summary.LoadSummary() != 0)
        return std::nullopt;
    // Any mode other than DocumentCreated or DocumentPrinted reads the last-saved date.
    const std::optional<QDateTime>& value = mode == SetByMode::DocumentCreated ? summary.DateCreated()
                                          : mode == SetByMode::DocumentPrinted ? summary.DateLastPrinted()
                                                                               : summary.DateLastSaved();
    summary.CloseFile();
    if (!value || !value->isValid())
        return std::nullopt;
    return FileTimeOf(*value);
}

// The new value of a stamp in manual mode: the current one with the checked date
// and time put in. An unchecked time keeps its fraction of a second.
platform::FileTime ManualStamp(const platform::FileTime& current, const StampChoice& choice)
{
    // Only parts that are both checked and valid replace the current value. Nothing checked gives
    // back the current stamp.
    QDateTime value = LocalDateTime(current);
    const qint32 fraction = current.nanoseconds;
    if (choice.dateChecked && choice.date.isValid())
        value.setDate(choice.date);
    if (choice.timeChecked && choice.time.isValid())
        value.setTime(WholeSecond(choice.time));
    platform::FileTime result = FileTimeOf(value);
    // A checked time is written as a whole second. Otherwise the original nanoseconds are put
    // back, so 10:15:07.5 with only the date checked keeps its .5.
    result.nanoseconds = choice.timeChecked ? 0 : fraction;
    return result;
}

// Indexed by Stamp, so the order of StampSteps must match the enum: the bit for WriteFileStamp and
// the log prefixes.
struct StampStep {
    int bit;
    const char* done;
    const char* failed;
};
constexpr std::array<StampStep, StampCount> StampSteps{{
    {StampBitCreated, "Created value succefully set for ", "Unable to set created value for "},
    {StampBitModified, "Modified value succefully set for ", "Unable to set modified value for "},
    {StampBitAccessed, "Accessed value succefully set for ", "Unable to set accessed value for "},
}};

bool ApplyStamp(const QString& path, const platform::FileTimes& current, int stamp, const StampChoice& choice)
{
    const platform::FileTime& now = StampOf(current, stamp);
    std::optional<platform::FileTime> value;
    if (choice.mode == SetByMode::Manually)
        value = ManualStamp(now, choice);
    else
        value = StampFromSource(path, choice.mode);
    // A source without a value (no EXIF, no summary, unreadable stamps) counts as a failed step.
    if (!value)
        return false;
    // When SameSecond reports that the new value matches the current stamp, nothing is written and
    // the step counts as done.
    if (SameSecond(*value, now))
        return true;
    return WriteFileStamp(path, *value, StampSteps[std::size_t(stamp)].bit).ok();
}

// The attribute bits other than hidden that a choice sets or clears.
struct AttributeChange {
    // The bit values to write; only bits also in mask matter.
    unsigned values = 0;
    // Which bits are written at all.
    unsigned mask = 0;
};

AttributeChange ChangeOf(const CollectionChoice& choice)
{
    AttributeChange change;
    for (int i = 0; i < AttributeCount; ++i) {
        const unsigned bit = CollectionAttributeBits[std::size_t(i)];
        const AttributeChoice c = choice.attributes[std::size_t(i)];
        // Ignored attributes and hidden stay out of the mask. Set adds its bit to both fields and
        // Clear only to mask. Example: read-only Set and archive Clear give mask =
        // read-only|archive and values = read-only.
        if (c == AttributeChoice::Ignore || bit == platform::AttrHidden)
            continue;
        change.mask |= bit;
        if (c == AttributeChoice::Set)
            change.values |= bit;
    }
    return change;
}

AttributeChoice HiddenChoice(const CollectionChoice& choice)
{
    // Index 1 is hidden in the CollectionAttributeBits order.
    return choice.attributes[1];
}

// Sets the bits one by one, so a bit the file system lacks does not keep the
// others from changing. On FAT, clearing hidden also clears the hidden bit.
bool WriteAttributes(const QString& path, const platform::AttributeInfo& info, AttributeChange change,
                     AttributeChoice hidden)
{
    // Hidden joins the mask only when clearing, the file system can change it, and it is on now.
    // Because values lacks the bit, it gets cleared.
    if (hidden == AttributeChoice::Clear && (info.changeable & platform::AttrHidden)
        && (info.attributes & platform::AttrHidden)) {
        change.mask |= platform::AttrHidden;
    }
    bool ok = true;
    for (unsigned bit : CollectionAttributeBits) {
        // Skips bits that are not in the mask and bits whose current value already equals the
        // wanted one (XOR is zero).
        if (!(change.mask & bit) || ((info.attributes ^ change.values) & bit) == 0)
            continue;
        // The call comes before `&& ok`, so a failed bit does not short-circuit the writes of
        // later bits.
        ok = platform::SetAttributes(path, change.values, bit).ok() && ok;
    }
    return ok;
}

// Renames the items whose hidden attribute changes in one run; returns, per item,
// whether its rename failed.
std::vector<bool> RenameHiddenItems(std::vector<CollectionItem>& items, AttributeChoice hidden,
                                    const CollectionRunContext& context, ProgressSink& progress)
{
    // One flag per item, in the same order, read by ApplyCollectionAttributes.
    std::vector<bool> failed(items.size(), false);
    if (hidden == AttributeChoice::Ignore)
        return failed;
    PreviewArray preview;
    std::vector<std::size_t> itemOf;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QString target = HiddenName(items[i].name, hidden);
        // Items whose name wouldn't change are left out, and so are missing items, which the apply
        // loop counts as critical errors.
        if (target == items[i].name || !platform::PathExists(items[i].path()))
            continue;
        // A name made only of dots has nothing left after clearing hidden, so it fails without a
        // rename.
        if (target.isEmpty()) {
            failed[i] = true;
            continue;
        }
        PreviewItem p;
        p.folder = items[i].folder;
        p.oldName = items[i].name;
        p.newName = target;
        preview.push_back(std::move(p));
        // itemOf[k] is the index in items of preview entry k.
        itemOf.push_back(i);
    }
    if (preview.empty())
        return failed;
    RenameJournalled(preview, progress, context.prompt, context.foldersOnly);
    for (std::size_t k = 0; k < preview.size(); ++k) {
        CollectionItem& item = items[itemOf[k]];
        if (preview[k].renameDone)
            item.name = RenameTarget(preview[k].newName);
        else
            failed[itemOf[k]] = true;
    }
    return failed;
}

UpdateRow MissingRow(const CollectionItem& item)
{
    // Every step flag false, which marks the item as not updated.
    return {item.folder, item.name, false, false, false, false, false};
}

} // namespace

std::vector<CollectionItem> CollectionItemsOfList(const ItemList& list, const std::vector<bool>& selectedRows)
{
    std::vector<CollectionItem> items;
    const auto& rows = list.rows();
    // Walks only as far as the shorter of the rows and the flags. `source` is the row index.
    for (std::size_t i = 0; i < rows.size() && i < selectedRows.size(); ++i) {
        if (selectedRows[i])
            items.push_back({rows[i].folder, rows[i].name, qsizetype(i)});
    }
    return items;
}

std::vector<CollectionItem> CollectionItemsOfTree(const ItemList& tree)
{
    std::vector<CollectionItem> items;
    const auto& nodes = tree.nodes();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Folder nodes and unchecked nodes are skipped; `source` is the node index.
        if (!nodes[i].isFolder && nodes[i].checked)
            items.push_back({tree.itemFolder(qsizetype(i)), nodes[i].text, qsizetype(i)});
    }
    return items;
}

DocumentFields CloneSummary(const clsFileSum& from)
{
    DocumentFields fields;
    for (std::size_t i = 0; i < SummaryFields.size(); ++i)
        fields[i] = (from.*SummaryFields[i].first)();
    return fields;
}

void CloneSummary(const DocumentFields& from, clsFileSum& to)
{
    for (std::size_t i = 0; i < SummaryFields.size(); ++i)
        (to.*SummaryFields[i].second)(from[i]);
}

// Element-wise QString comparison, so it is case-sensitive, and empty and null texts count as
// equal.
bool isSummaryEqual(const DocumentFields& a, const DocumentFields& b) { return a == b; }

void ProcessItemProps(CollectionDetails& details, const QString& path, bool first, bool foldersOnly)
{
    MergeAttributes(details, platform::ReadAttributes(path), first);
    MergeTimes(details, path, first);
    // Summaries are not read in folders-only mode, so documentCount stays 0 there.
    if (!foldersOnly)
        MergeDocument(details, path);
    ++details.loaded;
}

// `first` is passed as details.loaded == 0, so the first item that exists seeds the details even
// when earlier items are missing.
CollectionDetails LoadDetails(const std::vector<CollectionItem>& items, bool foldersOnly, ProgressSink& progress,
                              RunControl& control)
{
    CollectionDetails details;
    ProgressMeter meter(progress);
    const qint64 count = qint64(items.size());
    for (qint64 k = 0; k < count; ++k) {
        if (meter.due()) {
            // Reports item k+1 before it is processed; the time left is estimated from k items
            // done.
            progress.setAction(QStringLiteral("Item %1 of %2 (%3%)")
                                   .arg(k + 1)
                                   .arg(count)
                                   .arg(ProgressPercent(k + 1, count)));
            progress.setTimeLeft(FormatTimeLeft(SecondsLeft(count, k, meter.elapsedSeconds())));
            meter.updatedAndYield();
        }
        // Checked before each item, so a stop leaves the items already merged in the details.
        if (control.pollStop()) {
            details.stopped = true;
            break;
        }
        const QString path = items[std::size_t(k)].path();
        if (platform::PathExists(path))
            ProcessItemProps(details, path, details.loaded == 0, foldersOnly);
    }
    return details;
}

QString AttributeUnavailableReason(unsigned bit)
{
    switch (bit) {
    case platform::AttrSystem:
        return QStringLiteral("The file system of these items does not have the system attribute.");
    case platform::AttrArchive:
        return QStringLiteral("The file system of these items does not have the archive attribute.");
    case platform::AttrReadOnly:
        return QStringLiteral("Only the owner of an item may change its read-only attribute.");
    default:
        // Hidden has no reason, because MergeAttributes always marks it as changeable.
        return {};
    }
}

std::optional<platform::FileTime> StampFromSource(const QString& path, SetByMode mode)
{
    switch (mode) {
    case SetByMode::OwnCreated:
    case SetByMode::OwnModified:
    case SetByMode::OwnAccessed: {
        const std::optional<platform::FileTimes> times = ReadFileStamps(path);
        if (!times)
            return std::nullopt;
        return StampOf(*times, mode == SetByMode::OwnCreated ? StampCreated
                               : mode == SetByMode::OwnModified ? StampModified
                                                                 : StampAccessed);
    }
    case SetByMode::PictureTaken:
        return PictureStamp(path, QStringLiteral("9003"));
    case SetByMode::PictureModified:
        return PictureStamp(path, QStringLiteral("132"));
    case SetByMode::DocumentCreated:
    case SetByMode::DocumentPrinted:
    case SetByMode::DocumentSaved:
        return DocumentStamp(path, mode);
    case SetByMode::Manually:
        // Manual mode has no source; ApplyStamp builds that value with ManualStamp instead.
        break;
    }
    return std::nullopt;
}

std::optional<QDateTime> TimeFromSource(const QString& path, SetByMode mode)
{
    const std::optional<platform::FileTime> time = StampFromSource(path, mode);
    if (!time)
        return std::nullopt;
    return LocalDateTime(*time);
}

// Set adds one leading dot only when there is none. Clear strips every leading dot, so "..a"
// becomes "a" and "..." becomes empty. Any other case, Ignore included, returns the name
// unchanged.
QString HiddenName(const QString& name, AttributeChoice choice)
{
    const bool hidden = name.startsWith(QLatin1Char('.'));
    if (choice == AttributeChoice::Set && !hidden)
        return QLatin1Char('.') + name;
    if (choice == AttributeChoice::Clear && hidden) {
        qsizetype dots = 0;
        while (dots < name.size() && name[dots] == QLatin1Char('.'))
            ++dots;
        return name.mid(dots);
    }
    return name;
}

UpdateRow ApplyToItem(const CollectionItem& item, const CollectionChoice& choice, bool foldersOnly,
                      bool hiddenRenameFailed)
{
    const QString path = item.path();
    // A missing item is logged and reported with every flag false.
    if (!platform::PathExists(path)) {
        Log(QStringLiteral("ERROR"), QStringLiteral("File not found: ") + Quoted(path));
        return MissingRow(item);
    }
    // The step flags start false and each step below sets its own.
    UpdateRow row{item.folder, item.name};
    // Marks the attribute step as failed and logs it. It is also used when read-only can't be
    // restored at the end.
    const auto failedStep = [&] {
        row.attributes = false;
        Log(QStringLiteral("ERROR"),
            QStringLiteral("Unable to save properties of ") + Quoted(path) + QStringLiteral(", skipping file..."));
    };

    // Attributes, then the item made writable for the steps that follow when it is
    // to end read-only.
    const platform::AttributeInfo old = platform::ReadAttributes(path);
    const AttributeChange change = ChangeOf(choice);
    // A failed attribute read or a failed hidden rename makes the step fail. `&&` then skips
    // WriteAttributes, so no attributes are written.
    row.attributes = old.ok && !hiddenRenameFailed
                  && WriteAttributes(path, old, change, HiddenChoice(choice));
    if (row.attributes)
        Log(QStringLiteral("INFO"), QStringLiteral("Attributes succefully set for ") + Quoted(path));
    else
        failedStep();
    // The attributes the item should end with. Example: old = archive, mask = values = read-only
    // gives archive|read-only.
    const unsigned wanted = (old.attributes & ~change.mask) | (change.values & change.mask);
    // Only when this run has just turned read-only on: read-only is cleared again so the summary
    // and stamp writes below can proceed, and it is put back at the end.
    const bool madeWritable = row.attributes && (change.mask & platform::AttrReadOnly)
                           && (wanted & platform::AttrReadOnly) && !(old.attributes & platform::AttrReadOnly)
                           && platform::SetAttributes(path, 0, platform::AttrReadOnly).ok();

    // The document summary.
    if (choice.documents && !foldersOnly) {
        clsFileSum summary;
        summary.setFilename(path);
        // A summary that fails to load leaves row.document false and writes no log line.
        if (summary.LoadSummary() == 0) {
            const DocumentFields before = CloneSummary(summary);
            DocumentFields after = before;
            for (int i = 0; i < DocumentFieldCount; ++i) {
                if (choice.documentChecked[std::size_t(i)])
                    after[std::size_t(i)] = choice.documentTexts[std::size_t(i)];
            }
            // Unchanged fields skip SaveSummary and count as done.
            if (isSummaryEqual(before, after)) {
                row.document = true;
            } else {
                CloneSummary(after, summary);
                row.document = summary.SaveSummary() == 0;
            }
            if (row.document)
                Log(QStringLiteral("INFO"), QStringLiteral("Summary information successfully set for ") + Quoted(path));
            else
                Log(QStringLiteral("ERROR"), QStringLiteral("Unable to set sumamryu information for ") + Quoted(path));
            summary.CloseFile();
        }
    }

    // The time stamps.
    if (const std::optional<platform::FileTimes> current = ReadFileStamps(path)) {
        // Pointers in Stamp order, so results[stamp] is that stamp's flag.
        bool* results[StampCount] = {&row.created, &row.modified, &row.accessed};
        for (int stamp = 0; stamp < StampCount; ++stamp) {
            // Each write changes what the next stamp starts from only in its own field.
            const bool done = ApplyStamp(path, *current, stamp, choice.stamps[std::size_t(stamp)]);
            *results[stamp] = done;
            const StampStep& step = StampSteps[std::size_t(stamp)];
            if (done)
                Log(QStringLiteral("INFO"), QString::fromLatin1(step.done) + Quoted(path));
            else
                Log(QStringLiteral("ERROR"), QString::fromLatin1(step.failed) + Quoted(path));
        }
    }

    // If read-only can't be put back, the row's attribute flag turns false even though the earlier
    // writes succeeded.
    if (madeWritable && !platform::SetAttributes(path, platform::AttrReadOnly, platform::AttrReadOnly).ok())
        failedStep();
    return row;
}

CollectionRunResult ApplyCollectionAttributes(std::vector<CollectionItem>& items, const CollectionChoice& choice,
                                              const CollectionRunContext& context, ProgressSink& progress,
                                              RunControl& control)
{
    CollectionRunResult result;
    // control.running is held for the whole run, renames included.
    const RunningScope running(control.running);
    // All hidden renames happen before the per-item loop and before progress is reset.
    const std::vector<bool> renameFailed = RenameHiddenItems(items, HiddenChoice(choice), context, progress);

    const bool withDocument = choice.documents && !context.foldersOnly;
    ProgressMeter meter(progress);
    const qint64 count = qint64(items.size());
    progress.setItemProgress(0, count);
    progress.setPercent(QStringLiteral("0%"));
    progress.setTimeLeft(QStringLiteral("Estimating..."));
    progress.setBusy(true);
    // Held for the whole loop, so it covers every ApplyToItem log line.
    const LogBatch batch;
    for (qint64 k = 0; k < count; ++k) {
        if (control.pollStop()) {
            result.stopped = true;
            break;
        }
        const CollectionItem& item = items[std::size_t(k)];
        if (!platform::PathExists(item.path())) {
            ++result.criticalErrors;
            // A missing item counts as a critical error and is passed with the hidden rename
            // marked as failed.
            result.rows.push_back(ApplyToItem(item, choice, context.foldersOnly, true));
        } else {
            UpdateRow row = ApplyToItem(item, choice, context.foldersOnly, renameFailed[std::size_t(k)]);
            // The document step only decides completeness when summaries are handled; otherwise a
            // row is complete with its four other flags.
            if (row.complete(withDocument))
                ++result.completeUpdates;
            else
                ++result.partialUpdates;
            result.rows.push_back(std::move(row));
        }
        if (meter.due()) {
            progress.setItemProgress(k + 1, count);
            progress.setPercent(PercentText(k + 1, count));
            progress.setTimeLeft(FormatTimeLeft(SecondsLeft(count, k + 1, meter.elapsedSeconds())));
            meter.updatedAndYield();
        }
    }
    // Shows 100% even after a stop.
    progress.setItemProgress(count, count);
    progress.setPercent(QStringLiteral("100%"));
    progress.setBusy(false);
    return result;
}

} // namespace quelt
