#include "renaming/RecoveryFile.h"

#include "base/LeadingNumber.h"
#include "platform/FailureCodes.h"
#include "platform/ItemFile.h"
#include "platform/NameCodec.h"

#include <QDateTime>
#include <QLocale>
#include <QList>

#include <algorithm>
#include <charconv>
#include <climits>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <limits>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace quelt {

namespace {

using Status = RecoveryFileContent::Status;

/// A larger file is not one the program wrote (a million triples of long paths
/// stay far below it).
constexpr std::int64_t MaxRecoveryFileBytes = std::int64_t(1) << 30;
/// The longest line the program writes: a folder path (at most PATH_MAX bytes, as
/// a scan reaches none longer) with every byte escaped.
constexpr qsizetype MaxLineBytes = 2 * PATH_MAX;
/// An identity line: two 64-bit numbers, a check and the separators.
constexpr std::int64_t MaxIdentityLineBytes = 64;
constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF");
constexpr QByteArrayView LineEnd("\r\n");

// Hands out the lines of a buffer one at a time, split at CR LF, LF or CR.
class LineReader {
public:
    explicit LineReader(QByteArrayView bytes) : bytes_(bytes) {}

    /// The next line and whether its line end was there; false at the end, and
    /// at a line longer than MaxLineBytes (overlong() then says so).
    bool next(QByteArrayView& line, bool& ended)
    {
        if (pos_ >= bytes_.size() || overlong_)
            return false;
        qsizetype end = pos_;
        const qsizetype limit = std::min(bytes_.size(), pos_ + MaxLineBytes + 1);
        while (end < limit && bytes_[end] != '\r' && bytes_[end] != '\n')
            ++end;
        if (end - pos_ > MaxLineBytes) {
            overlong_ = true;
            return false;
        }
        line = bytes_.sliced(pos_, end - pos_);
        ended = end < bytes_.size();
        if (ended && bytes_[end] == '\r' && end + 1 < bytes_.size() && bytes_[end + 1] == '\n')
            ++end;
        pos_ = end + 1;
        return true;
    }

    bool next(QByteArrayView& line)
    {
        bool ended = false;
        return next(line, ended);
    }

    bool overlong() const { return overlong_; }

private:
    QByteArrayView bytes_;
    qsizetype pos_ = 0;
    bool overlong_ = false;
};

// Reverses AppendEscapedLine; a backslash before any other character stays.
QByteArray Unescaped(QByteArrayView line)
{
    if (!line.contains('\\'))
        return line.toByteArray();
    QByteArray out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (c == '\\' && (next == '\\' || next == 'r' || next == 'n')) {
            out.append(next == '\\' ? '\\' : next == 'r' ? '\r' : '\n');
            ++i;
        } else {
            out.append(c);
        }
    }
    return out;
}

bool IsItemName(QByteArrayView name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

// An absolute, normalised folder path ending in "/": no empty, "." or ".."
// component, as every folder the program records is.
bool IsItemFolder(QByteArrayView folder)
{
    if (!folder.startsWith('/') || !folder.endsWith('/') || folder.contains('\0'))
        return false;
    if (folder.size() == 1)
        return true;
    const QList<QByteArray> components = folder.sliced(1).chopped(1).toByteArray().split('/');
    return std::none_of(components.begin(), components.end(), [](const QByteArray& component) {
        return component.isEmpty() || component == "." || component == "..";
    });
}

// A triple whose fields are no item path is not one the program wrote.
bool IsItemTriple(QByteArrayView folder, QByteArrayView oldName, QByteArrayView newName)
{
    return IsItemFolder(folder) && IsItemName(oldName) && IsItemName(newName);
}

void AppendLine(QByteArray& out, QStringView text)
{
    out += platform::EncodeName(text);
    out += LineEnd;
}

FileSync SyncFunction = ::fdatasync;

int SyncFile(int fd) { return SyncFunction(fd); }

// The check an identity line carries of its triple.
quint16 TripleCheck(QByteArrayView folder, QByteArrayView oldName, QByteArrayView newName)
{
    // One buffer per thread: the journal's thread checks a triple per step.
    thread_local QByteArray joined;
    joined.resize(0);
    joined.append(folder).append('\0').append(oldName).append('\0').append(newName);
    return qChecksum(joined);
}

// The start of the identities file: its header, then the date, time and count
// lines of the recovery file it belongs to.
QByteArray IdentitiesStart(QByteArrayView recoveryStart)
{
    QByteArray out = RecoveryIdentitiesHeader + LineEnd.toByteArray();
    const qsizetype afterHeader = recoveryStart.indexOf('\n') + 1;
    out += recoveryStart.sliced(afterHeader);
    return out;
}

QByteArray EndLine() { return RecoveryIdentitiesEnd + LineEnd.toByteArray(); }

} // namespace

