#include "trayremote/RemoteLink.h"
#include "trayremote/RemoteMessage.h"

#include "platform/SystemInfo.h"

#include <QFile>
#include <QLocalSocket>

#include <cerrno>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vocora {
namespace {

constexpr int kConnectWaitMs = 500;
// What is taken from a connection at a time; Qt buffers no more than this.
constexpr qint64 kReadPiece = 4096;

// The process at the other end of a connected local socket runs as this
// user: for a listening socket, whoever made it; for a client, whoever
// connected.
bool PeerIsThisUser(qintptr descriptor)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::getuid();
}

// Why what sits at the socket's name is not ours to talk to or to replace;
// empty when nothing is there or a socket of this user is.
QString SocketProblem(const QString &name)
{
    struct stat st{};
    if (::lstat(QFile::encodeName(name).constData(), &st) != 0)
        return errno == ENOENT ? QString() : name + ": " + QString::fromStdString(SystemErrorText(errno));
    if (!S_ISSOCK(st.st_mode))
        return name + ": is not a socket";
    if (st.st_uid != ::getuid())
        return QString("%1: belongs to user %2, not to this user (%3)").arg(name).arg(st.st_uid).arg(::getuid());
    return {};
}

// Connects to this user's tray program; false when none listens, or when the
// socket or the program behind it belongs to someone else (such a program
// must never hear our messages).
bool ConnectToRemote(QLocalSocket &socket)
{
    const QString name = RemoteServerName();
    if (name.isEmpty() || !SocketProblem(name).isEmpty())
        return false;
    socket.connectToServer(name, QIODevice::WriteOnly);
    if (!socket.waitForConnected(kConnectWaitMs))
        return false;
    if (!PeerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    return true;
}

} // namespace

QString RemoteServerName(QString *problem)
{
    const QString file = QString(kRemoteClassName) + "-" + kRemoteCaption + "-" + QString::number(::getuid());
    // The runtime folder belongs to the user alone. Without one, a folder of
    // our own in the shared temporary folder: a socket straight in /tmp could
    // be made first by anyone, who would then hear every message.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && PrivateFolderProblem(QFile::encodeName(runtime).toStdString()).empty())
        return runtime + "/" + file;
    std::string why;
    const std::filesystem::path folder = PrivateTempFolder(why);
    if (folder.empty()) {
        if (problem)
            *problem = QString::fromStdString(why);
        return {};
    }
    return QFile::decodeName(folder.c_str()) + "/" + file;
}

bool SendRemoteMessage(int message)
{
    QLocalSocket socket;
    if (!ConnectToRemote(socket))
        return false;
    socket.write(QByteArray::fromStdString(RemoteMessageLine(message)));
    const bool sent = socket.waitForBytesWritten(kConnectWaitMs);
    socket.disconnectFromServer();
    return sent;
}

bool RemoteProgramRunning()
{
    QLocalSocket socket;
    return ConnectToRemote(socket);
}

tRemoteServer::tRemoteServer(QObject *parent) : QObject(parent)
{
    connect(&server_, &QLocalServer::newConnection, this, &tRemoteServer::NewConnection);
}

bool tRemoteServer::Listen()
{
    problem_.clear();
    const QString name = RemoteServerName(&problem_);
    if (name.isEmpty())
        return false;
    if (RemoteProgramRunning())
        return false;
    // Only a socket of ours is removed (one left by a program that ended
    // without closing it); anything else at the name is reported.
    problem_ = SocketProblem(name);
    if (!problem_.isEmpty())
        return false;
    QLocalServer::removeServer(name);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(name)) {
        problem_ = name + ": " + server_.errorString();
        return false;
    }
    return true;
}

void tRemoteServer::NewConnection()
{
    while (QLocalSocket *socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        socket->setReadBufferSize(kReadPiece);
        auto reader = std::make_shared<tRemoteMessageReader>();
        const auto readMessages = [this, socket, reader] {
            while (socket->bytesAvailable() > 0) {
                const QByteArray piece = socket->read(kReadPiece);
                if (piece.isEmpty())
                    break;
                for (int message : reader->Feed(std::string_view(piece.constData(), static_cast<size_t>(piece.size()))))
                    emit MessageArrived(message);
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, readMessages);
        readMessages(); // what came before the connection was taken
    }
}

} // namespace vocora
