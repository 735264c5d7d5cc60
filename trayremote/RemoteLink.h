#pragma once
// The messages between vocora and the tray program. The tray program listens
// on a local socket named from its window class and caption and the user's
// id, in the user's runtime folder, open to this user only; a message is its
// number as decimal text on a line of its own.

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

QString RemoteServerName();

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
    // socket cannot be made.
    bool Listen();

signals:
    void MessageArrived(int message);

private:
    void NewConnection();
    QLocalServer server_;
};

} // namespace vocora