QString RecoveryFilePath() { return platform::ProgramFolder() + RecoveryFileName; }

QString RecoveryIdentitiesPath(const QString& recoveryPath)
{
    const qsizetype dot = recoveryPath.lastIndexOf(u'.');
    const bool hasSuffix = dot > recoveryPath.lastIndexOf(u'/') + 1;
    return (hasSuffix ? recoveryPath.left(dot) : recoveryPath) + QStringLiteral(".ids");
}

void DeleteRecoveryFile(const QString& path)
{
    platform::DeletePath(path);
    platform::DeletePath(RecoveryIdentitiesPath(path));
}

void SetRecoveryFileSync(FileSync sync) { SyncFunction = sync ? sync : ::fdatasync; }

void AppendIdentityLine(QByteArray& out, const platform::ItemIdentity& identity, QByteArrayView folder,
                        QByteArrayView oldName, QByteArrayView newName)
{
    const auto appendNumber = [&out](auto value, int base) {
        char digits[24];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value, base);
        out.append(digits, written.ptr - digits);
    };
    appendNumber(identity.device, 10);
    out += ' ';
    appendNumber(identity.inode, 10);
    out += ' ';
    appendNumber(TripleCheck(folder, oldName, newName), 16);
    out += LineEnd;
}

QByteArray RecoveryFileStart(int itemCount)
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    QByteArray out;
    AppendLine(out, RecoveryFileHeader);
    AppendLine(out, locale.toString(now.date(), QLocale::ShortFormat));
    AppendLine(out, locale.toString(now.time(), QLocale::LongFormat));
    AppendLine(out, QString::number(itemCount));
    return out;
}

void AppendEscapedLine(QByteArray& out, QByteArrayView name)
{
    qsizetype plain = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c != '\\' && c != '\r' && c != '\n')
            continue;
        out.append(name.sliced(plain, i - plain));
        out.append(c == '\\' ? "\\\\" : c == '\r' ? "\\r" : "\\n");
        plain = i + 1;
    }
    out.append(name.sliced(plain));
    out.append(LineEnd);
}

QByteArray RecoveryFileTriple(QByteArrayView folder, QByteArrayView oldName, QByteArrayView newName)
{
    QByteArray out;
    out.reserve(folder.size() + oldName.size() + newName.size() + 3 * LineEnd.size());
    AppendEscapedLine(out, folder);
    AppendEscapedLine(out, oldName);
    AppendEscapedLine(out, newName);
    return out;
}

QByteArray RecoveryFileTriple(const RecoveryEntry& entry)
{
    return RecoveryFileTriple(platform::EncodeName(entry.folder), platform::EncodeName(entry.oldName),
                              platform::EncodeName(entry.newName));
}

namespace {

// Something other than a regular file at the path (a folder, a symbolic link, a
// pipe) is not ours to replace.
bool PlaceIsFree(const QByteArray& path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

// Writes `bytes` to a new file beside `path`, syncs it and renames it over `path`.
// Returns the open descriptor of the new file (positioned at its end) when
// `keepOpen`, else closes it; -1 on failure, leaving the old file as it was.
int ReplaceFile(const QByteArray& path, QByteArrayView bytes, bool keepOpen)
{
    if (path.isEmpty() || path.endsWith('/') || !PlaceIsFree(path))
        return -1;
    const QByteArray temporary = path + ".tmp" + QByteArray::number(::getpid());
    const int fd = ::open(temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (!platform::WriteAll(fd, bytes) || SyncFile(fd) != 0 || ::rename(temporary.constData(), path.constData()) != 0) {
        ::close(fd);
        ::unlink(temporary.constData());
        return -1;
    }
    platform::SyncFolder(platform::FolderOf(path));
    if (keepOpen)
        return fd;
    ::close(fd);
    return 0;
}

} // namespace

bool WriteRecoveryFile(const QString& path, int itemCount, const std::vector<RecoveryEntry>& entries)
{
    QByteArray bytes = RecoveryFileStart(itemCount);
    QByteArray identities = IdentitiesStart(bytes);
    for (const RecoveryEntry& entry : entries) {
        const QByteArray folder = platform::EncodeName(entry.folder);
        const QByteArray oldName = platform::EncodeName(entry.oldName);
        const QByteArray newName = platform::EncodeName(entry.newName);
        bytes += RecoveryFileTriple(folder, oldName, newName);
        AppendIdentityLine(identities, entry.identity, folder, oldName, newName);
    }
    identities += EndLine();
    // The identities go first: a crash between the two leaves them beside the
    // old file, whose start lines they do not repeat.
    return ReplaceFile(platform::EncodeName(RecoveryIdentitiesPath(path)), identities, false) == 0
        && ReplaceFile(platform::EncodeName(path), bytes, false) == 0;
}

// Writes and syncs the blocks of the journal on its own thread, one at a time, in
// the order given.
class RecoveryJournal::Writer {
public:
    Writer(int fd, int identitiesFd) : fd_(fd), identitiesFd_(identitiesFd), thread_([this] { work(); }) {}
    ~Writer()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    bool submit(std::function<JournalBlock()> make)
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !busy_; });
        if (!ok_)
            return false;
        make_ = std::move(make);
        busy_ = true;
        wake_.notify_one();
        return true;
    }

    bool wait()
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !busy_; });
        return ok_;
    }

