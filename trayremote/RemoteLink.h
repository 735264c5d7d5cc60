#pragma once
// The messages between vocora and the tray program. The tray program listens
// on a local socket named from its window class and caption and the user's
// id, in the user's runtime folder (else in a folder of ours in the temporary
// folder), open to this user only; a message is its number as decimal text on
// a line of its own. Both ends make sure the other runs as this user.

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace vocora {

inline constexpr const char *kRemoteClassName = "TVocora_Remote_Ctrl";
inline constexpr const char *kRemoteCaption = "Vocora_Remote_Control_Window";
// The first user message plus 3: read the settings again.
inline constexpr int kRemoteReloadMessage = 1027;
// The window system's close message.
inline constexpr int kRemoteCloseMessage = 16;

// The socket's path; empty, with `problem` saying why, when there is no
// folder that only this user can reach.
QString RemoteServerName(QString *problem = nullptr);

// Sends a message to the running tray program; false when none answers.
bool SendRemoteMessage(int message);
bool RemoteProgramRunning();

// The tray program's end of the link. Messages from a process of another
// user are dropped.
class tRemoteServer : public QObject {
    Q_OBJECT
public:
    explicit tRemoteServer(QObject *parent = nullptr);
    // False when another tray program of this user already listens, or the
    // socket cannot be made; Problem() then says why (empty for the first).
    bool Listen();
    const QString &Problem() const { return problem_; }

signals:
    void MessageArrived(int message);

private:
    void NewConnection();
    QLocalServer server_;
    QString problem_;
};

} // namespace vocora
