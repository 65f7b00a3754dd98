/*
 * Gathers the variable groups into one fixed table, indexes their variables by prefixed name,
 * keeps per-file records that are valid while the file's stamp is unchanged, and formats dates and
 * times as dash-joined fields in named layouts. VariableSet builds its hash once in the
 * constructor, keeping the first of equal names and recording later ones as duplicates;
 * StandardVariables builds that set once from VariableGroups(). KeptRecordStore guards its map
 * with a mutex, and its keep() halves the map by age once it reaches MaxKeptRecords.
 * FormatDateLayout and FormatTimeLayout write their digits through DashedFields.
 */
#include "metadata/VariableGroups.h"

#include <QFile>
#include <QMutexLocker>

#include <algorithm>
#include <sys/stat.h>

namespace quelt {

// Groups defined beside their readers. A new group adds its declaration here and
// one entry to the table below.
const VariableGroup& GeneralVariableGroup();
const VariableGroup& FileTimeVariableGroup();
const VariableGroup& FileSizeVariableGroup();
const VariableGroup& HtmlVariableGroup();
const VariableGroup& ID3v1VariableGroup();
const VariableGroup& ID3v2VariableGroup();
const VariableGroup& MPEGVariableGroup();
const VariableGroup& JPEGVariableGroup();
const VariableGroup& VideoVariableGroup();
const VariableGroup& MIDIVariableGroup();
const VariableGroup& DocumentVariableGroup();

std::span<const VariableGroup* const> VariableGroups()
{
    // Built on first call; a group's position here is the group index stored in entries and
    // listings, and the span points into this static array.
    static const VariableGroup* const groups[] = {
        &GeneralVariableGroup(),
        &FileTimeVariableGroup(),
        &FileSizeVariableGroup(),
        &HtmlVariableGroup(),
        &ID3v1VariableGroup(),
        &ID3v2VariableGroup(),
        &MPEGVariableGroup(),
        &JPEGVariableGroup(),
        &VideoVariableGroup(),
        &MIDIVariableGroup(),
        &DocumentVariableGroup(),
    };
    return groups;
}

VariableSet::VariableSet(std::span<const VariableGroup* const> groups) : groups_(groups)
{
    for (qsizetype g = 0; g < qsizetype(groups.size()); ++g) {
        const VariableGroup& group = *groups[std::size_t(g)];
        for (qsizetype r = 0; r < group.rowCount(); ++r) {
            const VariableInfo info = group.row(r);
            const QString name = group.prefix().toString() + info.name.toString();
            // Groups earlier in the table win a name; each later holder of it is recorded once per
            // clash.
            if (index_.contains(name))
                duplicates_.append(name);
            else
                index_.insert(name, Entry{g, r, info});
        }
    }
}

const VariableSet::Entry* VariableSet::find(const QString& name) const
{
    const auto found = index_.constFind(name);
    return found == index_.constEnd() ? nullptr : &found.value();
}

QStringList VariableSet::duplicateNames() const
{
    return duplicates_;
}

QList<VariableSet::Listed> VariableSet::list() const
{
    QList<Listed> out;
    // Lists every row, duplicates included, unlike the index.
    for (qsizetype g = 0; g < qsizetype(groups_.size()); ++g) {
        const VariableGroup& group = *groups_[std::size_t(g)];
        for (qsizetype r = 0; r < group.rowCount(); ++r) {
            const VariableInfo info = group.row(r);
            out.append(Listed{group.prefix().toString() + info.name.toString(), g, group.prefix(), info});
        }
    }
    return out;
}

KeptRecordStore::FileStamp KeptRecordStore::StampOf(const QString& path)
{
    // Stat failure gives an all-zero stamp. Times are in nanoseconds: 1 s and 5 ns give
    // 1000000005.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    constexpr std::int64_t NsPerSecond = 1'000'000'000;
    return {std::int64_t(st.st_size), std::int64_t(st.st_mtim.tv_sec) * NsPerSecond + st.st_mtim.tv_nsec,
            std::int64_t(st.st_ctim.tv_sec) * NsPerSecond + st.st_ctim.tv_nsec, std::uint64_t(st.st_ino)};
}

KeptRecordStore::Record KeptRecordStore::find(const void* group, const QString& path, const FileStamp& stamp) const
{
    const QMutexLocker lock(&mutex_);
    const auto found = kept_.constFind(path);
    // A record counts only while size, both times and inode all match, so a file that was changed
    // or replaced reads as empty.
    if (found == kept_.constEnd() || !(found->stamp == stamp))
        return {};
    for (const auto& [owner, record] : found->records) {
        // The group pointer serves only as an identity key.
        if (owner == quintptr(group))
            return record;
    }
    return {};
}

void KeptRecordStore::keep(const void* group, const QString& path, const FileStamp& stamp, const Record& record)
{
    const QMutexLocker lock(&mutex_);
    // loads_ increases on every keep and serves as the age stamp of each file.
    ++loads_;
    if (kept_.size() >= MaxKeptRecords) {
        // Forget the older half: a preview run goes through its items in order, so
        // the records read last are the ones a following run asks for first.
        std::vector<std::uint64_t> ages;
        ages.reserve(std::size_t(kept_.size()));
        for (const Kept& k : std::as_const(kept_))
            ages.push_back(k.age);
        // Median age: entries strictly younger by count than it are dropped. Ages 1 to 8 give 5,
        // removing 1 to 4 and leaving four before the new record is added.
        auto middle = ages.begin() + std::ptrdiff_t(ages.size() / 2);
        std::nth_element(ages.begin(), middle, ages.end());
        const std::uint64_t limit = *middle;
        kept_.removeIf([limit](const auto& it) { return it.value().age < limit; });
    }
    Kept& file = kept_[path];
    // A changed stamp drops every group's records for the old file contents.
    if (!(file.stamp == stamp))
        file.records.clear();
    file.stamp = stamp;
    file.age = loads_;
    // Each group keeps at most one record per file.
    std::erase_if(file.records, [group](const auto& r) { return r.first == quintptr(group); });
    file.records.emplace_back(quintptr(group), record);
}

void KeptRecordStore::clear()
{
    const QMutexLocker lock(&mutex_);
    // loads_ is left as it is, so ages keep rising.
    kept_.clear();
}

std::uint64_t KeptRecordStore::loads() const
{
    const QMutexLocker lock(&mutex_);
    return loads_;
}

qsizetype KeptRecordStore::size() const
{
    const QMutexLocker lock(&mutex_);
    return kept_.size();
}

KeptRecordStore& KeptRecords()
{
    // A function-local static, created once even when first called from several threads.
    static KeptRecordStore store;
    return store;
}

const VariableSet& StandardVariables()
{
    static const VariableSet set(VariableGroups());
    return set;
}

namespace {

struct LayoutName {
    QStringView text;
    VariableLayout layout;
};
constexpr LayoutName LayoutNames[] = {
    {u"dd-mm-yyyy", VariableLayout::DayMonthYear},
    {u"mm-dd-yyyy", VariableLayout::MonthDayYear},
    {u"yyyy-mm-dd", VariableLayout::YearMonthDay},
    {u"hh-mm-ss", VariableLayout::HourMinuteSecond},
    {u"hh-mm", VariableLayout::HourMinute},
};

// Date or time fields joined by "-", each with "0" on the left up to its width,
// written into a buffer and made a string once. Fields are small and not negative
// but for far years, which go through QString.
class DashedFields {
public:
    void add(int value, int width)
    {
        // A separator goes before every field but the first.
        if (size_ > 0)
            text_[size_++] = u'-';
        // Large values take the QString path: 12345 gives "12345".
        if (value < 0 || value > 9999) {
            const QString digits = QString::number(value).rightJustified(width, u'0');
            std::copy(digits.utf16(), digits.utf16() + digits.size(), text_ + size_);
            size_ += digits.size();
            return;
        }
        char16_t digits[MaxFieldWidth];
        int count = 0;
        // Digits fill the end of `digits` from right to left, and zeros pad to the width: 7 with
        // width 2 gives "07".
        do {
            digits[MaxFieldWidth - 1 - count++] = char16_t(u'0' + value % 10);
            value /= 10;
        } while (value > 0);
        for (; count < width; ++count)
            digits[MaxFieldWidth - 1 - count] = u'0';
        std::copy(digits + MaxFieldWidth - count, digits + MaxFieldWidth, text_ + size_);
        size_ += count;
    }
    QString text() const { return QString(reinterpret_cast<const QChar*>(text_), size_); }

private:
    static constexpr int MaxFieldWidth = 4;  // of the fields written directly
    static constexpr int MaxFieldText = 11;  // an int's digits and sign
    // Three fields of at most 11 characters each, plus their separators.
    char16_t text_[3 * (MaxFieldText + 1)];
    qsizetype size_ = 0;
};

// Whether text equals an ASCII lower-case word, ASCII letters compared without regard
// to case; std::nullopt when text holds other characters, which Unicode folding
// must judge.
std::optional<bool> EqualsAsciiWord(QStringView text, QStringView lowerWord)
{
    // Non-ASCII text returns std::nullopt, so the caller falls back to Qt's case-insensitive
    // compare.
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
    }
    if (text.size() != lowerWord.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // OR-ing in 0x20 lower-cases only A to Z.
        const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c | 0x20) : c;
        if (lower != lowerWord[i].unicode())
            return false;
    }
    return true;
}

} // namespace

