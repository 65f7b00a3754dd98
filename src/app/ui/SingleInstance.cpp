/*
 * Keeps one window per user through a named local socket. InstanceServer::start first connects to
 * the name: an answer makes it report OtherRunning or Foreign depending on the peer's user id;
 * silence means the socket is stale, so it is removed and listened on. Each accepted connection
 * gathers bytes until the peer disconnects, then decodes them as a hand-over message and emits
 * commandLineReceived for a command-line code. SendToRunningInstance is the sending end: connect,
 * check the user, write, flush, disconnect.
 */
#include "app/ui/SingleInstance.h"

#include <QLocalSocket>
#include <QPointer>

#include <sys/socket.h>
#include <unistd.h>

namespace quelt {
namespace {

// How long start() waits for a running instance to answer its probe.
constexpr int ProbeTimeoutMs = 1000;

} // namespace

bool ServerIsSameUser(const QLocalSocket& socket)
{
    // SO_PEERCRED fills the peer's credentials; the size check makes sure the whole struct was
    // written before its uid is compared.
    struct ucred peer {};
    socklen_t size = sizeof peer;
    const qintptr fd = socket.socketDescriptor();
    return fd >= 0 && ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer
        && peer.uid == ::getuid();
}

InstanceServer::InstanceServer(QString name, QObject* parent) : QObject(parent), name_(std::move(name))
{
    // The socket file is made accessible to this user only.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &InstanceServer::takeConnection);
}

InstanceServer::Start InstanceServer::start()
{
    if (name_.isEmpty())
        return Start::Failed;
    // Listening with an access option replaces a socket file that is there, so a
    // running instance is looked for first.
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(ProbeTimeoutMs)) {
        const bool ours = ServerIsSameUser(probe);
        probe.disconnectFromServer();
        return ours ? Start::OtherRunning : Start::Foreign;
    }
    // Nobody answers: no socket, or the socket of an instance that crashed.
    QLocalServer::removeServer(name_);
    return server_.listen(name_) ? Start::Listening : Start::Failed;
}

void InstanceServer::takeConnection()
{
    // All connections waiting at this moment are taken in one pass.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // One buffer per connection; the disconnected handler frees it.
        auto* buffer = new QByteArray;
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
            buffer->append(socket->readAll());
            // A message growing past MaxHandOverBytes makes the connection abort.
            if (buffer->size() > MaxHandOverBytes)
                socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            // Decoding waits for the disconnect so the whole message is there; a last readAll
            // picks up bytes that came with it.
            buffer->append(socket->readAll());
            const std::optional<HandOverMessage> message = DecodeHandOver(*buffer);
            delete buffer;
            socket->deleteLater();
            if (message && message->code == HandOverCommandLine)
                Q_EMIT commandLineReceived(message->arguments);
        });
    }
}

bool SendToRunningInstance(const QString& name, const QStringList& arguments, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // The arguments name the user's folders: only the user's own instance gets them.
    if (!ServerIsSameUser(socket))
        return false;
    const QByteArray bytes = EncodeHandOver({HandOverCommandLine, arguments});
    if (socket.write(bytes) != bytes.size())
        return false;
    // Writes are waited for until nothing is left in the buffer, each wait bounded by timeoutMs.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    socket.disconnectFromServer();
    // Waits only when the socket has not already disconnected.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

} // namespace quelt
