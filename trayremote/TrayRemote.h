#pragma once
// The tray remote: an icon in the notification area whose menu starts vocora
// and sends the four external-control messages by hand. It never shows a
// window; vocora tells it over the remote link to read its settings again or
// to end.

#include "playback/PlaybackOptions.h"

#include <QObject>

#include <array>
#include <memory>
#include <string>

class QAction;
class QDBusServiceWatcher;
class QMenu;
class QSystemTrayIcon;

namespace vocora {

class tRemoteServer;
class tSettingsStore;

// What the tray program reads from ExternalControls. A missing message is
// empty here (vocora writes all four at every save).
struct tRemoteSettings {
    std::array<std::string, kExternalEventCount> SendData;
    std::array<bool, kExternalEventCount> Enable{true, false, false, true};
    bool EnableControls = false;
    std::string EnablePort = "LPT1";
    std::string VocoraEXE = "vocora";
};
tRemoteSettings ReadRemoteSettings(const tSettingsStore &store);

// Sending one event's message: how it went.
enum class tRemoteSend { Sent, OpenFailed, WriteFailed };
tRemoteSend SendRemoteEvent(const std::string &portName, const std::string &hexText);
// The message shown for a failure (untranslated), empty for Sent.
const char *RemoteSendProblem(tRemoteSend result);

// The caption of event i's menu item: Send "<event>" message.
QString RemoteMenuCaption(int event);

class TVocora_Remote_Ctrl : public QObject {
    Q_OBJECT
public:
    explicit TVocora_Remote_Ctrl(QObject *parent = nullptr);
    ~TVocora_Remote_Ctrl() override;

    // False when the remote link cannot be opened: another tray program of
    // this user is running, or LinkProblem() says what is wrong.
    bool Start();
    QString LinkProblem() const;

    QMenu *MyMenu = nullptr;
    QAction *LoadVocora1 = nullptr;
    std::array<QAction *, kExternalEventCount> M{}; // M1..M4, tags 0..3
    QAction *RemoveTrayIcon1 = nullptr;
    QSystemTrayIcon *Tray = nullptr;

    const tRemoteSettings &CurrentSettings() const { return settings_; }
    void LoadSettings();

signals:
    void Finished();

private:
    void FormCreate();
    void TrayActivated(int reason);
    void LoadVocora1Click();
    void SendClick(int tag);
    void RemoveTrayIcon1Click();
    void MessageArrived(int message);
    void TrayHostRegistered();

    tRemoteSettings settings_;
    std::unique_ptr<tRemoteServer> server_;
    QDBusServiceWatcher *trayHostWatcher_ = nullptr;
};

inline constexpr const char *kRemoteTip = "Vocora External Control Remote";
inline constexpr const char *kRemoteApplicationTitle = "Vocora - External Control Remote";

} // namespace vocora