std::optional<VariableLayout> LayoutFromText(QStringView text)
{
    for (const LayoutName& name : LayoutNames) {
        const std::optional<bool> equal = EqualsAsciiWord(text, name.text);
        // "YYYY-MM-DD", for example, matches YearMonthDay.
        if (equal ? *equal : text.compare(name.text, Qt::CaseInsensitive) == 0)
            return name.layout;
    }
    return std::nullopt;
}

namespace {

// The date as the layout orders it, fields joined by "-".
QString DateFields(QDate date, VariableLayout layout)
{
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day); // one calendar conversion instead of three
    DashedFields fields;
    switch (layout) {
    // With no layout, day-month-year is used; the time layouts give an empty string, and year 987
    // is written as "0987".
    case VariableLayout::None:
    case VariableLayout::DayMonthYear:
        fields.add(day, 2);
        fields.add(month, 2);
        fields.add(year, 4);
        break;
    case VariableLayout::MonthDayYear:
        fields.add(month, 2);
        fields.add(day, 2);
        fields.add(year, 4);
        break;
    case VariableLayout::YearMonthDay:
        fields.add(year, 4);
        fields.add(month, 2);
        fields.add(day, 2);
        break;
    case VariableLayout::HourMinuteSecond:
    case VariableLayout::HourMinute:
        break;
    }
    return fields.text();
}

} // namespace

QString FormatDateLayout(QDate date, VariableLayout layout)
{
    if (!date.isValid())
        return {};
    // Files of one folder mostly share their dates: the last text is handed out
    // again (shared, not copied) while the day and layout stay the same.
    thread_local struct {
        qint64 day = 0;
        VariableLayout layout{};
        QString text;
    } last;
    const qint64 day = date.toJulianDay();
    // The returned QString shares its data with the cache.
    if (!last.text.isNull() && day == last.day && layout == last.layout)
        return last.text;
    last = {day, layout, DateFields(date, layout)};
    return last.text;
}

QString FormatTimeLayout(QTime time, VariableLayout layout)
{
    if (!time.isValid())
        return {};
    // Date layouts give an empty string; None gives hours, minutes and seconds, so 9:05:30 gives
    // "09-05-30".
    if (layout != VariableLayout::None && layout != VariableLayout::HourMinuteSecond
        && layout != VariableLayout::HourMinute)
        return {};
    DashedFields fields;
    fields.add(time.hour(), 2);
    fields.add(time.minute(), 2);
    if (layout != VariableLayout::HourMinute)
        fields.add(time.second(), 2);
    return fields.text();
}

} // namespace quelt
