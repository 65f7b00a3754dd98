/*
 * Finds the program's own folder and its resource folder, reads and writes the program's text
 * files, and replaces files by writing a temporary sibling and renaming it over the target. Paths
 * become bytes for POSIX calls through SystemPath, and bytes read back are decoded by DecodeName
 * or, for plain text, by the Windows-1252 fallback. ReadWholeFile feeds the text readers, which
 * decode the bytes and then split them into lines. WriteFileAtomically resolves a symbolic link to
 * its target, writes and syncs a temporary file, renames it and then syncs the folder.
 * TextAppender owns one descriptor: open takes it, close or the destructor releases it, and
 * appends are unbuffered.
 */
#include "platform/ProgramFiles.h"

#include "platform/NameCodec.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quelt::platform {
namespace {

// Folders the program creates hold file names and logs: private to the user.
constexpr mode_t CreatedFolderMode = 0700;
// Used only for a file that did not exist before; a file being replaced starts at 0600 and then
// takes the old file's mode.
constexpr mode_t CreatedFileMode = 0666; // reduced by the umask
constexpr mode_t PrivateFileMode = 0600;
// Each attempt draws a new 64-bit random suffix; EEXIST is the only error that leads to another
// attempt.
constexpr int TemporaryNameAttempts = 100;
// Size of the stack buffer ReadWholeFile fills on each read call.
constexpr size_t ReadChunk = 64 * 1024;

// Code points for the bytes 0x80 to 0x9F, indexed by the byte minus 0x80; DecodeWindows1252 maps
// every other byte to the code point of equal value.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// An empty string stays empty, so appending a name to it gives a relative name rather than one
// under "/".
QString WithSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// An unset variable gives empty bytes and so an empty string, which ChooseProgramFolder treats as
// not set.
QString EnvironmentPath(const char* name) { return DecodeName(qgetenv(name)); }

// stat follows symbolic links, so a link to a folder counts as a folder.
bool IsFolder(const QByteArray& path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const QString& path)
{
    struct stat st {};
    return ::stat(SystemPath(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// When getcwd fails, for instance because the working folder is longer than PATH_MAX, the path
// comes back unchanged and still relative.
QString AbsolutePath(const QString& path)
{
    if (path.startsWith(u'/'))
        return path;
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer))
        return path;
    return WithSlash(DecodeName(QByteArrayView(buffer, qsizetype(::strlen(buffer))))) + path;
}

// mkdir -p; true when the folder exists afterwards.
bool MakeFolders(const QString& folder)
{
    const QByteArray bytes = SystemPath(folder);
    // Calls mkdir on each prefix that ends before a '/' and on the whole path: "/a/b" tries "/a"
    // and then "/a/b". Starting at 1 skips the empty prefix before a leading slash. EEXIST is also
    // returned for an existing non-folder, so IsFolder decides the result.
    for (qsizetype i = 1; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '/') {
            const QByteArray prefix = bytes.left(i);
            if (::mkdir(prefix.constData(), CreatedFolderMode) != 0 && errno != EEXIST)
                return false;
        }
    }
    return IsFolder(bytes);
}

// Creates a new file with a random hidden name in `folder`; returns its descriptor.
int CreateTemporaryIn(const QByteArray& folder, mode_t mode, QByteArray& name)
{
    // O_EXCL makes open fail with EEXIST when the name is taken, so an existing file is never
    // opened. Any other error ends the loop at once, returning -1 with errno set.
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        // folder ends in '/' (FolderOf), so the temporary is a hidden file in the target's own
        // folder, where rename can later move it over the target.
        name = folder + ".quelt-tmp-"
            + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The file a write to `path` should replace: the target of a symbolic link, so
// that the link stays a link.
QByteArray ReplaceTarget(const QByteArray& path)
{
    struct stat st {};
    // lstat sees the link itself. realpath resolves the whole chain of links into a malloc'd
    // buffer, which is copied and then freed. When resolving fails, the path itself is returned.
    if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.constData(), nullptr)) {
            QByteArray resolved(real);
            std::free(real);
            return resolved;
        }
    }
    return path;
}

// Every line, including the last, ends in CR LF; an empty list gives no bytes.
QByteArray EncodeLines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        out += EncodeName(line);
        out += "\r\n";
    }
    return out;
}

// Only a BOM at the very start is dropped.
QByteArrayView WithoutBom(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}


} // namespace

