#include "trayremote/RemoteLink.h"
#include "trayremote/RemoteMessage.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace vocora {
namespace {

constexpr int kConnectWaitMs = 500;
constexpr int kMaxMessageLine = 32;

// The peer of a connected local socket runs as this user.
bool PeerIsThisUser(const QLocalSocket &socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::getuid();
}

} // namespace

QString RemoteServerName()
{
    // The runtime folder belongs to the user alone; the shared temporary
    // folder is the fall-back.
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir() || !info.isWritable())
        folder = QDir::tempPath();
    return folder + "/" + kRemoteClassName + "-" + kRemoteCaption + "-" + QString::number(::getuid());
}

bool SendRemoteMessage(int message)
{
    QLocalSocket socket;
    socket.connectToServer(RemoteServerName(), QIODevice::WriteOnly);
    if (!socket.waitForConnected(kConnectWaitMs))
        return false;
    socket.write(QByteArray::fromStdString(RemoteMessageLine(message)));
    const bool sent = socket.waitForBytesWritten(kConnectWaitMs);
    socket.disconnectFromServer();
    return sent;
}

bool RemoteProgramRunning()
{
    QLocalSocket socket;
    socket.connectToServer(RemoteServerName(), QIODevice::WriteOnly);
    return socket.waitForConnected(kConnectWaitMs);
}

tRemoteServer::tRemoteServer(QObject *parent) : QObject(parent)
{
    connect(&server_, &QLocalServer::newConnection, this, &tRemoteServer::NewConnection);
}

bool tRemoteServer::Listen()
{
    if (RemoteProgramRunning())
        return false;
    // A socket left by a program that ended without closing it.
    QLocalServer::removeServer(RemoteServerName());
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    return server_.listen(RemoteServerName());
}

void tRemoteServer::NewConnection()
{
    while (QLocalSocket *socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        const auto readMessages = [this, socket] {
            while (socket->canReadLine()) {
                if (const auto message = ParseRemoteMessageLine(socket->readLine(kMaxMessageLine).toStdString()))
                    emit MessageArrived(*message);
            }
            // A line that never ends is not a message.
            if (socket->bytesAvailable() > kMaxMessageLine)
                socket->abort();
        };
        connect(socket, &QLocalSocket::readyRead, this, readMessages);
        readMessages(); // what came before the connection was taken
    }
}

} // namespace vocora
