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

/// The local socket of the running instance: one per user and program folder
/// (two program folders are two sets of settings, so two programs).
QString InstanceServerName(uint userId, const QString& programFolder);
/// The same for this process's user and program folder.
QString InstanceServerName();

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
/// "/folder" and "/rulesfile" (and their "--name=value" forms) and bare paths
/// made absolute against the sender's working folder `workingFolder`.
QStringList ArgumentsForHandOver(const QStringList& arguments, const QString& workingFolder);

} // namespace quelt