// A write of zero bytes counts as failure, so the loop cannot spin forever; EINTR retries the same
// range. An empty view returns true without any write.
bool WriteAll(int fd, QByteArrayView data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Keeps the slash, so "/a/b.txt" gives "/a/" and CreateTemporaryIn can append a name to it
// directly.
QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral("./");
    return path.left(slash + 1);
}

void SyncFolder(const QByteArray& folder)
{
    // O_DIRECTORY makes the open fail for anything that is not a folder.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString DecodeWindows1252(QByteArrayView bytes)
{
    // Each byte maps to one UTF-16 unit, so the string is sized once and filled in place: byte
    // 0x41 stays U+0041, byte 0xE9 becomes U+00E9, and 0x80 to 0x9F come from the table.
    QString out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = QChar(b >= 0x80 && b <= 0x9F ? Windows1252High[b - 0x80] : char16_t(b));
    }
    return out;
}

QString ChooseProgramFolder(const QString& queltHome, const QString& exeFolder,
                            const QString& xdgDataHome, const QString& home)
{
    if (!queltHome.isEmpty())
        return WithSlash(AbsolutePath(queltHome));
    // Only a regular file named "portable" counts; a folder with that name does not.
    if (!exeFolder.isEmpty() && IsRegularFile(WithSlash(exeFolder) + QStringLiteral("portable")))
        return WithSlash(exeFolder);
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG rules say.
    if (xdgDataHome.startsWith(u'/'))
        return WithSlash(xdgDataHome) + QStringLiteral("quelt/");
    // With HOME empty the result is "/tmp/.local/share/quelt/".
    return WithSlash(home.isEmpty() ? QStringLiteral("/tmp") : home) + QStringLiteral(".local/share/quelt/");
}

QString ExecutableFolder()
{
    char buffer[PATH_MAX];
    // readlink adds no NUL, hence the explicit length n. A result that fills the whole buffer may
    // be cut short, so it is rejected. The path is cut after its last '/', which keeps the slash.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n > 0 && n < ssize_t(sizeof buffer)) {
        const QString path = DecodeName(QByteArrayView(buffer, n));
        return path.left(path.lastIndexOf(u'/') + 1);
    }
    // applicationDirPath is asked only when a QCoreApplication exists.
    if (QCoreApplication::instance())
        return WithSlash(QCoreApplication::applicationDirPath());
    return {};
}

QString ProgramFolder()
{
    const QString folder = ChooseProgramFolder(EnvironmentPath("QUELT_HOME"), ExecutableFolder(),
                                               EnvironmentPath("XDG_DATA_HOME"),
                                               EnvironmentPath("HOME"));
    // The folder is returned even when it could not be created.
    MakeFolders(folder);
    return folder;
}

QString ChooseResourceFolder(const QString& exeFolder)
{
    // The installed location is exeFolder followed by the relative path in
    // QUELT_RESOURCES_FROM_BINARY.
    const QString installed = WithSlash(exeFolder) + QStringLiteral(QUELT_RESOURCES_FROM_BINARY);
    if (IsFolder(SystemPath(installed)))
        return installed;
    // Running from a build folder: the source tree's data/ (with its samples/) is a few levels up.
    QString up = WithSlash(exeFolder);
    // Tries one to four "../" steps, nearest first; the first level holding data/samples gives its
    // data/ folder.
    for (int level = 0; level < 4; ++level) {
        up += QStringLiteral("../");
        if (IsFolder(SystemPath(up + QStringLiteral("data/samples"))))
            return up + QStringLiteral("data/");
    }
    return installed;
}

QString ResourceFolder() { return ChooseResourceFolder(ExecutableFolder()); }

QString DecodeText(QByteArrayView bytes)
{
    return DecodeTextLine(WithoutBom(bytes));
}

QString DecodeTextLine(QByteArrayView bytes)
{
    // Valid UTF-8 never decodes to a lone escape, so any escaped byte means the input is not
    // UTF-8. The whole input is then decoded again as Windows-1252, not only the invalid bytes.
    QString text = DecodeName(bytes);
    if (!HasEscapedBytes(text))
        return text;
    return DecodeWindows1252(bytes);
}

QString DecodeTextWithNameBytes(QByteArrayView bytes) { return DecodeName(WithoutBom(bytes)); }

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    // "a\r\nb\n" gives "a","b", and "a\n\nb" gives "a","","b". A CR LF pair is one break because i
    // skips the LF. An empty text gives no lines.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

