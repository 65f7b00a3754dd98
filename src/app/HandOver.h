#pragma once
// The hand-over of a command line from a second start of the program to the one
// already running: the name of the per-user local socket, and the message it
// carries (data code 3 and the argument list).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelt {

/// The data code of a command-line hand-over.
inline constexpr quint32 HandOverCommandLine = 3;
/// Limits of a message a running instance accepts.
inline constexpr qsizetype MaxHandOverBytes = qsizetype(1) << 20;
inline constexpr quint32 MaxHandOverArguments = 4096;

/// The name of the running instance's local socket: one per program folder (two
/// program folders are two sets of settings, so two programs).
QString InstanceSocketName(const QString& programFolder);
/// True when `folder` is a folder (not a link to one) of user `userId` that no
/// one else may enter.
bool IsPrivateFolder(const QString& folder, uint userId);
/// The folder of the socket, ending in "/": `runtimeFolder` ($XDG_RUNTIME_DIR)
/// when it is the user's private folder, else the folder "run/" in the program
/// folder, created 0700; empty when neither is the user's alone. Never a folder
/// another user could reach, such as /tmp.
QString InstanceSocketFolder(const QString& runtimeFolder, const QString& programFolder, uint userId);
/// The full path of the socket in InstanceSocketFolder; empty when there is no
/// private folder or the path is too long for a local socket.
QString InstanceSocketPath(const QString& runtimeFolder, const QString& programFolder, uint userId);
/// The same for this process: $XDG_RUNTIME_DIR, its program folder and its user.
QString InstanceSocketPath();

struct HandOverMessage {
    quint32 code = HandOverCommandLine;
    QStringList arguments;
};

/// The bytes of a message: the magic "QUELTHO1", the code and the argument count
/// as 32-bit little-endian numbers, then each argument as its length and its
/// bytes (the name codec's, so every byte of a path survives).
QByteArray EncodeHandOver(const HandOverMessage& message);
/// Reads a message; nullopt when the bytes are not one whole message within the
/// limits. Never reads past the buffer.
std::optional<HandOverMessage> DecodeHandOver(QByteArrayView bytes);

/// The arguments as the running instance must read them: the values of
/// "/folder" and "/rulesfile" (and their "--name=value" forms), bare paths and
/// every argument after "--" made absolute against the sender's working folder
/// `workingFolder`.
QStringList ArgumentsForHandOver(const QStringList& arguments, const QString& workingFolder);

} // namespace quelt
