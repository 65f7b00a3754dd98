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
const VariableGroup& MIDIVariableGroup();
const VariableGroup& DocumentVariableGroup();

std::span<const VariableGroup* const> VariableGroups()
{
    static const VariableGroup* const groups[] = {
        &GeneralVariableGroup(),
        &FileTimeVariableGroup(),
        &FileSizeVariableGroup(),
        &HtmlVariableGroup(),
        &ID3v1VariableGroup(),
        &ID3v2VariableGroup(),
        &MPEGVariableGroup(),
        &JPEGVariableGroup(),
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
    if (found == kept_.constEnd() || !(found->stamp == stamp))
        return {};
    for (const auto& [owner, record] : found->records) {
        if (owner == quintptr(group))
            return record;
    }
    return {};
}

void KeptRecordStore::keep(const void* group, const QString& path, const FileStamp& stamp, const Record& record)
{
    const QMutexLocker lock(&mutex_);
    ++loads_;
    if (kept_.size() >= MaxKeptRecords) {
        // Forget the older half: a preview run goes through its items in order, so
        // the records read last are the ones a following run asks for first.
        std::vector<std::uint64_t> ages;
        ages.reserve(std::size_t(kept_.size()));
        for (const Kept& k : std::as_const(kept_))
            ages.push_back(k.age);
        auto middle = ages.begin() + std::ptrdiff_t(ages.size() / 2);
        std::nth_element(ages.begin(), middle, ages.end());
        const std::uint64_t limit = *middle;
        kept_.removeIf([limit](const auto& it) { return it.value().age < limit; });
    }
    Kept& file = kept_[path];
    if (!(file.stamp == stamp))
        file.records.clear();
    file.stamp = stamp;
    file.age = loads_;
    std::erase_if(file.records, [group](const auto& r) { return r.first == quintptr(group); });
    file.records.emplace_back(quintptr(group), record);
}

void KeptRecordStore::clear()
{
    const QMutexLocker lock(&mutex_);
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

// Digits of value, "0" on the left up to width. Date and time fields are small and
// not negative, so they are written directly; other values go through QString.
void AppendPadded(QString& out, int value, int width)
{
    constexpr int MaxDirectWidth = 4;
    if (value < 0 || value > 9999 || width > MaxDirectWidth) {
        out.append(QString::number(value).rightJustified(width, u'0'));
        return;
    }
    char16_t digits[MaxDirectWidth];
    int count = 0;
    do {
        digits[MaxDirectWidth - 1 - count++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (; count < width; ++count)
        digits[MaxDirectWidth - 1 - count] = u'0';
    out.append(QStringView(digits + MaxDirectWidth - count, count));
}

// Whether text equals an ASCII lower-case word, ASCII letters compared without regard
// to case; std::nullopt when text holds other characters, which Unicode folding
// must judge.
std::optional<bool> EqualsAsciiWord(QStringView text, QStringView lowerWord)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
    }
    if (text.size() != lowerWord.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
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
        if (equal ? *equal : text.compare(name.text, Qt::CaseInsensitive) == 0)
            return name.layout;
    }
    return std::nullopt;
}

QString FormatDateLayout(QDate date, VariableLayout layout)
{
    if (!date.isValid())
        return {};
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day); // one calendar conversion instead of three
    QString out;
    out.reserve(10);
    switch (layout) {
    case VariableLayout::None:
    case VariableLayout::DayMonthYear:
        AppendPadded(out, day, 2);
        out.append(u'-');
        AppendPadded(out, month, 2);
        out.append(u'-');
        AppendPadded(out, year, 4);
        break;
    case VariableLayout::MonthDayYear:
        AppendPadded(out, month, 2);
        out.append(u'-');
        AppendPadded(out, day, 2);
        out.append(u'-');
        AppendPadded(out, year, 4);
        break;
    case VariableLayout::YearMonthDay:
        AppendPadded(out, year, 4);
        out.append(u'-');
        AppendPadded(out, month, 2);
        out.append(u'-');
        AppendPadded(out, day, 2);
        break;
    case VariableLayout::HourMinuteSecond:
    case VariableLayout::HourMinute:
        break;
    }
    return out;
}

QString FormatTimeLayout(QTime time, VariableLayout layout)
{
    if (!time.isValid())
        return {};
    if (layout != VariableLayout::None && layout != VariableLayout::HourMinuteSecond
        && layout != VariableLayout::HourMinute)
        return {};
    QString out;
    out.reserve(8);
    AppendPadded(out, time.hour(), 2);
    out.append(u'-');
    AppendPadded(out, time.minute(), 2);
    if (layout != VariableLayout::HourMinute) {
        out.append(u'-');
        AppendPadded(out, time.second(), 2);
    }
    return out;
}

} // namespace quelt
