// The variables that need no metadata reader: constants, random texts, the
// current date and time, the item's times, size and name parts, and the title of
// HTML pages.
#include "metadata/VariableGroups.h"
#include "metadata/Variables.h"

#include "platform/FileSystem.h"

#include <QRandomGenerator>

#include <chrono>
#include <ctime>

namespace quelt {
namespace {

// Record type of the general group, whose variables read nothing per file: the group is built with
// a nullptr reader, and every row function here ignores this argument.
struct NoRecord {};

// The program's pseudo-random generator, seeded from the clock at its first use.
QRandomGenerator& ProgramRandom()
{
    // A function-local static, so the generator is built only once, on the first call. It is
    // seeded with the low and high 32 bits of the clock's tick count, so each run of the program
    // gets a different sequence.
    static QRandomGenerator generator = [] {
        const auto ticks = std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
        const quint32 seeds[] = {quint32(ticks), quint32(ticks >> 32)};
        return QRandomGenerator(seeds, 2);
    }();
    return generator;
}

// The alphabets RandomText picks from. They are namespace-scope constants because a template
// parameter of reference type needs an object with static storage.
constexpr QStringView Letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr QStringView Digits = u"1234567890";
constexpr QStringView LettersAndDigits = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890";

// Builds request.length characters, each one chosen uniformly from Alphabet by bounded(size). With
// Digits the size is 10, so the indexes run from 0 to 9. Every character of the uninitialized
// string is overwritten before it is returned. A length of 0 gives an empty text, and the rows
// mark that case EmptyResolves.
template <const QStringView& Alphabet>
VariableValue RandomText(const NoRecord&, const VariableRequest& request)
{
    QString text(request.length, Qt::Uninitialized);
    QRandomGenerator& random = ProgramRandom();
    for (QChar& c : text)
        c = Alphabet[random.bounded(int(Alphabet.size()))];
    return text;
}

// Returns the literal text of the reference, as in "const=No Artist", unchanged.
VariableValue Constant(const NoRecord&, const VariableRequest& request)
{
    return request.constant;
}

struct LocalParts {
    QDate date;
    QTime time;
};

// Local time by the C library, which is much faster than a QDateTime per item.
std::optional<LocalParts> ConvertToLocal(std::int64_t seconds)
{
    // time_t may be narrower than 64 bits, so a value that does not survive the round trip gives
    // nullopt. For example, 2^32 cannot be held by a 32-bit time_t. A failing localtime_r also
    // gives nullopt.
    const auto t = std::time_t(seconds);
    if (std::int64_t(t) != seconds)
        return std::nullopt;
    std::tm parts{};
    if (!localtime_r(&t, &parts))
        return std::nullopt;
    // tm_year counts from 1900 and tm_mon from 0. tm_sec can be 60 on a leap second, which QTime
    // rejects, so it is clamped to 59.
    return LocalParts{QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                      QTime(parts.tm_hour, parts.tm_min, std::min(parts.tm_sec, 59))};
}

// ConvertToLocal with the last answer of this thread kept: the files of a folder
// often carry the same second. A change of the system's time zone while the
// program runs shows from the next other second on.
std::optional<LocalParts> ToLocal(std::int64_t seconds)
{
    // known tells an empty cache apart from a real answer for second 0. Because the struct is
    // thread_local, no lock is needed.
    struct Last {
        std::int64_t seconds = 0;
        std::optional<LocalParts> local;
        bool known = false;
    };
    thread_local Last last;
    // A failed conversion (nullopt) is cached as well, so a repeated bad second is not converted
    // again.
    if (!last.known || last.seconds != seconds)
        last = {seconds, ConvertToLocal(seconds), true};
    return last.local;
}

VariableValue CurrentDate(const NoRecord&, const VariableRequest& request)
{
    // std::time(nullptr) is the current second. When the local conversion fails, the result is an
    // empty text.
    const auto now = ToLocal(std::time(nullptr));
    return now ? FormatDateLayout(now->date, request.layout) : QString();
}

VariableValue CurrentTime(const NoRecord&, const VariableRequest& request)
{
    const auto now = ToLocal(std::time(nullptr));
    return now ? FormatTimeLayout(now->time, request.layout) : QString();
}

VariableValue FileExtension(const NoRecord&, const VariableRequest& request)
{
    return GetFileExtension(request.item.oldName);
}

VariableValue FileTitle(const NoRecord&, const VariableRequest& request)
{
    return GetFileTitle(request.item.oldName);
}

// The last component of the folder; a root folder ("/") has none.
VariableValue ParentFolder(const NoRecord&, const VariableRequest& request)
{
    // Drops one trailing "/" and keeps what follows the last remaining one. "/home/a/" becomes
    // "/home/a" and then "a". A folder with no "/" left, such as "/" itself, does not resolve.
    QStringView folder = request.item.folder;
    if (folder.endsWith(u'/'))
        folder.chop(1);
    const qsizetype slash = folder.lastIndexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    return folder.sliced(slash + 1).toString();
}

// The group has an empty prefix, so these names are used exactly as written.
const TableVariableGroup<NoRecord>::Row GeneralRows[] = {
    {u"const", &Constant, PlainName, KeepSpaces | EmptyResolves},
    {u"random_letters", &RandomText<Letters>, PlainName, EmptyResolves},
    {u"random_numbers", &RandomText<Digits>, PlainName, EmptyResolves},
    {u"random_letters_numbers", &RandomText<LettersAndDigits>, PlainName, EmptyResolves},
    {u"curr_date", &CurrentDate, DateLayouts},
    {u"curr_time", &CurrentTime, TimeLayouts},
    {u"file_ext", &FileExtension, PlainName, KeepSpaces | EmptyResolves},
    {u"file_title", &FileTitle, PlainName, KeepSpaces | EmptyResolves},
    {u"parent_folder", &ParentFolder, PlainName, KeepSpaces},
};

// A missing item gives empty texts, which still resolve.
template <platform::FileTime platform::FileTimes::*Which>
VariableValue FileDate(const platform::FileTimes& times, const VariableRequest& request)
{
    // Which selects the created, modified or accessed member. When times.ok is false or the
    // conversion fails, the result is an empty text, and the rows mark that EmptyResolves.
    const auto local = times.ok ? ToLocal((times.*Which).seconds) : std::nullopt;
    return local ? FormatDateLayout(local->date, request.layout) : QString();
}

template <platform::FileTime platform::FileTimes::*Which>
VariableValue FileClock(const platform::FileTimes& times, const VariableRequest& request)
{
    const auto local = times.ok ? ToLocal((times.*Which).seconds) : std::nullopt;
    return local ? FormatTimeLayout(local->time, request.layout) : QString();
}

using platform::FileTimes;
// Under the "file_" prefix these become names such as "file_modified_date".
const TableVariableGroup<FileTimes>::Row FileTimeRows[] = {
    {u"created_date", &FileDate<&FileTimes::created>, DateLayouts, EmptyResolves},
    {u"modified_date", &FileDate<&FileTimes::modified>, DateLayouts, EmptyResolves},
    {u"accessed_date", &FileDate<&FileTimes::accessed>, DateLayouts, EmptyResolves},
    {u"created_time", &FileClock<&FileTimes::created>, TimeLayouts, EmptyResolves},
    {u"modified_time", &FileClock<&FileTimes::modified>, TimeLayouts, EmptyResolves},
    {u"accessed_time", &FileClock<&FileTimes::accessed>, TimeLayouts, EmptyResolves},
};

// The size as plain decimal digits, with no grouping.
VariableValue SizeBytes(const std::int64_t& size, const VariableRequest&)
{
    return QString::number(size);
}

VariableValue FixedSize(const std::int64_t& size, const VariableRequest&)
{
    return FormatFileSize(size);
}

const TableVariableGroup<std::int64_t>::Row FileSizeRows[] = {
    {u"size_bytes", &SizeBytes},
    {u"fixed_size", &FixedSize},
};

VariableValue HtmlTitle(const QString& title, const VariableRequest&)
{
    return title;
}

const TableVariableGroup<QString>::Row HtmlRows[] = {
    {u"title", &HtmlTitle, PlainName, KeepSpaces},
};

} // namespace

const VariableGroup& GeneralVariableGroup()
{
    // With no reader and NoRecord as the record, nothing is read per file for these variables.
    static const TableVariableGroup<NoRecord> group(u"", nullptr, GeneralRows);
    return group;
}

const VariableGroup& FileTimeVariableGroup()
{
    // Two readers are given: one that works from a path, and one that reads through an already
    // open folder handle. The unary + turns the captureless lambda into a plain function pointer.
    static const TableVariableGroup<FileTimes> group(
        u"file_", &platform::ReadFileTimes,
        +[](const platform::FolderHandle& folder, const QByteArray& name) { return folder.times(name); }, FileTimeRows);
    return group;
}

const VariableGroup& FileSizeVariableGroup()
{
    // The group has an empty prefix, so the names are "size_bytes" and "fixed_size".
    static const TableVariableGroup<std::int64_t> group(u"", &GetFileSize, FileSizeRows);
    return group;
}

const VariableGroup& HtmlVariableGroup()
{
    // Under the "html_" prefix the row becomes "html_title".
    static const TableVariableGroup<QString> group(u"html_", &GetHTMLTitle, HtmlRows);
    return group;
}

} // namespace quelt
