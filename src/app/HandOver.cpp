/*
 * Works out where the local socket of a running instance lives and encodes the messages handed
 * over to it. The socket folder is the runtime folder when that is a private directory of the
 * user, otherwise a "run/" folder under the program folder, and the socket name is derived from
 * the program folder, so each program folder gets its own socket. EncodeHandOver writes the magic,
 * the code, the argument count and length-prefixed arguments as little-endian numbers, and
 * DecodeHandOver accepts only that exact layout. ArgumentsForHandOver makes path arguments
 * absolute against the sender's working folder before they are encoded.
 */
#include "app/HandOver.h"

#include "platform/AbsolutePath.h"
#include "platform/NameCodec.h"
#include "platform/ProgramFiles.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quelt {
namespace {

constexpr char Magic[] = "QUELTHO1";
constexpr qsizetype MagicSize = sizeof(Magic) - 1;

void AppendNumber(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

/// Reads a 32-bit number at `pos` when four bytes remain.
bool ReadNumber(QByteArrayView bytes, qsizetype& pos, quint32& value)
{
    // Subtracting from the size instead of adding 4 to pos cannot overflow, and it refuses a read
    // that would pass the end.
    if (bytes.size() - pos < 4)
        return false;
    value = qFromLittleEndian<quint32>(bytes.data() + pos);
    pos += 4;
    return true;
}

QString WithSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Takes "--folder" or "/folder" in any case, but a single-dash "-folder" returns false.
bool IsPathSwitch(const QString& argument)
{
    static const QStringList names = {QStringLiteral("folder"), QStringLiteral("rulesfile")};
    QString name = argument;
    if (name.startsWith(QLatin1String("--")))
        name = name.mid(2);
    else if (name.startsWith(u'/'))
        name = name.mid(1);
    else
        return false;
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

QString InstanceSocketName(const QString& programFolder)
{
    // Keeps 12 hex digits, or 48 bits, of the SHA-1 so the name stays short within the socket path
    // limit.
    const QByteArray folderHash =
        QCryptographicHash::hash(programFolder.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("quelt-%1").arg(QString::fromLatin1(folderHash));
}

bool IsPrivateFolder(const QString& folder, uint userId)
{
    struct stat st {};
    // lstat does not follow a symbolic link, so a link to someone else's folder fails the
    // directory test; the folder must also be the user's and give no rights to group or others.
    return ::lstat(platform::EncodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == userId && (st.st_mode & 077) == 0;
}

QString InstanceSocketFolder(const QString& runtimeFolder, const QString& programFolder, uint userId)
{
    if (runtimeFolder.startsWith(u'/') && IsPrivateFolder(runtimeFolder, userId))
        return WithSlash(runtimeFolder);
    const QString own = WithSlash(programFolder) + QStringLiteral("run/");
    ::mkdir(platform::EncodeName(own).constData(), 0700);
    return IsPrivateFolder(own, userId) ? own : QString();
}

QString InstanceSocketPath(const QString& runtimeFolder, const QString& programFolder, uint userId)
{
    const QString folder = InstanceSocketFolder(runtimeFolder, programFolder, userId);
    if (folder.isEmpty())
        return {};
    const QString path = folder + InstanceSocketName(programFolder);
    // A local socket's path must fit sockaddr_un.
    if (platform::EncodeName(path).size() >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return {};
    return path;
}

QString InstanceSocketPath()
{
    return InstanceSocketPath(platform::DecodeName(qgetenv("XDG_RUNTIME_DIR")), platform::ProgramFolder(),
                              uint(::getuid()));
}

QByteArray EncodeHandOver(const HandOverMessage& message)
{
    QByteArray out(Magic, MagicSize);
    AppendNumber(out, message.code);
    AppendNumber(out, quint32(message.arguments.size()));
    for (const QString& argument : message.arguments) {
        const QByteArray bytes = platform::EncodeName(argument);
        AppendNumber(out, quint32(bytes.size()));
        out.append(bytes);
    }
    return out;
}

std::optional<HandOverMessage> DecodeHandOver(QByteArrayView bytes)
{
    // The size limit is checked before anything is parsed, so an oversized message is refused
    // whole.
    if (bytes.size() > MaxHandOverBytes || bytes.size() < MagicSize || bytes.first(MagicSize) != QByteArrayView(Magic))
        return std::nullopt;
    qsizetype pos = MagicSize;
    HandOverMessage message;
    quint32 count = 0;
    if (!ReadNumber(bytes, pos, message.code) || !ReadNumber(bytes, pos, count) || count > MaxHandOverArguments)
        return std::nullopt;
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        // The length is compared with the bytes left, not added to pos, so a huge length cannot
        // wrap.
        if (!ReadNumber(bytes, pos, length) || qsizetype(length) > bytes.size() - pos)
            return std::nullopt;
        message.arguments << platform::DecodeName(bytes.sliced(pos, qsizetype(length)));
        pos += qsizetype(length);
    }
    // Trailing bytes after the last argument make the message invalid.
    if (pos != bytes.size())
        return std::nullopt;
    return message;
}

QStringList ArgumentsForHandOver(const QStringList& arguments, const QString& workingFolder)
{
    QStringList out;
    bool valueIsPath = false;
    bool quickRename = false;
    bool switchesEnded = false;
    for (const QString& argument : arguments) {
        // After "--" every argument is a path, also one that starts with "-".
        if (switchesEnded) {
            out << (argument.isEmpty() ? argument : platform::AbsolutePath(argument, workingFolder));
            continue;
        }
        // A "--" right after a path switch is that switch's value, not the end of switches.
        if (argument == QLatin1String("--") && !valueIsPath) {
            switchesEnded = true;
            out << argument;
            continue;
        }
        const bool isSwitch = argument.startsWith(u'/') || argument.startsWith(u'-');
        // Once quickrename is seen, later bare arguments are passed on as they are instead of
        // being made absolute.
        if (argument.compare(QLatin1String("/quickrename"), Qt::CaseInsensitive) == 0
            || argument.compare(QLatin1String("--quickrename"), Qt::CaseInsensitive) == 0)
            quickRename = true;
        QString taken = argument;
        if (valueIsPath) {
            taken = platform::AbsolutePath(argument, workingFolder);
        } else if (isSwitch && argument.contains(u'=')) {
            const qsizetype eq = argument.indexOf(u'=');
            // "--folder=x" becomes "--folder=" plus the absolute x; "--folder=" with nothing after
            // it is left unchanged.
            if (IsPathSwitch(argument.left(eq)) && eq + 1 < argument.size())
                taken = argument.left(eq + 1) + platform::AbsolutePath(argument.mid(eq + 1), workingFolder);
        } else if (!isSwitch && !quickRename && !argument.isEmpty()) {
            taken = platform::AbsolutePath(argument, workingFolder);
        }
        // A value never starts another value: for "--folder --folder", the second is taken as the
        // path and valueIsPath drops back to false.
        valueIsPath = !valueIsPath && isSwitch && !argument.contains(u'=') && IsPathSwitch(argument);
        out << taken;
    }
    return out;
}

} // namespace quelt
