#include "renaming/RecoveryFile.h"

#include "base/LeadingNumber.h"
#include "platform/FailureCodes.h"
#include "platform/ItemFile.h"
#include "platform/NameCodec.h"

#include <QDateTime>
#include <QLocale>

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
constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF");
constexpr QByteArrayView LineEnd("\r\n");

// Hands out the lines of a buffer one at a time, split at CR LF, LF or CR.
class LineReader {
public:
    explicit LineReader(QByteArrayView bytes) : bytes_(bytes) {}

    /// The next line and whether its line end was there; false at the end.
    bool next(QByteArrayView& line, bool& ended)
    {
        if (pos_ >= bytes_.size())
            return false;
        qsizetype end = pos_;
        while (end < bytes_.size() && bytes_[end] != '\r' && bytes_[end] != '\n')
            ++end;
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

private:
    QByteArrayView bytes_;
    qsizetype pos_ = 0;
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

bool IsItemFolder(QByteArrayView folder)
{
    return folder.startsWith('/') && folder.endsWith('/') && !folder.contains('\0');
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

} // namespace

QString RecoveryFilePath() { return platform::ProgramFolder() + RecoveryFileName; }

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
    if (!platform::WriteAll(fd, bytes) || ::fdatasync(fd) != 0 || ::rename(temporary.constData(), path.constData()) != 0) {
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
    for (const RecoveryEntry& entry : entries)
        bytes += RecoveryFileTriple(entry);
    return ReplaceFile(platform::EncodeName(path), bytes, false) == 0;
}

// Writes and syncs the blocks of the journal on its own thread, one at a time, in
// the order given.
class RecoveryJournal::Writer {
public:
    explicit Writer(int fd) : fd_(fd), thread_([this] { work(); }) {}
    ~Writer()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    bool submit(std::function<QByteArray()> make)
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
            const std::function<QByteArray()> make = std::move(make_);
            lock.unlock();
            const bool written = writeAndSync(make());
            lock.lock();
            ok_ = written;
            busy_ = false;
            idle_.notify_all();
        }
    }

    bool writeAndSync(QByteArrayView block)
    {
        const off_t before = ::lseek(fd_, 0, SEEK_END);
        if (before >= 0 && platform::WriteAll(fd_, block) && ::fdatasync(fd_) == 0)
            return true;
        // A torn block is cut off, so the file ends after the last whole block.
        if (before >= 0 && ::ftruncate(fd_, before) == 0)
            ::fdatasync(fd_);
        return false;
    }

    int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::function<QByteArray()> make_;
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
    // The start lines replace the old file atomically, so a crash right here leaves
    // either the old file or a valid empty journal.
    fd_ = ReplaceFile(platform::EncodeName(path), RecoveryFileStart(itemCount), true);
    if (fd_ < 0)
        return false;
    writer_ = std::make_unique<Writer>(fd_);
    return true;
}

bool RecoveryJournal::submit(QByteArray block)
{
    return writer_ && writer_->submit([block = std::move(block)] { return block; });
}

bool RecoveryJournal::submit(std::function<QByteArray()> make) { return writer_ && writer_->submit(std::move(make)); }

bool RecoveryJournal::waitWritten() { return writer_ && writer_->wait(); }

bool RecoveryJournal::finish(bool complete, int itemCount, const std::vector<RecoveryEntry>& done)
{
    if (fd_ < 0)
        return false;
    const bool written = waitWritten();
    writer_.reset();
    bool ok = false;
    if (complete && written)
        ok = ::fdatasync(fd_) == 0;
    else
        ok = WriteRecoveryFile(path_, itemCount, done);
    ::close(fd_);
    fd_ = -1;
    return ok;
}

void RecoveryJournal::close()
{
    writer_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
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
    }
    return content;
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
    return ParseRecoveryFile(bytes);
}

} // namespace quelt