private:
    void work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return busy_ || stopping_; });
            if (!busy_)
                return;
            const std::function<JournalBlock()> make = std::move(make_);
            lock.unlock();
            const JournalBlock block = make();
            // Every triple has its identity on disk before the triple itself.
            const bool written = writeAndSync(identitiesFd_, block.identities) && writeAndSync(fd_, block.triples);
            lock.lock();
            ok_ = written;
            busy_ = false;
            idle_.notify_all();
        }
    }

    static bool writeAndSync(int fd, QByteArrayView block)
    {
        const off_t before = ::lseek(fd, 0, SEEK_END);
        if (before >= 0 && platform::WriteAll(fd, block) && SyncFile(fd) == 0)
            return true;
        // A torn block is cut off, so the file ends after the last whole block.
        if (before >= 0 && ::ftruncate(fd, before) == 0)
            SyncFile(fd);
        return false;
    }

    int fd_;
    int identitiesFd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::function<JournalBlock()> make_;
    bool busy_ = false;
    bool ok_ = true;
    bool stopping_ = false;
    std::thread thread_;
};

RecoveryJournal::RecoveryJournal() = default;

RecoveryJournal::~RecoveryJournal() { close(); }

bool RecoveryJournal::begin(const QString& path, int itemCount)
{
    close();
    path_ = path;
    // The start lines replace the old files atomically, so a crash right here leaves
    // either the old file or a valid empty journal; the identities go first.
    const QByteArray start = RecoveryFileStart(itemCount);
    identitiesFd_ = ReplaceFile(platform::EncodeName(RecoveryIdentitiesPath(path)), IdentitiesStart(start), true);
    if (identitiesFd_ < 0)
        return false;
    fd_ = ReplaceFile(platform::EncodeName(path), start, true);
    if (fd_ < 0) {
        close();
        return false;
    }
    writer_ = std::make_unique<Writer>(fd_, identitiesFd_);
    return true;
}

bool RecoveryJournal::submit(JournalBlock block)
{
    return writer_ && writer_->submit([block = std::move(block)] { return block; });
}

bool RecoveryJournal::submit(QByteArray triples) { return submit(JournalBlock{std::move(triples), {}}); }

bool RecoveryJournal::submit(std::function<JournalBlock()> make)
{
    return writer_ && writer_->submit(std::move(make));
}

bool RecoveryJournal::waitWritten() { return writer_ && writer_->wait(); }

bool RecoveryJournal::finish(bool complete, int itemCount, const std::vector<RecoveryEntry>& done)
{
    if (fd_ < 0)
        return false;
    const bool written = waitWritten();
    writer_.reset();
    bool ok = false;
    if (complete && written)
        ok = platform::WriteAll(identitiesFd_, EndLine()) && SyncFile(identitiesFd_) == 0 && SyncFile(fd_) == 0;
    else
        ok = WriteRecoveryFile(path_, itemCount, done);
    close();
    return ok;
}