bool ReadWholeFile(const QString& path, QByteArray& bytes, qint64 maxBytes)
{
    bytes.clear();
    // O_NONBLOCK: opening a named pipe must not wait for a writer; only regular
    // files are read (a pipe or device could block or never end).
    const int fd = ::open(SystemPath(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // Read to the end rather than trust the size (files in /proc report 0).
    char chunk[ReadChunk];
    bool ok = true;
    // The last chunk is trimmed so that bytes never exceeds maxBytes, and the loop stops once it
    // reaches the cap.
    while (bytes.size() < maxBytes) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A read of 0 bytes is end of file and success. A read error clears the bytes, so a
            // caller never sees part of a file.
            ok = n == 0;
            break;
        }
        bytes.append(chunk, qsizetype(std::min<qint64>(n, maxBytes - bytes.size())));
    }
    ::close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

bool ReadTextFile(const QString& path, QStringList& lines)
{
    QByteArray bytes;
    // Because ReadWholeFile leaves the bytes empty on failure, lines is then set to no lines.
    const bool ok = ReadWholeFile(path, bytes);
    lines = SplitLines(DecodeText(bytes));
    return ok;
}

bool ReadTextFileWithNameBytes(const QString& path, QStringList& lines)
{
    QByteArray bytes;
    const bool ok = ReadWholeFile(path, bytes);
    lines = SplitLines(DecodeTextWithNameBytes(bytes));
    return ok;
}

bool WriteFileAtomically(const QString& path, QByteArrayView data)
{
    const QByteArray encoded = SystemPath(path);
    // An empty encoding (an empty path, or one holding U+0000) or a path ending in '/' names no
    // file that could be replaced.
    if (encoded.isEmpty() || encoded.endsWith('/'))
        return false;
    const QByteArray target = ReplaceTarget(encoded);
    struct stat old {};
    const bool existed = ::stat(target.constData(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode))
        return false;

    const QByteArray folder = FolderOf(target);
    QByteArray temporary;
    // A replacement starts at 0600 and then gets the old file's owner and mode bits; a new file
    // gets 0666 reduced by the umask.
    const int fd = CreateTemporaryIn(folder, existed ? 0600 : CreatedFileMode, temporary);
    if (fd < 0)
        return false;
    if (existed) {
        // Only a privileged process can give the file back its owner; others keep
        // their own ownership, which is the same for their own files.
        [[maybe_unused]] const int chowned = ::fchown(fd, old.st_uid, old.st_gid);
        ::fchmod(fd, old.st_mode & 07777);
    }
    // fsync comes before rename, so the new contents are on disk before the name points at them.
    // The result of close is checked as well. On any failure the temporary is unlinked and the old
    // file stays as it was.
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    // Syncing the folder makes the rename itself durable.
    SyncFolder(folder);
    return true;
}

bool WriteTextFile(const QString& path, const QStringList& lines)
{
    return WriteFileAtomically(path, EncodeLines(lines));
}

TextAppender::~TextAppender() { close(); }

bool TextAppender::open(const QString& path, bool truncate)
{
    // Closing first means reopening never keeps the earlier descriptor open.
    close();
    // The file holds names of the user's files: the user's alone, and a symbolic
    // link planted in its place is not followed.
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | (truncate ? O_TRUNC : 0);
    fd_ = ::open(SystemPath(path).constData(), flags, PrivateFileMode);
    if (fd_ < 0)
        return false;
    // A file made readable to others by an older version is made private too.
    struct stat st {};
    // Only a file owned by this process's effective user is changed; the group and other bits are
    // cleared, so 0644 becomes 0600.
    if (::fstat(fd_, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::fchmod(fd_, st.st_mode & 0700);
    return true;
}

bool TextAppender::appendLine(const QString& line)
{
    // The line and its CR LF go into one buffer, so they reach WriteAll together.
    QByteArray bytes = EncodeName(line);
    bytes += "\r\n";
    return append(bytes);
}

bool TextAppender::append(QByteArrayView bytes)
{
    // Writes nothing and returns false when no file is open.
    return fd_ >= 0 && WriteAll(fd_, bytes);
}

bool TextAppender::sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

qint64 TextAppender::size() const
{
    struct stat st {};
    // fstat on the open descriptor reports the file's size now, including bytes other writers have
    // appended.
    if (fd_ < 0 || ::fstat(fd_, &st) != 0)
        return -1;
    return st.st_size;
}

void TextAppender::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // fd_ is reset, so a second close, or the destructor after close, does nothing more.
    fd_ = -1;
}

} // namespace quelt::platform
