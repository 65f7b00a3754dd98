#pragma once
// One instance per user: the first start listens on a local socket only its user
// may open; a later start hands its command line over through it and ends.

#include "app/HandOver.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QStringList>

namespace quelt {

class InstanceServer : public QObject {
    Q_OBJECT
public:
    /// Foreign: a process of another user answers on the socket.
    enum class Start { Listening, OtherRunning, Foreign, Failed };

    explicit InstanceServer(QString name, QObject* parent = nullptr);

    /// Listens on the socket. A socket left by a crashed instance (nobody answers
    /// on it) is removed and made again; OtherRunning when an instance answers.
    Start start();
    QString name() const { return name_; }
    QString socketPath() const { return server_.fullServerName(); }

Q_SIGNALS:
    /// A second start handed over its arguments (possibly none).
    void commandLineReceived(const QStringList& arguments);

private:
    void takeConnection();

    QString name_;
    QLocalServer server_;
};

/// True when the process at the other end of `socket` runs as this process's user
/// (its credentials as the socket carries them).
bool ServerIsSameUser(const QLocalSocket& socket);

/// Sends `arguments` to the instance listening on `name` (data code 3); true when
/// the message was delivered. Nothing is sent to a process of another user.
bool SendToRunningInstance(const QString& name, const QStringList& arguments, int timeoutMs = 5000);

} // namespace quelt