void RecoveryJournal::close()
{
    writer_.reset();
    for (int* fd : {&fd_, &identitiesFd_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

RecoveryFileContent ParseRecoveryFile(QByteArrayView bytes)
{
    RecoveryFileContent content;
    if (bytes.startsWith(Utf8Bom))
        bytes = bytes.sliced(Utf8Bom.size());
    LineReader reader(bytes);
    QByteArrayView header, date, time, count;
    if (!reader.next(header)) {
        content.status = Status::Unreadable;
        return content;
    }
    if (platform::DecodeName(header) != RecoveryFileHeader) {
        content.status = Status::BadHeader;
        return content;
    }
    if (!reader.next(date) || !reader.next(time)) {
        content.status = Status::Unreadable;
        return content;
    }
    content.date = platform::DecodeName(date);
    content.time = platform::DecodeName(time);
    if (!reader.next(count)) {
        content.status = Status::NoItemCount;
        return content;
    }
    content.itemCount = LeadingIntegerIn<int>(count, LeadingBlanks::SpacesAndTabs);
    content.startLines = date.toByteArray() + '\n' + time.toByteArray() + '\n' + count.toByteArray() + '\n';
    content.status = Status::Ok;
    if (content.itemCount <= 0)
        return content;

    for (;;) {
        QByteArrayView folder, oldName, newName;
        bool ended = false;
        if (!reader.next(folder))
            break;
        // A crash may have cut the last triple: fewer lines, or no final line end.
        if (!reader.next(oldName) || !reader.next(newName, ended) || !ended) {
            content.tornTail = true;
            break;
        }
        if (qsizetype(content.items.size()) >= content.itemCount) {
            content.status = Status::TooManyTriples;
            content.items.clear();
            return content;
        }
        const QByteArray folderBytes = Unescaped(folder);
        const QByteArray oldBytes = Unescaped(oldName);
        const QByteArray newBytes = Unescaped(newName);
        if (!IsItemTriple(folderBytes, oldBytes, newBytes)) {
            content.status = Status::BadTriple;
            content.items.clear();
            return content;
        }
        PreviewItem item;
        item.folder = platform::DecodeName(folderBytes);
        item.oldName = platform::DecodeName(oldBytes);
        item.newName = platform::DecodeName(newBytes);
        item.included = item.selected = item.renameDone = true;
        content.items.push_back(std::move(item));
        content.checks.push_back(TripleCheck(folderBytes, oldBytes, newBytes));
    }
    if (reader.overlong()) {
        content.status = Status::Unreadable;
        content.items.clear();
        content.checks.clear();
        content.tornTail = false;
    }
    return content;
}

void ParseRecoveryIdentities(QByteArrayView bytes, RecoveryFileContent& content)
{
    content.identities.assign(content.items.size(), platform::ItemIdentity{});
    content.finished = false;
    LineReader reader(bytes);
    QByteArrayView line;
    if (!reader.next(line) || line != RecoveryIdentitiesHeader)
        return;
    QByteArray start;
    for (int i = 0; i < 3; ++i) {
        if (!reader.next(line))
            return;
        start += line.toByteArray() + '\n';
    }
    if (start != content.startLines)
        return;
    std::size_t k = 0;
    bool ended = false;
    while (reader.next(line, ended) && ended) {
        if (line == RecoveryIdentitiesEnd) {
            // Only an end after a line for every triple speaks for the whole file.
            content.finished = k == content.items.size();
            break;
        }
        if (k >= content.items.size())
            break;
        const QList<QByteArray> fields = line.toByteArray().split(' ');
        bool deviceOk = false, inodeOk = false, checkOk = false;
        if (fields.size() == 3) {
            const platform::ItemIdentity identity{fields[0].toULongLong(&deviceOk), fields[1].toULongLong(&inodeOk)};
            const bool matches = fields[2].toUShort(&checkOk, 16) == content.checks[k];
            if (deviceOk && inodeOk && checkOk && matches)
                content.identities[k] = identity;
        }
        ++k;
    }
}

RecoveryFileContent ReadRecoveryFile(const QString& path)
{
    RecoveryFileContent content;
    platform::ItemFile file;
    if (!file.open(path)) {
        content.status = file.error() == platform::FailureNotFound ? Status::Missing : Status::Unreadable;
        return content;
    }
    const std::int64_t size = file.size();
    if (size < 0 || size > MaxRecoveryFileBytes) {
        content.status = Status::Unreadable;
        return content;
    }
    const QByteArray bytes = file.read(0, size);
    if (bytes.size() != size) {
        content.status = Status::Unreadable;
        return content;
    }
    content = ParseRecoveryFile(bytes);
    content.identities.assign(content.items.size(), platform::ItemIdentity{});
    platform::ItemFile identities;
    // A short line per triple: a larger file is none of ours.
    if (content.status == Status::Ok && identities.open(RecoveryIdentitiesPath(path))) {
        const std::int64_t identitiesSize = identities.size();
        if (identitiesSize > 0 && identitiesSize <= std::int64_t(content.items.size()) * MaxIdentityLineBytes + 1024)
            ParseRecoveryIdentities(identities.read(0, identitiesSize), content);
    }
    return content;
}

} // namespace quelt
